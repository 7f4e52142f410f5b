#include <algorithm>

#include "platform/component.hpp"
#include "platform/module.hpp"

namespace platform {

namespace {

// One registration, its file resolved to the real file when it is first read: a registration
// costs no system call, and what is read back names the file itself, not a link to it.
template <class Registration>
struct Entry {
  std::string name;
  Registration registration;
  bool resolved = false;

  const Registration& read() {
    if (!resolved) {
      if (!registration.file.empty()) registration.file = real_file(registration.file);
      resolved = true;
    }
    return registration;
  }
};

// A process registers a few servers and a handful of classes: each kind in a vector kept sorted
// by name.
template <class Registration>
class Entries {
 public:
  void put(std::string name, Registration registration) {
    auto it = position(name);
    if (it != list_.end() && it->name == name)
      *it = {std::move(name), std::move(registration)};
    else
      list_.insert(it, {std::move(name), std::move(registration)});
  }
  void erase(std::string_view name) {
    if (auto it = position(name); it != list_.end() && it->name == name) list_.erase(it);
  }
  std::optional<Registration> find(std::string_view name) {
    if (auto it = position(name); it != list_.end() && it->name == name) return it->read();
    return std::nullopt;
  }
  std::vector<Registration> all() {
    std::vector<Registration> out;
    out.reserve(list_.size());
    for (auto& e : list_) out.push_back(e.read());
    return out;
  }

 private:
  typename std::vector<Entry<Registration>>::iterator position(std::string_view name) {
    return std::lower_bound(list_.begin(), list_.end(), name,
                            [](const Entry<Registration>& e, std::string_view n) { return e.name < n; });
  }
  std::vector<Entry<Registration>> list_;
};

struct Registry {
  Entries<ServerRegistration> servers;
  Entries<ClassRegistration> classes;
};
Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

// Hot, as module_path: a component's registration runs them in a fresh process, and the linker
// places hot code together, so that a registration touches one stretch of this library's code.
[[gnu::hot]] void ClassRegistry::register_server(ServerRegistration server) {
  auto name = server.library_name;
  registry().servers.put(std::move(name), std::move(server));
}

void ClassRegistry::unregister_server(std::string_view library_name) { registry().servers.erase(library_name); }

[[gnu::hot]] void ClassRegistry::register_class(ClassRegistration cls) {
  auto name = cls.name;
  registry().classes.put(std::move(name), std::move(cls));
}

void ClassRegistry::unregister_class(std::string_view name) { registry().classes.erase(name); }

std::optional<ServerRegistration> ClassRegistry::find_server(std::string_view library_name) {
  return registry().servers.find(library_name);
}

std::optional<ClassRegistration> ClassRegistry::find_class(std::string_view name) {
  return registry().classes.find(name);
}

std::vector<ClassRegistration> ClassRegistry::classes() { return registry().classes.all(); }

}  // namespace platform
