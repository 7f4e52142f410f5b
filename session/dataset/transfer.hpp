#pragma once
// Upload (device to file) and download (file to device) of the data set, framed by the hooks
// the component describes, and the checks a file passes before anything is sent.
#include <functional>
#include <string>
#include <vector>

#include "dataset/data_set.hpp"
#include "dataset/progress.hpp"
#include "online.hpp"
#include "session.hpp"

namespace ddhost::dataset {

// The methods of a variable's action list, in order.
std::vector<std::string> action_names(const host::Ptr<host::IDDItemRefList>& list);
// Runs a method of the description; an abort of its exchanges throws OnlineError.
void run_method(Session& s, const std::string& name);

// The upload list's (and any menu's) read-only mark on an entry.
bool marked_read_only(const refhost::RefMenuItem& item);
// Why a value lies outside what its type describes now (its bounds, its enumeration, its bits),
// as "above its upper bound 255"; empty when it fits.
std::string outside_type(const refhost::RefTypeDesc& type, const platform::Variant& value);

// One entry of the component's upload list; `read_only` is the list's own read-only mark.
struct ListEntry {
  std::string name;
  bool read_only = false;
};
std::vector<ListEntry> upload_list(Session& s);

// The device this component describes: its maker's code and the device types it serves.
struct Described {
  std::int32_t manufacturer_id = -1;
  std::string manufacturer;
  std::vector<std::int32_t> device_types;
};
Described described_device(Session& s);

// The identity the host holds from the device's replies, and the same read afresh (command 0
// and the tag).
Identity identity_of(Session& s);
Identity read_identity(Online& online, Session& s);

// Values the device measures or reports by itself (classes 1 and 9, status bytes): a copy of
// them is a snapshot, not a setting.
bool is_measured(Session& s, const std::string& name);
// A value the description marks as the device's own (a dynamic class) that an access code still
// opens for writing (parLinearisation): a user edits it, but a download does not send it.
bool is_dynamic_setting(Session& s, const std::string& name);
// Why a download does not send the edited value `name` of a data set, or empty when it does.
std::string not_downloaded_because(Session& s, const std::string& name);

// Refuses, before anything is sent, a file of another device, a value of a variable the
// component does not list for upload, a value of the wrong type, and a value outside the
// bounds or enumeration the component describes under the file's own values. The host holds
// the file's values afterwards.
void check_against_component(Session& s, const DataSet& set, const std::string& origin);

// Reads the upload list from the device, with the hooks around it, into a data set.
DataSet upload(Session& s, Online& online, Progress& progress, const std::string& from);

struct DownloadReport {
  std::vector<std::string> written;  // in the order written
  // Values of the file that the device does not hold afterwards, with the reason.
  std::vector<std::pair<std::string, std::string>> not_written;
  std::string refusal;  // the device's refusal that stopped the download, if any
  int refusal_status = 0;  // its exit status
  std::string note;     // what else the user should know (another device id ...)
};
// What the device holds of what a download may leave changed: its access code, linearisation
// and level/ullage mode, as whole numbers.
struct DeviceHolds {
  std::string access_code, linearisation, level_ullage_mode;
};
DeviceHolds device_holds(Session& s, Online& online);
// A value of DeviceHolds as a person may be shown it: an access code by its level.
std::string shown_held(Session& s, Online& online, const std::string& name, const std::string& value);
// Gives the device back what it held: linearisation and mode where they differ (while the
// download's access is still open), the access code last. Returns what could not be given back
// ("" when all was).
std::string give_back(Session& s, Online& online, const DeviceHolds& before);

// Around a download: told what the device holds before the first write (to keep a recovery
// record), and that it holds its own access code again afterwards.
struct DownloadHooks {
  std::function<void(const DeviceHolds&)> before_first_write;
  std::function<void()> device_restored;
  // Where the recovery record is kept (empty: none), for the message of a download whose link died.
  std::string record = {};
  // Asked between exchanges: a reason to stop ("SIGINT") ends the download as an abort, the
  // device given back what it held; empty: go on.
  std::function<std::string()> interrupted = {};
};

// Writes the file's values that differ from the device and that the component opens for
// writing, units and modes before the values that depend on them; the table through the
// download hooks. Then reads the device back and reports what it does not hold. A download that
// stops after the device was opened (a refusal, an aborted hook, a failed exchange) gives the
// device back what it held first and says what the device is left holding.
DownloadReport download(Session& s, Online& online, const DataSet& set, Progress& progress, const DownloadHooks& hooks = {});

}  // namespace ddhost::dataset
