/*
 * Checks the links a page asks to open and keeps the user's recent connections in a small JSON
 * file. page_link parses the text and refuses, with ApiError, a sim: path other than the server's
 * own state file and a serial path that is not a character device. remember locks the file, reads
 * it back through list, moves the connection to the front, trims the list and rewrites the whole
 * document atomically.
 */
#include "connections.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "files/atomic_file.hpp"
#include "files/file_lock.hpp"
#include "history/store.hpp"
#include "service.hpp"

namespace ddhost::serve {

using json = nlohmann::json;

links::LinkUrl page_link(const std::string& text, const std::optional<std::string>& own_state_file) {
  // An over-long link is refused before it is parsed, and the parser's own errors also become a
  // 400.
  if (text.size() > kLongestValue) throw ApiError(400, "the link is longer than " + std::to_string(kLongestValue) + " characters");
  links::LinkUrl url;
  try {
    url = links::parse_url(text);
  } catch (const links::UrlError& e) {
    throw ApiError(400, e.what());
  }
  // A sim: link with no path is the built-in device and passes unchecked.
  if (url.scheme == links::LinkUrl::Scheme::Sim && !url.path.empty()) {
    std::error_code ec;
    // The same file by another name too; one not yet written by its name.
    const bool own = own_state_file && (std::filesystem::weakly_canonical(url.path, ec) == std::filesystem::weakly_canonical(*own_state_file, ec) ||
                                        std::filesystem::equivalent(url.path, *own_state_file, ec));
    // With no own_state_file, every sim: link that names a path is refused.
    if (!own)
      throw ApiError(403, "a page opens the built-in simulated device (sim:) or the server's own state file, not " + url.path);
  }
  if (url.scheme == links::LinkUrl::Scheme::Serial) {
    struct stat st {};
    // stat follows symbolic links; a missing path is a 400 with the system's reason, and a regular
    // file or directory is a 403.
    if (::stat(url.path.c_str(), &st) != 0)
      throw ApiError(400, url.path + " cannot be opened: " + std::strerror(errno));
    if (!S_ISCHR(st.st_mode)) throw ApiError(403, url.path + " is not a serial port");
  }
  return url;
}

std::string RecentConnections::default_file() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // XDG_CONFIG_HOME counts only when it is an absolute path; otherwise the file goes under
  // $HOME/.config.
  if (config != nullptr && *config == '/') return std::string(config) + "/ddhost/recent-connections.json";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.config/ddhost/recent-connections.json";
}

namespace {

constexpr std::size_t kLargestFile = 64 * 1024;

// A malformed document, or an entry with no "link", throws from json::parse or at(), and list
// turns that into trouble.
std::vector<Connection> parse(const std::string& text) {
  std::vector<Connection> out;
  const auto doc = json::parse(text);
  for (const auto& e : doc.at("connections")) {
    Connection c;
    c.link = e.at("link").get<std::string>();
    if (e.contains("address")) c.address = e.at("address").get<int>();
    if (e.contains("tag")) c.tag = e.at("tag").get<std::string>();
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace

json connection_json(const Connection& c) {
  json e = {{"link", c.link}};
  if (c.address) e["address"] = *c.address;
  if (!c.tag.empty()) e["tag"] = c.tag;
  return e;
}

std::vector<Connection> RecentConnections::list(std::string* trouble) const {
  std::error_code ec;
  if (file_.empty() || !std::filesystem::exists(file_, ec)) return {};
  try {
    return parse(files::read_small_file(file_, kLargestFile, "a list of recent connections"));
  } catch (const std::exception& e) {
    if (trouble != nullptr) *trouble = file_ + ": " + e.what();
    return {};
  }
}

void RecentConnections::remember(const Connection& c) {
  // A link that differs once its secrets are stripped is not stored at all.
  if (file_.empty() || history::without_secrets(c.link) != c.link) return;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(file_).parent_path(), ec);
  files::FileLock lock(file_);
  // Read under the lock; an unreadable file reads as empty and is overwritten.
  auto kept = list();
  // Erase, then insert: [A, B, C] remembering B gives [B, A, C]; a ninth entry pushes the oldest
  // off at kKept.
  std::erase(kept, c);
  kept.insert(kept.begin(), c);
  if (kept.size() > kKept) kept.resize(kKept);
  json doc = {{"document", "recent connections"}, {"connections", json::array()}};
  for (const auto& k : kept) doc["connections"].push_back(connection_json(k));
  files::write_atomically(file_, doc.dump(2) + "\n", true);
}

}  // namespace ddhost::serve
