// The library's entry points: register, unregister, hand out the class object of either class,
// and say whether the library may be unloaded. They do nothing beyond that.
#include <string>

#include "base/identity.hpp"
#include "base/live_objects.hpp"
#include "base/routines.hpp"
#include "platform/component.hpp"
#include "platform/errors.hpp"
#include "platform/module.hpp"
#include "resources/resources.hpp"
#include "shell/data_model.hpp"
#include "shell/kernel_information.hpp"

// C linkage keeps each entry point's symbol name unmangled, and default visibility keeps it
// exported even when other symbols are hidden.
#define COMPONENT_EXPORT extern "C" __attribute__((visibility("default")))

namespace kernel {
namespace {

// The library's file as it was loaded; the registry resolves its links when it is read back.
std::string own_file() {
  // This static object lies inside the library's own image, so module_path is given an address
  // that belongs to this library rather than to the host program.
  static constexpr int kAnchor = 0;
  return platform::module_path(&kAnchor);
}

// The class object of one class: creates instances seen through the class's interface.
template <class Class, class Interface>
class ClassObject final : public platform::IClassFactory {
 public:
  ClassObject() { live_objects::add(); }
  ~ClassObject() override { live_objects::remove(); }
  std::shared_ptr<void> CreateInstance(std::string_view interface_name) override {
    // Only the class's own interface is served; any other name throws kNoInterface, with a message
    // of the library name, "does not offer" and the name that was asked for.
    if (interface_name != Interface::kInterfaceName)
      throw platform::HostError(platform::status::kNoInterface,
                                std::string(identity::kLibraryName) + " does not offer " + std::string(interface_name));
    // Created as the concrete class and held through the interface; converting it to
    // shared_ptr<void> on return keeps the control block and its deleter.
    std::shared_ptr<Interface> instance = std::make_shared<Class>();
    return instance;
  }
};

}  // namespace
}  // namespace kernel

COMPONENT_EXPORT std::int32_t ComponentRegisterServer() {
  using namespace kernel;
  try {
    // Read once, so the server and both classes are registered under the same path.
    auto file = own_file();
    // The server is registered before either class; a platform Error stops the remaining steps and
    // its code is returned, while any other exception becomes kFail.
    platform::ClassRegistry::register_server({.library_name = std::string(identity::kLibraryName),
                                              .library_id = identity::kLibraryId,
                                              .file = file,
                                              .resources = &resources::table()});
    platform::ClassRegistry::register_class({.name = std::string(identity::kKernelInformationClass),
                                             .class_id = identity::kKernelInformationClassId,
                                             .file = file,
                                             .threading = "Apartment",
                                             .default_interface = std::string(host::IKernelInformation::kInterfaceName),
                                             .default_interface_id = identity::kKernelInformationInterfaceId});
    platform::ClassRegistry::register_class({.name = std::string(identity::kDataModelClass),
                                             .class_id = identity::kDataModelClassId,
                                             .file = file,
                                             .threading = "Apartment",
                                             .default_interface = std::string(host::IDDDataModel::kInterfaceName),
                                             .default_interface_id = identity::kDataModelInterfaceId});
    return platform::status::kOk;
  } catch (const platform::Error& e) {
    return e.code();
  } catch (...) {
    return platform::status::kFail;
  }
}

COMPONENT_EXPORT std::int32_t ComponentUnregisterServer() {
  using namespace kernel;
  // Removes the classes before the server, the reverse of registration.
  platform::ClassRegistry::unregister_class(identity::kKernelInformationClass);
  platform::ClassRegistry::unregister_class(identity::kDataModelClass);
  platform::ClassRegistry::unregister_server(identity::kLibraryName);
  return platform::status::kOk;
}

COMPONENT_EXPORT std::int32_t ComponentGetClassObject(const platform::Guid* class_id,
                                                      std::shared_ptr<platform::IClassFactory>* out) {
  using namespace kernel;
  // Null arguments are refused before anything is written through out.
  if (class_id == nullptr || out == nullptr) return platform::status::kPointer;
  try {
    if (*class_id == identity::kKernelInformationClassId) {
      *out = std::make_shared<ClassObject<KernelInformation, host::IKernelInformation>>();
    } else if (*class_id == identity::kDataModelClassId) {
      *out = std::make_shared<ClassObject<DataModel, host::IDDDataModel>>();
    } else {
      // out is cleared for an unknown class id, so the caller is left with no factory from an
      // earlier call.
      out->reset();
      return platform::status::kClassNotAvailable;
    }
    return platform::status::kOk;
  } catch (...) {
    return platform::status::kFail;
  }
}

COMPONENT_EXPORT std::int32_t ComponentCanUnloadNow() {
  // The count is shared by class objects, both classes' instances and the compiler-attribute
  // collections, so kOk means none of them is still alive.
  return kernel::live_objects::count() == 0 ? platform::status::kOk : platform::status::kFalse;
}
