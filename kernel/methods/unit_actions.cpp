// The actions that keep dependent values consistent while the host works without the device:
// the distance unit (metric and imperial conversion), the level/ullage mode and the process
// properties. None of them talks to the device.
#include <array>

#include "conditions/expression.hpp"
#include "methods/method_table.hpp"
#include "variables/value_dependent.hpp"

namespace kernel {

namespace {

using conditions::variable_name;

constexpr auto kIsOnline = variable_name("isOnline");
constexpr auto kDtmIsOnline = variable_name("__ZEK__DTM_is_online");
constexpr auto kDistanceUnit = variable_name("parDistanceUnit");
constexpr auto kDistanceUnitCache = variable_name("parDistanceUnit_cache");
constexpr auto kLevelUllageMode = variable_name("parLevelUllageMode");
constexpr auto kCustomerUnit = variable_name("parCustomerUnit");
constexpr auto kLinearisation = variable_name("parLinearisation");
constexpr auto kProcessProperties = variable_name("parProcessProperties");
constexpr auto kOutputDamping = variable_name("parOutputDamping");

using variables::unit_code::kFeet;
using variables::unit_code::kInch;
using variables::unit_code::kMetre;
using variables::unit_code::kMillimetre;
constexpr std::int32_t kPercent = 57;
constexpr std::int16_t kLinear = 0;  // parLinearisation
// parLevelUllageMode: level or ullage, in the customer unit (CU) or the distance unit (DU).
constexpr std::int16_t kLevelCu = 0, kLevelDu = 1, kUllageCu = 2, kUllageDu = 3;

constexpr double kMillimetresPerInch = 25.4;

// The values held in millimetres or inches, in the order they are converted.
constexpr std::array kDistanceValues = {
    variable_name("parBPHighBlockingDistance"),    variable_name("parBPLowBlockingDistance"),
    variable_name("parDynamicMapSmooth"),          variable_name("parEchoLostRampUp"),
    variable_name("parEchoLostRampDown"),          variable_name("parEOPPosition"),
    variable_name("parEOPShiftFiltered"),          variable_name("parEOPShiftRaw"),
    variable_name("parFilterBreite"),              variable_name("parHystereseWidth"),
    variable_name("parInactiveLength"),            variable_name("parLevelSpeed"),
    variable_name("parLowBlockingDistance"),       variable_name("parMaterialAttenuationConst"),
    variable_name("parPositionOfReferencePulse"),  variable_name("parRangeStaticMap"),
    variable_name("parRangeUpperArea"),            variable_name("parSignalAttenuationConst"),
    variable_name("parStaticMapSmooth"),           variable_name("parThresholdAttenuationConst"),
    variable_name("parUnfilteredDistance"),        variable_name("parUnfilteredDistanceRaw"),
    variable_name("parZeroDistance"),
};
static_assert(kDistanceValues.size() == 23);

bool is_metric(std::int16_t unit) { return unit == kMetre || unit == kMillimetre; }
bool is_imperial(std::int16_t unit) { return unit == kFeet || unit == kInch; }

// Each value computed in double precision and stored as a 32-bit real.
void convert_distance_values(host::IDDBuiltins& b, bool to_inches) {
  for (auto name : kDistanceValues) {
    const double v = b.FloatValue(name);
    b.AssignFloat(name, static_cast<float>(to_inches ? v / kMillimetresPerInch : v * kMillimetresPerInch));
  }
}

}  // namespace

// Offline, in the distance-unit modes the customer unit follows the distance unit.
void distance_unit_offline(MethodRun& run, const Method&) {
  auto& b = run.services();
  if (b.IntValue(kIsOnline) != 0) return;
  const std::int16_t first = b.IntValue(kLevelUllageMode);
  const std::int16_t second = b.IntValue(kLevelUllageMode);
  if (first != kLevelDu && second != kUllageDu) return;
  b.AssignVar(kCustomerUnit, kDistanceUnit);
  run.save();
}

// Offline, a change between metric and imperial converts the distance values; the unit in force
// is then remembered for the next edit.
void distance_unit_post_edit(MethodRun& run, const Method&) {
  auto& b = run.services();
  if (b.IntValue(kDtmIsOnline) != 0) return;
  const std::int16_t old_unit = b.IntValue(kDistanceUnitCache);
  const std::int16_t new_unit = b.IntValue(kDistanceUnit);
  if (is_metric(old_unit) && is_imperial(new_unit)) convert_distance_values(b, true);
  if (is_imperial(old_unit) && is_metric(new_unit)) convert_distance_values(b, false);
  b.AssignInt(kDistanceUnitCache, b.IntValue(kDistanceUnit));
  run.save();
}

// Offline, a new mode switches the linearisation off and sets the customer unit to percent
// (customer-unit modes) or to the distance unit.
void level_ullage_mode_offline(MethodRun& run, const Method&) {
  auto& b = run.services();
  if (b.IntValue(kIsOnline) != 0) return;
  b.AssignInt(kLinearisation, kLinear);
  const std::int16_t first = b.IntValue(kLevelUllageMode);
  const std::int16_t second = b.IntValue(kLevelUllageMode);
  if (first == kLevelCu || second == kUllageCu)
    b.AssignLong(kCustomerUnit, kPercent);
  else
    b.AssignVar(kCustomerUnit, kDistanceUnit);
  run.save();
}

// The output damping that goes with each process property.
void sync_process_properties(MethodRun& run, const Method&) {
  auto& b = run.services();
  switch (b.LongValue(kProcessProperties)) {
    case 0: b.AssignFloat(kOutputDamping, 3.0f); break;   // standard
    case 1: b.AssignFloat(kOutputDamping, 0.0f); break;   // fast change
    case 2: b.AssignFloat(kOutputDamping, 10.0f); break;  // slow change
    case 3: b.AssignFloat(kOutputDamping, 0.0f); break;   // test: no filter
    default: break;
  }
  run.save();
}

}  // namespace kernel
