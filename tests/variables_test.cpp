// Variables: the builder's calls and the resulting host state — write access by the unlock code
// and the compound conditions, bounds and units that follow the distance unit, the customer unit
// and the wire type, formats and enumerations chosen by other values, every validity form, and
// the rules of repeated builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "refhost/describe.hpp"
#include "refhost/language.hpp"
#include "support/kernel_host.hpp"

using platform::Variant;
using platform::VarType;
using testing_support::KernelHost;

namespace {

using Settings = std::vector<std::pair<std::string, Variant>>;

// Pairs the built variable with its type description cast to RefTypeDesc, which is null when the
// description is of another kind.
struct Built {
  std::shared_ptr<refhost::RefVariable> var;
  std::shared_ptr<refhost::RefTypeDesc> type;
  // An unset read or write handling counts as false.
  bool read() const { return var->read_.value_or(false); }
  bool write() const { return var->write_.value_or(false); }
  std::optional<Variant> min() const { return type->min(); }
  std::optional<Variant> max() const { return type->max(); }
  std::vector<std::int32_t> keys() const {
    std::vector<std::int32_t> out;
    // The keys come in the order type->enums_ iterates, which the tests compare as the
    // description's order: 0, 245, 241, ... is not sorted.
    for (const auto& [k, v] : type->enums_) out.push_back(k);
    return out;
  }
};

Built build(KernelHost& k, const std::string& name, const Settings& values = {}) {
  // Values are set before the build so it reads them; they stay set on k for later builds.
  for (const auto& [n, v] : values) k.host.set_value(n, v);
  auto var = k.host.compute_variable(name);
  return {var, std::dynamic_pointer_cast<refhost::RefTypeDesc>(var->type_desc_)};
}

// The variables whose values a request read, in order, as the host records its reads.
template <class F>
std::vector<std::string> reads_of(KernelHost& k, F&& request) {
  // reading() runs request and returns every value read it made, duplicates included.
  std::vector<std::string> out;
  for (const auto& r : k.host.reading(request)) out.push_back(r.name);
  return out;
}

// ---- write access ----

// The variables the host may write, and those it may read, with the unlock parameter holding code.
struct Access {
  std::set<std::string> writable, readable;
};
// Each call uses a fresh host with the unlock parameter at code and builds every variable item;
// Variant() stands for no code at all.
Access access_with(const Variant& code) {
  KernelHost k;
  k.host.set_value("parOperationCode", code);
  Access out;
  for (const auto& item : k.host.items().all()) {
    if (item->kind() != host::kind::kVariable) continue;
    auto b = build(k, item->name());
    if (b.write()) out.writable.insert(item->name());
    if (b.read()) out.readable.insert(item->name());
  }
  return out;
}

// Each code opens what the lower ones open and more; other numbers open only what no code
// opens. Which variable needs which code is in the rows and in the reviewed traces; here three
// of each level stand for them.
TEST(WriteAccess, EachAccessCodeOpensWhatTheLowerOnesOpenAndMore) {
  const auto none = access_with(Variant());
  const auto user = access_with(Variant::i16(958));
  const auto service = access_with(Variant::i16(989));
  const auto diagnostic = access_with(Variant::i16(942));
  // A proper subset: smaller and wholly contained. std::includes needs sorted ranges, which
  // std::set provides.
  auto strictly_within = [](const std::set<std::string>& a, const std::set<std::string>& b) {
    return a.size() < b.size() && std::includes(b.begin(), b.end(), a.begin(), a.end());
  };
  EXPECT_TRUE(strictly_within(none.writable, user.writable));
  EXPECT_TRUE(strictly_within(user.writable, service.writable));
  EXPECT_TRUE(strictly_within(service.writable, diagnostic.writable));
  // A code changes what may be written, never what may be read.
  for (const auto* a : {&user, &service, &diagnostic}) EXPECT_EQ(a->readable, none.readable);
  struct Level {
    const Access& below;
    const Access& at;
    std::vector<std::string> opened;
  };
  const Level levels[] = {
      {none, user, {"parEmptyCalibration", "parDistanceUnit", "LinTypeX_StdLin"}},
      {user, service, {"parDeviceName", "parHystereseWidth", "parDeviceIDNumber"}},
      {service, diagnostic, {"parDaaIndex1", "parDaaIndex2", "parDaaRdWrValue"}},
  };
  // Each named variable must open exactly at its level, not below it, and be readable there.
  for (const auto& l : levels)
    for (const auto& name : l.opened) {
      EXPECT_FALSE(l.below.writable.contains(name)) << name;
      EXPECT_TRUE(l.at.writable.contains(name)) << name;
      EXPECT_TRUE(l.at.readable.contains(name)) << name;
    }
  // The service menu's and the factory code, another number: what no code opens. The user code
  // as a real is the user code.
  for (const auto& code : {Variant::i16(976), Variant::i32(52418), Variant::i16(957)})
    EXPECT_EQ(access_with(code).writable, none.writable) << code.typed_string();
  // The code matches by numeric value, so a real 958.0 opens what the i16 958 opens.
  EXPECT_EQ(access_with(Variant::f64(958.0)).writable, user.writable);
}

TEST(WriteAccess, CompoundConditions) {
  const Variant user = Variant::i16(958);
  struct Case {
    const char* variable;
    Settings values;
    bool writable;
  };
  const Case cases[] = {
      {"parCurrentOutputMode", {{"parCommAddress", Variant::i16(0)}}, true},
      {"parCurrentOutputMode", {{"parCommAddress", Variant::i16(3)}}, false},
      {"par20mAValue", {{"parCommAddress", Variant::i16(1)}}, false},
      {"parLinearisation", {{"parLevelUllageMode", Variant::i16(2)}}, true},
      {"parCustomerUnit", {{"parLevelUllageMode", Variant::i16(1)}}, false},
      {"parProbeLength", {{"parProbeShortend", Variant::i16(1)}, {"parProbeLengthSetup", Variant::i16(0)}}, true},
      {"parProbeLength", {{"parProbeShortend", Variant::i16(1)}, {"parProbeLengthSetup", Variant::i16(1)}}, false},
      {"parInputLevelManual", {{"parLinearisation", Variant::i16(241)}, {"parLevelUllageMode", Variant::i16(0)}}, true},
      {"parInputLevelManual", {{"parLinearisation", Variant::i16(0)}, {"parLevelUllageMode", Variant::i16(2)}}, true},
      {"parInputLevelManual", {{"parLinearisation", Variant::i16(241)}, {"parLevelUllageMode", Variant::i16(1)}}, false},
      {"parInputVolume", {{"parLinearisation", Variant::i16(242)}, {"parLevelUllageMode", Variant::i16(2)}}, true},
      {"parInputVolume", {{"parLinearisation", Variant::i16(4)}, {"parLevelUllageMode", Variant::i16(0)}}, false},
      {"parMaxVolume", {{"parLinearisation", Variant::i16(243)}, {"parLevelUllageMode", Variant::i16(0)}}, true},
      {"parMaxVolume", {{"parLinearisation", Variant::i16(241)}, {"parLevelUllageMode", Variant::i16(0)}}, false},
      {"parCylinderVessel", {{"parLinearisation", Variant::i16(245)}, {"parLevelUllageMode", Variant::i16(2)}}, true},
      {"parCylinderVessel", {{"parLinearisation", Variant::i16(245)}, {"parLevelUllageMode", Variant::i16(3)}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variable);
    KernelHost k;
    k.host.set_value("parOperationCode", user);
    auto b = build(k, c.variable, c.values);
    // Every case is readable; only write access depends on the values.
    EXPECT_TRUE(b.read());
    EXPECT_EQ(b.write(), c.writable);
    // Without an access code none of them is writable.
    k.host.set_value("parOperationCode", Variant());
    // The values of the case stay set, so only the missing code makes the rebuilt variable
    // read-only.
    EXPECT_FALSE(build(k, c.variable).write());
  }
}

TEST(WriteAccess, EveryOperandIsReadLeftToRightWithoutShortCut) {
  KernelHost k;
  k.host.set_value("parOperationCode", Variant::i16(958));  // the first test already decides U
  k.host.set_value("parCommAddress", Variant::i16(0));
  // The code is read three times, once for each code comparison and without stopping at the first
  // match, and only then parCommAddress.
  EXPECT_EQ(reads_of(k, [&] { build(k, "parCurrentOutputMode"); }),
            (std::vector<std::string>{"parOperationCode", "parOperationCode", "parOperationCode", "parCommAddress"}));
  // The validity rule first, then the write condition.
  EXPECT_EQ(reads_of(k, [&] { build(k, "parInputVolume"); }), (std::vector<std::string>{"parLinearisation", "parLinearisation", "parOperationCode",
                                                "parOperationCode", "parOperationCode", "parLinearisation",
                                                "parLinearisation", "parLevelUllageMode", "parLevelUllageMode"}));
}

// The upper bound is 52416, 52417 in the WHG mode, whatever the factory code in force: nobody
// types that code, so neither the default (52418, above both) nor a lower one moves the bound.
TEST(WriteAccess, TheUnlockParameterItselfFollowsTheOperationMode) {
  // The process id in the name keeps parallel runs apart; the file sets factory code 4711.
  const auto file = std::filesystem::temp_directory_path() / ("ddkernel-factory-" + std::to_string(::getpid()) + ".settings");
  std::ofstream(file) << "factory_code = 4711\n";
  for (bool low_factory_code : {false, true})
  for (std::int16_t mode : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode << (low_factory_code ? ", factory code 4711" : ""));
    // The settings variable is set only around the host's creation and the build, so the run
    // without it uses the default factory code.
    if (low_factory_code) ::setenv("ZEKQMH_H7E550301_SETTINGS", file.c_str(), 1);
    KernelHost k;
    Built b;
    const auto r = reads_of(k, [&] { b = build(k, "parOperationCode", {{"parOperationMode", Variant::i16(mode)}}); });
    ::unsetenv("ZEKQMH_H7E550301_SETTINGS");
    EXPECT_TRUE(b.read());
    // Writable except in mode 1.
    EXPECT_EQ(b.write(), mode != 1);
    EXPECT_EQ(b.min(), Variant::i16(0));
    // The bound is an i32 because 52416 and 52417 exceed the 16-bit range, whose top is 32767.
    EXPECT_EQ(b.max(), Variant::i32(mode == 1 ? 52417 : 52416));
    // Read for the bound and again for the handling.
    EXPECT_EQ(std::count(r.begin(), r.end(), "parOperationMode"), 2);
  }
}

TEST(WriteAccess, TheCodesAreTheSettings) {
  auto dir = std::filesystem::temp_directory_path() / "variables_test_settings";
  std::filesystem::create_directories(dir);
  auto file = dir / "codes.settings";
  std::ofstream(file) << "user_code = 1111\n";
  // With the user code moved to 1111 by the settings file, 958 no longer opens the user level.
  setenv("ZEKQMH_H7E550301_SETTINGS", file.c_str(), 1);
  KernelHost k;
  EXPECT_TRUE(build(k, "parEmptyCalibration", {{"parOperationCode", Variant::i16(1111)}}).write());
  EXPECT_FALSE(build(k, "parEmptyCalibration", {{"parOperationCode", Variant::i16(958)}}).write());
  // A changed file is read again.
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) - std::chrono::seconds(5));
  std::ofstream(file) << "user_code = 2222\n";
  EXPECT_TRUE(build(k, "parEmptyCalibration", {{"parOperationCode", Variant::i16(2222)}}).write());
  EXPECT_FALSE(build(k, "parEmptyCalibration", {{"parOperationCode", Variant::i16(1111)}}).write());
  // The variable and directory are removed, so later tests see the default codes.
  unsetenv("ZEKQMH_H7E550301_SETTINGS");
  std::filesystem::remove_all(dir);
}

// ---- bounds, units, formats ----

double number(const std::optional<Variant>& v) { return v ? v->to_double() : std::nan(""); }

TEST(DistanceUnit, BoundsAndUnitsFollowIt) {
  struct Case {
    const char* name;
    Variant unit;
    const char* length;  // unit text of the millimetre parameters
    double hysterese_max;
    VarType hysterese_type;
    double ramp_max;     // from parEditRangeMaxSampleDist = 2.5
    double level_min;    // parSimulationValueLevel
    double mapping_min;  // parSuppressionDistance
    double inactive_min;
  };
  // In ft and in, the millimetre bound 1000 becomes 1000 / 25.4 ≈ 39.37, stored as F64; metric
  // units keep 1000 as I16. The ramp bound 2.5 is multiplied by 12 for ft, by 1000 for m, and left
  // for in and mm. Unknown unit 3 takes the metre ramp and mapping values but the millimetre level
  // minimum.
  const Case cases[] = {
      {"ft", Variant::i16(44), "in", 1000 / 25.4, VarType::F64, 2.5 * 12, -2000 / 304.8, 0.984, -5000 / 25.4},
      {"m", Variant::i16(45), "mm", 1000, VarType::I16, 2.5 * 1000, -2.0, 0.3, -5000},
      {"in", Variant::i16(47), "in", 1000 / 25.4, VarType::F64, 2.5, -2000 / 25.4, 11.811, -5000 / 25.4},
      {"mm", Variant::i16(49), "mm", 1000, VarType::I16, 2.5, -2000, 300, -5000},
      {"unknown", Variant::i16(3), "mm", 1000, VarType::I16, 2.5 * 1000, -2000, 0.3, -5000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KernelHost k;
    k.host.set_value("parDistanceUnit", c.unit);
    k.host.set_value("parEditRangeMaxSampleDist", Variant::f64(2.5));
    auto h = build(k, "parHystereseWidth");
    // In ft the millimetre parameters show inches, not feet.
    EXPECT_EQ(h.var->constant_unit_, c.length);
    EXPECT_EQ(h.min(), Variant::i16(0));
    EXPECT_DOUBLE_EQ(number(h.max()), c.hysterese_max);
    EXPECT_EQ(h.max()->type(), c.hysterese_type);
    auto r = build(k, "parEchoLostRampUp");
    EXPECT_EQ(r.var->constant_unit_, std::string(c.length) + "/s");
    EXPECT_DOUBLE_EQ(number(r.max()), c.ramp_max);
    EXPECT_DOUBLE_EQ(number(build(k, "parSimulationValueLevel").min()), c.level_min);
    EXPECT_DOUBLE_EQ(number(build(k, "parSuppressionDistance").min()), c.mapping_min);
    EXPECT_DOUBLE_EQ(number(build(k, "parInactiveLength").min()), c.inactive_min);
    // Not converted, whatever the unit.
    auto s = build(k, "parStaticMapSmooth");
    EXPECT_EQ(s.max(), Variant::i16(9999));
    EXPECT_EQ(s.var->constant_unit_, c.length);
    EXPECT_EQ(build(k, "parMaterialAttenuationConst").max()->type(),
              c.hysterese_type == VarType::F64 ? VarType::F64 : VarType::I32);  // 99999 is a 32-bit integer
  }
}

TEST(DistanceUnit, TheUnitIsClearedThenSetAfterTheBounds) {
  KernelHost k;
  k.host.set_value("parDistanceUnit", Variant::i16(44));
  build(k, "parHystereseWidth");
  auto calls = k.calls();
  auto at = [&](const std::string& line) {
    return std::find(calls.begin(), calls.end(), line) - calls.begin();
  };
  // at() returns calls.size() for a line not found, so the last check proves "in" was set at all.
  auto cleared = at("IDDVariable<parHystereseWidth>.SetConstantUnit(\"\")");
  auto set = at("IDDVariable<parHystereseWidth>.SetConstantUnit(\"in\")");
  auto max = std::find_if(calls.begin(), calls.end(), [](const std::string& l) {
               return l.find(".SetMaxValue(") != std::string::npos;
             }) - calls.begin();
  EXPECT_LT(max, cleared);
  EXPECT_LT(cleared, set);
  EXPECT_LT(set, static_cast<std::ptrdiff_t>(calls.size()));
}

TEST(OtherSelectors, CustomerUnitWireTypeAndDecimals) {
  struct Volume {
    std::int16_t unit;
    double low, high;
  };
  // The ±99999 volume bounds follow the customer unit: 45 divides by 1000 (±99.999), 44 by 304.8
  // and 47 by 25.4. 41 and 49 keep 99999, held as an i32.
  for (const auto& v : {Volume{41, -99999, 99999}, Volume{45, -99.999, 99.999}, Volume{44, -99999 / 304.8, 99999 / 304.8},
                        Volume{47, -99999 / 25.4, 99999 / 25.4}, Volume{49, -99999, 99999}}) {
    SCOPED_TRACE(v.unit);
    KernelHost k;
    auto b = build(k, "parMaxVolume", {{"parCustomerUnit", Variant::i16(v.unit)}});
    EXPECT_DOUBLE_EQ(number(b.min()), v.low);
    EXPECT_DOUBLE_EQ(number(b.max()), v.high);
    if (v.unit == 41 || v.unit == 49) {
      EXPECT_EQ(b.max()->type(), VarType::I32);
    }
  }
  // Wire type 1 lowers the minimum to 2.4; every other value tried, 7 included, gives 3.6.
  for (auto [wire, low] : {std::pair{0, 3.6}, {1, 2.4}, {7, 3.6}}) {
    SCOPED_TRACE(wire);
    KernelHost k;
    auto b = build(k, "parOutputAtError", {{"parWireType", Variant::i16(static_cast<std::int16_t>(wire))}});
    EXPECT_EQ(b.min(), Variant::f64(low));
    EXPECT_EQ(b.max(), Variant::i16(22));
    EXPECT_EQ(b.var->constant_unit_, "|en|mA");
  }
  struct Decimals {
    std::int16_t value;
    const char* format;
    long reads;
  };
  // The decimals are read once per comparison until one matches, value + 1 reads. Values above 3
  // fall to the last branch: 7 gives "9.3f" after 4 reads, like 3.
  for (const auto& d : {Decimals{0, "9.0f", 1}, Decimals{1, "9.1f", 2}, Decimals{2, "9.2f", 3}, Decimals{3, "9.3f", 4},
                        Decimals{7, "9.3f", 4}}) {
    SCOPED_TRACE(d.value);
    KernelHost k;
    Built b;
    const auto r = reads_of(k, [&] { b = build(k, "parMeasuredValue", {{"parNoOfDecimals", Variant::i16(d.value)}}); });
    EXPECT_EQ(b.type->display_format_, d.format);
    EXPECT_EQ(b.type->edit_format_, "%G");
    EXPECT_EQ(std::count(r.begin(), r.end(), "parNoOfDecimals"), d.reads);
  }
}

TEST(Bounds, OtherVariablesValuesAreReadAtEveryBuild) {
  KernelHost k;
  // The minimum is the negated maximum distance.
  k.host.set_value("parAbsMaxMessDist", Variant::f32(6.5f));
  auto b = build(k, "parLevelWithinSafetyDistance");
  EXPECT_EQ(b.min(), Variant::f32(-6.5f));
  EXPECT_EQ(b.max(), Variant::f32(6.5f));
  k.host.set_value("parAbsMaxMessDist", Variant::f32(9.0f));
  // After the change, the next builds show 9.0, so the value is read again rather than kept from
  // the first build.
  EXPECT_EQ(build(k, "parEmptyCalibration").max(), Variant::f32(9.0f));
  auto point = build(k, "LEInputLevelManual_1_0");
  EXPECT_EQ(point.max(), Variant::f32(9.0f));
  EXPECT_EQ(point.type->display_format_, "8.3f");
}

// ---- enumerations and repeated builds ----

TEST(Enumerations, ConditionalValueAndHighestValue) {
  KernelHost k;
  // Online the enumeration gains 243. The highest value stays 245 in both cases, though 245 is not
  // the last key.
  auto online = build(k, "parLinearisation", {{"isOnline", Variant::i16(1)}});
  EXPECT_EQ(online.keys(), (std::vector<std::int32_t>{0, 245, 241, 242, 4, 243}));
  EXPECT_EQ(online.type->max_enum_, 245);
  auto offline = build(k, "parLinearisation", {{"isOnline", Variant::i16(0)}});
  EXPECT_EQ(offline.keys(), (std::vector<std::int32_t>{0, 245, 241, 242, 4}));
  EXPECT_EQ(offline.type->max_enum_, 245);
}

TEST(Enumerations, TellingValues) {
  KernelHost k;
  auto customer = build(k, "parCustomerUnit");
  auto local = build(k, "parLocalCustomerUnit_StdLin");
  // The customer unit lists 17 keys ending in 47, while its highest value is 245.
  EXPECT_EQ(customer.keys().size(), 17u);
  EXPECT_EQ(customer.keys(), local.keys());
  EXPECT_EQ(customer.keys().back(), 47);
  EXPECT_EQ(customer.type->max_enum_, 245);
  EXPECT_EQ(build(k, "parOutputOnAlarm").keys(), (std::vector<std::int32_t>{1, 0, 239, 253}));
  auto actual = build(k, "parActualError");
  auto last = build(k, "parLastError");
  EXPECT_EQ(actual.keys().size(), 32u);
  EXPECT_EQ(actual.keys(), last.keys());
  EXPECT_EQ(actual.type->max_enum_, 681);
  // Key 0 has an empty description, so it is skipped in the loop below.
  EXPECT_EQ(actual.type->EnumValue(0)->Description(), "");
  EXPECT_EQ(refhost::pick_language(actual.type->EnumValue(103)->Description(), "en"),
            "W103 initialising - please wait ");
  // Each description starts with the same four-character code in every language, e.g. "W103".
  for (const auto& [key, value] : actual.type->enums_) {
    if (key == 0) continue;
    auto code = refhost::pick_language(value->Description(), "en").substr(0, 4);
    for (const char* l : {"de", "fr", "it"})
      EXPECT_EQ(refhost::pick_language(value->Description(), l).substr(0, 4), code) << key << " " << l;
  }
}

TEST(RepeatedBuilds, TheSameDescriptionWithNothingLeftOver) {
  for (const char* name : {"parLinearisation", "parEmptyCalibration", "format_table_index", "parDistanceUnit"}) {
    SCOPED_TRACE(name);
    KernelHost k;
    // Building twice must give the same description, so nothing from the first build is left over
    // into the second.
    k.host.compute_variable(name);
    auto first = refhost::describe_item(k.host, *k.host.find(name)).dump();
    k.host.compute_variable(name);
    EXPECT_EQ(refhost::describe_item(k.host, *k.host.find(name)).dump(), first);
  }
}

TEST(RepeatedBuilds, ClassesAndHandlingAreSwitchedOffFirst) {
  KernelHost k;
  auto var = k.host.find_as<refhost::RefVariable>("parMeasuredDistance");
  // Write handling and classes 3 and 12 are switched on beforehand. The build must switch them
  // off, leaving write off and only classes 1 and 9.
  var->SetHandling(host::handling::kWrite, platform::kTrue);
  var->Classes()->SetClass(3, platform::kTrue);
  var->Classes()->SetClass(12, platform::kTrue);
  build(k, "parMeasuredDistance");
  EXPECT_FALSE(var->write_.value_or(true));
  EXPECT_EQ(var->classes_->codes().on(), (std::vector<std::int32_t>{1, 9}));
  // A variable without a handling step keeps what the host holds.
  auto flag = k.host.find_as<refhost::RefVariable>("__ZEK__DTM_is_online");
  flag->SetHandling(host::handling::kWrite, platform::kTrue);
  build(k, "__ZEK__DTM_is_online");
  EXPECT_TRUE(flag->write_.value_or(false));
  // The read handling is never set.
  EXPECT_FALSE(flag->read_.has_value());
}

TEST(Builders, AFloatingPointParameterInTheOrderTheHostSees) {
  KernelHost k;
  k.host.set_value("parOperationCode", Variant::i16(989));
  k.host.set_value("parAbsMaxMessDist", Variant::f32(6.0f));
  build(k, "parFullCalibration");
  auto calls = k.calls();
  // Handling is set, then a new type description is made. Its formats are first set to %G and then
  // overwritten with 9.3f. The minimum is 0, and the maximum is looked up through an item
  // reference to parAbsMaxMessDist, whose value 6 becomes the bound.
  const std::vector<std::string> tail = {
      "IDDVariable<parFullCalibration>.SetHandling(1, -1)",
      "IDDVariable<parFullCalibration>.SetHandling(0, -1)",
      "new IDDTypeDesc#1",
      "IDDVariable<parFullCalibration>.SetTypeDesc(IDDTypeDesc#1)",
      "IDDTypeDesc#1.SetTypeCode(0)",
      "IDDTypeDesc#1.SetNumericFactor(i16:1)",
      "IDDTypeDesc#1.SetDisplayFormat(\"%G\")",
      "IDDTypeDesc#1.SetEditFormat(\"%G\")",
      "IDDTypeDesc#1.SetNumericFlag(0)",
      "IDDTypeDesc#1.SetDisplayFormat(\"9.3f\")",
      "IDDTypeDesc#1.SetEditFormat(\"9.3f\")",
      "IDDTypeDesc#1.SetMinValue(0, i16:0)",
      "new IDDItemRef#4",
      "IDDItemRef#4.Assign(\"parAbsMaxMessDist\", 0)",
      "IDDKernel.Variable(IDDItemRef#4) -> IDDVariable<parAbsMaxMessDist>",
      "IDDVariable<parAbsMaxMessDist>.Value() -> f32:6",
      "IDDTypeDesc#1.SetMaxValue(0, f32:6)",
  };
  ASSERT_GE(calls.size(), tail.size());
  EXPECT_EQ(std::vector<std::string>(calls.end() - static_cast<std::ptrdiff_t>(tail.size()), calls.end()), tail);
  // Classes() is the build's first call.
  EXPECT_EQ(calls.front(), "IDDVariable<parFullCalibration>.Classes() -> IDDVariable<parFullCalibration>.Classes");
}

TEST(Builders, TablePointsAndPlaceholders) {
  KernelHost k;
  // Point 31 gets label "Y-Value 31" and bounds ±999999, held as i32.
  auto y = build(k, "LE_InputVolume_1_31");
  EXPECT_EQ(y.var->label_, "Y-Value 31");
  EXPECT_EQ(y.min(), Variant::i32(-999999));
  EXPECT_EQ(y.max(), Variant::i32(999999));
  EXPECT_EQ(y.type->display_format_, "%G");
  EXPECT_EQ(build(k, "LEInputLevelManual_1_7").var->label_, "X-Value 7");
  auto calls = k.calls();
  auto max = std::find_if(calls.begin(), calls.end(), [](auto& l) { return l.find("SetMaxValue") != l.npos; });
  auto min = std::find_if(calls.begin(), calls.end(), [](auto& l) { return l.find("SetMinValue") != l.npos; });
  EXPECT_LT(max, min);  // the upper bound first
  auto hidden = build(k, "parDisplayHidden");
  EXPECT_EQ(hidden.var->label_, "LOCAL");
  // Placeholder variables are built invalid.
  EXPECT_EQ(hidden.var->valid_, platform::kFalse);
  auto languages = build(k, "INSERT_LANGUAGES");
  EXPECT_EQ(languages.var->label_, "|ja|Dummy|zh|dummy");
  EXPECT_EQ(languages.var->valid_, platform::kFalse);
  EXPECT_EQ(build(k, "dummy_menu").var->label_, "");
  // "__ZEK__DTM_is_online" gets no label at all, while dummy_menu gets an empty one.
  EXPECT_FALSE(build(k, "__ZEK__DTM_is_online").var->label_.has_value());
}

TEST(Builders, AnIndexVariableListsItsArraysIndices) {
  KernelHost k;
  auto b = build(k, "format_table_index");
  // Label and type before the classes.
  EXPECT_EQ(k.calls().back(), "IDDVariable<format_table_index>.Classes.SetClass(12, -1)");
  auto list = std::dynamic_pointer_cast<refhost::RefIndexList>(b.type->index_values_);
  ASSERT_TRUE(list);
  auto array = k.host.find_as<refhost::RefArray>("format_table");
  auto elements = std::dynamic_pointer_cast<refhost::RefArrayElementList>(array->elements_);
  // The index list mirrors the array's elements in order, each value the element's index as an
  // i16.
  ASSERT_EQ(list->values_.size(), elements->items_.size());
  for (std::size_t i = 0; i < list->values_.size(); ++i)
    EXPECT_EQ(list->values_[i], Variant::i16(static_cast<std::int16_t>(elements->items_[i]->Index())));
}

// ---- validity ----

TEST(Validity, RulesInBothRequests) {
  struct Case {
    const char* variable;
    Settings values;
    bool valid;
  };
  const Case cases[] = {
      {"parTableNumber", {{"parLinearisation", Variant::i16(241)}}, true},
      {"parTableNumber", {{"parLinearisation", Variant::i16(242)}}, true},
      {"parTableNumber", {{"parLinearisation", Variant::i16(4)}}, true},
      {"parTableNumber", {{"parLinearisation", Variant::i16(0)}}, false},
      {"parTableNumber", {{"parLinearisation", Variant::i16(245)}}, false},
      {"parTableNumber", {{"parLinearisation", Variant::i16(243)}}, false},
      {"parMaxVolume", {{"parLinearisation", Variant::i16(245)}}, true},
      {"parMaxVolume", {{"parLinearisation", Variant::i16(0)}}, true},
      {"parMaxVolume", {{"parLinearisation", Variant::i16(241)}}, false},
      {"parSuppressionDistance", {{"parCheckDistance", Variant::i16(2)}}, false},
      {"parStartMappingRecord", {{"parCheckDistance", Variant::i16(3)}}, false},
      {"parStartMappingRecord", {{"parCheckDistance", Variant::i16(241)}}, true},
      {"parSuppressionDistance", {{"parCheckDistance", Variant::i16(5)}}, true},
      {"parProbeLengthSetup", {{"parProbeFree", Variant::i16(1)}, {"parProbeShortend", Variant::i16(1)}}, true},
      {"parProbeLengthSetup", {{"parProbeFree", Variant::i16(0)}, {"parProbeShortend", Variant::i16(1)}}, false},
      {"parProbeLengthSetup", {{"parProbeFree", Variant::i16(1)}, {"parProbeShortend", Variant::i16(0)}}, false},
      {"parNoOfDecimals", {{"parFormatDisplay_ft", Variant::i16(1)}}, false},
      {"parOutputAtError", {{"parOutputOnAlarm", Variant::i16(253)}}, true},
      {"parFixedCurrentValue", {{"parCurrentOutputMode", Variant::i16(1)}}, false},
      {"par4mAValue", {{"parCurrentOutputMode", Variant::i16(1)}}, true},
      {"parSimulationValueCurrent", {{"parSimulation", Variant::i16(3)}}, true},
      {"parSimulationValueLevel", {{"parSimulation", Variant::i16(3)}}, false},
      {"parZeroDistance", {{"parOperationCode", Variant::i32(52418)}}, true},
      {"parZeroDistance", {{"parOperationCode", Variant::i32(52417)}}, true},
      {"parZeroDistance", {{"parOperationCode", Variant::i16(976)}}, true},
      {"parZeroDistance", {{"parOperationCode", Variant::i16(989)}}, true},
      {"parZeroDistance", {{"parOperationCode", Variant::i16(942)}}, true},
      {"parZeroDistance", {{"parOperationCode", Variant::i16(958)}}, false},
      {"parZeroDistance", {{"parOperationCode", Variant::i16(958)}, {"PrintActivate", Variant::i16(1)}}, true},
      {"parZeroDistance", {{"parOperationCode", Variant::i16(958)}, {"PrintActivate", Variant::i16(-1)}}, false},
      {"parAbsMaxMessDist", {{"parOperationCode", Variant::i16(1)}}, false},
      {"StatusCallback_StdLin", {{"__ZEK__DTM_is_online", Variant::i16(1)}, {"parLevelUllageMode", Variant::i16(1)}}, true},
      {"StatusCallback_StdLin", {{"__ZEK__DTM_is_online", Variant::i16(0)}, {"parLevelUllageMode", Variant::i16(2)}}, true},
      {"StatusCallback_StdLin", {{"__ZEK__DTM_is_online", Variant::i16(0)}, {"parLevelUllageMode", Variant::i16(3)}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variable + std::string(" ") + c.values.front().second.typed_string());
    KernelHost k;
    for (const auto& [n, v] : c.values) k.host.set_value(n, v);
    // A nonzero validity counts as valid.
    EXPECT_EQ(k.host.variable_validity(c.variable) != 0, c.valid);
    auto validity_calls = k.calls();
    ASSERT_FALSE(validity_calls.empty());
    // Validity first sets the flag to true; the rule then clears it when it does not hold.
    EXPECT_EQ(validity_calls.front(), "IDDVariable<" + std::string(c.variable) + ">.SetValid(-1)");
    // The description opens with the same rule.
    auto var = k.host.find_as<refhost::RefVariable>(c.variable);
    // The flag is set opposite to the expected result, so compute_variable itself must set it.
    var->valid_ = c.valid ? platform::kFalse : platform::kTrue;
    k.host.compute_variable(c.variable);
    EXPECT_EQ(var->valid_ != 0, c.valid);
  }
}

TEST(Validity, OnlineStateIsReadFirstAndDecidesAlone) {
  KernelHost k;
  k.host.set_value("__ZEK__DTM_is_online", Variant::i16(1));
  // Online, only the flag is read; the mode is never looked up.
  EXPECT_EQ(reads_of(k, [&] { k.host.variable_validity("StatusCallback_StdLin"); }),
            std::vector<std::string>{"__ZEK__DTM_is_online"});
}

TEST(Validity, ServiceRuleReadsEveryOperand) {
  KernelHost k;
  k.host.set_value("parOperationCode", Variant::i32(52418));
  // The service rule reads the code, PrintActivate, then the code four more times, without
  // stopping early.
  EXPECT_EQ(reads_of(k, [&] { k.host.variable_validity("parHfModul"); }),
            (std::vector<std::string>{"parOperationCode", "PrintActivate", "parOperationCode", "parOperationCode",
                                      "parOperationCode", "parOperationCode"}));
}

TEST(Validity, FixedFormsAndVariablesWithoutARule) {
  for (bool held : {true, false}) {
    SCOPED_TRACE(held);
    KernelHost k;
    for (const char* name : {"parOperationCode", "parLinearisation", "device_status", "parDisplayHidden",
                             "INSERT_LANGUAGES", "isOnline", "LE_InputVolume_1_3"}) {
      // The same held value is put on every variable, so a result that differs from held must come
      // from a fixed form.
      k.host.find_as<refhost::RefVariable>(name)->valid_ = platform::to_vbool(held);
    }
    for (const char* name : {"parOperationCode", "parLinearisation", "device_status"}) {
      k.host.recorder().clear();
      EXPECT_EQ(k.host.variable_validity(name) != 0, held) << name;
      EXPECT_TRUE(k.calls().size() <= 1u) << name;  // at most the host's own Valid(); no look-up
      for (const auto& l : k.calls()) EXPECT_EQ(l.find("IDDKernel"), std::string::npos);
    }
    // These forms ignore what the host holds: parDisplayHidden and INSERT_LANGUAGES are always
    // false, and isOnline and the table point always true.
    EXPECT_EQ(k.host.variable_validity("parDisplayHidden"), platform::kFalse);
    EXPECT_EQ(k.host.variable_validity("INSERT_LANGUAGES"), platform::kFalse);
    EXPECT_EQ(k.host.variable_validity("isOnline"), platform::kTrue);
    EXPECT_EQ(k.host.variable_validity("LE_InputVolume_1_3"), platform::kTrue);
  }
}

TEST(Validity, AFailingLookUpLeavesTheFlagTrue) {
  KernelHost k;
  auto var = k.host.find_as<refhost::RefVariable>("parTableNumber");
  var->valid_ = platform::kFalse;
  // The flag starts false. The opening SetValid(-1) sets it true, and the failed look-up leaves it
  // so.
  k.host.recorder().fail_at(3);  // new ref, Assign, then the look-up fails
  EXPECT_THROW(k.host.variable_validity("parTableNumber"), platform::HostError);
  EXPECT_EQ(var->valid_, platform::kTrue);
}

// ---- texts ----

TEST(Texts, SectionsInTheOrderOfTheirText) {
  KernelHost k;
  // section_tags lists the language tags of a label in the order they appear in its text.
  auto tags = [&](const char* name) { return refhost::section_tags(*k.host.compute_variable(name)->label_); };
  EXPECT_EQ(tags("parEmptyCalibration"), (std::vector<std::string>{"en", "de", "fr", "es", "it", "nl"}));
  EXPECT_EQ(tags("parAbsMaxMessDist"), (std::vector<std::string>{"en"}));
  EXPECT_EQ(tags("parZeroDistance"), (std::vector<std::string>{"en"}));
  EXPECT_EQ(tags("LinTypeX_StdLin"), (std::vector<std::string>{"en", "de", "fr", "it", "es"}));
  // An empty tag stands for an untagged section at the start.
  EXPECT_EQ(tags("ZudChannelID_StdLin"), (std::vector<std::string>{"", "de", "it", "fr", "es"}));
  EXPECT_EQ(tags("__ZEK__DynAvailTime"), (std::vector<std::string>{"", "de"}));
  EXPECT_EQ(tags("isOnline"), (std::vector<std::string>{""}));
}

TEST(Texts, DeviceLabelsCarryEachLanguageOnceAndFitTheDisplay) {
  KernelHost k;
  const std::vector<std::string> all = {"en", "de", "fr", "es", "it", "nl"};
  for (const auto& item : k.host.items().all()) {
    if (item->kind() != host::kind::kVariable) continue;
    auto var = k.host.compute_variable(item->name());
    // Only labels that start with "|en|" are checked.
    if (!var->label_ || var->label_->rfind("|en|", 0) != 0) continue;
    auto tags = refhost::section_tags(*var->label_);
    // English first, each language once, only the description's languages.
    EXPECT_EQ(tags.front(), "en") << item->name();
    auto sorted = tags;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << item->name();
    for (const auto& t : tags) EXPECT_NE(std::find(all.begin(), all.end(), t), all.end()) << item->name() << " " << t;
    // Display labels are no longer than the English where that fits the display.
    auto english = refhost::pick_language(*var->label_, "en");
    auto length = [](const std::string& s) {
      // Counts UTF-8 characters: every byte that is not a continuation byte of the form 10xxxxxx.
      return std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    };
    // English labels over 16 characters are skipped.
    if (length(english) > 16) continue;
    for (const auto& t : tags) {
      EXPECT_LE(length(refhost::pick_language(*var->label_, t)), length(english)) << item->name() << " " << t;
    }
  }
}

}  // namespace
