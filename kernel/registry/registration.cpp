#include "registry/registration.hpp"

#include "base/item_refs.hpp"
#include "host/commands.hpp"
#include "host/menus.hpp"
#include "host/relations.hpp"
#include "host/variables.hpp"
#include "registry/name_index.hpp"

namespace kernel::registry {

namespace {

using host::Ptr;

// One item: a new kind object and a new reference, the reference named, announced in the extra
// list where the kind has one, attached to the object, and the object added to the item list.
template <class KindObject>
void register_item(std::string_view name, std::int32_t kind, host::IDDHostModel& model,
                   host::IDDItemRefList* announce_in) {
  auto object = platform::create<KindObject>();
  auto ref = named_ref(name, kind);
  if (announce_in != nullptr) announce_in->Add(ref, 0, 0);
  object->SetItemRef(ref);
  auto item = object->AsItem();
  model.Items()->Add(item);
}

// Every item of the kind, in registration order, named from the block of names.
template <class KindObject>
void register_all(std::int32_t kind, host::IDDHostModel& model, host::IDDItemRefList* announce_in = nullptr) {
  for (std::size_t i = 0; i < kItemCount; ++i)
    if (kItems[i].kind == kind) register_item<KindObject>(item_name(i), kind, model, announce_in);
}

}  // namespace

void register_variables(const Ptr<host::IDDHostModel>& model) {
  register_all<host::IDDVariable>(host::kind::kVariable, *model);
}

void register_commands(const Ptr<host::IDDHostModel>& model, const Ptr<host::IDDItemRefList>& command_list) {
  register_all<host::IDDHartCommand>(host::kind::kCommand, *model, command_list.get());
}

void register_menus(const Ptr<host::IDDHostModel>& model) {
  register_all<host::IDDMenu>(host::kind::kMenu, *model);
}

void register_methods(const Ptr<host::IDDHostModel>& model) {
  register_all<host::IDDMethod>(host::kind::kMethod, *model);
}

void register_relations(const Ptr<host::IDDHostModel>& model, const Ptr<host::IDDItemRefList>& relation_list) {
  for (std::size_t i = 0; i < kItemCount; ++i) {
    const std::int32_t kind = kItems[i].kind;
    if (kind == host::kind::kRefreshRelation)
      register_item<host::IDDRefreshRelation>(item_name(i), kind, *model, relation_list.get());
    else if (kind == host::kind::kUnitRelation)
      register_item<host::IDDUnitRelation>(item_name(i), kind, *model, relation_list.get());
  }
}

void register_arrays(const Ptr<host::IDDHostModel>& model) {
  register_all<host::IDDArray>(host::kind::kArray, *model);
}

void register_collections(const Ptr<host::IDDHostModel>& model) {
  register_all<host::IDDItemCollection>(host::kind::kCollection, *model);
}

}  // namespace kernel::registry
