#include "platform/module.hpp"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <cstring>

namespace platform {

std::string module_file(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  char resolved[PATH_MAX];
  if (realpath(info.dli_fname, resolved) != nullptr) return resolved;
  return info.dli_fname;
}

std::size_t module_file(const void* address, char* out, std::size_t size) {
  Dl_info info{};
  if (size == 0 || dladdr(address, &info) == 0 || info.dli_fname == nullptr) return 0;
  char resolved[PATH_MAX];
  const char* path = realpath(info.dli_fname, resolved) != nullptr ? resolved : info.dli_fname;
  const std::size_t n = std::strlen(path);
  if (n >= size) return 0;
  std::memcpy(out, path, n + 1);
  return n;
}

std::string directory_of(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace platform
