#include "menus/host_lookup.hpp"
#include "shell/item_refs.hpp"

namespace kernel::menus {

platform::Variant variable_value(host::IDDKernel& kernel, std::string_view name) {
  return kernel.Variable(named_ref(name, host::kind::kVariable))->Value();
}

Ptr<host::IDDItem> collection_member(host::IDDKernel& kernel, std::string_view collection, std::string_view member) {
  auto found = kernel.Collection(named_ref(collection, host::kind::kCollection));
  return kernel.CollectionMember(found->AsItem()->AsCollection(), platform::Variant::text(std::string(member)));
}

}  // namespace kernel::menus
