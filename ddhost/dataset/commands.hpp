#pragma once
// The data-set commands of ddhost: upload, download, diff, set and sheet.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ddhost::dataset {

struct DeviceOptions {
  std::optional<std::string> device;  // the simulated device's state file
  bool frames = false;
};

int upload_command(const std::string& library, const std::string& file, const DeviceOptions& d);
int download_command(const std::string& library, const std::string& file, const DeviceOptions& d);
// Each side a data-set file or "device". Exit status as diff's: 0 equal, 1 different, 2 trouble.
int diff_command(const std::string& library, const std::string& a, const std::string& b, const DeviceOptions& d,
                 bool all, const std::string& language);
int set_command(const std::string& library, const std::string& file,
                const std::vector<std::pair<std::string, std::string>>& assignments);
// From a data-set file, or uploaded from the device when `file` is empty.
int sheet_command(const std::string& library, const std::optional<std::string>& file, const DeviceOptions& d,
                  const std::string& language);

}  // namespace ddhost::dataset
