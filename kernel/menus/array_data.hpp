/*
 * Declares the device's arrays as compile-time tables that the array builder compiles into rows.
 * Two array contents are generated rather than written out: the parameter value and unit arrays
 * from the device parameter table, and the four linearisation columns from the registered variable
 * names. A static_assert over kArrays checks that every element refers to a registered item of its
 * kind and that indices are unique within each array.
 */
#pragma once
// The arrays of the device, in registration order.
#include <array>
#include <span>
#include <string_view>

#include "device/parameter_numbers.hpp"
#include "host/item_model.hpp"
#include "registry/name_index.hpp"
#include "texts/catalogue.hpp"

namespace kernel::menus {

// index is the element's position as given to the host, not its slot in the span; kind defaults to
// a variable reference.
struct ArrayElement {
  std::int32_t index;
  std::string_view item;
  std::int32_t kind = host::kind::kVariable;
  std::string_view description = {};
  std::string_view help = {};
};

struct Array {
  std::string_view name;
  std::string_view label = {};  // empty: the array has no label
  std::span<const ArrayElement> elements;
};

// The value (or, with units, the unit) variable of every device parameter, by its number.
template <bool Units>
consteval auto parameter_elements() {
  // The value array is sized by kValueElementCount, so that count has to match the parameters with
  // value_element set for every slot to be filled without running past the end.
  std::array<ArrayElement, Units ? device::kDeviceParameters.size() : device::kValueElementCount> out{};
  std::size_t at = 0;
  for (const auto& p : device::kDeviceParameters)
    if (Units || p.value_element) out[at++] = {.index = p.number, .item = Units ? p.unit : p.variable};
  return out;
}

// The 32 points of a linearisation column, numbered from `first`: the registered variables
// `prefix`0 to `prefix`31.
consteval std::array<ArrayElement, 32> table_column(std::string_view prefix, std::int32_t first) {
  std::array<ArrayElement, 32> out{};
  for (const auto& name : registry::kVariableNames) {
    // Names that are only the prefix, or shorter, are skipped, so only names with a point number
    // after the prefix are considered.
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
    int point = 0;
    for (char c : name.substr(prefix.size())) {
      if (c < '0' || c > '9') throw "not a table point";
      point = point * 10 + (c - '0');
    }
    // Only points 0 to 31 fit the column, and any non-digit after the prefix also throws; in a
    // consteval call either throw stops compilation.
    if (point > 31) throw "not a table point";
    // With first = 212, the variable LE_InputVolume_1_7 becomes element index 219 in slot 7.
    out[static_cast<std::size_t>(point)] = {.index = first + point, .item = name};
  }
  for (const auto& e : out)
    if (e.item.empty()) throw "a table point is missing";
  return out;
}

inline constexpr auto kValueElements = parameter_elements<false>();
inline constexpr auto kUnitElements = parameter_elements<true>();
// Each column appears twice over the same variables: numbered from 0 as points and from 212 as
// parameters.
inline constexpr auto kLevelPoints = table_column("LEInputLevelManual_1_", 0);
inline constexpr auto kLevelParameters = table_column("LEInputLevelManual_1_", 212);
inline constexpr auto kVolumePoints = table_column("LE_InputVolume_1_", 0);
inline constexpr auto kVolumeParameters = table_column("LE_InputVolume_1_", 212);

// Every point variable of the linearisation table: the level column, then the volume column.
inline constexpr auto kTablePointVariables = [] {
  std::array<std::string_view, kLevelPoints.size() + kVolumePoints.size()> out{};
  std::size_t at = 0;
  for (const auto& e : kLevelPoints) out[at++] = e.item;
  for (const auto& e : kVolumePoints) out[at++] = e.item;
  return out;
}();

inline constexpr ArrayElement kHartVarElements[] = {
    {.index = 1, .item = "device_id", .description = texts::kDevId},
};
inline constexpr ArrayElement kFormatTableElements[] = {
    {.index = 0, .item = "format"},
    {.index = 88, .item = "format"},
    {.index = 89, .item = "format"},
};
inline constexpr ArrayElement kDynamicVariablesElements[] = {
    {.index = 1, .item = "var_collection_level_1", .kind = host::kind::kCollection, .description = texts::kPv,
     .help = texts::kPvHelp},
};

inline constexpr std::array kArrays = std::to_array<Array>({
    {.name = "hart_var", .elements = kHartVarElements},
    {.name = "variable_array_val", .label = "VARIABLE_ARRAY_VALUE", .elements = kValueElements},
    {.name = "variable_array_unit", .label = "VARIABLE_ARRAY_UNIT", .elements = kUnitElements},
    {.name = "format_table", .label = "FORMAT_TABLE", .elements = kFormatTableElements},
    {.name = "dynamic_variables", .elements = kDynamicVariablesElements},
    {.name = "XValue_00_00", .elements = kLevelPoints},
    {.name = "XValue_00_00_com", .elements = kLevelParameters},
    {.name = "YValue_00_00", .elements = kVolumePoints},
    {.name = "YValue_00_00_com", .elements = kVolumeParameters},
});

// Checked at compile time, pair by pair within each array; for the parameter arrays the indices
// are parameter numbers, so two parameters sharing a number would fail it.
static_assert([] {
  for (const auto& a : kArrays) {
    for (std::size_t i = 0; i < a.elements.size(); ++i) {
      if (registry::ordinal_of(a.elements[i].item, a.elements[i].kind) < 0) return false;
      for (std::size_t j = 0; j < i; ++j)
        if (a.elements[j].index == a.elements[i].index) return false;
    }
  }
  return true;
}(), "every element names a registered item of its kind, and no array has an index twice");

}  // namespace kernel::menus
