#pragma once
// ddhost's JSON documents: one object per command, field names in camelCase, each starting with
// "schemaVersion" and "document" (what it is: "read", "status", "error" ...). Values are typed
// variants ({"type": T, "value": V}, reals so that they read back to the same number), never
// rounded to a display format; beside each, the text a person reads, the unit and validity.
// The command line and `ddhost serve` print the same documents.
#include <string>

#include "refhost/json.hpp"
#include "session.hpp"

namespace ddhost {

inline constexpr int kJsonSchemaVersion = 1;

// {"schemaVersion": 1, "document": DOCUMENT, "component": "ZEKQMH_H7E550301"}, to add to.
refhost::Json json_document(const std::string& document);
// {"schemaVersion": 1, "document": "error", "error": {"exitStatus": N, "kind": WORD, "message": M}}
refhost::Json error_document(int status, const std::string& message);
// {"exitStatus": N, "kind": WORD, "message": M}: a name that could not be read, in a list.
refhost::Json error_entry(int status, const std::string& message);

// A variable as the host holds it now: {"name", "label", "value" (variant), "text" (formatted,
// with the enumeration text), "unit" (text, absent when it has none), "unitFrom" (the unit
// variable it follows), "valid", "access" ("read-write" | "read-only")}.
refhost::Json variable_json(Session& session, const std::string& name, const std::string& language);

// The table of exit statuses, as --help shows it.
std::string exit_status_table();

}  // namespace ddhost
