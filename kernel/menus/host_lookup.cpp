/*
 * Looks up a collection through the host kernel and asks it for one member by name; a missing or
 * non-collection item fails naming the collection, while an absent member comes back empty.
 */
#include "base/host_answers.hpp"
#include "base/item_refs.hpp"
#include "menus/host_lookup.hpp"

namespace kernel::menus {

Ptr<host::IDDItem> collection_member(host::IDDKernel& kernel, std::string_view collection, std::string_view member) {
  auto found = present(kernel.Collection(named_ref(collection, host::kind::kCollection)), collection);
  auto as_collection = present(present(found->AsItem(), collection)->AsCollection(), collection);
  return kernel.CollectionMember(as_collection, platform::Variant::text(std::string(member)));
}

}  // namespace kernel::menus
