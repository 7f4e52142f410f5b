#pragma once
// Every variable's row as the component keeps it, found by its position in the variable dispatch
// list. The rows of the tables (variable_model.hpp) are compiled into tables that hold no
// pointers, so that the loader has nothing to fix up in them when the component is loaded:
// texts are places in one block of characters, lists are runs of a pool, items are named by
// their position in registration order, functions by their place in a small table of their own.
// The facets and their meaning are those of the row they are compiled from.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/compiled_tables.hpp"
#include "variables/variable_model.hpp"

namespace kernel::variables::compiled {

using kernel::compiled::kNoFunction;
using kernel::compiled::kNoItem;
using kernel::compiled::OptionalText;
using kernel::compiled::Run;
using kernel::compiled::Text;

struct EnumRow {
  std::int32_t value = 0;
  Text description, help;
  Run only_if;  // nodes
  bool copied = false;
};

struct BitRow {
  std::int32_t mask = 0;
  Text description;
  Run status_classes;  // numbers
  Run outputs;
};

struct BoundRow {
  Bound::Kind kind = Bound::Kind::None;
  std::int64_t integer = 0;
  double real = 0;
  std::uint16_t variable = kNoItem;
  std::uint8_t fn = kNoFunction;
  std::int32_t argument = 0;
};

struct Row {
  std::uint16_t name = kNoItem;
  Order order = Order::ClassesFirst;
  conditions::Validity::Form validity = conditions::Validity::Form::NoRule;
  Run validity_expression;  // nodes
  Classes classes;
  OptionalText label, help;
  Handling::Kind handling = Handling::Kind::NotSet;
  Run handling_when;  // nodes
  Type type = Type::Float;
  std::int16_t size = 0;
  Text format;
  std::uint8_t display_format = kNoFunction;
  BoundRow min, max;
  Run enumeration;
  std::int32_t highest_value = 0;
  std::uint16_t copied_source = kNoItem;
  Run copied_keys;  // numbers
  Run bits;
  bool bits_status = true;
  std::uint16_t bits_copied_from = kNoItem;
  std::int32_t highest_mask = 0;
  std::uint16_t indexed_array = kNoItem;
  OptionalText unit;
  std::uint8_t unit_by = kNoFunction;
  std::array<Run, 4> actions;  // items: pre-edit, post-edit, post-read, post-write
};

// The pieces a row refers to.
std::string_view text(Text t);
std::span<const conditions::Node> nodes(Run r);
std::span<const EnumRow> enumeration(Run r);
std::span<const BitRow> bits(Run r);
std::span<const std::int32_t> numbers(Run r);
std::span<const OutputClass> outputs(Run r);
std::span<const std::uint16_t> items(Run r);
FormatFn format_function(std::uint8_t f);
UnitFn unit_function(std::uint8_t f);
BoundFn bound_function(std::uint8_t f);

}  // namespace kernel::variables::compiled

namespace kernel::variables {

// The row of the ordinal-th registered variable; nothing where no row describes it yet.
const compiled::Row* row_of(std::size_t ordinal);

}  // namespace kernel::variables
