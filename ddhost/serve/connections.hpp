#pragma once
// The links a page may open, and the connections the server's user made last.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "links/factory.hpp"

namespace ddhost::serve {

// A device on a link: the link URL, and the device's polling address or its tag (in place of
// the URL's address).
struct Connection {
  std::string link;
  std::optional<int> address;
  std::string tag;
  bool operator==(const Connection&) const = default;
};

// The link a page asks for, refused (ApiError 400 or 403) when the page may not open it: a
// simulated device may be the built-in one or the server's own state file, never another file
// (the simulated device writes its state back); a serial link must name a serial port.
links::LinkUrl page_link(const std::string& text, const std::optional<std::string>& own_state_file);

// The connections last made from a page, newest first, kept for the server's user in
// $XDG_CONFIG_HOME/ddhost/recent-connections.json (the owner's alone). A link that carries a
// secret is not kept (a key is never written there).
class RecentConnections {
 public:
  explicit RecentConnections(std::string file) : file_(std::move(file)) {}
  static std::string default_file();
  static constexpr std::size_t kKept = 8;

  // What the file holds; a missing file holds none, one that cannot be read is `trouble`.
  std::vector<Connection> list(std::string* trouble = nullptr) const;
  // Puts the connection first (once); throws files::FileError when the file cannot be written.
  void remember(const Connection& c);

 private:
  std::string file_;
};

nlohmann::json connection_json(const Connection& c);

}  // namespace ddhost::serve
