#pragma once
// Every item name, indexed at compile time by a perfect hash. A look-up gives the item's kind
// and its position in the dispatch list of that kind (registration order), which is exactly the
// result of comparing the name, case-sensitively, with each name of that list in order (checked
// below for every name, at compile time).
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "host/item_model.hpp"
#include "registry/item_names.hpp"
#include "registry/perfect_hash.hpp"

namespace kernel::registry {

struct IndexedItem {
  std::string_view name;
  std::int32_t kind;
  std::uint16_t ordinal;  // position in the dispatch list of its kind
};

inline constexpr std::size_t kRefreshRelationCount = [] {
  std::size_t n = 0;
  for (const auto& r : kRelations) n += r.kind == host::kind::kRefreshRelation;
  return n;
}();
inline constexpr std::size_t kUnitRelationCount = kRelations.size() - kRefreshRelationCount;

inline constexpr std::size_t kItemCount = kVariableNames.size() + kCommandNames.size() + kMenuNames.size() +
                                          kMethodNames.size() + kRelations.size() + kArrayNames.size() +
                                          kCollectionNames.size();

// Every item in registration order.
inline constexpr std::array<IndexedItem, kItemCount> kAllItems = [] {
  std::array<IndexedItem, kItemCount> all{};
  std::size_t at = 0;
  auto add_list = [&](const auto& names, std::int32_t kind) {
    std::uint16_t ordinal = 0;
    for (auto n : names) all[at++] = {n, kind, ordinal++};
  };
  add_list(kVariableNames, host::kind::kVariable);
  add_list(kCommandNames, host::kind::kCommand);
  add_list(kMenuNames, host::kind::kMenu);
  add_list(kMethodNames, host::kind::kMethod);
  std::uint16_t refresh = 0, unit = 0;
  for (const auto& r : kRelations)
    all[at++] = {r.name, r.kind, r.kind == host::kind::kRefreshRelation ? refresh++ : unit++};
  add_list(kArrayNames, host::kind::kArray);
  add_list(kCollectionNames, host::kind::kCollection);
  return all;
}();

inline constexpr std::array<std::uint16_t, kItemCount> kByName = [] {
  std::array<std::uint16_t, kItemCount> idx{};
  for (std::size_t i = 0; i < kItemCount; ++i) idx[i] = static_cast<std::uint16_t>(i);
  std::sort(idx.begin(), idx.end(), [](std::uint16_t a, std::uint16_t b) { return kAllItems[a].name < kAllItems[b].name; });
  return idx;
}();

// Sorted and free of duplicates: names are unique across the whole description.
static_assert([] {
  for (std::size_t i = 1; i < kItemCount; ++i)
    if (!(kAllItems[kByName[i - 1]].name < kAllItems[kByName[i]].name)) return false;
  return !kAllItems[kByName[0]].name.empty();
}(), "item names must be unique and non-empty");

// The names one after the other, in registration order, and each item's place in that block:
// the run-time form of kAllItems, which holds no pointers (the loader has nothing to fix up).
inline constexpr std::size_t kNameChars = [] {
  std::size_t n = 0;
  for (const auto& i : kAllItems) n += i.name.size();
  return n;
}();

inline constexpr std::array<char, kNameChars> kNameBlock = [] {
  std::array<char, kNameChars> block{};
  std::size_t at = 0;
  for (const auto& i : kAllItems)
    for (char c : i.name) block[at++] = c;
  return block;
}();

struct ItemRow {
  std::uint16_t at;    // where its name starts in kNameBlock
  std::uint16_t size;  // the name's length
  std::int32_t kind;
  std::uint16_t ordinal;
};

inline constexpr std::array<ItemRow, kItemCount> kItems = [] {
  static_assert(kNameChars <= 0xFFFF);
  std::array<ItemRow, kItemCount> rows{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < kItemCount; ++i) {
    const auto& item = kAllItems[i];
    rows[i] = {static_cast<std::uint16_t>(at), static_cast<std::uint16_t>(item.name.size()), item.kind, item.ordinal};
    at += item.name.size();
  }
  return rows;
}();

// The name of item `i` (its position in registration order).
constexpr std::string_view item_name(std::size_t i) { return {kNameBlock.data() + kItems[i].at, kItems[i].size}; }

// What a name's slot keeps besides its place: the item's kind and its position in that kind's
// dispatch list, so that a look-up reads the slot alone.
struct ItemOfSlot {
  std::int16_t kind = 0;
  std::uint16_t ordinal = 0;
};

inline constexpr std::size_t kLongestName = [] {
  std::size_t n = 0;
  for (const auto& i : kAllItems) n = std::max(n, i.name.size());
  return std::max(n, std::size_t{8});
}();

// The perfect hash over every name: 256 buckets, 512 slots of 32 bytes.
inline constexpr std::array<std::string_view, kItemCount> kNames = [] {
  std::array<std::string_view, kItemCount> names{};
  for (std::size_t i = 0; i < kItemCount; ++i) {
    names[i] = kAllItems[i].name;
    if (kAllItems[i].kind < 0 || kAllItems[i].kind > 0x7FFF) throw "an item kind the table cannot hold";
  }
  return names;
}();
inline constexpr unsigned kNameRotation = placeable_rotation<kItemCount, 8, 9>(kNames);
inline constexpr auto kNameHash = build_perfect_hash<kItemCount, 8, 9, kNameRotation, ItemOfSlot, kLongestName>(
    kNames, [](std::size_t i) { return ItemOfSlot{static_cast<std::int16_t>(kItems[i].kind), kItems[i].ordinal}; });

// The characters of item i's name, in the block (what the look-up compares a long name with).
inline constexpr auto name_chars = [](std::size_t i) { return kNameBlock.data() + kItems[i].at; };

// Position of the item of that exact name in registration order, or -1 for any other text (the
// empty string included). One hash, one slot, one comparison; nothing allocated.
constexpr int index_of(std::string_view name) { return kNameHash.find(name, name_chars); }

// The item of that exact name; nothing for any other text.
constexpr std::optional<IndexedItem> find_item(std::string_view name) {
  const auto* slot = kNameHash.lookup(name, name_chars);
  if (slot == nullptr) return std::nullopt;
  return IndexedItem{item_name(slot->index), slot->value.kind, slot->value.ordinal};
}

// Every name finds itself, and so exactly what the comparison with each name in registration
// order finds (the names being unique), with its kind and ordinal; the empty name finds nothing.
static_assert([] {
  for (std::size_t i = 0; i < kItemCount; ++i) {
    if (index_of(kAllItems[i].name) != static_cast<int>(i) || item_name(i) != kAllItems[i].name) return false;
    const auto item = find_item(kAllItems[i].name);
    if (!item || item->name != kAllItems[i].name || item->kind != kAllItems[i].kind || item->ordinal != kAllItems[i].ordinal)
      return false;
  }
  return !find_item("").has_value();
}(), "the name hash must find every name, and only it");

// Position of a name in the dispatch list of a kind, or -1; used by the tables to check, at
// compile time, that every name they describe is registered with the right kind.
constexpr int ordinal_of(std::string_view name, std::int32_t kind) {
  auto item = find_item(name);
  return item && item->kind == kind ? item->ordinal : -1;
}

constexpr std::size_t count_of(std::int32_t kind) {
  std::size_t n = 0;
  for (const auto& i : kAllItems) n += i.kind == kind;
  return n;
}

// Places table rows (each with a .name) at the ordinals of their names: slot i holds the index
// of the row for the i-th item of the kind, or -1 where no row describes it. Fails to compile
// for a name that is not registered with that kind, or that two rows describe.
template <std::int32_t Kind, class Row, std::size_t M>
constexpr std::array<std::int16_t, count_of(Kind)> rows_by_ordinal(const std::array<Row, M>& rows) {
  std::array<std::int16_t, count_of(Kind)> slots{};
  slots.fill(-1);
  for (std::size_t r = 0; r < M; ++r) {
    int ordinal = ordinal_of(rows[r].name, Kind);
    if (ordinal < 0) throw "a table row names an item that is not registered with this kind";
    if (slots[static_cast<std::size_t>(ordinal)] >= 0) throw "two table rows describe one item";
    slots[static_cast<std::size_t>(ordinal)] = static_cast<std::int16_t>(r);
  }
  return slots;
}

// The same, for a table that must describe every item of the kind.
template <std::int32_t Kind, class Row, std::size_t M>
consteval std::array<std::int16_t, count_of(Kind)> rows_for_every_item(const std::array<Row, M>& rows) {
  auto slots = rows_by_ordinal<Kind>(rows);
  for (auto slot : slots)
    if (slot < 0) throw "an item of this kind has no table row";
  return slots;
}

}  // namespace kernel::registry
