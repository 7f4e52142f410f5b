#pragma once
// Turns an icon drawn as text (one character a pixel, a palette of characters) into the 24-bit
// pixels of an icon resource, at compile time. A row of the wrong length or a character that
// the palette lacks fails the build.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "resources/icon_art.hpp"

namespace kernel::resources {

template <std::size_t W, std::size_t H, std::size_t P>
consteval std::array<std::uint8_t, W * H * 3> encode_icon(const std::string_view (&art)[H],
                                                          const PaletteEntry (&palette)[P]) {
  std::array<std::uint8_t, W * H * 3> pixels{};
  for (std::size_t y = 0; y < H; ++y) {
    if (art[y].size() != W) throw "icon row of the wrong width";
    for (std::size_t x = 0; x < W; ++x) {
      const PaletteEntry* colour = nullptr;
      for (const auto& p : palette)
        if (p.key == art[y][x]) colour = &p;
      if (colour == nullptr) throw "icon character missing from its palette";
      auto at = (y * W + x) * 3;
      pixels[at] = colour->r;
      pixels[at + 1] = colour->g;
      pixels[at + 2] = colour->b;
    }
  }
  return pixels;
}

}  // namespace kernel::resources
