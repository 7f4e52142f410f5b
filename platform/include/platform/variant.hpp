#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/bool16.hpp"

namespace platform {

enum class VarType : std::uint8_t { Empty, U8, I16, I32, F32, F64, Bool, Text };

std::string_view type_name(VarType t);  // "empty", "u8", "i16", "i32", "f32", "f64", "bool", "text"

// A value that carries its own type, as the host hands values over.
class Variant {
 public:
  Variant() = default;
  static Variant u8(std::uint8_t v) { return Variant(Storage(std::in_place_index<1>, v)); }
  static Variant i16(std::int16_t v) { return Variant(Storage(std::in_place_index<2>, v)); }
  static Variant i32(std::int32_t v) { return Variant(Storage(std::in_place_index<3>, v)); }
  static Variant f32(float v) { return Variant(Storage(std::in_place_index<4>, v)); }
  static Variant f64(double v) { return Variant(Storage(std::in_place_index<5>, v)); }
  static Variant boolean(bool v) { return Variant(Storage(std::in_place_index<6>, v)); }
  static Variant text(std::string v) { return Variant(Storage(std::in_place_index<7>, std::move(v))); }

  // Typing of constants in a host of this kind: an integer that fits 16 bits is a 16-bit
  // integer, a larger one a 32-bit integer (beyond that a 64-bit real); a real is a 64-bit real.
  static Variant integer(std::int64_t v);
  static Variant real(double v) { return f64(v); }

  VarType type() const { return static_cast<VarType>(v_.index()); }
  bool empty() const { return type() == VarType::Empty; }
  bool is_integer() const;  // u8, i16, i32
  bool is_numeric() const;  // integers, reals and booleans

  std::uint8_t as_u8() const { return std::get<1>(v_); }
  std::int16_t as_i16() const { return std::get<2>(v_); }
  std::int32_t as_i32() const { return std::get<3>(v_); }
  float as_f32() const { return std::get<4>(v_); }
  double as_f64() const { return std::get<5>(v_); }
  bool as_bool() const { return std::get<6>(v_); }
  const std::string& as_text() const { return std::get<7>(v_); }

  // Numeric value as the host converts it: empty is 0, true is -1, a text that reads as a
  // number is that number. Anything else raises a type-mismatch error.
  double to_double() const;
  // Conversions with rounding to even and range checks, as the host's conversions do.
  std::int16_t to_i16() const;
  std::int32_t to_i32() const;
  float to_f32() const;
  std::string to_text() const;  // the value as plain text ("958", "4.5", "True")

  // "i16:958", "f64:4.5", "text:\"abc\"", "empty": the typed form used in traces and the CLI.
  std::string typed_string() const;
  // Reads "958", "4.5" (typed as constants are) or "i32:958", "f64:4.5", "u8:3", "bool:true",
  // "text:abc", "empty". Returns nothing for malformed input.
  static std::optional<Variant> parse(std::string_view s);

  friend bool operator==(const Variant& a, const Variant& b) { return a.v_ == b.v_; }

 private:
  using Storage = std::variant<std::monostate, std::uint8_t, std::int16_t, std::int32_t, float, double,
                               bool, std::string>;
  explicit Variant(Storage s) : v_(std::move(s)) {}
  Storage v_;
};

// Host semantics of comparisons and arithmetic on values.
// Comparisons with an integer constant are numeric; the result is -1 (true) or 0 (false).
VBool equals(const Variant& v, std::int64_t constant);
VBool greater_than(const Variant& v, std::int64_t constant);
VBool less_than(const Variant& v, std::int64_t constant);
// Logical operators on comparison results (bitwise on 16-bit integers, as the host does).
constexpr VBool logical_or(VBool a, VBool b) { return static_cast<VBool>(a | b); }
constexpr VBool logical_and(VBool a, VBool b) { return static_cast<VBool>(a & b); }
constexpr VBool logical_not(VBool a) { return static_cast<VBool>(~a); }

// Arithmetic: the result takes the wider type of the operands; integer arithmetic that leaves
// its type's range widens (16-bit to 32-bit to 64-bit real) instead of wrapping.
Variant negate(const Variant& v);
Variant multiply(const Variant& a, const Variant& b);
Variant divide(const Variant& a, const Variant& b);  // real division; error on division by zero

}  // namespace platform
