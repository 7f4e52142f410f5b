// The actions behind the distance unit, the level/ullage mode and the process properties: what
// each converts, copies and saves, offline and online.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "support/kernel_host.hpp"

using platform::Variant;
using testing_support::KernelHost;

namespace {

// Lists what the host saved, in order, as name=typed value, e.g. "parCustomerUnit=u8:44".
std::vector<std::string> saved(const refhost::RefHost& host) {
  std::vector<std::string> out;
  for (const auto& s : host.saved()) out.push_back(s.name + "=" + s.value.typed_string());
  return out;
}

// The distance values the unit post-edit converts, in the order the call-trace test expects them
// to be read and written.
const char* const kDistanceValues[] = {
    "parBPHighBlockingDistance", "parBPLowBlockingDistance", "parDynamicMapSmooth",
    "parEchoLostRampUp",         "parEchoLostRampDown",      "parEOPPosition",
    "parEOPShiftFiltered",       "parEOPShiftRaw",           "parFilterBreite",
    "parHystereseWidth",         "parInactiveLength",        "parLevelSpeed",
    "parLowBlockingDistance",    "parMaterialAttenuationConst", "parPositionOfReferencePulse",
    "parRangeStaticMap",         "parRangeUpperArea",        "parSignalAttenuationConst",
    "parStaticMapSmooth",        "parThresholdAttenuationConst", "parUnfilteredDistance",
    "parUnfilteredDistanceRaw",  "parZeroDistance",
};

// A host that has just edited the distance unit offline, with every distance value at `value`.
struct UnitEdit : KernelHost {
  // The offline flag is 0, the cache holds the unit before the edit and parDistanceUnit the unit
  // after it.
  UnitEdit(std::uint8_t old_unit, std::uint8_t new_unit, float value) {
    host.set_value("__ZEK__DTM_is_online", Variant::i16(0));
    host.set_value("parDistanceUnit_cache", Variant::u8(old_unit));
    host.set_value("parDistanceUnit", Variant::u8(new_unit));
    for (const char* name : kDistanceValues) host.set_value(name, Variant::f32(value));
  }
};

TEST(DistanceUnitPostEdit, ConvertsOnlyBetweenMetricAndImperial) {
  struct Case {
    const char* what;
    std::uint8_t old_unit, new_unit;
    float before;
    std::optional<float> after;  // none: the values are not touched
  };
  // Metric to imperial divides by 25.4 and imperial to metric multiplies, whatever the pair: m to
  // ft turns 254 into 10, and ft to m turns 0.1 into 2.54. Same-system pairs, an unchanged unit
  // and an unknown old unit leave the values alone.
  const Case cases[] = {
      {"mm to in", 49, 47, 254.0f, 10.0f},
      {"m to ft", 45, 44, 254.0f, 10.0f},
      {"m to in", 45, 47, 1.0f, static_cast<float>(1.0 / 25.4)},
      {"in to mm", 47, 49, 10.0f, 254.0f},
      {"ft to m", 44, 45, 0.1f, static_cast<float>(static_cast<double>(0.1f) * 25.4)},
      // 3.33 is one of the values whose quotient and product differ in the last bit when formed
      // in single precision.
      {"m to ft, in double precision", 45, 44, 3.33f, static_cast<float>(static_cast<double>(3.33f) / 25.4)},
      {"ft to mm, in double precision", 44, 49, 3.33f, static_cast<float>(static_cast<double>(3.33f) * 25.4)},
      {"m to mm", 45, 49, 254.0f, std::nullopt},
      {"ft to in", 44, 47, 254.0f, std::nullopt},
      {"mm to mm", 49, 49, 254.0f, std::nullopt},
      {"unknown old unit", 57, 47, 254.0f, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UnitEdit k(c.old_unit, c.new_unit, c.before);
    k.host.execute_method("parDistanceUnit_post_edit");
    std::vector<std::string> expected;
    if (c.after)
      for (const char* name : kDistanceValues) expected.push_back(std::string(name) + "=" + Variant::f32(*c.after).typed_string());
    // The cache is saved in every case, as an i16, although it was set as a u8.
    expected.push_back("parDistanceUnit_cache=i16:" + std::to_string(c.new_unit));
    EXPECT_EQ(saved(k.host), expected);
  }
}

TEST(DistanceUnitPostEdit, ReadsAndWritesEachValueInTurnInTheFixedOrder) {
  // 25.4 converted from m to ft gives 1, the value each AssignFloat in the trace shows.
  UnitEdit k(45, 44, 25.4f);
  k.host.execute_method("parDistanceUnit_post_edit");
  // The trace shows the builtins created once and the online flag, cache and unit read. Then each
  // value is read and assigned in turn, the unit is read again before the cache is written, and
  // one SaveValues closes it.
  std::vector<std::string> expected = {
      "IDDHostModel.CreateBuiltins(IDDMethod<parDistanceUnit_post_edit>, \"parDistanceUnit_post_edit\") -> IDDBuiltins#1",
      "IDDBuiltins#1.IntValue(\"__ZEK__DTM_is_online\") -> 0",
      "IDDBuiltins#1.IntValue(\"parDistanceUnit_cache\") -> 45",
      "IDDBuiltins#1.IntValue(\"parDistanceUnit\") -> 44"};
  for (const char* name : kDistanceValues) {
    expected.push_back("IDDBuiltins#1.FloatValue(\"" + std::string(name) + "\") -> 25.4");
    expected.push_back("IDDBuiltins#1.AssignFloat(\"" + std::string(name) + "\", 1) -> -1");
  }
  expected.push_back("IDDBuiltins#1.IntValue(\"parDistanceUnit\") -> 44");
  expected.push_back("IDDBuiltins#1.AssignInt(\"parDistanceUnit_cache\", 44) -> -1");
  expected.push_back("IDDBuiltins#1.SaveValues() -> -1");
  EXPECT_EQ(k.calls(), expected);
}

// Online the method saves nothing, and the cache and the values keep their old contents.
TEST(DistanceUnitPostEdit, OnlineItWritesNothing) {
  UnitEdit k(49, 47, 254.0f);
  k.host.set_value("__ZEK__DTM_is_online", Variant::i16(1));
  k.host.execute_method("parDistanceUnit_post_edit");
  EXPECT_TRUE(k.host.saved().empty());
  EXPECT_EQ(k.host.value("parDistanceUnit_cache"), Variant::u8(49));
  EXPECT_EQ(k.host.value("parZeroDistance"), Variant::f32(254.0f));
}

TEST(DistanceUnitOffline, TheCustomerUnitFollowsTheDistanceUnitInTheDistanceUnitModes) {
  struct Case {
    std::int16_t online;
    std::uint8_t mode;
    bool copies;
  };
  // The customer unit is copied only offline and in modes 1 and 3.
  const Case cases[] = {{0, 0, false}, {0, 1, true}, {0, 2, false}, {0, 3, true}, {1, 1, false}, {1, 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "online " << c.online << ", mode " << int(c.mode));
    KernelHost k;
    k.host.set_value("isOnline", Variant::i16(c.online));
    k.host.set_value("parLevelUllageMode", Variant::u8(c.mode));
    k.host.set_value("parDistanceUnit", Variant::u8(44));
    k.host.set_value("parCustomerUnit", Variant::u8(57));
    k.host.execute_method("method_parDistanceUnit_offline");
    EXPECT_EQ(saved(k.host), c.copies ? std::vector<std::string>{"parCustomerUnit=u8:44"} : std::vector<std::string>{});
    // The mode is read once for each comparison, offline.
    auto calls = k.calls();
    // Online the mode is never read, because the online test comes first and ends the method.
    EXPECT_EQ(std::count(calls.begin(), calls.end(),
                         "IDDBuiltins#1.IntValue(\"parLevelUllageMode\") -> " + std::to_string(c.mode)),
              c.online ? 0 : 2);
  }
}

TEST(LevelUllageModeOffline, SwitchesTheTableOffAndSetsTheCustomerUnit) {
  struct Case {
    std::uint8_t mode;
    std::vector<std::string> saved;
  };
  // The linearisation is always switched off first. Modes 0 and 2 set customer unit 57 as an i32;
  // modes 1 and 3 copy the distance unit 49 as a u8.
  const Case cases[] = {
      {0, {"parLinearisation=i16:0", "parCustomerUnit=i32:57"}},
      {1, {"parLinearisation=i16:0", "parCustomerUnit=u8:49"}},
      {2, {"parLinearisation=i16:0", "parCustomerUnit=i32:57"}},
      {3, {"parLinearisation=i16:0", "parCustomerUnit=u8:49"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.mode));
    KernelHost k;
    k.host.set_value("isOnline", Variant::i16(0));
    k.host.set_value("parLevelUllageMode", Variant::u8(c.mode));
    k.host.set_value("parDistanceUnit", Variant::u8(49));
    k.host.execute_method("post_edit_parLevelUllageMode_offline");
    EXPECT_EQ(saved(k.host), c.saved);
  }
  // A host set online saves nothing.
  KernelHost online;
  online.host.set_value("isOnline", Variant::i16(1));
  online.host.execute_method("post_edit_parLevelUllageMode_offline");
  EXPECT_TRUE(online.host.saved().empty());
}

TEST(ProcessProperties, SetTheOutputDampingAndAlwaysSave) {
  struct Case {
    std::int32_t properties;
    std::vector<std::string> saved;
  };
  // Properties 0, 1, 2 and 3 give damping 3, 0, 10 and 0; other values such as 7 and -1 save
  // nothing new, but SaveValues is still the last call.
  const Case cases[] = {
      {0, {"parOutputDamping=f32:3"}}, {1, {"parOutputDamping=f32:0"}}, {2, {"parOutputDamping=f32:10"}},
      {3, {"parOutputDamping=f32:0"}}, {7, {}},                          {-1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.properties);
    KernelHost k;
    k.host.set_value("parProcessProperties", Variant::i32(c.properties));
    k.host.execute_method("syncParProcessPropertiesToParOutputDamping");
    EXPECT_EQ(saved(k.host), c.saved);
    EXPECT_EQ(k.calls().back(), "IDDBuiltins#1.SaveValues() -> -1");
  }
}

}  // namespace
