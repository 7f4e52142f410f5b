#include "registry/registration.hpp"

#include "base/item_refs.hpp"
#include "host/commands.hpp"
#include "host/menus.hpp"
#include "host/relations.hpp"
#include "host/variables.hpp"
#include "registry/item_names.hpp"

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

template <class KindObject, class Names>
void register_all(const Names& names, std::int32_t kind, host::IDDHostModel& model,
                  host::IDDItemRefList* announce_in = nullptr) {
  for (auto name : names) register_item<KindObject>(name, kind, model, announce_in);
}

}  // namespace

void register_variables(const Ptr<host::IDDHostModel>& model) {
  register_all<host::IDDVariable>(kVariableNames, host::kind::kVariable, *model);
}

void register_commands(const Ptr<host::IDDHostModel>& model, const Ptr<host::IDDItemRefList>& command_list) {
  register_all<host::IDDHartCommand>(kCommandNames, host::kind::kCommand, *model, command_list.get());
}

void register_menus(const Ptr<host::IDDHostModel>& model) {
  register_all<host::IDDMenu>(kMenuNames, host::kind::kMenu, *model);
}

void register_methods(const Ptr<host::IDDHostModel>& model) {
  register_all<host::IDDMethod>(kMethodNames, host::kind::kMethod, *model);
}

void register_relations(const Ptr<host::IDDHostModel>& model, const Ptr<host::IDDItemRefList>& relation_list) {
  for (const auto& r : kRelations) {
    if (r.kind == host::kind::kRefreshRelation)
      register_item<host::IDDRefreshRelation>(r.name, r.kind, *model, relation_list.get());
    else
      register_item<host::IDDUnitRelation>(r.name, r.kind, *model, relation_list.get());
  }
}

void register_arrays(const Ptr<host::IDDHostModel>& model) {
  register_all<host::IDDArray>(kArrayNames, host::kind::kArray, *model);
}

void register_collections(const Ptr<host::IDDHostModel>& model) {
  register_all<host::IDDItemCollection>(kCollectionNames, host::kind::kCollection, *model);
}

}  // namespace kernel::registry
