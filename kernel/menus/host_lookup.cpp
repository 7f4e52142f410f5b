#include "menus/host_lookup.hpp"

namespace kernel::menus {

platform::Variant variable_value(host::IDDKernel& kernel, std::string_view name) {
  auto ref = platform::create<host::IDDItemRef>();
  ref->Assign(name, host::kind::kVariable);
  return kernel.Variable(ref)->Value();
}

Ptr<host::IDDItem> collection_member(host::IDDKernel& kernel, std::string_view collection, std::string_view member) {
  auto ref = platform::create<host::IDDItemRef>();
  ref->Assign(collection, host::kind::kCollection);
  auto found = kernel.Collection(ref);
  return kernel.CollectionMember(found->AsItem()->AsCollection(), platform::Variant::text(std::string(member)));
}

}  // namespace kernel::menus
