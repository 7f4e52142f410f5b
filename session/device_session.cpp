#include "device_session.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "access.hpp"
#include "dataset/transfer.hpp"
#include "documents.hpp"
#include "menu_tree.hpp"
#include "refhost/describe.hpp"
#include "refhost/device_profile.hpp"
#include "status_view.hpp"
#include "variable_view.hpp"

namespace ddhost {

namespace {

using refhost::Json;
using platform::Variant;

// The transmitter's own tag and the HART tag: shown side by side wherever one of them is.
constexpr const char* kOwnTag = "parTagNumber";
constexpr const char* kHartTag = "tag";
constexpr std::string_view kUnlock = refhost::profile::kUnlockVariable;

// Context codes of the edit actions: the value was edited and is about to be written; the value
// was written (or refused) and the edit is over.
constexpr std::int32_t kContextEdited = 1;
constexpr std::int32_t kContextWritten = 2;

std::string trimmed_text(const Variant& v) {
  auto t = v.empty() ? std::string() : v.to_text();
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// The variables that hold the device's polling address.
bool is_address(const std::string& name) { return name == "parCommAddress" || name == "polling_address"; }

std::vector<std::string> variable_names(Session& s) {
  std::vector<std::string> out;
  for (const auto& item : s.host.items().all())
    if (item->kind() == host::kind::kVariable) out.push_back(item->name());
  return out;
}

}  // namespace

DeviceSession::DeviceSession(Session& session, const DeviceOptions& options) : session_(session) {
  const auto url = links::parse_url(options.url);
  online_ = std::make_unique<Online>(session_, url,
                                     OnlineOptions{.frames = options.frames,
                                                   .addressing = options.addressing,
                                                   .pcap = options.pcap,
                                                   .require_described = options.require_described,
                                                   .prepare = options.prepare,
                                                   .offer_recovery = options.offer_recovery});
  link_ = url.text;
}

Json DeviceSession::identity(const std::string& language) {
  const auto id = dataset::read_identity(*online_, session_);
  if (online_->readable(std::string(kUnlock))) online_->read(std::string(kUnlock));
  auto& ki = *session_.component.kernel_information;
  (void)language;
  return json_document("identity")
      .set("device", ki.DeviceName())
      .set("manufacturer", ki.ManufacturerName())
      .set("tag", id.tag)
      .set("deviceId", id.device_id)
      .set("deviceType", id.device_type)
      .set("manufacturerId", id.manufacturer_id)
      .set("revisions", Json::object()
                            .set("universal", id.universal_revision)
                            .set("device", id.transmitter_revision)
                            .set("software", id.software_revision)
                            .set("hardware", id.hardware_revision))
      .set("link", link_)
      .set("access", access_json(session_));
}

Json DeviceSession::read(const std::vector<std::string>& names, const std::string& language, int& exit_status) {
  auto& s = session_;
  for (const auto& n : names) s.require(n, host::kind::kVariable);
  std::map<std::string, Failure> failed;
  // Each name on its own: one that cannot be read does not stop the others.
  for (const auto& n : names) {
    try {
      online_->read(n);
      online_->refresh_operands(n);
      // Its unit, so that a variable read alone shows it.
      if (auto unit = unit_variable(s, n); !unit.empty() && online_->readable(unit) && !online_->received.count(unit))
        online_->read(unit);
    } catch (const OnlineError& e) {
      failed.emplace(n, Failure{e.exit_status(), e.what()});
    }
  }
  // The two tags side by side.
  const bool own = std::count(names.begin(), names.end(), kOwnTag) > 0;
  const bool hart = std::count(names.begin(), names.end(), kHartTag) > 0;
  std::string other = own && !hart ? kHartTag : hart && !own ? kOwnTag : "";
  if (!other.empty()) {
    try {
      online_->read(other);
    } catch (const OnlineError&) {
      other.clear();  // shown where it can be read
    }
  }
  exit_status = kExitOk;
  Json values = Json::array();
  for (const auto& n : names) {
    if (auto it = failed.find(n); it != failed.end()) {
      if (exit_status == kExitOk) exit_status = it->second.status;
      values.push(Json::object().set("name", n).set("error", error_entry(it->second.status, it->second.message)));
    } else {
      values.push(variable_json(s, n, language, true));
    }
  }
  auto doc = json_document("read").set("values", std::move(values));
  if (!other.empty()) doc.set("alongside", Json::array().push(variable_json(s, other, language)));
  return doc.set("access", access_json(s));
}

WritePlan DeviceSession::plan(const std::vector<Assignment>& writes, bool code_hidden) {
  auto& s = session_;
  auto& host = s.host;
  WritePlan plan{{}, code_hidden};
  // The whole list first: a value of the wrong type is refused before the device is asked.
  for (const auto& w : writes) typed_value(s, w.name, w.text);
  // Every value checked before any is sent, each under the values written before it. A bound
  // that follows a value written earlier in the same plan (a distance unit, say) is checked
  // again when its value is sent, against the device as it is then.
  std::map<std::string, Variant> kept;  // the host's values before the plan
  std::set<std::string> earlier;
  // The device's values that decide access and bounds, read once before the plan: the plan's
  // own values stand in for the device's as it goes.
  for (const auto& w : writes) online_->refresh_operands(w.name);
  auto put_back = [&] {
    for (const auto& [n, v] : kept) host.set_value(n, v);
  };
  try {
    for (const auto& w : writes) {
      auto value = online_->parse_value(w.name, w.text);
      // The variables its bounds follow: its unit's variable and the variables of its bounds.
      const auto [min_from, max_from] = bound_sources(s, w.name);
      const std::set<std::string> follows = {unit_variable(s, w.name), min_from, max_from};
      bool follows_earlier = false;
      for (const auto& e : earlier) follows_earlier = follows_earlier || follows.count(e) > 0;
      online_->check(w.name, value, w.text, !follows_earlier);
      WritePlan::Step step{w.name, w.text, value, {}};
      if (!kept.count(w.name)) kept[w.name] = host.value(w.name);
      host.set_value(w.name, value);
      if (host.variable_validity(w.name) == 0) {
        std::string why;
        for (const auto& op : s.operands(w.name))
          why += (why.empty() ? "" : ", ") + op + " = " + access::shown_value(online_->access_codes(), op, host.value(op));
        step.warning = w.name + " is not valid in the device's present state" + (why.empty() ? "" : " (" + why + ")") +
                       ": the value is kept but has no effect now";
      }
      earlier.insert(w.name);
      plan.steps.push_back(std::move(step));
    }
  } catch (...) {
    put_back();
    throw;
  }
  put_back();
  return plan;
}

namespace {

// A written value as a document shows it: an access code by its level, never its digits.
Json written_entry(Session& s, Online& online, const std::string& name, const std::string& language) {
  if (access::holds_code(name))
    return Json::object().set("name", name).set("value", Json()).set("text",
                                                                      access::shown_value(online.access_codes(), name, s.host.value(name)));
  return Json::object()
      .set("name", name)
      .set("value", refhost::describe_variant(s.host.value(name)))
      .set("text", value_text(s, name, language));
}

}  // namespace

Json DeviceSession::check_changes(const std::vector<Assignment>& changes, const std::string& language) {
  auto& s = session_;
  Json list = Json::array();
  std::vector<Assignment> passed;
  for (const auto& c : changes) {
    s.require(c.name, host::kind::kVariable);
    if (online_->readable(c.name)) online_->read(c.name);
    Json e = Json::object().set("name", c.name);
    const auto f = variable_facts(s, c.name, language);
    if (!f.label.empty()) e.set("label", f.label);
    const auto from = written_entry(s, *online_, c.name, language);
    if (const auto* text = from.get("text")) e.set("from", *text);
    // A code typed is never shown back, not even in a refusal.
    const bool code = access::holds_code(c.name);
    auto trial = passed;
    trial.push_back(c);
    try {
      const auto p = plan(trial);
      const auto& step = p.steps.back();
      auto& host = s.host;
      const auto before = host.value(c.name);
      host.set_value(c.name, step.value);
      const auto to = written_entry(s, *online_, c.name, language);
      if (const auto* text = to.get("text")) e.set("to", *text);
      host.set_value(c.name, before);
      e.set("ok", true);
      if (!step.warning.empty()) e.set("warning", step.warning);
      passed.push_back(c);
    } catch (const std::exception& x) {
      std::string reason = x.what();
      if (code && !c.text.empty())
        for (auto at = reason.find(c.text); at != std::string::npos; at = reason.find(c.text, at + 11))
          reason.replace(at, c.text.size(), "(not shown)");  // 11 characters
      e.set("to", code ? std::string("(not shown)") : c.text).set("ok", false).set("reason", reason);
    }
    list.push(std::move(e));
  }
  return json_document("changes").set("changes", std::move(list)).set("access", access_json(s));
}

namespace {
// The table's level and volume of row n.
std::string level_name(std::size_t row) { return "LEInputLevelManual_1_" + std::to_string(row); }
std::string volume_name(std::size_t row) { return "LE_InputVolume_1_" + std::to_string(row); }
constexpr std::size_t kTableRows = 32;
}  // namespace

Json DeviceSession::table(const std::string& language) {
  auto& s = session_;
  // The table's unit follows the customer unit, which its post-read actions copy to the
  // table's unit variable, as a host does after reading it.
  const std::string unit_source = "parCustomerUnit";
  if (online_->readable(unit_source)) {
    online_->read(unit_source);
    for (const auto& m : dataset::action_names(s.host.compute_variable(unit_source)->post_read_)) dataset::run_method(s, m);
  }
  Json rows = Json::array(), levels = Json::array(), volumes = Json::array();
  for (std::size_t i = 0; i < kTableRows; ++i) {
    const auto x = s.host.value(level_name(i)), y = s.host.value(volume_name(i));
    rows.push(Json::object()
                  .set("row", static_cast<std::int64_t>(i))
                  .set("level", x.is_numeric() ? Json(x.to_double()) : Json())
                  .set("volume", y.is_numeric() ? Json(y.to_double()) : Json()));
    levels.push(level_name(i));
    volumes.push(volume_name(i));
  }
  return json_document("table")
      .set("rows", std::move(rows))
      .set("names", Json::object().set("levels", std::move(levels)).set("volumes", std::move(volumes)))
      .set("procedures", Json::object()
                             .set("read", std::string(refhost::profile::kReadTable))
                             .set("write", std::string(refhost::profile::kWriteTable)))
      .set("units", Json::object()
                        .set("level", value_parts(s, level_name(0), language).unit)
                        .set("volume", value_parts(s, volume_name(0), language).unit));
}

Json DeviceSession::check_table(const std::vector<std::pair<std::string, std::string>>& rows,
                                std::vector<std::pair<std::string, Variant>>* values) {
  auto& s = session_;
  Json problems = Json::array();
  bool ok = true;
  auto problem = [&](std::size_t row, const std::string& why) {
    ok = false;
    problems.push(Json::object().set("row", static_cast<std::int64_t>(row)).set("reason", why));
  };
  if (rows.size() != kTableRows)
    problem(0, "the table has " + std::to_string(kTableRows) + " rows, not " + std::to_string(rows.size()));
  // The bounds of the rows follow values the device holds (its largest distance): read afresh.
  if (!rows.empty()) online_->refresh_operands(level_name(0));
  std::vector<std::pair<std::string, Variant>> typed;
  std::optional<double> before;
  for (std::size_t i = 0; i < std::min(rows.size(), kTableRows); ++i) {
    const std::pair<std::string, const std::string*> cells[] = {{level_name(i), &rows[i].first}, {volume_name(i), &rows[i].second}};
    bool sound = true;
    for (const auto& [name, text] : cells) {
      // The host keeps the table's values for the device's write procedure, which the device
      // checks for access: here each value's type and range as the component gives them.
      try {
        auto v = online_->parse_value(name, *text);
        if (auto why = s.unsendable_text(name, v); !why.empty()) throw OnlineError(name + " " + why);
        if (!std::isfinite(v.to_double())) throw OnlineError(name + " takes a finite number, not " + *text);
        if (auto breach = outside_bounds(s, name, v)) throw OnlineError(breach->text());
        typed.emplace_back(name, v);
      } catch (const std::exception& e) {
        problem(i, e.what());
        sound = false;
      }
    }
    if (!sound) continue;
    const double level = typed[typed.size() - 2].second.to_double();
    if (before && !(level > *before))
      problem(i, "the level " + rows[i].first + " is not above the level of the row before it (" + rows[i - 1].first + ")");
    before = level;
  }
  if (ok && values != nullptr) *values = std::move(typed);
  return json_document("tableCheck").set("ok", ok).set("problems", std::move(problems));
}

Json DeviceSession::dry_run(const WritePlan& plan, const std::string& language) {
  auto& host = session_.host;
  std::map<std::string, Variant> kept;
  Json done = Json::array();
  for (const auto& p : plan.steps) {
    if (!kept.count(p.name)) kept[p.name] = host.value(p.name);
    host.set_value(p.name, p.value);
    auto e = plan.code_hidden && access::holds_code(p.name)
                 ? Json::object().set("name", p.name).set("value", Json()).set("text", "(not shown)")
                 : written_entry(session_, *online_, p.name, language);
    if (!p.warning.empty()) e.set("warning", p.warning);
    done.push(std::move(e));
  }
  for (const auto& [n, v] : kept) host.set_value(n, v);
  return json_document("write").set("dryRun", true).set("written", std::move(done));
}

void DeviceSession::run_actions(const std::vector<std::string>& methods, std::int32_t context, std::vector<ActionRun>& runs,
                                std::vector<std::string>* asked_context) {
  auto& host = session_.host;
  const auto names = variable_names(session_);
  const auto device = online_->device_variables();
  const auto context_before = host.context_code;
  host.context_code = context;
  struct Restore {
    refhost::RefHost& host;
    std::int32_t code;
    ~Restore() { host.context_code = code; }
  } restore{host, context_before};
  for (const auto& m : methods) {
    std::map<std::string, Variant> before;
    for (const auto& n : names) before[n] = host.value(n);
    const auto asked = host.context_asked;
    const auto from = host.events.size();
    dataset::run_method(session_, m);
    // What it changed of the device's variables (its own state in the host is its own).
    ActionRun run{m, context, {}};
    for (const auto& n : device)
      if (host.value(n) != before[n]) run.wrote.push_back(n + " = " + access::shown_value(online_->access_codes(), n, host.value(n)));
    for (auto i = from; i < host.events.size(); ++i)
      if (host.events[i].kind == refhost::RunEvent::Kind::Exchange)
        run.wrote.push_back("sent command " + std::to_string(host.events[i].command));
    if (asked_context != nullptr && host.context_asked != asked) asked_context->push_back(m);
    runs.push_back(std::move(run));
  }
}

std::string DeviceSession::write_one(const WritePlan::Step& p, std::vector<ActionRun>& runs) {
  auto& host = session_.host;
  online_->refresh_operands(p.name);
  auto var = host.compute_variable(p.name);
  const auto pre = dataset::action_names(var->pre_edit_);
  const auto post = dataset::action_names(var->post_edit_);
  if (pre.empty() && post.empty()) return online_->put(p.name, p.value, p.shown);

  // The component tells online from offline by the post-read actions of what a host reads when
  // it connects: run once, before the first edit action.
  if (!online_ready_) {
    for (const auto name : refhost::profile::kOnlineReads) {
      if (!host.find(name, host::kind::kVariable)) continue;
      for (const auto& m : dataset::action_names(host.compute_variable(name)->post_read_)) dataset::run_method(session_, m);
    }
    online_ready_ = true;
  }

  // What the actions read of the device besides the edited value: the access code in force,
  // which an action may keep and give back.
  if (online_->readable(std::string(kUnlock))) online_->read(std::string(kUnlock));
  const auto device = online_->device_variables();
  const auto names = variable_names(session_);
  std::map<std::string, Variant> before;
  for (const auto& n : names) before[n] = host.value(n);
  const auto held = host.value(p.name);

  // The edit: the pre-edit actions, the value, the post-edit actions.
  std::vector<std::string> after_write;  // the actions that take part in the phase after the write
  run_actions(pre, kContextEdited, runs, nullptr);
  host.set_value(p.name, p.value);
  run_actions(post, kContextEdited, runs, &after_write);
  // The phase after the write, also when the write failed: what the actions opened for it is
  // given back. Their state of the edit (what they changed that no command carries) is dropped,
  // so that the next edit starts as this one did.
  auto finish = [&] {
    std::map<std::string, Variant> edited;
    for (const auto& n : names) edited[n] = host.value(n);
    run_actions(after_write, kContextWritten, runs, nullptr);
    if (after_write.empty()) return;
    for (const auto& n : names)
      if (std::find(device.begin(), device.end(), n) == device.end() && edited[n] != before[n]) host.set_value(n, before[n]);
  };
  std::string warning;
  try {
    // What the actions changed on the device goes first: it may open what the value needs.
    for (const auto& n : device) {
      if (n == p.name || host.value(n) == before[n] || host.value(n).empty()) continue;
      const auto value = host.value(n);
      auto w = online_->put(n, value, access::shown_value(online_->access_codes(), n, value), false);
      if (!w.empty()) warning += (warning.empty() ? "" : "; ") + n + ": " + w;
    }
    host.set_value(p.name, p.value);
    auto w = online_->put(p.name, p.value, p.shown);
    if (!w.empty()) warning += (warning.empty() ? "" : "; ") + w;
  } catch (...) {
    const auto first = std::current_exception();
    host.set_value(p.name, held);
    std::string ending;  // what the edit's ending could not do
    try {
      finish();
    } catch (const std::exception& e) {
      ending = e.what();
    }
    if (ending.empty()) throw;
    // The first failure is the one to report, with its kind; what the actions were to give back
    // may still be in the device: say what it holds.
    const auto f = [&] {
      try {
        std::rethrow_exception(first);
      } catch (const std::exception& e) {
        return failure_of(e);
      } catch (...) {
        return Failure{kExitFailure, "the write failed"};
      }
    }();
    throw_failure(f.status, f.message + "; and the edit actions after it failed: " + ending + ". Device left: " +
                                online_->left_state());
  }
  finish();
  return warning;
}

Json DeviceSession::apply(const WritePlan& plan, const std::string& language, int& exit_status) {
  auto& s = session_;
  auto& host = s.host;
  auto hidden = [&](const std::string& name) { return plan.code_hidden && access::holds_code(name); };
  Json done = Json::array();
  std::vector<std::string> notes;
  exit_status = kExitOk;
  // A status bit that changes is told against the device's status before these writes.
  online_->first_status = online_->last_status;
  std::string failure;
  for (const auto& p : plan.steps) {
    std::vector<ActionRun> runs;
    std::string warning;
    try {
      warning = write_one(p, runs);
    } catch (const OnlineError& e) {
      exit_status = e.exit_status();
      failure = e.what();
      break;
    }
    auto e = hidden(p.name) ? Json::object().set("name", p.name).set("value", Json()).set("text", "(not shown)")
                            : written_entry(s, *online_, p.name, language);
    const auto warnings = p.warning.empty() ? warning : warning.empty() ? p.warning : p.warning + "; " + warning;
    if (!warnings.empty()) e.set("warning", warnings);
    if (!runs.empty()) {
      Json actions = Json::array();
      for (const auto& r : runs) {
        Json wrote = Json::array();
        for (const auto& w : r.wrote) wrote.push(w);
        actions.push(Json::object().set("method", r.method).set("context", r.context).set("wrote", std::move(wrote)));
      }
      e.set("actions", std::move(actions));
    }
    done.push(std::move(e));
    if (p.name == kOwnTag || p.name == kHartTag) {
      const std::string other = p.name == kOwnTag ? kHartTag : kOwnTag;
      try {
        online_->read(other);
        const bool same = trimmed_text(host.value(other)) == trimmed_text(host.value(p.name));
        notes.push_back(other + (same ? " holds the same tag" : " does not follow: it holds \"" + trimmed_text(host.value(other)) + "\""));
      } catch (const OnlineError&) {
      }
    }
    // A code given out of sight stays in the device after the command: say so, and how to lock.
    if (hidden(p.name))
      notes.push_back("the device keeps the access code given (not shown): what it opens stays open until " +
                      std::string(kUnlock) + " is written again (ddhost write " + std::string(kUnlock) + "=0 locks it)");
    if (is_address(p.name)) {
      const int address = static_cast<int>(p.value.to_double());
      notes.push_back("the device now answers at polling address " + std::to_string(address) +
                      (address == 0 ? "" : ": add --address " + std::to_string(address) + " to the next commands") +
                      (address == 0 ? "" : " (its loop current stays at 4 mA in multidrop)"));
    }
  }
  auto doc = json_document("write").set("dryRun", false).set("written", std::move(done));
  Json n = Json::array();
  for (const auto& t : notes) n.push(t);
  doc.set("notes", std::move(n));
  // A status bit that changed with the writes, in one line.
  if (online_->first_status && online_->last_status && *online_->first_status != *online_->last_status)
    doc.set("statusChange", status_change_line(s, *online_->first_status, *online_->last_status, language));
  if (!failure.empty()) doc.set("error", error_entry(exit_status, failure));
  return doc.set("access", access_json(s));
}

namespace {
// The measured values a trend follows first.
constexpr const char* kLevel = "parMeasuredLevel";
constexpr const char* kDistance = "parMeasuredDistance";
constexpr const char* kCurrent = "parCurrentOutput";
}  // namespace

std::vector<std::string> DeviceSession::default_trend() { return {kLevel, kDistance, kCurrent}; }

std::vector<DeviceSession::TrendVariable> DeviceSession::trend_variables(const std::string& language) {
  auto& s = session_;
  std::vector<std::string> names = default_trend();
  for (const auto& item : s.host.items().all()) {
    if (item->kind() != host::kind::kVariable) continue;
    const auto& name = item->name();
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    if (name == "device_status" || name == "comm_status" || name.rfind("xmtr_specific_status_", 0) == 0) continue;
    if (!dataset::is_measured(s, name) || !online_->readable(name)) continue;
    names.push_back(name);
  }
  std::vector<TrendVariable> out;
  for (const auto& name : names) {
    const auto f = variable_facts(s, name, language);
    // Numbers only: an enumeration's or a bit's code drawn as a line means nothing.
    if (f.type_code != host::type_code::kFloat && f.type_code != host::type_code::kSigned &&
        f.type_code != host::type_code::kUnsigned)
      continue;
    out.push_back({name, f.label.empty() ? name : f.label, f.unit});
  }
  return out;
}

std::vector<std::string> DeviceSession::trend_units(const std::vector<std::string>& names, const std::string& language) {
  std::vector<std::string> units;
  for (const auto& n : names) units.push_back(unit_text(session_, n, language));
  return units;
}

DeviceSession::TrendSample DeviceSession::trend_sample(const std::vector<std::string>& names, const std::string& language) {
  auto get = [&](const std::string& name) -> std::optional<double> {
    try {
      online_->read(name);
      const auto v = session_.host.value(name);
      if (!v.empty() && v.is_numeric()) return v.to_double();
    } catch (const std::exception&) {
    }
    return std::nullopt;
  };
  TrendSample p;
  p.t = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  for (const auto& n : names) p.values.push_back(get(n));
  p.units = trend_units(names, language);
  return p;
}

Json DeviceSession::menu(const std::string& root, const std::string& language) {
  // The menus follow the unlock code the device holds now.
  if (online_->readable(std::string(kUnlock))) online_->read(std::string(kUnlock));
  return menu_document(session_, root, language).set("access", access_json(session_));
}

Json DeviceSession::status(const std::string& language) {
  online_->read("xmtr_specific_status_0");  // command 48: the device status and the additional status
  if (online_->readable(std::string(kUnlock))) online_->read(std::string(kUnlock));
  status_earlier_ = online_->take_reported_once() & ~static_cast<std::uint8_t>(online_->last_status.value_or(0));
  return status_json(session_, language, status_earlier_);
}

}  // namespace ddhost
