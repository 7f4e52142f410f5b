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

// A device's state kept in its file from one run to the next. The file is written only when the
// device holds something other than what the file holds. A device that has no file yet is in its
// factory state and gets a file once it holds anything else; its cold-start flag alone does not
// count (a fresh device reports it on its first reply and clears it, and the next run without a
// file meets a fresh device again). So reading a device, or a write it refuses, leaves no file
// behind.
class StateFile {
 public:
  // Reads the file; StateFileError when it is damaged.
  explicit StateFile(std::string path);

  const std::string& path() const { return path_; }
  // What the file holds; the factory state while there is no file.
  const State& state() const { return kept_; }
  bool exists() const { return exists_; }
  // Writes `state` to the file when it differs from what the file holds (StateFileError when it
  // cannot be written).
  void keep(const State& state);

 private:
  std::string path_;
  bool exists_ = false;
  State kept_;
};

}  // namespace simdevice
