#pragma once
// A variable as a person reads a parameter: label, value with unit and format, range, access
// and why, enumeration texts, validity, unit source and actions, in one language.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "session.hpp"

namespace ddhost {

// What a person is told about a variable, in one language: the facts that the text view and
// the web page both show.
struct VariableFacts {
  struct Choice {  // an enumeration value
    std::int32_t value = 0;
    std::string text;
  };
  struct Output {  // what a set bit means for an output
    std::int32_t kind = 0;
    std::string state0, state1;  // "on", "off" or "-"
  };
  struct Bit {
    std::int64_t mask = 0;
    std::string text;
    bool set = false;
    std::vector<std::int32_t> classes;  // status classes
    std::vector<Output> outputs;
  };
  std::string name, label, help;
  std::int32_t type_code = -1;
  platform::Variant value;
  std::string shown;  // the value as the text view shows it (with its format)
  std::string unit, unit_source;  // unit_source: the unit variable it follows, if any
  bool has_range = false;
  std::optional<std::string> min, max;  // bounds, as texts
  bool writable = false;
  std::string access;  // "read-write: its write condition holds (...)"
  bool valid = false;
  std::string valid_by;  // the values that decided validity
  std::vector<Choice> choices;
  std::vector<Bit> bits;
  std::vector<std::pair<std::string, std::string>> actions;  // "before edit:  ", method names
};

// The bits of a bit-enumerated variable's type, each with its text, status classes and what it
// means for the outputs, and whether `value` sets it: the one walk of a status variable's bits.
std::vector<VariableFacts::Bit> bit_facts(Session& session, const std::string& name, std::int64_t value,
                                          const std::string& language);

// Computes the variable under the host's current values. With `unit_names`, unit codes show
// their full names beside their abbreviations.
VariableFacts variable_facts(Session& session, const std::string& name, const std::string& language,
                             bool unit_names = false);

// The unit text a variable has now (its constant unit, else the one its unit relation selects).
std::string unit_text(Session& session, const std::string& name, const std::string& language);

// With `unit_names`, unit codes show their full names beside their abbreviations.
std::string variable_view(Session& session, const std::string& name, const std::string& language,
                          bool unit_names = false);

// The value as a person reads it in a list: formatted as the component says, with its
// enumeration text and its unit.
std::string value_text(Session& session, const std::string& name, const std::string& language);

// The same, apart: the formatted text (with the enumeration text), the unit (empty when it has
// none, or its unit variable holds none now) and the unit variable it follows.
struct ValueParts {
  std::string text, unit, unit_from;
};
ValueParts value_parts(Session& session, const std::string& name, const std::string& language);
// The unit variable whose value selects the variable's unit (a unit relation), or empty.
std::string unit_variable(Session& session, const std::string& name);

}  // namespace ddhost
