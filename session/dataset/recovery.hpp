#pragma once
// The recovery record of a download: written beside the data set before the download first
// changes the device, removed once the device holds its own access code again. A download that
// is killed leaves it behind; the next online command on that device tells the user, and
// `ddhost recover RECORD` gives the device back what the record holds.
#include <optional>
#include <string>
#include <vector>

#include "hart/identity.hpp"

namespace ddhost::dataset {

struct Recovery {
  std::string data_set = {};  // the data set the download was writing
  // The simulated device's state file, as its full path; a device on a link, by the identity it
  // gives (identity_key), and how it was reached: the link's URL and the --address or --tag.
  std::string device = {};
  std::string link = {}, polling_address = {}, tag = {};
  std::string access_code = {}, linearisation = {}, level_ullage_mode = {};  // what the device held before
  std::string started = {};   // UTC
};

// "FILE.ddhost-recovery" beside the data set.
std::string recovery_path(const std::string& data_set);
// The device file's full path as records name it.
std::string device_key(const std::string& device_file);
// A device on a link as records name it: "HART device MAKER/TYPE/ID", its maker's code, device type
// and device id as command 0 gives them, the identity no other device shares.
std::string identity_key(const hart::Identity& id);
void write_recovery(const std::string& path, const Recovery& r);
Recovery read_recovery(const std::string& path);
// Records naming this device in the current folder and in the device file's folder.
std::vector<std::string> recoveries_for(const std::string& device_file);
// Records naming this device on a link (identity_key) in the current folder.
std::vector<std::string> recoveries_for_identity(const std::string& key);

}  // namespace ddhost::dataset
