// A host of our own, built against an installed copy: it loads the component with dlopen,
// registers it through the platform's entry points, and describes one item with the reference host.
// Usage: install_app [COMPONENT]   (default: the installed component this host was built with)
#include <dlfcn.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "host/component.hpp"
#include "platform/component.hpp"
#include "platform/errors.hpp"
#include "refhost/host.hpp"
#include "refhost/language.hpp"

namespace {

template <class Fn>
Fn* entry(void* library, const char* name) {
  auto* fn = reinterpret_cast<Fn*>(dlsym(library, name));
  if (fn == nullptr) throw std::runtime_error(std::string("no entry point ") + name);
  return fn;
}

}  // namespace

int main(int argc, char** argv) try {
  const std::string path = argc > 1 ? argv[1] : COMPONENT_PATH;
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) throw std::runtime_error(dlerror());
  if (entry<platform::RegisterServerFn>(library, platform::kRegisterServerSymbol)() != platform::status::kOk)
    throw std::runtime_error("registration failed");
  const auto cls = platform::ClassRegistry::find_class("ZEKQMH_H7E550301.DDDataModel");
  if (!cls) throw std::runtime_error("the data model class is not registered");
  std::shared_ptr<platform::IClassFactory> factory;
  if (entry<platform::GetClassObjectFn>(library, platform::kGetClassObjectSymbol)(&cls->class_id, &factory) !=
          platform::status::kOk ||
      !factory)
    throw std::runtime_error("no class object");

  {
    refhost::RefHost host;
    host.attach(platform::create_instance<host::IDDDataModel>(*factory));
    host.register_all();
    const auto variable = host.compute_variable("parEmptyCalibration");
    std::printf("component %s\n", cls->file.c_str());
    std::printf("parEmptyCalibration \"%s\" \"%s\"\n",
                refhost::pick_language(variable->label_.value_or(""), "en").c_str(),
                refhost::pick_language(variable->label_.value_or(""), "de").c_str());
  }
  factory.reset();
  entry<platform::UnregisterServerFn>(library, platform::kUnregisterServerSymbol)();
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "install_app: %s\n", e.what());
  return 1;
}
