#include "dataset/transfer.hpp"

#include <cstdlib>

#include "access.hpp"
#include "documents.hpp"
#include "history_view.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "refhost/device_profile.hpp"
#include "refhost/hart_master.hpp"
#include "refhost/language.hpp"
#include "ddkernel/version.hpp"

namespace ddhost::dataset {

namespace {

using platform::Variant;
using refhost::RefTypeDesc;
using refhost::RefVariable;

constexpr std::int32_t kReadOnlyQualifier = 1;
// The classes of values the device measures (dynamic) and reports about itself (diagnostic).
constexpr std::int32_t kDynamicClass = 1, kDiagnosticClass = 9;

std::shared_ptr<RefTypeDesc> type_of(Session& s, const std::string& name) {
  auto var = s.host.compute_variable(name);
  return std::dynamic_pointer_cast<RefTypeDesc>(var->type_desc_);
}

std::int32_t integer_value(Session& s, const std::string& name) {
  auto v = s.host.value(name);
  return v.empty() || !v.is_numeric() ? 0 : static_cast<std::int32_t>(v.to_double());
}

void check_identity(const Described& d, const Identity& id, const std::string& origin) {
  const bool maker = id.manufacturer_id == d.manufacturer_id;
  const bool type = std::find(d.device_types.begin(), d.device_types.end(), id.device_type) != d.device_types.end();
  if (maker && type) return;
  std::string types;
  for (auto t : d.device_types) types += (types.empty() ? "" : ", ") + std::to_string(t);
  throw DataSetError(origin + " is of maker " + std::to_string(id.manufacturer_id) + ", device type " +
                     std::to_string(id.device_type) + "; this component describes maker " +
                     std::to_string(d.manufacturer_id) + " (" + d.manufacturer + "), device type " + types);
}

std::string shown(const Variant& v) { return v.empty() ? "empty" : v.to_text(); }

}  // namespace

Identity identity_of(Session& s) {
  Identity id;
  id.manufacturer_id = integer_value(s, "manufacturer_id");
  id.device_type = integer_value(s, "device_type");
  id.universal_revision = integer_value(s, "universal_revision");
  id.transmitter_revision = integer_value(s, "transmitter_revision");
  id.software_revision = integer_value(s, "software_revision");
  id.hardware_revision = integer_value(s, "hardware_revision");
  auto device_id = s.host.value("device_id");
  id.device_id = device_id.empty() || !device_id.is_numeric() ? 0 : static_cast<std::int64_t>(device_id.to_double());
  auto tag = s.host.value("tag");
  id.tag = tag.empty() ? "" : tag.to_text();
  return id;
}

// Command 0 (maker, device type, revisions, device id) and the tag.
Identity read_identity(Online& online, Session& s) {
  online.read("device_id");
  online.read("tag");
  return identity_of(s);
}

std::vector<std::string> action_names(const host::Ptr<host::IDDItemRefList>& list) {
  std::vector<std::string> out;
  if (auto l = std::dynamic_pointer_cast<refhost::RefItemRefList>(list))
    for (const auto& e : l->entries()) out.push_back(refhost::ref_name_of(e.ref));
  return out;
}

// Runs a method of the description; an abort of its exchanges ends the transfer.
void run_method(Session& s, const std::string& name) {
  const auto from = s.host.events.size();
  s.host.execute_method(name);
  for (auto i = from; i < s.host.events.size(); ++i) {
    const auto& e = s.host.events[i];
    // A link that failed under the method is the link's failure, whatever the method made of it.
    if (e.kind == refhost::RunEvent::Kind::Exchange && e.answer.link_error)
      throw LinkFailure(name + ": the exchange of command " + std::to_string(e.command) + " failed: " + e.answer.error);
    if (e.kind == refhost::RunEvent::Kind::Abort || (e.kind == refhost::RunEvent::Kind::Exchange && e.abort)) {
      std::string why = e.kind == refhost::RunEvent::Kind::Exchange && !e.answer.error.empty() ? ": " + e.answer.error : "";
      if (e.kind == refhost::RunEvent::Kind::Exchange && e.answer.error.empty())
        why = ": command " + std::to_string(e.command) + " answered with response code " +
              std::to_string(e.answer.response_code);
      throw ProcedureAborted(name + " was aborted" + why);
    }
  }
}

bool marked_read_only(const refhost::RefMenuItem& item) {
  auto q = item.qualifiers_.switched.find(kReadOnlyQualifier);
  return q != item.qualifiers_.switched.end() && q->second;
}

std::string outside_type(const RefTypeDesc& type, const Variant& value) {
  if (!value.is_numeric()) return {};
  const double v = value.to_double();
  // A comparison with a bound is false for a not-a-number: it is refused wherever a bound is.
  if (std::isnan(v) && (type.min() || type.max())) return "not a number, and its bounds admit only numbers";
  if (auto min = type.min(); min && min->is_numeric() && v < min->to_double()) return "below its lower bound " + min->to_text();
  if (auto max = type.max(); max && max->is_numeric() && v > max->to_double()) return "above its upper bound " + max->to_text();
  const auto code = type.type_code_.value_or(-1);
  if (code == host::type_code::kEnumerated && !type.enums_.empty()) {
    bool found = false;
    for (const auto& [key, e] : type.enums_) found = found || key == v;
    if (!found) return "not one of its values";
  }
  if (code == host::type_code::kBitEnumerated && type.max_bit_ && (static_cast<std::int64_t>(v) & ~static_cast<std::int64_t>(*type.max_bit_)) != 0)
    return "sets bits it does not have";
  return {};
}

std::vector<ListEntry> upload_list(Session& s) {
  auto menu = s.host.compute_menu("UploadMenuDTM");
  auto items = std::dynamic_pointer_cast<refhost::RefMenuItemList>(menu->items_);
  std::vector<ListEntry> out;
  for (const auto& i : items ? items->items_ : std::vector<host::Ptr<host::IDDMenuItem>>{}) {
    auto item = std::dynamic_pointer_cast<refhost::RefMenuItem>(i);
    if (!item || !item->ref_) continue;
    out.push_back({refhost::ref_name_of(item->ref_), marked_read_only(*item)});
  }
  if (out.empty()) throw OnlineError("the component describes no upload list (UploadMenuDTM is empty)");
  return out;
}

Described described_device(Session& s) {
  Described d;
  d.manufacturer = s.component.kernel_information->ManufacturerName();
  if (auto types = type_of(s, "device_type"))
    for (const auto& [key, e] : types->enums_) d.device_types.push_back(key);
  if (auto makers = type_of(s, "manufacturer_id"))
    for (const auto& [key, e] : makers->enums_) {
      auto ev = std::dynamic_pointer_cast<refhost::RefEnumValue>(e);
      if (ev && refhost::pick_language(ev->description_.value_or(""), "en") == d.manufacturer) d.manufacturer_id = key;
    }
  return d;
}

bool is_measured(Session& s, const std::string& name) {
  if (name == "device_status" || name == "comm_status" || name.rfind("xmtr_specific_status_", 0) == 0) return true;
  auto var = s.host.current_variable(name);
  if (!var->classes_) return false;
  const auto& codes = var->classes_->codes().switched;
  for (auto c : {kDynamicClass, kDiagnosticClass})
    if (auto it = codes.find(c); it != codes.end() && it->second) return true;
  return false;
}

bool is_dynamic_setting(Session& s, const std::string& name) {
  return is_measured(s, name) && access::opening_level(s, name).has_value();
}

std::string not_downloaded_because(Session& s, const std::string& name) {
  if (is_dynamic_setting(s, name))
    return "the description marks it as a value the device sets itself (dynamic), which a download does not "
           "send; write it to the device with ddhost write " + name + "=VALUE";
  if (is_measured(s, name)) return "the device measures it";
  for (const auto& e : upload_list(s))
    if (e.name == name && e.read_only) return "the upload list marks it read-only, so a download does not send it";
  return {};
}

void check_against_component(Session& s, const DataSet& set, const std::string& origin) {
  check_identity(described_device(s), set.device, origin);
  std::map<std::string, bool> listed;
  for (const auto& e : upload_list(s)) listed[e.name] = e.read_only;
  // Type first, for every value: the bounds of one may be computed from another.
  for (const auto& [name, value] : set.values) {
    auto it = listed.find(name);
    if (it == listed.end())
      throw DataSetError(origin + ": " + name + " is not a variable of the component's upload list");
    auto type = type_of(s, name);
    if (!type || !type->type_code_) throw DataSetError(origin + ": the component gives " + name + " no type");
    const refhost::WireType wire{.code = *type->type_code_, .size = type->size_.value_or(0)};
    const auto want = refhost::value_type(wire);
    const bool wide_unsigned = want == platform::VarType::I32 && value.type() == platform::VarType::F64 &&
                               std::floor(value.as_f64()) == value.as_f64() && value.as_f64() > 0 &&
                               value.as_f64() <= 4294967295.0;
    if (value.type() != want && !wide_unsigned)
      throw DataSetError(origin + ": " + name + " holds a value of type " + std::string(platform::type_name(value.type())) +
                         "; the component describes it as " + std::string(platform::type_name(want)));
    if (auto why = s.unsendable_text(name, value); !why.empty()) throw DataSetError(origin + ": " + name + " " + why);
    if (wire.code == host::type_code::kDate) {
      try {
        refhost::WireType date = wire;
        std::vector<std::uint8_t> bytes(date.width());
        refhost::encode_value(date, value, bytes);
      } catch (const std::exception& e) {
        throw DataSetError(origin + ": " + name + " = \"" + value.as_text() + "\" is not a date: " + e.what());
      }
    }
    s.host.set_value(name, value);
  }
  // Bounds and enumerations under the file's own values, for what a download may write.
  for (const auto& [name, value] : set.values) {
    if (listed[name] || is_measured(s, name) || !value.is_numeric()) continue;
    // What the device itself held outside its bounds reads as it is; a download does not send it.
    if (set.outside_why(name) != nullptr) continue;
    if (auto why = outside_type(*type_of(s, name), value); !why.empty())
      throw DataSetError(origin + ": " + name + " = " + shown(value) + " is " + why);
  }
}

DataSet upload(Session& s, Online& online, Progress& progress, const std::string& from) {
  refhost::HartMaster::Procedure procedure(online.master());  // a link that dies stays dead until the end
  // Nothing reads a trace of the upload: its calls are counted (a failure injected still hits
  // the same call) but not formatted into lines.
  struct Untraced {
    refhost::Recorder& r;
    bool was = r.recording;
    explicit Untraced(refhost::Recorder& rec) : r(rec) { r.recording = false; }
    ~Untraced() { r.recording = was; }
    Untraced(const Untraced&) = delete;
    Untraced& operator=(const Untraced&) = delete;
  } untraced(s.host.recorder());
  auto list = upload_list(s);
  const auto described = described_device(s);
  DataSet set;
  set.taken_at = utc_now();
  set.taken_from = from;
  set.taken_by = std::string("ddhost ").append(ddkernel::version::kText).append(" with ").append(s.component.kernel_information->ServerName())
                   .append(s.component.kernel_information->GetLocalVersion());
  set.device = read_identity(online, s);
  check_identity(described, set.device, "the device");

  run_method(s, std::string(refhost::profile::kInitUpload));
  online.received.clear();
  // The table rows the hook reads (in the customer-unit modes) come with its exchanges.
  const auto from_event = s.host.events.size();
  run_method(s, std::string(refhost::profile::kPreUpload));
  std::set<std::string> read;
  for (auto i = from_event; i < s.host.events.size(); ++i)
    for (const auto& f : s.host.events[i].answer.reply) read.insert(f.name);

  progress.begin("upload", static_cast<int>(list.size()));
  std::set<std::string> acted;
  for (const auto& e : list) {
    // What the hook read, or a reply of this loop already brought (online.received), is not read again.
    if (!read.count(e.name) && !online.received.count(e.name) && online.readable(e.name)) online.read(e.name);
    // The post-read actions as the component describes them now: asked again only when a value
    // it read to describe them has changed.
    if (acted.insert(e.name).second)
      for (const auto& m : action_names(s.host.current_variable(e.name)->post_read_)) run_method(s, m);
    progress.step(e.name);
  }
  run_method(s, std::string(refhost::profile::kPostUpload));
  progress.finish();

  std::vector<std::string> missing;
  for (const auto& e : list) {
    auto v = s.host.value(e.name);
    if (v.empty()) {
      missing.push_back(e.name);
      continue;
    }
    set.values.emplace_back(e.name, v);
  }
  // The device may hold a value outside the bounds its other values give it: recorded as such,
  // so that the file reads again and a download does not send it back.
  for (const auto& [name, value] : set.values)
    if (!is_measured(s, name))
      if (auto b = outside_bounds(s, name, value)) set.outside_bounds.emplace_back(name, b->text());
  if (!missing.empty()) {
    std::string names;
    for (const auto& m : missing) names += (names.empty() ? "" : ", ") + m;
    throw OnlineError("the upload brought no value of " + names + "; no data set was written");
  }
  // Every upload is kept whole in the device's history.
  if (auto* history = online.history()) history->snapshot(to_json(without_codes(set)), set.device.tag);
  return set;
}

DownloadReport download_opened(Session& s, Online& online, const DataSet& set, Progress& progress,
                               const std::vector<ListEntry>& list, const Identity& device, DownloadReport report,
                               const std::function<std::string(const std::string&)>& stopped, const DownloadHooks& hooks);

DeviceHolds device_holds(Session& s, Online& online) {
  DeviceHolds h;
  auto whole = [&](const std::string& name) {
    online.read(name);
    auto v = s.host.value(name);
    if (v.empty() || !v.is_numeric()) throw OnlineError("the device gives no value of " + name);
    return std::to_string(static_cast<std::int64_t>(v.to_double()));
  };
  h.access_code = whole(std::string(refhost::profile::kUnlockVariable));
  h.linearisation = whole("parLinearisation");
  h.level_ullage_mode = whole("parLevelUllageMode");
  return h;
}

std::string shown_held(Session&, Online& online, const std::string& name, const std::string& value) {
  if (!access::holds_code(name)) return value;
  char* end = nullptr;
  const long code = std::strtol(value.c_str(), &end, 10);
  return access::shown_value(online.access_codes(), name,
                             end != value.c_str() && *end == '\0' ? Variant::i32(static_cast<std::int32_t>(code)) : Variant());
}

std::string give_back(Session& s, Online& online, const DeviceHolds& before) {
  std::string problems;
  auto put = [&](const std::string& name, const std::string& value) {
    try {
      online.read(name);
      const auto now = s.host.value(name);
      if (!now.empty() && now.is_numeric() && std::to_string(static_cast<std::int64_t>(now.to_double())) == value) return;
      const auto typed = s.typed(name, Variant::i32(std::stoi(value)), name);
      online.refresh_operands(name);  // the write condition as the device stands now
      online.put(name, typed, value);
    } catch (const std::exception& e) {
      problems += (problems.empty() ? "" : "; ") + name + " could not be given back " + shown_held(s, online, name, value) +
                  ": " + e.what();
    }
  };
  put("parLinearisation", before.linearisation);
  put("parLevelUllageMode", before.level_ullage_mode);
  put(std::string(refhost::profile::kUnlockVariable), before.access_code);  // last: the others need the access it opens
  return problems;
}

DownloadReport download(Session& s, Online& online, const DataSet& set, Progress& progress, const DownloadHooks& hooks) {
  DownloadReport report;
  HistoryActivity activity(*s.history, "download");
  // One procedure: a link that dies within it stays dead, and what follows fails at once.
  refhost::HartMaster::Procedure procedure(online.master());
  auto list = upload_list(s);
  const auto device = read_identity(online, s);
  check_identity(described_device(s), device, "the device");
  if (device.manufacturer_id != set.device.manufacturer_id || device.device_type != set.device.device_type)
    throw DataSetError("the file is of device type " + std::to_string(set.device.device_type) + ", the device of " +
                       std::to_string(device.device_type) + "; nothing was written");
  if (device.device_id != set.device.device_id)
    report.note = "the file was taken from device id " + std::to_string(set.device.device_id) + ", this device is " +
                  std::to_string(device.device_id);

  // What the device holds before the download opens it: kept by the caller (a recovery record)
  // and given back whatever stops the download.
  const auto held = device_holds(s, online);
  if (hooks.before_first_write) hooks.before_first_write(held);
  auto stopped = [&](const std::string& why) {
    if (online.master().dead()) {
      // Nothing more goes over a dead link: the user is told what the device may hold and how
      // to give it back what it held once the link is back.
      std::string text = why + "; the link is dead, so the device was not given back what it held: it may still be open "
                               "with the download's access code, linearisation and mode. Before the download it held: " +
                         std::string(refhost::profile::kUnlockVariable) + " " + held.access_code + ", parLinearisation " +
                         held.linearisation + ", parLevelUllageMode " + held.level_ullage_mode;
      if (!hooks.record.empty())
        text += ". The recovery record " + hooks.record + " keeps this; when the device can be reached again: ddhost recover " +
                hooks.record;
      return text;
    }
    auto problems = give_back(s, online, held);
    if (problems.empty() && hooks.device_restored) hooks.device_restored();
    return why + (problems.empty() ? "; the device was given back its access code (" +
                                         shown_held(s, online, std::string(refhost::profile::kUnlockVariable), held.access_code) + ")"
                                   : "; " + problems) +
           ". Device left: " + online.left_state();
  };
  try {
    return download_opened(s, online, set, progress, list, device, report, stopped, hooks);
  } catch (const std::exception& e) {
    // The download stopped: the device is given back what it held, and the failure keeps its kind.
    const auto f = failure_of(e);
    if (f.status == kExitUsage) throw;
    throw_failure(f.status, stopped(f.message));
  }
}

DownloadReport download_opened(Session& s, Online& online, const DataSet& set, Progress& progress,
                               const std::vector<ListEntry>& list, const Identity&, DownloadReport report,
                               const std::function<std::string(const std::string&)>& stopped, const DownloadHooks& hooks) {
  run_method(s, std::string(refhost::profile::kInitDownload));
  if (integer_value(s, std::string(refhost::profile::kAbortProcess)) != 0) {
    std::string text = "the device refuses a download";
    if (auto type = type_of(s, std::string(refhost::profile::kAbortProcess)))
      for (const auto& [key, e] : type->enums_)
        if (key == integer_value(s, std::string(refhost::profile::kAbortProcess)))
          if (auto ev = std::dynamic_pointer_cast<refhost::RefEnumValue>(e))
            text = refhost::pick_language(ev->description_.value_or(text), "en");
    throw OnlineError(text + " (parOperationMode = " + shown(s.host.value("parOperationMode_DIAGNOSTIC")) +
                      "); nothing was written");
  }
  run_method(s, std::string(refhost::profile::kPreDownload));

  // The device as it is: the values the download compares with, and the operands of the
  // component's conditions and bounds for what it does not write.
  progress.begin("reading the device", static_cast<int>(list.size()));
  std::map<std::string, Variant> before;
  auto check_interrupted = [&] {
    if (!hooks.interrupted) return;
    if (auto why = hooks.interrupted(); !why.empty()) throw ProcedureAborted("the download was interrupted (" + why + ")");
  };
  for (const auto& e : list) {
    check_interrupted();
    if (online.readable(e.name)) online.read(e.name);
    before[e.name] = s.host.value(e.name);
    progress.step(e.name);
  }
  progress.finish();

  // What is written one by one: the file's values that differ from the device's, not marked
  // read-only in the list, not measured, not table rows (the hook writes the table).
  std::map<std::string, bool> read_only;
  for (const auto& e : list) read_only[e.name] = e.read_only;
  std::vector<std::string> candidates;
  std::set<std::string> candidate_set, table;
  for (const auto& [name, value] : set.values) {
    if (name.rfind("LEInputLevelManual_", 0) == 0 || name.rfind("LE_InputVolume_", 0) == 0) {
      table.insert(name);
      continue;
    }
    if (read_only[name] || is_measured(s, name) || !online.readable(name) || before[name] == value) continue;
    candidates.push_back(name);
    candidate_set.insert(name);
  }
  // Units and modes first: a value goes after the values the component reads to describe it.
  std::vector<std::string> order;
  std::set<std::string> placed, visiting;
  std::function<void(const std::string&)> place = [&](const std::string& name) {
    if (placed.count(name) || !visiting.insert(name).second) return;
    for (const auto& operand : s.operands(name))
      if (candidate_set.count(operand)) place(operand);
    placed.insert(name);
    order.push_back(name);
  };
  for (const auto& c : candidates) place(c);

  std::map<std::string, std::string> closed;  // not written: why
  progress.begin("download", static_cast<int>(order.size()));
  for (const auto& name : order) {
    check_interrupted();
    const auto& value = *set.find(name);
    s.host.set_value(name, value);
    if (set.outside_why(name) != nullptr && outside_bounds(s, name, value)) {
      s.host.set_value(name, before[name]);
      progress.step(name);
      continue;
    }
    auto var = s.host.compute_variable(name);
    if (!var->write_.value_or(false)) {
      s.host.set_value(name, before[name]);
      closed[name] = std::string("read-only with the access code in force (")
                         .append(refhost::profile::kUnlockVariable)
                         .append(" holds ")
                         .append(access::shown_value(online.access_codes(), refhost::profile::kUnlockVariable,
                                                     s.host.value(refhost::profile::kUnlockVariable)))
                         .append(")");
      progress.step(name);
      continue;
    }
    try {
      online.put(name, value, shown(value));
    } catch (const OnlineError& e) {
      progress.finish();
      // The download ends here: the device gets back what it held.
      report.refusal = stopped(e.what());
      report.refusal_status = e.exit_status();
      for (const auto& rest : order)
        if (std::find(report.written.begin(), report.written.end(), rest) == report.written.end())
          report.not_written.emplace_back(rest, rest == name ? "refused by the device" : "not sent after the refusal");
      return report;
    }
    report.written.push_back(name);
    progress.step(name);
  }
  progress.finish();

  check_interrupted();
  // The table goes with the hook, from the host's values.
  for (const auto& name : table) s.host.set_value(name, *set.find(name));
  run_method(s, std::string(refhost::profile::kPostDownload));
  // The hook gave the device its own code back.
  if (hooks.device_restored) hooks.device_restored();

  // What the device holds now.
  progress.begin("verifying", static_cast<int>(list.size()));
  for (const auto& e : list) {
    if (online.readable(e.name)) online.read(e.name);
    progress.step(e.name);
  }
  progress.finish();
  const auto mode = integer_value(s, "parLevelUllageMode");
  for (const auto& [name, value] : set.values) {
    if ((is_measured(s, name) && !is_dynamic_setting(s, name)) || s.host.value(name) == value) continue;
    std::string why;
    if (auto c = closed.find(name); c != closed.end())
      why = c->second;
    else if (const auto* outside = set.outside_why(name))
      why = "not sent: the device it was read from held it " + *outside;
    else if (is_dynamic_setting(s, name))
      why = not_downloaded_because(s, name);
    else if (read_only[name])
      why = "read-only in the upload list";
    else if (table.count(name))
      why = mode == 0 || mode == 2 ? "the device holds another table value" : "the table is written only in the customer-unit modes (parLevelUllageMode 0 or 2)";
    else if (std::find(report.written.begin(), report.written.end(), name) != report.written.end())
      why = "written, but the device holds " + shown(s.host.value(name));
    else if (!online.readable(name))
      why = "a value of the host, not of the device";
    else
      why = "the device changed it after the download wrote other values";
    report.not_written.emplace_back(name, why);
  }
  // A value read outside its bounds is not sent even where the device holds it: said once.
  // The table goes whole through the hook: its rows are not listed.
  for (const auto& [marked, outside] : set.outside_bounds) {
    const auto& name = marked;
    if (!table.count(name) && std::none_of(report.not_written.begin(), report.not_written.end(), [&](const auto& n) { return n.first == name; }) &&
        std::find(report.written.begin(), report.written.end(), name) == report.written.end())
      report.not_written.emplace_back(name, "not sent: the device it was read from held it " + outside);
  }
  return report;
}

}  // namespace ddhost::dataset
