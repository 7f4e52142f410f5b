// The PNG writer: the module ddhost_png (libpng), loaded when a command first writes an icon
// (png_module.cpp); no other command maps libpng.
#include "png.hpp"

#include <png.h>

#include <stdexcept>
#include <string>

namespace ddhost {

namespace {

std::vector<std::uint8_t> encode(std::int32_t width, std::int32_t height,
                                     std::span<const std::uint8_t> rgb) {
  if (width <= 0 || height <= 0) {
    throw std::invalid_argument("encode_png: width and height must be positive");
  }
  // Compared by division so that no product can wrap.
  const std::size_t pixels = rgb.size() / 3;
  if (rgb.size() % 3 != 0 || pixels % static_cast<std::size_t>(width) != 0 ||
      pixels / static_cast<std::size_t>(width) != static_cast<std::size_t>(height)) {
    throw std::invalid_argument("encode_png: pixel data does not match width * height * 3");
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // The first call measures the file, the second writes it.
  png_alloc_size_t size = 0;
  std::vector<std::uint8_t> out;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) out.resize(size);
    if (png_image_write_to_memory(&image, pass == 0 ? nullptr : out.data(), &size, 0, rgb.data(), 0, nullptr) == 0) {
      const std::string why = image.message;
      png_image_free(&image);
      throw std::runtime_error("encode_png: " + why);
    }
  }
  out.resize(size);
  return out;
}

}  // namespace

}  // namespace ddhost

// The module's one entry: encode_png, as png.hpp describes it, into `out`.
extern "C" __attribute__((visibility("default"))) void ddhost_png_encode(std::int32_t width, std::int32_t height,
                                                                        const std::uint8_t* rgb, std::size_t size,
                                                                        std::vector<std::uint8_t>& out) {
  out = ddhost::encode(width, height, std::span<const std::uint8_t>(rgb, size));
}
