// The menu builder: label, then a new item list with one entry per line of the menu's table.
#include "conditions/values.hpp"
#include <algorithm>
#include <cstring>
#include <string>

#include "base/host_answers.hpp"
#include "base/item_refs.hpp"
#include "menus/host_lookup.hpp"
#include "menus/menu_data.hpp"

namespace kernel {

namespace {

using menus::EntryKind;
using menus::Menu;
using menus::MenuEntry;

constexpr auto kRowOf = registry::rows_for_every_item<host::kind::kMenu>(menus::kMenus);
constexpr std::int32_t kReadOnlyQualifier = 1;

// Room for the longest name of a submenu's offline twin, over every offline menu's entries.
constexpr std::size_t kLongestOfflineName = [] {
  std::size_t longest = 0;
  for (const Menu& m : menus::kMenus) {
    if (m.twin.online.empty()) continue;
    const Menu& content = menus::kMenus[static_cast<std::size_t>(menus::find_menu(m.twin.online))];
    for (const MenuEntry& e : content.entries) {
      if (e.kind != EntryKind::Menu) continue;
      const auto base = e.item == m.twin.replace && !m.twin.replace.empty() ? m.twin.replacement : e.item;
      longest = std::max(longest, base.size() + menus::kOfflineSuffix.size());
    }
  }
  return longest;
}();

bool listed(std::span<const std::string_view> names, std::string_view name) {
  for (auto n : names)
    if (n == name) return true;
  return false;
}

void add_entry(const KernelPtr& kernel, host::IDDMenu& obj, const MenuEntry& entry, std::string_view name,
               bool read_only) {
  auto item = platform::create<host::IDDMenuItem>();
  // A member the host does not find ends the request with a host error naming it.
  if (entry.kind == EntryKind::CollectionMember) {
    auto member = menus::collection_member(*kernel, entry.item, entry.member);
    if (!member) present(member, std::string(entry.item).append(".").append(entry.member));  // fails, naming it
    item->SetRef(member->ItemRef());
  } else {
    item->SetRef(named_ref(name, menus::kind_code(entry.kind)));
  }
  if (read_only) item->SetQualifier(kReadOnlyQualifier, platform::kTrue);
  present(obj.Items(), "the menu's items")->Add(item, 0, 0);
}

}  // namespace

Ptr<host::IDDMenu> build_menu(std::size_t ordinal, const KernelPtr& kernel, const ModelPtr&,
                              Ptr<host::IDDMenu>& obj) {
  const Menu& menu = menus::kMenus[static_cast<std::size_t>(kRowOf[ordinal])];
  const bool offline = !menu.twin.online.empty();
  const menus::OfflineTwin& twin = menu.twin;
  const Menu& content = offline ? menus::kMenus[static_cast<std::size_t>(menus::find_menu(twin.online))] : menu;

  if (!content.label.empty()) obj->SetLabel(content.label);
  obj->SetItems(platform::create<host::IDDMenuItemList>());
  for (std::size_t i = 0; i < content.entries.size(); ++i) {
    const MenuEntry& entry = content.entries[i];
    const bool last = i + 1 == content.entries.size();
    if (last && !content.last_entry_if.empty()) {
      conditions::Values values(kernel);
      if (!conditions::holds(content.last_entry_if, values)) continue;
    }
    if (!offline) {
      add_entry(kernel, *obj, entry, entry.item, entry.read_only);
      continue;
    }
    if (entry.item == twin.omit) continue;
    const std::string_view base = entry.item == twin.replace && !twin.replace.empty() ? twin.replacement : entry.item;
    // A submenu's offline twin: its name with the suffix, put together on the stack.
    char offline_name[kLongestOfflineName];
    std::string_view name = base;
    if (entry.kind == EntryKind::Menu) {
      std::memcpy(offline_name, base.data(), base.size());
      std::memcpy(offline_name + base.size(), menus::kOfflineSuffix.data(), menus::kOfflineSuffix.size());
      name = {offline_name, base.size() + menus::kOfflineSuffix.size()};
    }
    add_entry(kernel, *obj, entry, name, twin.all_read_only || listed(twin.read_only, entry.item));
  }
  return obj;
}

}  // namespace kernel
