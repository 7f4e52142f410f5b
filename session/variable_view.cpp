/*
 * Builds what a variable shows: its value as text with its unit, the bits of a bit-enumerated
 * variable, and a fact sheet of label, range, access and validity together with the values that
 * decided them. Most paths begin with type_of, which has the host compute the variable when it has
 * not yet done so, and unit_of, which takes a constant unit or else searches the unit relations
 * for one listing the variable. variable_facts records which values the host reads while building
 * the variable and while checking its validity, so that values_read can name them; variable_view
 * then lays those facts out as lines.
 */
#include "variable_view.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <tuple>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "refhost/describe.hpp"
#include "refhost/device_profile.hpp"
#include "refhost/language.hpp"
#include "status_view.hpp"
#include "access.hpp"
#include "online.hpp"

namespace ddhost {

namespace {

using refhost::RefTypeDesc;
using refhost::RefVariable;

// The values read between two host calls (their numbers, both excluded): each variable other
// than the variable itself once, in the order first read, with its value as typed.
// An access code read is named by its level, never by its digits.
std::vector<std::pair<std::string, std::string>> values_read(Session& s, const refhost::RefHost::Reads& reads,
                                                             std::uint64_t after, std::uint64_t before, const std::string& self) {
  std::vector<std::pair<std::string, std::string>> out;
  std::set<std::string> seen;
  for (const auto& r : reads) {
    // Skipped are reads at or before `after`, reads at or after `before`, reads of the variable
    // itself, and names already listed. This keeps only the first read of each other name strictly
    // between the two calls.
    if (r.call <= after || r.call >= before || r.name == self || !seen.insert(r.name).second) continue;
    // An access-code variable is passed to access::shown_value with the simulator's codes for this
    // component, instead of being shown as typed.
    out.emplace_back(r.name, access::holds_code(r.name)
                                 ? access::shown_value(simulator_access_codes(s.component.path()), r.name, r.value)
                                 : r.value.typed_string());
  }
  return out;
}
// Means "not found" for the handling-step bounds. With `after` at this value, no read passes the
// filter in values_read.
constexpr auto kEveryCall = std::numeric_limits<std::uint64_t>::max();

// A number as a whole number for an enumeration key or a bit mask: a not-a-number, an infinity or
// a number beyond the range is clamped, never converted out of range.
std::int64_t whole_of(double d) {
  if (std::isnan(d)) return 0;
  // 9.2e18 lies just below INT64_MAX (about 9.22e18), so any double at or beyond it saturates
  // instead of overflowing the cast; NaN becomes 0.
  if (d >= 9.2e18) return INT64_MAX;
  if (d <= -9.2e18) return INT64_MIN;
  return static_cast<std::int64_t>(d);
}
// The whole number is clamped again to 32 bits, e.g. 3e9 becomes INT32_MAX.
std::int32_t key_of(double d) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(whole_of(d), INT32_MIN, INT32_MAX)); }

std::string list_of(const std::vector<std::pair<std::string, std::string>>& reads) {
  std::string out;
  // Gives "a = 1, b = 2", or an empty string when there are no reads.
  for (const auto& [n, v] : reads) out += (out.empty() ? "" : ", ") + n + " = " + v;
  return out;
}

// A value in a printf-like format of the description ("9.3f", "5.1u", "2i", "%G"). The format
// comes from the component: anything but an optional width, an optional precision and one of
// the conversions f, e, g, G, u, i, d is shown with "%G" rather than handed to printf.
std::string formatted(const platform::Variant& v, const std::string& format) {
  if (v.empty()) return "(no value)";
  if (!v.is_numeric()) return printable_text(v.to_text());
  // regex_match requires the whole format to fit: an optional '%', up to two width digits, an
  // optional '.' with one or two digits, and one conversion. A format such as "%-5d" or "%lf"
  // therefore falls back to %G, with no width or precision.
  static const std::regex kFormat(R"(%?([0-9]{0,2})(\.[0-9]{1,2})?([feEgGuid]))");
  std::smatch m;
  std::string width = "", precision = "";
  char conversion = 'G';
  if (std::regex_match(format, m, kFormat)) {
    width = m[1];
    precision = m[2];
    conversion = m[3].str()[0];
  }
  char buffer[96];
  if (conversion == 'u' || conversion == 'i' || conversion == 'd') {
    // The value is rounded to the nearest integer and the precision is dropped, e.g. 2.6 with "2i"
    // prints "%2lld" of 3.
    auto f = "%" + width + "lld";  // an integer shows no decimals, whatever the precision
    std::snprintf(buffer, sizeof buffer, f.c_str(), static_cast<long long>(std::llround(v.to_double())));
  } else {
    // For example, 1.5 with "9.3f" prints "%9.3f", giving "    1.500", which is returned as
    // "1.500".
    auto f = "%" + width + precision + conversion;
    std::snprintf(buffer, sizeof buffer, f.c_str(), v.to_double());
  }
  std::string out = buffer;
  auto first = out.find_first_not_of(' ');
  // Leading spaces are cut, so a width never pads the shown text.
  return first == std::string::npos ? out : out.substr(first);
}

std::string bound_text(const std::optional<platform::Variant>& b) {
  if (!b) return "";
  // An absent bound gives an empty string, while a bound that is present but empty gives "(no
  // value)".
  if (b->empty()) return "(no value)";
  return b->is_numeric() ? formatted(*b, "%G") : printable_text(b->to_text());
}

// The type description of a variable, computed first where the host has not asked yet.
std::shared_ptr<RefTypeDesc> type_of(refhost::RefHost& host, const std::string& variable) {
  auto var = host.find_as<RefVariable>(variable);
  if (!var) return nullptr;
  // The computed flag spares a second compute; an unknown name gives nullptr.
  if (!var->computed) host.compute_variable(variable);
  return std::dynamic_pointer_cast<RefTypeDesc>(var->type_desc_);
}

// The enumeration value stored under a key, if any.
std::shared_ptr<refhost::RefEnumValue> enum_value(const std::shared_ptr<RefTypeDesc>& type, std::int32_t key) {
  if (type)
    for (const auto& [k, e] : type->enums_)
      if (k == key) return std::dynamic_pointer_cast<refhost::RefEnumValue>(e);
  return nullptr;
}

// The variable's unit: its constant unit, else the text of the unit that the unit relation it
// follows holds now; and the unit variable it follows (empty for a constant unit).
std::pair<std::string, std::string> unit_of(refhost::RefHost& host, const std::string& name, const std::string& language,
                                            const std::function<std::string(std::int32_t)>& full_unit_name) {
  auto var = host.find_as<RefVariable>(name);
  std::string unit = var && var->constant_unit_ ? refhost::pick_language(*var->constant_unit_, language) : "";
  std::string unit_source;
  // A constant unit wins, and its unit_source stays empty.
  if (!unit.empty()) return {unit, unit_source};
  // Every unit relation is computed here, on each call, until the first one that lists the
  // variable and has a unit variable.
  for (const auto& item : host.items().all()) {
    if (item->kind() != host::kind::kUnitRelation) continue;
    auto rel = host.compute_unit(item->name());
    auto list = std::dynamic_pointer_cast<refhost::RefRelationRefList>(rel->items_);
    bool follows = false;
    for (const auto& r : list ? list->items_ : std::vector<host::Ptr<host::IDDItemRef>>{})
      follows = follows || refhost::ref_name_of(r) == name;
    if (!follows || !rel->unit_) continue;
    auto unit_var_name = refhost::ref_name_of(rel->unit_);
    auto value = host.value(unit_var_name);
    unit_source = unit_var_name;
    if (!value.empty() && value.is_numeric()) {
      auto key = key_of(value.to_double());
      if (auto ev = enum_value(type_of(host, unit_var_name), key)) {
        unit = refhost::pick_language(ev->description_.value_or(""), language);
        if (auto full = full_unit_name ? full_unit_name(key) : std::string(); !full.empty()) unit += " (" + full + ")";
      }
    }
    // A unit variable with no value, a non-numeric value, or a key missing from its enumeration
    // leaves a note in parentheses; callers recognise it by its leading '('.
    if (unit.empty()) unit = "(" + unit_var_name + " holds no unit)";
    // Only the first matching relation counts, even if several list the variable.
    break;
  }
  return {unit, unit_source};
}

}  // namespace

ValueParts value_parts(Session& s, const std::string& name, const std::string& language) {
  auto& host = s.host;
  auto type = type_of(host, name);
  auto value = host.value(name);
  ValueParts out;
  std::tie(out.unit, out.unit_from) = unit_of(host, name, language, nullptr);
  if (!out.unit.empty() && out.unit.front() == '(') out.unit.clear();  // its unit variable holds no unit
  // Without a type the code is -1, so only the final formatted branch can apply.
  const auto code = type && type->type_code_ ? *type->type_code_ : -1;
  if (value.empty()) {
    out.text = "(no value)";
  } else if (access::holds_code(name)) {
    out.text = access::shown_value(simulator_access_codes(s.component.path()), name, value);
  } else if (code == host::type_code::kEnumerated && value.is_numeric()) {
    auto key = key_of(value.to_double());
    auto ev = enum_value(type, key);
    // Gives, for example, 3 "text", or 3 (not among the values) when the key has no entry.
    out.text = std::to_string(key) + (ev ? " \"" + refhost::pick_language(ev->description_.value_or(""), language) + "\"" : " (not among the values)");
  } else if (code == host::type_code::kText || code == host::type_code::kDate) {
    out.text = "\"" + printable_text(value.to_text()) + "\"";
  } else {
    out.text = formatted(value, type && type->display_format_ ? *type->display_format_ : "");
  }
  return out;
}

std::string value_text(Session& s, const std::string& name, const std::string& language) {
  auto parts = value_parts(s, name, language);
  // No unit is appended to a missing value, nor when the unit is empty or was a note.
  if (s.host.value(name).empty() || parts.unit.empty()) return parts.text;
  return parts.text + " " + parts.unit;
}

std::string unit_variable(Session& s, const std::string& name) {
  return unit_of(s.host, name, "en", nullptr).second;
}

std::string unit_text(Session& s, const std::string& name, const std::string& language) {
  auto unit = unit_of(s.host, name, language, nullptr).first;
  // A parenthesised note about a unit variable holding no unit becomes an empty unit.
  return !unit.empty() && unit.front() == '(' ? std::string() : unit;
}

std::vector<VariableFacts::Bit> bit_facts(Session& s, const std::string& name, std::int64_t value, const std::string& language) {
  std::vector<VariableFacts::Bit> out;
  auto type = type_of(s.host, name);
  if (!type) return out;
  // Every bit the type defines is listed, set or not, in the order of bits_; for example, value
  // 0x05 marks masks 0x01 and 0x04 as set.
  for (const auto& [mask, b] : type->bits_) {
    auto bit = std::dynamic_pointer_cast<refhost::RefBitEnumValue>(b);
    VariableFacts::Bit fb;
    fb.mask = mask;
    fb.set = (value & mask) != 0;
    fb.text = bit && bit->description_ ? refhost::pick_language(*bit->description_, language) : std::string();
    auto status = bit ? std::dynamic_pointer_cast<refhost::RefBitStatus>(bit->status_) : nullptr;
    if (status) {
      for (auto c : status->classes_.on()) fb.classes.push_back(c);
      auto outputs = std::dynamic_pointer_cast<refhost::RefOutputClassList>(status->outputs_);
      for (const auto& o : outputs ? outputs->items_ : std::vector<host::Ptr<host::IDDOutputClass>>{}) {
        auto oc = std::dynamic_pointer_cast<refhost::RefOutputClass>(o);
        // Output classes without a kind are left out.
        if (!oc || !oc->kind_) continue;
        auto state = [&](std::int32_t code) {
          auto it = oc->states_.switched.find(code);
          // "-" means the class does not switch that state; otherwise the switch gives "on" or
          // "off".
          return it == oc->states_.switched.end() ? std::string("-")
                 : it->second                     ? std::string("on")
                                                  : std::string("off");
        };
        fb.outputs.push_back({*oc->kind_, state(0), state(1)});
      }
    }
    out.push_back(std::move(fb));
  }
  return out;
}

VariableFacts variable_facts(Session& s, const std::string& name, const std::string& language, bool unit_names) {
  auto& host = s.host;
  auto var = host.find_as<RefVariable>(name);
  auto pick = [&](const std::optional<std::string>& t) {
    return t ? refhost::pick_language(*t, language) : std::string();
  };
  // The full name of a unit code: the help text of that value of the unit-code table.
  auto full_unit_name = [&](std::int32_t code) -> std::string {
    // With unit_names off, no full name is ever appended.
    if (!unit_names) return {};
    auto ev = enum_value(type_of(host, "units_code"), code);
    return ev ? pick(ev->help_) : std::string();
  };
  // Whether the variable's values are unit codes: the unit-code table and every unit variable
  // of a unit relation.
  bool holds_units = name == "units_code";
  for (const auto& item : host.items().all()) {
    if (holds_units || item->kind() != host::kind::kUnitRelation) continue;
    auto rel = host.compute_unit(item->name());
    holds_units = rel->unit_ && refhost::ref_name_of(rel->unit_) == name;
  }

  // The build and the validity with the values each read, so that the view can say which
  // values decided access and validity.
  const auto build = host.reading([&] { host.compute_variable(name); });
  platform::VBool valid = platform::kTrue;
  // A variable whose validity check is never reached stays valid.
  const auto validity_reads = host.reading([&] { valid = host.variable_validity(name); });

  VariableFacts f;
  f.name = name;
  // `name` must name a variable, since `var` is used here without a check.
  auto type = std::dynamic_pointer_cast<RefTypeDesc>(var->type_desc_);
  f.type_code = type && type->type_code_ ? *type->type_code_ : -1;
  f.label = pick(var->label_);
  std::tie(f.unit, f.unit_source) = unit_of(host, name, language, full_unit_name);

  // Value.
  auto value = host.value(name);
  f.value = value;
  std::map<std::int32_t, std::string> texts;
  if (type)
    for (const auto& [key, e] : type->enums_)
      if (auto ev = std::dynamic_pointer_cast<refhost::RefEnumValue>(e)) {
        texts[key] = pick(ev->description_);
        if (holds_units)
          if (auto full = full_unit_name(key); !full.empty()) texts[key] += "  (" + full + ")";
      }
  if (f.type_code == host::type_code::kEnumerated && !value.empty() && value.is_numeric()) {
    auto key = key_of(value.to_double());
    auto it = texts.find(key);
    f.shown = std::to_string(key) + (it != texts.end() ? "  \"" + it->second + "\"" : "  (not among the values)");
  } else if (f.type_code == host::type_code::kBitEnumerated && !value.empty() && value.is_numeric()) {
    char hex[16];
    // The hex shows only the low byte, while the decimal before it is the whole value.
    std::snprintf(hex, sizeof hex, "0x%02x",
                  static_cast<unsigned>(whole_of(value.to_double()) & 0xff));
    f.shown = std::to_string(whole_of(value.to_double())) + "  (" + hex + ")";
  } else {
    std::string format = type && type->display_format_ ? *type->display_format_ : "";
    f.shown = formatted(value, format);
    // A format other than "%G" is named after the value, so the reader sees which format applied.
    if (!format.empty() && format != "%G") f.shown += "  (format " + format + ")";
  }
  // A range is shown when either bound exists; the missing side prints empty.
  if (type && (type->min() || type->max())) {
    f.has_range = true;
    if (type->min()) f.min = bound_text(type->min());
    if (type->max()) f.max = bound_text(type->max());
  }

  // Access, and why.
  if (!var->read_ && !var->write_) {
    // With neither attribute set, `writable` keeps its default.
    f.access = "as the host decides (the description sets none)";
  } else {
    bool r = var->read_.value_or(false), w = var->write_.value_or(false);
    f.writable = w;
    f.access = r && w ? "read-write" : r ? "read-only" : w ? "write-only" : "none";
    // The handling step reads its condition's operands between switching read off and on.
    std::uint64_t off = kEveryCall, on = kEveryCall;
    for (const auto& step : var->handling_steps_) {
      if (step.kind != host::handling::kRead) continue;
      if (!step.on && off == kEveryCall) off = step.call;
      if (step.on && off != kEveryCall) {
        on = step.call;
        break;
      }
    }
    auto reads = values_read(s, build, off, on, name);
    if (!reads.empty()) {
      // This is the case where the unlock variable alone decided access, so an opening access
      // level can be offered.
      bool unlock_only = reads.size() == 1 && reads.front().first == refhost::profile::kUnlockVariable;
      f.access += w ? ": its write condition holds (" : ": its write condition does not hold (";
      f.access += list_of(reads) + ")";
      if (!w && unlock_only)
        if (const auto level = access::opening_level(s, name))
          f.access.append("; writable with the ").append(access::name(*level));
    } else if (r && !w) {
      // Read-only with no deciding reads is reported as read-only always.
      f.access += ": always";
    }
  }

  // Validity.
  f.valid = valid;
  // All reads made during the validity check count, apart from the variable itself.
  f.valid_by = list_of(values_read(s, validity_reads, 0, kEveryCall, name));

  if (!texts.empty() && f.type_code == host::type_code::kEnumerated)
    for (const auto& [key, e] : type->enums_) f.choices.push_back({key, texts[key]});
  if (type && !type->bits_.empty())
    f.bits = bit_facts(s, name, !value.empty() && value.is_numeric() ? whole_of(value.to_double()) : 0, language);
  auto actions = [&](const char* what, const host::Ptr<host::IDDItemRefList>& l) {
    auto list = std::dynamic_pointer_cast<refhost::RefItemRefList>(l);
    // Empty or missing action lists add no line.
    if (!list || list->entries().empty()) return;
    std::string names;
    for (const auto& e : list->entries()) names += (names.empty() ? "" : ", ") + refhost::ref_name_of(e.ref);
    f.actions.emplace_back(what, names);
  };
  actions("before edit:  ", var->pre_edit_);
  actions("after edit:   ", var->post_edit_);
  actions("after read:   ", var->post_read_);
  actions("after write:  ", var->post_write_);
  f.help = pick(var->help_);
  return f;
}

std::string variable_view(Session& s, const std::string& name, const std::string& language, bool unit_names) {
  const auto f = variable_facts(s, name, language, unit_names);
  std::ostringstream out;
  out << name << (f.label.empty() ? "" : "  \"" + f.label + "\"") << "\n";
  // The unit follows the value only when there is a value.
  out << "  value:    " << f.shown << (f.unit.empty() || f.value.empty() ? "" : "  " + f.unit) << "\n";
  if (!f.unit.empty())
    out << "  unit:     " << f.unit << (f.unit_source.empty() ? "" : "  (follows " + f.unit_source + ")") << "\n";
  if (f.has_range)
    out << "  range:    " << f.min.value_or("") << " to " << f.max.value_or("")
        << (f.unit.empty() || f.unit.front() == '(' ? "" : "  " + f.unit) << "\n";
  out << "  access:   " << f.access << "\n";
  out << "  valid:    " << (f.valid ? "yes" : "no");
  if (!f.valid_by.empty()) out << "  (by " << f.valid_by << ")";
  out << "\n";
  if (!f.choices.empty()) {
    out << "  values:\n";
    for (const auto& c : f.choices) {
      char line[32];
      // Keys are right-aligned in six columns.
      std::snprintf(line, sizeof line, "    %6d  ", c.value);
      out << line << c.text << "\n";
    }
  }
  if (!f.bits.empty()) {
    // Every bit, the set ones marked, each with what it means for the outputs.
    out << "  bits:\n";
    for (const auto& b : f.bits) {
      char line[32];
      // Every bit is listed with [x] or [ ], but classes and output effects follow only for set
      // bits.
      std::snprintf(line, sizeof line, "    %s 0x%02x  ", b.set ? "[x]" : "[ ]", static_cast<unsigned>(b.mask));
      out << line << b.text << "\n";
      if (!b.set) continue;
      if (!b.classes.empty()) {
        std::string list;
        for (auto c : b.classes) list += (list.empty() ? "" : ", ") + status_class_word(c) + " (" + std::to_string(c) + ")";
        out << "          status classes: " << list << "\n";
      }
      for (const auto& o : b.outputs) {
        out << "          affects " << output_kind_words(o.kind) << " (output class " << o.kind << ": state 0 " << o.state0
            << ", state 1 " << o.state1 << ")\n";
      }
    }
  }
  for (const auto& [what, names] : f.actions) out << "  " << what << names << "\n";
  if (!f.help.empty()) out << "  help:     " << f.help << "\n";
  return out.str();
}

}  // namespace ddhost
