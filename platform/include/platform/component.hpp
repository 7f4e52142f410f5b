#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.hpp"
#include "platform/resources.hpp"

namespace platform {

// In-process component conventions: a component library registers its classes, hands out a
// class object per class and says whether it may be unloaded. The host finds a class by its
// name ("Library.Class") and creates instances through the class object.

// The class object of one class.
struct IClassFactory : IObject {
  static constexpr std::string_view kInterfaceName = "IClassFactory";
  // A new instance seen through the named interface; raises a HostError (status::kNoInterface)
  // when the class does not offer it.
  virtual std::shared_ptr<void> CreateInstance(std::string_view interface_name) = 0;
};

template <class I>
std::shared_ptr<I> create_instance(IClassFactory& factory) {
  return std::static_pointer_cast<I>(factory.CreateInstance(I::kInterfaceName));
}

struct ClassRegistration {
  std::string name;            // "Library.Class"
  Guid class_id;
  std::string file;            // full path of the library that serves the class (read back with
                               // every link resolved)
  std::string threading;       // "Apartment"
  std::string default_interface;
  Guid default_interface_id;
};

struct ServerRegistration {
  std::string library_name;    // the type information of the library
  Guid library_id;
  std::string file;            // as for a class
  const ResourceTable* resources;  // valid while the library stays loaded
};

// The platform's registry of classes and servers (one per process).
class ClassRegistry {
 public:
  static void register_server(ServerRegistration server);
  static void unregister_server(std::string_view library_name);
  static void register_class(ClassRegistration cls);
  static void unregister_class(std::string_view name);

  static std::optional<ServerRegistration> find_server(std::string_view library_name);
  static std::optional<ClassRegistration> find_class(std::string_view name);
  static std::vector<ClassRegistration> classes();
};

// The entry points that a component library exports with C linkage, and their symbol names.
extern "C" {
using RegisterServerFn = std::int32_t();
using UnregisterServerFn = std::int32_t();
using GetClassObjectFn = std::int32_t(const Guid* class_id, std::shared_ptr<IClassFactory>* out);
using CanUnloadNowFn = std::int32_t();  // status::kOk when no object of the library lives
}
inline constexpr const char* kRegisterServerSymbol = "ComponentRegisterServer";
inline constexpr const char* kUnregisterServerSymbol = "ComponentUnregisterServer";
inline constexpr const char* kGetClassObjectSymbol = "ComponentGetClassObject";
inline constexpr const char* kCanUnloadNowSymbol = "ComponentCanUnloadNow";

}  // namespace platform
