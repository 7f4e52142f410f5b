// Registration of every item: the order of host calls for one item, the lists of commands and
// relations, and what a failing host call leaves behind.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "registry/item_names.hpp"
#include "support/kernel_host.hpp"

using testing_support::KernelHost;

namespace {

// Returns at most n lines and fewer when the trace is shorter, so a short trace fails the
// comparison instead of reading past its end.
std::vector<std::string> first_lines(const std::vector<std::string>& lines, std::size_t n) {
  return {lines.begin(), lines.begin() + static_cast<long>(std::min(n, lines.size()))};
}

TEST(Registration, OneVariableIsCreatedNamedAndAddedInThatOrder) {
  // With false nothing is registered when the host is built, so the trace starts at register_all.
  // Without it, the failure test further down could not end up with exactly two items.
  KernelHost k(false);
  k.host.register_all();
  // Each variable is created, gets a new reference assigned its name with kind 0, and is then
  // added to the item list. Once the reference is attached, its label changes from the number form
  // to the name form.
  const std::vector<std::string> expected = {
      "> InitVariables",
      "new IDDVariable#1",
      "new IDDItemRef#1",
      "IDDItemRef#1.Assign(\"__ZEK__INVOKEFUNCTIONID\", 0)",
      "IDDVariable#1.SetItemRef(IDDItemRef#1)",
      "IDDVariable<__ZEK__INVOKEFUNCTIONID>.AsItem() -> IDDVariable<__ZEK__INVOKEFUNCTIONID>",
      "IDDHostModel.Items() -> IDDItemList",
      "IDDItemList.Add(IDDVariable<__ZEK__INVOKEFUNCTIONID>)",
      "new IDDVariable#2",
  };
  EXPECT_EQ(first_lines(k.lines(), expected.size()), expected);
}

TEST(Registration, CommandsAndRelationsAreAnnouncedBeforeTheirReferenceIsAttached) {
  struct Case {
    const char* init;
    std::vector<std::string> expected;
  };
  // Each entry is announced to its list before SetItemRef is called. The commands use kind 1 and
  // the refresh relation kind 5. The relation case is checked only up to SetItemRef.
  const Case cases[] = {
      {"InitCommands",
       {"new IDDHartCommand#1", "new IDDItemRef#1", "IDDItemRef#1.Assign(\"read_unique_identifier\", 1)",
        "CommandList.Add(IDDItemRef#1, 0, 0)", "IDDHartCommand#1.SetItemRef(IDDItemRef#1)",
        "IDDHartCommand<read_unique_identifier>.AsItem() -> IDDHartCommand<read_unique_identifier>",
        "IDDHostModel.Items() -> IDDItemList", "IDDItemList.Add(IDDHartCommand<read_unique_identifier>)"}},
      {"InitRelations",
       {"new IDDRefreshRelation#1", "new IDDItemRef#1",
        "IDDItemRef#1.Assign(\"parDistanceUnit_online_refresh\", 5)", "RelationList.Add(IDDItemRef#1, 0, 0)",
        "IDDRefreshRelation#1.SetItemRef(IDDItemRef#1)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.init);
    KernelHost k(false);
    auto& dm = *k.host.data_model();
    // Both init methods take the same arguments, so the case name picks which one runs.
    if (std::string(c.init) == "InitCommands")
      dm.InitCommands(k.host.model(), k.host.command_list(), k.host.relation_list());
    else
      dm.InitRelations(k.host.model(), k.host.command_list(), k.host.relation_list());
    EXPECT_EQ(first_lines(k.lines(), c.expected.size()), c.expected);
  }
}

// 306 + 25 + 71 + 35 + 26 + 3 + 9 + 14 = 489. The 306 kind-0 items are registered first, so index
// 306 is the first command.
TEST(Registration, RegistersAll489ItemsInOrderWithTheirKinds) {
  KernelHost k;
  const auto& items = k.host.items().all();
  ASSERT_EQ(items.size(), 489u);
  std::map<std::int32_t, int> per_kind;
  for (const auto& i : items) ++per_kind[i->kind()];
  EXPECT_EQ(per_kind, (std::map<std::int32_t, int>{{0, 306}, {1, 25}, {2, 71}, {4, 35}, {5, 26}, {6, 3}, {8, 9}, {9, 14}}));
  EXPECT_EQ(items.front()->name(), "__ZEK__INVOKEFUNCTIONID");
  EXPECT_EQ(items[306]->name(), "read_unique_identifier");
  EXPECT_EQ(items.back()->name(), "LinearisationVariables_00_00");
  // Every item has its own object and its own reference.
  std::set<const void*> objects, refs;
  for (const auto& i : items) {
    objects.insert(i.get());
    refs.insert(i->ref().get());
  }
  EXPECT_EQ(objects.size(), 489u);
  EXPECT_EQ(refs.size(), 489u);
}

// Entries must follow kCommandNames exactly, and both numbers of each entry must be 0.
TEST(Registration, CommandListHoldsTheCommandsInOrderWithZeroAndZero) {
  KernelHost k;
  const auto& entries = k.host.command_list()->entries();
  ASSERT_EQ(entries.size(), 25u);
  EXPECT_EQ(refhost::ref_name_of(entries.front().ref), "read_unique_identifier");
  EXPECT_EQ(refhost::ref_name_of(entries.back().ref), "write_index_parameter");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(refhost::ref_name_of(entries[i].ref), kernel::registry::kCommandNames[i]);
    EXPECT_EQ(entries[i].first, 0);
    EXPECT_EQ(entries[i].second, 0);
  }
}

// The 29 entries are 26 refresh relations (kind 5) and 3 unit relations (kind 6), in kRelations
// order. Entry 2 shows a unit relation between refresh ones.
TEST(Registration, RelationListInterleavesRefreshAndUnitRelations) {
  KernelHost k;
  const auto& entries = k.host.relation_list()->entries();
  ASSERT_EQ(entries.size(), 29u);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    auto* ref = dynamic_cast<refhost::RefItemRef*>(entries[i].ref.get());
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->name(), kernel::registry::kRelations[i].name);
    EXPECT_EQ(ref->kind(), kernel::registry::kRelations[i].kind);
  }
  EXPECT_EQ(dynamic_cast<refhost::RefItemRef*>(entries[0].ref.get())->kind(), 5);
  EXPECT_EQ(dynamic_cast<refhost::RefItemRef*>(entries[2].ref.get())->name(), "parCustomerUnit_relation");
  EXPECT_EQ(dynamic_cast<refhost::RefItemRef*>(entries[2].ref.get())->kind(), 6);
}

// The reference is made after registration, so the item is found by name and kind, not by the
// object registered.
TEST(Registration, ItemsAreFoundByReferenceAfterwards) {
  KernelHost k;
  auto ref = platform::create<host::IDDItemRef>();
  ref->Assign("parDistanceUnit", 0);
  auto item = k.host.model()->Items()->Item(ref);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->ItemRef()->Kind(), 0);
  EXPECT_EQ(item->ItemRef()->Name(), "parDistanceUnit");
}

// No host call is recorded and every count stays as registration left it.
TEST(Registration, InitEditDisplaysTouchesNothing) {
  KernelHost k;
  k.host.data_model()->InitEditDisplays(k.host.model(), k.host.command_list(), k.host.relation_list());
  EXPECT_TRUE(k.lines().empty());
  EXPECT_EQ(k.host.items().all().size(), 489u);
  EXPECT_EQ(k.host.command_list()->entries().size(), 25u);
  EXPECT_EQ(k.host.relation_list()->entries().size(), 29u);
}

// The failure reaches the caller unchanged. The two variables added before it stay in the list,
// and nothing after it is added.
TEST(Registration, AFailingHostCallEndsTheOperationAndKeepsWhatWasRegistered) {
  KernelHost k(false);
  // Each variable takes eight calls; the 20th is the third variable's Assign.
  k.host.recorder().fail_at(20, platform::status::kFail, "refused");
  auto& dm = *k.host.data_model();
  try {
    dm.InitVariables(k.host.model(), k.host.command_list(), k.host.relation_list());
    FAIL() << "the failure did not reach the host";
  } catch (const platform::HostError& e) {
    EXPECT_EQ(e.code(), platform::status::kFail);
    EXPECT_EQ(e.description(), "refused");
  }
  ASSERT_EQ(k.host.items().all().size(), 2u);
  EXPECT_EQ(k.host.items().all()[1]->name(), "RESETING_LOCAL");
}

// A registered host already holds every array. The first repeated Add is refused, which throws,
// and the count stays at 489.
TEST(Registration, ASecondCallAddsTheItemsAgainAndTheHostRefusesDuplicates) {
  KernelHost k;
  auto& dm = *k.host.data_model();
  EXPECT_THROW(dm.InitArrays(k.host.model(), k.host.command_list(), k.host.relation_list()), platform::HostError);
  EXPECT_EQ(k.host.items().all().size(), 489u);
}

}  // namespace
