// The collection builder: label, then a new member list with one member per table row.
#include <algorithm>

#include "menus/collection_data.hpp"
#include "shell/routines.hpp"

namespace kernel {

namespace {
constexpr auto kRowOf = registry::rows_by_ordinal<host::kind::kCollection>(menus::kCollections);
static_assert(std::find(kRowOf.begin(), kRowOf.end(), -1) == kRowOf.end(), "every collection has a row");
}  // namespace

Ptr<host::IDDItemCollection> build_collection(std::size_t ordinal, const KernelPtr&, const ModelPtr&,
                                              Ptr<host::IDDItemCollection>& obj) {
  const auto& collection = menus::kCollections[static_cast<std::size_t>(kRowOf[ordinal])];
  if (!collection.label.empty()) obj->SetLabel(collection.label);
  obj->SetMembers(platform::create<host::IDDMemberList>());
  for (const auto& m : collection.members) {
    auto member = platform::create<host::IDDMember>();
    member->SetName(m.name);
    auto ref = platform::create<host::IDDItemRef>();
    ref->Assign(m.item, m.kind);
    member->SetRef(ref);
    member->SetDescription(m.description);
    member->SetHelp("");
    obj->Members()->Add(member);
  }
  return obj;
}

}  // namespace kernel
