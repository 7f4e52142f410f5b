// Validity of variables: the rule named in each variable's row, applied both when the host asks
// for the flag and as the first step of the variable's description.
#include "conditions/validity.hpp"

#include "variables/variable_table.hpp"

namespace kernel {

namespace conditions {

void apply(const Validity& rule, Values& values, host::IDDVariable& obj) {
  switch (rule.form) {
    case Validity::Form::NoRule:
      return;
    case Validity::Form::Always:
      obj.SetValid(platform::kTrue);
      return;
    case Validity::Form::Never:
      obj.SetValid(platform::kFalse);
      return;
    case Validity::Form::Expression:
      obj.SetValid(platform::kTrue);
      obj.SetValid(evaluate(rule.expression, values));
      return;
    case Validity::Form::Online:
      obj.SetValid(platform::kTrue);
      if (platform::equals(values.read(kDtmOnline), 0) == 0)
        obj.SetValid(platform::kTrue);
      else
        obj.SetValid(evaluate(rule.expression, values));
      return;
  }
}

}  // namespace conditions

void apply_variable_validity(std::size_t ordinal, const KernelPtr& kernel, const ModelPtr&,
                             Ptr<host::IDDVariable>& obj) {
  const auto* row = variables::row_of(ordinal);
  if (row == nullptr || row->validity.form == conditions::Validity::Form::NoRule) return;
  conditions::Values values(kernel);
  conditions::apply(row->validity, values, *obj);
}

}  // namespace kernel
