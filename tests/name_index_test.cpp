// The name index answers exactly as an exact, case-sensitive comparison with the lists
// in registration order would.
#include <gtest/gtest.h>

#include <string>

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

// What comparing the text with every name in registration order finds: the reference.
int compared_with_every_name(std::string_view text) {
  for (std::size_t i = 0; i < reg::kItemCount; ++i)
    if (reg::kAllItems[i].name == text) return static_cast<int>(i);
  return -1;
}

// Every text one step from a name: each byte changed (in case, in its lowest bit, to NUL), one
// byte more or fewer at either end, the name doubled; the look-up finds what the comparison
// finds (mostly nothing, another name where the change makes one). The look-up compares the
// first, middle and last eight bytes and, in a longer name, the rest: a change anywhere counts.
TEST(NameIndex, EveryTextOneStepFromANameFindsWhatComparisonFinds) {
  std::size_t names_found = 0;
  auto check = [&](const std::string& text) {
    const int want = compared_with_every_name(text);
    names_found += want >= 0;
    ASSERT_EQ(reg::index_of(text), want) << '"' << text << '"';
    const auto item = reg::find_item(text);
    ASSERT_EQ(item.has_value(), want >= 0) << '"' << text << '"';
    if (item) {
      EXPECT_EQ(item->name, text);
    }
  };
  for (std::size_t i = 0; i < reg::kItemCount; ++i) {
    const std::string name(reg::kAllItems[i].name);
    for (std::size_t at = 0; at < name.size(); ++at)
      for (unsigned char change : {0x20, 0x01}) {
        std::string text = name;
        text[at] = static_cast<char>(static_cast<unsigned char>(text[at]) ^ change);
        check(text);
        text[at] = '\0';
        check(text);
      }
    check(name + "_");
    check(name + '\0');
    check("_" + name);
    check(name.substr(1));
    check(name.substr(0, name.size() - 1));
    check(name + name);
  }
  // Some changes make another name ("xmtr_specific_status_0" to "..._1"): those are found.
  EXPECT_GT(names_found, 0u);
}

// Texts no name has that meet the look-up where a name's slot or an empty slot could answer:
// zero bytes (the words of an empty slot), long texts, lengths a name's slot could hold.
TEST(NameIndex, TextsOfNoNameFindNothing) {
  for (std::size_t n : {1u, 3u, 4u, 7u, 8u, 9u, 24u, 25u, 42u, 43u, 64u, 65535u, 65536u, 65537u}) {
    for (char fill : {'\0', 'a', '\xff'}) {
      const std::string text(n, fill);
      SCOPED_TRACE(testing::Message() << n << " bytes of " << int(fill));
      EXPECT_EQ(reg::index_of(text), -1);
      EXPECT_FALSE(reg::find_item(text));
    }
  }
  // A registered name followed by as many zero bytes as make a length a slot cannot hold.
  std::string padded(reg::kAllItems[0].name);
  padded.resize(65536 + padded.size(), '\0');
  EXPECT_EQ(reg::index_of(padded), -1);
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
