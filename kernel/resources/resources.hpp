#pragma once
#include "platform/resources.hpp"

namespace kernel::resources {

// Everything the library carries as resources: the two icon groups, string 1000, the two
// interface identifier resources and the version block.
const platform::ResourceTable& table();

}  // namespace kernel::resources
