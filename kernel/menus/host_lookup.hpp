#pragma once
// Look-ups of other items through the host's kernel, as the builders make them: a new reference
// for every look-up, nothing kept.
#include <string_view>

#include "base/routines.hpp"

namespace kernel::menus {

// The member of a collection: the collection looked up by a reference of kind 9, taken as item
// and as collection, and asked for the member by name (a text value). No object when absent.
Ptr<host::IDDItem> collection_member(host::IDDKernel& kernel, std::string_view collection, std::string_view member);

}  // namespace kernel::menus
