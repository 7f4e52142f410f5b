/*
 * Component loads the component library with dlopen, binds its entry points, calls its register
 * function and then looks up what it registered: the server entry and two classes, each created
 * through the factory that the get-class-object entry returns. Every failure throws a LoadError
 * that names the path. The destructor releases both instances before calling the unregister entry,
 * and it never unloads the library.
 */
#include "loader.hpp"

#include <dlfcn.h>

#include "platform/errors.hpp"

namespace ddhost {

namespace {
constexpr const char* kLibraryName = "ZEKQMH_H7E550301";

// Resolves one exported symbol, or throws a LoadError saying that the file is not a component.
template <class Fn>
Fn* symbol(void* handle, const char* name, const std::string& path) {
  void* s = dlsym(handle, name);
  if (s == nullptr) throw LoadError(path + " is not a component: it lacks the entry point " + name);
  return reinterpret_cast<Fn*>(s);
}
}  // namespace

std::string default_library() { return DDHOST_DEFAULT_LIBRARY; }

Component::Component(const std::string& path) : path_(path) {
  // RTLD_NOW resolves every symbol at load, so an incomplete library fails here rather than on a
  // later call; RTLD_LOCAL keeps its symbols out of the global namespace.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    throw LoadError("cannot load " + path + ": " + (why ? why : "unknown reason"));
  }
  auto* register_server = symbol<platform::RegisterServerFn>(handle_, platform::kRegisterServerSymbol, path);
  unregister_ = symbol<platform::UnregisterServerFn>(handle_, platform::kUnregisterServerSymbol, path);
  get_class_object_ = symbol<platform::GetClassObjectFn>(handle_, platform::kGetClassObjectSymbol, path);
  // The can-unload entry is only checked for presence; its pointer is not kept.
  symbol<platform::CanUnloadNowFn>(handle_, platform::kCanUnloadNowSymbol, path);
  // The registry lookups below follow the register call; a library or class still missing after it
  // is a LoadError.
  if (auto status = register_server(); status != platform::status::kOk)
    throw LoadError(path + ": registration failed with " + platform::format_status(status));
  auto server_entry = platform::ClassRegistry::find_server(kLibraryName);
  if (!server_entry) throw LoadError(path + " did not register the library " + kLibraryName);
  server = *server_entry;
  kernel_information = create<host::IKernelInformation>(std::string(kLibraryName) + ".KernelInformation",
                                                        kernel_information_class);
  data_model = create<host::IDDDataModel>(std::string(kLibraryName) + ".DDDataModel", data_model_class);
}

template <class I>
host::Ptr<I> Component::create(const std::string& class_name, platform::ClassRegistration& registration) {
  auto cls = platform::ClassRegistry::find_class(class_name);
  if (!cls) throw LoadError(path_ + " did not register the class " + class_name);
  registration = *cls;
  std::shared_ptr<platform::IClassFactory> factory;
  if (auto status = get_class_object_(&cls->class_id, &factory); status != platform::status::kOk || !factory)
    throw LoadError(path_ + ": no class object for " + class_name + " (" + platform::format_status(status) + ")");
  return platform::create_instance<I>(*factory);
}

Component::~Component() {
  // Both instances are released before the server is unregistered.
  kernel_information.reset();
  data_model.reset();
  if (unregister_ != nullptr) unregister_();
  // The library stays mapped until the process ends: objects it made may still be held.
}

}  // namespace ddhost
