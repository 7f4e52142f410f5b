// Variable builders: every registered variable has a row; the front dispatches to the emitter.
#include "base/routines.hpp"
#include "conditions/validity.hpp"
#include "variables/code_tables.hpp"
#include "variables/device_parameters.hpp"
#include "variables/emitter.hpp"
#include "variables/standard_variables.hpp"
#include "variables/table_points.hpp"
#include "variables/variable_table.hpp"

namespace kernel::variables {

namespace {

// Concatenates the row tables, in argument order, into one array at compile time; `at` advances by
// each table's size, so tables of 3 and 5 rows fill slots 0 to 2 and 3 to 7.
template <std::size_t... N>
consteval auto join(const std::array<Variable, N>&... tables) {
  std::array<Variable, (N + ...)> all{};
  std::size_t at = 0;
  ((std::copy(tables.begin(), tables.end(), all.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
  return all;
}

// The position of a row in this array is the index that kRowOf maps an ordinal to and that
// Build::rows keeps, so reordering the tables moves every row's index.
constexpr auto kVariables =
    join(kCodeTables, kStandardVariables, kDeviceParameters, kServiceParameters, kHostVariables, kTablePoints);

// For each registered variable's ordinal, the index of its row in kVariables; row_of treats a
// negative entry as no row.
constexpr auto kRowOf = registry::rows_for_every_item<host::kind::kVariable>(kVariables);

// What the compiler checks of every row: each name it uses is registered with the right kind,
// its conditions are well formed, enumeration keys are unique, constant bounds are in order, and
// the facets fit the type.
constexpr bool check(const Variable& v) {
  using conditions::well_formed;
  // check runs inside the static_assert below, so a throw here is not a constant expression and
  // stops compilation with this text.
  if (!well_formed(v.validity.expression) || !well_formed(v.handling.when)) throw "a malformed condition";
  // The Expression and Online forms need an expression, and every other form must have none;
  // comparing the two booleans catches both mistakes at once.
  if ((v.validity.form == conditions::Validity::Form::Expression ||
       v.validity.form == conditions::Validity::Form::Online) == v.validity.expression.empty())
    throw "a validity rule without its expression";
  // As with validity: Conditional handling needs a condition, and every other kind must carry
  // none.
  if ((v.handling.kind == Handling::Kind::Conditional) == v.handling.when.empty())
    throw "a conditional handling without its condition";
  // Every pre-edit, post-edit, post-read and post-write action must name a registered method.
  for (auto list : {v.actions.pre_edit, v.actions.post_edit, v.actions.post_read, v.actions.post_write})
    for (auto m : list)
      if (registry::ordinal_of(m, host::kind::kMethod) < 0) throw "an action names no registered method";
  // Pairwise search for repeated keys; each value's only_if condition is checked on the same pass.
  for (std::size_t i = 0; i < v.enumeration.size(); ++i) {
    if (!well_formed(v.enumeration[i].only_if)) throw "a malformed condition";
    for (std::size_t j = 0; j < i; ++j)
      if (v.enumeration[i].value == v.enumeration[j].value) throw "an enumeration key twice";
  }
  // An empty name means the facet is unused; a non-empty one must be registered with the kind the
  // facet needs.
  if (!v.copied.source.empty() && registry::ordinal_of(v.copied.source, host::kind::kVariable) < 0)
    throw "copied descriptions from an unregistered variable";
  if (!v.bits.copied_from.empty() && registry::ordinal_of(v.bits.copied_from, host::kind::kVariable) < 0)
    throw "copied bit descriptions from an unregistered variable";
  if (!v.indexed_array.empty() && registry::ordinal_of(v.indexed_array, host::kind::kArray) < 0)
    throw "an index variable of an unregistered array";
  bool enumerated = v.type == Type::Enumerated, bits = v.type == Type::BitEnumerated;
  // Type and facets must agree both ways: Enumerated requires fixed values or copied keys, and
  // either of those requires Enumerated.
  if (enumerated != (!v.enumeration.empty() || !v.copied.keys.empty())) throw "enumeration and type disagree";
  if (bits != !v.bits.bits.empty()) throw "bit enumeration and type disagree";
  if ((v.type == Type::Index) == v.indexed_array.empty()) throw "indexed array and type disagree";
  // Formats and bounds belong to Float, Signed and Unsigned only.
  if (!is_numeric(v.type) && (!v.format.empty() || v.display_format != nullptr ||
                              v.min.kind != Bound::Kind::None || v.max.kind != Bound::Kind::None))
    throw "a format or bound on a variable that is no number";
  // Turns an Integer or Real bound into a double; ValueOf, NegatedValueOf and Computed bounds have
  // no value at compile time and return false.
  auto constant = [](const Bound& b, double& out) {
    if (b.kind == Bound::Kind::Integer) out = static_cast<double>(b.integer);
    else if (b.kind == Bound::Kind::Real) out = b.real;
    else return false;
    return true;
  };
  double low = 0, high = 0;
  // Only two constant bounds are compared: min number(10) with max number(5.5) throws, while min
  // number(0) with max value_of(...) passes unchecked.
  if (constant(v.min, low) && constant(v.max, high) && low > high) throw "lower bound above upper bound";
  return true;
}

// Runs check on every row during compilation; any throw fails the build.
static_assert([] {
  for (const auto& v : kVariables) check(v);
  return true;
}());

// ---- the rows compiled (variable_table.hpp) ----

using namespace compiled;

// The pools with room enough for the rows of the description; a build that needs more stops
// with an error naming the pool. Runs of a list two rows share (the same table of values, the
// same condition) are kept once.
struct Build {
  using Strings = std::span<const std::string_view>;
  // One compiled row per entry of kVariables, at the same index.
  std::array<Row, kVariables.size()> rows{};
  // Room for 1 << 17 = 131072 characters of texts.
  kernel::compiled::Characters<(1u << 17)> chars;
  kernel::compiled::Pool<conditions::Node, 2048> nodes;
  kernel::compiled::Pool<EnumRow, 2048> enums;
  kernel::compiled::Pool<BitRow, 256> bits;
  kernel::compiled::Pool<std::int32_t, 512> numbers;
  kernel::compiled::Pool<OutputClass, 256> outputs;
  kernel::compiled::Pool<std::uint16_t, 256> items;
  kernel::compiled::Pool<FormatFn, 32> format_fns;
  kernel::compiled::Pool<UnitFn, 32> unit_fns;
  kernel::compiled::Pool<BoundFn, 32> bound_fns;
  // The memos record lists already pooled, so a second row with the same list gets the same run
  // instead of a copy.
  kernel::compiled::Memo<conditions::Node, 256> seen_nodes;
  kernel::compiled::Memo<EnumValue, 256> seen_enums;
  kernel::compiled::Memo<Bit, 64> seen_bits;
  kernel::compiled::Memo<std::int32_t, 64> seen_numbers;
  kernel::compiled::Memo<OutputClass, 64> seen_outputs;
  kernel::compiled::Memo<std::string_view, 64> seen_items;

  template <class T>
  constexpr auto text(const T& s) { return chars.text(s); }
  // Static because it needs only the registry; an empty name gives kNoItem, and an unregistered
  // one stops compilation.
  static constexpr std::uint16_t item(std::string_view name) {
    if (name.empty()) return kNoItem;
    const int i = registry::index_of(name);
    if (i < 0) throw "a compiled variable row names an unregistered item";
    return static_cast<std::uint16_t>(i);
  }
  constexpr Run condition(conditions::Condition c) {
    return seen_nodes.run(c, nodes, [](const conditions::Node& n) { return n; });
  }
  // A bound names a variable exactly when it reads one, and a function exactly when it is
  // Computed, so each kind carries only the fields it uses.
  constexpr BoundRow bound(const Bound& b) {
    if ((b.kind == Bound::Kind::ValueOf || b.kind == Bound::Kind::NegatedValueOf) == b.variable.empty())
      throw "a bound that reads a variable names it, and only such a bound";
    if ((b.kind == Bound::Kind::Computed) != (b.fn != nullptr)) throw "a computed bound names its function";
    // The function pointer is replaced by its position in bound_fns, and the variable name by its
    // registration index.
    return {.kind = b.kind, .integer = b.integer, .real = b.real, .variable = item(b.variable),
            .fn = bound_fns.function(b.fn), .argument = b.argument};
  }
  constexpr Run actions(std::span<const std::string_view> methods) {
    return seen_items.run(methods, items, [](std::string_view m) { return item(m); });
  }

  // Compiles the facets one by one; the order of the pooling calls decides where pieces land in
  // the pools, not what the row means.
  constexpr Row row(const Variable& v) {
    Row r{};
    r.name = item(v.name);
    r.order = v.order;
    r.validity = v.validity.form;
    r.validity_expression = condition(v.validity.expression);
    r.classes = v.classes;
    r.label = text(v.label);
    r.help = text(v.help);
    r.handling = v.handling.kind;
    r.handling_when = condition(v.handling.when);
    r.type = v.type;
    r.size = v.size;
    r.format = text(v.format);
    r.display_format = format_fns.function(v.display_format);
    r.min = bound(v.min);
    r.max = bound(v.max);
    // Each value's description, help and only_if condition go to their pools, and the whole list
    // is shared through seen_enums.
    r.enumeration = seen_enums.run(v.enumeration, enums, [this](const EnumValue& e) {
      return EnumRow{.value = e.value, .description = text(e.description), .help = text(e.help),
                     .only_if = condition(e.only_if), .copied = e.copied};
    });
    // Taken from the source row, INT32_MIN when it has neither fixed values nor copied keys.
    r.highest_value = highest_value(v);
    r.copied_source = item(v.copied.source);
    // Copied keys, or any fixed value flagged copied, need a source variable to read descriptions
    // from at every build.
    bool copies = !v.copied.keys.empty();
    for (const auto& e : v.enumeration) copies = copies || e.copied;
    if (copies && r.copied_source == kNoItem) throw "copied descriptions without the variable they are copied from";
    r.copied_keys = seen_numbers.run(v.copied.keys, numbers, [](std::int32_t k) { return k; });
    // Each bit's status classes and outputs are pooled through their own memos; numbers share a
    // pool with the copied keys.
    r.bits = seen_bits.run(v.bits.bits, bits, [this](const Bit& b) {
      return BitRow{.mask = b.mask, .description = text(b.description),
                    .status_classes = seen_numbers.run(b.status_classes, numbers, [](std::int32_t k) { return k; }),
                    .outputs = seen_outputs.run(b.outputs, outputs, [](const OutputClass& o) { return o; })};
    });
    r.bits_status = v.bits.status;
    r.bits_copied_from = item(v.bits.copied_from);
    r.highest_mask = highest_mask(v);
    r.indexed_array = item(v.indexed_array);
    r.unit = text(v.unit);
    r.unit_by = unit_fns.function(v.unit_by);
    r.actions = {actions(v.actions.pre_edit), actions(v.actions.post_edit), actions(v.actions.post_read),
                 actions(v.actions.post_write)};
    return r;
  }
};

// Runs entirely in constant evaluation; kBuild holds every pool at full capacity.
constexpr Build build() {
  Build b{};
  for (std::size_t i = 0; i < kVariables.size(); ++i) b.rows[i] = b.row(kVariables[i]);
  return b;
}

constexpr Build kBuild = build();

using kernel::compiled::first;
using kernel::compiled::piece;

// What the component keeps: rows and pools without pointers, the functions apart.
constexpr auto kRows = kBuild.rows;
// Each pool is cut to the entries actually filled, so the component keeps only the used part.
constexpr auto kChars = first<kBuild.chars.size>(kBuild.chars.chars);
constexpr auto kNodes = first<kBuild.nodes.size>(kBuild.nodes.items);
constexpr auto kEnums = first<kBuild.enums.size>(kBuild.enums.items);
constexpr auto kBits = first<kBuild.bits.size>(kBuild.bits.items);
constexpr auto kNumbers = first<kBuild.numbers.size>(kBuild.numbers.items);
constexpr auto kOutputs = first<kBuild.outputs.size>(kBuild.outputs.items);
constexpr auto kItemRuns = first<kBuild.items.size>(kBuild.items.items);
constexpr auto kFormatFns = first<kBuild.format_fns.size>(kBuild.format_fns.items);
constexpr auto kUnitFns = first<kBuild.unit_fns.size>(kBuild.unit_fns.items);
constexpr auto kBoundFns = first<kBuild.bound_fns.size>(kBuild.bound_fns.items);

}  // namespace

namespace compiled {

// Each accessor turns a Text or Run of a compiled row into a view of the pool it was placed in.
std::string_view text(Text t) { return piece(kChars, t); }
std::span<const conditions::Node> nodes(Run r) { return piece(kNodes, r); }
std::span<const EnumRow> enumeration(Run r) { return piece(kEnums, r); }
std::span<const BitRow> bits(Run r) { return piece(kBits, r); }
std::span<const std::int32_t> numbers(Run r) { return piece(kNumbers, r); }
std::span<const OutputClass> outputs(Run r) { return piece(kOutputs, r); }
std::span<const std::uint16_t> items(Run r) { return piece(kItemRuns, r); }
// An index past the end of the function table gives nullptr.
FormatFn format_function(std::uint8_t f) { return f < kFormatFns.size() ? kFormatFns[f] : nullptr; }
UnitFn unit_function(std::uint8_t f) { return f < kUnitFns.size() ? kUnitFns[f] : nullptr; }
BoundFn bound_function(std::uint8_t f) { return f < kBoundFns.size() ? kBoundFns[f] : nullptr; }

}  // namespace compiled

// An ordinal beyond the map, or one with no row, gives nullptr.
const compiled::Row* row_of(std::size_t ordinal) {
  if (ordinal >= kRowOf.size() || kRowOf[ordinal] < 0) return nullptr;
  return &kRows[static_cast<std::size_t>(kRowOf[ordinal])];
}

}  // namespace kernel::variables

namespace kernel {

Ptr<host::IDDVariable> build_variable(std::size_t ordinal, const KernelPtr& kernel, const ModelPtr&,
                                      Ptr<host::IDDVariable>& obj) {
  const auto* row = variables::row_of(ordinal);
  // Without a row, obj is returned untouched; otherwise the emitter makes the host calls in the
  // steps of the row's Order.
  if (row != nullptr) variables::emit(*row, kernel, *obj);
  return obj;
}

// The host asks for the validity flag alone: the rule of the variable's row.
void apply_variable_validity(std::size_t ordinal, const KernelPtr& kernel, const ModelPtr&,
                             Ptr<host::IDDVariable>& obj) {
  const auto* row = variables::row_of(ordinal);
  // A variable without a row or without a rule leaves the validity flag as the host has it.
  if (row == nullptr || row->validity == conditions::Validity::Form::NoRule) return;
  // Values reads the current variable values through the kernel when the rule is evaluated.
  conditions::Values values(kernel);
  conditions::apply({row->validity, variables::compiled::nodes(row->validity_expression)}, values, *obj);
}

}  // namespace kernel
