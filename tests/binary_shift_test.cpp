/*
 * Checks the shift routines of kernel::binary_shift against plain C++ shifts on the unsigned bit
 * pattern of u8, i16 and i32 Variants, then pins the edges: counts at and beyond the width, the
 * extreme int32 counts, and negative counts, which reverse the direction. A further table shows
 * that float, double, text, boolean and empty Variants raise a ComponentError naming the routine
 * that ends up shifting. A last table checks IsNaNOrInfinite on special doubles. Each shift result
 * goes through same(), so a result of the right value but another Variant type fails.
 */
#include "methods/binary_shift.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "platform/bool16.hpp"
#include "platform/errors.hpp"
#include "platform/variant.hpp"

namespace {

using kernel::binary_shift::IsNaNOrInfinite;
using kernel::binary_shift::LShift;
using kernel::binary_shift::RShift;
using platform::Variant;

// The extreme counts. kMinCount cannot be negated within int32, so it gets its own rows in the
// edge table and stays out of the negation test; -kMaxCount still fits, being kMinCount + 1.
constexpr std::int32_t kMinCount = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMaxCount = std::numeric_limits<std::int32_t>::max();

// Same type and same value, reported in the typed form on failure.
::testing::AssertionResult same(const Variant& actual, const Variant& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << actual.typed_string() << ", expected "
                                       << expected.typed_string();
}

// Both shifts act on the bit pattern of the value in its own width: bits pushed out are lost,
// and a right shift brings in zeros from the top (the sign bit is not copied).
TEST(BinaryShift, ShiftsTheBitPatternWithinTheValuesOwnWidth) {
  // Every u8 value with every count below its width of 8. The expected value is C++'s own shift on
  // the promoted int, cut back to 8 bits by the cast: 200 left by 1 is 400, which becomes 144.
  for (int v = 0; v <= 255; ++v) {
    const auto u = static_cast<std::uint8_t>(v);
    for (int n = 0; n < 8; ++n) {
      EXPECT_TRUE(same(RShift(Variant::u8(u), n), Variant::u8(static_cast<std::uint8_t>(u >> n))))
          << "RShift u8 " << v << " by " << n;
      EXPECT_TRUE(same(LShift(Variant::u8(u), n), Variant::u8(static_cast<std::uint8_t>(u << n))))
          << "LShift u8 " << v << " by " << n;
    }
  }
  // All 65536 i16 values. bits holds the same 16 bits unsigned, so >> brings in zeros rather than
  // copies of the sign: -1 is 0xFFFF, and by 1 that gives 0x7FFF, which is 32767.
  for (int v = -32768; v <= 32767; ++v) {
    const auto bits = static_cast<std::uint16_t>(v);
    const Variant x = Variant::i16(static_cast<std::int16_t>(v));
    for (int n = 0; n < 16; ++n) {
      EXPECT_TRUE(same(RShift(x, n), Variant::i16(static_cast<std::int16_t>(bits >> n))))
          << "RShift i16 " << v << " by " << n;
      // The left shift happens in int after promotion, then goes through uint16_t before int16_t,
      // so bits pushed beyond bit 15 are dropped.
      EXPECT_TRUE(same(LShift(x, n), Variant::i16(static_cast<std::int16_t>(static_cast<std::uint16_t>(bits << n)))))
          << "LShift i16 " << v << " by " << n;
    }
  }
  // 32 bits are too many to try each value, so the list mixes small numbers, values around 2^16
  // and 2^30, alternating bit patterns, the largest positive, negatives and the most negative
  // value.
  const std::int32_t i32_values[] = {0,          1,           -1,         2,           7,
                                     65535,      65536,       -65536,     0x40000000,  0x55555555,
                                     0x7FFFFFFF, -0x2AAAAAAB, 0x12345678, -0x12345678, kMinCount};
  for (const std::int32_t v : i32_values) {
    // Working on uint32_t keeps both shifts defined for counts 0 to 31 and makes >> logical;
    // counts of 32 and more are left to the edge table.
    const auto bits = static_cast<std::uint32_t>(v);
    for (int n = 0; n < 32; ++n) {
      EXPECT_TRUE(same(RShift(Variant::i32(v), n), Variant::i32(static_cast<std::int32_t>(bits >> n))))
          << "RShift i32 " << v << " by " << n;
      EXPECT_TRUE(same(LShift(Variant::i32(v), n), Variant::i32(static_cast<std::int32_t>(bits << n))))
          << "LShift i32 " << v << " by " << n;
    }
  }
}

// Picks which routine a table row calls.
enum class Dir { Right, Left };

// Counts at and past the width give 0, but the type of that 0 is not always the value's. For an
// i32, a left shift by 32 or more, or a right shift by kMinCount, gives an i16 zero. A right shift
// by 32 or more, or a left shift by kMinCount, keeps i32. u8 and i16 rows keep their type in every
// case.
TEST(BinaryShift, EdgesOfValueAndCount) {
  struct Row {
    const char* name;
    Dir dir;
    Variant value;
    std::int32_t count;
    Variant expected;
  };
  // Named once because the most negative i32 is both an input and an expected result.
  const Variant i32_min = Variant::i32(kMinCount);
  // Each row holds the routine, the value, the count and the exact Variant expected, type
  // included. For R i16 -32768 by 15, the pattern 0x8000 moved 15 places right leaves 1.
  const Row rows[] = {
      {"R i16 -1 by 1", Dir::Right, Variant::i16(-1), 1, Variant::i16(32767)},
      {"R i16 -32768 by 15", Dir::Right, Variant::i16(-32768), 15, Variant::i16(1)},
      {"R i16 -32768 by 1", Dir::Right, Variant::i16(-32768), 1, Variant::i16(16384)},
      {"R i16 7 by 1", Dir::Right, Variant::i16(7), 1, Variant::i16(3)},
      {"R i16 -1 by 16", Dir::Right, Variant::i16(-1), 16, Variant::i16(0)},
      {"R u8 255 by 7", Dir::Right, Variant::u8(255), 7, Variant::u8(1)},
      {"R u8 255 by 8", Dir::Right, Variant::u8(255), 8, Variant::u8(0)},
      {"R i32 -1 by 1", Dir::Right, Variant::i32(-1), 1, Variant::i32(2147483647)},
      {"R i32 min by 31", Dir::Right, i32_min, 31, Variant::i32(1)},
      {"R i32 -1 by 31", Dir::Right, Variant::i32(-1), 31, Variant::i32(1)},
      {"R i32 -1 by 32", Dir::Right, Variant::i32(-1), 32, Variant::i32(0)},
      {"R i32 -1 by 40", Dir::Right, Variant::i32(-1), 40, Variant::i32(0)},
      {"R i32 by largest count", Dir::Right, Variant::i32(-1), kMaxCount, Variant::i32(0)},

      {"L i16 16384 by 1", Dir::Left, Variant::i16(16384), 1, Variant::i16(-32768)},
      {"L i16 1 by 15", Dir::Left, Variant::i16(1), 15, Variant::i16(-32768)},
      {"L i16 -1 by 15", Dir::Left, Variant::i16(-1), 15, Variant::i16(-32768)},
      {"L i16 -1 by 16", Dir::Left, Variant::i16(-1), 16, Variant::i16(0)},
      {"L u8 200 by 1", Dir::Left, Variant::u8(200), 1, Variant::u8(144)},
      {"L u8 255 by 8", Dir::Left, Variant::u8(255), 8, Variant::u8(0)},
      {"L i32 1 by 31", Dir::Left, Variant::i32(1), 31, i32_min},
      {"L i32 0x40000000 by 1", Dir::Left, Variant::i32(0x40000000), 1, i32_min},
      {"L i32 -1 by 31", Dir::Left, Variant::i32(-1), 31, i32_min},
      // Shifting every bit out of a 32-bit value leaves a 16-bit zero.
      {"L i32 -1 by 32", Dir::Left, Variant::i32(-1), 32, Variant::i16(0)},
      {"L i32 5 by 40", Dir::Left, Variant::i32(5), 40, Variant::i16(0)},
      {"L i32 by largest count", Dir::Left, Variant::i32(5), kMaxCount, Variant::i16(0)},

      // The most negative count turns into a shift by 2^31 the other way.
      {"R u8 by most negative count", Dir::Right, Variant::u8(255), kMinCount, Variant::u8(0)},
      {"R i16 by most negative count", Dir::Right, Variant::i16(-1), kMinCount, Variant::i16(0)},
      {"R i32 by most negative count", Dir::Right, Variant::i32(-1), kMinCount, Variant::i16(0)},
      {"L u8 by most negative count", Dir::Left, Variant::u8(255), kMinCount, Variant::u8(0)},
      {"L i16 by most negative count", Dir::Left, Variant::i16(-1), kMinCount, Variant::i16(0)},
      {"L i32 by most negative count", Dir::Left, Variant::i32(-1), kMinCount, Variant::i32(0)},
  };
  for (const auto& r : rows) {
    // Names the failing row, since one loop runs every row.
    SCOPED_TRACE(r.name);
    const Variant got = r.dir == Dir::Right ? RShift(r.value, r.count) : LShift(r.value, r.count);
    EXPECT_TRUE(same(got, r.expected));
  }
}

// For every value and every positive count n, shifting by -n must equal shifting the other way by
// n, type included. 0 is left out because -0 is 0. kMinCount is left out because its negation does
// not fit in int32.
TEST(BinaryShift, NegativeCountShiftsTheOtherWay) {
  const Variant values[] = {
      Variant::u8(0),        Variant::u8(1),          Variant::u8(200),          Variant::u8(255),
      Variant::i16(0),       Variant::i16(7),         Variant::i16(-1),          Variant::i16(16384),
      Variant::i16(-32768),  Variant::i16(32767),     Variant::i32(0),           Variant::i32(-1),
      Variant::i32(1),       Variant::i32(kMinCount), Variant::i32(0x7FFFFFFF),  Variant::i32(0x12345678),
  };
  const std::int32_t counts[] = {1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 40, kMaxCount};
  for (const auto& v : values) {
    for (const std::int32_t n : counts) {
      SCOPED_TRACE(v.typed_string() + " by " + std::to_string(n));
      EXPECT_TRUE(same(RShift(v, -n), LShift(v, n)));
      EXPECT_TRUE(same(LShift(v, -n), RShift(v, n)));
    }
  }
}

// Each row pairs the routine called and its count with the source the error must name. The values
// cover both float widths, text, a boolean and an empty Variant. The text includes one that reads
// as a number, and it is still refused.
TEST(BinaryShift, OtherTypesAreRejectedByTheRoutineThatShifts) {
  struct Row {
    const char* name;
    Dir dir;
    std::int32_t count;
    const char* source;
  };
  // A negative count hands the value to the other routine, which reports the error.
  const Row rows[] = {
      {"RShift", Dir::Right, 1, "BinaryShift.RShift"},
      {"RShift by 40", Dir::Right, 40, "BinaryShift.RShift"},
      {"RShift by -1", Dir::Right, -1, "BinaryShift.LShift"},
      {"RShift by most negative count", Dir::Right, kMinCount, "BinaryShift.LShift"},
      {"LShift", Dir::Left, 1, "BinaryShift.LShift"},
      {"LShift by -1", Dir::Left, -1, "BinaryShift.RShift"},
      {"LShift by most negative count", Dir::Left, kMinCount, "BinaryShift.RShift"},
  };
  const Variant values[] = {Variant::f32(2.0f), Variant::f64(4.0),       Variant::text("abc"),
                            Variant::text("8"), Variant::boolean(true), Variant()};
  for (const auto& r : rows) {
    for (const auto& v : values) {
      SCOPED_TRACE(std::string(r.name) + " of " + v.typed_string());
      try {
        // The result is discarded, and reaching the next line means nothing was thrown. An
        // exception of another type than ComponentError is not caught here, and gtest fails the
        // test on it.
        static_cast<void>(r.dir == Dir::Right ? RShift(v, r.count) : LShift(v, r.count));
        ADD_FAILURE() << "no error raised";
      } catch (const platform::ComponentError& e) {
        EXPECT_EQ(e.code(), platform::status::kInvalidArg);
        // Pins the code's number as well as its name, so a change to the constant itself shows up.
        EXPECT_EQ(e.code(), static_cast<std::int32_t>(0x80070057u));
        EXPECT_EQ(e.source(), r.source);
        EXPECT_EQ(e.description(), "wrong data type");
      }
    }
  }
}

// NaN of either sign and either kind, and both infinities, give kTrue. Every finite value gives
// kFalse, including the extremes, the smallest denormal and both zeros. The result is compared as
// platform::VBool rather than bool.
TEST(BinaryShift, IsNaNOrInfiniteOnlyForNaNAndInfinity) {
  struct Row {
    const char* name;
    double x;
    platform::VBool expected;
  };
  const Row rows[] = {
      {"quiet NaN", std::numeric_limits<double>::quiet_NaN(), platform::kTrue},
      {"signalling NaN", std::numeric_limits<double>::signaling_NaN(), platform::kTrue},
      {"negative NaN", -std::numeric_limits<double>::quiet_NaN(), platform::kTrue},
      {"positive infinity", std::numeric_limits<double>::infinity(), platform::kTrue},
      {"negative infinity", -std::numeric_limits<double>::infinity(), platform::kTrue},
      {"largest finite", std::numeric_limits<double>::max(), platform::kFalse},
      {"most negative finite", std::numeric_limits<double>::lowest(), platform::kFalse},
      {"smallest denormal", std::numeric_limits<double>::denorm_min(), platform::kFalse},
      {"smallest normal", std::numeric_limits<double>::min(), platform::kFalse},
      {"zero", 0.0, platform::kFalse},
      {"negative zero", -0.0, platform::kFalse},
      {"one", 1.0, platform::kFalse},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(IsNaNOrInfinite(r.x), r.expected);
  }
}

}  // namespace
