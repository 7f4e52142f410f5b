#pragma once
// The menu tree as the component describes it under the host's current values: labels in one
// language, sub-menus, methods and variables, read-only marks. The menu command prints it; the
// web page draws it.
#include <cstdint>
#include <string>
#include <vector>

#include "refhost/json.hpp"
#include "session.hpp"

namespace ddhost {

struct MenuNode {
  enum class Kind { Menu, Method, Variable, Other };
  Kind kind = Kind::Other;
  std::string name, label;  // label: empty when the description gives none
  bool read_only = false;
  bool repeated = false;  // a menu already open above it: its entries are not repeated
  std::vector<MenuNode> entries;
  std::int32_t item_kind = 0;  // the host's kind code of the entry (a menu's for a menu)
};

MenuNode menu_tree(Session& session, const std::string& root, const std::string& language);

// The tree as a "menu" document: {"name", "kind": "menu", "label", "readOnly", "items": [...]};
// an entry {"name", "kind": "variable" | "method" | ..., "label", "readOnly"}; a menu already
// above it is {"name", "kind": "menu", "label", "readOnly", "shownAbove": true}.
refhost::Json menu_document(Session& session, const std::string& root, const std::string& language);

}  // namespace ddhost
