// The back-ends are modules, each loaded when a history of its kind is first opened: nothing
// else maps SQLite, or libpq (and the OpenSSL it brings).
#include <dlfcn.h>

#include <filesystem>
#include <mutex>

#include "history/connection.hpp"
#include "history/store.hpp"

namespace history {

namespace {

// Where the module `file` is: beside an installed ddhost's component, else in this build.
// DDHOST_HISTORY_MODULE names the PostgreSQL module to load instead.
std::string module_path(const std::string& file) {
  if (const char* given = std::getenv("DDHOST_HISTORY_MODULE");
      file == "ddhistory_postgres.so" && given != nullptr && *given != '\0')
    return given;
#if defined(DDHOST_HISTORY_MODULES_INSTALLED)
  std::error_code ec;
  const auto program = std::filesystem::canonical("/proc/self/exe", ec);
  if (!ec) {
    // ddhost in bin/, or the page's server in libexec/ddkernel/.
    for (const char* relative : {DDHOST_HISTORY_MODULES_INSTALLED, DDHOST_HISTORY_MODULES_INSTALLED_FOR_SERVE}) {
      const auto installed = (program.parent_path() / relative / file).lexically_normal();
      if (std::filesystem::exists(installed, ec)) return installed.string();
    }
  }
#endif
#if defined(DDHOST_HISTORY_MODULES_BUILT)
  return (std::filesystem::path(DDHOST_HISTORY_MODULES_BUILT) / file).string();
#else
  return file;
#endif
}

// The entry `symbol` of the module `file` (loaded once, kept loaded); `what` names the back-end
// in the error when it cannot be loaded.
void* module_entry(const std::string& file, const char* symbol, const std::string& what) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  const auto path = module_path(file);
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    throw HistoryError("a " + what + " history needs the module " + path + ", which cannot be loaded (" +
                       (why != nullptr ? why : "unknown reason") + "); reinstall ddhost, or build it with " +
                       (what == "SQLite" ? "libsqlite3-dev" : "libpq-dev"));
  }
  void* entry = ::dlsym(handle, symbol);
  if (entry == nullptr) throw HistoryError(path + " is not the " + what + " module of this ddhost");
  return entry;
}

using OpenSqlite = Connection* (*)(const std::string&, int);
using ConnectPostgres = Connection* (*)(const std::string&);

}  // namespace

std::unique_ptr<Connection> open_sqlite(const std::string& path, int newest) {
  static const auto entry =
      reinterpret_cast<OpenSqlite>(module_entry("ddhistory_sqlite.so", "ddhistory_sqlite_open", "SQLite"));
  return std::unique_ptr<Connection>(entry(path, newest));
}

std::unique_ptr<Connection> open_postgres(const std::string& url) {
  static const auto entry =
      reinterpret_cast<ConnectPostgres>(module_entry("ddhistory_postgres.so", "ddhistory_postgres_connect", "PostgreSQL"));
  return std::unique_ptr<Connection>(entry(url));
}

}  // namespace history
