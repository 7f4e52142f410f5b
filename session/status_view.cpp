/*
 * Turns the device status byte and the six additional status variables the host holds into words,
 * either as text lines or as a JSON document, and names the device-status bits that changed
 * between two bytes. set_bits walks a variable's bits through bit_facts and keeps only the set
 * ones, each with its text, class words, output effects and a severity. group_bits adds
 * device-status bits that only an earlier reply carried and marks them as earlier. bits_lines
 * renders such a list. status_text and status_json both walk kStatusVariables in order, reading
 * each value from the session's host, so both reports follow that order.
 */
#include "status_view.hpp"

#include <algorithm>
#include <sstream>
#include <string_view>

#include "documents.hpp"
#include "variable_view.hpp"
#include "refhost/describe.hpp"
#include "refhost/language.hpp"

namespace ddhost {

namespace {

using refhost::Json;

// This order is the order of the groups in both the text and the JSON report; only the
// "device_status" entry takes the `earlier` bits.
constexpr const char* kStatusVariables[] = {"device_status",          "xmtr_specific_status_0", "xmtr_specific_status_1",
                                            "xmtr_specific_status_2", "xmtr_specific_status_3", "xmtr_specific_status_4",
                                            "xmtr_specific_status_5"};

// Short words for the bits of the device status byte, for the one-line report of a change.
struct StatusWord {
  std::uint8_t mask;
  const char* word;
};
// Ordered from the highest bit down, so a change line lists malfunction before cold start whatever
// order the bits changed in.
constexpr StatusWord kDeviceStatusWords[] = {
    {0x80, "malfunction"},          {0x40, "configuration changed"}, {0x20, "cold start"},
    {0x10, "more status available"}, {0x08, "loop current fixed"},    {0x04, "loop current saturated"},
    {0x02, "non-primary variable out of limits"}, {0x01, "primary variable out of limits"},
};


// One set bit ready to show. The mask is a signed 32-bit number for the JSON, the class codes are
// already words, the output effects are sentences, and the severity comes from status_severity.
struct SetBit {
  std::int32_t mask;
  std::string text;
  std::vector<std::string> classes;
  std::vector<std::string> outputs;
  std::string severity;
  bool earlier = false;  // carried by an earlier reply, not the latest
};

// The bits `value` sets, in words: the variable's bits as the one walk of them gives them.
std::vector<SetBit> set_bits(Session& s, const std::string& variable, std::int64_t value, const std::string& language) {
  std::vector<SetBit> out;
  for (const auto& b : bit_facts(s, variable, value, language)) {
    // bit_facts returns every bit the type defines; only the set ones are kept.
    if (!b.set) continue;
    // The severity is taken from the raw class codes, before they are turned into words below.
    SetBit sb{static_cast<std::int32_t>(b.mask), b.text, {}, {}, status_severity(variable, b.mask, b.classes)};
    // A bit without text still gets a line, e.g. mask 0x04 becomes "bit 0x04 (no text)".
    if (sb.text.empty()) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned>(b.mask));
      sb.text = "bit 0x" + std::string(hex) + " (no text)";
    }
    for (auto c : b.classes) sb.classes.push_back(status_class_word(c));
    for (const auto& o : b.outputs) {
      // An output whose state is "-" (not switched) or "off" adds nothing; with both states on it
      // adds two sentences.
      const auto what = output_kind_words(o.kind);
      // State 0 on: the output is in manual mode (held fixed); state 1 on: it is not reliable.
      if (o.state0 == "on") sb.outputs.push_back(what + " is in manual mode (held fixed)");
      if (o.state1 == "on") sb.outputs.push_back(what + " is not reliable");
    }
    out.push_back(std::move(sb));
  }
  return out;
}

// A missing or non-numeric value counts as 0, so such a group shows "nothing set"; a numeric value
// is truncated toward zero.
std::int64_t held(Session& s, const std::string& name) {
  auto v = s.host.value(name);
  return v.empty() || !v.is_numeric() ? 0 : static_cast<std::int64_t>(v.to_double());
}

// The bits of one status variable: those the host holds, and for the device status those an
// earlier reply carried.
std::vector<SetBit> group_bits(Session& s, const std::string& variable, std::int64_t value, std::uint8_t earlier,
                               const std::string& language) {
  // Only bits the earlier byte has and the current value lacks count as earlier. For example,
  // earlier 0x60 and value 0x40 give before 0x20: cold start is added and marked, while
  // configuration changed stays current.
  const std::int64_t before = variable == "device_status" ? earlier & ~value : 0;
  auto bits = set_bits(s, variable, value | before, language);
  // Marking comes after the walk, because set_bits sees only the combined value.
  for (auto& b : bits) b.earlier = (b.mask & before) != 0;
  return bits;
}

}  // namespace

// Device status bits are judged by mask alone: malfunction is an error, cold start and
// configuration changed are info, and every other mask is a warning. For other variables, class 9
// or 10 outranks 7 or 8, and a bit with none of these is info.
std::string status_severity(const std::string& variable, std::int64_t mask, const std::vector<std::int32_t>& classes) {
  if (variable == "device_status") {
    if (mask == 0x80) return "error";
    if (mask == 0x20 || mask == 0x40) return "info";
    return "warning";
  }
  auto has = [&](std::int32_t c) { return std::find(classes.begin(), classes.end(), c) != classes.end(); };
  if (has(10) || has(9)) return "error";
  if (has(7) || has(8)) return "warning";
  return "info";
}

std::string status_class_word(std::int32_t code) {
  static const char* const kWords[] = {"hardware",      "software",          "process",       "mode",
                                       "data",          "misc",              "event",         "state",
                                       "self-correcting", "correctable",     "uncorrectable", "summary",
                                       "detail",        "more status",       "communication error",
                                       "ignore in a temporary master"};
  // Codes 0 to 15 index the table; a negative or larger code, e.g. 16, becomes "status class 16".
  if (code >= 0 && code < static_cast<std::int32_t>(std::size(kWords))) return kWords[code];
  return "status class " + std::to_string(code);
}

std::string output_kind_words(std::int32_t kind) {
  // Only kinds 0 and 2 have words; any other, say 1, is given as "output kind 1".
  return kind == 0 ? "the process value" : kind == 2 ? "the analog output" : "output kind " + std::to_string(kind);
}

namespace {
// Each bit gets one line, then a class line if it has classes, then one line per output effect,
// each indented two more spaces.
std::string bits_lines(const std::vector<SetBit>& bits, const std::string& indent) {
  std::ostringstream out;
  for (const auto& b : bits) {
    out << indent << b.text << (b.earlier ? "  (in an earlier reply)" : "") << "\n";
    if (!b.classes.empty()) {
      std::string list;
      for (const auto& c : b.classes) list += (list.empty() ? "" : ", ") + c;
      out << indent << "  class: " << list << "\n";
    }
    for (const auto& o : b.outputs) out << indent << "  " << o << "\n";
  }
  return out.str();
}
}  // namespace

std::string bits_text(Session& s, const std::string& variable, std::int64_t value, const std::string& language,
                      const std::string& indent) {
  // Unlike the status reports, this carries no earlier bits, so no line is marked as earlier.
  return bits_lines(set_bits(s, variable, value, language), indent);
}

std::string status_text(Session& s, const std::string& language, std::uint8_t earlier) {
  std::ostringstream out;
  bool any = false;
  for (const auto* v : kStatusVariables) {
    // The earlier byte is ORed in here so that the shown hex and the "nothing set" test include
    // it. group_bits, however, receives the held value alone and adds and marks the earlier bits
    // itself.
    const auto value = held(s, v) | (std::string_view(v) == "device_status" ? earlier : 0);
    auto var = s.host.compute_variable(v);
    // Without a label, the variable's name stands in the first column.
    const auto label = var->label_ ? refhost::pick_language(*var->label_, language) : std::string(v);
    char hex[8];
    // Only the low byte is shown, as two hex digits.
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(value & 0xFF));
    out << label << " (" << v << "): " << hex << (value == 0 ? "  nothing set" : "") << "\n";
    out << bits_lines(group_bits(s, v, held(s, v), earlier, language), "  ");
    any = any || value != 0;
  }
  // This line appears only when every group, the earlier bits included, is zero.
  if (!any) out << "The device reports nothing.\n";
  return out.str();
}

Json status_json(Session& s, const std::string& language, std::uint8_t earlier) {
  Json groups = Json::array();
  for (const auto* v : kStatusVariables) {
    // "value" below is the held variant without the earlier bits; those appear only as bits with
    // "earlier" true.
    const auto value = held(s, v);
    Json bits = Json::array();
    for (const auto& b : group_bits(s, v, value, earlier, language)) {
      Json classes = Json::array(), outputs = Json::array();
      for (const auto& c : b.classes) classes.push(c);
      for (const auto& o : b.outputs) outputs.push(o);
      bits.push(Json::object()
                    .set("mask", b.mask)
                    .set("text", b.text)
                    .set("statusClasses", std::move(classes))
                    .set("severity", b.severity)
                    .set("outputs", std::move(outputs))
                    .set("earlier", b.earlier));
    }
    auto var = s.host.compute_variable(v);
    Json g = Json::object().set("name", v);
    if (var->label_) g.set("label", refhost::pick_language(*var->label_, language));
    g.set("value", refhost::describe_variant(s.host.value(v))).set("bits", std::move(bits));
    groups.push(std::move(g));
  }
  return json_document("status").set("status", std::move(groups)).set("access", access_json(s));
}

// The session and language are not used: the words come from kDeviceStatusWords.
std::string status_change_line(Session&, std::uint8_t before, std::uint8_t after, const std::string&) {
  std::string out;
  for (const auto& w : kDeviceStatusWords) {
    const bool was = (before & w.mask) != 0, is = (after & w.mask) != 0;
    if (was == is) continue;
    out += (out.empty() ? "" : "; ") + std::string(w.word) + (is ? " set" : " cleared");
  }
  // Identical bytes give an empty string rather than a bare prefix. For example, before 0x40 and
  // after 0x20 gives "device status: configuration changed cleared; cold start set".
  return out.empty() ? out : "device status: " + out;
}

}  // namespace ddhost
