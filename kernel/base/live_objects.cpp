#include "base/live_objects.hpp"

#include <atomic>

namespace kernel::live_objects {

namespace {
// Constant-initialised: no code runs before the host calls in.
constinit std::atomic<std::int32_t> g_count{0};
}  // namespace

void add() { ++g_count; }
void remove() { --g_count; }
std::int32_t count() { return g_count.load(); }

}  // namespace kernel::live_objects
