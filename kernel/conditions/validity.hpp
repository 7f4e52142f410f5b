#pragma once
// Applies a variable's validity rule to the host's variable object.
#include "conditions/validity_rules.hpp"
#include "conditions/values.hpp"

namespace kernel::conditions {

void apply(const Validity& rule, Values& values, host::IDDVariable& obj);

}  // namespace kernel::conditions
