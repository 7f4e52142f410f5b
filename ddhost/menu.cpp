// ddhost menu: the menu tree as a person reads it, in one language, following submenus.
#include <iostream>
#include <set>

#include "commands.hpp"
#include "refhost/describe.hpp"
#include "refhost/language.hpp"
#include "session.hpp"

namespace ddhost {

namespace {

struct TreeWriter {
  Session& session;
  std::string language;
  std::vector<std::string> path;  // the menus above, against cycles

  std::string label_of(const std::optional<std::string>& label) const {
    return label ? refhost::pick_language(*label, language) : std::string();
  }

  void menu(const std::string& name, int depth, bool read_only) {
    auto m = session.host.compute_menu(name);
    std::string pad(static_cast<std::size_t>(depth * 2), ' ');
    auto label = label_of(m->label_);
    std::cout << pad << "[menu] " << (label.empty() ? name : label + "  (" + name + ")")
              << (read_only ? "  [read-only]" : "") << "\n";
    for (const auto& p : path)
      if (p == name) {
        std::cout << pad << "  (shown above)\n";
        return;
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
        menu(ref, depth + 1, ro);
        continue;
      }
      std::string text;
      if (kind == host::kind::kMethod) {
        auto method = session.host.compute_method(ref);
        auto l = label_of(method->label_);
        text = "[method] " + (l.empty() ? ref : l + "  (" + ref + ")");
      } else {
        auto var = session.host.find_as<refhost::RefVariable>(ref);
        if (var && !var->computed) session.host.compute_variable(ref);
        auto l = var ? label_of(var->label_) : std::string();
        text = l.empty() ? ref : l + "  (" + ref + ")";
      }
      std::cout << pad << "  " << text << (ro ? "  [read-only]" : "") << "\n";
    }
    path.pop_back();
  }
};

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
  TreeWriter writer{s, o.language, {}};
  writer.menu(root, 0, false);
  return kExitOk;
}

}  // namespace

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
