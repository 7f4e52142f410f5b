// Builders of refresh and unit relations: new lists on every request, one new reference per
// variable.

#include "base/host_answers.hpp"
#include "base/item_refs.hpp"
#include "base/routines.hpp"
#include "relations/relation_data.hpp"

namespace kernel {

namespace {

constexpr auto kRefreshRowOf = registry::rows_for_every_item<host::kind::kRefreshRelation>(relations::kRefreshRelations);
constexpr auto kUnitRowOf = registry::rows_for_every_item<host::kind::kUnitRelation>(relations::kUnitRelations);

Ptr<host::IDDItemRef> variable_ref(std::string_view name) { return named_ref(name, host::kind::kVariable); }

}  // namespace

Ptr<host::IDDRefreshRelation> build_refresh_relation(std::size_t ordinal, const KernelPtr&, const ModelPtr&,
                                                     Ptr<host::IDDRefreshRelation>& obj) {
  const auto& relation = relations::kRefreshRelations[static_cast<std::size_t>(kRefreshRowOf[ordinal])];
  obj->SetRefreshItems(platform::create<host::IDDRelationRefList>());
  for (auto name : relation.refresh) {
    auto ref = variable_ref(name);
    present(obj->RefreshItems(), relation.name)->Add(ref);
  }
  obj->SetTriggerItems(platform::create<host::IDDRelationRefList>());
  for (auto name : relation.trigger) {
    auto ref = variable_ref(name);
    present(obj->TriggerItems(), relation.name)->Add(ref);
  }
  return obj;
}

Ptr<host::IDDUnitRelation> build_unit_relation(std::size_t ordinal, const KernelPtr&, const ModelPtr&,
                                               Ptr<host::IDDUnitRelation>& obj) {
  const auto& relation = relations::kUnitRelations[static_cast<std::size_t>(kUnitRowOf[ordinal])];
  obj->SetUnitItem(variable_ref(relation.unit));
  obj->SetItems(platform::create<host::IDDRelationRefList>());
  for (auto name : relation.items) {
    auto ref = variable_ref(name);
    present(obj->Items(), relation.name)->Add(ref);
  }
  return obj;
}

}  // namespace kernel
