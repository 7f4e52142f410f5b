/*
 * Builds the JSON documents that ddhost prints: a document head carrying the schema version, the
 * document name and the same component string the loader registers under, error documents and
 * entries with their exit-status word, a variable as the host holds it, and the exit-status help
 * table.
 */
#include "json_out.hpp"

#include "exit_status.hpp"
#include "refhost/describe.hpp"
#include "refhost/language.hpp"
#include "variable_view.hpp"

namespace ddhost {

using refhost::Json;

Json json_document(const std::string& document) {
  return Json::object().set("schemaVersion", kJsonSchemaVersion).set("document", document).set("component", "ZEKQMH_H7E550301");
}

Json error_entry(int status, const std::string& message) {
  return Json::object().set("exitStatus", status).set("kind", exit_word(status)).set("message", message);
}

Json error_document(int status, const std::string& message) {
  return Json::object()
      .set("schemaVersion", kJsonSchemaVersion)
      .set("document", "error")
      .set("error", error_entry(status, message));
}

// Computes the variable first, then formats it; "valid" is true for any nonzero validity, and
// "access" is read-only when the write flag is absent or false.
Json variable_json(Session& s, const std::string& name, const std::string& language) {
  auto& host = s.host;
  auto var = host.compute_variable(name);
  const auto parts = value_parts(s, name, language);
  Json o = Json::object().set("name", name);
  if (var->label_) o.set("label", refhost::pick_language(*var->label_, language));
  o.set("value", refhost::describe_variant(host.value(name)));
  o.set("text", parts.text);
  if (!parts.unit.empty()) o.set("unit", parts.unit);
  if (!parts.unit_from.empty()) o.set("unitFrom", parts.unit_from);
  o.set("valid", host.variable_validity(name) != 0);
  o.set("access", var->write_.value_or(false) ? "read-write" : "read-only");
  return o;
}

// Lists each exit status from kExitStatuses, then the diff command's own meanings, with no final
// newline.
std::string exit_status_table() {
  std::string out = "Exit status:\n";
  for (const auto& e : kExitStatuses) out += "  " + std::to_string(e.code) + "  " + e.meaning + "\n";
  out += "  (diff: 0 equal, 1 different, 2 trouble, as diff(1))";
  return out;
}

}  // namespace ddhost
