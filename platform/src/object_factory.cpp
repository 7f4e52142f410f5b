#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "platform/errors.hpp"
#include "platform/object.hpp"

namespace platform {

namespace {
// The numbers of the interfaces by name, for the life of the process. Asked once per interface
// by each library that creates (a static of platform::create) and by each install.
struct Interfaces {
  std::mutex mutex;
  std::map<std::string, std::size_t, std::less<>> numbers;
};
Interfaces& interfaces() {
  static Interfaces i;
  return i;
}

// The factory current on this thread. Static TLS (initial-exec): the platform is loaded with its
// hosts, and a creation reads it without a call into the dynamic linker.
[[gnu::tls_model("initial-exec")]] constinit thread_local ObjectFactory* t_current = nullptr;

[[noreturn]] void not_offered(std::string_view interface_name) {
  throw HostError(status::kClassNotRegistered, "no class offers " + std::string(interface_name));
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

ObjectFactory::ObjectFactory() = default;
ObjectFactory::~ObjectFactory() = default;

std::size_t ObjectFactory::index(std::string_view interface_name) {
  auto& i = interfaces();
  std::lock_guard lock(i.mutex);
  if (auto it = i.numbers.find(interface_name); it != i.numbers.end()) return it->second;
  const std::size_t n = i.numbers.size();
  i.numbers.emplace(std::string(interface_name), n);
  return n;
}

ObjectFactory::Slot& ObjectFactory::slot(std::string_view interface_name) {
  const auto n = index(interface_name);
  if (n >= slots_.size()) slots_.resize(n + 1);
  return slots_[n];
}

void ObjectFactory::install(std::string_view interface_name, Maker maker) {
  auto& s = slot(interface_name);
  s = Slot{};
  s.maker = std::move(maker);
}

void ObjectFactory::install(std::string_view interface_name, MakerFn fn, void* context) {
  auto& s = slot(interface_name);
  s = Slot{};
  s.fn = fn;
  s.context = context;
}

void ObjectFactory::clear() { slots_.clear(); }

std::shared_ptr<void> ObjectFactory::make(std::size_t index, std::string_view interface_name) const {
  if (index < slots_.size()) {
    const auto& s = slots_[index];
    if (s.fn != nullptr) return s.fn(s.context);
    if (s.maker) return s.maker();
  }
  not_offered(interface_name);
}

ObjectFactory* ObjectFactory::current() noexcept { return t_current; }

ObjectFactory* ObjectFactory::make_current(ObjectFactory* factory) noexcept {
  ObjectFactory* previous = t_current;
  t_current = factory;
  return previous;
}

std::shared_ptr<void> ObjectFactory::create(std::size_t index, std::string_view interface_name) {
  const ObjectFactory* f = t_current;
  if (f == nullptr) not_offered(interface_name);
  return f->make(index, interface_name);
}

std::shared_ptr<void> ObjectFactory::create(std::string_view interface_name) {
  return create(index(interface_name), interface_name);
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
