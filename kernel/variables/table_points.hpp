#pragma once
// The 64 values of the linearisation table: X-values (levels) LEInputLevelManual_1_0 to _31 and
// Y-values (volumes) LE_InputVolume_1_0 to _31. Always valid, host-side, floating point, no
// handling step; a level is bounded by the largest measuring distance, a volume by +-999999.
#include <array>

#include "variables/variable_model.hpp"

namespace kernel::variables {

namespace table_points {

inline constexpr std::size_t kPoints = 32;

// "X-Value 0" to "Y-Value 31": the number in decimal without leading zeros, no sections.
struct PointLabel {
  std::array<char, 11> text{};
  std::size_t size = 0;
};
constexpr PointLabel point_label(char axis, std::size_t n) {
  PointLabel l{};
  for (char c : std::string_view("X-Value ")) l.text[l.size++] = c;
  l.text[0] = axis;
  if (n >= 10) l.text[l.size++] = static_cast<char>('0' + n / 10);
  l.text[l.size++] = static_cast<char>('0' + n % 10);
  return l;
}
template <char Axis>
inline constexpr auto kLabels = [] {
  std::array<PointLabel, kPoints> out{};
  for (std::size_t n = 0; n < kPoints; ++n) out[n] = point_label(Axis, n);
  return out;
}();

template <char Axis>
constexpr std::string_view label(std::size_t n) {
  return {kLabels<Axis>[n].text.data(), kLabels<Axis>[n].size};
}

// The registered name of point n of a column.
constexpr std::string_view point_name(std::string_view prefix, std::size_t n) {
  for (const auto& item : registry::kAllItems) {
    auto name = item.name;
    if (item.kind != host::kind::kVariable || !name.starts_with(prefix)) continue;
    auto rest = name.substr(prefix.size());
    std::size_t v = 0;
    for (char c : rest) v = v * 10 + static_cast<std::size_t>(c - '0');
    if (!rest.empty() && v == n) return name;
  }
  throw "a table point is not registered";
}

}  // namespace table_points

inline constexpr auto kTablePoints = [] {
  using namespace table_points;
  std::array<Variable, 2 * kPoints> rows{};
  for (std::size_t n = 0; n < kPoints; ++n) {
    rows[n] = {.name = point_name("LEInputLevelManual_1_", n),
               .order = Order::UpperBoundFirst,
               .validity = conditions::kAlwaysValid,
               .classes = classes(12),
               .label = label<'X'>(n),
               .type = Type::Float,
               .format = "8.3f",
               .min = number(0),
               .max = value_of("parAbsMaxMessDist")};
    rows[kPoints + n] = {.name = point_name("LE_InputVolume_1_", n),
                         .order = Order::UpperBoundFirst,
                         .validity = conditions::kAlwaysValid,
                         .classes = classes(12),
                         .label = label<'Y'>(n),
                         .type = Type::Float,
                         .min = number(-999999),
                         .max = number(999999)};
  }
  return rows;
}();

}  // namespace kernel::variables
