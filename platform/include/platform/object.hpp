#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Base of every interface that crosses the host boundary. Objects are reference-counted
// handles (std::shared_ptr); an interface names itself with a static kInterfaceName.
struct IObject {
  virtual ~IObject() = default;
};

// A 128-bit identifier of a class, a library or an interface.
struct Guid {
  std::array<std::uint8_t, 16> bytes{};
  friend bool operator==(const Guid&, const Guid&) = default;
  // "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", the first three groups read little-endian.
  std::string to_string() const;
  static std::optional<Guid> parse(std::string_view text);
};

// A Guid written as "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", checked at compile time.
consteval Guid guid(std::string_view text) {
  constexpr int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw "not a hexadecimal digit";
  };
  if (text.size() != 36) throw "a guid has 36 characters";
  Guid g;
  std::size_t pos = 0;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) {
      if (text[pos] != '-') throw "misplaced separator";
      ++pos;
    }
    g.bytes[static_cast<std::size_t>(order[i])] = static_cast<std::uint8_t>(hex(text[pos]) * 16 + hex(text[pos + 1]));
    pos += 2;
  }
  return g;
}

// Creation of host objects by interface. The host installs one maker per interface it offers;
// the component asks for a new object of an interface and never names the host's class.
//
// Each interface has one slot, found by name once and kept for the life of the process (slots are
// never freed, only emptied), so that creating an object is one indirect call: no look-up by name
// and no std::function per object.
class ObjectFactory {
 public:
  using Maker = std::function<std::shared_ptr<void>()>;
  // A maker as a plain function of a context the host keeps alive while it is installed.
  using MakerFn = std::shared_ptr<void> (*)(void* context);
  struct Slot {
    MakerFn fn = nullptr;
    void* context = nullptr;
    Maker maker;  // the general form, when installed through it
  };
  // The slot of an interface (made empty on the first ask).
  static Slot& slot(std::string_view interface_name);
  // Installs (or, with an empty maker, removes) the maker of an interface.
  static void install(std::string_view interface_name, Maker maker);
  static void install(std::string_view interface_name, MakerFn fn, void* context);
  static void clear();
  // A new object of the interface; raises a HostError when no class offers it.
  static std::shared_ptr<void> create(std::string_view interface_name);
  static std::shared_ptr<void> create(const Slot& slot, std::string_view interface_name);
};

template <class I>
std::shared_ptr<I> create() {
  // The slot is looked up by name on the first creation only.
  static ObjectFactory::Slot& slot = ObjectFactory::slot(I::kInterfaceName);
  return std::static_pointer_cast<I>(ObjectFactory::create(slot, I::kInterfaceName));
}

template <class I, class Make>
void install(Make make) {
  ObjectFactory::install(I::kInterfaceName, [make]() -> std::shared_ptr<void> {
    std::shared_ptr<I> p = make();
    return p;
  });
}

}  // namespace platform
