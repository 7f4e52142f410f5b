#pragma once
// Where a download keeps its recovery record (dataset/recovery.hpp) and which device it names,
// and the download hooks that keep it from before the first write until the device holds again
// what it held.
#include <optional>
#include <string>

#include "dataset/recovery.hpp"
#include "dataset/transfer.hpp"
#include "links/factory.hpp"
#include "online.hpp"
#include "usage.hpp"

namespace ddhost::dataset {

struct RecoveryPlan {
  std::string path;  // where the record goes
  bool beside_data_set = false;
  Recovery record;   // the device and how it was reached; what it held is filled in when known
};

// The record of a download of `data_set` to the device `online` is connected to through `url`:
// the simulated device's state file by its path, a device on a link by its identity (it has
// identified itself) with the link and address that reach it. Beside the data set when it is a
// file; else ("standard input", "the web page") beside the state file, or for a device on a link
// in the current folder under its identity ("HART-device-17-18-41394.ddhost-recovery"). Nothing
// for the simulated transmitter's factory state, which ends with the process.
std::optional<RecoveryPlan> plan_recovery(Online& online, const links::LinkUrl& url, const Addressing& addressing,
                                          const std::string& data_set, bool data_set_is_file);
// Throws OnlineError when a record is already there: a download killed before this one may have
// left the device open, and a new record would keep the wrong "before".
void refuse_if_recorded(const RecoveryPlan& plan);
// Writes the record before the download's first write, removes it once the device holds again
// what it held.
DownloadHooks keep_recovery(const RecoveryPlan& plan);

}  // namespace ddhost::dataset
