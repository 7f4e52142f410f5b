/*
 * Shows the history's entries to people and programmes and rebuilds a device's past state from
 * them. Recorded values are the JSON texts the recorder wrote: value_of parses them back, and
 * shown turns them into a line's plain text. history_json, history_text and history_csv lay the
 * entries out as a document, as lines or as CSV. history_time turns a typed UTC time into the
 * string that recorded times are compared with, and state_at starts from an upload, then replays
 * or undoes the recorded device changes up to that time.
 */
#include "history_view.hpp"

#include <algorithm>
#include <regex>
#include <sstream>

#include "access.hpp"
#include "documents.hpp"
#include "usage.hpp"

namespace ddhost {

namespace {

using nlohmann::json;

// A recorded value: the JSON it was written as, or (should it not parse) its bytes as a text.
json value_of(const std::optional<std::string>& v) {
  // An absent value is JSON null.
  if (!v) return nullptr;
  // Parses without exceptions; a text that does not parse is kept as a JSON string.
  auto parsed = json::parse(*v, nullptr, false);
  return parsed.is_discarded() ? json(*v) : parsed;
}

// Invalid UTF-8 is replaced rather than thrown on.
std::string dumped(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// A value as a line shows it: its plain value, an access code by its level, "?" when not known.
std::string shown(const std::optional<std::string>& v) {
  if (!v) return "?";
  const auto j = value_of(v);
  // An access level wins over a typed value, which wins over the whole JSON;
  // {"type":"f32","value":5.9} shows as 5.9.
  if (j.is_object() && j.contains("access")) return j["access"].is_string() ? j["access"].get<std::string>() : dumped(j["access"]);
  if (j.is_object() && j.contains("value")) return j["value"].is_string() ? j["value"].get<std::string>() : dumped(j["value"]);
  return j.is_string() ? j.get<std::string>() : dumped(j);
}

// An intent that was never concluded reads "unknown".
std::string outcome_word(const history::Entry& e) { return e.outcome ? e.outcome->result : "unknown"; }

// Control characters of a tag or value escaped, so that a line stays one line.
std::string printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    // Only bytes below 0x20 and DEL are escaped, a newline as \x0a; bytes from 0x80 up pass, so
    // UTF-8 stays readable.
    if (c < 0x20 || c == 0x7f) {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02x", c);
      out += b;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Rebuilds a variant from the typed form. An unknown or missing type gives an empty variant. A
// value that does not fit the type throws json::exception, which state_at catches.
platform::Variant variant_of(const json& j) {
  const auto type = j.value("type", std::string());
  const auto& v = j.contains("value") ? j["value"] : json();
  if (type == "u8") return platform::Variant::u8(v.get<std::uint8_t>());
  if (type == "i16") return platform::Variant::i16(v.get<std::int16_t>());
  if (type == "i32") return platform::Variant::i32(v.get<std::int32_t>());
  if (type == "f32") return platform::Variant::f32(v.get<float>());
  if (type == "f64") return platform::Variant::f64(v.get<double>());
  if (type == "bool") return platform::Variant::boolean(v.get<bool>());
  if (type == "text") return platform::Variant::text(v.get<std::string>());
  return {};
}

}  // namespace

json history_json(const std::vector<history::Entry>& entries) {
  json changes = json::array();
  for (const auto& e : entries) {
    json c = {{"id", e.id},
              {"time", e.time},
              {"device", {{"manufacturer", e.device.manufacturer}, {"deviceType", e.device.device_type},
                          {"deviceId", e.device.device_id}, {"tag", e.device.tag}}},
              {"kind", e.change.kind},
              {"variable", e.change.variable},
              {"before", value_of(e.change.before)},
              {"asked", value_of(e.change.asked)},
              {"outcome", outcome_word(e)}};
    // outcomeTime, now and the optional keys appear only for concluded changes; responseCode and
    // failure only when they were recorded.
    if (e.outcome) {
      c["outcomeTime"] = *e.outcome_time;
      if (e.outcome->response_code) c["responseCode"] = *e.outcome->response_code;
      c["now"] = value_of(e.outcome->now);
      if (!e.outcome->failure.empty()) c["failure"] = e.outcome->failure;
    }
    c["user"] = e.origin.user;
    if (!e.origin.client.empty()) c["client"] = e.origin.client;
    c["station"] = e.origin.station;
    c["process"] = e.origin.process;
    c["link"] = e.origin.link;
    c["request"] = e.origin.request;
    c["versions"] = {{"ddhost", e.origin.ddhost_version}, {"component", e.origin.component_version}};
    changes.push_back(std::move(c));
  }
  return {{"schemaVersion", 1}, {"document", "history"}, {"component", "ZEKQMH_H7E550301"}, {"changes", std::move(changes)}};
}

std::string history_text(const std::vector<history::Entry>& entries) {
  std::ostringstream out;
  for (const auto& e : entries) {
    out << e.time << "  " << printable(e.device.tag) << " (" << e.device.device_id << ")  " << e.change.kind << "  "
        << printable(e.change.variable);
    // The before value shows "?" when it was not known; the pair appears only when an asked value
    // was recorded.
    if (e.change.asked) out << ": " << printable(shown(e.change.before)) << " -> " << printable(shown(e.change.asked));
    out << "  ";
    if (!e.outcome) {
      out << "outcome unknown";
    } else {
      out << e.outcome->result;
      if (e.outcome->now) out << " (holds " << printable(shown(e.outcome->now)) << ")";
      if (!e.outcome->failure.empty()) out << " (" << printable(e.outcome->failure) << ")";
    }
    // Laid out as "by USER from CLIENT@STATION via LINK", the client part only when there is one.
    out << "  by " << printable(e.origin.user) << (e.origin.client.empty() ? "" : " from " + printable(e.origin.client)) << "@"
        << printable(e.origin.station) << " via " << printable(e.origin.link) << "\n";
  }
  return out.str();
}

std::string history_csv(const std::vector<history::Entry>& entries) {
  auto field = [](const std::string& s) {
    // A field that a spreadsheet would take for a formula starts with a quote mark.
    std::string v = !s.empty() && std::string("=+-@").find(s[0]) != std::string::npos ? "'" + s : s;
    std::string q = "\"";
    for (char c : v) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
  };
  std::ostringstream out;
  out << "time,manufacturer,device type,device id,tag,kind,variable,before,asked,outcome,response code,now,failure,"
         "user,client,station,link,request\n";
  for (const auto& e : entries) {
    // Numbers and the outcome word are written unquoted; every text field goes through field.
    out << e.time << "," << e.device.manufacturer << "," << e.device.device_type << "," << e.device.device_id << ","
        << field(e.device.tag) << "," << field(e.change.kind) << "," << field(e.change.variable) << ","
        << field(e.change.before ? shown(e.change.before) : "") << "," << field(e.change.asked ? shown(e.change.asked) : "")
        << "," << outcome_word(e) << ","
        << (e.outcome && e.outcome->response_code ? std::to_string(*e.outcome->response_code) : "") << ","
        << field(e.outcome && e.outcome->now ? shown(e.outcome->now) : "") << ","
        << field(e.outcome ? e.outcome->failure : "") << "," << field(e.origin.user) << "," << field(e.origin.client) << ","
        << field(e.origin.station) << "," << field(e.origin.link) << "," << field(e.origin.request) << "\n";
  }
  return out.str();
}

std::string history_time(const std::string& text, bool until) {
  // Accepts a day, then optionally 'T' or a space with hours, minutes, seconds and up to six
  // fraction digits, and a trailing Z.
  static const std::regex form(R"((\d{4}-\d{2}-\d{2})([T ](\d{2})(:\d{2}(:\d{2}(\.\d{1,6})?)?)?)?Z?)");
  std::smatch m;
  if (!std::regex_match(text, m, form))
    throw UsageError("\"" + text + "\" is no time: give it in UTC as 2026-01-31, 2026-01-31T12:00 or 2026-01-31T12:00:05");
  std::string t = text;
  // The Z is dropped and a space becomes 'T', so the text compares as a string with the recorded
  // times.
  if (!t.empty() && t.back() == 'Z') t.pop_back();
  if (t.size() > 10) t[10] = 'T';
  // "~" sorts after every digit, ":" and ".": the end of what the time names.
  return until ? t + "~" : t;
}

dataset::DataSet without_codes(dataset::DataSet set) {
  // Drops the values of every variable that holds an access code.
  std::erase_if(set.values, [](const auto& v) { return access::holds_code(v.first); });
  return set;
}

bool is_history_side(const std::string& side) { return side.rfind("history:", 0) == 0; }

dataset::DataSet state_at(const std::string& side, history::Store& store) {
  // Drops the "history:" prefix. rfind lets a tag hold '@' itself; an empty tag (at 0) is refused.
  const auto wanted = side.substr(8);
  const auto at = wanted.rfind('@');
  if (at == std::string::npos || at == 0)
    throw UsageError("\"" + side + "\": a past state is history:TAG@TIME (the device's tag, a UTC time)");
  const auto tag = wanted.substr(0, at);
  // Taken as an end, so a bare day covers every time within it.
  const auto time = history_time(wanted.substr(at + 1), true);
  history::Query q;
  q.tag = tag;
  const auto snapshots = store.snapshots(q);
  if (snapshots.empty())
    throw dataset::DataSetError("the history " + store.where() + " holds no upload of \"" + tag +
                                "\": a past state starts from one (ddhost upload keeps each)");
  auto is_device_change = [](const history::Entry& e) { return e.origin.link.rfind("file:", 0) != 0; };
  // The last upload up to the time, or else the first after it.
  const history::Snapshot* base = nullptr;
  for (const auto& s : snapshots)
    if (s.time <= time) base = &s;
  const bool forward = base != nullptr;
  if (!forward) base = &snapshots.front();
  auto set = dataset::parse_data_set(base->data, "the upload of " + base->time + " in the history");
  q.tag.reset();
  // Changes are then sought by the upload's device id, not its tag, and narrowed to its
  // manufacturer and device type.
  q.device_id = base->device.device_id;
  auto changes = store.changes(q);
  std::erase_if(changes, [&](const history::Entry& e) {
    if (!is_device_change(e) || e.device.manufacturer != base->device.manufacturer || e.device.device_type != base->device.device_type)
      return true;
    // Upload at 10:00 and time 12:00: changes after 10:00 up to 12:00 are replayed. Only an upload
    // at 14:00: changes after 12:00 and before 14:00 are undone.
    return forward ? !(e.time > base->time && e.time <= time) : !(e.time > time && e.time < base->time);
  });
  auto apply = [&](const history::Entry& e, const std::optional<std::string>& value) {
    if (!value) return;
    const auto j = value_of(value);
    // Values without a type (access codes), variables the data set lacks and values that cannot be
    // rebuilt all leave the held value as it is.
    if (!j.is_object() || !j.contains("type")) return;  // an access code is not part of a data set
    auto* held = set.find(e.change.variable);
    if (held == nullptr) return;
    try {
      auto v = variant_of(j);
      if (!v.empty()) *held = v;
    } catch (const json::exception&) {
    }
  };
  if (forward) {
    for (const auto& e : changes) {
      // Open and failed changes are skipped; what the device was read to hold wins over what was
      // asked.
      if (!e.outcome || e.outcome->result == "failed") continue;
      apply(e, e.outcome->now ? e.outcome->now : e.change.asked);
    }
  } else {
    // Undone newest first, so the oldest change's before value is the one left.
    std::reverse(changes.begin(), changes.end());
    for (const auto& e : changes) {
      if (!e.outcome || e.outcome->result == "failed") continue;
      apply(e, e.change.before);
    }
  }
  // The time is kept as typed, not in its compared form.
  set.taken_at = wanted.substr(at + 1);
  set.taken_from = "the history " + store.where() + ", " + tag + " at " + wanted.substr(at + 1);
  return set;
}

}  // namespace ddhost
