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

}  // namespace

int run_menu(const std::string& library, Args& args) {
  bool offline = args.take_flag("--offline");
  auto language = args.take("--lang").value_or("en");
  auto settings = parse_settings(args);
  auto names = args.positionals();
  if (names.size() > 1) throw UsageError("menu takes at most one menu name");
  if (!is_language(language)) throw UsageError("unknown language \"" + language + "\": use en, de, fr, es, it or nl");
  Session s(library);
  s.apply(settings);
  std::string root = names.empty() ? (offline ? "offline_root_menu" : "root_menu") : names.front();
  s.require(root, host::kind::kMenu);
  s.host.recorder().recording = false;
  TreeWriter writer{s, language, {}};
  writer.menu(root, 0, false);
  return kExitOk;
}

}  // namespace ddhost
