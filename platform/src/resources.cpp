/*
 * Linear look-ups in a component's constant resource tables; each returns the first entry that
 * matches and otherwise raises a resource-not-found HostError naming the missing id.
 */
#include "platform/resources.hpp"

#include <string>

#include "platform/errors.hpp"

namespace platform {

const IconResource& find_icon(const ResourceTable& table, std::int32_t id) {
  for (const auto& icon : table.icons)
    if (icon.id == id) return icon;
  throw HostError(status::kResourceNotFound, "icon group " + std::to_string(id) + " not found");
}

std::string_view load_string(const ResourceTable& table, std::int32_t id) {
  for (const auto& s : table.strings)
    if (s.id == id) return s.text;
  throw HostError(status::kResourceNotFound, "string " + std::to_string(id) + " not found");
}

// A custom resource matches on type and id only; its language field plays no part, so the first
// entry listed wins.
std::span<const std::uint8_t> find_custom(const ResourceTable& table, std::string_view type, std::int32_t id) {
  for (const auto& c : table.custom)
    if (c.type == type && c.id == id) return c.data;
  throw HostError(status::kResourceNotFound,
                  "resource " + std::string(type) + " " + std::to_string(id) + " not found");
}

}  // namespace platform
