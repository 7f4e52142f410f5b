// Command builders. No command is described yet: a request leaves the object as it came.
#include "shell/routines.hpp"

namespace kernel {

Ptr<host::IDDHartCommand> build_command(std::size_t, const KernelPtr&, const ModelPtr&,
                                        Ptr<host::IDDHartCommand>& obj) {
  return obj;
}

}  // namespace kernel
