// The menu tree as the component describes it under the host's current values.
#include "menu_tree.hpp"

#include "documents.hpp"
#include "usage.hpp"

#include "refhost/describe.hpp"
#include "refhost/language.hpp"

namespace ddhost {

using refhost::Json;

namespace {

struct TreeBuilder {
  Session& session;
  std::string language;
  std::vector<std::string> path;  // the menus above, against cycles

  std::string label_of(const std::optional<std::string>& label) const {
    return label ? refhost::pick_language(*label, language) : std::string();
  }

  // The menu is computed before the cycle check, so a repeated node still carries its label and
  // read-only mark but no entries. For example, with A holding B and B holding A, the inner A
  // comes back marked repeated.
  MenuNode menu(const std::string& name, bool read_only) {
    auto m = session.host.compute_menu(name);
    MenuNode node{MenuNode::Kind::Menu, name, label_of(m->label_), read_only, false, {}, host::kind::kMenu};
    for (const auto& p : path)
      if (p == name) {
        node.repeated = true;
        return node;
      }
    // Pushed before descending and popped after, so only ancestors count: two sibling menus that
    // share a sub-menu are both expanded in full.
    path.push_back(name);
    auto list = std::dynamic_pointer_cast<refhost::RefMenuItemList>(m->items_);
    for (const auto& entry : list ? list->items_ : std::vector<host::Ptr<host::IDDMenuItem>>{}) {
      auto item = std::dynamic_pointer_cast<refhost::RefMenuItem>(entry);
      if (!item) continue;
      bool ro = false;
      if (auto it = item->qualifiers_.switched.find(1); it != item->qualifiers_.switched.end()) ro = it->second;
      const auto ref = refhost::ref_name_of(item->ref_);
      const auto kind = refhost::ref_kind(item->ref_);
      // A sub-menu takes the read-only mark of its own entry, not its parent's.
      if (kind == host::kind::kMenu) {
        node.entries.push_back(menu(ref, ro));
        continue;
      }
      MenuNode e;
      e.name = ref;
      e.read_only = ro;
      e.item_kind = kind;
      if (kind == host::kind::kMethod) {
        e.kind = MenuNode::Kind::Method;
        e.label = label_of(session.host.compute_method(ref)->label_);
      } else {
        auto var = session.host.find_as<refhost::RefVariable>(ref);
        // A variable not yet computed is computed here so that its label is filled in under the
        // host's current values.
        if (var && !var->computed) session.host.compute_variable(ref);
        // A name that is neither a method nor a variable of the host becomes Other, with an empty
        // label.
        e.kind = var ? MenuNode::Kind::Variable : MenuNode::Kind::Other;
        e.label = var ? label_of(var->label_) : std::string();
      }
      node.entries.push_back(std::move(e));
    }
    path.pop_back();
    return node;
  }
};

}  // namespace

// The builder starts with no menus above, and the root is never marked read-only.
MenuNode menu_tree(Session& session, const std::string& root, const std::string& language) {
  TreeBuilder builder{session, language, {}};
  return builder.menu(root, false);
}

namespace {
// The menu tree as a JSON node: {"name", "kind": "menu", "label", "readOnly", "items": [...]};
// an entry {"name", "kind": "variable" | "method" | ..., "label", "readOnly"}; a menu already
// above it is {"name", "kind": "menu", "label", "readOnly", "shownAbove": true}.
Json tree_json(const MenuNode& node) {
  Json out = Json::object()
                 .set("name", node.name)
                 .set("kind", kind_word(node.item_kind))
                 .set("label", node.label)
                 .set("readOnly", node.read_only);
  // Non-menu entries end with the four common fields. A repeated menu gets shownAbove and no
  // "items" key, so readers must not expect items on every menu node.
  if (node.kind != MenuNode::Kind::Menu) return out;
  if (node.repeated) return out.set("shownAbove", true);
  Json items = Json::array();
  for (const auto& e : node.entries) items.push(tree_json(e));
  return out.set("items", std::move(items));
}

}  // namespace

refhost::Json menu_document(Session& session, const std::string& root, const std::string& language) {
  return json_document("menu").set("language", language).set("menu", tree_json(menu_tree(session, root, language)));
}

}  // namespace ddhost
