// encode_png through the module ddhost_png, loaded the first time an icon is written.
#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "png.hpp"

namespace ddhost {

namespace {

// Where the module is: beside an installed ddhost's component, else in this build.
std::string png_module_path() {
#if defined(DDHOST_PNG_MODULE_INSTALLED)
  // The installed location is taken relative to the running program's real path through
  // /proc/self/exe, with symbolic links resolved.
  std::error_code ec;
  const auto program = std::filesystem::canonical("/proc/self/exe", ec);
  if (!ec) {
    const auto installed = (program.parent_path() / DDHOST_PNG_MODULE_INSTALLED).lexically_normal();
    // The installed module is used only when it exists; otherwise the path set for the build, or
    // the bare file name, is used.
    if (std::filesystem::exists(installed, ec)) return installed.string();
  }
#endif
#if defined(DDHOST_PNG_MODULE_BUILT)
  return DDHOST_PNG_MODULE_BUILT;
#else
  // A bare file name leaves finding the module to the dynamic loader's search path.
  return "ddhost_png.so";
#endif
}

using Encode = void (*)(std::int32_t, std::int32_t, const std::uint8_t*, std::size_t, std::vector<std::uint8_t>&);

Encode png_entry() {
  const auto path = png_module_path();
  // RTLD_NOW resolves every symbol now, so a module that cannot link fails here rather than while
  // encoding; RTLD_LOCAL keeps its symbols, libpng's among them, out of the global scope.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    throw std::runtime_error("writing a PNG file needs the module " + path + ", which cannot be loaded (" +
                             (why != nullptr ? why : "unknown reason") + "); reinstall ddhost");
  }
  auto entry = reinterpret_cast<Encode>(::dlsym(handle, "ddhost_png_encode"));
  if (entry == nullptr) throw std::runtime_error(path + " is not the PNG module of this ddhost");
  return entry;
}

}  // namespace

std::vector<std::uint8_t> encode_png(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> rgb) {
  // Loaded once, on the first call; if png_entry throws, the static stays uninitialised and the
  // next call tries again. The handle is never closed, so entry stays valid.
  static const Encode entry = png_entry();
  std::vector<std::uint8_t> out;
  entry(width, height, rgb.data(), rgb.size(), out);
  return out;
}

}  // namespace ddhost
