#pragma once
// A new item reference naming an item: created through the platform, then assigned. Every
// routine that names an item to the host makes its reference this way.
#include <string_view>

#include "host/item_model.hpp"

namespace kernel {

inline host::Ptr<host::IDDItemRef> named_ref(std::string_view name, std::int32_t kind) {
  auto ref = platform::create<host::IDDItemRef>();
  ref->Assign(name, kind);
  return ref;
}

}  // namespace kernel
