#pragma once
// Editing a data set without the device: each value checked as the component describes it
// under the file's own values, with the component's edit actions around it (the distance-unit
// conversion, the level/ullage mode, the damping that follows the process properties).
#include <string>
#include <vector>

#include "dataset/data_set.hpp"
#include "refhost/json.hpp"
#include "session.hpp"

namespace ddhost::dataset {

struct Change {
  std::string name;
  platform::Variant before, after;
};

// Applies NAME=VALUE assignments in order to `set` (the host holds its values, checked); the
// values the actions changed are changed in `set` too, in the file's types. Returns every
// change, the assigned ones first. Throws, changing nothing in `set`, when a value is refused.
std::vector<Change> edit_offline(Session& s, DataSet& set, const std::vector<std::pair<std::string, std::string>>& assignments);

// The edit `ddhost set` makes of a file, on the set read from it: `set` checked against the
// component, edited as edit_offline does, and the edited set checked again as any file is read
// (what is saved must read back). Throws, changing nothing in `set`, when either check or a value
// refuses; `origin` names the file in messages.
std::vector<Change> edit_checked(Session& s, DataSet& set, const std::vector<std::pair<std::string, std::string>>& assignments,
                                 const std::string& origin);

// A data set as a person edits it without the device, under its own values: a "dataSet" document
// with the device it is of, when and from what it was taken, and each value as variable_json
// describes it, with "editable" (false for what the upload list marks read-only), "outsideBounds"
// (why the device held it outside its bounds) and "notDownloaded" (why a download does not send it).
refhost::Json data_set_document(Session& s, const DataSet& set, const std::string& language);

// Records the edit of the file at `path` in the device's history (the device the file is of),
// before the file is written: a history that cannot be written refuses the edit (HistoryRefusal).
void record_offline_edit(Session& s, const std::string& path, const DataSet& set, const std::vector<Change>& changes);

// The value in the type the file keeps for it; a number that does not fit is refused.
platform::Variant in_type(const platform::Variant& value, platform::VarType type, const std::string& name);

}  // namespace ddhost::dataset
