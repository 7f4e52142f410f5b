// The PostgreSQL back-end is a module loaded when a server's URL is first given: nothing else
// maps libpq (and the OpenSSL it brings).
#include <dlfcn.h>

#include <filesystem>
#include <mutex>

#include "history/connection.hpp"
#include "history/store.hpp"

namespace history {

namespace {

std::string module_path() {
  if (const char* given = std::getenv("DDHOST_HISTORY_MODULE"); given != nullptr && *given != '\0') return given;
#if defined(DDHOST_HISTORY_MODULE_INSTALLED)
  std::error_code ec;
  const auto program = std::filesystem::canonical("/proc/self/exe", ec);
  if (!ec) {
    // ddhost in bin/, or the page's server in libexec/ddkernel/.
    for (const char* relative : {DDHOST_HISTORY_MODULE_INSTALLED, DDHOST_HISTORY_MODULE_INSTALLED_FOR_SERVE}) {
      const auto installed = (program.parent_path() / relative).lexically_normal();
      if (std::filesystem::exists(installed, ec)) return installed.string();
    }
  }
#endif
#if defined(DDHOST_HISTORY_MODULE_BUILT)
  return DDHOST_HISTORY_MODULE_BUILT;
#else
  return "ddhistory_postgres.so";
#endif
}

using Connect = Connection* (*)(const std::string&);

Connect connect_entry() {
  static std::mutex mutex;
  static Connect entry = nullptr;
  std::lock_guard lock(mutex);
  if (entry != nullptr) return entry;
  const auto path = module_path();
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    throw HistoryError("a PostgreSQL history needs the module " + path + ", which cannot be loaded (" +
                       (why != nullptr ? why : "unknown reason") + "); reinstall ddhost, or build it with libpq-dev");
  }
  entry = reinterpret_cast<Connect>(::dlsym(handle, "ddhistory_postgres_connect"));
  if (entry == nullptr) throw HistoryError(path + " is not the PostgreSQL module of this ddhost");
  return entry;
}

}  // namespace

std::unique_ptr<Connection> open_postgres(const std::string& url) { return std::unique_ptr<Connection>(connect_entry()(url)); }

}  // namespace history
