#include "variables/value_dependent.hpp"

#include <algorithm>

#include "settings/access_codes.hpp"

namespace kernel::variables {

using platform::Variant;

namespace {

bool is(const Variant& v, std::int32_t code) { return platform::equals(v, code) != 0; }

// A constant as the host types it: 16-bit where it fits, else 32-bit.
Variant constant(std::int64_t v) { return Variant::integer(v); }
// A negative constant is the negation of the positive one.
Variant signed_constant(std::int32_t v) { return v < 0 ? platform::negate(constant(-std::int64_t{v})) : constant(v); }

}  // namespace

Variant millimetres(Values& values, std::int32_t v) {
  auto unit = values.read(operand::kDistanceUnit);
  if (is(unit, unit_code::kFeet) || is(unit, unit_code::kInch))
    return platform::divide(platform::multiply(signed_constant(v), constant(1)), Variant::real(25.4));
  return signed_constant(v);
}

Variant sample_range(Values& values, std::int32_t) {
  auto unit = values.read(operand::kDistanceUnit);
  if (is(unit, unit_code::kMetre)) return platform::multiply(values.read(operand::kSampleDistance), constant(1000));
  if (is(unit, unit_code::kFeet)) return platform::multiply(values.read(operand::kSampleDistance), constant(12));
  if (is(unit, unit_code::kInch) || is(unit, unit_code::kMillimetre)) return values.read(operand::kSampleDistance);
  return platform::multiply(values.read(operand::kSampleDistance), constant(1000));
}

Variant level_in_distance_unit(Values& values, std::int32_t v) {
  auto unit = values.read(operand::kDistanceUnit);
  if (is(unit, unit_code::kFeet))
    return platform::divide(platform::multiply(signed_constant(v), constant(1)), Variant::real(304.8));
  if (is(unit, unit_code::kMetre)) return platform::multiply(signed_constant(v), Variant::real(0.001));
  if (is(unit, unit_code::kInch))
    return platform::divide(platform::multiply(signed_constant(v), constant(1)), Variant::real(25.4));
  return signed_constant(v);
}

Variant smallest_mapping_range(Values& values, std::int32_t) {
  auto unit = values.read(operand::kDistanceUnit);
  if (is(unit, unit_code::kMetre)) return Variant::real(0.3);
  if (is(unit, unit_code::kFeet)) return Variant::real(0.984);
  if (is(unit, unit_code::kInch)) return Variant::real(11.811);
  if (is(unit, unit_code::kMillimetre)) return platform::multiply(Variant::real(0.3), constant(1000));
  return Variant::real(0.3);
}

Variant customer_volume_limit(Values& values, std::int32_t sign) {
  auto unit = values.read(operand::kCustomerUnit);
  Variant factor;
  if (is(unit, unit_code::kMetre))
    factor = platform::divide(constant(1), constant(1000));
  else if (is(unit, unit_code::kFeet))
    factor = platform::divide(constant(1), Variant::real(304.8));
  else if (is(unit, unit_code::kInch))
    factor = platform::divide(constant(1), Variant::real(25.4));
  else
    return Variant::i32(sign < 0 ? -99999 : 99999);
  return platform::multiply(signed_constant(sign < 0 ? -99999 : 99999), factor);
}

Variant lowest_alarm_current(Values& values, std::int32_t) {
  constexpr auto kWireType = conditions::variable_name("parWireType");
  auto wire = values.read(kWireType);
  if (is(wire, 0)) return Variant::real(3.6);
  if (is(wire, 1)) return Variant::real(2.4);
  return Variant::real(3.6);
}

// 52417 in the WHG mode, else 52416; and at least the factory code in force, which a user enters
// here too (the default, 52418, lies above both).
Variant highest_unlock_code(Values& values, std::int32_t) {
  const std::int32_t bound = is(values.read(operand::kOperationMode), 1) ? 52417 : 52416;
  return Variant::i32(std::max(bound, settings::access_codes().factory_code));
}

std::string_view length_unit(Values& values) {
  auto unit = values.read(operand::kDistanceUnit);
  if (is(unit, unit_code::kFeet)) return "in";
  if (is(unit, unit_code::kMetre)) return "mm";
  if (is(unit, unit_code::kInch)) return "in";
  return "mm";
}

std::string_view speed_unit(Values& values) {
  auto unit = values.read(operand::kDistanceUnit);
  if (is(unit, unit_code::kFeet)) return "in/s";
  if (is(unit, unit_code::kMetre)) return "mm/s";
  if (is(unit, unit_code::kInch)) return "in/s";
  return "mm/s";
}

std::string_view measured_value_format(Values& values) {
  constexpr auto kDecimals = conditions::variable_name("parNoOfDecimals");
  if (is(values.read(kDecimals), 0)) return "9.0f";
  if (is(values.read(kDecimals), 1)) return "9.1f";
  if (is(values.read(kDecimals), 2)) return "9.2f";
  if (is(values.read(kDecimals), 3)) return "9.3f";
  return "9.3f";
}

}  // namespace kernel::variables
