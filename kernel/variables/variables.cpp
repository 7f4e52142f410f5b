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

template <std::size_t... N>
consteval auto join(const std::array<Variable, N>&... tables) {
  std::array<Variable, (N + ...)> all{};
  std::size_t at = 0;
  ((std::copy(tables.begin(), tables.end(), all.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
  return all;
}

constexpr auto kVariables =
    join(kCodeTables, kStandardVariables, kDeviceParameters, kServiceParameters, kHostVariables, kTablePoints);

constexpr auto kRowOf = registry::rows_for_every_item<host::kind::kVariable>(kVariables);

// What the compiler checks of every row: each name it uses is registered with the right kind,
// its conditions are well formed, enumeration keys are unique, constant bounds are in order, and
// the facets fit the type.
constexpr bool check(const Variable& v) {
  using conditions::well_formed;
  if (!well_formed(v.validity.expression) || !well_formed(v.handling.when)) throw "a malformed condition";
  if ((v.validity.form == conditions::Validity::Form::Expression ||
       v.validity.form == conditions::Validity::Form::Online) == v.validity.expression.empty())
    throw "a validity rule without its expression";
  if ((v.handling.kind == Handling::Kind::Conditional) == v.handling.when.empty())
    throw "a conditional handling without its condition";
  for (auto list : {v.actions.pre_edit, v.actions.post_edit, v.actions.post_read, v.actions.post_write})
    for (auto m : list)
      if (registry::ordinal_of(m, host::kind::kMethod) < 0) throw "an action names no registered method";
  for (std::size_t i = 0; i < v.enumeration.size(); ++i) {
    if (!well_formed(v.enumeration[i].only_if)) throw "a malformed condition";
    for (std::size_t j = 0; j < i; ++j)
      if (v.enumeration[i].value == v.enumeration[j].value) throw "an enumeration key twice";
  }
  if (!v.copied.source.empty() && registry::ordinal_of(v.copied.source, host::kind::kVariable) < 0)
    throw "copied descriptions from an unregistered variable";
  if (!v.bits.copied_from.empty() && registry::ordinal_of(v.bits.copied_from, host::kind::kVariable) < 0)
    throw "copied bit descriptions from an unregistered variable";
  if (!v.indexed_array.empty() && registry::ordinal_of(v.indexed_array, host::kind::kArray) < 0)
    throw "an index variable of an unregistered array";
  bool enumerated = v.type == Type::Enumerated, bits = v.type == Type::BitEnumerated;
  if (enumerated != (!v.enumeration.empty() || !v.copied.keys.empty())) throw "enumeration and type disagree";
  if (bits != !v.bits.bits.empty()) throw "bit enumeration and type disagree";
  if ((v.type == Type::Index) == v.indexed_array.empty()) throw "indexed array and type disagree";
  if (!is_numeric(v.type) && (!v.format.empty() || v.display_format != nullptr ||
                              v.min.kind != Bound::Kind::None || v.max.kind != Bound::Kind::None))
    throw "a format or bound on a variable that is no number";
  auto constant = [](const Bound& b, double& out) {
    if (b.kind == Bound::Kind::Integer) out = static_cast<double>(b.integer);
    else if (b.kind == Bound::Kind::Real) out = b.real;
    else return false;
    return true;
  };
  double low = 0, high = 0;
  if (constant(v.min, low) && constant(v.max, high) && low > high) throw "lower bound above upper bound";
  return true;
}

static_assert([] {
  for (const auto& v : kVariables) check(v);
  return true;
}());

}  // namespace

const Variable* row_of(std::size_t ordinal) {
  if (ordinal >= kRowOf.size() || kRowOf[ordinal] < 0) return nullptr;
  return &kVariables[static_cast<std::size_t>(kRowOf[ordinal])];
}

}  // namespace kernel::variables

namespace kernel {

Ptr<host::IDDVariable> build_variable(std::size_t ordinal, const KernelPtr& kernel, const ModelPtr&,
                                      Ptr<host::IDDVariable>& obj) {
  const auto* row = variables::row_of(ordinal);
  if (row != nullptr) variables::emit(*row, kernel, *obj);
  return obj;
}

// The host asks for the validity flag alone: the rule of the variable's row.
void apply_variable_validity(std::size_t ordinal, const KernelPtr& kernel, const ModelPtr&,
                             Ptr<host::IDDVariable>& obj) {
  const auto* row = variables::row_of(ordinal);
  if (row == nullptr || row->validity.form == conditions::Validity::Form::NoRule) return;
  conditions::Values values(kernel);
  conditions::apply(row->validity, values, *obj);
}

}  // namespace kernel
