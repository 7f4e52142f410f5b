#pragma once
// Shifts of integer values the way the device description language shifts them, and the test
// for the special values of a 64-bit real.
#include <cstdint>

#include "platform/bool16.hpp"
#include "platform/variant.hpp"

namespace kernel::binary_shift {

// Logical right shift within the value's own width (unsigned 8-bit, signed 16- or 32-bit); a
// negative count shifts left. Any other type raises "wrong data type" from "BinaryShift.RShift".
platform::Variant RShift(const platform::Variant& value, std::int32_t count);
// Left shift that drops the bits pushed past the value's width; a negative count shifts right.
// Any other type raises "wrong data type" from "BinaryShift.LShift".
platform::Variant LShift(const platform::Variant& value, std::int32_t count);

// True (-1) for every NaN and both infinities: the eleven exponent bits are all ones.
platform::VBool IsNaNOrInfinite(double x);

}  // namespace kernel::binary_shift
