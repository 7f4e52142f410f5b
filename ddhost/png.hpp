#pragma once
// PNG files for the command-line host's icons, written by libpng: truecolour, 8 bits a channel.
#include <cstdint>
#include <span>
#include <vector>

namespace ddhost {

// PNG file bytes of an RGB image (rows top to bottom, 3 bytes a pixel), colour type 2, 8 bits.
// Throws std::invalid_argument when a dimension is not positive or rgb does not hold exactly
// width * height * 3 bytes, std::runtime_error when libpng fails.
std::vector<std::uint8_t> encode_png(std::int32_t width, std::int32_t height,
                                     std::span<const std::uint8_t> rgb);

}  // namespace ddhost
