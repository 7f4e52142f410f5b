/*
 * Tests for the platform Variant: how integer and real constants get their types, numeric
 * comparisons against integer constants, bitwise logical operators, arithmetic that widens its
 * result type, rounding and range-checked conversions, and the typed text form used by parse and
 * typed_string. The helpers same and raises turn Variant equality and HostError codes into gtest
 * assertion results whose messages show typed values and formatted status codes. Most tests are
 * tables of rows, each run under a SCOPED_TRACE of its name so a failure points at the row. Errors
 * are expected as HostError exceptions whose code is one of the status constants.
 */
#include "platform/variant.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bool16.hpp"
#include "platform/errors.hpp"

namespace {

using platform::HostError;
using platform::Variant;
using platform::VarType;
using platform::VBool;
namespace status = platform::status;

// Short names for the two VBool results so the comparison and logical tables stay readable;
// results are compared to them directly with EXPECT_EQ.
constexpr VBool T = platform::kTrue;
constexpr VBool F = platform::kFalse;

// Same type and same value, reported in the typed form on failure.
::testing::AssertionResult same(const Variant& actual, const Variant& expected) {
  // On failure both sides are printed in typed form, so a type difference such as i16 against i32
  // shows even when the numbers print alike.
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << actual.typed_string() << ", expected "
                                       << expected.typed_string();
}

// Runs the call and checks that it raised a host error with the given code.
::testing::AssertionResult raises(std::int32_t code, const std::function<void()>& call) {
  // Only HostError is caught here; any other exception leaves this helper and is reported by gtest
  // as an unexpected exception.
  try {
    call();
  } catch (const HostError& e) {
    // A HostError with another code fails with both codes formatted, plus the error's own message.
    if (e.code() == code) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "raised " << platform::format_status(e.code()) << " (" << e.what()
                                         << "), expected " << platform::format_status(code);
  }
  // Reaching here means the call finished without throwing, which is also a failure.
  return ::testing::AssertionFailure() << "returned normally, expected " << platform::format_status(code);
}

// ---------------------------------------------------------------------------------------------
// Typing of constants

TEST(VariantConstants, IntegerTakesTheNarrowestTypeThatHoldsIt) {
  struct Row {
    const char* name;
    std::int64_t value;
    Variant expected;
  };
  // Each range is probed at its limit and one step past it. For example 32768 exceeds the i16
  // maximum of 32767 and becomes i32, while 2147483648 exceeds the i32 maximum and becomes f64
  // rather than a 64-bit integer. The row with 200 shows u8 is not chosen even when the value fits
  // it.
  const Row rows[] = {
      {"zero", 0, Variant::i16(0)},
      {"largest 16-bit", 32767, Variant::i16(32767)},
      {"one past 16-bit", 32768, Variant::i32(32768)},
      {"smallest 16-bit", -32768, Variant::i16(-32768)},
      {"one below 16-bit", -32769, Variant::i32(-32769)},
      {"small positive is not 8-bit", 200, Variant::i16(200)},
      {"largest 32-bit", 2147483647, Variant::i32(2147483647)},
      {"one past 32-bit", 2147483648LL, Variant::f64(2147483648.0)},
      {"smallest 32-bit", -2147483648LL, Variant::i32(std::numeric_limits<std::int32_t>::min())},
      {"one below 32-bit", -2147483649LL, Variant::f64(-2147483649.0)},
      {"largest 64-bit", std::numeric_limits<std::int64_t>::max(), Variant::f64(9223372036854775807.0)},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_TRUE(same(Variant::integer(r.value), r.expected));
  }
}

// A whole real such as 4.0 still gives f64, not an integer type.
TEST(VariantConstants, RealIsAlwaysA64BitReal) {
  EXPECT_TRUE(same(Variant::real(4.0), Variant::f64(4.0)));
  EXPECT_TRUE(same(Variant::real(-0.5), Variant::f64(-0.5)));
}

// ---------------------------------------------------------------------------------------------
// Comparisons with integer constants

TEST(VariantComparison, IsNumericAcrossTypes) {
  struct Row {
    const char* name;
    Variant value;
    std::int64_t constant;
    VBool eq, gt, lt;
  };
  // Each row gives the expected result of all three comparisons, and for these inputs exactly one
  // of them is T. The rows cover booleans read as numbers (true equals -1, so it is below 0),
  // empty read as 0, negative zero equal to 0, and numeric text with exponent, sign or surrounding
  // spaces.
  const Row rows[] = {
      {"u8 equal", Variant::u8(200), 200, T, F, F},
      {"u8 above", Variant::u8(255), 254, F, T, F},
      {"i16 below", Variant::i16(-5), -4, F, F, T},
      {"i16 equal at minimum", Variant::i16(-32768), -32768, T, F, F},
      {"i32 above", Variant::i32(70000), 69999, F, T, F},
      {"i32 equal at maximum", Variant::i32(2147483647), 2147483647, T, F, F},
      {"f32 fraction above", Variant::f32(2.5f), 2, F, T, F},
      {"f32 whole equal", Variant::f32(3.0f), 3, T, F, F},
      {"f64 fraction below", Variant::f64(-0.5), 0, F, F, T},
      {"f64 negative zero equals zero", Variant::f64(-0.0), 0, T, F, F},
      {"f64 beyond 32 bits", Variant::f64(3000000000.0), 3000000000LL, T, F, F},
      {"true is -1", Variant::boolean(true), -1, T, F, F},
      {"true is below 0", Variant::boolean(true), 0, F, F, T},
      {"false is 0", Variant::boolean(false), 0, T, F, F},
      {"empty is 0", Variant(), 0, T, F, F},
      {"empty is below 1", Variant(), 1, F, F, T},
      {"numeric text equal", Variant::text("12"), 12, T, F, F},
      {"numeric text negative", Variant::text("-7"), -6, F, F, T},
      {"real text above", Variant::text("4.5"), 4, F, T, F},
      {"exponent text", Variant::text("1e3"), 1000, T, F, F},
      {"text with surrounding spaces", Variant::text(" 12 "), 12, T, F, F},
      {"text with plus sign", Variant::text("+5"), 4, F, T, F},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // The three comparisons are checked independently, so a row can show which one is wrong.
    EXPECT_EQ(platform::equals(r.value, r.constant), r.eq);
    EXPECT_EQ(platform::greater_than(r.value, r.constant), r.gt);
    EXPECT_EQ(platform::less_than(r.value, r.constant), r.lt);
  }
}

// Checks that all three comparisons raise kTypeMismatch for one text; the trace quotes the text so
// the empty and the space-only cases can be told apart in the output.
void expect_comparisons_mismatch(const char* t) {
  SCOPED_TRACE(std::string("text \"") + t + "\"");
  const Variant v = Variant::text(t);
  // The comparison result is discarded; only the raised code matters.
  EXPECT_TRUE(raises(status::kTypeMismatch, [&] { platform::equals(v, 0); }));
  EXPECT_TRUE(raises(status::kTypeMismatch, [&] { platform::greater_than(v, 0); }));
  EXPECT_TRUE(raises(status::kTypeMismatch, [&] { platform::less_than(v, 0); }));
}

TEST(VariantComparison, TextThatIsNotANumberIsATypeMismatch) {
  // An empty or blank text is a mismatch even though an empty Variant compares as 0; "12abc" and
  // "1.2.3" show that a leading number is not accepted on its own, and "-" that a bare sign is not
  // a number.
  for (const char* t : {"abc", "", " ", "12abc", "1.2.3", "-"}) expect_comparisons_mismatch(t);
}

// The host reads neither NaN nor infinity from text. Taken as a NaN, such a text would compare
// neither equal, greater nor less, and a range check on it would silently pass as "outside".
TEST(VariantComparison, NanOrInfinityTextIsATypeMismatch) {
  for (const char* t : {"nan", "NaN", "inf", "Infinity", "-Infinity"}) expect_comparisons_mismatch(t);
}

TEST(VariantComparison, LogicalOperatorsCombineResultsBitwise) {
  struct Row {
    const char* name;
    VBool result, expected;
  };
  const Variant two = Variant::text("2");
  // The last two rows trace a range test with the text "2": greater_than(2,1) is T and
  // less_than(2,3) is T, so AND gives T; less_than(2,0) is F and greater_than(2,2) is F, so OR
  // gives F.
  const Row rows[] = {
      {"or true false", platform::logical_or(T, F), T},
      {"or false false", platform::logical_or(F, F), F},
      {"and true false", platform::logical_and(T, F), F},
      {"and true true", platform::logical_and(T, T), T},
      {"not true", platform::logical_not(T), F},
      {"not false", platform::logical_not(F), T},
      // Bitwise on other integers: 1 AND 2 is 0, NOT 1 is -2.
      {"and of 1 and 2", platform::logical_and(1, 2), 0},
      {"not of 1", platform::logical_not(1), -2},
      {"range test inside",
       platform::logical_and(platform::greater_than(two, 1), platform::less_than(two, 3)), T},
      {"range test outside",
       platform::logical_or(platform::less_than(two, 0), platform::greater_than(two, 2)), F},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.result, r.expected);
  }
}

// ---------------------------------------------------------------------------------------------
// Arithmetic

enum class Op { Negate, Multiply, Divide };

// Dispatches one table row to its operation so a single loop covers all three; negation uses only
// a and ignores b.
Variant apply(Op op, const Variant& a, const Variant& b) {
  switch (op) {
    case Op::Negate: return platform::negate(a);
    case Op::Multiply: return platform::multiply(a, b);
    case Op::Divide: return platform::divide(a, b);
  }
  // Reached only for a value outside the listed enumerators and yields an empty Variant.
  return {};
}

TEST(VariantArithmetic, ResultTypeWidensInsteadOfWrapping) {
  struct Row {
    const char* name;
    Op op;
    Variant a, b;
    Variant expected;
  };
  // Placeholder second operand for negation rows.
  const Variant none;
  // The result keeps its type while the value fits and otherwise widens along u8, i16, i32, f64.
  // Traces: negating i16 -32768 gives 32768, beyond the i16 maximum, so i32; negating the i32
  // minimum gives 2147483648, so f64; 16*16=256 exceeds 255, so i16. f32 mixed with u8 or i16
  // stays f32 but with i32 becomes f64, division of integers gives f64, and numeric text operands
  // give f64.
  const Row rows[] = {
      // Negation
      {"neg i16", Op::Negate, Variant::i16(5), none, Variant::i16(-5)},
      {"neg i16 maximum", Op::Negate, Variant::i16(32767), none, Variant::i16(-32767)},
      {"neg i16 minimum widens to i32", Op::Negate, Variant::i16(-32768), none, Variant::i32(32768)},
      {"neg i32 stays i32", Op::Negate, Variant::i32(5), none, Variant::i32(-5)},
      {"neg i32 maximum", Op::Negate, Variant::i32(2147483647), none, Variant::i32(-2147483647)},
      {"neg i32 minimum widens to f64", Op::Negate, Variant::i32(std::numeric_limits<std::int32_t>::min()), none,
       Variant::f64(2147483648.0)},
      {"neg u8 gives i16", Op::Negate, Variant::u8(5), none, Variant::i16(-5)},
      {"neg f32 stays f32", Op::Negate, Variant::f32(1.5f), none, Variant::f32(-1.5f)},
      {"neg f64", Op::Negate, Variant::f64(2.25), none, Variant::f64(-2.25)},
      {"neg true is i16 1", Op::Negate, Variant::boolean(true), none, Variant::i16(1)},
      {"neg empty is i16 0", Op::Negate, Variant(), none, Variant::i16(0)},
      {"neg numeric text is f64", Op::Negate, Variant::text("5"), none, Variant::f64(-5.0)},

      // Multiplication of integers
      {"u8 * u8 in range", Op::Multiply, Variant::u8(15), Variant::u8(17), Variant::u8(255)},
      {"u8 * u8 beyond 8 bits", Op::Multiply, Variant::u8(16), Variant::u8(16), Variant::i16(256)},
      {"u8 * i16", Op::Multiply, Variant::u8(3), Variant::i16(4), Variant::i16(12)},
      {"i16 * i16 in range", Op::Multiply, Variant::i16(200), Variant::i16(100), Variant::i16(20000)},
      {"i16 * i16 beyond 16 bits", Op::Multiply, Variant::i16(200), Variant::i16(200), Variant::i32(40000)},
      {"i16 minimum * -1", Op::Multiply, Variant::i16(-32768), Variant::i16(-1), Variant::i32(32768)},
      {"i16 minimum * 1", Op::Multiply, Variant::i16(-32768), Variant::i16(1), Variant::i16(-32768)},
      {"i32 * i16 stays i32", Op::Multiply, Variant::i32(2), Variant::i16(3), Variant::i32(6)},
      {"i32 * i32 reaching i32 minimum", Op::Multiply, Variant::i32(-65536), Variant::i32(32768),
       Variant::i32(std::numeric_limits<std::int32_t>::min())},
      {"i32 * i32 one past 32 bits", Op::Multiply, Variant::i32(65536), Variant::i32(32768),
       Variant::f64(2147483648.0)},
      {"i32 * i32 far beyond 32 bits", Op::Multiply, Variant::i32(2147483647), Variant::i32(2147483647),
       Variant::f64(4611686014132420609.0)},
      {"true * i16", Op::Multiply, Variant::boolean(true), Variant::i16(5), Variant::i16(-5)},
      {"empty * i16", Op::Multiply, Variant(), Variant::i16(5), Variant::i16(0)},
      // Multiplication with reals
      {"f32 * i16", Op::Multiply, Variant::f32(1.5f), Variant::i16(2), Variant::f32(3.0f)},
      {"u8 * f32", Op::Multiply, Variant::u8(2), Variant::f32(0.25f), Variant::f32(0.5f)},
      {"f32 * f32", Op::Multiply, Variant::f32(1.5f), Variant::f32(1.5f), Variant::f32(2.25f)},
      {"f32 * i32 is f64", Op::Multiply, Variant::f32(1.5f), Variant::i32(2), Variant::f64(3.0)},
      {"i32 * f32 is f64", Op::Multiply, Variant::i32(3), Variant::f32(0.5f), Variant::f64(1.5)},
      {"f32 * f64", Op::Multiply, Variant::f32(0.5f), Variant::f64(3.0), Variant::f64(1.5)},
      {"i16 * f64", Op::Multiply, Variant::i16(-3), Variant::f64(0.5), Variant::f64(-1.5)},
      {"numeric text * i16", Op::Multiply, Variant::text("2.5"), Variant::i16(2), Variant::f64(5.0)},

      // Division is real division
      {"i16 / i16", Op::Divide, Variant::i16(7), Variant::i16(2), Variant::f64(3.5)},
      {"i16 / i16 exact", Op::Divide, Variant::i16(6), Variant::i16(3), Variant::f64(2.0)},
      {"u8 / u8", Op::Divide, Variant::u8(1), Variant::u8(4), Variant::f64(0.25)},
      {"i32 / i32", Op::Divide, Variant::i32(70000), Variant::i32(7), Variant::f64(10000.0)},
      {"f32 / i16", Op::Divide, Variant::f32(3.0f), Variant::i16(2), Variant::f32(1.5f)},
      {"i16 / f32", Op::Divide, Variant::i16(1), Variant::f32(4.0f), Variant::f32(0.25f)},
      {"f32 / u8", Op::Divide, Variant::f32(1.0f), Variant::u8(8), Variant::f32(0.125f)},
      {"f32 / f32", Op::Divide, Variant::f32(1.0f), Variant::f32(3.0f), Variant::f32(1.0f / 3.0f)},
      {"f32 / i32 is f64", Op::Divide, Variant::f32(3.0f), Variant::i32(2), Variant::f64(1.5)},
      {"f32 / f64", Op::Divide, Variant::f32(1.0f), Variant::f64(3.0), Variant::f64(1.0 / 3.0)},
      {"f64 / i16", Op::Divide, Variant::f64(-9.0), Variant::i16(4), Variant::f64(-2.25)},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_TRUE(same(apply(r.op, r.a, r.b), r.expected));
  }
}

TEST(VariantArithmetic, ErrorsAreRaisedAsHostErrors) {
  struct Row {
    const char* name;
    Op op;
    Variant a, b;
    std::int32_t code;
  };
  const Variant none;
  // Zero divisors of every kind count as zero: integer 0, 0.0 and -0.0, empty, false and the text
  // "0". Non-numeric text raises kTypeMismatch in any operation.
  const Row rows[] = {
      {"i16 / 0", Op::Divide, Variant::i16(1), Variant::i16(0), status::kDivisionByZero},
      {"i32 / u8 0", Op::Divide, Variant::i32(70000), Variant::u8(0), status::kDivisionByZero},
      {"f64 / 0.0", Op::Divide, Variant::f64(1.5), Variant::f64(0.0), status::kDivisionByZero},
      {"f64 / -0.0", Op::Divide, Variant::f64(1.5), Variant::f64(-0.0), status::kDivisionByZero},
      {"f32 / empty", Op::Divide, Variant::f32(2.0f), Variant(), status::kDivisionByZero},
      {"i16 / false", Op::Divide, Variant::i16(2), Variant::boolean(false), status::kDivisionByZero},
      {"i16 / text 0", Op::Divide, Variant::i16(2), Variant::text("0"), status::kDivisionByZero},
      {"neg of non-numeric text", Op::Negate, Variant::text("abc"), none, status::kTypeMismatch},
      {"non-numeric text * i16", Op::Multiply, Variant::text("x"), Variant::i16(1), status::kTypeMismatch},
      {"i16 / non-numeric text", Op::Divide, Variant::i16(1), Variant::text("x"), status::kTypeMismatch},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // The operation's result is discarded; only the raised code is checked.
    EXPECT_TRUE(raises(r.code, [&] { apply(r.op, r.a, r.b); }));
  }
}

// A 32-bit real result that does not fit a float overflows, as converting the same value with
// to_f32 does; it must not turn into infinity.
TEST(VariantArithmetic, SingleResultBeyondFloatRangeOverflows) {
  // 3e38 times 2, or divided by 0.5, gives 6e38, above the float maximum of about 3.4e38.
  const float big = 3e38f;
  EXPECT_TRUE(raises(status::kOverflow, [&] { platform::multiply(Variant::f32(big), Variant::i16(2)); }));
  EXPECT_TRUE(raises(status::kOverflow, [&] { platform::divide(Variant::f32(big), Variant::f32(0.5f)); }));
  // The same 6e38 computed as a double and converted with to_f32 must raise the same code, so
  // arithmetic and conversion agree.
  EXPECT_TRUE(raises(status::kOverflow, [&] { Variant::f64(static_cast<double>(big) * 2).to_f32(); }));
}

// ---------------------------------------------------------------------------------------------
// Conversions

enum class To { I16, I32, F32 };

TEST(VariantConversion, RoundsHalfToEvenAndChecksTheRange) {
  struct Row {
    const char* name;
    Variant value;
    To to;
    std::optional<double> expected;  // nothing: the conversion overflows
  };
  // An empty optional marks rows that expect kOverflow instead of a value.
  const std::optional<double> overflow;
  // Ties round to the even neighbour: 0.5 to 0, 1.5 to 2, 2.5 to 2, 3.5 to 4. The range check
  // follows rounding: 32767.5 rounds to 32768 and overflows, while -32768.5 rounds to -32768 and
  // fits, and -32768.6 rounds to -32769 and overflows. For f32 a value too small to represent
  // underflows to 0 instead of raising, while too large a magnitude raises kOverflow.
  const Row rows[] = {
      {"i16 from 0.5", Variant::f64(0.5), To::I16, 0.0},
      {"i16 from 1.5", Variant::f64(1.5), To::I16, 2.0},
      {"i16 from 2.5", Variant::f64(2.5), To::I16, 2.0},
      {"i16 from 3.5", Variant::f64(3.5), To::I16, 4.0},
      {"i16 from -2.5", Variant::f64(-2.5), To::I16, -2.0},
      {"i16 from -3.5", Variant::f64(-3.5), To::I16, -4.0},
      {"i16 from 2.6", Variant::f64(2.6), To::I16, 3.0},
      {"i16 from f32 2.5", Variant::f32(2.5f), To::I16, 2.0},
      {"i16 from text 2.5", Variant::text("2.5"), To::I16, 2.0},
      {"i16 from true", Variant::boolean(true), To::I16, -1.0},
      {"i16 from empty", Variant(), To::I16, 0.0},
      {"i16 from u8 255", Variant::u8(255), To::I16, 255.0},
      {"i16 from 32767.4", Variant::f64(32767.4), To::I16, 32767.0},
      {"i16 from 32767.5", Variant::f64(32767.5), To::I16, overflow},
      {"i16 from -32768.5", Variant::f64(-32768.5), To::I16, -32768.0},
      {"i16 from -32768.6", Variant::f64(-32768.6), To::I16, overflow},
      {"i16 from i32 32768", Variant::i32(32768), To::I16, overflow},
      {"i16 from i32 -32768", Variant::i32(-32768), To::I16, -32768.0},
      {"i16 from infinity", Variant::f64(std::numeric_limits<double>::infinity()), To::I16, overflow},

      {"i32 from 2.5", Variant::f64(2.5), To::I32, 2.0},
      {"i32 from -0.5", Variant::f64(-0.5), To::I32, 0.0},
      {"i32 from i16", Variant::i16(-5), To::I32, -5.0},
      {"i32 from 2147483647.4", Variant::f64(2147483647.4), To::I32, 2147483647.0},
      {"i32 from 2147483647.5", Variant::f64(2147483647.5), To::I32, overflow},
      {"i32 from -2147483648.5", Variant::f64(-2147483648.5), To::I32, -2147483648.0},
      {"i32 from -2147483649", Variant::f64(-2147483649.0), To::I32, overflow},
      {"i32 from f32 2^31", Variant::f32(2147483648.0f), To::I32, overflow},
      {"i32 from 1e10", Variant::f64(1e10), To::I32, overflow},

      {"f32 from 0.1", Variant::f64(0.1), To::F32, static_cast<double>(0.1f)},
      {"f32 from i32", Variant::i32(16777216), To::F32, 16777216.0},
      {"f32 from largest float", Variant::f64(std::numeric_limits<float>::max()), To::F32,
       static_cast<double>(std::numeric_limits<float>::max())},
      {"f32 from tiny real underflows to 0", Variant::f64(1e-50), To::F32, 0.0},
      {"f32 from 1e39", Variant::f64(1e39), To::F32, overflow},
      {"f32 from -1e39", Variant::f64(-1e39), To::F32, overflow},
      {"f32 from largest double", Variant::f64(std::numeric_limits<double>::max()), To::F32, overflow},
      {"f32 from text 1e39", Variant::text("1e39"), To::F32, overflow},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Returns double so one expected column serves all three targets; every i16, i32 and float
    // value converts to double exactly.
    const auto convert = [&]() -> double {
      switch (r.to) {
        case To::I16: return r.value.to_i16();
        case To::I32: return r.value.to_i32();
        case To::F32: return r.value.to_f32();
      }
      // Reached only for a target outside the enumerators; NaN never equals an expected value, so
      // such a row fails.
      return std::nan("");
    };
    if (r.expected) {
      // Exact comparison; the 0.1 row therefore expects 0.1 rounded to float and widened back, not
      // 0.1 itself.
      EXPECT_EQ(convert(), *r.expected);
    } else {
      // The conversion runs inside raises so its overflow is caught and checked.
      EXPECT_TRUE(raises(status::kOverflow, [&] { convert(); }));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Typed text form

TEST(VariantTypedText, ParseAcceptsPlainAndTypedForms) {
  struct Row {
    const char* text;
    std::optional<Variant> expected;  // nothing: rejected
  };
  const std::optional<Variant> rejected;
  // Plain numbers are typed as integer constants are, decimals become f64, and the word empty
  // gives an empty Variant. A typed form "type:value" keeps its type and is range checked for it;
  // text after "text:" is taken whole, colons included, so the split is at the first colon. bool
  // accepts only true and false.
  const Row rows[] = {
      // Plain numbers are typed as constants are.
      {"958", Variant::i16(958)},
      {"-5", Variant::i16(-5)},
      {"32767", Variant::i16(32767)},
      {"32768", Variant::i32(32768)},
      {"-32769", Variant::i32(-32769)},
      {"70000", Variant::i32(70000)},
      {"4.5", Variant::f64(4.5)},
      {"-0.25", Variant::f64(-0.25)},
      {"empty", Variant()},
      // Typed forms keep their type.
      {"i32:958", Variant::i32(958)},
      {"i32:-2147483648", Variant::i32(std::numeric_limits<std::int32_t>::min())},
      {"f64:4.5", Variant::f64(4.5)},
      {"f64:3", Variant::f64(3.0)},
      {"f32:0.5", Variant::f32(0.5f)},
      {"u8:3", Variant::u8(3)},
      {"u8:255", Variant::u8(255)},
      {"i16:-5", Variant::i16(-5)},
      {"bool:true", Variant::boolean(true)},
      {"bool:false", Variant::boolean(false)},
      {"text:abc", Variant::text("abc")},
      {"text:", Variant::text("")},
      {"text:a:b", Variant::text("a:b")},
      // Malformed input.
      {"", rejected},
      {"abc", rejected},
      {"u8:256", rejected},
      {"u8:-1", rejected},
      {"i16:40000", rejected},
      {"i16:-32769", rejected},
      {"i32:2147483648", rejected},
      {"x:1", rejected},
      {"i32:", rejected},
      {"i32:1.5", rejected},
      {"f64:", rejected},
      {"f64:1.5x", rejected},
      {"f64:1e400", rejected},
      {"f32:1e39", rejected},  // beyond float range, as u8:256 is beyond u8
      {"bool:yes", rejected},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string("parse \"") + r.text + "\"");
    const auto got = Variant::parse(r.text);
    if (!r.expected) {
      // gtest evaluates the streamed message only when the expectation fails, that is when got
      // holds a value, so got-> is never applied to an empty optional.
      EXPECT_FALSE(got.has_value()) << "read as " << got->typed_string();
    } else if (!got) {
      // A rejected input that should parse is reported here, before any dereference of got.
      ADD_FAILURE() << "rejected, expected " << r.expected->typed_string();
    } else {
      EXPECT_TRUE(same(*got, *r.expected));
    }
  }
}

TEST(VariantTypedText, ValuesReadBackFromTheirTypedForm) {
  struct Row {
    const char* name;
    Variant value;
  };
  // typed_string must be precise enough for parse to return an identical value: extremes,
  // denormals, negative infinity, and 2^53+2, where consecutive doubles are 2 apart. The i32 958
  // row shows the typed prefix keeps i32 where plain "958" would give i16.
  const Row rows[] = {
      {"f64 0.1", Variant::f64(0.1)},
      {"f64 1e-300", Variant::f64(1e-300)},
      {"f64 -123.456", Variant::f64(-123.456)},
      {"f64 one third", Variant::f64(1.0 / 3.0)},
      {"f64 largest", Variant::f64(std::numeric_limits<double>::max())},
      {"f64 smallest denormal", Variant::f64(std::numeric_limits<double>::denorm_min())},
      {"f64 2^53 + 2", Variant::f64(9007199254740994.0)},
      {"f64 negative infinity", Variant::f64(-std::numeric_limits<double>::infinity())},
      {"f32 3.14159", Variant::f32(3.14159f)},
      // Its shortest text lies so close to the midpoint between two floats that reading it as
      // a double first and then narrowing lands on the neighbouring float.
      {"f32 7.038531e-26", Variant::f32(0x1.5c87fap-84f)},
      {"f32 -7.038531e-26", Variant::f32(-0x1.5c87fap-84f)},
      {"f32 0.1", Variant::f32(0.1f)},
      {"f32 largest", Variant::f32(std::numeric_limits<float>::max())},
      {"f32 smallest denormal", Variant::f32(std::numeric_limits<float>::denorm_min())},
      {"f32 16777215", Variant::f32(16777215.0f)},
      {"u8", Variant::u8(7)},
      {"i16 minimum", Variant::i16(-32768)},
      {"i32 maximum", Variant::i32(2147483647)},
      {"i32 that fits 16 bits", Variant::i32(958)},
      {"bool", Variant::boolean(false)},
      {"empty", Variant()},
  };
  for (const auto& r : rows) {
    const std::string typed = r.value.typed_string();
    SCOPED_TRACE(std::string(r.name) + " written as " + typed);
    const auto back = Variant::parse(typed);
    // ASSERT ends the whole test on a rejected text, skipping the remaining rows rather than
    // dereferencing an empty result.
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(same(*back, r.value));
  }
}

// Checked with signbit because numeric comparison cannot tell -0.0 from 0.0.
TEST(VariantTypedText, NegativeZeroKeepsItsSign) {
  const auto back = Variant::parse(Variant::f64(-0.0).typed_string());
  ASSERT_TRUE(back.has_value());
  // The type is asserted first so as_f64 is called only on an F64 value.
  ASSERT_EQ(back->type(), VarType::F64);
  EXPECT_TRUE(std::signbit(back->as_f64()));
}

}  // namespace
