#pragma once
#include <cstdint>

namespace kernel::live_objects {

// The number of the component's objects alive in the host, for the may-unload query.
void add();
void remove();
std::int32_t count();

}  // namespace kernel::live_objects
