// Variable builders. No variable is described yet: a request leaves the object as it came.
#include "shell/routines.hpp"

namespace kernel {

Ptr<host::IDDVariable> build_variable(std::size_t, const KernelPtr&, const ModelPtr&, Ptr<host::IDDVariable>& obj) {
  return obj;
}

}  // namespace kernel
