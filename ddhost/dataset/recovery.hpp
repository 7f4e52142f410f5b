#pragma once
// The recovery record of a download: written beside the data set before the download first
// changes the device, removed once the device holds its own access code again. A download that
// is killed leaves it behind; the next online command on that device tells the user, and
// `ddhost recover RECORD` gives the device back what the record holds.
#include <optional>
#include <string>
#include <vector>

namespace ddhost::dataset {

struct Recovery {
  std::string data_set;  // the data set the download was writing
  std::string device;    // the device's state file, as its full path
  std::string access_code, linearisation, level_ullage_mode;  // what the device held before
  std::string started;   // UTC
};

// "FILE.ddhost-recovery" beside the data set.
std::string recovery_path(const std::string& data_set);
// The device file's full path as records name it.
std::string device_key(const std::string& device_file);
void write_recovery(const std::string& path, const Recovery& r);
Recovery read_recovery(const std::string& path);
// Records naming this device in the current folder and in the device file's folder.
std::vector<std::string> recoveries_for(const std::string& device_file);

}  // namespace ddhost::dataset
