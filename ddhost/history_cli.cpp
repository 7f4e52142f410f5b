// ddhost history: the device's changes on record, and the settling of those whose outcome is unknown.
#include <iostream>

#include "commands.hpp"
#include "device_session.hpp"
#include "history_recording.hpp"
#include "history_view.hpp"

namespace ddhost {

namespace {

// Adds the history command and runs it. CLI11 fills a shared HistoryOptions during parsing. The
// runner then either selects changes from the history store by device id or tag, time range and
// variable and prints them as text, CSV or JSON, or, with --settle, connects to a device and reads
// back its changes of unknown outcome. add_history returns the subcommand together with a runner
// that captures the same options object, so the runner sees what parsing stored.
struct HistoryOptions {
  std::int64_t device = -1;
  std::string tag, since, until, variable, link;
  bool json = false, csv = false, settle = false;
};

int run_history(const std::string& library, const HistoryOptions& o) {
  auto& settings = history_settings();
  // With the history switched off there is no store to query or settle, so the command refuses
  // before opening anything.
  if (settings.off) throw UsageError("history: --no-history leaves nothing to read");
  if (o.settle) {
    Session s(library);
    // An empty --link settles the simulated device at "sim:".
    DeviceSession device(s, {.url = o.link.empty() ? "sim:" : o.link});
    const auto settled = device.online().history()->settle();
    // The notice comes before the listing, which still follows in the chosen format; --csv has no
    // effect when settling.
    if (settled.empty()) std::cout << "no change of this device has an unknown outcome\n";
    // error_handler_t::replace substitutes invalid UTF-8 in the stored text instead of letting
    // dump throw.
    if (o.json)
      std::cout << history_json(settled).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    else
      std::cout << history_text(settled);
    return kExitOk;
  }
  auto store = history::open_store(settings.location());
  history::Query q;
  // Filters left empty, or a negative device id, are not set on the query, so they do not narrow
  // it.
  if (o.device >= 0) q.device_id = o.device;
  if (!o.tag.empty()) q.tag = o.tag;
  if (!o.since.empty()) q.since = history_time(o.since, false);
  if (!o.until.empty()) q.until = history_time(o.until, true);
  if (!o.variable.empty()) q.variable = o.variable;
  const auto entries = store->changes(q);
  // --json is checked before --csv, though the two flags already exclude each other at parse time.
  if (o.json)
    std::cout << history_json(entries).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  else if (o.csv)
    std::cout << history_csv(entries);
  else
    std::cout << history_text(entries);
  return kExitOk;
}

}  // namespace

Command add_history(CLI::App& ddhost) {
  // CLI11 writes into these fields during parsing, after add_history has returned, and the runner
  // lambda holds the same shared object, so it stays alive until the command runs.
  auto o = std::make_shared<HistoryOptions>();
  auto* cmd = ddhost.add_subcommand("history", "the changes made to devices, on record");
  cmd->footer(
      "Lists the changes on record, oldest first: when, which device (tag and device id), what\n"
      "asked for it (write, download, procedure, recover, access, set on a file), the variable, its\n"
      "value before (as last read) and the value asked for, the outcome (ok with the value the\n"
      "device holds, failed with why, or outcome unknown: the process stopped between sending\n"
      "and the answer), the user, station and link. Every write, download, procedure, recovery\n"
      "and access code entered is recorded before anything is sent: a history that cannot be\n"
      "written stops the change (ddhost's option no-history changes without a record). The\n"
      "history is the SQLite file $DDHOST_HISTORY, else $XDG_DATA_HOME/ddhost/history.sqlite3\n"
      "(~/.local/share), or what ddhost's option history names (a file, or postgresql://HOST/DB\n"
      "for a plant's shared server, its password from ~/.pgpass, the service file or PGPASSWORD).\n"
      "--settle reads back the variables of the device at --link whose outcome is unknown and\n"
      "records what it holds. TIME is UTC: 2026-01-31, 2026-01-31T12:00, 2026-01-31T12:00:05.\n");
  // The --device option is kept so that --tag can exclude it.
  auto* device = cmd->add_option("--device", o->device, "only this device id")->type_name("ID")->check(CLI::NonNegativeNumber);
  cmd->add_option("--tag", o->tag, "only the device with this tag")->type_name("TAG")->excludes(device)->check(path_value());
  cmd->add_option("--since", o->since, "only changes from TIME on")->type_name("TIME")->check(path_value());
  cmd->add_option("--until", o->until, "only changes up to TIME")->type_name("TIME")->check(path_value());
  cmd->add_option("--variable", o->variable, "only changes of this variable")->type_name("NAME")->check(path_value());
  auto* json = cmd->add_flag("--json", o->json, "one JSON document");
  cmd->add_flag("--csv", o->csv, "comma-separated values, one line a change")->excludes(json);
  cmd->add_flag("--settle", o->settle, "reads back the changes of unknown outcome of the device at --link");
  cmd->add_option("--link", o->link, "the device to settle (default: the simulated device)")->type_name("URL")->check(path_value());
  return {cmd, [o](const std::string& library) { return run_history(library, *o); }};
}

}  // namespace ddhost
