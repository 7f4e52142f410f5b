/*
 * Chooses where a download's recovery record goes and what device it names, then builds the hooks
 * that keep it. plan_recovery, then refuse_if_recorded on its path, then keep_recovery for the
 * download. The record is written before the first write and unlinked once the device is restored.
 */
#include "dataset/recovery_plan.hpp"

#include <unistd.h>

#include "dataset/data_set.hpp"

namespace ddhost::dataset {

namespace {

// "HART device 17/18/41394" as a file name: "HART-device-17-18-41394".
std::string file_part(const std::string& key) {
  std::string out;
  // "HART device 17/18/41394" becomes "HART-device-17-18-41394".
  for (char c : key) out += c == ' ' || c == '/' ? '-' : c;
  return out;
}

}  // namespace

std::optional<RecoveryPlan> plan_recovery(Online& online, const links::LinkUrl& url, const Addressing& addressing,
                                          const std::string& data_set, bool data_set_is_file) {
  RecoveryPlan plan;
  plan.beside_data_set = data_set_is_file;
  plan.record.data_set = data_set;
  plan.record.started = utc_now();
  if (url.scheme == links::LinkUrl::Scheme::Sim) {
    // A simulated device without a state file gets no plan.
    if (url.path.empty()) return std::nullopt;
    plan.record.device = device_key(url.path);
    plan.path = recovery_path(data_set_is_file ? data_set : url.path);
    return plan;
  }
  plan.record.device = identity_key(online.master().identify());
  plan.record.link = url.text;
  if (!addressing.tag.empty()) plan.record.tag = addressing.tag;
  else plan.record.polling_address = std::to_string(addressing.address != 0 ? addressing.address : url.polling_address);
  // A relative name: the record goes in the current folder.
  plan.path = recovery_path(data_set_is_file ? data_set : file_part(plan.record.device));
  return plan;
}

void refuse_if_recorded(const RecoveryPlan& plan) {
  if (::access(plan.path.c_str(), F_OK) == 0)
    throw OnlineError(plan.path + ": " +
                      (plan.beside_data_set ? "a download of this data set" : "an earlier download to this device") +
                      " was interrupted; give the device back what it held first: ddhost recover " + plan.path);
}

DownloadHooks keep_recovery(const RecoveryPlan& plan) {
  DownloadHooks hooks;
  // The plan is captured by copy, so the hook does not depend on the caller's plan outliving it.
  hooks.before_first_write = [plan](const DeviceHolds& held) {
    Recovery r = plan.record;
    r.access_code = held.access_code;
    r.linearisation = held.linearisation;
    r.level_ullage_mode = held.level_ullage_mode;
    write_recovery(plan.path, r);
  };
  hooks.device_restored = [path = plan.path] { ::unlink(path.c_str()); };
  hooks.record = plan.path;
  return hooks;
}

}  // namespace ddhost::dataset
