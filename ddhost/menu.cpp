// ddhost menu: the menu tree as a person reads it, in one language, following submenus.
#include <algorithm>
#include <iostream>
#include <set>

#include "commands.hpp"
#include "documents.hpp"
#include "menu_tree.hpp"
#include "refhost/describe.hpp"
#include "refhost/device_profile.hpp"
#include "settings/access_codes.hpp"
#include "refhost/language.hpp"
#include "session.hpp"

namespace ddhost {

namespace {

// Indents two spaces per depth and recurses into each submenu one level deeper; for example a menu
// at depth 2 is drawn with four spaces and its items with six.
void print_tree(const MenuNode& node, int depth) {
  std::string pad(static_cast<std::size_t>(depth * 2), ' ');
  // A label is shown with the name in parentheses, such as "[menu] Setup  (setup_menu)"; with an
  // empty label only the name is shown.
  std::cout << pad << "[menu] " << (node.label.empty() ? node.name : node.label + "  (" + node.name + ")")
            << (node.read_only ? "  [read-only]" : "") << "\n";
  // A node flagged repeated gets only its heading and is not expanded again, so a menu reached
  // along more than one path is drawn once.
  if (node.repeated) {
    std::cout << pad << "  (shown above)\n";
    return;
  }
  // Entries that are menus print their own heading through the recursion; every other entry prints
  // at the menu's pad plus two spaces.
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

// Filled by CLI11 through add_menu and read only when the command runs.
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
  // An explicit NAME takes precedence, so --offline has no effect when NAME is given.
  std::string root = !o.name.empty() ? o.name : o.offline ? "offline_root_menu" : "root_menu";
  s.require(root, host::kind::kMenu);
  // Recording is switched off because the host calls made while building the tree are never shown.
  s.host.recorder().recording = false;
  const auto tree = menu_tree(s, root, o.language);
  if (o.json) {
    std::cout << menu_document(s, root, o.language).dump() << "\n";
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
  const auto doc = methods_document(s, o.language);
  if (o.json) {
    std::cout << doc.dump() << "\n";
    return kExitOk;
  }
  // Each entry must carry name, label, valid and help fields; a valid field that is not a boolean
  // counts as not valid.
  for (const auto& m : *doc.get("methods")->as_array()) {
    const bool valid = m.get("valid")->as_bool().value_or(false);
    std::cout << *m.get("name")->as_string() << "  \"" << *m.get("label")->as_string() << "\"" << (valid ? "" : "  (not valid now)") << "\n";
    // The help text goes on its own line indented four spaces, and only when it is non-empty.
    if (const auto& help = *m.get("help")->as_string(); !help.empty()) std::cout << "    " << help << "\n";
  }
  return kExitOk;
}

}  // namespace


// The options live in a shared_ptr owned by the returned lambda, so the values CLI11 parses stay
// alive after add_menu returns and are read when the command runs.
Command add_menu(CLI::App& ddhost) {
  auto o = std::make_shared<MenuOptions>();
  auto* cmd = ddhost.add_subcommand("menu", "the menu tree, in one language");
  cmd->footer(
      "Draws the menu tree from root_menu (offline_root_menu with --offline, or NAME),\n"
      "following submenus: [menu] and [method] mark entries that are not variables,\n"
      "[read-only] entries the host shows but does not offer to change. Labels are shown in\n"
      "one language: its section, else the default text, else English (default: en).\n"
      "The service menu appears while " + std::string(refhost::profile::kUnlockVariable) + " holds an access code or\n"
      "PrintActivate is above 0 (--set " + std::string(refhost::profile::kUnlockVariable) + "=CODE with the\n"
      "service-menu code of the installation's settings).\n");
  // NAME is optional; when it is left empty, run_menu picks root_menu or offline_root_menu.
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
