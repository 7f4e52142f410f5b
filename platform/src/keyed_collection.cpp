/*
 * Holds values in insertion order, reached by one-based position or by an optional text key; key
 * look-ups scan linearly, and an empty key marks an entry that no key look-up can match.
 */
#include "platform/keyed_collection.hpp"

#include "platform/errors.hpp"

namespace platform {

void KeyedCollection::Add(Variant value, std::string_view key) {
  // Only non-empty keys must be unique; any number of entries may share the empty key.
  if (!key.empty() && Contains(key)) throw HostError(status::kInvalidArg, "key already in collection: " + std::string(key));
  entries_.emplace_back(std::string(key), std::move(value));
}

const Variant& KeyedCollection::Item(std::int32_t position) const {
  // Position 1 is entries_[0] and Count() is the last entry.
  if (position < 1 || position > Count()) throw HostError(status::kInvalidArg, "position out of range");
  return entries_[static_cast<std::size_t>(position - 1)].second;
}

const Variant& KeyedCollection::Item(std::string_view key) const {
  for (const auto& [k, v] : entries_)
    if (!k.empty() && k == key) return v;
  throw HostError(status::kInvalidArg, "key not in collection: " + std::string(key));
}

void KeyedCollection::Remove(std::int32_t position) {
  if (position < 1 || position > Count()) throw HostError(status::kInvalidArg, "position out of range");
  entries_.erase(entries_.begin() + (position - 1));
}

bool KeyedCollection::Contains(std::string_view key) const {
  for (const auto& e : entries_)
    if (!e.first.empty() && e.first == key) return true;
  return false;
}

}  // namespace platform
