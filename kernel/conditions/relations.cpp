// Builders of refresh and unit relations: new lists on every request, one new reference per
// variable.
#include <algorithm>

#include "conditions/relation_data.hpp"
#include "shell/routines.hpp"

namespace kernel {

namespace {

// These tables map a host ordinal to a row of the relation data, so a request finds its row with a
// single array index.
constexpr auto kRefreshRowOf = registry::rows_by_ordinal<host::kind::kRefreshRelation>(conditions::kRefreshRelations);
constexpr auto kUnitRowOf = registry::rows_by_ordinal<host::kind::kUnitRelation>(conditions::kUnitRelations);
// These checks stop the build if any ordinal has no row (-1), so the cast to std::size_t below
// never receives a negative value.
static_assert(std::find(kRefreshRowOf.begin(), kRefreshRowOf.end(), -1) == kRefreshRowOf.end());
static_assert(std::find(kUnitRowOf.begin(), kUnitRowOf.end(), -1) == kUnitRowOf.end());

// A new reference is made on every call, so no two list entries share one object.
Ptr<host::IDDItemRef> variable_ref(std::string_view name) {
  auto ref = platform::create<host::IDDItemRef>();
  ref->Assign(name, host::kind::kVariable);
  return ref;
}

}  // namespace

Ptr<host::IDDRefreshRelation> build_refresh_relation(std::size_t ordinal, const KernelPtr&, const ModelPtr&,
                                                     Ptr<host::IDDRefreshRelation>& obj) {
  const auto& relation = conditions::kRefreshRelations[static_cast<std::size_t>(kRefreshRowOf[ordinal])];
  // A new empty list is set before anything is added, so building the same object again starts
  // fresh instead of adding to an earlier list.
  obj->SetRefreshItems(platform::create<host::IDDRelationRefList>());
  for (auto name : relation.refresh) {
    auto ref = variable_ref(name);
    obj->RefreshItems()->Add(ref);
  }
  obj->SetTriggerItems(platform::create<host::IDDRelationRefList>());
  for (auto name : relation.trigger) {
    auto ref = variable_ref(name);
    obj->TriggerItems()->Add(ref);
  }
  return obj;
}

Ptr<host::IDDUnitRelation> build_unit_relation(std::size_t ordinal, const KernelPtr&, const ModelPtr&,
                                               Ptr<host::IDDUnitRelation>& obj) {
  const auto& relation = conditions::kUnitRelations[static_cast<std::size_t>(kUnitRowOf[ordinal])];
  // A unit relation has exactly one unit variable and a list of the items that take its unit.
  obj->SetUnitItem(variable_ref(relation.unit));
  obj->SetItems(platform::create<host::IDDRelationRefList>());
  for (auto name : relation.items) {
    auto ref = variable_ref(name);
    obj->Items()->Add(ref);
  }
  return obj;
}

}  // namespace kernel
