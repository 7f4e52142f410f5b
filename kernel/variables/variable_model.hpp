#pragma once
// The description of a variable as one constant row: every facet the builder writes (validity,
// classes, label, help, handling, type, formats, bounds, enumeration, bit enumeration, indexed
// array, unit, actions). Rows read side by side with the description's tables; the emitter
// (emitter.cpp) walks a row and makes the host calls in the order the row names.
//
//   {.name = "parEmptyCalibration", .classes = classes(8), .label = texts::label::kEmptyCalibration,
//    .help = texts::help::kEmptyCalibration, .handling = kUser, .type = Type::Float, .format = "9.3f",
//    .min = number(0), .max = value_of("parAbsMaxMessDist")}
//
// Value-dependent facets are conditions (conditions/expression.hpp) or small named functions
// beside the data (value_dependent.hpp).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include "conditions/access.hpp"
#include "conditions/validity_rules.hpp"
#include "conditions/values.hpp"

namespace kernel::variables {

using conditions::Condition;
using conditions::Values;

enum class Type : std::int32_t {
  Float = 0,
  Signed = 2,
  Unsigned = 3,
  Enumerated = 4,
  BitEnumerated = 5,
  Index = 6,
  Text = 8,
  Date = 11,
};

constexpr bool is_numeric(Type t) { return t == Type::Float || t == Type::Signed || t == Type::Unsigned; }
// Builders of these codes install a new type description; the others use the one the variable has.
constexpr bool gets_new_type_desc(Type t) { return t == Type::Float || t == Type::Signed; }

// The steps of a build. Each writes one group of attributes; a step with nothing to write for a
// row makes no host call.
enum class Step : std::uint8_t {
  Validity,    // the validity rule
  Classes,     // every class code switched off, then the row's switched on
  Label,
  Help,
  Handling,    // read and write switched off, then on as the row says
  Type,        // the type description (a new one or the variable's), its code and size; for numbers
               // the factor and the formats
  LowerBound,  // numbers only
  UpperBound,  // numbers only
  Values,      // the enumeration, the bit enumeration or the indexed array's indices
  Unit,
  Actions,
};
inline constexpr std::size_t kStepCount = static_cast<std::size_t>(Step::Actions) + 1;
using Steps = std::array<Step, kStepCount>;

// The order in which a builder takes the steps, named by what sets it apart; the host sees the
// calls in this order. A row names its order; kOrders holds the steps of each.
enum class Order : std::uint8_t {
  ClassesFirst,     // the device's own variables
  UpperBoundFirst,  // as ClassesFirst, the upper bound before the lower (table points)
  HelpFirst,        // help before label, classes after handling (standard HART variables)
  ClassesLast,      // classes after everything else (code tables, index variables)
};

inline constexpr auto kOrders = [] {
  using enum Step;
  return std::to_array<Steps>({
      {Validity, Classes, Label, Help, Handling, Type, LowerBound, UpperBound, Values, Unit, Actions},
      {Validity, Classes, Label, Help, Handling, Type, UpperBound, LowerBound, Values, Unit, Actions},
      {Validity, Help, Label, Handling, Classes, Type, LowerBound, UpperBound, Values, Unit, Actions},
      {Validity, Label, Help, Handling, Type, LowerBound, UpperBound, Values, Unit, Actions, Classes},
  });
}();
static_assert(kOrders.size() == static_cast<std::size_t>(Order::ClassesLast) + 1, "one list of steps per order");

constexpr const Steps& steps(Order order) { return kOrders[static_cast<std::size_t>(order)]; }

// Every order takes every step once, and the bounds and values after the type description.
static_assert([] {
  for (const auto& order : kOrders) {
    std::array<int, kStepCount> seen{};
    bool typed = false;
    for (Step s : order) {
      if (++seen[static_cast<std::size_t>(s)] != 1) return false;
      if (s == Step::Type) typed = true;
      if ((s == Step::LowerBound || s == Step::UpperBound || s == Step::Values) && !typed) return false;
    }
  }
  return true;
}(), "an order takes each step once, the type description before the bounds and values");

// ---- validity (the rules are in conditions/validity_rules.hpp) ----

using conditions::Validity;

// ---- classes ----

struct Classes {
  std::array<std::int8_t, 3> codes{};
  std::uint8_t count = 0;
};
template <class... C>
consteval Classes classes(C... codes) {
  static_assert(sizeof...(C) <= 3);
  Classes c{};
  for (int code : {static_cast<int>(codes)...}) {
    if (code < 0 || code > 12) throw "class codes are 0 to 12";
    c.codes[c.count++] = static_cast<std::int8_t>(code);
  }
  return c;
}
inline constexpr std::int32_t kClassCodeCount = 13;  // the builder clears codes 0 to 12

// ---- handling ----

struct Handling {
  enum class Kind : std::uint8_t { NotSet, Read, Write, ReadWrite, Conditional };
  Kind kind = Kind::NotSet;
  Condition when = {};  // Conditional: read-write while it holds, read-only otherwise
};
inline constexpr Handling kNotSet{};
inline constexpr Handling kReadOnly{.kind = Handling::Kind::Read};
inline constexpr Handling kWriteOnly{.kind = Handling::Kind::Write};
inline constexpr Handling kReadWrite{.kind = Handling::Kind::ReadWrite};
template <std::size_t N>
constexpr Handling read_write_when(const conditions::Expr<N>& e) {
  return {.kind = Handling::Kind::Conditional, .when = conditions::condition(e)};
}
// The write-access conditions U, S and D.
inline constexpr Handling kUser = read_write_when(conditions::kUserAccess);
inline constexpr Handling kService = read_write_when(conditions::kServiceAccess);
inline constexpr Handling kDiagnostic = read_write_when(conditions::kDiagnosticAccess);

// ---- bounds ----

using BoundFn = platform::Variant (*)(Values&, std::int32_t argument);

struct Bound {
  enum class Kind : std::uint8_t { None, Integer, Real, ValueOf, NegatedValueOf, Computed };
  Kind kind = Kind::None;
  std::int64_t integer = 0;
  double real = 0;
  std::string_view variable = {};  // ValueOf, NegatedValueOf
  BoundFn fn = nullptr;            // Computed
  std::int32_t argument = 0;       // Computed: handed to fn
};
// A constant, typed as the host types constants (16-bit, 32-bit integer or real).
template <class T>
  requires std::is_arithmetic_v<T>
consteval Bound number(T v) {
  if constexpr (std::is_floating_point_v<T>)
    return {.kind = Bound::Kind::Real, .real = v};
  else
    return {.kind = Bound::Kind::Integer, .integer = v};
}
consteval Bound value_of(std::string_view variable) {
  return {.kind = Bound::Kind::ValueOf, .variable = conditions::variable_name(variable)};
}
consteval Bound minus_value_of(std::string_view variable) {
  return {.kind = Bound::Kind::NegatedValueOf, .variable = conditions::variable_name(variable)};
}
consteval Bound computed(BoundFn fn, std::int32_t argument = 0) {
  return {.kind = Bound::Kind::Computed, .fn = fn, .argument = argument};
}

// ---- formats and units ----

// A display format chosen by another value (the edit format stays as it is).
using FormatFn = std::string_view (*)(Values&);
// A unit text chosen by another value.
using UnitFn = std::string_view (*)(Values&);

// ---- enumerations ----

struct EnumValue {
  std::int32_t value;
  std::string_view description;
  std::string_view help = {};
  Condition only_if = {};  // added only while it holds
  bool copied = false;     // description read from the row's copied.source at every build; no help
};

// A value whose description is copied from the row's source variable, in its place among the
// fixed values.
consteval EnumValue copied_value(std::int32_t value) { return {.value = value, .description = {}, .copied = true}; }

template <std::size_t N>
constexpr EnumValue only_if(EnumValue v, const conditions::Expr<N>& e) {
  v.only_if = conditions::condition(e);
  return v;
}

// Values whose descriptions are copied, at every build, from another variable's enumeration:
// the keys are added after the fixed values; a value flagged `copied` among the fixed values
// takes its description from the same source.
struct CopiedEnumeration {
  std::string_view source;
  std::span<const std::int32_t> keys = {};
};

// ---- bit enumerations ----

struct OutputClass {
  std::int32_t kind;
  bool state0;
  bool state1;
};

struct Bit {
  std::int32_t mask;
  std::string_view description = {};
  std::span<const std::int32_t> status_classes = {};
  std::span<const OutputClass> outputs = {};
};

struct BitEnumeration {
  std::span<const Bit> bits;
  bool status = true;           // each bit gets a new status part
  std::string_view copied_from = {};  // descriptions copied from this variable's enumeration
};

// ---- actions ----

struct Actions {
  std::span<const std::string_view> pre_edit = {}, post_edit = {}, post_read = {}, post_write = {};
};

// ---- the row ----

struct Variable {
  std::string_view name;
  Order order = Order::ClassesFirst;
  Validity validity = conditions::kNoRule;
  Classes classes = {};
  std::optional<std::string_view> label = std::nullopt;  // nullopt: no label is set
  std::optional<std::string_view> help = std::nullopt;   // nullopt: no help is set
  Handling handling = kNotSet;
  Type type = Type::Float;
  std::int16_t size = 0;  // 0: no size is set
  std::string_view format = {};  // own display and edit format; empty: "%G" for numbers
  FormatFn display_format = nullptr;
  Bound min = {}, max = {};
  std::span<const EnumValue> enumeration = {};
  CopiedEnumeration copied = {};
  BitEnumeration bits = {};
  std::string_view indexed_array = {};
  std::optional<std::string_view> unit = std::nullopt;  // constant unit text
  UnitFn unit_by = nullptr;
  Actions actions = {};
};

// The highest value the builder can add (SetMaxEnumValue), whatever the conditions.
constexpr std::int32_t highest_value(const Variable& v) {
  std::int32_t high = INT32_MIN;
  for (const auto& e : v.enumeration) high = e.value > high ? e.value : high;
  for (auto k : v.copied.keys) high = k > high ? k : high;
  return high;
}
constexpr std::int32_t highest_mask(const Variable& v) {
  std::int32_t high = 0;
  for (const auto& b : v.bits.bits) high = b.mask > high ? b.mask : high;
  return high;
}

}  // namespace kernel::variables
