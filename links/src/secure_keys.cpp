// Key files of secured HART-IP sessions, and the module that holds the TLS engine (loaded with
// dlopen on first use).
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "links/secure.hpp"

namespace links::secure {

namespace {

// Returns the value 0 to 15 of one hexadecimal digit of either case, or -1 for any other
// character, which read_key_file takes as a bad key.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr std::size_t kMostKeyFileBytes = 64 * 1024;

}  // namespace

std::string default_key_file() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // XDG_CONFIG_HOME counts only when it is an absolute path; otherwise, or when unset, the path
  // falls back under HOME, and with HOME unset too it starts at "/.config".
  if (config != nullptr && *config == '/') return std::string(config) + "/ddhost/psk";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.config/ddhost/psk";
}

Keys read_key_file(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw KeyFileError(path + ": the key file cannot be read (" + std::strerror(errno) + ")");
  if (!S_ISREG(st.st_mode)) throw KeyFileError(path + ": the key file is not a regular file");
  // Any group or other permission bit rejects the file: mode 0640 gives 0640 & 077 = 040, so the
  // error reports "0640".
  if ((st.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    throw KeyFileError(path + ": the key file may be read or changed by group or others (mode " + mode +
                       "); it is not used until only its owner may (chmod 600 " + path + ")");
  }
  // The size is checked from stat before any byte is read, so an oversized file is refused without
  // loading it.
  if (static_cast<std::size_t>(st.st_size) > kMostKeyFileBytes) throw KeyFileError(path + ": the key file is larger than 64 KiB");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw KeyFileError(path + ": the key file cannot be read");
  Keys keys;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const auto where = path + ", line " + std::to_string(number) + ": ";
    // Lines ending in CRLF are accepted by dropping the carriage return before parsing.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto first = line.find_first_not_of(" \t");
    // Blank lines and lines whose first non-blank character is '#' are skipped, but line numbers
    // still count them.
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream words(line);
    std::string identity, hex, more;
    // Extraction splits on whitespace, so a third word lands in more and marks the line as
    // malformed.
    words >> identity >> hex >> more;
    if (hex.empty() || !more.empty()) throw KeyFileError(where + "not \"IDENTITY KEYHEX\"");
    if (identity.size() < 8) throw KeyFileError(where + "the identity \"" + identity + "\" is shorter than 8 characters");
    if (keys.find(identity) != nullptr) throw KeyFileError(where + "the identity \"" + identity + "\" is given twice");
    // 32 to 128 even digit counts give 16 to 64 key bytes; 33 digits or 30 digits are refused.
    if (hex.size() % 2 != 0 || hex.size() < 32 || hex.size() > 128)
      throw KeyFileError(where + "the key of \"" + identity + "\" is not 16 to 64 bytes written as hexadecimal digits (it has " +
                         std::to_string(hex.size()) + " digits)");
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      const int hi = hex_digit(hex[i]), lo = hex_digit(hex[i + 1]);
      if (hi < 0 || lo < 0) {
        ::explicit_bzero(hex.data(), hex.size());
        ::explicit_bzero(line.data(), line.size());
        throw KeyFileError(where + "the key of \"" + identity + "\" holds a character that is no hexadecimal digit");
      }
      // Each digit pair becomes one byte, high digit first: "a3" gives 10 * 16 + 3 = 163.
      bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    ::explicit_bzero(hex.data(), hex.size());
    ::explicit_bzero(line.data(), line.size());
    keys.entries.emplace_back(identity, Key(std::move(bytes)));
  }
  // A file of only comments and blank lines is an error, not an empty key set.
  if (keys.entries.empty()) throw KeyFileError(path + ": the key file holds no key");
  return keys;
}

// ---- the module ----

namespace {

std::mutex module_mutex;
// Set once under module_mutex and never cleared, so after a successful load every caller shares
// the same Module.
const Module* loaded = nullptr;

}  // namespace

std::string module_path() {
  // A non-empty DDHOST_SECURE_MODULE overrides every other location; an empty one is ignored.
  if (const char* given = std::getenv("DDHOST_SECURE_MODULE"); given != nullptr && *given != '\0') return given;
#if defined(DDHOST_SECURE_MODULE_INSTALLED)
  std::error_code ec;
  // The running program's real path anchors the installed relative locations; if it cannot be
  // resolved, the built-in path is used.
  const auto program = std::filesystem::canonical("/proc/self/exe", ec);
  if (!ec) {
    // ddhost in bin/, or the page's server in libexec/ddkernel/.
    for (const char* relative : {DDHOST_SECURE_MODULE_INSTALLED, DDHOST_SECURE_MODULE_INSTALLED_FOR_SERVE}) {
      const auto installed = (program.parent_path() / relative).lexically_normal();
      if (std::filesystem::exists(installed, ec)) return installed.string();
    }
  }
#endif
#if defined(DDHOST_SECURE_MODULE_BUILT)
  return DDHOST_SECURE_MODULE_BUILT;
#else
  return "ddsecure.so";
#endif
}

const Module& module() {
  std::lock_guard lock(module_mutex);
  // A failed load leaves loaded null, so a later call tries again from the start.
  if (loaded != nullptr) return *loaded;
  const auto path = module_path();
  // RTLD_NOW resolves all of the module's symbols here, so an incomplete module fails at load
  // rather than at first use.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    throw std::runtime_error("secured HART-IP needs the TLS module " + path + ", which cannot be loaded (" +
                             (why != nullptr ? why : "unknown reason") + "); reinstall ddhost, or build it with OpenSSL (libssl-dev)");
  }
  using Entry = const Module* (*)();
  auto entry = reinterpret_cast<Entry>(::dlsym(handle, kModuleSymbol));
  const Module* m = entry != nullptr ? entry() : nullptr;
  // A module from another build is refused unless its reported version equals kModuleVersion.
  if (m == nullptr || m->version != kModuleVersion)
    throw std::runtime_error(path + " is not the TLS module of this ddhost (" +
                             (m == nullptr ? std::string("no entry ") + kModuleSymbol : "version " + std::to_string(m->version)) + ")");
  loaded = m;
  return *loaded;
}

bool module_loaded() {
  std::lock_guard lock(module_mutex);
  return loaded != nullptr;
}

}  // namespace links::secure
