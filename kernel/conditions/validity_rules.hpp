#pragma once
// Validity rules of variables. A variable's row names its rule; the same rule opens the
// variable's description (ComputeVarAttrs) and answers ComputeVarValidity.
#include "conditions/access.hpp"

namespace kernel::conditions {

struct Validity {
  enum class Form : std::uint8_t {
    NoRule,      // the flag stays as the host holds it
    Always,      // true
    Never,       // false
    Expression,  // true, then the expression's result
    Online,      // true; while offline, then the expression's result
  };
  Form form = Form::NoRule;
  Condition expression = {};
};

inline constexpr Validity kNoRule{};
inline constexpr Validity kAlwaysValid{.form = Validity::Form::Always};
inline constexpr Validity kNeverValid{.form = Validity::Form::Never};
template <std::size_t N>
constexpr Validity valid_when(const Expr<N>& e) {
  return {.form = Validity::Form::Expression, .expression = condition(e)};
}
template <std::size_t N>
constexpr Validity valid_online_or(const Expr<N>& e) {
  return {.form = Validity::Form::Online, .expression = condition(e)};
}

// The frame's online state, the only online input of a rule.
inline constexpr std::string_view kDtmOnline = variable_name("__ZEK__DTM_is_online");

namespace rule {

inline constexpr auto kLinearisation = variable_name("parLinearisation");
inline constexpr auto kLevelUllageMode = variable_name("parLevelUllageMode");
inline constexpr auto kCheckDistance = variable_name("parCheckDistance");
inline constexpr auto kCurrentOutputMode = variable_name("parCurrentOutputMode");
inline constexpr auto kSimulation = variable_name("parSimulation");

// 0 "decimal" (1 is "ft-in-1/16''")
inline constexpr auto kDecimalDisplay = eq("parFormatDisplay_ft", 0);
// 253 "user specific"
inline constexpr auto kUserSpecificAlarm = eq("parOutputOnAlarm", 253);
// 2 "ramp %/min"
inline constexpr auto kRampOnEchoLoss = eq("parReactionLostEcho", 2);
// 1 "modified"
inline constexpr auto kProbeModified = eq("parProbeShortend", 1);
// 1 "free" and 1 "modified"
inline constexpr auto kFreeModifiedProbe = eq("parProbeFree", 1) && eq("parProbeShortend", 1);
// 241 "manual", 242 "semi-automatic", 4 "table on"
inline constexpr auto kTableInUse =
    eq(kLinearisation, 241) || eq(kLinearisation, 242) || eq(kLinearisation, 4);
inline constexpr auto kSemiAutomatic = eq(kLinearisation, 242);
inline constexpr auto kManual = eq(kLinearisation, 241);
inline constexpr auto kManualOrSemiAutomatic = eq(kLinearisation, 241) || eq(kLinearisation, 242);
// 245 "horizontal cyl", 0 "linear"
inline constexpr auto kCylinderOrLinear = eq(kLinearisation, 245) || eq(kLinearisation, 0);
inline constexpr auto kHorizontalCylinder = eq(kLinearisation, 245);
// not 3 "dist. unknown" or 2 "dist. too big"
inline constexpr auto kDistanceUsable = !(eq(kCheckDistance, 3) || eq(kCheckDistance, 2));
// 2 "fixed current", 1 "curr.turn down"
inline constexpr auto kFixedCurrent = eq(kCurrentOutputMode, 2);
inline constexpr auto kCurrentTurnDown = eq(kCurrentOutputMode, 1);
// 1 "sim. level", 2 "sim. volume", 3 "sim. current"
inline constexpr auto kSimulatingLevel = eq(kSimulation, 1);
inline constexpr auto kSimulatingVolume = eq(kSimulation, 2);
inline constexpr auto kSimulatingCurrent = eq(kSimulation, 3);
// 0 "level CU", 2 "ullage CU"
inline constexpr auto kCustomerUnitMode = eq(kLevelUllageMode, 0) || eq(kLevelUllageMode, 2);

}  // namespace rule

// The rules as rows name them.
inline constexpr Validity kDecimalDisplayRule = valid_when(rule::kDecimalDisplay);
inline constexpr Validity kUserSpecificAlarmRule = valid_when(rule::kUserSpecificAlarm);
inline constexpr Validity kRampOnEchoLossRule = valid_when(rule::kRampOnEchoLoss);
inline constexpr Validity kProbeModifiedRule = valid_when(rule::kProbeModified);
inline constexpr Validity kFreeModifiedProbeRule = valid_when(rule::kFreeModifiedProbe);
inline constexpr Validity kTableInUseRule = valid_when(rule::kTableInUse);
inline constexpr Validity kSemiAutomaticRule = valid_when(rule::kSemiAutomatic);
inline constexpr Validity kManualRule = valid_when(rule::kManual);
inline constexpr Validity kManualOrSemiAutomaticRule = valid_when(rule::kManualOrSemiAutomatic);
inline constexpr Validity kCylinderOrLinearRule = valid_when(rule::kCylinderOrLinear);
inline constexpr Validity kHorizontalCylinderRule = valid_when(rule::kHorizontalCylinder);
inline constexpr Validity kDistanceUsableRule = valid_when(rule::kDistanceUsable);
inline constexpr Validity kFixedCurrentRule = valid_when(rule::kFixedCurrent);
inline constexpr Validity kCurrentTurnDownRule = valid_when(rule::kCurrentTurnDown);
inline constexpr Validity kSimulatingLevelRule = valid_when(rule::kSimulatingLevel);
inline constexpr Validity kSimulatingVolumeRule = valid_when(rule::kSimulatingVolume);
inline constexpr Validity kSimulatingCurrentRule = valid_when(rule::kSimulatingCurrent);
inline constexpr Validity kOnlineOrCustomerUnitModeRule = valid_online_or(rule::kCustomerUnitMode);
// The service parameters: valid while the unlock parameter holds a service code or the host prints.
inline constexpr Validity kServiceRule = valid_when(kServiceParametersShown);

// isOnline = 1: the frame reads from the device (parLinearisation's "clear table").
inline constexpr auto kOnline = eq("isOnline", 1);

}  // namespace kernel::conditions
