// The floor of a command's process: a program that loads the component with dlopen and
// registers it, as every ddhost command does first, and exits. startup_bench measures the
// commands against it.
#include <dlfcn.h>

#include <cstdio>

#include "platform/component.hpp"
#include "platform/errors.hpp"

int main(int argc, char** argv) {
  const char* library = argc >= 2 ? argv[1] : DDBENCH_COMPONENT_LIBRARY;
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", library, dlerror());
    return 1;
  }
  auto* fn = reinterpret_cast<platform::RegisterServerFn*>(dlsym(handle, platform::kRegisterServerSymbol));
  if (fn == nullptr || fn() != platform::status::kOk) {
    std::fprintf(stderr, "%s: registration failed\n", library);
    return 1;
  }
  return 0;
}
