#include "loader.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/errors.hpp"

namespace ddhost {

namespace {
constexpr const char* kLibraryName = "ZEKQMH_H7E550301";

template <class Fn>
Fn* symbol(void* handle, const char* name, const std::string& path) {
  void* s = dlsym(handle, name);
  if (s == nullptr) throw LoadError(path + " is not a component: it lacks the entry point " + name);
  return reinterpret_cast<Fn*>(s);
}
}  // namespace

// The library that was built together with this ddhost. An installed ddhost takes the component
// installed with it, at DDHOST_INSTALLED_LIBRARY relative to its own directory (so that the
// installed tree can be moved); a program running inside the build tree DDHOST_BUILD_TREE, as
// ddhost and the tests do, takes the library built with it, DDHOST_DEFAULT_LIBRARY. The install
// rules (cmake/install.cmake) define the first two.
std::string default_library() {
#if defined(DDHOST_INSTALLED_LIBRARY) && defined(DDHOST_BUILD_TREE)
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path program = fs::canonical("/proc/self/exe", ec);
  if (ec) return DDHOST_DEFAULT_LIBRARY;
  const fs::path installed = (program.parent_path() / DDHOST_INSTALLED_LIBRARY).lexically_normal();
  if (fs::exists(installed, ec)) return installed.string();
  const fs::path tree = fs::weakly_canonical(DDHOST_BUILD_TREE, ec);
  const bool in_tree = !ec && std::mismatch(tree.begin(), tree.end(), program.begin(), program.end()).first == tree.end();
  return in_tree ? std::string(DDHOST_DEFAULT_LIBRARY) : installed.string();
#else
  return DDHOST_DEFAULT_LIBRARY;
#endif
}

Component::Component(const std::string& path) : path_(path) {
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    throw LoadError("cannot load " + path + ": " + (why ? why : "unknown reason"));
  }
  auto* register_server = symbol<platform::RegisterServerFn>(handle_, platform::kRegisterServerSymbol, path);
  unregister_ = symbol<platform::UnregisterServerFn>(handle_, platform::kUnregisterServerSymbol, path);
  get_class_object_ = symbol<platform::GetClassObjectFn>(handle_, platform::kGetClassObjectSymbol, path);
  symbol<platform::CanUnloadNowFn>(handle_, platform::kCanUnloadNowSymbol, path);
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
  kernel_information.reset();
  data_model.reset();
  if (unregister_ != nullptr) unregister_();
  // The library stays mapped until the process ends: objects it made may still be held.
}

}  // namespace ddhost
