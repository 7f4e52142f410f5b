#pragma once
// Attributes that follow other variables' current values: the compound write-access
// conditions, and the bounds, units and formats that the distance unit, the customer unit, the
// wire type, the operation mode and the number of decimals choose. Each reads its operands
// anew at every build, in the order written.
#include "conditions/validity_rules.hpp"
#include "variables/variable_model.hpp"

namespace kernel::variables {

namespace operand {
inline constexpr auto kDistanceUnit = conditions::variable_name("parDistanceUnit");
inline constexpr auto kCustomerUnit = conditions::variable_name("parCustomerUnit");
inline constexpr auto kOperationMode = conditions::variable_name("parOperationMode");
inline constexpr auto kSampleDistance = conditions::variable_name("parEditRangeMaxSampleDist");
inline constexpr auto kMaxDistance = conditions::variable_name("parAbsMaxMessDist");
}  // namespace operand

// Distance unit codes (values of parDistanceUnit and of parCustomerUnit). What each unit makes
// of the values that follow it is one table, in value_dependent.cpp.
namespace unit_code {
inline constexpr std::int32_t kFeet = 44;
inline constexpr std::int32_t kMetre = 45;
inline constexpr std::int32_t kInch = 47;
inline constexpr std::int32_t kMillimetre = 49;
}  // namespace unit_code

// ---- compound write-access conditions ----
namespace access {
using conditions::eq;
using conditions::kUserAccess;
using conditions::rule::kCustomerUnitMode;  // 0 "level CU" or 2 "ullage CU"
using conditions::rule::kLevelUllageMode;
using conditions::rule::kLinearisation;

inline constexpr auto kCurrentOutput = kUserAccess && eq("parCommAddress", 0);
inline constexpr auto kLinearisationMode = kUserAccess && kCustomerUnitMode;
inline constexpr auto kProbeLength = kUserAccess && eq("parProbeShortend", 1) && eq("parProbeLengthSetup", 0);
inline constexpr auto kInputLevelManual =
    kUserAccess && ((eq(kLinearisation, 241) && eq(kLevelUllageMode, 0)) || eq(kLevelUllageMode, 2));
inline constexpr auto kInputVolume = kUserAccess && conditions::rule::kManualOrSemiAutomatic && kCustomerUnitMode;
inline constexpr auto kMaxVolume =
    kUserAccess && (eq(kLinearisation, 0) || eq(kLinearisation, 245) || eq(kLinearisation, 243)) && kCustomerUnitMode;
inline constexpr auto kCylinderVessel = kUserAccess && conditions::rule::kHorizontalCylinder && kCustomerUnitMode;
// The unlock parameter itself is read-only in the german WHG mode.
inline constexpr auto kOperationCode = !eq(operand::kOperationMode, 1);
}  // namespace access

inline constexpr Handling kCurrentOutputAccess = read_write_when(access::kCurrentOutput);
inline constexpr Handling kLinearisationAccess = read_write_when(access::kLinearisationMode);
inline constexpr Handling kProbeLengthAccess = read_write_when(access::kProbeLength);
inline constexpr Handling kInputLevelManualAccess = read_write_when(access::kInputLevelManual);
inline constexpr Handling kInputVolumeAccess = read_write_when(access::kInputVolume);
inline constexpr Handling kMaxVolumeAccess = read_write_when(access::kMaxVolume);
inline constexpr Handling kCylinderVesselAccess = read_write_when(access::kCylinderVessel);
inline constexpr Handling kOperationCodeAccess = read_write_when(access::kOperationCode);

// ---- bounds ----

// M(v): a length v in millimetres shown in the distance unit's length: v / 25.4 for feet and
// inches, v itself otherwise.
platform::Variant millimetres(Values& values, std::int32_t v);
// R: the largest sample distance in the distance unit's length: x 1000 for metres (and any
// unknown unit), x 12 for feet, as it is for inches and millimetres.
platform::Variant sample_range(Values& values, std::int32_t);
// L(v): a level v in millimetres in the distance unit itself.
platform::Variant level_in_distance_unit(Values& values, std::int32_t v);
// The smallest mapping range, 0.3 m in the distance unit.
platform::Variant smallest_mapping_range(Values& values, std::int32_t);
// sign x 99999 in the customer unit, when that is a length.
platform::Variant customer_volume_limit(Values& values, std::int32_t sign);
// The lowest alarm current the wire type allows.
platform::Variant lowest_alarm_current(Values& values, std::int32_t);
// The largest unlock code: one more in the german WHG mode.
platform::Variant highest_unlock_code(Values& values, std::int32_t);

inline constexpr Bound kM(std::int32_t v) { return {.kind = Bound::Kind::Computed, .fn = millimetres, .argument = v}; }
inline constexpr Bound kR{.kind = Bound::Kind::Computed, .fn = sample_range};

// ---- units and formats ----

// "in" for feet and inches, "mm" otherwise (the device keeps these lengths in millimetres).
std::string_view length_unit(Values& values);
// "in/s" for feet and inches, "mm/s" otherwise.
std::string_view speed_unit(Values& values);
// "9.0f" to "9.3f" by the number of decimals; "9.3f" for any other value.
std::string_view measured_value_format(Values& values);

}  // namespace kernel::variables
