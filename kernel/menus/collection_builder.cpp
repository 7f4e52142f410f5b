// The collection builder: label, then a new member list with one member per table row.

#include "base/host_answers.hpp"
#include "base/item_refs.hpp"
#include "base/routines.hpp"
#include "menus/collection_data.hpp"

namespace kernel {

namespace {
constexpr auto kRowOf = registry::rows_for_every_item<host::kind::kCollection>(menus::kCollections);
}  // namespace

Ptr<host::IDDItemCollection> build_collection(std::size_t ordinal, const KernelPtr&, const ModelPtr&,
                                              Ptr<host::IDDItemCollection>& obj) {
  const auto& collection = menus::kCollections[static_cast<std::size_t>(kRowOf[ordinal])];
  if (!collection.label.empty()) obj->SetLabel(collection.label);
  obj->SetMembers(platform::create<host::IDDMemberList>());
  for (const auto& m : collection.members) {
    auto member = platform::create<host::IDDMember>();
    member->SetName(m.name);
    member->SetRef(named_ref(m.item, m.kind));
    member->SetDescription(m.description);
    member->SetHelp("");
    present(obj->Members(), collection.name)->Add(member);
  }
  return obj;
}

}  // namespace kernel
