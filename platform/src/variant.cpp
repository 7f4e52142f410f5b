/*
 * Implements the host's value rules for Variant: conversion to numbers and text, the typed text
 * form and its parser, comparisons with integer constants, and arithmetic. Numeric paths go
 * through to_double, so text that reads as a number joins arithmetic and comparison while other
 * text raises a type mismatch. Integer results take the narrowest integer of at least the
 * operands' rank, and integer overflow spills into a 64-bit real instead of wrapping.
 */
#include "platform/variant.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/errors.hpp"

namespace platform {

namespace {

[[noreturn]] void type_mismatch(const Variant& v) {
  throw HostError(status::kTypeMismatch, "type mismatch: " + v.typed_string());
}

[[noreturn]] void overflow(double d) {
  throw HostError(status::kOverflow, "overflow: " + Variant::f64(d).to_text());
}

// Non-finite reals get the host's words; finite ones take to_chars' shortest form that reads back
// to the same value, so 4.5 prints as "4.5".
std::string real_text(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d < 0 ? "-Infinity" : "Infinity";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

// The float overload prints an f32's own shortest digits: 0.1f gives "0.1", not the digits of its
// double widening.
std::string real_text(float f) {
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f < 0 ? "-Infinity" : "Infinity";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, r.ptr);
}

// Accepts surrounding spaces and one leading plus sign, which from_chars alone refuses: " +12 "
// reads as 12, while "", "12x", "nan" and "inf" give nothing.
std::optional<double> read_number(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  double d = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  // "nan" and "inf" are words, not numbers, to the host.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(d)) return std::nullopt;
  return d;
}

// A finite result from finite operands, or the host's overflow error.
double checked(double result, double a, double b) {
  // Only a step from finite operands to a non-finite result is an overflow; an infinite or NaN
  // operand passes its result through.
  if (!std::isfinite(result) && std::isfinite(a) && std::isfinite(b)) overflow(result);
  return result;
}

// Rank of a numeric type for the result typing of arithmetic.
int rank(VarType t) {
  // Empty and Bool rank with I16, so true times 1 is an i16; Text ranks with F64, so a text
  // operand gives a 64-bit real.
  switch (t) {
    case VarType::U8: return 0;
    case VarType::Empty:
    case VarType::Bool:
    case VarType::I16: return 1;
    case VarType::I32: return 2;
    case VarType::F32: return 3;
    case VarType::F64:
    case VarType::Text: return 4;
  }
  return 4;
}

// Narrowest integer result of at least the given rank that holds v; a 64-bit real beyond 32 bits.
Variant integer_of_rank(std::int64_t v, int min_rank) {
  // Rank 0 allows u8, rank 1 starts at i16, rank 2 at i32; the 32-bit range is checked at every
  // rank, so 70000 at rank 1 gives an i32 and 3e9 an f64.
  if (min_rank <= 0 && v >= 0 && v <= 255) return Variant::u8(static_cast<std::uint8_t>(v));
  if (min_rank <= 1 && v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max())
    return Variant::i16(static_cast<std::int16_t>(v));
  if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
    return Variant::i32(static_cast<std::int32_t>(v));
  return Variant::f64(static_cast<double>(v));
}

}  // namespace

std::string_view type_name(VarType t) {
  switch (t) {
    case VarType::Empty: return "empty";
    case VarType::U8: return "u8";
    case VarType::I16: return "i16";
    case VarType::I32: return "i32";
    case VarType::F32: return "f32";
    case VarType::F64: return "f64";
    case VarType::Bool: return "bool";
    case VarType::Text: return "text";
  }
  return "?";
}

// Rank 1 skips u8: the constant 200 is an i16 and 40000 an i32.
Variant Variant::integer(std::int64_t v) { return integer_of_rank(v, 1); }

bool Variant::is_integer() const {
  auto t = type();
  return t == VarType::U8 || t == VarType::I16 || t == VarType::I32;
}

bool Variant::is_numeric() const {
  auto t = type();
  return t != VarType::Empty && t != VarType::Text;
}

double Variant::to_double() const {
  switch (type()) {
    case VarType::Empty: return 0;
    case VarType::U8: return as_u8();
    case VarType::I16: return as_i16();
    case VarType::I32: return as_i32();
    case VarType::F32: return as_f32();
    case VarType::F64: return as_f64();
    case VarType::Bool: return as_bool() ? -1 : 0;
    case VarType::Text:
      if (auto d = read_number(as_text())) return *d;
      type_mismatch(*this);
  }
  type_mismatch(*this);
}

std::int16_t Variant::to_i16() const {
  if (type() == VarType::I16) return as_i16();
  double d = std::nearbyint(to_double());  // rounds half to even
  // The negated test also sends NaN to overflow, since NaN fails both comparisons; 32767.5 rounds
  // to 32768 and overflows, while 32766.5 rounds to 32766.
  if (!(d >= std::numeric_limits<std::int16_t>::min() && d <= std::numeric_limits<std::int16_t>::max())) overflow(d);
  return static_cast<std::int16_t>(d);
}

std::int32_t Variant::to_i32() const {
  if (type() == VarType::I32) return as_i32();
  double d = std::nearbyint(to_double());
  if (!(d >= std::numeric_limits<std::int32_t>::min() && d <= std::numeric_limits<std::int32_t>::max())) overflow(d);
  return static_cast<std::int32_t>(d);
}

float Variant::to_f32() const {
  if (type() == VarType::F32) return as_f32();
  double d = to_double();
  // Infinities and NaN convert without error; only a finite value beyond float's largest, such as
  // 1e39, overflows.
  if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) overflow(d);
  return static_cast<float>(d);
}

std::string Variant::to_text() const {
  switch (type()) {
    case VarType::Empty: return "";
    case VarType::U8: return std::to_string(as_u8());
    case VarType::I16: return std::to_string(as_i16());
    case VarType::I32: return std::to_string(as_i32());
    case VarType::F32: return real_text(as_f32());
    case VarType::F64: return real_text(as_f64());
    case VarType::Bool: return as_bool() ? "True" : "False";
    case VarType::Text: return as_text();
  }
  return "";
}

std::string Variant::typed_string() const {
  switch (type()) {
    case VarType::Empty: return "empty";
    case VarType::Bool: return as_bool() ? "bool:true" : "bool:false";
    case VarType::Text: {
      std::string out = "text:\"";
      for (char c : as_text()) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
      }
      return out + "\"";
    }
    default: return std::string(type_name(type())) + ":" + to_text();
  }
}

// Splits on the first colon: without one the whole string is an untyped constant, with one the
// prefix names the type and the rest is the body.
std::optional<Variant> Variant::parse(std::string_view s) {
  auto colon = s.find(':');
  if (colon == std::string_view::npos) {
    if (s == "empty") return Variant();
    std::int64_t i = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), i);
    if (r.ec == std::errc() && r.ptr == s.data() + s.size()) {
      // Untyped integers beyond 32 bits are refused rather than typed as a real, so "3000000000"
      // gives nothing.
      if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
      return integer(i);
    }
    // A string that is not a whole integer, such as "4.5" or "1e3", is tried as a real and typed
    // f64; non-finite reals are refused here.
    double d = 0;
    auto rd = std::from_chars(s.data(), s.data() + s.size(), d);
    if (rd.ec == std::errc() && rd.ptr == s.data() + s.size() && !s.empty() && std::isfinite(d)) return f64(d);
    return std::nullopt;
  }
  auto type = s.substr(0, colon);
  auto body = s.substr(colon + 1);
  // The body is taken verbatim, colons included: "text:a:b" is the text a:b.
  if (type == "text") return text(std::string(body));
  // Refuses an empty body, trailing characters and values outside [lo, hi], so "u8:256" and
  // "i16:+1" give nothing.
  auto whole_int = [&](std::int64_t lo, std::int64_t hi) -> std::optional<std::int64_t> {
    std::int64_t i = 0;
    auto r = std::from_chars(body.data(), body.data() + body.size(), i);
    if (body.empty() || r.ec != std::errc() || r.ptr != body.data() + body.size() || i < lo || i > hi)
      return std::nullopt;
    return i;
  };
  // Read in the value's own width, so that a real written by typed_string reads back exactly;
  // a value beyond that width is refused. Typed reals may be infinite or NaN.
  auto whole_real = [&](auto zero) -> std::optional<decltype(zero)> {
    decltype(zero) d = 0;
    auto r = std::from_chars(body.data(), body.data() + body.size(), d);
    if (body.empty() || r.ec != std::errc() || r.ptr != body.data() + body.size()) return std::nullopt;
    return d;
  };
  if (type == "u8") {
    if (auto i = whole_int(0, 255)) return u8(static_cast<std::uint8_t>(*i));
  } else if (type == "i16") {
    if (auto i = whole_int(-32768, 32767)) return i16(static_cast<std::int16_t>(*i));
  } else if (type == "i32") {
    if (auto i = whole_int(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()))
      return i32(static_cast<std::int32_t>(*i));
  } else if (type == "f32") {
    if (auto d = whole_real(0.0f)) return f32(*d);
  } else if (type == "f64") {
    if (auto d = whole_real(0.0)) return f64(*d);
  } else if (type == "bool") {
    // Accepts the words typed_string writes and the host's numeric spellings -1 and 0.
    if (body == "true" || body == "-1") return boolean(true);
    if (body == "false" || body == "0") return boolean(false);
  }
  return std::nullopt;
}

// All three compare as doubles after to_double, so text "5" equals 5 and empty equals 0.
VBool equals(const Variant& v, std::int64_t constant) {
  return to_vbool(v.to_double() == static_cast<double>(constant));
}

VBool greater_than(const Variant& v, std::int64_t constant) {
  return to_vbool(v.to_double() > static_cast<double>(constant));
}

VBool less_than(const Variant& v, std::int64_t constant) {
  return to_vbool(v.to_double() < static_cast<double>(constant));
}

Variant negate(const Variant& v) {
  // Reals keep their width and text gives an f64; an i32 stays at least i32, so negating its
  // minimum gives an f64; other types go through to_double at rank 1, so u8 3 gives i16 -3 and
  // true gives i16 1.
  switch (v.type()) {
    case VarType::F32: return Variant::f32(-v.as_f32());
    case VarType::F64: return Variant::f64(-v.as_f64());
    case VarType::Text: return Variant::f64(-v.to_double());
    case VarType::I32: return integer_of_rank(-static_cast<std::int64_t>(v.as_i32()), 2);
    default: return integer_of_rank(-static_cast<std::int64_t>(v.to_double()), 1);
  }
}

Variant multiply(const Variant& a, const Variant& b) {
  int r = std::max(rank(a.type()), rank(b.type()));
  // At rank 2 or below both operands are whole and any i32 product fits 64 bits, so the product is
  // exact before narrowing: u8 200 times u8 200 gives i32 40000.
  if (r <= 2) {
    auto p = static_cast<std::int64_t>(a.to_double()) * static_cast<std::int64_t>(b.to_double());
    return integer_of_rank(p, r);
  }
  bool single = r == 3 && rank(a.type()) != 2 && rank(b.type()) != 2;  // a 32-bit real with a 32-bit integer is a 64-bit real
  const double x = a.to_double(), y = b.to_double();
  // The double product is rounded to float before the check, so a product beyond float range
  // overflows although the double was finite.
  if (single) return Variant::f32(static_cast<float>(checked(static_cast<float>(x * y), x, y)));
  return Variant::f64(checked(x * y, x, y));
}

Variant divide(const Variant& a, const Variant& b) {
  double divisor = b.to_double();
  double dividend = a.to_double();
  // Both errors are raised before dividing: 0/0 is an overflow and n/0 a division by zero; empty
  // counts as 0, so empty/empty also overflows.
  if (divisor == 0) {
    if (dividend == 0) overflow(0);  // 0/0 is the host's overflow, not a division by zero
    throw HostError(status::kDivisionByZero, "division by zero");
  }
  // The quotient is an f32 only when an operand is f32 and neither is i32, f64 or text; two
  // integers always give an f64.
  bool single = (a.type() == VarType::F32 || b.type() == VarType::F32) && rank(a.type()) != 2 &&
                rank(b.type()) != 2 && rank(a.type()) != 4 && rank(b.type()) != 4;
  if (single) return Variant::f32(static_cast<float>(checked(static_cast<float>(dividend / divisor), dividend, divisor)));
  return Variant::f64(checked(dividend / divisor, dividend, divisor));
}

}  // namespace platform
