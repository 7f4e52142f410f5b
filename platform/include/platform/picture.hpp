#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/resources.hpp"

namespace platform {

// The platform's standard picture object: an image held in memory, 24 bits per pixel.
class Picture {
 public:
  Picture(std::int32_t width, std::int32_t height, std::vector<std::uint8_t> rgb);
  // A new picture from an icon group of a resource table; raises a HostError when missing.
  static std::shared_ptr<Picture> load_icon(const ResourceTable& table, std::int32_t id);

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  std::int32_t bits_per_pixel() const { return 24; }
  const std::vector<std::uint8_t>& rgb() const { return rgb_; }  // rows top to bottom

 private:
  std::int32_t width_, height_;
  std::vector<std::uint8_t> rgb_;
};

}  // namespace platform
