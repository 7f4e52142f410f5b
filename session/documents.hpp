#pragma once
// ddhost's JSON documents: one object per command, field names in camelCase, each starting with
// "schemaVersion" and "document" (what it is: "read", "status", "error" ...). Values are typed
// variants ({"type": T, "value": V}, reals so that they read back to the same number), never
// rounded to a display format; beside each, the text a person reads, the unit and validity.
// The command line and `ddhost serve` print the same documents.
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "refhost/json.hpp"
#include "session.hpp"

namespace ddhost {

inline constexpr int kJsonSchemaVersion = 1;

// {"schemaVersion": 1, "document": DOCUMENT, "component": "ZEKQMH_H7E550301"}, to add to.
refhost::Json json_document(const std::string& document);
// {"schemaVersion": 1, "document": "error", "error": {"exitStatus": N, "kind": WORD, "message": M}}
refhost::Json error_document(int status, const std::string& message);
// What a failure is: its exit status (and so its kind and HTTP status) and the message a person
// reads. The one place that tells failures apart: by their type, never by their wording.
struct Failure {
  int status;
  std::string message;
};
Failure failure_of(const std::exception& e);

// {"exitStatus": N, "kind": WORD, "message": M}: a name that could not be read, in a list.
refhost::Json error_entry(int status, const std::string& message);

// A variable as the host holds it now: {"name", "label", "help", "type" (a word: "float",
// "enumerated" ...), "value" (variant), "text" (formatted, with the enumeration text), "unit"
// (absent when it has none), "unitFrom" (the unit variable it follows), "valid", "access"
// ("read-write" | "read-only"), "accessText" (who may write it, in words), "range" ({"min",
// "max"} as texts), "choices" ([{"value", "text"}]), "bits" ([{"mask", "text", "set",
// "severity"}])}. A variable that holds an access code has a null value and its level as text,
// unless `reveal` (the user asked for that variable itself).
refhost::Json variable_json(Session& session, const std::string& name, const std::string& language, bool reveal = false);

// The access level the unlock parameter holds: {"variable", "level" (a word), "text" (in words)}.
refhost::Json access_json(Session& session);

// The procedures the menus offer, every menu of the description, each once in the order first
// met: {"name", "label", "help", "valid"}; a "methods" document.
refhost::Json methods_document(Session& session, const std::string& language);
// A procedure's label for a person in a language (words where the description names it by its
// programme name), and whether running it changes the device.
std::string procedure_label(Session& session, const std::string& method, const std::string& language);
bool procedure_changes_device(const std::string& method);
// The same names, in that order.
std::vector<std::string> offered_methods(Session& session);

// The word of a type code: "float", "signed", "unsigned", "enumerated", "bitEnumerated",
// "index", "text", "date".
std::string type_word(std::int32_t code);

// The table of exit statuses, as --help shows it.
std::string exit_status_table();

}  // namespace ddhost
