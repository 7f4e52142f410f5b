#include "variables/value_dependent.hpp"

#include <algorithm>
#include <iterator>


namespace kernel::variables {

using platform::Variant;

namespace {

bool is(const Variant& v, std::int32_t code) { return platform::equals(v, code) != 0; }

// A constant as the host types it: 16-bit where it fits, else 32-bit.
Variant constant(std::int64_t v) { return Variant::integer(v); }
// A negative constant is the negation of the positive one.
Variant signed_constant(std::int32_t v) { return v < 0 ? platform::negate(constant(-std::int64_t{v})) : constant(v); }

// A number of the table below: an integer constant as the host types it, or a real.
struct Number {
  std::int64_t integer = 0;
  double real = 0;
  bool is_real = false;
  Variant value() const { return is_real ? Variant::real(real) : constant(integer); }
};
constexpr Number integer(std::int64_t v) { return {.integer = v}; }
constexpr Number real(double v) { return {.real = v, .is_real = true}; }

// How a value becomes a value in a unit, in the arithmetic the description writes (the host sees
// the result's type, and the rounding of each step).
struct Conversion {
  enum class Op : std::uint8_t {
    Keep,           // x
    Times,          // x * n
    Over,           // (x * 1) / n
    TimesOneOver,   // x * (1 / n)
    Fixed,          // n, whatever x is
  };
  Op op = Op::Keep;
  Number n = {};

  Variant operator()(const Variant& x) const {
    switch (op) {
      case Op::Keep: return x;
      case Op::Times: return platform::multiply(x, n.value());
      case Op::Over: return platform::divide(platform::multiply(x, constant(1)), n.value());
      case Op::TimesOneOver: return platform::multiply(x, platform::divide(constant(1), n.value()));
      case Op::Fixed: return n.value();
    }
    return x;
  }
};
constexpr Conversion kKeep{};
constexpr Conversion times(Number n) { return {.op = Conversion::Op::Times, .n = n}; }
constexpr Conversion over(Number n) { return {.op = Conversion::Op::Over, .n = n}; }
constexpr Conversion times_one_over(Number n) { return {.op = Conversion::Op::TimesOneOver, .n = n}; }
constexpr Conversion fixed(Number n) { return {.op = Conversion::Op::Fixed, .n = n}; }

// The distance units (values of parDistanceUnit and of parCustomerUnit) and what each makes of
// the values that follow it. The last row serves any other code.
struct DistanceUnit {
  std::int32_t code;
  bool inches;                     // lengths and speeds the device keeps in millimetres are shown in inches
  Conversion millimetres;          // M(v): a length v in millimetres
  Conversion level;                // L(v): a level v in millimetres
  Conversion sample_range;         // R: the largest sample distance
  Conversion smallest_mapping;     // 0.3 m, the smallest mapping range
  Conversion customer_limit;       // +-99999 in the customer unit
};
constexpr std::int32_t kAnyOther = -1;
constexpr DistanceUnit kDistanceUnits[] = {
    {.code = unit_code::kFeet,
     .inches = true,
     .millimetres = over(real(25.4)),
     .level = over(real(304.8)),
     .sample_range = times(integer(12)),
     .smallest_mapping = fixed(real(0.984)),
     .customer_limit = times_one_over(real(304.8))},
    {.code = unit_code::kMetre,
     .inches = false,
     .millimetres = kKeep,
     .level = times(real(0.001)),
     .sample_range = times(integer(1000)),
     .smallest_mapping = kKeep,
     .customer_limit = times_one_over(integer(1000))},
    {.code = unit_code::kInch,
     .inches = true,
     .millimetres = over(real(25.4)),
     .level = over(real(25.4)),
     .sample_range = kKeep,
     .smallest_mapping = fixed(real(11.811)),
     .customer_limit = times_one_over(real(25.4))},
    {.code = unit_code::kMillimetre,
     .inches = false,
     .millimetres = kKeep,
     .level = kKeep,
     .sample_range = kKeep,
     .smallest_mapping = times(integer(1000)),
     .customer_limit = kKeep},
    {.code = kAnyOther,
     .inches = false,
     .millimetres = kKeep,
     .level = kKeep,
     .sample_range = times(integer(1000)),
     .smallest_mapping = kKeep,
     .customer_limit = kKeep},
};
static_assert(std::size(kDistanceUnits) > 0 && std::end(kDistanceUnits)[-1].code == kAnyOther,
              "the last row serves any other code");

// The row of the unit code a variable holds, read once.
const DistanceUnit& distance_unit(Values& values, std::string_view variable) {
  const auto unit = values.read(variable);
  for (const auto& u : kDistanceUnits)
    if (u.code == kAnyOther || is(unit, u.code)) return u;
  return std::end(kDistanceUnits)[-1];
}

}  // namespace

Variant millimetres(Values& values, std::int32_t v) {
  return distance_unit(values, operand::kDistanceUnit).millimetres(signed_constant(v));
}

Variant sample_range(Values& values, std::int32_t) {
  const auto& unit = distance_unit(values, operand::kDistanceUnit);
  return unit.sample_range(values.read(operand::kSampleDistance));
}

Variant level_in_distance_unit(Values& values, std::int32_t v) {
  return distance_unit(values, operand::kDistanceUnit).level(signed_constant(v));
}

Variant smallest_mapping_range(Values& values, std::int32_t) {
  return distance_unit(values, operand::kDistanceUnit).smallest_mapping(Variant::real(0.3));
}

Variant customer_volume_limit(Values& values, std::int32_t sign) {
  return distance_unit(values, operand::kCustomerUnit).customer_limit(signed_constant(sign < 0 ? -99999 : 99999));
}

Variant lowest_alarm_current(Values& values, std::int32_t) {
  constexpr auto kWireType = conditions::variable_name("parWireType");
  auto wire = values.read(kWireType);
  if (is(wire, 0)) return Variant::real(3.6);
  if (is(wire, 1)) return Variant::real(2.4);
  return Variant::real(3.6);
}

// 52417 in the WHG mode, else 52416. The factory and device service codes lie above it: the
// conditions compare them, the device's own service procedure writes its code, a user types neither.
Variant highest_unlock_code(Values& values, std::int32_t) {
  return Variant::i32(is(values.read(operand::kOperationMode), 1) ? 52417 : 52416);
}

std::string_view length_unit(Values& values) {
  return distance_unit(values, operand::kDistanceUnit).inches ? "in" : "mm";
}

std::string_view speed_unit(Values& values) {
  return distance_unit(values, operand::kDistanceUnit).inches ? "in/s" : "mm/s";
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
