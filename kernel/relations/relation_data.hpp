/*
 * Lists, as compile-time tables of variable names, which variables are read again after a trigger
 * is written and which variables follow a unit variable. Each relation keeps its name lists in
 * separate static arrays, and the tables refer to them through spans, so no list is copied into a
 * table. Two refresh relations take their refresh list from device parameters minus one name
 * instead of a hand-written array. The static_assert at the end stops the build if any trigger,
 * refresh, unit or governed name is not a registered variable. relations.cpp compiles both tables
 * into item indices in the same order as they appear here.
 */
#pragma once
// Refresh relations (what the host reads again after a trigger variable was written) and unit
// relations (which variables follow a unit variable), in registration order.
#include <array>
#include <span>
#include <string_view>

#include "device/parameter_numbers.hpp"
#include "menus/array_data.hpp"
#include "registry/name_index.hpp"

namespace kernel::relations {

// trigger may hold more than one variable: parDaaRdWrValue_refresh has two. The spans point into
// inline constexpr arrays, which have static storage, so the table never outlives what it refers
// to.
struct RefreshRelation {
  std::string_view name;
  std::span<const std::string_view> trigger;
  std::span<const std::string_view> refresh;
};

// unit names exactly one variable, and items lists every variable that follows it;
// parCustomerUnit_relation, for example, governs six.
struct UnitRelation {
  std::string_view name;
  std::string_view unit;
  std::span<const std::string_view> items;
};

// A reset re-reads every device parameter but parReset; an unlock every one but
// parOperationCode (which puts parReset where parOperationCode stands).
inline constexpr auto kAllButReset = device::device_parameters_except("parReset");
inline constexpr auto kAllButUnlock = device::device_parameters_except(device::kUnlockParameter);

// The two _online_refresh relations use the same triggers as parDistanceUnit_refresh and
// parLevelUllageMode_refresh but refresh fewer names. Both are registered, so a write to
// parDistanceUnit, for example, is a trigger in two relations.
inline constexpr std::string_view kParDistanceUnitOnlineRefreshTrigger[] = {"parDistanceUnit"};
inline constexpr std::string_view kParDistanceUnitOnlineRefreshRefresh[] = {"parCustomerUnit"};
inline constexpr std::string_view kParLevelUllageModeOnlineRefreshTrigger[] = {"parLevelUllageMode"};
inline constexpr std::string_view kParLevelUllageModeOnlineRefreshRefresh[] = {"parLinearisation", "parCustomerUnit"};
inline constexpr std::string_view kParFullCalibrationRefreshTrigger[] = {"parFullCalibration"};
inline constexpr std::string_view kParFullCalibrationRefreshRefresh[] = {"parMaxVolume"};
inline constexpr std::string_view kParOutputOnAlarmRefreshTrigger[] = {"parOutputOnAlarm"};
inline constexpr std::string_view kParOutputOnAlarmRefreshRefresh[] = {"parOutputAtError"};
inline constexpr std::string_view kParReactionLostEchoRefreshTrigger[] = {"parReactionLostEcho"};
inline constexpr std::string_view kParReactionLostEchoRefreshRefresh[] = {"parRampInPercentPerMin"};
inline constexpr std::string_view kParOperationModeRefreshTrigger[] = {"parOperationMode"};
// This list names parOutputOnAlarm and parReactionLostEcho, which are themselves triggers of
// relations above, and parOperationCode, which triggers parOperationCode_refresh.
inline constexpr std::string_view kParOperationModeRefreshRefresh[] = {"parOperationCode", "parOutputOnAlarm", "parMamFilterBorder", "parMamFilterLength", "parOutputDamping", "parReactionLostEcho", "parFirstEchoFactor", "parDelayTimeOnLostEcho", "parInSafetyDistance", "parHKStatistik", "parEOPEvaluation", "parEchoLostRampUp", "parEchoLostRampDown", "parHystereseWidth", "parThresholdNear", "parSimulation", "parApplicationParameter"};
inline constexpr std::string_view kParProbeShortendRefreshTrigger[] = {"parProbeShortend"};
// The probe relations form a chain. parProbeShortend refreshes parProbeFree, which refreshes
// parProbeLengthSetup, which in turn refreshes parProbeLength.
inline constexpr std::string_view kParProbeShortendRefreshRefresh[] = {"parProbeFree", "parProbeLength", "parProbeLengthSetup"};
inline constexpr std::string_view kParProbeFreeRefreshTrigger[] = {"parProbeFree"};
inline constexpr std::string_view kParProbeFreeRefreshRefresh[] = {"parProbeLengthSetup"};
inline constexpr std::string_view kParProbeLengthSetupRefreshTrigger[] = {"parProbeLengthSetup"};
inline constexpr std::string_view kParProbeLengthSetupRefreshRefresh[] = {"parProbeLength"};
inline constexpr std::string_view kParLevelUllageModeRefreshTrigger[] = {"parLevelUllageMode"};
inline constexpr std::string_view kParLevelUllageModeRefreshRefresh[] = {"parLinearisation", "parCustomerUnit", "parInputLevelManual", "parInputVolume", "parMaxVolume", "parCylinderVessel", "parTableNumber", "parInputLevelHalfAutomatic"};
inline constexpr std::string_view kParLinearisationRefreshTrigger[] = {"parLinearisation"};
inline constexpr std::string_view kParLinearisationRefreshRefresh[] = {"parCylinderVessel", "parMaxVolume", "parInputVolume", "parInputLevelManual", "parTableNumber", "parCustomerUnit", "parInputLevelHalfAutomatic"};
inline constexpr std::string_view kParTableNumberRefreshTrigger[] = {"parTableNumber"};
inline constexpr std::string_view kParTableNumberRefreshRefresh[] = {"parInputLevelManual", "parInputLevelHalfAutomatic", "parInputVolume"};
inline constexpr std::string_view kParCheckDistanceRefreshTrigger[] = {"parCheckDistance"};
// parCheckDistance refreshes parStartMappingRecord, and parStartMappingRecord refreshes
// parCheckDistance and itself. parDeleteMapping also lists itself, so a trigger may stand in its
// own refresh list.
inline constexpr std::string_view kParCheckDistanceRefreshRefresh[] = {"parSuppressionDistance", "parStartMappingRecord"};
inline constexpr std::string_view kParStartMappingRecordRefreshTrigger[] = {"parStartMappingRecord"};
inline constexpr std::string_view kParStartMappingRecordRefreshRefresh[] = {"parSuppressionDistance", "parPresMapRange", "parDeleteMapping", "parThresholdFar", "parStartMappingRecord", "parCheckDistance"};
inline constexpr std::string_view kParDeleteMappingRefreshTrigger[] = {"parDeleteMapping"};
inline constexpr std::string_view kParDeleteMappingRefreshRefresh[] = {"parPresMapRange", "parDeleteMapping"};
inline constexpr std::string_view kParCommAddressRefreshTrigger[] = {"parCommAddress"};
inline constexpr std::string_view kParCommAddressRefreshRefresh[] = {"parCurrentOutputMode", "par4mAValue", "par20mAValue", "parFixedCurrentValue"};
inline constexpr std::string_view kParCurrentOutputModeRefreshTrigger[] = {"parCurrentOutputMode"};
inline constexpr std::string_view kParCurrentOutputModeRefreshRefresh[] = {"par4mAValue", "par20mAValue", "parFixedCurrentValue"};
inline constexpr std::string_view kParSimulationRefreshTrigger[] = {"parSimulation"};
inline constexpr std::string_view kParSimulationRefreshRefresh[] = {"parSimulationValueLevel", "parSimulationValueVolume", "parSimulationValueCurrent"};
inline constexpr std::string_view kParFormatDisplayFtRefreshTrigger[] = {"parFormatDisplay_ft"};
inline constexpr std::string_view kParFormatDisplayFtRefreshRefresh[] = {"parNoOfDecimals", "parSeparationCharacter"};
inline constexpr std::string_view kParNoOfDecimalsRefreshTrigger[] = {"parNoOfDecimals"};
inline constexpr std::string_view kParNoOfDecimalsRefreshRefresh[] = {"parMeasuredValue"};
inline constexpr std::string_view kParClearLastErrorRefreshTrigger[] = {"parClearLastError"};
inline constexpr std::string_view kParClearLastErrorRefreshRefresh[] = {"parLastError"};
// parReset and parOperationCode have only a trigger array here. Their refresh lists are
// kAllButReset and kAllButUnlock.
inline constexpr std::string_view kParResetRefreshTrigger[] = {"parReset"};
inline constexpr std::string_view kParOperationCodeRefreshTrigger[] = {"parOperationCode"};
// A write to either index variable re-reads the single value parDaaRdWrValue.
inline constexpr std::string_view kParDaaRdWrValueRefreshTrigger[] = {"parDaaIndex1", "parDaaIndex2"};
inline constexpr std::string_view kParDaaRdWrValueRefreshRefresh[] = {"parDaaRdWrValue"};
inline constexpr std::string_view kParCustomerUnitRefreshTrigger[] = {"parCustomerUnit"};
// These are the same six names, in the same order, as kCustomerUnitGoverned. It is still a
// separate array, so an edit to one does not reach the other.
inline constexpr std::string_view kParCustomerUnitRefreshRefresh[] = {"parMaxVolume", "parMeasuredValue", "parInputVolume", "parSimulationValueVolume", "par4mAValue", "par20mAValue"};
inline constexpr std::string_view kParDistanceUnitRefreshTrigger[] = {"parDistanceUnit"};
// This overlaps kDistanceUnitGoverned but is a different set. It also holds parCustomerUnit,
// parMaxVolume and parThresholdFar, and it lacks parLevelWithinSafetyDistance and parProbeLength.
inline constexpr std::string_view kParDistanceUnitRefreshRefresh[] = {"parCustomerUnit", "parMaxVolume", "parEmptyCalibration", "parFullCalibration", "parInputLevelHalfAutomatic", "parInputLevelManual", "parCylinderVessel", "parSuppressionDistance", "parPresMapRange", "parOffsetOfMeasuredDistance", "parHighBlockingDistance", "parSimulationValueLevel", "parMeasuredDistance", "parMeasuredLevel", "parThresholdFar", "parAbsMaxMessDist", "parEditRangeMaxSampleDist"};

// The 26 entries are in the order relations.cpp compiles its rows. Each .name must be a registered
// item, or item_of there fails the build; the check at the end only covers the variable lists.
inline constexpr std::array kRefreshRelations = std::to_array<RefreshRelation>({
    {.name = "parDistanceUnit_online_refresh", .trigger = kParDistanceUnitOnlineRefreshTrigger, .refresh = kParDistanceUnitOnlineRefreshRefresh},
    {.name = "parLevelUllageMode_online_refresh", .trigger = kParLevelUllageModeOnlineRefreshTrigger, .refresh = kParLevelUllageModeOnlineRefreshRefresh},
    {.name = "parFullCalibration_refresh", .trigger = kParFullCalibrationRefreshTrigger, .refresh = kParFullCalibrationRefreshRefresh},
    {.name = "parOutputOnAlarm_refresh", .trigger = kParOutputOnAlarmRefreshTrigger, .refresh = kParOutputOnAlarmRefreshRefresh},
    {.name = "parReactionLostEcho_refresh", .trigger = kParReactionLostEchoRefreshTrigger, .refresh = kParReactionLostEchoRefreshRefresh},
    {.name = "parOperationMode_refresh", .trigger = kParOperationModeRefreshTrigger, .refresh = kParOperationModeRefreshRefresh},
    {.name = "parProbeShortend_refresh", .trigger = kParProbeShortendRefreshTrigger, .refresh = kParProbeShortendRefreshRefresh},
    {.name = "parProbeFree_refresh", .trigger = kParProbeFreeRefreshTrigger, .refresh = kParProbeFreeRefreshRefresh},
    {.name = "parProbeLengthSetup_refresh", .trigger = kParProbeLengthSetupRefreshTrigger, .refresh = kParProbeLengthSetupRefreshRefresh},
    {.name = "parLevelUllageMode_refresh", .trigger = kParLevelUllageModeRefreshTrigger, .refresh = kParLevelUllageModeRefreshRefresh},
    {.name = "parLinearisation_refresh", .trigger = kParLinearisationRefreshTrigger, .refresh = kParLinearisationRefreshRefresh},
    {.name = "parTableNumber_refresh", .trigger = kParTableNumberRefreshTrigger, .refresh = kParTableNumberRefreshRefresh},
    {.name = "parCheckDistance_refresh", .trigger = kParCheckDistanceRefreshTrigger, .refresh = kParCheckDistanceRefreshRefresh},
    {.name = "parStartMappingRecord_refresh", .trigger = kParStartMappingRecordRefreshTrigger, .refresh = kParStartMappingRecordRefreshRefresh},
    {.name = "parDeleteMapping_refresh", .trigger = kParDeleteMappingRefreshTrigger, .refresh = kParDeleteMappingRefreshRefresh},
    {.name = "parCommAddress_refresh", .trigger = kParCommAddressRefreshTrigger, .refresh = kParCommAddressRefreshRefresh},
    {.name = "parCurrentOutputMode_refresh", .trigger = kParCurrentOutputModeRefreshTrigger, .refresh = kParCurrentOutputModeRefreshRefresh},
    {.name = "parSimulation_refresh", .trigger = kParSimulationRefreshTrigger, .refresh = kParSimulationRefreshRefresh},
    {.name = "parFormatDisplay_ft_refresh", .trigger = kParFormatDisplayFtRefreshTrigger, .refresh = kParFormatDisplayFtRefreshRefresh},
    {.name = "parNoOfDecimals_refresh", .trigger = kParNoOfDecimalsRefreshTrigger, .refresh = kParNoOfDecimalsRefreshRefresh},
    {.name = "parClearLastError_refresh", .trigger = kParClearLastErrorRefreshTrigger, .refresh = kParClearLastErrorRefreshRefresh},
    {.name = "parReset_refresh", .trigger = kParResetRefreshTrigger, .refresh = kAllButReset},
    {.name = "parOperationCode_refresh", .trigger = kParOperationCodeRefreshTrigger, .refresh = kAllButUnlock},
    {.name = "parDaaRdWrValue_refresh", .trigger = kParDaaRdWrValueRefreshTrigger, .refresh = kParDaaRdWrValueRefreshRefresh},
    {.name = "parCustomerUnit_refresh", .trigger = kParCustomerUnitRefreshTrigger, .refresh = kParCustomerUnitRefreshRefresh},
    {.name = "parDistanceUnit_refresh", .trigger = kParDistanceUnitRefreshTrigger, .refresh = kParDistanceUnitRefreshRefresh},
});

// The variables that follow parCustomerUnit in parCustomerUnit_relation.
inline constexpr std::string_view kCustomerUnitGoverned[] = {"parMaxVolume",    "parMeasuredValue",
                                                             "parInputVolume",  "parSimulationValueVolume",
                                                             "par4mAValue",     "par20mAValue"};
// The 16 variables that follow parDistanceUnit in parDistanceUnit_relation.
inline constexpr std::string_view kDistanceUnitGoverned[] = {
    "parAbsMaxMessDist",      "parEditRangeMaxSampleDist",   "parEmptyCalibration",     "parFullCalibration",
    "parInputLevelHalfAutomatic", "parInputLevelManual",     "parCylinderVessel",       "parSuppressionDistance",
    "parPresMapRange",        "parOffsetOfMeasuredDistance", "parHighBlockingDistance", "parSimulationValueLevel",
    "parMeasuredDistance",    "parMeasuredLevel",            "parLevelWithinSafetyDistance", "parProbeLength"};

// Three unit relations, compiled in this order. The table relation's items come from
// menus::kTablePointVariables, so those names must pass the same check below.
inline constexpr std::array kUnitRelations = std::to_array<UnitRelation>({
    {.name = "parCustomerUnit_relation", .unit = "parCustomerUnit", .items = kCustomerUnitGoverned},
    {.name = "parDistanceUnit_relation", .unit = "parDistanceUnit", .items = kDistanceUnitGoverned},
    // Both columns of the linearisation table, level points first, follow the table's unit.
    {.name = "table_unit_relation", .unit = "parLocalCustomerUnit_StdLin", .items = menus::kTablePointVariables},
});

// The check is evaluated at compile time, so a misspelt or unregistered name fails the build with
// the message below.
static_assert([] {
  // variables returns false at the first name whose ordinal among variables is negative; an empty
  // list passes.
  auto variables = [](std::span<const std::string_view> names) {
    for (auto n : names)
      if (registry::ordinal_of(n, host::kind::kVariable) < 0) return false;
    return true;
  };
  // The refresh lists checked here include kAllButReset and kAllButUnlock, so the device
  // parameters they hold must also be registered variables.
  for (const auto& r : kRefreshRelations)
    if (!variables(r.trigger) || !variables(r.refresh)) return false;
  // A unit relation fails if its unit or any governed item is not a variable. Relation names are
  // not checked here.
  for (const auto& r : kUnitRelations)
    if (registry::ordinal_of(r.unit, host::kind::kVariable) < 0 || !variables(r.items)) return false;
  return true;
}(), "relations name registered variables only");

}  // namespace kernel::relations
