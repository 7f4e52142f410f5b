#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

// The resources that a component carries inside its library: icon groups, string table
// entries, custom resources and the version block. A component describes them with constant
// tables; the platform reads them.

struct IconResource {
  std::int32_t id;                     // icon group number
  std::int32_t width, height;          // pixels
  std::int32_t bits_per_pixel;         // 24: three bytes per pixel
  std::span<const std::uint8_t> pixels;  // rows top to bottom, each pixel red, green, blue
};

struct StringResource {
  std::int32_t id;
  std::string_view text;
};

struct CustomResource {
  std::string_view type;  // resource type name
  std::int32_t id;
  std::int32_t language;  // 0: language neutral
  std::span<const std::uint8_t> data;
};

struct VersionString {
  std::string_view key;
  std::string_view value;
};

struct VersionBlock {
  std::array<std::uint16_t, 4> file_version;
  std::array<std::uint16_t, 4> product_version;
  std::span<const VersionString> strings;
};

struct ResourceTable {
  std::span<const IconResource> icons;
  std::span<const StringResource> strings;
  std::span<const CustomResource> custom;
  const VersionBlock* version;
};

// Look-ups; each raises a HostError with status::kResourceNotFound when the resource is missing.
const IconResource& find_icon(const ResourceTable& table, std::int32_t id);
std::string_view load_string(const ResourceTable& table, std::int32_t id);
std::span<const std::uint8_t> find_custom(const ResourceTable& table, std::string_view type, std::int32_t id);

}  // namespace platform
