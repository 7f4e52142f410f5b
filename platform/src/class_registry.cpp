#include <map>

#include "platform/component.hpp"

namespace platform {

namespace {
struct Registry {
  std::map<std::string, ServerRegistration, std::less<>> servers;
  std::map<std::string, ClassRegistration, std::less<>> classes;
};
Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

void ClassRegistry::register_server(ServerRegistration server) {
  auto name = server.library_name;
  registry().servers[name] = std::move(server);
}

void ClassRegistry::unregister_server(std::string_view library_name) {
  if (auto it = registry().servers.find(library_name); it != registry().servers.end()) registry().servers.erase(it);
}

void ClassRegistry::register_class(ClassRegistration cls) {
  auto name = cls.name;
  registry().classes[name] = std::move(cls);
}

void ClassRegistry::unregister_class(std::string_view name) {
  if (auto it = registry().classes.find(name); it != registry().classes.end()) registry().classes.erase(it);
}

std::optional<ServerRegistration> ClassRegistry::find_server(std::string_view library_name) {
  auto it = registry().servers.find(library_name);
  if (it == registry().servers.end()) return std::nullopt;
  return it->second;
}

std::optional<ClassRegistration> ClassRegistry::find_class(std::string_view name) {
  auto it = registry().classes.find(name);
  if (it == registry().classes.end()) return std::nullopt;
  return it->second;
}

std::vector<ClassRegistration> ClassRegistry::classes() {
  std::vector<ClassRegistration> out;
  for (const auto& [k, v] : registry().classes) out.push_back(v);
  return out;
}

}  // namespace platform
