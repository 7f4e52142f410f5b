// Arrays and collections: the builder's calls, labels, elements by index and members by name,
// the parameter-number arrays, texts with language sections, look-ups through the host's
// kernel, repeated requests and names of other items.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "refhost/describe.hpp"
#include "refhost/language.hpp"
#include "support/kernel_host.hpp"

using platform::Variant;
using testing_support::KernelHost;

namespace {

// Tests that the host's array and collection builders, driven through KernelHost, record the
// expected calls, set the expected labels, elements and members, and build new lists on each
// request. They also test that look-ups through the host's kernel find array elements by index and
// collection members by name. The helpers elements() and members() turn a built RefArray or
// RefCollection into plain structs, and mark texts the builder never set as "(unset)" so a missing
// call is not mistaken for an empty text. Each test makes its own KernelHost; tests that check one
// request's calls clear the recorder first, because every earlier request on that host is recorded
// too. kWithSections is the tag order expect_text requires: an untagged default section, then fr,
// de and kt.
const std::vector<std::string> kWithSections = {"", "fr", "de", "kt"};

// One array element read back from the built object, with optional fields replaced by sentinels so
// they can be compared by value.
struct Element {
  std::int32_t index;
  std::string ref;
  std::int32_t kind;
  std::string description, help;  // "(unset)" where the kernel did not set them
};

// Walks the array's element list in the order the builder added the elements. An array whose
// elements_ was never set, or holds another list type, gives an empty vector. An element with no
// index gets -1.
std::vector<Element> elements(const refhost::RefArray& array) {
  std::vector<Element> out;
  // The cast yields null when elements_ is empty or is not a RefArrayElementList, and then nothing
  // is read.
  auto list = std::dynamic_pointer_cast<refhost::RefArrayElementList>(array.elements_);
  if (!list) return out;
  for (const auto& i : list->items_) {
    auto e = std::dynamic_pointer_cast<refhost::RefArrayElement>(i);
    // The reference is split into its item name and kind, so tests can look the item up again with
    // host.find(ref, kind).
    out.push_back({e->index_.value_or(-1), refhost::ref_name_of(e->ref_), refhost::ref_kind(e->ref_),
                   e->description_.value_or("(unset)"), e->help_.value_or("(unset)")});
  }
  return out;
}

// The element of that index; a null pointer when there is none.
const Element* at_index(const std::vector<Element>& es, std::int32_t index) {
  for (const auto& e : es)
    if (e.index == index) return &e;
  return nullptr;
}

// One collection member read back from the built object; unset name, description or help become
// "(unset)".
struct Member {
  std::string name, ref;
  std::int32_t kind;
  std::string description, help;
};

// Same as elements() but for the member list. Members keep the order in which they were added, so
// cases can be compared position by position.
std::vector<Member> members(const refhost::RefCollection& coll) {
  std::vector<Member> out;
  auto list = std::dynamic_pointer_cast<refhost::RefMemberList>(coll.members_);
  if (!list) return out;
  for (const auto& i : list->items_) {
    auto m = std::dynamic_pointer_cast<refhost::RefMember>(i);
    out.push_back({m->name_.value_or("(unset)"), refhost::ref_name_of(m->ref_), refhost::ref_kind(m->ref_),
                   m->description_.value_or("(unset)"), m->help_.value_or("(unset)")});
  }
  return out;
}

// Gives the text of the first section only when that section has no tag, that is, when it is the
// default text. Otherwise, and for a text with no sections, it gives an empty string.
std::string default_text(const std::string& text) {
  auto sections = refhost::split_sections(text);
  return sections.empty() || !sections.front().tag.empty() ? std::string() : sections.front().text;
}

// A text as the description tables give it: exactly `text`, or `text` as the default followed by
// the sections fr, de and kt.
void expect_text(const std::string& actual, const std::string& text, bool sections) {
  // With sections, both the default text and the whole tag sequence must match, so a missing or
  // extra language fails. Without sections, the raw text must match exactly.
  if (sections) {
    EXPECT_EQ(default_text(actual), text) << actual;
    EXPECT_EQ(refhost::section_tags(actual), kWithSections) << actual;
  } else {
    EXPECT_EQ(actual, text);
  }
}

// Names of all host items of one kind, in the host's own item order. These tests pass 8 for arrays
// and 9 for collections.
std::vector<std::string> names_of_kind(KernelHost& k, std::int32_t kind) {
  std::vector<std::string> out;
  for (const auto& i : k.host.items().all())
    if (i->kind() == kind) out.push_back(i->name());
  return out;
}

// Plain substring search, so ".SetLabel(" matches a call on any object.
bool mentions(const std::vector<std::string>& lines, const std::string& op) {
  for (const auto& l : lines)
    if (l.find(op) != std::string::npos) return true;
  return false;
}

// ---- arrays ----

TEST(Arrays, BuilderSetsANewListThenOneElementAtATime) {
  // A fresh host has recorded nothing, so the one-element hart_var array records exactly 11 calls,
  // checked one by one.
  KernelHost k;
  k.host.compute_array("hart_var");
  const std::string a = "IDDArray<hart_var>";
  auto calls = k.calls();
  ASSERT_EQ(calls.size(), 11u);
  // The description's text is checked on its own below.
  ASSERT_EQ(calls[7].rfind("IDDArrayElement#1.SetDescription(\"Dev id|", 0), 0u) << calls[7];
  // The sectioned description is replaced by a fixed marker so the exact sequence below does not
  // depend on it.
  calls[7] = "IDDArrayElement#1.SetDescription(...)";
  const std::vector<std::string> expected = {
      "new IDDArrayElementList#1",
      a + ".SetElements(IDDArrayElementList#1)",
      "new IDDArrayElement#1",
      "IDDArrayElement#1.SetIndex(1)",
      "new IDDItemRef#1",
      "IDDItemRef#1.Assign(\"device_id\", 0)",
      "IDDArrayElement#1.SetRef(IDDItemRef#1)",
      "IDDArrayElement#1.SetDescription(...)",
      "IDDArrayElement#1.SetHelp(\"\")",
      a + ".Elements() -> IDDArrayElementList#1",
      "IDDArrayElementList#1.Add(IDDArrayElement#1, 0, 0)",
  };
  EXPECT_EQ(calls, expected);
}

// Each array must have its label, element count, first and last index, and indices with no
// duplicates.
TEST(Arrays, EveryArrayHasItsLabelAndElementsWithDistinctIndices) {
  struct Case {
    const char* name;
    const char* label;  // nullptr: none, and no SetLabel call
    std::size_t count;
    std::int32_t first, last;  // indices of the first and last element added
  };
  const Case cases[] = {
      {"hart_var", nullptr, 1, 1, 1},
      {"variable_array_val", "VARIABLE_ARRAY_VALUE", 140, 59, 133},
      {"variable_array_unit", "VARIABLE_ARRAY_UNIT", 141, 59, 133},
      {"format_table", "FORMAT_TABLE", 3, 0, 89},
      {"dynamic_variables", nullptr, 1, 1, 1},
      {"XValue_00_00", nullptr, 32, 0, 31},
      {"XValue_00_00_com", nullptr, 32, 212, 243},
      {"YValue_00_00", nullptr, 32, 0, 31},
      {"YValue_00_00_com", nullptr, 32, 212, 243},
  };
  // One host serves all cases. The recorder is cleared per case so each check sees only that
  // array's calls.
  KernelHost k;
  std::vector<std::string> order;
  for (const auto& c : cases) order.push_back(c.name);
  // The host must hold exactly these arrays, in the order the cases list them.
  EXPECT_EQ(names_of_kind(k, 8), order);

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    k.host.recorder().clear();
    auto array = k.host.compute_array(c.name);
    const auto calls = k.calls();
    if (c.label) {
      EXPECT_EQ(array->label_, c.label);
      ASSERT_FALSE(calls.empty());
      // When there is a label, setting it is the first call of the request.
      EXPECT_EQ(calls.front(), "IDDArray<" + std::string(c.name) + ">.SetLabel(\"" + c.label + "\")");
    } else {
      EXPECT_FALSE(array->label_);
      EXPECT_FALSE(mentions(calls, ".SetLabel("));
    }
    const auto es = elements(*array);
    ASSERT_EQ(es.size(), c.count);
    EXPECT_EQ(es.front().index, c.first);
    EXPECT_EQ(es.back().index, c.last);
    std::set<std::int32_t> indices;
    for (const auto& e : es) {
      indices.insert(e.index);
      // Each element must refer to an item that exists with the referenced kind, and must have
      // both texts set.
      EXPECT_TRUE(k.host.find(e.ref, e.kind)) << e.index << " " << e.ref << "/" << e.kind;
      EXPECT_NE(e.description, "(unset)") << e.index;
      EXPECT_NE(e.help, "(unset)") << e.index;
    }
    // Together with the size check above, an equal set size proves no index repeats.
    EXPECT_EQ(indices.size(), c.count);
    // Every element is appended: positions 0 and 0.
    std::size_t adds = 0;
    for (const auto& l : calls) {
      if (l.rfind("IDDArrayElementList#", 0) == 0 && l.find(".Add(") != std::string::npos) {
        ++adds;
        EXPECT_TRUE(l.ends_with(", 0, 0)")) << l;
      }
    }
    // One Add per element: nothing is added twice or left out.
    EXPECT_EQ(adds, c.count);
  }
}

// For each parameter number, the value array and the unit array must name the variable and the
// variable holding its unit. Index 105 has only a unit element.
TEST(Arrays, ParameterNumbersNameTheValueAndTheVariableHoldingItsUnit) {
  struct Case {
    std::int32_t index;
    const char* value;  // nullptr: no value element
    const char* unit;
  };
  const Case cases[] = {
      {59, "parMeasuredValue", "parCustomerUnit"},
      {45, "parEmptyCalibration", "parDistanceUnit"},
      {0, "parOperationCode", "nul_unit"},
      {35, "parReset", "nul_unit"},
      {459, "parEditRangeMaxSampleDist", "parDistanceUnit"},
      {105, nullptr, "nul_unit"},
      {2, "parActualError", "nul_unit"},
      {25, "parDistanceUnit", "nul_unit"},
      {26, "parCustomerUnit", "nul_unit"},
      {389, "parProbeLength", "parDistanceUnit"},
      {109, "parLevelWithinSafetyDistance", "parDistanceUnit"},
      {451, "par4mAValue", "parCustomerUnit"},
      {452, "par20mAValue", "parCustomerUnit"},
      {134, "parUnfilteredDistance", "parDistanceUnit"},
      {416, "parThresholdFar", "nul_unit"},
      {376, "parTankProperties", "nul_unit"},
      {80, "parDaaRdWrValue", "nul_unit"},
      {133, "parStateOfAlgorithm", "nul_unit"},
  };
  KernelHost k;
  const auto val = elements(*k.host.compute_array("variable_array_val"));
  const auto unit = elements(*k.host.compute_array("variable_array_unit"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    const auto* v = at_index(val, c.index);
    const auto* u = at_index(unit, c.index);
    if (c.value) {
      ASSERT_TRUE(v);
      EXPECT_EQ(v->ref, c.value);
      EXPECT_EQ(v->kind, 0);
    } else {
      // No value element at this index, while the unit element below must still exist.
      EXPECT_FALSE(v);
    }
    ASSERT_TRUE(u);
    EXPECT_EQ(u->ref, c.unit);
    EXPECT_EQ(u->kind, 0);
  }
  // Both are added in the same order; the unit array has 105 between 43 and 2.
  ASSERT_EQ(unit.size(), 141u);
  // Positions 55, 56 and 57 hold indices 43, 105 and 2. This shows 105 is inserted, not appended.
  EXPECT_EQ(unit[55].index, 43);
  EXPECT_EQ(unit[56].index, 105);
  EXPECT_EQ(unit[57].index, 2);
  std::vector<std::int32_t> val_order, unit_order;
  for (const auto& e : val) val_order.push_back(e.index);
  // With 105 removed, the unit array's 140 indices must match the value array's order exactly.
  for (const auto& e : unit)
    if (e.index != 105) unit_order.push_back(e.index);
  EXPECT_EQ(unit_order, val_order);
}

// Cross-checks the unit array against the unit relations the host computes.
TEST(Arrays, UnitElementsAgreeWithTheUnitRelations) {
  KernelHost k;
  const auto val = elements(*k.host.compute_array("variable_array_val"));
  const auto unit = elements(*k.host.compute_array("variable_array_unit"));
  std::map<std::string, std::string> unit_of;
  // Maps each value variable to the unit named at the same index, or "(none)" when the unit array
  // lacks that index. A variable listed twice keeps its last unit.
  for (const auto& v : val) unit_of[v.ref] = at_index(unit, v.index) ? at_index(unit, v.index)->ref : "(none)";
  for (const auto& [variable, u] : unit_of)
    EXPECT_TRUE(u == "parCustomerUnit" || u == "parDistanceUnit" || u == "nul_unit") << variable << ": " << u;

  // Collects the item names the relation governs, from its relation reference list.
  auto governed = [&](const char* relation) {
    std::set<std::string> out;
    auto rel = k.host.compute_unit(relation);
    for (const auto& r : std::dynamic_pointer_cast<refhost::RefRelationRefList>(rel->items_)->items_)
      out.insert(refhost::ref_name_of(r));
    return out;
  };
  // The customer unit governs exactly the values whose unit element names it.
  std::set<std::string> in_customer_unit;
  for (const auto& [variable, u] : unit_of)
    if (u == "parCustomerUnit") in_customer_unit.insert(variable);
  EXPECT_EQ(in_customer_unit, governed("parCustomerUnit_relation"));
  // Every variable of the distance unit relation has the distance unit in the array.
  for (const auto& variable : governed("parDistanceUnit_relation")) {
    SCOPED_TRACE(variable);
    ASSERT_TRUE(unit_of.count(variable));
    EXPECT_EQ(unit_of[variable], "parDistanceUnit");
  }
}

// Each linearisation array holds 32 points in order. The plain arrays are indexed 0 to 31; the
// _com arrays are indexed 212 to 243.
TEST(Arrays, LinearisationArraysHoldThePointsByNumberAndByParameterNumber) {
  struct Case {
    const char* name;
    std::int32_t first_index;
    const char* prefix;
  };
  const Case cases[] = {{"XValue_00_00", 0, "LEInputLevelManual_1_"},
                        {"XValue_00_00_com", 212, "LEInputLevelManual_1_"},
                        {"YValue_00_00", 0, "LE_InputVolume_1_"},
                        {"YValue_00_00_com", 212, "LE_InputVolume_1_"}};
  KernelHost k;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto es = elements(*k.host.compute_array(c.name));
    ASSERT_EQ(es.size(), 32u);
    for (int n = 0; n < 32; ++n) {
      SCOPED_TRACE(n);
      // Index follows position. For example, the _com array's position 5 has index 217 and refers
      // to the point ending in _5.
      EXPECT_EQ(es[n].index, c.first_index + n);
      EXPECT_EQ(es[n].ref, c.prefix + std::to_string(n));
      EXPECT_EQ(es[n].kind, 0);
      // Empty but set: the builder calls SetDescription and SetHelp with empty text, unlike
      // "(unset)".
      EXPECT_EQ(es[n].description, "");
      EXPECT_EQ(es[n].help, "");
    }
  }
}

// Texts of the two one-element arrays, and empty texts on the large arrays.
TEST(Arrays, ElementTextsWithLanguageSections) {
  KernelHost k;
  const auto hart = elements(*k.host.compute_array("hart_var"));
  ASSERT_EQ(hart.size(), 1u);
  EXPECT_EQ(hart[0].ref, "device_id");
  EXPECT_EQ(hart[0].kind, 0);
  // The default "Dev id" followed by fr, de and kt sections; the help is plain empty.
  expect_text(hart[0].description, "Dev id", true);
  EXPECT_EQ(hart[0].help, "");

  const auto dyn = elements(*k.host.compute_array("dynamic_variables"));
  ASSERT_EQ(dyn.size(), 1u);
  EXPECT_EQ(dyn[0].index, 1);
  EXPECT_EQ(dyn[0].ref, "var_collection_level_1");
  // Kind 9: this element refers to a collection, not a variable.
  EXPECT_EQ(dyn[0].kind, 9);
  expect_text(dyn[0].description, "PV", true);
  expect_text(dyn[0].help,
              "Primary Variable- Digital representation that tracks the Analog Output(if it exists) Number 1, under "
              "normal operating modes.",
              true);

  // The arrays with many elements set empty descriptions and helps on each element.
  for (const char* name : {"variable_array_val", "variable_array_unit", "format_table"}) {
    SCOPED_TRACE(name);
    for (const auto& e : elements(*k.host.compute_array(name))) {
      EXPECT_EQ(e.description, "") << e.index;
      EXPECT_EQ(e.help, "") << e.index;
    }
  }
}

// format_table's three elements all refer to the same item, format, at indices 0, 88 and 89.
TEST(Arrays, FormatTableHoldsOnly0And88And89) {
  KernelHost k;
  const auto es = elements(*k.host.compute_array("format_table"));
  std::vector<std::pair<std::int32_t, std::string>> got;
  for (const auto& e : es) got.emplace_back(e.index, e.ref + "/" + std::to_string(e.kind));
  EXPECT_EQ(got, (std::vector<std::pair<std::int32_t, std::string>>{{0, "format/0"}, {88, "format/0"}, {89, "format/0"}}));
}

// The host's look-up by index, as kernel routines use it: through IDDKernel, with the array that
// IDDKernel.Array gives for its reference.
TEST(Arrays, KernelArrayElementFindsByIndexNotPosition) {
  // item nullptr means the kernel must find nothing at that index.
  struct Case {
    const char* array;
    std::int32_t index;
    const char* item;  // nullptr: nothing
    std::int32_t kind;
  };
  const Case cases[] = {
      {"variable_array_val", 45, "parEmptyCalibration", 0},
      {"variable_array_unit", 45, "parDistanceUnit", 0},
      {"variable_array_val", 0, "parOperationCode", 0},
      {"variable_array_val", 2, "parActualError", 0},  // at position 2 stands index 202
      {"variable_array_val", 35, "parReset", 0},
      {"variable_array_val", 459, "parEditRangeMaxSampleDist", 0},
      {"variable_array_val", 105, nullptr, 0},
      {"variable_array_unit", 105, "nul_unit", 0},
      {"variable_array_val", 1, nullptr, 0},
      {"format_table", 0, "format", 0},
      {"format_table", 88, "format", 0},
      {"format_table", 89, "format", 0},
      {"format_table", 1, nullptr, 0},
      {"format_table", 2, nullptr, 0},
      {"dynamic_variables", 1, "var_collection_level_1", 9},
      {"dynamic_variables", 0, nullptr, 0},
      {"hart_var", 1, "device_id", 0},
      {"hart_var", 0, nullptr, 0},
      {"XValue_00_00", 0, "LEInputLevelManual_1_0", 0},
      {"XValue_00_00_com", 212, "LEInputLevelManual_1_0", 0},
      {"XValue_00_00", 31, "LEInputLevelManual_1_31", 0},
      {"XValue_00_00_com", 243, "LEInputLevelManual_1_31", 0},
      {"XValue_00_00_com", 0, nullptr, 0},
      {"XValue_00_00", 32, nullptr, 0},
      {"YValue_00_00", 0, "LE_InputVolume_1_0", 0},
      {"YValue_00_00_com", 212, "LE_InputVolume_1_0", 0},
      {"YValue_00_00", 31, "LE_InputVolume_1_31", 0},
      {"YValue_00_00_com", 243, "LE_InputVolume_1_31", 0},
      {"YValue_00_00_com", 244, nullptr, 0},
  };
  // The kernel is fetched once and used for every look-up, as a routine running in the host would.
  KernelHost k;
  auto kernel = k.host.kernel();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.array) + "[" + std::to_string(c.index) + "]");
    // The array is reached from the reference of the host's kind-8 item, not from the RefArray
    // directly.
    auto array = kernel->Array(k.host.find(c.array, 8)->ref());
    ASSERT_TRUE(array);
    // The index goes in as a 32-bit integer variant. A missing index must give a null item: for
    // example, index 1 of format_table, or 32 of XValue_00_00.
    auto item = kernel->ArrayElement(array, Variant::i32(c.index));
    if (!c.item) {
      EXPECT_FALSE(item);
      continue;
    }
    ASSERT_TRUE(item);
    // The look-up must return the host's very item object, compared by address after both are seen
    // as IDDItem.
    EXPECT_EQ(item.get(), static_cast<host::IDDItem*>(k.host.find(c.item, c.kind).get()));
  }
}

// A second request on the same array must replace the list object, not append to it.
TEST(Arrays, ASecondRequestBuildsANewListWithTheSameContent) {
  KernelHost k;
  auto array = k.host.compute_array("variable_array_unit");
  // The first list pointer is kept so the replacement can be detected.
  const auto first = array->elements_;
  const auto first_content = elements(*array);
  k.host.compute_array("variable_array_unit");
  EXPECT_NE(array->elements_, first);
  const auto second_content = elements(*array);
  ASSERT_EQ(second_content.size(), 141u);
  // Same indices and references in the same order as the first request.
  for (std::size_t i = 0; i < second_content.size(); ++i) {
    EXPECT_EQ(second_content[i].index, first_content[i].index);
    EXPECT_EQ(second_content[i].ref, first_content[i].ref);
  }
}

// ComputeArrayAttrs with a name that is not the array's own must return the object unchanged and
// make no host call.
TEST(Arrays, OtherNamesLeaveTheObjectAsItWasWithoutAHostCall) {
  KernelHost k;
  auto array = k.host.compute_array("format_table");
  const auto list = array->elements_;
  // fresh is an array never requested, so its elements and label have never been set.
  auto fresh = k.host.find_as<refhost::RefArray>("variable_array_val");
  // Names that differ in case, by a trailing space, by a suffix or prefix, or belong to other
  // items or kinds, and the empty name.
  for (const char* name : {"Format_table", "format_table ", "format_table_index", "format", "", "DTMData",
                           "XValue_00", "parSimulation_refresh"}) {
    SCOPED_TRACE(name);
    for (const auto& a : {array, fresh}) {
      k.host.recorder().clear();
      host::Ptr<host::IDDArray> obj = a;
      // The data model is called directly with that name, for both a built and an unbuilt array
      // object.
      auto result = k.host.data_model()->ComputeArrayAttrs(k.host.kernel(), k.host.model(), name, obj);
      EXPECT_EQ(result.get(), static_cast<host::IDDArray*>(a.get()));
      EXPECT_TRUE(k.lines().empty());
    }
    // The built array keeps its list and label; the fresh one is still untouched.
    EXPECT_EQ(array->elements_, list);
    EXPECT_EQ(array->label_, "FORMAT_TABLE");
    EXPECT_FALSE(fresh->elements_set_);
    EXPECT_FALSE(fresh->label_);
  }
}

// ---- collections ----

TEST(Collections, BuilderSetsANewListThenOneMemberAtATime) {
  // The two-member DTMData collection: a new list is set first, then each member is built and
  // added.
  KernelHost k;
  k.host.compute_collection("DTMData");
  const std::string c = "IDDItemCollection<DTMData>";
  // Members() is called before each Add and returns the same list each time; Add takes no position
  // arguments here, unlike the array element list.
  const std::vector<std::string> expected = {
      "new IDDMemberList#1",
      c + ".SetMembers(IDDMemberList#1)",
      "new IDDMember#1",
      "IDDMember#1.SetName(\"TAG\")",
      "new IDDItemRef#1",
      "IDDItemRef#1.Assign(\"tag\", 0)",
      "IDDMember#1.SetRef(IDDItemRef#1)",
      "IDDMember#1.SetDescription(\"\")",
      "IDDMember#1.SetHelp(\"\")",
      c + ".Members() -> IDDMemberList#1",
      "IDDMemberList#1.Add(IDDMember#1)",
      "new IDDMember#2",
      "IDDMember#2.SetName(\"ADDRESSNr\")",
      "new IDDItemRef#2",
      "IDDItemRef#2.Assign(\"polling_address\", 0)",
      "IDDMember#2.SetRef(IDDItemRef#2)",
      "IDDMember#2.SetDescription(\"\")",
      "IDDMember#2.SetHelp(\"\")",
      c + ".Members() -> IDDMemberList#1",
      "IDDMemberList#1.Add(IDDMember#2)",
  };
  EXPECT_EQ(k.calls(), expected);
}

// Each collection's label, member names, references, kinds and texts, in order.
TEST(Collections, EveryCollectionHasItsLabelAndMembers) {
  struct ExpectedMember {
    const char* name;
    const char* item;
    std::int32_t kind;
    const char* description;
    // sections: the text must be this default followed by fr, de and kt; otherwise it must equal
    // the text exactly.
    bool sections;  // description followed by the sections fr, de, kt
  };
  struct Case {
    const char* name;
    const char* label;  // nullptr: none, and no SetLabel call
    bool label_sections;
    std::vector<ExpectedMember> members;
  };
  // Member names may repeat their target. For example, DDLin_StatusCB and DDLin_Availability both
  // refer to StatusCallback_StdLin.
  const std::vector<Case> cases = {
      {"Label_Switch", nullptr, false, {{"EchoQuality", "parEchoQuality", 0, "|en|abs. amplitude", false}}},
      {"meas_val_unit",
       "MEAS_VAL_UNIT",
       false,
       {{"Units", "parCustomerUnit", 0, "Unit", true}, {"VALUE", "parMeasuredValue", 0, "", false}}},
      {"var_collection_level_1",
       "Lvl",
       true,
       {{"DIGITAL_UNITS", "parCustomerUnit", 0, "Unit", true},
        {"DIGITAL_VALUE", "parMeasuredValue", 0, "", false},
        {"ANALOG_VALUE", "parCurrentOutput", 0, "AO", true},
        {"PERCENT_RANGE", "percent_range", 0, "%-RANGE", false},
        {"SENSOR_UNITS", "parDistanceUnit", 0, "Snsr unit", true},
        {"UPPER_SENSOR_LIMIT", "sensor_upper_limit", 0, "USL", true},
        {"LOWER_SENSOR_LIMIT", "sensor_lower_limit", 0, "LSL", true},
        {"MINIMUM_SPAN", "sensor_minimum_span", 0, "Min span", true},
        {"SENSOR_SERIAL_NUMBER", "sensor_serial_number", 0, "Snsr s/n", true},
        {"ALARM_CODE", "parOutputOnAlarm", 0, "AO Alrm typ", true},
        {"TRANSFER_FUNCTION", "output_transfer_function", 0, "Xfer fnctn", true},
        {"RANGE_UNITS", "parCustomerUnit", 0, "Rnge unit", true},
        {"UPPER_RANGE_VALUE", "dummy_float", 0, "URV", true},
        {"LOWER_RANGE_VALUE", "dummy_float", 0, "LRV", true},
        {"DAMPING_VALUE", "parOutputDamping", 0, "Damp", true}}},
      {"DTMData", nullptr, false, {{"TAG", "tag", 0, "", false}, {"ADDRESSNr", "polling_address", 0, "", false}}},
      {"LinearisationMenus", nullptr, false, {{"DDLin_00", "LinMenu_00", 9, "", false}}},
      {"LinearisationMethods", nullptr, false, {{"DDLin_00", "LinearisationMethods_00", 9, "", false}}},
      {"LinearisationTables", nullptr, false, {{"DDLin_00", "LinearisationArray_00", 9, "", false}}},
      {"LinearisationVariables", nullptr, false, {{"DDLin_00", "LinearisationVariables_00", 9, "", false}}},
      {"LinearisationArray_00",
       nullptr,
       false,
       {{"DDLin_XValArr_00", "XValue_00_00", 8, "", false}, {"DDLin_YValArr_00", "YValue_00_00", 8, "", false}}},
      {"LinearisationMethods_00", nullptr, false, {{"DDLin_00", "LinearisationMethods_00_00", 9, "", false}}},
      {"LinearisationVariables_00", nullptr, false, {{"DDLin_00", "LinearisationVariables_00_00", 9, "", false}}},
      {"LinMenu_00", nullptr, false, {{"DDLin_00", "LinMenu_00_00", 2, "", false}}},
      {"LinearisationMethods_00_00",
       nullptr,
       false,
       {{"DDLin_WriteTable", "WriteTableToDevice_StdLin", 4, "", false},
        {"DDLin_ReadTable", "ReadTableFromDevice_StdLin", 4, "", false}}},
      {"LinearisationVariables_00_00",
       "Lin-Variables",
       false,
       {{"DDLin_StatusCB", "StatusCallback_StdLin", 0, "", false},
        {"DDLin_Availability", "StatusCallback_StdLin", 0, "", false},
        {"DDLin_ProgressCB", "ProgressCallback_StdLin", 0, "", false},
        {"DDLin_TypeX", "LinTypeX_StdLin", 0, "", false},
        {"DDLin_TypeY", "LinTypeY_StdLin", 0, "", false},
        {"DDLin_TankList", "LinTankList_StdLin", 0, "", false},
        {"DDLin_OutputUnit", "parLocalCustomerUnit_StdLin", 0, "", false},
        {"DDLin_TableDisplayType", "TableDisplayType", 0, "", false},
        {"DD_ZudDeviceType", "ZudDeviceType", 0, "", false},
        {"DD_ZudDeviceVersion", "ZudDeviceVersion", 0, "", false},
        {"DD_ZudDeviceNameShort", "ZudDeviceNameShort", 0, "", false},
        {"DD_ZudDeviceNameLong", "ZudDeviceNameLong", 0, "", false},
        {"DD_ZudDeviceTableID", "LinTable", 0, "", false},
        {"DD_ZudDeviceChannelID", "ZudChannelID_StdLin", 0, "", false},
        {"DDLin_TriggerModified", "LocalTableModified_StdLin", 0, "", false},
        {"DDLin_InputUnit", "parDistanceUnit", 0, "", false},
        {"DD_DeviceState", "parActualError", 0, "", false},
        {"DD_Tag", "parTagNumber", 0, "", false},
        {"DD_OrderCode", "parOrderCode", 0, "", false},
        {"DD_DeviceAddress", "parCommAddress", 0, "", false},
        {"DD_DeviceSerialNumber", "parSerialNumber", 0, "", false}}},
  };
  KernelHost k;
  std::vector<std::string> order;
  for (const auto& c : cases) order.push_back(c.name);
  // The host must hold exactly these collections, in the order listed.
  EXPECT_EQ(names_of_kind(k, 9), order);

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    k.host.recorder().clear();
    auto coll = k.host.compute_collection(c.name);
    const auto calls = k.calls();
    if (c.label) {
      ASSERT_TRUE(coll->label_);
      // The label may itself carry language sections, as Lvl does.
      expect_text(*coll->label_, c.label, c.label_sections);
      // The label is set before the member list is created, so SetLabel comes first and the new
      // list second.
      ASSERT_GE(calls.size(), 2u);
      EXPECT_EQ(calls[0].rfind("IDDItemCollection<" + std::string(c.name) + ">.SetLabel(", 0), 0u) << calls[0];
      EXPECT_EQ(calls[1].rfind("new IDDMemberList#", 0), 0u) << calls[1];
    } else {
      EXPECT_FALSE(coll->label_);
      EXPECT_FALSE(mentions(calls, ".SetLabel("));
    }
    const auto ms = members(*coll);
    ASSERT_EQ(ms.size(), c.members.size());
    for (std::size_t i = 0; i < ms.size(); ++i) {
      const auto& want = c.members[i];
      SCOPED_TRACE(want.name);
      EXPECT_EQ(ms[i].name, want.name);
      EXPECT_EQ(ms[i].ref, want.item);
      EXPECT_EQ(ms[i].kind, want.kind);
      expect_text(ms[i].description, want.description, want.sections);
      EXPECT_EQ(ms[i].help, "");
      // Every member's target must exist in the host with the expected kind.
      EXPECT_TRUE(k.host.find(want.item, want.kind));
    }
  }
}

// The primary variable's values and the linearisation table are reached through the host's
// kernel from the array and the root collection, as the host's own editors reach them.
TEST(Collections, KernelLookUpsLeadThroughArraysAndCollectionsToTheItems) {
  KernelHost k;
  auto kernel = k.host.kernel();
  // A null collection gives null, so chained look-ups through a missing member end in nothing
  // instead of failing.
  auto member = [&](const host::Ptr<host::IDDItem>& coll, const char* name) -> host::Ptr<host::IDDItem> {
    if (!coll) return nullptr;
    return kernel->CollectionMember(coll->AsCollection(), Variant::text(name));
  };
  // Names an item as name/kind; "nothing" for a null item or one that is not a RefItem.
  auto name_of = [](const host::Ptr<host::IDDItem>& item) {
    auto i = std::dynamic_pointer_cast<refhost::RefItem>(item);
    return i ? i->name() + "/" + std::to_string(i->kind()) : std::string("nothing");
  };

  // The primary variable is element 1 of dynamic_variables, a collection whose members lead to the
  // variables.
  auto pv = kernel->ArrayElement(kernel->Array(k.host.find("dynamic_variables", 8)->ref()), Variant::i32(1));
  EXPECT_EQ(name_of(pv), "var_collection_level_1/9");
  EXPECT_EQ(name_of(member(pv, "DIGITAL_VALUE")), "parMeasuredValue/0");
  EXPECT_EQ(name_of(member(pv, "RANGE_UNITS")), "parCustomerUnit/0");
  EXPECT_EQ(name_of(member(pv, "UPPER_RANGE_VALUE")), "dummy_float/0");
  // Member names are matched case-sensitively: the lowercase name finds nothing.
  EXPECT_EQ(name_of(member(pv, "digital_value")), "nothing");

  auto root = [&](const char* name) -> host::Ptr<host::IDDItem> {
    // A root collection is reached through its reference, and AsItem lets member() take it like
    // any other item.
    return kernel->Collection(k.host.find(name, 9)->ref())->AsItem();
  };
  auto tables = member(root("LinearisationTables"), "DDLin_00");
  EXPECT_EQ(name_of(tables), "LinearisationArray_00/9");
  auto x = member(tables, "DDLin_XValArr_00");
  ASSERT_TRUE(x);
  // Element 5 of the X array found through the table collection refers to the fifth point's
  // variable.
  EXPECT_EQ(name_of(kernel->ArrayElement(x->AsArray(), Variant::i32(5))), "LEInputLevelManual_1_5/0");
  auto y = member(tables, "DDLin_YValArr_00");
  ASSERT_TRUE(y);
  EXPECT_EQ(name_of(kernel->ArrayElement(y->AsArray(), Variant::i32(31))), "LE_InputVolume_1_31/0");

  // Menus, methods and settings are each two levels down, under DDLin_00 twice.
  EXPECT_EQ(name_of(member(member(root("LinearisationMenus"), "DDLin_00"), "DDLin_00")), "LinMenu_00_00/2");
  auto methods = member(member(root("LinearisationMethods"), "DDLin_00"), "DDLin_00");
  EXPECT_EQ(name_of(member(methods, "DDLin_ReadTable")), "ReadTableFromDevice_StdLin/4");
  EXPECT_EQ(name_of(member(methods, "DDLin_WriteTable")), "WriteTableToDevice_StdLin/4");
  auto settings = member(member(root("LinearisationVariables"), "DDLin_00"), "DDLin_00");
  EXPECT_EQ(name_of(settings), "LinearisationVariables_00_00/9");
  EXPECT_EQ(name_of(member(settings, "DD_ZudDeviceTableID")), "LinTable/0");
  EXPECT_EQ(name_of(member(settings, "DDLin_Availability")), "StatusCallback_StdLin/0");
  EXPECT_EQ(name_of(member(settings, "DDLin_OutputUnit")), "parLocalCustomerUnit_StdLin/0");
}

// A second collection request replaces the member list, and the new list has the same 21 members.
TEST(Collections, ASecondRequestBuildsANewListWithTheSameContent) {
  KernelHost k;
  auto coll = k.host.compute_collection("LinearisationVariables_00_00");
  const auto first = coll->members_;
  k.host.compute_collection("LinearisationVariables_00_00");
  EXPECT_NE(coll->members_, first);
  const auto ms = members(*coll);
  ASSERT_EQ(ms.size(), 21u);
  EXPECT_EQ(ms.front().name, "DDLin_StatusCB");
  EXPECT_EQ(ms.back().name, "DD_DeviceSerialNumber");
  // The replaced list still holds its 21 members; the new request did not empty it.
  EXPECT_EQ(std::dynamic_pointer_cast<refhost::RefMemberList>(first)->items_.size(), 21u);
}

// ComputeCollectionAttrs with any other name must return the object unchanged, with no host call.
TEST(Collections, OtherNamesLeaveTheObjectAsItWasWithoutAHostCall) {
  KernelHost k;
  auto coll = k.host.compute_collection("var_collection_level_1");
  const auto list = coll->members_;
  const auto label = coll->label_;
  // fresh is a collection never requested, so its members and label have never been set.
  auto fresh = k.host.find_as<refhost::RefCollection>("DTMData");
  for (const char* name : {"Var_collection_level_1", "var_collection_level_1 ", "dtmdata", "", "dynamic_variables",
                           "LinMenu_00_00", "Linearisation"}) {
    SCOPED_TRACE(name);
    for (const auto& c : {coll, fresh}) {
      k.host.recorder().clear();
      host::Ptr<host::IDDItemCollection> obj = c;
      // The data model is called directly for both the built and the fresh collection object.
      auto result = k.host.data_model()->ComputeCollectionAttrs(k.host.kernel(), k.host.model(), name, obj);
      EXPECT_EQ(result.get(), static_cast<host::IDDItemCollection*>(c.get()));
      EXPECT_TRUE(k.lines().empty());
    }
    // The built collection keeps its member list and label; the fresh one gains neither.
    EXPECT_EQ(coll->members_, list);
    EXPECT_EQ(coll->label_, label);
    EXPECT_FALSE(fresh->members_set_);
    EXPECT_FALSE(fresh->label_);
  }
}

}  // namespace
