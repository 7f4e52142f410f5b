#pragma once
// Every variable's row, found by its position in the variable dispatch list.
#include <cstddef>

#include "variables/variable_model.hpp"

namespace kernel::variables {

// The row of the ordinal-th registered variable; nothing where no row describes it yet.
const Variable* row_of(std::size_t ordinal);

}  // namespace kernel::variables
