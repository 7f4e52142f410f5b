// Builders of refresh and unit relations: new lists on every request, one new reference per
// variable.

#include "base/compiled_tables.hpp"
#include "base/host_answers.hpp"
#include "base/item_refs.hpp"
#include "base/routines.hpp"
#include "relations/relation_data.hpp"

namespace kernel {

namespace {

// Both are indexed by ordinal in the builders below to pick the matching row of kRefreshRows or
// kUnitRows.
constexpr auto kRefreshRowOf = registry::rows_for_every_item<host::kind::kRefreshRelation>(relations::kRefreshRelations);
constexpr auto kUnitRowOf = registry::rows_for_every_item<host::kind::kUnitRelation>(relations::kUnitRelations);

// Each call makes a new reference, so no reference is shared between lists.
Ptr<host::IDDItemRef> variable_ref(std::uint16_t item) { return named_ref(registry::item_name(item), host::kind::kVariable); }

// The relations compiled into rows without pointers (base/compiled_tables.hpp): every name is an
// item, by its position in registration order.
using compiled::Run;

struct RefreshRow {
  std::uint16_t name;
  Run trigger, refresh;
};

struct UnitRow {
  std::uint16_t name, unit;
  Run items;
};

// A throw during the constant evaluation of kBuild stops compilation, so an unknown name is a
// build error. The index must fit in 16 bits.
constexpr std::uint16_t item_of(std::string_view name) {
  const int i = registry::index_of(name);
  if (i < 0) throw "a relation names an unregistered item";
  return static_cast<std::uint16_t>(i);
}

// items holds the indices of every run back to back, up to 1024 in all.
struct Build {
  std::array<RefreshRow, relations::kRefreshRelations.size()> refresh{};
  std::array<UnitRow, relations::kUnitRelations.size()> unit{};
  compiled::Pool<std::uint16_t, 1024> items;
  compiled::Memo<std::string_view, 128> seen;

  constexpr Run run(std::span<const std::string_view> names) {
    return seen.run(names, items, [](std::string_view n) { return item_of(n); });
  }
};

// Rows are built in table order. For each refresh row, the trigger run is built before the refresh
// run.
constexpr Build build() {
  Build b{};
  for (std::size_t i = 0; i < b.refresh.size(); ++i) {
    const auto& r = relations::kRefreshRelations[i];
    b.refresh[i] = {item_of(r.name), b.run(r.trigger), b.run(r.refresh)};
  }
  for (std::size_t i = 0; i < b.unit.size(); ++i) {
    const auto& r = relations::kUnitRelations[i];
    b.unit[i] = {item_of(r.name), item_of(r.unit), b.run(r.items)};
  }
  return b;
}

constexpr Build kBuild = build();
constexpr auto kRefreshRows = kBuild.refresh;
constexpr auto kUnitRows = kBuild.unit;
// Only the filled prefix of the pool is kept, and every Run slices into it through items().
constexpr auto kItems = compiled::first<kBuild.items.size>(kBuild.items.items);

std::span<const std::uint16_t> items(Run r) { return compiled::piece(kItems, r); }

}  // namespace

// Each call replaces both lists with new ones, the refresh list first and then the trigger list,
// and returns obj itself. The kernel and model arguments are unused.
Ptr<host::IDDRefreshRelation> build_refresh_relation(std::size_t ordinal, const KernelPtr&, const ModelPtr&,
                                                     Ptr<host::IDDRefreshRelation>& obj) {
  const auto& relation = kRefreshRows[static_cast<std::size_t>(kRefreshRowOf[ordinal])];
  const auto relation_name = registry::item_name(relation.name);
  obj->SetRefreshItems(platform::create<host::IDDRelationRefList>());
  for (auto name : items(relation.refresh)) {
    auto ref = variable_ref(name);
    present(obj->RefreshItems(), relation_name)->Add(ref);
  }
  obj->SetTriggerItems(platform::create<host::IDDRelationRefList>());
  for (auto name : items(relation.trigger)) {
    auto ref = variable_ref(name);
    present(obj->TriggerItems(), relation_name)->Add(ref);
  }
  return obj;
}

// The unit reference is set first, then a new items list filled in row order.
Ptr<host::IDDUnitRelation> build_unit_relation(std::size_t ordinal, const KernelPtr&, const ModelPtr&,
                                               Ptr<host::IDDUnitRelation>& obj) {
  const auto& relation = kUnitRows[static_cast<std::size_t>(kUnitRowOf[ordinal])];
  obj->SetUnitItem(variable_ref(relation.unit));
  obj->SetItems(platform::create<host::IDDRelationRefList>());
  for (auto name : items(relation.items)) {
    auto ref = variable_ref(name);
    present(obj->Items(), registry::item_name(relation.name))->Add(ref);
  }
  return obj;
}

}  // namespace kernel
