// ddhost menu: the menu tree as a person reads it, in one language, following submenus.
#include <algorithm>
#include <iostream>
#include <set>

#include "commands.hpp"
#include "json_out.hpp"
#include "menu_tree.hpp"
#include "refhost/describe.hpp"
#include "refhost/device_profile.hpp"
#include "settings/access_codes.hpp"
#include "refhost/language.hpp"
#include "session.hpp"

namespace ddhost {

namespace {

struct TreeBuilder {
  Session& session;
  std::string language;
  std::vector<std::string> path;  // the menus above, against cycles

  std::string label_of(const std::optional<std::string>& label) const {
    return label ? refhost::pick_language(*label, language) : std::string();
  }

  MenuNode menu(const std::string& name, bool read_only) {
    auto m = session.host.compute_menu(name);
    MenuNode node{MenuNode::Kind::Menu, name, label_of(m->label_), read_only, false, {}, host::kind::kMenu};
    for (const auto& p : path)
      if (p == name) {
        node.repeated = true;
        return node;
      }
    path.push_back(name);
    auto list = std::dynamic_pointer_cast<refhost::RefMenuItemList>(m->items_);
    for (const auto& entry : list ? list->items_ : std::vector<host::Ptr<host::IDDMenuItem>>{}) {
      auto item = std::dynamic_pointer_cast<refhost::RefMenuItem>(entry);
      if (!item) continue;
      bool ro = false;
      if (auto it = item->qualifiers_.switched.find(1); it != item->qualifiers_.switched.end()) ro = it->second;
      const auto ref = refhost::ref_name_of(item->ref_);
      const auto kind = refhost::ref_kind(item->ref_);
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
        if (var && !var->computed) session.host.compute_variable(ref);
        e.kind = var ? MenuNode::Kind::Variable : MenuNode::Kind::Other;
        e.label = var ? label_of(var->label_) : std::string();
      }
      node.entries.push_back(std::move(e));
    }
    path.pop_back();
    return node;
  }
};

void print_tree(const MenuNode& node, int depth) {
  std::string pad(static_cast<std::size_t>(depth * 2), ' ');
  std::cout << pad << "[menu] " << (node.label.empty() ? node.name : node.label + "  (" + node.name + ")")
            << (node.read_only ? "  [read-only]" : "") << "\n";
  if (node.repeated) {
    std::cout << pad << "  (shown above)\n";
    return;
  }
  for (const auto& e : node.entries) {
    if (e.kind == MenuNode::Kind::Menu) {
      print_tree(e, depth + 1);
      continue;
    }
    std::string text = e.label.empty() ? e.name : e.label + "  (" + e.name + ")";
    if (e.kind == MenuNode::Kind::Method) text = "[method] " + text;
    std::cout << pad << "  " << text << (e.read_only ? "  [read-only]" : "") << "\n";
  }
}

using refhost::Json;

// The menu tree as a JSON node: {"name", "kind": "menu", "label", "readOnly", "items": [...]};
// an entry {"name", "kind": "variable" | "method" | ..., "label", "readOnly"}; a menu already
// above it is {"name", "kind": "menu", "label", "readOnly", "shownAbove": true}.
Json tree_json(const MenuNode& node) {
  Json out = Json::object()
                 .set("name", node.name)
                 .set("kind", kind_word(node.item_kind))
                 .set("label", node.label)
                 .set("readOnly", node.read_only);
  if (node.kind != MenuNode::Kind::Menu) return out;
  if (node.repeated) return out.set("shownAbove", true);
  Json items = Json::array();
  for (const auto& e : node.entries) items.push(tree_json(e));
  return out.set("items", std::move(items));
}

// The methods of a tree, in the order they appear, each once.
void methods_of(const MenuNode& node, std::vector<std::string>& out) {
  for (const auto& e : node.entries) {
    if (e.kind == MenuNode::Kind::Menu) methods_of(e, out);
    if (e.kind == MenuNode::Kind::Method && std::find(out.begin(), out.end(), e.name) == out.end()) out.push_back(e.name);
  }
}

struct MenuOptions {
  std::string name;  // empty: root_menu, or offline_root_menu
  bool offline = false;
  std::string language = "en";
  std::vector<Setting> settings;
  bool json = false;
};

int run_menu(const std::string& library, const MenuOptions& o) {
  Session s(library);
  s.apply(o.settings);
  std::string root = !o.name.empty() ? o.name : o.offline ? "offline_root_menu" : "root_menu";
  s.require(root, host::kind::kMenu);
  s.host.recorder().recording = false;
  const auto tree = menu_tree(s, root, o.language);
  if (o.json) {
    std::cout << json_document("menu").set("language", o.language).set("menu", tree_json(tree)).dump() << "\n";
    return kExitOk;
  }
  print_tree(tree, 0);
  return kExitOk;
}

struct MethodsOptions {
  std::string language = "en";
  std::vector<Setting> settings;
  bool json = false;
};

// The procedures a user can start: the methods the menus offer (root_menu, and the offline
// and service menus), with their labels and help in one language.
int run_methods(const std::string& library, const MethodsOptions& o) {
  Session s(library);
  s.apply(o.settings);
  s.host.recorder().recording = false;
  std::vector<std::string> names;
  for (const auto* root : {"root_menu", "offline_root_menu"})
    if (s.host.find(root, host::kind::kMenu)) methods_of(menu_tree(s, root, o.language), names);
  Json list = Json::array();
  for (const auto& n : names) {
    auto m = s.host.compute_method(n);
    auto pick = [&](const std::optional<std::string>& t) { return t ? refhost::pick_language(*t, o.language) : std::string(); };
    const bool valid = s.host.method_validity(n) != 0;
    if (o.json) {
      list.push(Json::object().set("name", n).set("label", pick(m->label_)).set("help", pick(m->help_)).set("valid", valid));
      continue;
    }
    std::cout << n << "  \"" << pick(m->label_) << "\"" << (valid ? "" : "  (not valid now)") << "\n";
    if (auto help = pick(m->help_); !help.empty()) std::cout << "    " << help << "\n";
  }
  if (o.json) std::cout << json_document("methods").set("language", o.language).set("methods", std::move(list)).dump() << "\n";
  return kExitOk;
}

}  // namespace

MenuNode menu_tree(Session& session, const std::string& root, const std::string& language) {
  TreeBuilder builder{session, language, {}};
  return builder.menu(root, false);
}

Command add_menu(CLI::App& ddhost) {
  auto o = std::make_shared<MenuOptions>();
  auto* cmd = ddhost.add_subcommand("menu", "the menu tree, in one language");
  cmd->footer(
      "Draws the menu tree from root_menu (offline_root_menu with --offline, or NAME),\n"
      "following submenus: [menu] and [method] mark entries that are not variables,\n"
      "[read-only] entries the host shows but does not offer to change. Labels are shown in\n"
      "one language: its section, else the default text, else English (default: en).\n"
      "The service menu appears while " + std::string(refhost::profile::kUnlockVariable) + " holds an access code or\n"
      "PrintActivate is above 0 (--set " + std::string(refhost::profile::kUnlockVariable) + "=" +
      std::to_string(settings::kDefaultAccessCodes.service_menu_code) + ").\n");
  cmd->add_option("NAME", o->name, "the menu to start from");
  cmd->add_flag("--offline", o->offline, "starts from offline_root_menu");
  add_language(*cmd, o->language);
  add_settings(*cmd, o->settings);
  cmd->add_flag("--json", o->json, "the tree as one JSON document");
  return {cmd, [o](const std::string& library) { return run_menu(library, *o); }};
}

Command add_methods(CLI::App& ddhost) {
  auto o = std::make_shared<MethodsOptions>();
  auto* cmd = ddhost.add_subcommand("methods", "the procedures a user can start, with labels and help");
  cmd->footer(
      "Lists the methods the menus offer (root_menu and offline_root_menu), in the order they\n"
      "appear, with their labels and help texts in one language; ddhost run METHOD starts one.\n");
  add_language(*cmd, o->language);
  add_settings(*cmd, o->settings);
  cmd->add_flag("--json", o->json, "the list as one JSON document");
  return {cmd, [o](const std::string& library) { return run_methods(library, *o); }};
}

}  // namespace ddhost
