#include "settings/access_codes.hpp"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/errors.hpp"
#include "platform/module.hpp"

namespace settings {

namespace {

constexpr const char* kEnvironmentVariable = "ZEKQMH_H7E550301_SETTINGS";
constexpr std::string_view kFileName = "ZEKQMH_H7E550301.settings";

std::int32_t* field(AccessCodes& codes, std::string_view name) {
  for (const auto& s : kAccessCodeSettings)
    if (s.name == name) return &(codes.*s.code);
  return nullptr;
}

AccessCodes defaults() { return kDefaultAccessCodes; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

[[noreturn]] void bad(std::string_view source, std::size_t line, const std::string& what) {
  std::string message = "line ";
  message.append(std::to_string(line)).append(": ").append(what);
  throw platform::ComponentError(platform::status::kInvalidArg, std::string(source), message);
}

// "text" with its quotes, as it may be shown in a message: control characters escaped, at most
// 40 characters of it. Built by appending (prepending to a temporary trips gcc's restrict check).
std::string quoted(std::string_view text) {
  constexpr std::size_t kShown = 40;
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out.append(escaped);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  if (text.size() > kShown) out.append("...");
  out.append("\"");
  return out;
}

bool is_file(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Codes that cannot work are refused, naming the line that set them (0: a default): a code of 0
// (the unlock parameter's value when nobody entered a code), two settings with one code (the
// first would always win), and a code a user types (user, service, diagnostic, service menu)
// that parOperationCode's range does not admit. The factory and device service codes are only
// compared with and written by the device's own procedures, so they may lie above that range.
template <typename LineOf>
void check_codes(const AccessCodes& codes, std::string_view source, LineOf line_of) {
  for (const auto& s : kAccessCodeSettings) {
    const auto v = codes.*s.code;
    const auto line = line_of(s.code);
    const std::string name(s.name);
    const std::string where = line == 0 ? "the default of " + name : name;
    if (v == 0) bad(source, line, where + " = 0 would open the device without a code");
    const bool entered = s.code != &AccessCodes::factory_code && s.code != &AccessCodes::device_service_code;
    if (entered && v > kHighestEnteredCode)
      bad(source, line, where + " = " + std::to_string(v) + " can never be entered: parOperationCode accepts 0 to " +
                            std::to_string(kHighestEnteredCode));
    for (const auto& other : kAccessCodeSettings) {
      if (&other == &s) break;
      if (codes.*other.code == v)
        bad(source, std::max(line, line_of(other.code)),
            std::string(other.name) + " and " + name + " are both " + std::to_string(v) + "; each access code must differ");
    }
  }
}

}  // namespace

AccessCodes parse_access_codes(std::string_view text, std::string_view source) {
  AccessCodes codes = defaults();
  std::size_t number = 0;
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::int32_t* seen[std::size(kAccessCodeSettings)] = {};
  std::size_t seen_line[std::size(kAccessCodeSettings)] = {};
  std::size_t seen_count = 0;
  while (!text.empty()) {
    auto end = text.find('\n');
    auto line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = trim(line);
    if (line.empty()) continue;
    auto eq = line.find('=');
    if (eq == std::string_view::npos) bad(source, number, "expected name = value");
    auto name = trim(line.substr(0, eq));
    auto value = trim(line.substr(eq + 1));
    auto* target = field(codes, name);
    if (target == nullptr) bad(source, number, std::string("unknown setting ").append(quoted(name)));
    for (std::size_t i = 0; i < seen_count; ++i)
      if (seen[i] == target) bad(source, number, quoted(name) + " is set twice");
    seen_line[seen_count] = number;
    seen[seen_count++] = target;
    std::int32_t v = 0;
    auto r = std::from_chars(value.data(), value.data() + value.size(), v);
    if (value.empty() || r.ec != std::errc() || r.ptr != value.data() + value.size() || v < 0 || v > 65535)
      bad(source, number, quoted(value) + " is not an access code (0 to 65535)");
    *target = v;
  }
  check_codes(codes, source, [&](std::int32_t AccessCodes::*code) -> std::size_t {
    for (std::size_t i = 0; i < seen_count; ++i)
      if (seen[i] == &(codes.*code)) return seen_line[i];
    return 0;
  });
  return codes;
}

namespace {

// Where the settings are looked for: the file the environment names (which must then exist), or
// the file beside the library (which may be absent).
struct Location {
  std::string path;
  bool named = false;
};

Location locate(const std::string& library) {
  if (const char* env = std::getenv(kEnvironmentVariable); env != nullptr && *env != '\0')
    return {env, true};
  if (library.empty()) return {};
  return {platform::directory_of(library) + "/" + std::string(kFileName), false};
}

// The library this code is linked into: the component's, when the component reads its settings.
std::string own_library() {
  static constexpr int kAnchor = 0;
  return platform::module_file(&kAnchor);
}

}  // namespace

std::string settings_file_for(const std::string& library) {
  auto where = locate(library);
  return where.named || is_file(where.path) ? where.path : std::string();
}

std::string settings_file() { return settings_file_for(own_library()); }

namespace {

// The file's codes as last read, kept while the file stays the same (same path, inode, size and
// modification time), so that a request costs one stat and not a parse. Kept in fixed storage:
// a request allocates nothing unless the file has changed since. Hosts on several threads ask at
// once: the cache is read and written under its lock, the file read and parsed outside it.
struct Cached {
  char path[PATH_MAX] = {};
  struct stat st {};
  AccessCodes codes{};
  bool valid = false;
};

// The whole file, at most `limit` bytes of it and one more (which tells a file that grew past the
// limit); nothing when it cannot be opened or read.
std::optional<std::string> read_file(const char* path, std::size_t limit) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string content(limit + 1, '\0');
  std::size_t size = 0;
  while (size < content.size()) {
    const ssize_t n = ::read(fd, content.data() + size, content.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  ::close(fd);
  content.resize(size);
  return content;
}

AccessCodes codes_at(const char* path, bool named) {
  constinit static std::mutex mutex;
  constinit static Cached cached;
  struct stat st{};
  bool exists = stat(path, &st) == 0;
  if (!exists && !named) return defaults();
  if (!exists) throw platform::ComponentError(platform::status::kNotFound, path, "the settings file cannot be read");
  // Only a regular file of a sensible size: not a directory, a device or a pipe that never ends.
  if (!S_ISREG(st.st_mode))
    throw platform::ComponentError(platform::status::kInvalidArg, path, "the settings file is not a regular file");
  constexpr off_t kLargest = 64 * 1024;
  if (st.st_size > kLargest)
    throw platform::ComponentError(platform::status::kInvalidArg, path, "the settings file is larger than 64 KiB");
  {
    std::lock_guard lock(mutex);
    if (cached.valid && std::strcmp(cached.path, path) == 0 && cached.st.st_ino == st.st_ino &&
        cached.st.st_size == st.st_size && cached.st.st_mtim.tv_sec == st.st_mtim.tv_sec &&
        cached.st.st_mtim.tv_nsec == st.st_mtim.tv_nsec)
      return cached.codes;
  }
  const auto content = read_file(path, kLargest);
  if (!content)
    throw platform::ComponentError(platform::status::kNotFound, path, "the settings file cannot be read");
  if (content->size() > static_cast<std::size_t>(kLargest))
    throw platform::ComponentError(platform::status::kInvalidArg, path, "the settings file is larger than 64 KiB");
  auto codes = parse_access_codes(*content, path);
  const std::size_t length = std::strlen(path);
  std::lock_guard lock(mutex);
  cached.valid = length < sizeof cached.path;
  if (cached.valid) {
    std::memcpy(cached.path, path, length + 1);
    cached.st = st;
    cached.codes = codes;
  }
  return codes;
}

// The component's own settings file, found without allocating: the file the environment names
// (asked at every request, so that a changed environment counts), else the file beside the
// library, whose path is found once (resolving the library's path costs a readlink per directory
// of it). Empty (nullptr) when the library's path is unknown.
struct OwnLocation {
  const char* path = nullptr;
  bool named = false;
};

OwnLocation locate_own() {
  if (const char* env = std::getenv(kEnvironmentVariable); env != nullptr && *env != '\0') return {env, true};
  struct Beside {
    char path[PATH_MAX] = {};
    bool known = false;
  };
  static const Beside beside = [] {
    Beside b;
    static constexpr int kAnchor = 0;
    char library[PATH_MAX];
    const std::size_t n = platform::module_file(&kAnchor, library, sizeof library);
    if (n == 0) return b;
    std::string_view dir(library, n);
    const auto slash = dir.find_last_of('/');
    dir = slash == std::string_view::npos ? std::string_view(".") : slash == 0 ? std::string_view("/") : dir.substr(0, slash);
    if (dir.size() + 1 + kFileName.size() >= sizeof b.path) return b;
    std::memcpy(b.path, dir.data(), dir.size());
    b.path[dir.size()] = '/';
    std::memcpy(b.path + dir.size() + 1, kFileName.data(), kFileName.size());
    b.path[dir.size() + 1 + kFileName.size()] = '\0';
    b.known = true;
    return b;
  }();
  return beside.known ? OwnLocation{beside.path, false} : OwnLocation{};
}

}  // namespace

AccessCodes access_codes_for(const std::string& library) {
  auto [path, named] = locate(library);
  if (path.empty()) return defaults();
  return codes_at(path.c_str(), named);
}

AccessCodes access_codes() {
  const auto own = locate_own();
  if (own.path == nullptr) return defaults();
  return codes_at(own.path, own.named);
}

}  // namespace settings
