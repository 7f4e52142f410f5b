#include <cstdio>
#include <map>
#include <string>

#include "platform/errors.hpp"
#include "platform/object.hpp"

namespace platform {

namespace {
std::map<std::string, ObjectFactory::Maker, std::less<>>& makers() {
  static std::map<std::string, ObjectFactory::Maker, std::less<>> m;
  return m;
}

int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Byte order of the text form: the first three groups are stored little-endian.
constexpr int kTextOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
}  // namespace

void ObjectFactory::install(std::string_view interface_name, Maker maker) {
  if (maker)
    makers()[std::string(interface_name)] = std::move(maker);
  else if (auto it = makers().find(interface_name); it != makers().end())
    makers().erase(it);
}

void ObjectFactory::clear() { makers().clear(); }

std::shared_ptr<void> ObjectFactory::create(std::string_view interface_name) {
  auto it = makers().find(interface_name);
  if (it == makers().end())
    throw HostError(status::kClassNotRegistered, "no class offers " + std::string(interface_name));
  return it->second();
}

std::string Guid::to_string() const {
  std::string out = "{";
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", bytes[static_cast<std::size_t>(kTextOrder[i])]);
    out += buf;
  }
  return out + "}";
}

std::optional<Guid> Guid::parse(std::string_view text) {
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return std::nullopt;
  Guid g;
  std::size_t pos = 1;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) {
      if (text[pos] != '-') return std::nullopt;
      ++pos;
    }
    int hi = hex(text[pos]), lo = hex(text[pos + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    g.bytes[static_cast<std::size_t>(kTextOrder[i])] = static_cast<std::uint8_t>(hi * 16 + lo);
    pos += 2;
  }
  return g;
}

}  // namespace platform
