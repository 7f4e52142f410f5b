#pragma once
// Every change this host makes to a device, on record in the device's history (history/): the
// HART master tells the recorder of each transfer that writes (a write, a download, a procedure,
// a recovery, an access code), which writes the intent before the request goes out and the
// outcome after. An intent that cannot be written stops the transfer: nothing is sent.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exit_status.hpp"
#include "history/store.hpp"
#include "refhost/hart_master.hpp"

namespace ddhost {

class Session;
class Online;

// Where the history is kept and what asks for the changes: the process's command line (--history,
// --no-history, the words typed), or the page's server and the request it serves.
struct HistorySettings {
  bool off = false;        // --no-history: nothing recorded, on purpose
  std::string where;       // --history FILE or URL; empty: history::default_location()
  std::string request;     // the command line without secrets, or the page's route
  std::string client;      // the page: the browser's address
  std::string kind = "write";  // what the changes under way are: write, download, procedure NAME, recover
  // Opened at the first record and kept while the settings live (a page's server keeps one).
  std::shared_ptr<history::Store> store;
  bool told_off = false;   // --no-history said once
  std::string location() const { return where.empty() ? history::default_location() : where; }
  // The store, opened at the first call; nullptr with --no-history. HistoryError when it cannot be.
  history::Store* opened();
};
// The process's settings, which each new session starts from.
HistorySettings& history_settings();

// The history could not be written: nothing was sent to the device.
class HistoryRefusal : public OnlineError {
 public:
  using OnlineError::OnlineError;
  int exit_status() const override { return kExitFailure; }
};

// The command line as a record keeps it: an access code typed in an assignment, a password or key
// in a URL and the value of a secret option are not shown.
std::string request_without_secrets(int argc, char** argv);

// The user's login name.
std::string login_name();

// The kind of the changes a session makes while one lives: "download", "procedure NAME", "recover".
class HistoryActivity {
 public:
  HistoryActivity(HistorySettings& settings, std::string kind);
  ~HistoryActivity();
  HistoryActivity(const HistoryActivity&) = delete;
  HistoryActivity& operator=(const HistoryActivity&) = delete;

 private:
  HistorySettings& settings_;
  std::string before_;
};

class HistoryRecorder final : public refhost::HartMaster::Gate {
 public:
  HistoryRecorder(Session& session, Online& online, std::string link);

  void before(const refhost::Transfer& t) override;
  void after(const refhost::Transfer& t) noexcept override;
  // A data set as uploaded (its file's text), kept whole.
  void snapshot(const std::string& data_set_text, const std::string& tag);
  // Open intents of this device (a process killed between intent and outcome), said on standard
  // error once; the changes themselves.
  std::vector<history::Entry> unsettled();
  // Reads back each variable of those changes and records what the device holds as their
  // outcome ("settled"); returns them with their outcomes.
  std::vector<history::Entry> settle();

 private:
  history::Store* store();  // opened at the first use; nullptr with --no-history
  history::Device device();
  history::Origin origin();
  std::optional<std::string> shown(const std::string& name, const platform::Variant& v);
  static bool is_index(const std::string& name);
  void read_before(const std::string& name);

  Session& session_;
  Online& online_;
  std::string link_;
  std::string component_version_;  // asked once, not within a request of the component
  std::optional<std::string> tag_;
  std::map<std::string, platform::Variant> last_read_;  // the values as replies last brought them
  std::vector<std::pair<std::int64_t, std::string>> pending_;  // intents of the transfer under way
  bool warned_open_ = false;
  bool reading_ = false;
};

// A change of a data-set file by `set`, recorded against the device the file is of.
void record_file_change(Session& session, const std::string& path, const history::Device& device,
                        const std::vector<history::Change>& changes);


}  // namespace ddhost
