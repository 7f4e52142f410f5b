#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Creation of host objects by interface. Each host owns a factory with one maker per interface
// it offers; the component asks for a new object of an interface and never names the host's
// class nor the host itself: it reaches the factory of the host that called it, which the host
// makes current on its thread (a FactoryScope) around every call it makes into the component.
// Hosts in one process, on one thread or on several, thus each get their own objects.
//
// An interface has one number in the process, given by name on its first ask and never taken
// back; a factory keeps its makers by that number, so that creating an object is a look-up of
// the thread's factory, an index and one indirect call: no look-up by name and no
// std::function per object.
class ObjectFactory {
 public:
  using Maker = std::function<std::shared_ptr<void>()>;
  // A maker as a plain function of a context the host keeps alive while the factory lives.
  using MakerFn = std::shared_ptr<void> (*)(void* context);

  ObjectFactory();
  ~ObjectFactory();
  ObjectFactory(const ObjectFactory&) = delete;
  ObjectFactory& operator=(const ObjectFactory&) = delete;

  // The process's number of an interface (given on the first ask; safe from any thread).
  static std::size_t index(std::string_view interface_name);

  // Installs (or, with an empty maker, removes) the maker of an interface. A factory is filled
  // before it is made current; it is not changed while another thread may create through it.
  void install(std::string_view interface_name, Maker maker);
  void install(std::string_view interface_name, MakerFn fn, void* context);
  template <class I, class Make>
  void install(Make make) {
    install(I::kInterfaceName, Maker([make]() -> std::shared_ptr<void> {
              std::shared_ptr<I> p = make();
              return p;
            }));
  }
  void clear();
  // A new object of the interface (numbered `index`) from this factory; raises a HostError when
  // it has no maker for it.
  std::shared_ptr<void> make(std::size_t index, std::string_view interface_name) const;

  // The factory current on the calling thread; null when none is.
  static ObjectFactory* current() noexcept;
  // Makes `factory` (or none) current on the calling thread; gives the one that was.
  static ObjectFactory* make_current(ObjectFactory* factory) noexcept;
  // A new object of the interface from the calling thread's current factory; raises a HostError
  // when no factory is current or the current one has no maker for it.
  static std::shared_ptr<void> create(std::size_t index, std::string_view interface_name);
  static std::shared_ptr<void> create(std::string_view interface_name);

 private:
  struct Slot {
    MakerFn fn = nullptr;
    void* context = nullptr;
    Maker maker;  // the general form, when installed through it
  };
  Slot& slot(std::string_view interface_name);
  std::vector<Slot> slots_;  // by interface number
};

// Makes a factory current on this thread for the scope's life, and the one that was current
// again at its end: scopes nest (a method run that calls back into the host that calls the
// component again) and end in the reverse order.
class FactoryScope {
 public:
  explicit FactoryScope(ObjectFactory& factory) noexcept : previous_(ObjectFactory::make_current(&factory)) {}
  ~FactoryScope() { ObjectFactory::make_current(previous_); }
  FactoryScope(const FactoryScope&) = delete;
  FactoryScope& operator=(const FactoryScope&) = delete;

 private:
  ObjectFactory* previous_;
};

template <class I>
std::shared_ptr<I> create() {
  // The interface's number is found by name on the first creation only.
  static const std::size_t index = ObjectFactory::index(I::kInterfaceName);
  return std::static_pointer_cast<I>(ObjectFactory::create(index, I::kInterfaceName));
}

}  // namespace platform
