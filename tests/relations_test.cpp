// Refresh and unit relations: the host calls that build one relation, every relation as its
// reviewed trace shows it (the traces hold what each relation lists), repeated requests, names of
// the other relation kind and failing host calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "refhost/describe.hpp"
#include "support/kernel_host.hpp"

using testing_support::KernelHost;

namespace {

// A null list, or one not made by the reference host, gives an empty vector: the
// dynamic_pointer_cast yields null for both.
std::vector<std::string> names(const host::Ptr<host::IDDRelationRefList>& list) {
  std::vector<std::string> out;
  if (auto l = std::dynamic_pointer_cast<refhost::RefRelationRefList>(list))
    for (const auto& ref : l->items_) out.push_back(refhost::ref_name_of(ref));
  return out;
}

// A set collapses repeats, so {0} means every listed reference has kind 0, whatever their number.
std::set<std::int32_t> kinds(const host::Ptr<host::IDDRelationRefList>& list) {
  std::set<std::int32_t> out;
  if (auto l = std::dynamic_pointer_cast<refhost::RefRelationRefList>(list))
    for (const auto& ref : l->items_) out.insert(refhost::ref_kind(ref));
  return out;
}

std::size_t size(const host::Ptr<host::IDDRelationRefList>& list) { return names(list).size(); }

// Linear search; the lists here are at most a few hundred names.
bool contains(const std::vector<std::string>& v, const std::string& name) {
  return std::find(v.begin(), v.end(), name) != v.end();
}

// The reviewed trace of a relation: refresh_X.trace for X_refresh, unit_X.trace for X_relation.
// Its first line is the ddhost command that gives the rest.
std::filesystem::path trace_file(std::int32_t kind, const std::string& name) {
  // Kind 5 is a refresh relation; any other kind is a unit relation. For example,
  // "parSimulation_refresh" maps to refresh_parSimulation.trace and "table_unit_relation" to
  // unit_table_unit.trace. If the suffix check fails, the suffix's length is still cut off.
  const bool refresh = kind == 5;
  const std::string suffix = refresh ? "_refresh" : "_relation";
  EXPECT_TRUE(name.ends_with(suffix)) << name;
  return std::filesystem::path(DDKERNEL_TRACES_DIR) /
         ((refresh ? "refresh_" : "unit_") + name.substr(0, name.size() - suffix.size()) + ".trace");
}

// A missing file gives an empty vector, because the stream fails and the loop never runs.
// Otherwise the first line, the command, is dropped.
std::vector<std::string> reviewed(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (!lines.empty()) lines.erase(lines.begin());
  return lines;
}

// ---- refresh relations ----

TEST(RefreshRelations, BuildsRefreshListThenTriggerListOneReferenceAtATime) {
  // Each list is created and installed before any reference goes in. RefreshItems or TriggerItems
  // is asked again before every Add, and the trigger list is built only after the last refresh
  // reference.
  KernelHost k;
  k.host.compute_refresh("parSimulation_refresh");
  const std::string r = "IDDRefreshRelation<parSimulation_refresh>";
  const std::vector<std::string> expected = {
      "new IDDRelationRefList#1",
      r + ".SetRefreshItems(IDDRelationRefList#1)",
      "new IDDItemRef#1",
      "IDDItemRef#1.Assign(\"parSimulationValueLevel\", 0)",
      r + ".RefreshItems() -> IDDRelationRefList#1",
      "IDDRelationRefList#1.Add(IDDItemRef#1)",
      "new IDDItemRef#2",
      "IDDItemRef#2.Assign(\"parSimulationValueVolume\", 0)",
      r + ".RefreshItems() -> IDDRelationRefList#1",
      "IDDRelationRefList#1.Add(IDDItemRef#2)",
      "new IDDItemRef#3",
      "IDDItemRef#3.Assign(\"parSimulationValueCurrent\", 0)",
      r + ".RefreshItems() -> IDDRelationRefList#1",
      "IDDRelationRefList#1.Add(IDDItemRef#3)",
      "new IDDRelationRefList#2",
      r + ".SetTriggerItems(IDDRelationRefList#2)",
      "new IDDItemRef#4",
      "IDDItemRef#4.Assign(\"parSimulation\", 0)",
      r + ".TriggerItems() -> IDDRelationRefList#2",
      "IDDRelationRefList#2.Add(IDDItemRef#4)",
  };
  EXPECT_EQ(k.calls(), expected);
}

// Every relation the component registers builds its lists as its reviewed trace shows, and names
// only variables the host knows, each once.
TEST(Relations, EveryRelationIsBuiltAsItsReviewedTraceShows) {
  // The names come from a host of their own. Each relation is then computed in a new host, so its
  // labels start at #1 and the trace holds only that request.
  std::vector<std::pair<std::int32_t, std::string>> registered;
  {
    KernelHost k;
    for (const auto& e : k.host.relation_list()->entries())
      registered.emplace_back(refhost::ref_kind(e.ref), refhost::ref_name_of(e.ref));
  }
  ASSERT_FALSE(registered.empty());
  std::set<std::int32_t> kinds_seen;
  for (const auto& [kind, name] : registered) {
    SCOPED_TRACE(name);
    kinds_seen.insert(kind);
    const auto file = trace_file(kind, name);
    ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
    KernelHost k;
    std::vector<std::vector<std::string>> lists;
    std::vector<std::string> unit;
    // A refresh relation yields its refresh and trigger lists. A unit relation yields its governed
    // list plus the unit item, kept apart in unit.
    if (kind == 5) {
      auto rel = k.host.compute_refresh(name);
      lists = {names(rel->refresh_), names(rel->trigger_)};
      EXPECT_EQ(kinds(rel->refresh_), std::set<std::int32_t>{0});
      EXPECT_EQ(kinds(rel->trigger_), std::set<std::int32_t>{0});
    } else {
      auto rel = k.host.compute_unit(name);
      lists = {names(rel->items_)};
      unit = {refhost::ref_name_of(rel->unit_)};
      EXPECT_EQ(refhost::ref_kind(rel->unit_), 0);
      EXPECT_EQ(kinds(rel->items_), std::set<std::int32_t>{0});
    }
    // The whole trace must equal the reviewed file after its command line.
    EXPECT_EQ(k.lines(), reviewed(file));
    // Appending the unit brings it under the once-only and known-variable checks. For a refresh
    // relation unit is empty and adds nothing.
    lists.push_back(unit);
    for (const auto& list : lists) {
      EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), list.size());
      for (const auto& n : list) EXPECT_TRUE(k.host.find(n, 0)) << n;
    }
    // front is the refresh list or the governed list; neither may be empty.
    EXPECT_FALSE(lists.front().empty());
  }
  // Both kinds must be met, so neither kind can be skipped unnoticed.
  EXPECT_EQ(kinds_seen, (std::set<std::int32_t>{5, 6}));
}

// Each list holds 140 distinct names. Index 60 counts from 0, so it is position 61.
TEST(RefreshRelations, ResetAndOperationCodeEachListTheOtherAtPosition61) {
  KernelHost k;
  const auto reset = names(k.host.compute_refresh("parReset_refresh")->refresh_);
  const auto code = names(k.host.compute_refresh("parOperationCode_refresh")->refresh_);
  ASSERT_EQ(reset.size(), 140u);
  ASSERT_EQ(code.size(), 140u);
  EXPECT_FALSE(contains(reset, "parReset"));
  EXPECT_FALSE(contains(code, "parOperationCode"));
  EXPECT_EQ(reset[60], "parOperationCode");  // position 61, counted from 1
  EXPECT_EQ(code[60], "parReset");
  // Apart from that one position the two lists are the same.
  auto reset_rest = reset, code_rest = code;
  reset_rest.erase(reset_rest.begin() + 60);
  code_rest.erase(code_rest.begin() + 60);
  EXPECT_EQ(reset_rest, code_rest);
  EXPECT_EQ(std::set<std::string>(reset.begin(), reset.end()).size(), 140u);
}

// A second request installs new list objects, so the pointers differ. The first lists keep their 3
// and 1 references.
TEST(RefreshRelations, ASecondRequestReplacesBothLists) {
  KernelHost k;
  auto rel = k.host.compute_refresh("parSimulation_refresh");
  const auto first_refresh = rel->refresh_, first_trigger = rel->trigger_;
  k.host.compute_refresh("parSimulation_refresh");
  EXPECT_NE(rel->refresh_, first_refresh);
  EXPECT_NE(rel->trigger_, first_trigger);
  EXPECT_EQ(names(rel->refresh_),
            (std::vector<std::string>{"parSimulationValueLevel", "parSimulationValueVolume", "parSimulationValueCurrent"}));
  EXPECT_EQ(names(rel->trigger_), std::vector<std::string>{"parSimulation"});
  // The earlier lists were not touched by the second request.
  EXPECT_EQ(size(first_refresh), 3u);
  EXPECT_EQ(size(first_trigger), 1u);
}

// The names tried are of the other kind, case or space variants, a variable, the empty string and
// an array. Each is tried on a computed relation (17 refresh references) and on one never computed
// (both lists null).
TEST(RefreshRelations, OtherNamesLeaveTheObjectAsItWasWithoutAHostCall) {
  KernelHost k;
  auto rel = k.host.compute_refresh("parDistanceUnit_refresh");
  const auto refresh = rel->refresh_, trigger = rel->trigger_;
  auto fresh = k.host.find_as<refhost::RefRefreshRelation>("parSimulation_refresh");
  const char* names_[] = {"parCustomerUnit_relation", "parDistanceUnit_relation", "table_unit_relation",
                          "parsimulation_refresh",    "parSimulation_refresh ",   " parSimulation_refresh",
                          "parSimulation",            "",                         "variable_array_val"};
  for (const char* name : names_) {
    SCOPED_TRACE(name);
    for (const auto& obj_rel : {rel, fresh}) {
      // Clearing makes the emptiness check cover this call alone.
      k.host.recorder().clear();
      host::Ptr<host::IDDRefreshRelation> obj = obj_rel;
      auto result = k.host.data_model()->ComputeRefreshSpecifier(k.host.kernel(), k.host.model(), name, obj);
      // The call returns the very object it was given, compared through the interface pointer.
      EXPECT_EQ(result.get(), static_cast<host::IDDRefreshRelation*>(obj_rel.get()));
      EXPECT_TRUE(k.lines().empty());
    }
    EXPECT_EQ(rel->refresh_, refresh);
    EXPECT_EQ(rel->trigger_, trigger);
    EXPECT_EQ(size(refresh), 17u);
    EXPECT_FALSE(fresh->refresh_);
    EXPECT_FALSE(fresh->trigger_);
  }
}

// ---- unit relations ----

TEST(UnitRelations, SetsTheUnitThenANewListOfGovernedVariables) {
  // The unit reference is set first, then the empty list is installed. The unit takes
  // IDDItemRef#1, so n starts at 1 and ++n labels the governed references #2 to #7.
  KernelHost k;
  k.host.compute_unit("parCustomerUnit_relation");
  const std::string r = "IDDUnitRelation<parCustomerUnit_relation>";
  std::vector<std::string> expected = {
      "new IDDItemRef#1",
      "IDDItemRef#1.Assign(\"parCustomerUnit\", 0)",
      r + ".SetUnitItem(IDDItemRef#1)",
      "new IDDRelationRefList#1",
      r + ".SetItems(IDDRelationRefList#1)",
  };
  int n = 1;
  for (const char* governed :
       {"parMaxVolume", "parMeasuredValue", "parInputVolume", "parSimulationValueVolume", "par4mAValue", "par20mAValue"}) {
    const auto ref = "IDDItemRef#" + std::to_string(++n);
    expected.push_back("new " + ref);
    expected.push_back(ref + ".Assign(\"" + governed + "\", 0)");
    expected.push_back(r + ".Items() -> IDDRelationRefList#1");
    expected.push_back("IDDRelationRefList#1.Add(" + ref + ")");
  }
  EXPECT_EQ(k.calls(), expected);
}

TEST(UnitRelations, ASecondRequestReplacesUnitAndList) {
  KernelHost k;
  // The second request replaces both the unit reference and the list, while the first list still
  // holds its 64 references.
  auto rel = k.host.compute_unit("table_unit_relation");
  const auto first_unit = rel->unit_;
  const auto first_items = rel->items_;
  k.host.compute_unit("table_unit_relation");
  EXPECT_NE(rel->unit_, first_unit);
  EXPECT_NE(rel->items_, first_items);
  EXPECT_EQ(refhost::ref_name_of(rel->unit_), "parLocalCustomerUnit_StdLin");
  EXPECT_EQ(size(rel->items_), 64u);
  EXPECT_EQ(size(first_items), 64u);
}

// Same rules as the refresh case: for any other name the result is the object passed in, no call
// is made, and the fields stay as they were.
TEST(UnitRelations, OtherNamesLeaveTheObjectAsItWasWithoutAHostCall) {
  KernelHost k;
  auto rel = k.host.compute_unit("parDistanceUnit_relation");
  const auto unit = rel->unit_;
  const auto items = rel->items_;
  auto fresh = k.host.find_as<refhost::RefUnitRelation>("parCustomerUnit_relation");
  const char* names_[] = {"parDistanceUnit_refresh", "parCustomerUnit_refresh", "parSimulation_refresh",
                          "pardistanceunit_relation", "parDistanceUnit_relation ", "parDistanceUnit",
                          "", "table_unit"};
  for (const char* name : names_) {
    SCOPED_TRACE(name);
    for (const auto& obj_rel : {rel, fresh}) {
      k.host.recorder().clear();
      host::Ptr<host::IDDUnitRelation> obj = obj_rel;
      auto result = k.host.data_model()->ComputeUnitSpecifier(k.host.kernel(), k.host.model(), name, obj);
      EXPECT_EQ(result.get(), static_cast<host::IDDUnitRelation*>(obj_rel.get()));
      EXPECT_TRUE(k.lines().empty());
    }
    EXPECT_EQ(rel->unit_, unit);
    EXPECT_EQ(rel->items_, items);
    EXPECT_FALSE(fresh->unit_);
    EXPECT_FALSE(fresh->items_);
  }
}

// ---- failing host calls ----

TEST(Relations, AFailingHostCallEndsTheRequestWithThatError) {
  struct Case {
    const char* name;
    std::uint64_t fail_at;  // counted from the request's first host call
    const char* failing;    // the last recorded line
    std::size_t refs_added;
  };
  // Refresh: calls 1 and 2 make and install the list, and each reference takes 4 calls. So call 8
  // is reference #2's Assign (1 added), and call 16 = 2 + 3 * 4 + 2 is SetTriggerItems (3 added).
  // Unit: calls 1 to 3 set the unit, 4 makes the list and 5 installs it.
  const Case cases[] = {
      // The second reference's Assign.
      {"parSimulation_refresh", 8, "IDDItemRef#2.Assign(\"parSimulationValueVolume\", 0) -> fails", 1},
      // Installing the trigger list.
      {"parSimulation_refresh", 16, "IDDRefreshRelation<parSimulation_refresh>.SetTriggerItems(IDDRelationRefList#2) -> fails", 3},
      // Installing the governed list, after the unit.
      {"parCustomerUnit_relation", 5, "IDDUnitRelation<parCustomerUnit_relation>.SetItems(IDDRelationRefList#1) -> fails", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.fail_at));
    KernelHost k;
    k.host.recorder().fail_at(c.fail_at, platform::status::kFail, "refused");
    try {
      if (std::string(c.name).ends_with("_refresh"))
        k.host.compute_refresh(c.name);
      else
        k.host.compute_unit(c.name);
      ADD_FAILURE() << "the failure did not reach the host";
    } catch (const platform::HostError& e) {
      EXPECT_EQ(e.code(), platform::status::kFail);
      EXPECT_EQ(e.description(), "refused");
    }
    const auto calls = k.calls();
    // Exactly fail_at recorded calls shows the request stopped at the failing call.
    ASSERT_EQ(calls.size(), c.fail_at);
    EXPECT_EQ(calls.back(), c.failing);
    // find_as yields null for a unit relation's name, so the else branch checks unit relations:
    // the unit stays set and no list is installed.
    if (auto rel = k.host.find_as<refhost::RefRefreshRelation>(c.name)) {
      EXPECT_EQ(size(rel->refresh_), c.refs_added);
      EXPECT_FALSE(rel->trigger_);
    } else {
      auto unit = k.host.find_as<refhost::RefUnitRelation>(c.name);
      EXPECT_EQ(refhost::ref_name_of(unit->unit_), "parCustomerUnit");
      EXPECT_FALSE(unit->items_);
    }
  }
}

}  // namespace
