// Validity rules of variables. No variable has a rule yet: the flag stays as the host holds it.
#include "shell/routines.hpp"

namespace kernel {

void apply_variable_validity(std::size_t, const KernelPtr&, const ModelPtr&, Ptr<host::IDDVariable>&) {}

}  // namespace kernel
