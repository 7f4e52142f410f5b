/*
 * Builds the pieces of the JSON documents a host puts out and the exit status each failure earns.
 * `json_document` and `error_document` start documents; `failure_of` and `error_entry` turn a
 * caught exception into an exit status and its words; `variable_json` and `access_json` describe
 * one variable and the access level the unlock variable now holds. `offered_methods`,
 * `procedure_label` and `methods_document` pick and name the procedures offered, and
 * `exit_status_table` gives the statuses as text.
 */
#include "documents.hpp"

#include "exit_status.hpp"
#include "refhost/describe.hpp"
#include "refhost/language.hpp"
#include "variable_view.hpp"

#include <algorithm>

#include "access.hpp"
#include "hart/link.hpp"
#include "platform/errors.hpp"
#include "usage.hpp"
#include "online.hpp"
#include "refhost/device_profile.hpp"
#include "status_view.hpp"
#include "procedure_words.hpp"

namespace ddhost {

using refhost::Json;

// Each document begins with these three fields, a fixed component string among them; callers chain
// their own fields after them, as `methods_document` does.
Json json_document(const std::string& document) {
  return Json::object().set("schemaVersion", kJsonSchemaVersion).set("document", document).set("component", "ZEKQMH_H7E550301");
}

// Checked from the most particular kind down: a usage error keeps its message as it is, link and
// platform failures get a prefix, and anything else is a plain failure with its own text.
Failure failure_of(const std::exception& e) {
  if (dynamic_cast<const UsageError*>(&e) != nullptr) return {kExitUsage, e.what()};
  if (const auto* o = dynamic_cast<const OnlineError*>(&e)) return {o->exit_status(), e.what()};
  if (dynamic_cast<const hart::LinkError*>(&e) != nullptr) return {kExitLink, std::string("the link failed: ") + e.what()};
  if (dynamic_cast<const platform::Error*>(&e) != nullptr) return {kExitFailure, std::string("the request failed: ") + e.what()};
  return {kExitFailure, e.what()};
}

// The kind comes from the same status, so the word and the number always agree.
Json error_entry(int status, const std::string& message) {
  return Json::object().set("exitStatus", status).set("kind", exit_word(status)).set("message", message);
}

// Unlike `json_document`, an error document carries no component field.
Json error_document(int status, const std::string& message) {
  return Json::object()
      .set("schemaVersion", kJsonSchemaVersion)
      .set("document", "error")
      .set("error", error_entry(status, message));
}

// A type code not listed here is reported as "none".
std::string type_word(std::int32_t code) {
  switch (code) {
    case host::type_code::kFloat: return "float";
    case host::type_code::kSigned: return "signed";
    case host::type_code::kUnsigned: return "unsigned";
    case host::type_code::kEnumerated: return "enumerated";
    case host::type_code::kBitEnumerated: return "bitEnumerated";
    case host::type_code::kIndex: return "index";
    case host::type_code::kText: return "text";
    case host::type_code::kDate: return "date";
    default: return "none";
  }
}

Json variable_json(Session& s, const std::string& name, const std::string& language, bool reveal) {
  auto& host = s.host;
  const auto f = variable_facts(s, name, language);
  const auto parts = value_parts(s, name, language);
  // A variable that holds the code is hidden unless `reveal` is set: its value is null and its
  // text comes from the value parts.
  const bool hidden = access::holds_code(name) && !reveal;
  Json o = Json::object().set("name", name);
  if (!f.label.empty()) o.set("label", f.label);
  if (!f.help.empty()) o.set("help", f.help);
  o.set("type", type_word(f.type_code));
  o.set("value", hidden ? Json() : refhost::describe_variant(host.value(name)));
  // Only a code holder shown with `reveal` gives its raw text; every other variable gives the
  // formatted text.
  o.set("text", hidden || !access::holds_code(name) ? parts.text : host.value(name).to_text());
  if (!parts.unit.empty()) o.set("unit", parts.unit);
  if (!parts.unit_from.empty()) o.set("unitFrom", parts.unit_from);
  o.set("valid", f.valid);
  o.set("access", f.writable ? "read-write" : "read-only");
  o.set("accessText", access::who_may_write(s, name));
  o.set("accessWords", access::access_words(s, name, language));
  if (f.has_range) {
    Json range = Json::object();
    // A side the facts leave open becomes null, so a variable limited only below gives {"min": 0,
    // "max": null}.
    range.set("min", f.min ? Json(*f.min) : Json());
    range.set("max", f.max ? Json(*f.max) : Json());
    o.set("range", std::move(range));
  }
  if (!f.choices.empty()) {
    Json choices = Json::array();
    for (const auto& c : f.choices) choices.push(Json::object().set("value", c.value).set("text", c.text));
    o.set("choices", std::move(choices));
  }
  if (!f.bits.empty()) {
    Json bits = Json::array();
    for (const auto& b : f.bits)
      bits.push(Json::object()
                    .set("mask", b.mask)
                    .set("text", b.text)
                    .set("set", b.set)
                    .set("severity", status_severity(name, b.mask, b.classes)));
    o.set("bits", std::move(bits));
  }
  return o;
}

// The level is found from the simulator's access codes for this component and the unlock
// variable's present host value.
Json access_json(Session& s) {
  const auto level = access::level_of(simulator_access_codes(s.component.path()),
                                      s.host.value(refhost::profile::kUnlockVariable));
  return Json::object()
      .set("variable", std::string(refhost::profile::kUnlockVariable))
      .set("level", std::string(access::word(level)))
      .set("text", access::name(level));
}

std::vector<std::string> offered_methods(Session& s) {
  // Every menu of the description: the diagnosis and linearisation menus hang from the host's
  // standard entries, not from root_menu. And the procedures labelled for a person (a label of
  // words, not an action's name), which a host offers beside its menus; never an abort method.
  std::vector<std::string> names;
  // First pass: each menu's entries that refer to a method, each name taken once; a menu whose
  // items are not a plain item list adds nothing.
  for (const auto& item : s.host.items().all()) {
    if (item->kind() != host::kind::kMenu) continue;
    auto m = s.host.compute_menu(item->name());
    auto list = std::dynamic_pointer_cast<refhost::RefMenuItemList>(m->items_);
    for (const auto& entry : list ? list->items_ : std::vector<host::Ptr<host::IDDMenuItem>>{})
      if (auto e = std::dynamic_pointer_cast<refhost::RefMenuItem>(entry); e && e->ref_ && refhost::ref_kind(e->ref_) == host::kind::kMethod)
        if (const auto n = refhost::ref_name_of(e->ref_); std::find(names.begin(), names.end(), n) == names.end())
          names.push_back(n);
  }
  // Second pass: methods reached from no menu are added when their raw label has a space and the
  // name does not begin with "abort_". A label "Reset device" is offered; "reset_dev" is not.
  for (const auto& item : s.host.items().all()) {
    if (item->kind() != host::kind::kMethod) continue;
    const auto name = item->name();
    const auto label = s.host.compute_method(name)->label_.value_or("");
    if (label.find(' ') != std::string::npos && name.rfind("abort_", 0) != 0 &&
        std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(name);
  }
  return names;
}

namespace {
// A linear search of the table; nullptr when the method is not in it.
const ProcedureWords* procedure_words(const std::string& method) {
  for (const auto& w : kProcedureWords)
    if (w.method == method) return &w;
  return nullptr;
}
}  // namespace

std::string procedure_label(Session& s, const std::string& method, const std::string& language) {
  auto m = s.host.compute_method(method);
  auto own = m->label_ ? refhost::pick_language(*m->label_, language) : std::string();
  // A label that is the programme's name (no word apart) is told in words where we have them.
  if (own.find(' ') == std::string::npos)
    if (const auto* w = procedure_words(method); w && !w->label[0].empty()) {
      // The position of the language in this list picks the label: "fr" takes label[2]; a language
      // not listed takes label[0].
      static constexpr std::string_view kLanguages[] = {"en", "de", "fr", "es", "it", "nl"};
      for (std::size_t i = 0; i < std::size(kLanguages); ++i)
        if (language == kLanguages[i]) return std::string(w->label[i]);
      return std::string(w->label[0]);
    }
  // A label that was not replaced is used as it stands, and a method with no label at all shows
  // its name.
  return own.empty() ? method : own;
}

bool procedure_changes_device(const std::string& method) {
  const auto* w = procedure_words(method);
  return w == nullptr || w->changes_device;  // one we know nothing of is asked about first
}

// "help" is an empty string when the method has none, and "valid" is true for any nonzero
// validity.
Json methods_document(Session& s, const std::string& language) {
  Json list = Json::array();
  auto pick = [&](const std::optional<std::string>& t) { return t ? refhost::pick_language(*t, language) : std::string(); };
  for (const auto& n : offered_methods(s)) {
    auto m = s.host.compute_method(n);
    list.push(Json::object()
                  .set("name", n)
                  .set("label", procedure_label(s, n, language))
                  .set("help", pick(m->help_))
                  .set("changesDevice", procedure_changes_device(n))
                  .set("valid", s.host.method_validity(n) != 0));
  }
  return json_document("methods").set("language", language).set("methods", std::move(list));
}

// Each status goes on its own line indented by two spaces; the closing line about diff has no
// newline after it.
std::string exit_status_table() {
  std::string out = "Exit status:\n";
  for (const auto& e : kExitStatuses) out += "  " + std::to_string(e.code) + "  " + e.meaning + "\n";
  out += "  (diff: 0 equal, 1 different, 2 trouble, as diff(1))";
  return out;
}

}  // namespace ddhost
