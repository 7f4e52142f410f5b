// Refresh and unit relations. Their content is not described yet: a request leaves the object
// as it came.
#include "shell/routines.hpp"

namespace kernel {

Ptr<host::IDDRefreshRelation> build_refresh_relation(std::size_t, const KernelPtr&, const ModelPtr&,
                                                     Ptr<host::IDDRefreshRelation>& obj) {
  return obj;
}

Ptr<host::IDDUnitRelation> build_unit_relation(std::size_t, const KernelPtr&, const ModelPtr&,
                                               Ptr<host::IDDUnitRelation>& obj) {
  return obj;
}

}  // namespace kernel
