#pragma once
#include <cstdint>

namespace platform {

// Booleans cross the host boundary as 16-bit integers: true is -1, false is 0.
using VBool = std::int16_t;
inline constexpr VBool kTrue = -1;
inline constexpr VBool kFalse = 0;

constexpr VBool to_vbool(bool b) { return b ? kTrue : kFalse; }
constexpr bool is_true(std::int32_t v) { return v != 0; }

}  // namespace platform
