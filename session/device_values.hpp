#pragma once
// What a method run needs besides the method: the device's values in the host first.
#include "online.hpp"
#include "session.hpp"

namespace ddhost {

// Reads the device's parameters and table rows into the host, as a frame does when it
// connects: the values a method sends are then the device's own.
void read_device_values(Session& s, Online& online);

}  // namespace ddhost
