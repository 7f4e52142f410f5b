#include <cstdio>
#include <map>
#include <string>

#include "platform/errors.hpp"
#include "platform/object.hpp"

namespace platform {

namespace {
// The slots by interface name. A node-based map: a slot stays where it is while others are added.
std::map<std::string, ObjectFactory::Slot, std::less<>>& slots() {
  static std::map<std::string, ObjectFactory::Slot, std::less<>> m;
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

ObjectFactory::Slot& ObjectFactory::slot(std::string_view interface_name) {
  auto& m = slots();
  if (auto it = m.find(interface_name); it != m.end()) return it->second;
  return m.emplace(std::string(interface_name), Slot{}).first->second;
}

void ObjectFactory::install(std::string_view interface_name, Maker maker) {
  if (!maker && slots().find(interface_name) == slots().end()) return;
  auto& s = slot(interface_name);
  s = Slot{};
  s.maker = std::move(maker);
}

void ObjectFactory::install(std::string_view interface_name, MakerFn fn, void* context) {
  if (fn == nullptr && slots().find(interface_name) == slots().end()) return;
  auto& s = slot(interface_name);
  s = Slot{};
  s.fn = fn;
  s.context = context;
}

void ObjectFactory::clear() {
  for (auto& [name, s] : slots()) s = Slot{};
}

std::shared_ptr<void> ObjectFactory::create(std::string_view interface_name) {
  auto it = slots().find(interface_name);
  if (it == slots().end()) throw HostError(status::kClassNotRegistered, "no class offers " + std::string(interface_name));
  return create(it->second, interface_name);
}

std::shared_ptr<void> ObjectFactory::create(const Slot& slot, std::string_view interface_name) {
  if (slot.fn != nullptr) return slot.fn(slot.context);
  if (slot.maker) return slot.maker();
  throw HostError(status::kClassNotRegistered, "no class offers " + std::string(interface_name));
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
