/*
 * Records each change a session makes to a device in the history store. HistoryRecorder is the
 * HART master's gate: before() writes one intent per variable sent, with the value last read and
 * read apart when needed, and after() concludes those intents from the reply. pending_ carries the
 * intent ids from before() to the after() of the same transfer. The store opens at first use
 * through the session's HistorySettings, and with --no-history each recording path prints a notice
 * on standard error instead. unsettled() and settle() find and conclude intents left open by a
 * ddhost that stopped between the two calls.
 */
#include "history_recording.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>

#include <nlohmann/json.hpp>

#include "access.hpp"
#include "ddkernel/version.hpp"
#include "hart/codec.hpp"
#include "online.hpp"
#include "refhost/describe.hpp"
#include "refhost/device_profile.hpp"
#include "session.hpp"

namespace ddhost {

namespace {

// The buffer is zeroed and one byte shorter than passed, so a truncated name stays terminated; a
// failing gethostname gives an empty station.
std::string station_name() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

// Drops trailing spaces and NULs, the padding of a fixed-width tag unpacked from the device.
std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// The component's file and the version this ddhost was built with (asking the component itself
// would be a request of it within the write's, which allocates).
std::string component_version(Session& s) {
  // With no '/' in the path, find_last_of gives npos and npos + 1 wraps to 0, so the whole path is
  // kept.
  const auto file = s.component.path().substr(s.component.path().find_last_of('/') + 1);
  return file + " " + std::string(ddkernel::version::kText);
}

}  // namespace

// One set of settings for the process, built at the first call.
HistorySettings& history_settings() {
  static HistorySettings settings;
  return settings;
}

// Opening errors pass through unchanged here, and told_off is not touched; once opened, the store
// is reused by every later call.
history::Store* HistorySettings::opened() {
  if (off) return nullptr;
  if (!store) store = history::open_store(location());
  return store.get();
}

std::string login_name() {
  // A uid with no passwd entry is named as "uid N".
  if (const auto* pw = getpwuid(getuid()); pw != nullptr && pw->pw_name != nullptr) return pw->pw_name;
  return "uid " + std::to_string(getuid());
}

std::string request_without_secrets(int argc, char** argv) {
  // A word as a shell would take it back: quoted when it holds what a shell reads otherwise.
  auto quoted = [](const std::string& w) {
    // A non-empty word with no shell metacharacter stays bare; any other word, the empty one too,
    // is single-quoted with each inner quote written as '\'' (for example it's becomes 'it'\''s',
    // and an empty word becomes '').
    if (!w.empty() && w.find_first_of(" \t\n'\"\\;$`&|<>()*?[]{}~#") == std::string::npos) return w;
    std::string q = "'";
    for (char c : w) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  };
  std::string out = "ddhost";
  for (int i = 1; i < argc; ++i) {
    std::string w = argv[i];
    // Only words that look like URLs pass through history::without_secrets.
    if (w.find("://") != std::string::npos) w = history::without_secrets(w);
    // NAME=VALUE, also as --option=NAME=VALUE: the value of a variable that holds an access code
    // is not kept.
    const auto from = w.rfind("--", 0) == 0 ? w.find('=') : std::string::npos;
    // For --opt=A=B the first '=' is at 5, so the name starts at 6 and runs to the next '='; a
    // word without a leading "--" is read from 0, and a "--" word with no '=' is read from 0 too.
    const auto name_at = from == std::string::npos ? 0 : from + 1;
    if (const auto eq = w.find('=', name_at); eq != std::string::npos &&
                                               access::holds_code(std::string_view(w).substr(name_at, eq - name_at))) {
      // The word up to and including '=' is kept and its value replaced by "(not shown)".
      out += " " + quoted(w.substr(0, eq + 1)) + "(not shown)";
      continue;
    }
    out += " " + quoted(w);
  }
  return out;
}

// The link is kept without secrets, and the component's version is worked out once here, not
// during a transfer.
HistoryRecorder::HistoryRecorder(Session& session, Online& online, std::string link)
    : session_(session), online_(online), link_(history::without_secrets(link)), component_version_(component_version(session)) {}

// Saves the kind in force and sets the new one; the destructor puts the saved kind back, so nested
// activities unwind in order.
HistoryActivity::HistoryActivity(HistorySettings& settings, std::string kind) : settings_(settings), before_(settings.kind) {
  settings_.kind = std::move(kind);
}

HistoryActivity::~HistoryActivity() { settings_.kind = std::move(before_); }

// Unlike HistorySettings::opened(), this says --no-history once through told_off and turns a
// failure to open into HistoryRefusal, which before() lets through so the transfer stops.
history::Store* HistoryRecorder::store() {
  auto& h = *session_.history;
  if (h.off) {
    if (!h.told_off) std::cerr << "ddhost: --no-history: the changes of this command are not recorded in the device's history\n";
    h.told_off = true;
    return nullptr;
  }
  if (!h.store) {
    try {
      h.store = history::open_store(h.location());
    } catch (const std::exception& e) {
      throw HistoryRefusal(std::string(e.what()) + ". Nothing was sent to the device (--history names another history, --no-history writes without one)");
    }
  }
  return h.store.get();
}

history::Device HistoryRecorder::device() {
  // Identity is asked at each call. The tag is read once per recorder and cached, as an empty
  // string when command 13 fails, is refused or brings fewer than 6 bytes.
  const auto& id = online_.master().identify();
  if (!tag_) {
    // The tag as the device holds it (command 13), once; not part of the command's own exchanges.
    refhost::HartMaster::Mute mute(online_.master());
    if (auto r = online_.master().exchange(13); !r.failed && r.response_code == 0 && r.data.size() >= 6)
      tag_ = trimmed(hart::codec::unpack_ascii(std::span(r.data).first(6)));
    else
      tag_ = std::string();
  }
  return {id.manufacturer, id.device_type, id.device_id, *tag_};
}

history::Origin HistoryRecorder::origin() {
  const auto& h = *session_.history;
  // Login, station and process id are read at each call; the component's version is the cached
  // one.
  return {link_, login_name(), h.client, h.request, std::string(ddkernel::version::kText), component_version_, station_name(),
          static_cast<std::int64_t>(getpid())};
}

std::optional<std::string> HistoryRecorder::shown(const std::string& name, const platform::Variant& v) {
  // Recorded as {"access": ...} through access::shown_value with the online access codes.
  if (access::holds_code(name)) {
    // An access code by the level it opens, never its digits.
    return nlohmann::json{{"access", access::shown_value(online_.access_codes(), name, v)}}.dump();
  }
  if (v.type() == platform::VarType::F32) {
    // The shortest decimal that reads back as the device's float: 5.9, not 5.900000095367432.
    char digits[32];
    // to_chars without a precision writes the shortest text that reads back as the same float;
    // reading that text as a double makes the JSON number print as that short text. NaN and
    // infinities are no JSON numbers, so they fall through to describe_variant.
    const auto end = std::to_chars(digits, digits + sizeof digits, v.as_f32()).ptr;
    const double value = std::strtod(std::string(digits, end).c_str(), nullptr);
    if (std::isfinite(value)) return nlohmann::json{{"type", "f32"}, {"value", value}}.dump();
  }
  return refhost::describe_variant(v).dump(0);
}

// The index that selects which parameter or table row a command carries: part of the request,
// never a change of the device.
bool HistoryRecorder::is_index(const std::string& name) {
  return name == refhost::profile::kParameterIndex || name == refhost::profile::kTableIndex;
}

// pending_ is cleared first, so ids of an earlier transfer can never be concluded by this one's
// after().
void HistoryRecorder::before(const refhost::Transfer& t) {
  pending_.clear();
  auto* s = store();
  if (s == nullptr) return;
  const auto& kind_ = session_.history->kind;
  std::vector<history::Change> changes;
  // The values as the bytes sent carry them (the host's value in the variable's own type).
  const auto& fields = t.sent.size() == t.request.size() ? t.sent : t.request;
  for (const auto& f : fields) {
    if (f.name.empty() || is_index(f.name)) continue;
    // reading_ is set while read_before runs, so a transfer made during that read starts no
    // further read.
    if (!last_read_.count(f.name) && !reading_) read_before(f.name);
    history::Change c;
    // An access code written under the kind "write" is recorded as kind "access"; other kinds stay
    // as set.
    c.kind = access::holds_code(f.name) && kind_ == "write" ? "access" : kind_;
    c.variable = f.name;
    if (auto it = last_read_.find(f.name); it != last_read_.end()) c.before = shown(f.name, it->second);
    c.asked = shown(f.name, f.value);
    changes.push_back(std::move(c));
  }
  // A transfer with no named field still gets one change, named "command N", of kind "command" in
  // place of "write".
  if (changes.empty()) changes.push_back({kind_ == "write" ? "command" : kind_, "command " + std::to_string(t.command), {}, {}});
  try {
    const auto device = this->device();
    // The first transfer that writes reports the open intents of this device, once per recorder.
    if (!warned_open_) {
      warned_open_ = true;
      unsettled();
    }
    // intend returns one id per change in order; each is paired with its variable for after().
    const auto ids = s->intend(device, origin(), changes);
    for (std::size_t i = 0; i < ids.size(); ++i) pending_.emplace_back(ids[i], changes[i].variable);
  } catch (const history::HistoryError& e) {
    throw HistoryRefusal("the history " + s->where() + " cannot be written: " + e.what() +
                         ". Nothing was sent to the device (--no-history writes without a history)");
  }
}

void HistoryRecorder::read_before(const std::string& name) {
  // The value the device holds before the change, when no reply has brought it yet: read apart
  // from the command's own exchanges, the host's value (the one to send) kept.
  if (!online_.readable(name)) return;
  // online_.read overwrites the host's value with the device's, so the value to send is saved here
  // and put back at the end.
  auto& host = session_.host;
  const auto to_send = host.value(name);
  reading_ = true;
  try {
    refhost::HartMaster::Mute mute(online_.master());
    online_.read(name);
  } catch (const std::exception&) {
    // With the name erased, the intent records no before value.
    last_read_.erase(name);  // not known: recorded as such
  }
  reading_ = false;
  host.set_value(name, to_send);
}

// Reply values go to last_read_ for every transfer, even one with nothing pending, so later writes
// find their before values.
void HistoryRecorder::after(const refhost::Transfer& t) noexcept {
  for (const auto& f : t.reply)
    if (!f.name.empty()) last_read_[f.name] = f.value;
  if (pending_.empty()) return;
  // pending_ is moved out and cleared before concluding, so the next transfer starts with none.
  const auto pending = std::move(pending_);
  pending_.clear();
  try {
    auto* s = store();
    for (const auto& [id, name] : pending) {
      history::Outcome o;
      if (t.failed) {
        o.result = "failed";
        o.failure = t.error;
      } else {
        o.response_code = t.response_code;
        // A response code the online layer takes as a warning for this command counts as success.
        const bool ok = t.response_code == 0 || online_.is_warning(t.command, t.response_code);
        o.result = ok ? "ok" : "failed";
        if (!ok) o.failure = "the device refused it with response code " + std::to_string(t.response_code);
        // now is set only when the reply carries the same variable.
        for (const auto& f : t.reply)
          if (f.name == name) o.now = shown(name, f.value);
      }
      s->conclude(id, o);
    }
  } catch (const std::exception& e) {
    // An intent left unconcluded stays open and is found later by unsettled().
    std::cerr << "ddhost: the outcome of a change was not recorded in the history (it shows as outcome unknown): "
              << e.what() << "\n";
  }
}

// A store failure is reported and swallowed; the given tag replaces the one read from the device.
void HistoryRecorder::snapshot(const std::string& data_set_text, const std::string& tag) {
  // An upload changes nothing on the device: a history that cannot keep it is said, not fatal.
  try {
    auto* s = store();
    if (s == nullptr) return;
    auto d = device();
    d.tag = tag;
    s->snapshot(d, origin(), data_set_text);
  } catch (const std::exception& e) {
    std::cerr << "ddhost: the upload was not kept in the device's history: " << e.what() << "\n";
  }
}

// With --no-history nothing is returned, so settle() never uses its null store.
std::vector<history::Entry> HistoryRecorder::unsettled() {
  auto* s = store();
  if (s == nullptr) return {};
  history::Query q;
  q.device_id = online_.master().identify().device_id;
  q.open_only = true;
  auto open = s->changes(q);
  const auto station = station_name();
  // An intent of a process that still runs here is under way, not lost.
  std::erase_if(open, [&](const history::Entry& e) {
    return e.origin.station == station && e.origin.process > 0 && kill(static_cast<pid_t>(e.origin.process), 0) == 0 &&
           e.origin.process != getpid();
  });
  std::erase_if(open, [&](const history::Entry& e) { return e.origin.process == getpid() && e.origin.station == station; });
  if (!open.empty())
    std::cerr << "ddhost: the history holds " << open.size() << " change" << (open.size() == 1 ? "" : "s")
              << " of this device with outcome unknown (a ddhost stopped between sending and its answer), the first of "
              << open.front().change.variable << " at " << open.front().time
              << ": 'ddhost history --settle' with this device's link reads them back and records what it holds\n";
  return open;
}

// A variable that cannot be read back is still concluded as "settled", with the reason as its
// failure. A conclude that fails throws, leaving the later entries open.
std::vector<history::Entry> HistoryRecorder::settle() {
  auto open = unsettled();
  auto* s = store();
  for (auto& e : open) {
    history::Outcome o{"settled", std::nullopt, std::nullopt, ""};
    try {
      online_.read(e.change.variable);
      o.now = shown(e.change.variable, session_.host.value(e.change.variable));
    } catch (const std::exception& x) {
      o.failure = std::string("not read back: ") + x.what();
    }
    try {
      s->conclude(e.id, o);
    } catch (const history::HistoryError& x) {
      throw HistoryRefusal("the history " + s->where() + " cannot be written: " + x.what());
    }
    e.outcome = o;
    e.outcome_time = history::utc_now();
  }
  return open;
}

// The link "file:PATH" marks these as file changes, which state_at skips. Each change is intended,
// then at once concluded as "ok" with the asked value as now, all in one conclude call; any error,
// opening included, becomes HistoryRefusal.
void record_file_change(Session& session, const std::string& path, const history::Device& device,
                        const std::vector<history::Change>& changes) {
  auto& h = *session.history;
  if (h.off) {
    if (!h.told_off) std::cerr << "ddhost: --no-history: the changes of this command are not recorded in the device's history\n";
    h.told_off = true;
    return;
  }
  try {
    const auto ids = h.opened()->intend(device,
                                     {"file:" + path, login_name(), h.client, h.request, std::string(ddkernel::version::kText),
                                      component_version(session), station_name(), static_cast<std::int64_t>(getpid())},
                                     changes);
    std::vector<std::pair<std::int64_t, history::Outcome>> outcomes;
    for (std::size_t i = 0; i < ids.size(); ++i) outcomes.push_back({ids[i], {"ok", std::nullopt, changes[i].asked, ""}});
    h.store->conclude(outcomes);
  } catch (const std::exception& e) {
    throw HistoryRefusal(std::string(e.what()) + ". The file was not changed (--no-history changes it without a record)");
  }
}

}  // namespace ddhost
