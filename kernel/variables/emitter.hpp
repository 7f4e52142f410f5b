#pragma once
#include "variables/variable_table.hpp"

namespace kernel::variables {

// Writes the row's description into the host's variable object.
void emit(const compiled::Row& row, const KernelPtr& kernel, host::IDDVariable& obj);

}  // namespace kernel::variables
