/*
 * Shifts 8-, 16- and 32-bit integer variants within their own width, and tests a double for NaN or
 * infinity. The two helpers call each other once to turn a negative count into a shift the other
 * way. A zero count returns the value as it is, and a count at or past the width gives zero.
 */
#include "methods/binary_shift.hpp"

#include <bit>

#include "platform/errors.hpp"

namespace kernel::binary_shift {

namespace {

using platform::Variant;
using platform::VarType;

// Both helpers end here for any type other than U8, I16 and I32.
[[noreturn]] void wrong_type(const char* source) {
  throw platform::ComponentError(platform::status::kInvalidArg, source, "wrong data type");
}

// Counts are taken as 64-bit so that negating the most negative count cannot overflow.
Variant shift_right(const Variant& value, std::int64_t count);

Variant shift_left(const Variant& value, std::int64_t count) {
  if (count < 0) return shift_right(value, -count);
  if (count == 0) return value;
  switch (value.type()) {
    case VarType::U8:
      if (count < 8) return Variant::u8(static_cast<std::uint8_t>((value.as_u8() << count) & 255));
      return Variant::u8(0);
    case VarType::I16: {
      if (count >= 16) return Variant::i16(0);
      const auto v = static_cast<std::int32_t>(value.as_i16());
      const auto c = 15 - count;
      // The bits below bit c move up, and bit c becomes the sign bit. For v = 0x4001 and count 1,
      // c is 14 and r is 2; bit 14 is set, so the result is 0x8002, which is -32766.
      std::int32_t r = (v & ((1 << c) - 1)) << count;
      if ((v >> c) & 1) r |= -32768;
      return Variant::i16(static_cast<std::int16_t>(r));
    }
    case VarType::I32: {
      if (count >= 32) return Variant::i16(0);  // a 16-bit zero, not a 32-bit one
      const auto v = static_cast<std::int64_t>(value.as_i32());
      const auto c = 31 - count;
      std::int64_t r = (v & ((std::int64_t{1} << c) - 1)) << count;
      if ((v >> c) & 1) r |= std::int64_t{-2147483647} - 1;
      return Variant::i32(static_cast<std::int32_t>(r));
    }
    default: wrong_type("BinaryShift.LShift");
  }
}

Variant shift_right(const Variant& value, std::int64_t count) {
  if (count < 0) return shift_left(value, -count);
  if (count == 0) return value;
  switch (value.type()) {
    case VarType::U8:
      if (count < 8) return Variant::u8(static_cast<std::uint8_t>((value.as_u8() >> count) & 255));
      return Variant::u8(0);
    case VarType::I16: {
      if (count >= 16) return Variant::i16(0);
      const auto v = static_cast<std::int32_t>(value.as_i16());
      if (v >= 0) return Variant::i16(static_cast<std::int16_t>(v >> count));
      // A negative value is shifted as its 15 low bits, with the sign bit put back at bit 15 -
      // count. For -32768 and count 1 this gives 16384, not -16384.
      return Variant::i16(static_cast<std::int16_t>(((v & 32767) >> count) | (1 << (15 - count))));
    }
    case VarType::I32: {
      if (count >= 32) return Variant::i32(0);
      const auto v = static_cast<std::int64_t>(value.as_i32());
      if (v >= 0) return Variant::i32(static_cast<std::int32_t>(v >> count));
      return Variant::i32(static_cast<std::int32_t>(((v & 2147483647) >> count) | (std::int64_t{1} << (31 - count))));
    }
    default: wrong_type("BinaryShift.RShift");
  }
}

}  // namespace

Variant RShift(const Variant& value, std::int32_t count) { return shift_right(value, count); }
Variant LShift(const Variant& value, std::int32_t count) { return shift_left(value, count); }

platform::VBool IsNaNOrInfinite(double x) {
  // The top 32 bits of the double hold the sign, all eleven exponent bits and the top fraction
  // bits. For 1.0 they are 0x3FF00000, which fails the test.
  const auto high = static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(x) >> 32);
  return platform::to_vbool((high & 0x7FF00000u) == 0x7FF00000u);
}

}  // namespace kernel::binary_shift
