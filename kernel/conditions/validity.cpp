// Validity of variables: the rule named in each variable's row, applied both when the host asks
// for the flag and as the first step of the variable's description.
#include "conditions/validity.hpp"

namespace kernel::conditions {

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

}  // namespace kernel::conditions
