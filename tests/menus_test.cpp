// Menus: the builder's calls, the service menu behind the access codes, the offline twins,
// collection members resolved at every request, and list replacement.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "refhost/describe.hpp"
#include "refhost/language.hpp"
#include "support/kernel_host.hpp"

using platform::Variant;
using testing_support::KernelHost;

namespace {

// One menu entry reduced to what these tests compare: the referenced item's name, the kind that
// ref_kind reports, and the read-only flag. The defaulted equality lets std::find and EXPECT_EQ
// compare whole entries, and operator<< prints a failing entry as "polling_address/0/ro".
struct Entry {
  std::string ref;
  std::int32_t kind;
  bool read_only;
  friend bool operator==(const Entry&, const Entry&) = default;
  friend std::ostream& operator<<(std::ostream& o, const Entry& e) {
    return o << e.ref << "/" << e.kind << (e.read_only ? "/ro" : "");
  }
};

// Flattens the menu's current item list in order. Returns an empty vector when items_ is not a
// RefMenuItemList, so a menu that was never computed reads as having no entries. Each list element
// is cast to RefMenuItem and used without a null check.
std::vector<Entry> entries(const refhost::RefMenu& menu) {
  std::vector<Entry> out;
  auto list = std::dynamic_pointer_cast<refhost::RefMenuItemList>(menu.items_);
  if (!list) return out;
  for (const auto& i : list->items_) {
    auto item = std::dynamic_pointer_cast<refhost::RefMenuItem>(i);
    // An entry counts as read-only only when the switched qualifiers hold key 1 and its value is
    // set. An absent key gives false, as for {"tag", 0, false}.
    auto q = item->qualifiers_.switched.find(1);
    out.push_back({refhost::ref_name_of(item->ref_), refhost::ref_kind(item->ref_),
                   q != item->qualifiers_.switched.end() && q->second});
  }
  return out;
}

// Keeps only the names, in entry order, for the count, front and back checks below.
std::vector<std::string> names(const std::vector<Entry>& es) {
  std::vector<std::string> out;
  for (const auto& e : es) out.push_back(e.ref);
  return out;
}

// The whole recorded sequence must match. The label is set before the list exists, and the new
// list is attached with SetItems before any item is built. The item's reference is assigned by
// name with kind 0, and the list is fetched back through Items() just before Add, so reordering
// any of these steps fails the test.
TEST(Menus, BuilderSetsLabelThenANewListWithOneItemPerEntry) {
  KernelHost k;
  k.host.compute_menu("menu_Reset");
  const std::vector<std::string> expected = {
      "IDDMenu<menu_Reset>.SetLabel(\"Reset\")",
      "new IDDMenuItemList#1",
      "IDDMenu<menu_Reset>.SetItems(IDDMenuItemList#1)",
      "new IDDMenuItem#1",
      "new IDDItemRef#1",
      "IDDItemRef#1.Assign(\"parReset_LOCAL\", 0)",
      "IDDMenuItem#1.SetRef(IDDItemRef#1)",
      "IDDMenu<menu_Reset>.Items() -> IDDMenuItemList#1",
      "IDDMenuItemList#1.Add(IDDMenuItem#1, 0, 0)",
  };
  EXPECT_EQ(k.calls(), expected);
}

TEST(Menus, MenusWithoutALabelNeverCallSetLabel) {
  // Each name gets its own KernelHost, so one menu's recorded calls never leak into the SetLabel
  // check of the next.
  for (const char* name : {"HEADER_PARAMETERS", "menu_Print_Online", "menu_Print_Offline"}) {
    SCOPED_TRACE(name);
    KernelHost k;
    auto menu = k.host.compute_menu(name);
    EXPECT_FALSE(menu->label_);
    for (const auto& line : k.calls()) EXPECT_EQ(line.find("SetLabel"), std::string::npos);
  }
}

TEST(Menus, EntriesOfMenusWithSomethingToGetWrong) {
  struct Case {
    const char* menu;
    const char* label;  // the text up to the first further section
    std::size_t count;
    std::vector<Entry> some;  // entries that must be there, in this order among themselves
  };
  // count is the exact number of entries. some only has to appear as a subsequence, so
  // LinMenu_00_00 may hold other entries between the seven it lists.
  const Case cases[] = {
      {"SERVICE_MENU", "|en|service", 15, {{"service_lv_13", 2, false}, {"service_lv_15", 2, false}}},
      {"OPERATING_PARAMETER", "|en|diagnostics", 8, {{"parReset_LOCAL", 0, false}}},
      {"SAFETY_SETTINGS", "|en|safety settings", 10, {{"parAcknowledgeAlarm_LOCAL", 0, false}}},
      {"menu_Reset_hidden", "Reset", 1, {{"parReset", 0, false}}},
      {"menu_Reset", "Reset", 1, {{"parReset_LOCAL", 0, false}}},
      {"LinMenu_00_00",
       "LinMenu_00",
       67,
       {{"parLocalCustomerUnit_StdLin", 0, false},
        {"ReadTableFromDevice_StdLin", 4, false},
        {"WriteTableToDevice_StdLin", 4, false},
        {"LEInputLevelManual_1_0", 0, false},
        {"LEInputLevelManual_1_31", 0, false},
        {"LE_InputVolume_1_0", 0, false},
        {"LE_InputVolume_1_31", 0, false}}},
      {"menu_Diagnosis", "Diagnosis", 8, {{"__ZEK__ResetCCFMethod", 4, false}, {"device_status", 0, false}}},
      {"__ZEK__connection_menu",
       "Communication",
       5,
       {{"tag", 0, false}, {"polling_address", 0, true}, {"__ZEK__RefreshOnConnect", 0, false}}},
      {"UploadMenuDTM",
       "UPLOAD_MENU_DTM",
       211,
       {{"parCommAddress", 0, true},
        {"parDownloadMode", 0, false},
        {"parEditRangeMaxSampleDist", 0, true},
        {"tag", 0, false},
        {"device_id", 0, true},
        {"parStateOfAlgorithm", 0, true},
        {"parClearLastError", 0, false},
        {"parLocalCustomerUnit_StdLin", 0, false},
        {"LE_InputVolume_1_31", 0, false}}},
      {"root_menu", "Online", 2, {{"matrix_parameters", 2, false}, {"device_data", 2, false}}},
      {"offline_root_menu", "Offline", 2, {{"OfflineMenuDTM", 2, false}, {"device_data", 2, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.menu);
    KernelHost k;
    auto menu = k.host.compute_menu(c.menu);
    // Only the first section's text is compared. A label given as "|en|service" therefore matches
    // a computed label that carries further language sections after it.
    ASSERT_TRUE(menu->label_);
    EXPECT_EQ(refhost::split_sections(*menu->label_).front().text,
              refhost::split_sections(c.label).front().text);
    auto es = entries(*menu);
    EXPECT_EQ(es.size(), c.count);
    // Each search starts at the previous match, so the wanted entries must appear in the listed
    // order. Once one is missing, at sits at end and every later search fails too.
    auto at = es.begin();
    for (const auto& want : c.some) {
      at = std::find(at, es.end(), want);
      EXPECT_NE(at, es.end()) << want;
    }
  }
  // SERVICE_MENU lists levels 13 and 15 among its 15 entries, but level 14 must not appear at all.
  KernelHost k;
  auto service = names(entries(*k.host.compute_menu("SERVICE_MENU")));
  EXPECT_EQ(std::count(service.begin(), service.end(), "service_lv_14"), 0);
}

TEST(Menus, ServiceMenuAppearsOnlyWithAnAccessCodeOrWhilePrinting) {
  struct Case {
    Variant code, print;
    bool service;
  };
  // The rows marked true show the service menu: print at 1 with code 0, or one of four listed
  // codes with print 0. Codes 958 and 52417, print at -1, and two empty values do not show it. The
  // f64 976.0 row behaves like the i32 976 row, so the code is compared by value, not by its
  // variant type.
  const Case cases[] = {
      {Variant::i32(0), Variant::i16(0), false},      {Variant::i32(0), Variant::i16(1), true},
      {Variant::i32(976), Variant::i16(0), true},     {Variant::i32(989), Variant::i16(0), true},
      {Variant::i32(942), Variant::i16(0), true},     {Variant::i32(52418), Variant::i16(0), true},
      {Variant::i32(958), Variant::i16(0), false},    {Variant::i32(52417), Variant::i16(0), false},
      {Variant::i32(0), Variant::i16(-1), false},     {Variant::f64(976.0), Variant::i16(0), true},
      {Variant(), Variant(), false},
  };
  // Runs the same cases on the online matrix menu and on its offline twin, each with its own
  // service menu and its own first entry.
  for (const auto& [menu, service_menu, first] :
       {std::tuple{"matrix_parameters", "SERVICE_MENU", "CALIBRATION"},
        std::tuple{"OfflineMenuDTM", "SERVICE_MENU_OFFLINE", "CALIBRATION_OFFLINE"}}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(menu) + " code " + c.code.typed_string() + " print " + c.print.typed_string());
      KernelHost k;
      k.host.set_value("parOperationCode", c.code);
      k.host.set_value("PrintActivate", c.print);
      auto es = names(entries(*k.host.compute_menu(menu)));
      // The menu has nine entries without the service menu and ten with it, and the service menu
      // is then the last. The calibration menu comes first either way.
      ASSERT_EQ(es.size(), c.service ? 10u : 9u);
      EXPECT_EQ(es.front(), first);
      if (c.service) {
        EXPECT_EQ(es.back(), service_menu);
      }
    }
  }
}

// With code 976 the first comparison already holds, yet four reads of parOperationCode and one of
// PrintActivate must be recorded. An evaluation that stopped at the first true term would record
// fewer than five reads.
TEST(Menus, TheConditionReadsEveryOperandAnewInOrderWithoutShortCut) {
  KernelHost k;
  k.host.set_value("parOperationCode", Variant::i32(976));  // the first test already holds
  k.host.set_value("PrintActivate", Variant::i16(0));
  const auto reads = k.host.reading([&] { k.host.compute_menu("matrix_parameters"); });
  ASSERT_EQ(reads.size(), 5u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(reads[i].name, "parOperationCode");
    EXPECT_EQ(reads[i].value, Variant::i32(976));
  }
  EXPECT_EQ(reads[4].name, "PrintActivate");
  EXPECT_EQ(reads[4].value, Variant::i16(0));
  // Each value is looked up afresh before it is read.
  const auto looked_up = k.calls();
  EXPECT_EQ(std::count_if(looked_up.begin(), looked_up.end(),
                          [](const std::string& l) { return l.rfind("IDDKernel.Variable(", 0) == 0; }),
            5);
  // The condition is read when the last entry's turn comes, after the nine others are added.
  auto calls = k.calls();
  // Scans every recorded line before the first IDDKernel.Variable lookup. Exactly nine Add calls
  // must come before it, which places the condition after the ninth fixed entry.
  auto first_read = std::find_if(calls.begin(), calls.end(),
                                 [](const std::string& l) { return l.rfind("IDDKernel.Variable(", 0) == 0; });
  EXPECT_EQ(std::count_if(calls.begin(), first_read,
                          [](const std::string& l) { return l.find("IDDMenuItemList#1.Add(") == 0; }),
            9);
}

// Every twin has its online menu's label and entries, submenus replaced by their twins, and
// only the listed differences.
TEST(Menus, OfflineTwinsDifferOnlyWhereTheyShould) {
  // read_only names the twin's entries that must be read-only, and "*" makes every entry
  // read-only. replaced/replacement rename one entry and omitted drops one. For example,
  // SAFETY_SETTINGS turns parAcknowledgeAlarm_LOCAL into parAcknowledgeAlarm, and
  // OPERATING_PARAMETER drops parReset_LOCAL.
  struct Case {
    const char* online;
    const char* offline;
    std::vector<std::string> read_only;  // "*": all
    std::string replaced = {}, replacement = {}, omitted = {};
  };
  const Case cases[] = {
      {"CALIBRATION", "CALIBRATION_OFFLINE",
       {"parProbeLengthSetup", "parCheckDistance", "parSuppressionDistance", "parStartMappingRecord"}},
      {"SAFETY_SETTINGS", "SAFETY_SETTINGS_OFFLINE", {"parOperationMode"}, "parAcknowledgeAlarm_LOCAL",
       "parAcknowledgeAlarm"},
      {"LENGTH_ADJUSTMENT", "LENGTH_ADJUSTMENT_OFFLINE",
       {"parProbeShortend", "parProbeFree", "parProbeLength", "parProbeLengthSetup"}},
      {"LINEARISATION", "LINEARISATION_OFFLINE",
       {"parTableNumber", "parInputLevelHalfAutomatic", "parInputLevelManual", "parInputVolume"}},
      {"EXTENDED_CALIBRATION", "EXTENDED_CALIBRATION_OFFLINE",
       {"parCheckDistance", "parSuppressionDistance", "parStartMappingRecord"}},
      {"OUTPUT", "OUTPUT_OFFLINE",
       {"parCommAddress", "parPreambles", "parSimulation", "parSimulationValueCurrent", "parSimulationValueLevel",
        "parSimulationValueVolume"}},
      {"DISPLAY", "DISPLAY_OFFLINE", {}},
      {"SERVICE_MENU", "SERVICE_MENU_OFFLINE", {}},
      {"service_lv_0", "service_lv_0_OFFLINE", {"*"}},
      {"service_lv_8", "service_lv_8_OFFLINE", {"*"}},
      {"service_lv_15", "service_lv_15_OFFLINE", {"*"}},
      {"OPERATING_PARAMETER", "OPERATING_PARAMETER_OFFLINE", {"parClearLastError"}, "", "", "parReset_LOCAL"},
      {"SYSTEM_PARAMETER", "SYSTEM_PARAMETER_OFFLINE", {"parProtSoftVersionString", "parSerialNumber"}},
      {"matrix_parameters", "OfflineMenuDTM", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offline);
    KernelHost k;
    auto online = k.host.compute_menu(c.online);
    auto offline = k.host.compute_menu(c.offline);
    // The optionals themselves are compared, so the labels must agree both on whether a label is
    // present and on its text.
    EXPECT_EQ(online->label_, offline->label_);
    std::vector<Entry> expected;
    // The expected twin is derived from the online entries in order. The online read-only flag is
    // discarded and recomputed from the case, using the name after replacement. Only then do
    // kind-2 entries get the _OFFLINE suffix, so SERVICE_MENU in matrix_parameters is expected as
    // SERVICE_MENU_OFFLINE.
    for (auto e : entries(*online)) {
      if (e.ref == c.omitted) continue;
      if (e.ref == c.replaced) e.ref = c.replacement;
      e.read_only = (!c.read_only.empty() && c.read_only[0] == "*") ||
                    std::find(c.read_only.begin(), c.read_only.end(), e.ref) != c.read_only.end();
      if (e.kind == 2) e.ref += "_OFFLINE";
      expected.push_back(e);
    }
    EXPECT_EQ(entries(*offline), expected);
  }
}

// The offline level-0 menu's first entry resolves through the collection Label_Switch to
// parEchoQuality, and it is read-only there.
TEST(Menus, CollectionMemberEntriesAreResolvedThroughTheHostAtEveryRequest) {
  KernelHost k;
  auto first = entries(*k.host.compute_menu("service_lv_0_OFFLINE"));
  EXPECT_EQ(first.front(), (Entry{"parEchoQuality", 0, true}));
  // The host's collection now names another variable for the member: the menu follows.
  auto collection = k.host.find_as<refhost::RefCollection>("Label_Switch");
  // The first request computed the host's collection. The test then rewires that same object, so
  // the next request can only show parAmplitudeEOP if it reads the collection again.
  ASSERT_TRUE(collection->computed);
  auto member = std::dynamic_pointer_cast<refhost::RefMember>(
      std::dynamic_pointer_cast<refhost::RefMemberList>(collection->members_)->items_.front());
  // A fresh RefItemRef named parAmplitudeEOP, with kind 0, replaces the first member's reference.
  member->ref_ = std::make_shared<refhost::RefItemRef>(k.host.recorder(), "changed");
  std::dynamic_pointer_cast<refhost::RefItemRef>(member->ref_)->name_it("parAmplitudeEOP", 0);
  // Clearing the recorder and restarting the numbering makes the next request's new objects start
  // at #1 again, so the lookup lines below can be written out literally.
  k.host.recorder().clear();
  k.host.restart_numbering();
  auto second = entries(*k.host.compute_menu("service_lv_0"));
  EXPECT_EQ(second.front(), (Entry{"parAmplitudeEOP", 0, false}));
  // The entry's reference is assigned to the collection with kind 9 and resolved by the kernel.
  // The result is taken as an item and then as a collection, and the member "EchoQuality" is
  // looked up. That variable's own ItemRef then becomes the entry's reference, which is not marked
  // read-only in the online menu.
  const std::vector<std::string> lookup = {
      "new IDDMenuItem#1",
      "new IDDItemRef#1",
      "IDDItemRef#1.Assign(\"Label_Switch\", 9)",
      "IDDKernel.Collection(IDDItemRef#1) -> IDDItemCollection<Label_Switch>",
      "IDDItemCollection<Label_Switch>.AsItem() -> IDDItemCollection<Label_Switch>",
      "IDDItemCollection<Label_Switch>.AsCollection() -> IDDItemCollection<Label_Switch>",
      "IDDKernel.CollectionMember(IDDItemCollection<Label_Switch>, text:\"EchoQuality\") -> IDDVariable<parAmplitudeEOP>",
      "IDDVariable<parAmplitudeEOP>.ItemRef() -> ItemRef<parAmplitudeEOP>",
      "IDDMenuItem#1.SetRef(ItemRef<parAmplitudeEOP>)",
  };
  auto calls = k.calls();
  // Makes sure the slice of lookup.size() lines that follows the first three recorded lines is in
  // range before the slice is built.
  ASSERT_GE(calls.size(), 3 + lookup.size());
  EXPECT_EQ(std::vector<std::string>(calls.begin() + 3, calls.begin() + 3 + static_cast<long>(lookup.size())), lookup);
  // Asked again, the menu looks the member up again.
  k.host.recorder().clear();
  k.host.compute_menu("service_lv_0");
  auto again = k.calls();
  // Exactly one CollectionMember lookup on the repeat request shows that the earlier result is not
  // reused.
  EXPECT_EQ(std::count_if(again.begin(), again.end(),
                          [](const std::string& l) { return l.rfind("IDDKernel.CollectionMember(", 0) == 0; }),
            1);
}

// Computing the same menu twice swaps in a new list object rather than adding to the old one. The
// pointer changes, and DISPLAY still has 5 entries, not 10.
TEST(Menus, ASecondRequestReplacesTheList) {
  KernelHost k;
  auto menu = k.host.compute_menu("DISPLAY");
  auto first_list = menu->items_;
  k.host.compute_menu("DISPLAY");
  EXPECT_NE(menu->items_.get(), first_list.get());
  EXPECT_EQ(entries(*menu).size(), 5u);
}

// Asked directly for __ZEK__status_display, ComputeMenuAttrs leaves the passed object as it was,
// still root_menu, and records no host call.
TEST(Menus, StatusDisplayIsNotAMenuOfTheDescription) {
  KernelHost k;
  auto menu = k.host.find_as<refhost::RefMenu>("root_menu");
  host::Ptr<host::IDDMenu> obj = menu;
  k.host.data_model()->ComputeMenuAttrs(k.host.kernel(), k.host.model(), "__ZEK__status_display", obj);
  EXPECT_EQ(obj.get(), static_cast<host::IDDMenu*>(menu.get()));
  EXPECT_TRUE(k.calls().empty());
}

// Labels of the device's menus carry their sections in order, and translations of a label
// that fits a 16-character display fit it too.
TEST(MenuTexts, LabelsCarryTheirSectionsAndFitTheDisplay) {
  using Tags = std::vector<std::string>;
  // Each label's section tags must come in exactly this order. An empty tag is the untagged text
  // before the first tagged section, as in "Communication|de|Kommunikation".
  const Tags all = {"en", "de", "fr", "es", "it", "nl"};
  const std::pair<const char*, Tags> cases[] = {
      {"CALIBRATION", all},          {"SAFETY_SETTINGS", all},       {"LENGTH_ADJUSTMENT", all},
      {"LINEARISATION", all},        {"EXTENDED_CALIBRATION", all},  {"OUTPUT", all},
      {"DISPLAY", all},              {"SERVICE_MENU", all},          {"OPERATING_PARAMETER", all},
      {"SYSTEM_PARAMETER", all},     {"matrix_parameters", {"en", "de"}}, {"device_data", {"en", "de"}},
      {"hart_specific", {"en", "de"}}, {"menu_Lock", {"en", "de", "fr", "it"}},
      {"__ZEK__connection_menu", {"", "de"}}, {"service_lv_6", {"en"}}, {"menuObserveTrend", {""}},
  };
  KernelHost k;
  for (const auto& [name, tags] : cases) {
    SCOPED_TRACE(name);
    auto label = k.host.compute_menu(name)->label_.value_or("");
    EXPECT_EQ(refhost::section_tags(label), tags);
  }
  // Counts UTF-8 characters by skipping continuation bytes of the form 10xxxxxx. For example,
  // "Löschen" is 8 bytes but 7 characters.
  auto chars = [](const std::string& s) {
    return std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
  };
  // Every menu the host holds is computed first and its label read afterwards. Menus that still
  // have no label are skipped.
  for (const auto& item : k.host.items().all()) {
    auto menu = std::dynamic_pointer_cast<refhost::RefMenu>(item);
    if (!menu) continue;
    k.host.compute_menu(menu->name());
    if (!menu->label_) continue;
    auto sections = refhost::split_sections(*menu->label_);
    auto english = refhost::pick_language(*menu->label_, "en");
    // The limit is 16, or the English text's length if that is longer. With English at 12
    // characters every translation must fit in 16; with English at 20, each may take 20.
    auto limit = std::max<long>(16, chars(english));
    for (const auto& s : sections) EXPECT_LE(chars(s.text), limit) << menu->name() << " |" << s.tag << "|" << s.text;
  }
}

TEST(MenuTexts, HostPicksTheSectionOfTheLanguageElseDefaultElseEnglish) {
  struct Case {
    const char* text;
    const char* language;
    const char* shown;
  };
  // The cases trace the fallback order: the requested tag first, then the untagged leading text,
  // then en. When none of these exists, as with "|de|nur deutsch" asked for in en, the only
  // section there is gets shown.
  const Case cases[] = {
      {"|en|display|de|Anzeige", "de", "Anzeige"},
      {"|en|display|de|Anzeige", "nl", "display"},
      {"Communication|de|Kommunikation", "fr", "Communication"},
      {"Communication|de|Kommunikation", "de", "Kommunikation"},
      {"Online", "it", "Online"},
      {"|de|nur deutsch", "en", "nur deutsch"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + c.language);
    EXPECT_EQ(refhost::pick_language(c.text, c.language), c.shown);
  }
}

}  // namespace
