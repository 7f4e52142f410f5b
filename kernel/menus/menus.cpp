// Menu, array and collection builders. None is described yet: a request leaves the object as
// it came.
#include "shell/routines.hpp"

namespace kernel {

Ptr<host::IDDMenu> build_menu(std::size_t, const KernelPtr&, const ModelPtr&, Ptr<host::IDDMenu>& obj) { return obj; }

Ptr<host::IDDArray> build_array(std::size_t, const KernelPtr&, const ModelPtr&, Ptr<host::IDDArray>& obj) {
  return obj;
}

Ptr<host::IDDItemCollection> build_collection(std::size_t, const KernelPtr&, const ModelPtr&,
                                              Ptr<host::IDDItemCollection>& obj) {
  return obj;
}

}  // namespace kernel
