#include "settings/access_codes.hpp"

#include <charconv>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>

#include "platform/errors.hpp"
#include "platform/module.hpp"

namespace settings {

namespace {

constexpr std::string_view kEnvironmentVariable = "ZEKQMH_H7E550301_SETTINGS";
constexpr std::string_view kFileName = "ZEKQMH_H7E550301.settings";

std::int32_t* field(AccessCodes& codes, std::string_view name) {
  for (const auto& s : kAccessCodeSettings)
    if (s.name == name) return &(codes.*s.code);
  return nullptr;
}

AccessCodes defaults() {
  AccessCodes codes{};
  for (const auto& s : kAccessCodeSettings) codes.*s.code = s.default_value;
  return codes;
}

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

}  // namespace

AccessCodes parse_access_codes(std::string_view text, std::string_view source) {
  AccessCodes codes = defaults();
  std::size_t number = 0;
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::int32_t* seen[std::size(kAccessCodeSettings)] = {};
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
    seen[seen_count++] = target;
    std::int32_t v = 0;
    auto r = std::from_chars(value.data(), value.data() + value.size(), v);
    if (value.empty() || r.ec != std::errc() || r.ptr != value.data() + value.size() || v < 0 || v > 65535)
      bad(source, number, quoted(value) + " is not an access code (0 to 65535)");
    *target = v;
  }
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
  if (const char* env = std::getenv(std::string(kEnvironmentVariable).c_str()); env != nullptr && *env != '\0')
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

// The codes of the file last read, kept while the file stays the same (same path, inode, size
// and modification time), so that a request costs one stat and not a parse.
AccessCodes access_codes_for(const std::string& library) {
  struct Cached {
    std::string path;
    struct stat st {};
    AccessCodes codes{};
  };
  static std::optional<Cached> cached;
  auto [path, named] = locate(library);
  if (path.empty()) return defaults();
  struct stat st{};
  bool exists = stat(path.c_str(), &st) == 0;
  if (!exists && !named) return defaults();
  if (!exists) throw platform::ComponentError(platform::status::kNotFound, path, "the settings file cannot be read");
  // Only a regular file of a sensible size: not a directory, a device or a pipe that never ends.
  if (!S_ISREG(st.st_mode))
    throw platform::ComponentError(platform::status::kInvalidArg, path, "the settings file is not a regular file");
  constexpr off_t kLargest = 64 * 1024;
  if (st.st_size > kLargest)
    throw platform::ComponentError(platform::status::kInvalidArg, path, "the settings file is larger than 64 KiB");
  if (cached && cached->path == path && cached->st.st_ino == st.st_ino && cached->st.st_size == st.st_size &&
      cached->st.st_mtim.tv_sec == st.st_mtim.tv_sec && cached->st.st_mtim.tv_nsec == st.st_mtim.tv_nsec)
    return cached->codes;
  std::ifstream in(path);
  if (!in)
    throw platform::ComponentError(platform::status::kNotFound, path, "the settings file cannot be read");
  std::stringstream content;
  content << in.rdbuf();
  auto codes = parse_access_codes(content.str(), path);
  cached = Cached{path, st, codes};
  return codes;
}

AccessCodes access_codes() { return access_codes_for(own_library()); }

}  // namespace settings
