#pragma once
// The simulated device's whole state in a text file, so that successive runs talk to the same
// device. Every save replaces the file atomically (files/atomic_file.hpp); a load
// refuses a damaged file (a wrong checksum, an unknown or missing entry, a value that does not
// fit) with an error that names the file and line, and never falls back to the factory state.
#include <stdexcept>
#include <string>

#include "simdevice/device.hpp"

namespace simdevice {

class StateFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A state file is a few kilobytes; anything far larger (or not a regular file) is not one.
inline constexpr std::size_t kLargestStateFile = 256 * 1024;

std::string state_text(const State& state);
State parse_state(const std::string& text, const std::string& source);
// The state kept in the file; the factory state when the file does not exist.
State load_state(const std::string& path);
void save_state(const std::string& path, const State& state);

}  // namespace simdevice
