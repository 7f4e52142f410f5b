// The menu builder: label, then a new item list with one entry per line of the menu's table.
#include "conditions/values.hpp"
#include <algorithm>
#include <cstring>
#include <string>

#include "base/compiled_tables.hpp"
#include "base/host_answers.hpp"
#include "base/item_refs.hpp"
#include "menus/host_lookup.hpp"
#include "menus/menu_data.hpp"

namespace kernel {

namespace {

using menus::EntryKind;
using menus::Menu;
using menus::MenuEntry;

// Maps a registry ordinal of a menu item to its row in kRows, for offline twins and online menus
// alike.
constexpr auto kRowOf = registry::rows_for_every_item<host::kind::kMenu>(menus::kMenus);
// The qualifier id set to true on entries that are shown read-only.
constexpr std::int32_t kReadOnlyQualifier = 1;

// Room for the longest name of a submenu's offline twin, over every offline menu's entries.
constexpr std::size_t kLongestOfflineName = [] {
  std::size_t longest = 0;
  for (const Menu& m : menus::kMenus) {
    if (m.twin.online.empty()) continue;
    const Menu& content = menus::kMenus[static_cast<std::size_t>(menus::find_menu(m.twin.online))];
    for (const MenuEntry& e : content.entries) {
      if (e.kind != EntryKind::Menu) continue;
      // The replacement applies only when the twin names something to replace, so an empty replace
      // never matches.
      const auto base = e.item == m.twin.replace && !m.twin.replace.empty() ? m.twin.replacement : e.item;
      longest = std::max(longest, base.size() + menus::kOfflineSuffix.size());
    }
  }
  return longest;
}();

// The menus compiled into rows without pointers (base/compiled_tables.hpp): entries and the
// entries a twin changes name their items by position in registration order.
using compiled::kNoItem;
using compiled::Run;
using compiled::Text;

struct EntryRow {
  std::uint16_t item;  // the item; for a collection member the collection
  EntryKind kind;
  Text member;
  bool read_only;
};

struct MenuRow {
  Text label;
  Run entries;
  Run last_entry_if;            // nodes
  // -1 means the menu is its own content; otherwise the entries, label and last-entry condition
  // come from that row.
  std::int16_t online = -1;     // an offline twin: the row of its online menu
  Run read_only;                // items
  bool all_read_only = false;
  std::uint16_t replace = kNoItem, replacement = kNoItem, omit = kNoItem;
};

// An empty name becomes kNoItem; a name missing from the registry throws, which stops compilation
// because kBuild is constant.
constexpr std::uint16_t item_of(std::string_view name) {
  if (name.empty()) return kNoItem;
  const int i = registry::index_of(name);
  if (i < 0) throw "a menu names an unregistered item";
  return static_cast<std::uint16_t>(i);
}

struct Build {
  std::array<MenuRow, menus::kMenus.size()> rows{};
  compiled::Characters<(1u << 14)> chars;
  compiled::Pool<EntryRow, 2048> entries;
  compiled::Pool<conditions::Node, 256> nodes;
  compiled::Pool<std::uint16_t, 256> items;
  compiled::Memo<MenuEntry, 128> seen_entries;
  compiled::Memo<conditions::Node, 32> seen_nodes;
  compiled::Memo<std::string_view, 64> seen_items;
};

constexpr Build build() {
  Build b{};
  for (std::size_t i = 0; i < menus::kMenus.size(); ++i) {
    const Menu& m = menus::kMenus[i];
    MenuRow& r = b.rows[i];
    r.label = b.chars.text(m.label);
    r.entries = b.seen_entries.run(m.entries, b.entries, [&b](const MenuEntry& e) {
      return EntryRow{.item = item_of(e.item), .kind = e.kind, .member = b.chars.text(e.member), .read_only = e.read_only};
    });
    r.last_entry_if = b.seen_nodes.run(m.last_entry_if, b.nodes, [](const conditions::Node& n) { return n; });
    if (!m.twin.online.empty()) r.online = static_cast<std::int16_t>(menus::find_menu(m.twin.online));
    // The twin's read-only item names, stored as registry indices for listed to scan.
    r.read_only = b.seen_items.run(m.twin.read_only, b.items, [](std::string_view n) { return item_of(n); });
    r.all_read_only = m.twin.all_read_only;
    r.replace = item_of(m.twin.replace);
    r.replacement = item_of(m.twin.replacement);
    r.omit = item_of(m.twin.omit);
  }
  return b;
}

constexpr Build kBuild = build();
constexpr auto kRows = kBuild.rows;
constexpr auto kChars = compiled::first<kBuild.chars.size>(kBuild.chars.chars);
constexpr auto kEntries = compiled::first<kBuild.entries.size>(kBuild.entries.items);
constexpr auto kNodes = compiled::first<kBuild.nodes.size>(kBuild.nodes.items);
constexpr auto kItems = compiled::first<kBuild.items.size>(kBuild.items.items);

// Linear scan of a twin's read-only items.
bool listed(Run items, std::uint16_t item) {
  for (auto i : compiled::piece(kItems, items))
    if (i == item) return true;
  return false;
}

// Collection-member entries are resolved through the host while building and ignore name; other
// entries become a named reference of the entry kind's code.
void add_entry(const KernelPtr& kernel, host::IDDMenu& obj, const EntryRow& entry, std::string_view name,
               bool read_only) {
  auto item = platform::create<host::IDDMenuItem>();
  // A member the host does not find ends the request with a host error naming it.
  if (entry.kind == EntryKind::CollectionMember) {
    const auto collection = registry::item_name(entry.item), member_name = compiled::piece(kChars, entry.member);
    auto member = menus::collection_member(*kernel, collection, member_name);
    // present on an empty member fails with the name collection.member, so the next line is only
    // reached with a member.
    if (!member) present(member, std::string(collection).append(".").append(member_name));  // fails, naming it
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
  // The requested menu's own row, which supplies the offline rules: omit, replace, read-only list
  // and all_read_only.
  const MenuRow& twin = kRows[static_cast<std::size_t>(kRowOf[ordinal])];
  const bool offline = twin.online >= 0;
  const MenuRow& content = offline ? kRows[static_cast<std::size_t>(twin.online)] : twin;

  if (content.label.size != 0) obj->SetLabel(compiled::piece(kChars, content.label));
  obj->SetItems(platform::create<host::IDDMenuItemList>());
  const auto entries = compiled::piece(kEntries, content.entries);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const EntryRow& entry = entries[i];
    const bool last = i + 1 == entries.size();
    // Only the last entry can be conditional; the host values are gathered just for that test, and
    // a false condition drops the entry.
    if (last && content.last_entry_if.size != 0) {
      conditions::Values values(kernel);
      if (!conditions::holds(compiled::piece(kNodes, content.last_entry_if), values)) continue;
    }
    // Online menus use each entry's own read-only flag; offline twins ignore it and use the twin's
    // rules below.
    if (!offline) {
      add_entry(kernel, *obj, entry, registry::item_name(entry.item), entry.read_only);
      continue;
    }
    if (entry.item == twin.omit) continue;
    // replace swaps only the name used for the reference; a collection-member entry still looks up
    // its own collection.
    const std::string_view base = registry::item_name(entry.item == twin.replace ? twin.replacement : entry.item);
    // A submenu's offline twin: its name with the suffix, put together on the stack.
    char offline_name[kLongestOfflineName];
    std::string_view name = base;
    // Only submenu entries get the suffix: an entry for submenu foo is added as foo followed by
    // kOfflineSuffix.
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
