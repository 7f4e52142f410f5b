// ddhost menu: the menu tree as a person reads it, in one language, following submenus.
#include <iostream>
#include <set>

#include "commands.hpp"
#include "menu_tree.hpp"
#include "refhost/describe.hpp"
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
    MenuNode node{MenuNode::Kind::Menu, name, label_of(m->label_), read_only, false, {}};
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

struct MenuOptions {
  std::string name;  // empty: root_menu, or offline_root_menu
  bool offline = false;
  std::string language = "en";
  std::vector<Setting> settings;
};

int run_menu(const std::string& library, const MenuOptions& o) {
  Session s(library);
  s.apply(o.settings);
  std::string root = !o.name.empty() ? o.name : o.offline ? "offline_root_menu" : "root_menu";
  s.require(root, host::kind::kMenu);
  s.host.recorder().recording = false;
  print_tree(menu_tree(s, root, o.language), 0);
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
      "The service menu appears while parOperationCode holds an access code or\n"
      "PrintActivate is above 0 (--set parOperationCode=976).\n");
  cmd->add_option("NAME", o->name, "the menu to start from");
  cmd->add_flag("--offline", o->offline, "starts from offline_root_menu");
  add_language(*cmd, o->language);
  add_settings(*cmd, o->settings);
  return {cmd, [o](const std::string& library) { return run_menu(library, *o); }};
}

}  // namespace ddhost
