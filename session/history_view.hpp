#pragma once
// The device's history as its readers see it: the changes as one document (`ddhost history
// --json`, the page's /api/history), as lines or CSV, and a device's data set as it stood at a
// past time (`ddhost diff history:TAG@TIME`, `ddhost sheet history:TAG@TIME`).
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "dataset/data_set.hpp"
#include "history/store.hpp"

namespace ddhost {

// {"schemaVersion", "document": "history", "component", "changes": [{"id", "time", "device":
// {"manufacturer", "deviceType", "deviceId", "tag"}, "kind", "variable", "before", "asked",
// "outcome": "ok" | "failed" | "settled" | "unknown", "outcomeTime", "responseCode", "now",
// "failure", "user", "client", "station", "process", "link", "request", "versions": {"ddhost",
// "component"}}]}. A value is as the write documents type it ({"type", "value"}); an access code
// is {"access": the level's name}.
nlohmann::json history_json(const std::vector<history::Entry>& entries);
// One line a change: time, tag, kind, variable, before -> asked, outcome, user, link.
std::string history_text(const std::vector<history::Entry>& entries);
std::string history_csv(const std::vector<history::Entry>& entries);

// A time as the command line gives it (2026-01-31, 2026-01-31T12:00, "2026-01-31 12:00:05", a
// trailing Z), as records compare it; `until` makes it the end of what it names (12:00 is up to
// 12:00:59.999999). A UsageError for anything else.
std::string history_time(const std::string& text, bool until);

// A data set as the history keeps it: without the values of the variables that hold an access
// code (their digits are never kept; a change of one is recorded by the level it opens).
dataset::DataSet without_codes(dataset::DataSet set);

// "history:TAG@TIME" names a past state of a device; false for any other side.
bool is_history_side(const std::string& side);
// The device's data set at that time: the last upload kept up to then with the changes made
// since (their outcomes), or, when it was uploaded only later, that upload with the changes in
// between taken back. A DataSetError when the history holds no upload of that tag.
dataset::DataSet state_at(const std::string& side, history::Store& store);

}  // namespace ddhost
