/*
 * Builds in-memory 24-bit pictures, either from raw pixel bytes checked against their size or by
 * copying the pixels of an icon group found in a resource table.
 */
#include "platform/picture.hpp"

#include <string>

#include "platform/errors.hpp"

namespace platform {

Picture::Picture(std::int32_t width, std::int32_t height, std::vector<std::uint8_t> rgb)
    : width_(width), height_(height), rgb_(std::move(rgb)) {
  // Three bytes per pixel: a 2 by 3 picture needs exactly 18 bytes. Zero or negative sizes are
  // refused before the product is formed.
  if (width <= 0 || height <= 0 || rgb_.size() != static_cast<std::size_t>(width) * height * 3)
    throw HostError(status::kInvalidArg, "picture data does not match its size");
}

std::shared_ptr<Picture> Picture::load_icon(const ResourceTable& table, std::int32_t id) {
  const auto& icon = find_icon(table, id);
  if (icon.bits_per_pixel != 24)
    throw HostError(status::kInvalidArg, "icon group " + std::to_string(id) + " is not 24 bits per pixel");
  return std::make_shared<Picture>(icon.width, icon.height,
                                   std::vector<std::uint8_t>(icon.pixels.begin(), icon.pixels.end()));
}

}  // namespace platform
