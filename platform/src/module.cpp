#include "platform/module.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <limits.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// The canonical path of a file, symbolic links resolved, into `out` (PATH_MAX bytes): the kernel
// resolves the path once when it is opened, and names what it opened (three system calls, where
// resolving it part by part takes one per directory). Where /proc is not there, part by part.
const char* canonical(const char* path, char* out) {
  const int fd = ::open(path, O_PATH | O_CLOEXEC);
  if (fd >= 0) {
    char link[32];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, out, PATH_MAX - 1);
    ::close(fd);
    if (n > 0 && out[0] == '/') {
      out[n] = '\0';
      return out;
    }
  }
  return realpath(path, out) != nullptr ? out : path;
}

}  // namespace

std::string module_file(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  char resolved[PATH_MAX];
  return canonical(info.dli_fname, resolved);
}

std::size_t module_file(const void* address, char* out, std::size_t size) {
  Dl_info info{};
  if (size == 0 || dladdr(address, &info) == 0 || info.dli_fname == nullptr) return 0;
  char resolved[PATH_MAX];
  const char* path = canonical(info.dli_fname, resolved);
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
