/*
 * Edits a data set without its device. Each assignment is put into the host, the component's pre-
 * and post-edit actions run, and every value they changed is taken back into the set in the set's
 * own types. The host is marked offline and given a link whose exchanges all fail, so an action
 * that would talk to the device fails. edit_checked runs edit_offline between two checks against
 * the component, data_set_document loads a set into the host and describes each value, and
 * record_offline_edit writes the changes to the history with access codes hidden.
 */
#include "dataset/offline_edit.hpp"

#include "access.hpp"
#include "documents.hpp"
#include "refhost/describe.hpp"

#include <cmath>
#include <limits>

#include "refhost/device_profile.hpp"
#include "usage.hpp"
#include "dataset/transfer.hpp"
#include "online.hpp"
#include "refhost/device_link.hpp"

namespace ddhost::dataset {

namespace {

using platform::Variant;
using platform::VarType;

// Without the device every exchange fails: an edit action that sends is refused, not faked.
std::unique_ptr<refhost::DeviceLink> no_device() {
  auto link = std::make_unique<refhost::ScriptedLink>();
  link->otherwise = {.link_error = true, .error = "no device: the data set is edited offline"};
  return link;
}

}  // namespace

Variant in_type(const Variant& value, VarType type, const std::string& name) {
  // A value that already has the wanted type is returned as it is, without a range check.
  if (value.type() == type) return value;
  if (type == VarType::Text) return Variant::text(value.to_text());
  if (!value.is_numeric()) throw DataSetError(name + " takes a number, not \"" + value.to_text() + "\"");
  const double d = value.to_double();
  auto whole = [&](double lowest, double highest) {
    // A whole type takes only finite, integral values within range: 3.0 fits a u8, but 3.5 and 256
    // do not.
    if (!std::isfinite(d) || std::floor(d) != d || d < lowest || d > highest)
      throw DataSetError(name + " = " + value.to_text() + " does not fit its type " + std::string(platform::type_name(type)));
    return d;
  };
  switch (type) {
    case VarType::U8: return Variant::u8(static_cast<std::uint8_t>(whole(0, 255)));
    case VarType::I16: return Variant::i16(static_cast<std::int16_t>(whole(INT16_MIN, INT16_MAX)));
    case VarType::I32: return Variant::i32(static_cast<std::int32_t>(whole(INT32_MIN, INT32_MAX)));
    case VarType::F32:
      if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
        throw DataSetError(name + " = " + value.to_text() + " does not fit its type f32");
      return Variant::f32(static_cast<float>(d));
    case VarType::F64: return Variant::f64(d);
    // Any number converts to bool, with nonzero meaning true: 2 becomes true.
    case VarType::Bool: return Variant::boolean(d != 0);
    default: throw DataSetError(name + " has no value to take");
  }
}

std::vector<Change> edit_offline(Session& s, DataSet& set, const std::vector<std::pair<std::string, std::string>>& assignments) {
  auto& host = s.host;
  std::map<std::string, bool> read_only;
  // A name missing from the upload list reads as false through operator[], so that name may be
  // edited.
  for (const auto& e : upload_list(s)) read_only[e.name] = e.read_only;
  // Offline, as the component's actions tell it from these two.
  host.set_value(refhost::profile::kDtmOnline, Variant::i16(0));
  host.set_value("isOnline", Variant::i16(0));
  host.set_link(no_device());

  // All changes go to a copy, and set is replaced only at the end, so an exception during any
  // assignment leaves the caller's set as it was.
  DataSet edited = set;
  std::vector<Change> changes;
  for (const auto& [name, text] : assignments) {
    auto* current = edited.find(name);
    if (current == nullptr) {
      // A name the component does not know is a usage error; a name it knows but the set lacks is
      // a data-set error.
      if (!host.find(name, host::kind::kVariable)) throw UsageError("unknown variable \"" + name + "\"");
      throw DataSetError(name + " is not in the data set");
    }
    if (read_only[name]) throw DataSetError(name + " is read-only in the upload list: the device reports it, a download does not write it");
    auto var = host.compute_variable(name);
    auto type = std::dynamic_pointer_cast<refhost::RefTypeDesc>(var->type_desc_);
    Variant value;
    // The text is read as a value for the name and then brought to the type the set holds, so the
    // file keeps its own types.
    value = in_type(typed_value(s, name, text), current->type(), name);

    // Pre-edit actions run before the value is set, and post-edit actions run only after the value
    // passes the bounds computed again under it.
    for (const auto& m : action_names(var->pre_edit_)) run_method(s, m);
    const auto before = host.value(name);
    host.set_value(name, value);
    // Bounds and values as the component describes them now, under the file's values.
    var = host.compute_variable(name);
    type = std::dynamic_pointer_cast<refhost::RefTypeDesc>(var->type_desc_);
    if (auto why = type ? outside_type(*type, value) : std::string(); !why.empty()) {
      // The assigned variable gets its old value back before the throw.
      host.set_value(name, before);
      throw DataSetError(name + "=" + text + " is " + why + "; the file is unchanged");
    }
    for (const auto& m : action_names(var->post_edit_)) run_method(s, m);
    // What the edit and its actions changed, in the file's types.
    for (auto& entry : edited.values) {
      const auto& n = entry.first;
      auto& v = entry.second;
      auto now = host.value(n);
      if (now.empty()) continue;
      now = in_type(now, v.type(), n);
      if (now == v) continue;
      // A variable changed by several assignments keeps a single Change with its first before and
      // its latest after: x going 1 to 2 and then 2 to 3 gives one Change from 1 to 3.
      auto it = std::find_if(changes.begin(), changes.end(), [&](const Change& c) { return c.name == n; });
      if (it == changes.end())
        changes.push_back({n, v, now});
      else
        it->after = now;
      v = now;
    }
  }
  // The assigned values first, then what their actions changed.
  std::stable_partition(changes.begin(), changes.end(), [&](const Change& c) {
    return std::any_of(assignments.begin(), assignments.end(), [&](const auto& a) { return a.first == c.name; });
  });
  // A value edited here passed the bounds: its mark of the device's own value goes.
  std::erase_if(edited.outside_bounds, [&](const auto& o) {
    return std::any_of(changes.begin(), changes.end(), [&](const Change& c) { return c.name == o.first; });
  });
  set = std::move(edited);
  return changes;
}

std::vector<Change> edit_checked(Session& s, DataSet& set, const std::vector<std::pair<std::string, std::string>>& assignments,
                                 const std::string& origin) {
  // The set must agree with the component before the edit, and the edited set must agree after a
  // round trip through its own JSON text, so the text that would be written is what gets checked.
  check_against_component(s, set, origin);
  DataSet edited = set;
  auto changes = edit_offline(s, edited, assignments);
  try {
    // Only a failure of the second check is reworded; a failure of the first check or of the edit
    // passes through as it is, and set is left untouched in every failing case.
    check_against_component(s, parse_data_set(to_json(edited), origin), origin);
  } catch (const DataSetError& e) {
    throw DataSetError(std::string(e.what()) + "; the edit is refused and the file is unchanged");
  }
  set = std::move(edited);
  return changes;
}

refhost::Json data_set_document(Session& s, const DataSet& set, const std::string& language) {
  auto& host = s.host;
  host.set_value(refhost::profile::kDtmOnline, Variant::i16(0));
  host.set_value("isOnline", Variant::i16(0));
  // The set's values go into the host before anything is described, so each description reflects
  // the file's values.
  for (const auto& [n, v] : set.values) host.set_value(n, v);
  std::map<std::string, bool> read_only;
  for (const auto& e : upload_list(s)) read_only[e.name] = e.read_only;
  refhost::Json values = refhost::Json::array();
  for (const auto& [name, value] : set.values) {
    auto v = variable_json(s, name, language);
    // editable is the opposite of the upload list's read-only flag, so a name that is not listed
    // counts as editable.
    v.set("editable", !read_only[name]);
    if (const auto* why = set.outside_why(name)) v.set("outsideBounds", *why);
    if (const auto why = not_downloaded_because(s, name); !why.empty()) v.set("notDownloaded", why);
    values.push(std::move(v));
  }
  const auto& id = set.device;
  return json_document("dataSet")
      .set("device", refhost::Json::object()
                         .set("tag", id.tag)
                         .set("deviceId", id.device_id)
                         .set("deviceType", id.device_type)
                         .set("manufacturerId", id.manufacturer_id))
      .set("takenAt", set.taken_at)
      .set("takenFrom", set.taken_from)
      .set("values", std::move(values));
}

void record_offline_edit(Session& s, const std::string& path, const DataSet& set, const std::vector<Change>& changes) {
  std::vector<history::Change> recorded;
  for (const auto& c : changes) {
    auto shown = [&](const platform::Variant& v) -> std::optional<std::string> {
      // A variable that holds a code is recorded with a placeholder on both sides, so no code
      // value reaches the history.
      if (access::holds_code(c.name)) return std::string("{\"access\":\"(not shown)\"}");
      return refhost::describe_variant(v).dump(0);
    };
    recorded.push_back({"set", c.name, shown(c.before), shown(c.after)});
  }
  // Nothing is recorded when no value changed.
  if (recorded.empty()) return;
  record_file_change(s, path, {set.device.manufacturer_id, set.device.device_type, set.device.device_id, set.device.tag}, recorded);
}

}  // namespace ddhost::dataset
