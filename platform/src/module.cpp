/*
 * Finds, through dladdr, the loaded file that holds a given address, and turns paths into absolute
 * or resolved forms; the address look-ups give an empty result or 0 when no loaded object holds
 * the address.
 */
#include "platform/module.hpp"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

namespace platform {

std::string module_file(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  return real_file(info.dli_fname);
}

// Copies the resolved path and its terminator into out and returns its length, or 0 when the path
// plus terminator does not fit in size bytes.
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

// Makes a relative dladdr name absolute against the working directory without realpath, so links
// stay as named: "./lib.so" under /opt gives "/opt/lib.so". Only a failing getcwd falls back to
// real_file.
[[gnu::hot]] std::string module_path(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr || *info.dli_fname == '\0') return {};
  if (*info.dli_fname == '/') return info.dli_fname;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return real_file(info.dli_fname);
  std::string_view name(info.dli_fname);
  while (name.starts_with("./")) name.remove_prefix(2);
  std::string path(cwd);
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string real_file(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

std::string directory_of(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace platform
