#pragma once
// One device on one link, and what a host does with it: its identity, reads, a write plan (every
// value checked first) and its application with the variables' edit actions, its status. Each
// returns a document (schemaVersion, document); nothing here prints. The terminal and the page
// render these documents, so that both reach the device the same way.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online.hpp"
#include "refhost/json.hpp"
#include "session.hpp"
#include "usage.hpp"

namespace ddhost {

// How the session reaches its device.
struct DeviceOptions {
  std::string url = "sim:";    // a link URL: sim:[FILE], hart-ip://..., serial:...
  Addressing addressing = {};  // --address or --tag, in place of the address in the URL
  std::string pcap = {};       // the traffic kept as a capture file
  bool frames = false;         // every frame shown on standard output
  bool require_described = true;
  bool offer_recovery = true;
  std::function<void(simdevice::State&)> prepare = {};  // the simulated device's state, first
};

// A value the user asked to write, as typed.
struct Assignment {
  std::string name, text;
};

// What a write will do, every value checked before anything is sent.
struct WritePlan {
  struct Step {
    std::string name, shown;  // shown: as the user typed it
    platform::Variant value;
    std::string warning;  // the value is not valid in the device's present state
  };
  std::vector<Step> steps;
  // The unlock parameter's value came out of sight (an environment variable, a prompt): no
  // document names it.
  bool code_hidden = false;
};

class DeviceSession {
 public:
  // Opens the link, finds the device and (unless told otherwise) refuses one this component
  // does not describe. The session's host keeps the master and the link while this lives.
  DeviceSession(Session& session, const DeviceOptions& options);

  Session& session() { return session_; }
  Online& online() { return *online_; }
  // Where the device is: the URL as given ("sim:", "hart-ip://gateway" ...).
  const std::string& link() const { return link_; }

  // {"document": "identity", "device", "manufacturer", "tag", "deviceId", "deviceType",
  // "manufacturerId", "revisions", "link", "access"}: command 0 and the tag read afresh.
  refhost::Json identity(const std::string& language);

  // Reads each variable (with the values its attributes follow and its unit); a name that
  // cannot be read gets its error and does not stop the others. {"document": "read", "values":
  // [variable or {"name", "error"}], "alongside": [the other tag], "access"}. `exit_status` is
  // that of the first failure.
  refhost::Json read(const std::vector<std::string>& names, const std::string& language, int& exit_status);

  // Checks every value (type, enumeration, range with its unit and source, write access), each
  // under the values written before it; throws saying why and sends nothing when one is refused.
  WritePlan plan(const std::vector<Assignment>& writes, bool code_hidden = false);
  // Checks a set of changes as one plan, each under those before it that pass, without sending:
  // {"document": "changes", "changes": [{"name", "label", "from", "to", "ok", "reason",
  // "warning"}], "access"}: "from" what the device holds now (read afresh), "to" the value as
  // the device would hold it, "reason" why a change is refused. The changes that pass form the
  // plan that `plan` makes of them.
  refhost::Json check_changes(const std::vector<Assignment>& changes, const std::string& language);
  // The linearisation table as the host holds it (after the device's read procedure, say):
  // {"document": "table", "rows": [{"row", "level", "volume"}], "names": {"levels", "volumes"},
  // "units": {"level", "volume"}}.
  refhost::Json table(const std::string& language);
  // Checks a table before anything is sent: each row's level and volume as typed, within the
  // range the component gives them, and the levels rising from row to row. {"document":
  // "tableCheck", "ok", "problems": [{"row", "reason"}]}. With every row sound, `values` gets
  // the host values a write of the table takes.
  refhost::Json check_table(const std::vector<std::pair<std::string, std::string>>& rows,
                            std::vector<std::pair<std::string, platform::Variant>>* values = nullptr);
  // Shows what the plan would write, without sending: a "write" document with "dryRun": true.
  refhost::Json dry_run(const WritePlan& plan, const std::string& language);
  // Writes the plan in its order. Each value goes with the variable's edit actions as a host
  // runs them: the pre-edit actions, then the value in the host and its post-edit actions
  // (context code 1); what the actions changed on the device is written before the value; the
  // actions that asked for the context code run again after the write (context code 2) and
  // their state of the edit is dropped. {"document": "write", "dryRun": false, "written":
  // [{"name", "value", "text", "warning", "actions": [{"method", "context", "wrote"}]}],
  // "notes", "statusChange", "error"}; `exit_status` is that of the failure that stopped it.
  refhost::Json apply(const WritePlan& plan, const std::string& language, int& exit_status);

  // The menu tree from `root` as the component describes it for the access code the device
  // holds now: a "menu" document with the access level.
  refhost::Json menu(const std::string& root, const std::string& language);

  // The device status and the additional status (command 48) in words: a "status" document. The
  // cold start, which a device reports in one reply only, is shown once when a reply since the
  // last status carried it (command 0's that found the device, say).
  refhost::Json status(const std::string& language);
  // The device status bits the last status document took from earlier replies.
  std::uint8_t status_earlier() const { return status_earlier_; }

  // The process values a trend can follow: the numbers the device measures (the variables of
  // the dynamic or the diagnostic class) that it can read, the level, the distance and the loop
  // current first; each with its label and its unit now.
  struct TrendVariable {
    std::string name, label, unit;
  };
  std::vector<TrendVariable> trend_variables(const std::string& language);
  // The level, the distance and the loop current: what a trend follows until asked otherwise.
  static std::vector<std::string> default_trend();
  // Those of `names` read now, with their units, in that order (a value that cannot be read is
  // missing from that sample).
  struct TrendSample {
    std::int64_t t = 0;  // milliseconds since the epoch
    std::vector<std::optional<double>> values;
    std::vector<std::string> units;
  };
  TrendSample trend_sample(const std::vector<std::string>& names, const std::string& language);
  // The units of `names` as the host holds them now, without reading the device.
  std::vector<std::string> trend_units(const std::vector<std::string>& names, const std::string& language);

 private:
  struct ActionRun {
    std::string method;
    std::int32_t context = 0;
    std::vector<std::string> wrote;  // "parOperationCode = the device's service code"
  };
  // Runs one variable's write with its actions; throws OnlineError (of its kind) on a failure.
  std::string write_one(const WritePlan::Step& step, std::vector<ActionRun>& runs);
  void run_actions(const std::vector<std::string>& methods, std::int32_t context, std::vector<ActionRun>& runs,
                   std::vector<std::string>* asked_context);

  Session& session_;
  std::unique_ptr<Online> online_;
  std::string link_;
  bool online_ready_ = false;
  std::uint8_t status_earlier_ = 0;  // the post-read actions that tell the component it is online have run
};

}  // namespace ddhost
