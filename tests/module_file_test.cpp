// A library's own file: found from an address inside it, the full path with every link resolved
// (the settings file is looked for beside the real file, not beside a link to it); and the path it
// was loaded under, made absolute, links kept (what a registration gives).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/module.hpp"

namespace {

namespace fs = std::filesystem;

TEST(ModuleFile, IsTheRealFileOfALibraryLoadedThroughLinks) {
  const fs::path real = fs::canonical(DDKERNEL_MODULE_PROBE);
  const fs::path dir = fs::temp_directory_path() / ("module_file_test." + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "real");
  fs::create_directory_symlink(real.parent_path(), dir / "linked-dir");
  fs::create_symlink(dir / "linked-dir" / real.filename(), dir / "real" / "probe-link.so");
  // Loaded by a relative path, through a link to a file in a linked directory, and asked for
  // from where it was loaded (as the library asks when it is registered).
  const auto cwd = fs::current_path();
  fs::current_path(dir);
  void* handle = dlopen("./real/probe-link.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  const void* anchor = dlsym(handle, "module_probe_anchor");
  ASSERT_NE(anchor, nullptr);
  const std::string found = platform::module_file(anchor);
  char buffer[4096];
  const std::size_t length = platform::module_file(anchor, buffer, sizeof buffer);
  char small[8];
  const std::size_t cut = platform::module_file(anchor, small, sizeof small);
  const std::string loaded = platform::module_path(anchor);
  fs::current_path(cwd);

  EXPECT_EQ(found, real.string());
  EXPECT_EQ(length, real.string().size());
  EXPECT_EQ(std::string(buffer), real.string());
  EXPECT_EQ(cut, 0u) << "a path that does not fit is not cut";
  EXPECT_EQ(loaded, (dir / "real" / "probe-link.so").string());
  EXPECT_EQ(platform::real_file(loaded), real.string());
  EXPECT_EQ(platform::real_file("/no/such/file"), "/no/such/file");
  dlclose(handle);
  fs::remove_all(dir);
}

}  // namespace
