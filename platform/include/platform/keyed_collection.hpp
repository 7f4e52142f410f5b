#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/object.hpp"
#include "platform/variant.hpp"

namespace platform {

// The platform's generic keyed collection: values in insertion order, optionally under a
// unique, case-sensitive key. Positions are 1-based, as the host's collections count.
class KeyedCollection : public IObject {
 public:
  static constexpr std::string_view kInterfaceName = "Collection";

  std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }
  // Raises a HostError when the key is already present.
  void Add(Variant value, std::string_view key = {});
  // By 1-based position or by key; raises a HostError when absent.
  const Variant& Item(std::int32_t position) const;
  const Variant& Item(std::string_view key) const;
  void Remove(std::int32_t position);
  bool Contains(std::string_view key) const;

 private:
  std::vector<std::pair<std::string, Variant>> entries_;
};

}  // namespace platform
