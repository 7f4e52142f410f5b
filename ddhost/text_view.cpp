/*
 * Renders a JSON description as indented text for a reader. Each entry of "items" gets a heading
 * line with its name, its kind word and its kind number, then one line per other attribute, with
 * nested objects indented two spaces per level. Scalars and type/value variants print inline, and
 * an array of objects prints as one "- key=value" line per element. A "messages:" block follows
 * only when there are messages.
 */
#include "text_view.hpp"

#include "cli.hpp"

namespace ddhost {

namespace {

using refhost::Json;

// A variant is an object with exactly two members, "type" then "value" in that order; the same
// members in the other order, or with a third one, make an ordinary object.
bool is_variant(const Json& j) {
  auto o = j.as_object();
  return o && o->size() == 2 && (*o)[0].first == "type" && (*o)[1].first == "value";
}

std::string scalar(const Json& j) {
  if (auto s = j.as_string()) return *s;
  if (is_variant(j)) {
    auto type = *j.get("type")->as_string();
    auto value = j.get("value");
    // Examples: {"type":"int","value":5} gives "int:5", a string value appears without quotes, and
    // type "empty" gives "empty" whatever its value.
    return type == "empty" ? "empty" : type + ":" + (value->as_string() ? *value->as_string() : value->dump(0));
  }
  // Anything else, such as a number, a boolean or a non-variant object, prints as its compact JSON
  // dump.
  return j.dump(0);
}

bool is_scalar(const Json& j) { return (!j.as_object() && !j.as_array()) || is_variant(j); }

// An object on one line: "key=value key=value".
std::string inline_object(const Json& j) {
  std::string out;
  for (const auto& [k, v] : *j.as_object()) {
    if (!out.empty()) out += "  ";
    if (is_scalar(v))
      out += k + "=" + scalar(v);
    else if (auto a = v.as_array()) {
      std::string list;
      // Nested elements are comma-joined without spaces: a scalar as its text and an object as
      // key=value pairs.
      for (const auto& e : *a) list += (list.empty() ? "" : ",") + (is_scalar(e) ? scalar(e) : inline_object(e));
      out += k + "=[" + list + "]";
    } else {
      out += k + "={" + inline_object(v) + "}";
    }
  }
  return out;
}

void write(std::string& out, const std::string& key, const Json& v, int depth) {
  std::string pad(static_cast<std::size_t>(depth * 2), ' ');
  if (is_scalar(v)) {
    out += pad + key + ": " + scalar(v) + "\n";
  } else if (auto a = v.as_array()) {
    bool all_scalar = true;
    // A single element that is not a scalar moves the whole array to the "- " line form.
    for (const auto& e : *a) all_scalar = all_scalar && is_scalar(e);
    if (all_scalar) {
      std::string list;
      for (const auto& e : *a) list += (list.empty() ? "" : ", ") + scalar(e);
      // An empty array counts as all-scalar and prints "(none)".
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

}  // namespace

std::string text_view(const Json& description) {
  std::string out;
  for (const auto& item : *description.get("items")->as_array()) {
    // The kind is read by dumping the JSON number and parsing that text, so 3 dumps as "3" and
    // gives 3.
    auto kind = static_cast<std::int32_t>(std::stoi(item.get("kind")->dump(0)));
    out += *item.get("name")->as_string() + "  (" + kind_word(kind) + ", kind " + std::to_string(kind) + ")\n";
    std::size_t attributes = 0;
    // The remaining members are written in the object's order, each as a depth-1 attribute.
    for (const auto& [k, v] : *item.as_object()) {
      if (k == "name" || k == "kind") continue;
      write(out, k, v, 1);
      ++attributes;
    }
    if (attributes == 0) out += "  (no attributes)\n";
  }
  const auto& messages = *description.get("messages")->as_array();
  if (!messages.empty()) {
    out += "messages:\n";
    for (const auto& m : messages) out += "  " + scalar(m) + "\n";
  }
  return out;
}

}  // namespace ddhost
