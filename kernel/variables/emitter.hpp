#pragma once
#include "variables/variable_model.hpp"

namespace kernel::variables {

// Writes the row's description into the host's variable object.
void emit(const Variable& row, const KernelPtr& kernel, host::IDDVariable& obj);

}  // namespace kernel::variables
