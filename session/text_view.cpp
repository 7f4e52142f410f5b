/*
 * Renders a JSON description of items as indented plain text. text_view walks the "items" array. A
 * command item with a number goes to write_command, which lays out each transaction's request and
 * reply fields and then the response codes. Every other item has each attribute except name and
 * kind written through write, which recurses into objects and puts an array holding objects one
 * element per line through inline_object. Scalars, including {type, value} variant pairs, go
 * through scalar. shown_text separately tidies the line breaks and blank runs of a free text.
 */
#include "text_view.hpp"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "usage.hpp"
#include "host/item_model.hpp"

namespace ddhost {

namespace {

using refhost::Json;

bool is_variant(const Json& j) {
  auto o = j.as_object();
  // A variant is an object of exactly two members, in the order type then value; the same keys in
  // the other order, or with a third member, make an ordinary object.
  return o && o->size() == 2 && (*o)[0].first == "type" && (*o)[1].first == "value";
}

std::string scalar(const Json& j) {
  if (auto s = j.as_string()) return *s;
  if (is_variant(j)) {
    auto type = *j.get("type")->as_string();
    auto value = j.get("value");
    // An empty variant shows as "empty"; any other shows as "type:value", with a string value as
    // its text and any other value as its dump.
    return type == "empty" ? "empty" : type + ":" + (value->as_string() ? *value->as_string() : value->dump(0));
  }
  return j.dump(0);
}

// Variants count as scalars so that they print as one token instead of a nested object.
bool is_scalar(const Json& j) { return (!j.as_object() && !j.as_array()) || is_variant(j); }

// An object on one line: "key=value key=value".
std::string inline_object(const Json& j) {
  std::string out;
  // Members are separated by two spaces, array elements by commas, and nested objects are wrapped
  // in braces through recursion.
  for (const auto& [k, v] : *j.as_object()) {
    if (!out.empty()) out += "  ";
    if (is_scalar(v))
      out += k + "=" + scalar(v);
    else if (auto a = v.as_array()) {
      std::string list;
      for (const auto& e : *a) {
        if (!list.empty()) list += ",";
        list += is_scalar(e) ? scalar(e) : inline_object(e);
      }
      out += k + "=[" + list + "]";
    } else {
      out += k + "={" + inline_object(v) + "}";
    }
  }
  return out;
}

// A scalar goes on one line. An array of scalars becomes one comma list, or "(none)" when empty.
// An array holding any non-scalar gives one "- " line per element. An object gives a heading with
// its members two spaces deeper.
void write(std::string& out, const std::string& key, const Json& v, int depth) {
  std::string pad(static_cast<std::size_t>(depth * 2), ' ');
  if (is_scalar(v)) {
    out += pad + key + ": " + scalar(v) + "\n";
  } else if (auto a = v.as_array()) {
    bool all_scalar = true;
    for (const auto& e : *a) all_scalar = all_scalar && is_scalar(e);
    if (all_scalar) {
      std::string list;
      for (const auto& e : *a) {
        if (!list.empty()) list += ", ";
        list += scalar(e);
      }
      out += pad + key + ": " + (a->empty() ? "(none)" : list) + "\n";
    } else {
      out += pad + key + ":\n";
      for (const auto& e : *a) out += pad + "  - " + inline_object(e) + "\n";
    }
  } else {
    out += pad + key + ":\n";
    for (const auto& [k, sub] : *v.as_object()) write(out, k, sub, depth + 1);
  }
}

// A missing member shows as "?".
std::string int_text(const Json* j) { return j ? j->dump(0) : std::string("?"); }

const char* operation_word(const std::string& code) {
  if (code == "0") return "read";
  if (code == "1") return "write";
  if (code == "2") return "command";
  return "?";
}

const char* response_kind_word(const std::string& code) {
  static const char* const kWords[] = {"success",          "misc. warning", "data-entry warning", "data-entry error",
                                       "mode error",       "process error", "misc. error"};
  int k = code.empty() ? -1 : std::atoi(code.c_str());
  // Codes 0 to 6 index the words; an empty code or one outside that range gives "?".
  return k >= 0 && k <= 6 ? kWords[k] : "?";
}

// A missing, non-array or empty list gives a single "(empty)" line. Fields are numbered from 1 in
// list order. A kind-0 field is a one-byte constant; any other shows its reference, plus a width
// when width_of is set and knows the variable.
void write_fields(std::string& out, const char* what, const Json* fields, const WidthOf& width_of) {
  const auto* list = fields ? fields->as_array() : nullptr;
  if (!list || list->empty()) {
    out += std::string("    ") + what + ": (empty)\n";
    return;
  }
  out += std::string("    ") + what + ":\n";
  int n = 0;
  for (const auto& f : *list) {
    char pos[32];
    std::snprintf(pos, sizeof pos, "      %2d  ", ++n);
    std::string line = pos;
    const auto* ref = f.get("ref");
    if (int_text(f.get("kind")) == "0") {
      line += "constant " + int_text(f.get("constant")) + "  (1 byte)";
    } else if (ref && ref->as_string()) {
      line += *ref->as_string();
      if (width_of)
        if (auto w = width_of(*ref->as_string())) line += "  (" + std::to_string(*w) + (*w == 1 ? " byte)" : " bytes)");
    } else {
      line += "(no reference)";
    }
    // Mask 0 counts as no mask. Any other mask is printed from its decimal dump as hex, e.g. 240
    // becomes "mask 0xF0".
    if (const auto* mask = f.get("mask"); mask && mask->dump(0) != "0") {
      char hex[32];
      std::snprintf(hex, sizeof hex, "  mask 0x%02X", std::atoi(mask->dump(0).c_str()));
      line += hex;
    }
    // The index and info flags show only when their dump is exactly "true".
    if (const auto* index = f.get("index"); index && index->dump(0) == "true") line += "  [index]";
    if (const auto* info = f.get("info"); info && info->dump(0) == "true") line += "  [info]";
    out += line + "\n";
  }
}

void write_command(std::string& out, const Json& item, const WidthOf& width_of) {
  out += "  command " + int_text(item.get("number")) + ", " +
         operation_word(int_text(item.get("operation"))) + "\n";
  if (const auto* ts = item.get("transactions"))
    for (const auto& t : *ts->as_array()) {
      out += "  transaction " + int_text(t.get("number")) + "\n";
      write_fields(out, "request", t.get("request"), width_of);
      write_fields(out, "reply", t.get("reply"), width_of);
    }
  if (const auto* rcs = item.get("responseCodes")) {
    out += "  response codes:\n";
    for (const auto& rc : *rcs->as_array()) {
      char line[96];
      // The code is right-aligned in three columns and the kind padded to eighteen, so
      // descriptions line up.
      std::snprintf(line, sizeof line, "    %3s  %-18s  ", int_text(rc.get("number")).c_str(),
                    response_kind_word(int_text(rc.get("kind"))));
      const auto* d = rc.get("description");
      out += line + (d && d->as_string() ? *d->as_string() : std::string()) + "\n";
    }
  }
}

}  // namespace

std::string text_view(const Json& description, const WidthOf& width_of) {
  std::string out;
  for (const auto& item : *description.get("items")->as_array()) {
    auto kind = static_cast<std::int32_t>(std::stoi(item.get("kind")->dump(0)));
    out += *item.get("name")->as_string() + "  (" + kind_word(kind) + ", kind " + std::to_string(kind) + ")\n";
    // A command item without a number falls through to the generic attribute listing below.
    if (kind == host::kind::kCommand && item.get("number")) {
      write_command(out, item, width_of);
      continue;
    }
    std::size_t attributes = 0;
    for (const auto& [k, v] : *item.as_object()) {
      if (k == "name" || k == "kind") continue;
      write(out, k, v, 1);
      ++attributes;
    }
    // An item that has only a name and kind still gets one line under its heading.
    if (attributes == 0) out += "  (no attributes)\n";
  }
  const auto& messages = *description.get("messages")->as_array();
  if (!messages.empty()) {
    out += "messages:\n";
    for (const auto& m : messages) out += "  " + scalar(m) + "\n";
  }
  return out;
}

std::string shown_text(const std::string& text, const std::string& indent) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A "\r\n" pair is one break: the '\r' is skipped so the following '\n' ends the line. A lone
    // '\r' also breaks.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n' || text[i] == '\r')
      lines.emplace_back();
    else
      lines.back() += text[i];
  }
  std::string out;
  bool blank_before = false;
  for (auto& line : lines) {
    const auto first = line.find_first_not_of(' ');
    // blank_before is set only once something has been written, so leading blank lines vanish.
    // Trailing blank lines vanish too, since no text follows them.
    if (first == std::string::npos) {  // blank lines one after another count once
      blank_before = !out.empty();
      continue;
    }
    // Only spaces are trimmed, at both ends. For example, "a\r\n\r\n\r\n  b " becomes "a", a blank
    // line, then "b", each non-blank line after `indent`.
    line = line.substr(first, line.find_last_not_of(' ') - first + 1);
    if (!out.empty()) out += blank_before ? "\n\n" : "\n";
    blank_before = false;
    out += indent + line;
  }
  return out;
}

}  // namespace ddhost
