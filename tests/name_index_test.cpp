// The name index answers exactly as an exact, case-sensitive comparison with the lists
// in registration order would.
#include <gtest/gtest.h>

#include "registry/name_index.hpp"

namespace reg = kernel::registry;

namespace {

TEST(NameIndex, EveryNameIsFoundWithItsKindAndPosition) {
  auto check = [](const auto& names, std::int32_t kind) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      auto item = reg::find_item(names[i]);
      ASSERT_TRUE(item) << names[i];
      EXPECT_EQ(item->kind, kind) << names[i];
      EXPECT_EQ(item->ordinal, i) << names[i];
    }
  };
  check(reg::kVariableNames, host::kind::kVariable);
  check(reg::kCommandNames, host::kind::kCommand);
  check(reg::kMenuNames, host::kind::kMenu);
  check(reg::kMethodNames, host::kind::kMethod);
  check(reg::kArrayNames, host::kind::kArray);
  check(reg::kCollectionNames, host::kind::kCollection);
  std::size_t refresh = 0, unit = 0;
  for (const auto& r : reg::kRelations) {
    auto item = reg::find_item(r.name);
    ASSERT_TRUE(item) << r.name;
    EXPECT_EQ(item->kind, r.kind);
    EXPECT_EQ(item->ordinal, r.kind == host::kind::kRefreshRelation ? refresh++ : unit++);
  }
  EXPECT_EQ(refresh, 26u);
  EXPECT_EQ(unit, 3u);
}

TEST(NameIndex, OnlyExactNamesMatch) {
  for (const char* name : {"", "PARDISTANCEUNIT", "pardistanceunit", "parDistanceUnit ", " parDistanceUnit",
                           "parDistanceUni", "parDistanceUnitX", "__zek__resetccfmethod", "\xff",
                           // one character off where the hash does not look (between its words)
                           "parOperaXionMode_DIAGNOSTIC", "parOperationMode_xIAGNOSTIC"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(reg::find_item(name));
  }
  std::string with_nul("parDistanceUnit\0", 16);
  EXPECT_FALSE(reg::find_item(with_nul));
}

TEST(NameIndex, TablesPlaceRowsAtTheirItemsPositions) {
  struct Row {
    std::string_view name;
  };
  constexpr std::array rows{Row{"m_TriggerTableModified_StdLin"}, Row{"GlobalBehavior_Reseting"}};
  constexpr auto slots = reg::rows_by_ordinal<host::kind::kMethod>(rows);
  EXPECT_EQ(slots.size(), 35u);
  EXPECT_EQ(slots[1], 1);
  EXPECT_EQ(slots[34], 0);
  EXPECT_EQ(slots[0], -1);
}

}  // namespace
