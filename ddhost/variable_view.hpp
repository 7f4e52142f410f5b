#pragma once
// A variable as a person reads a parameter: label, value with unit and format, range, access
// and why, enumeration texts, validity, unit source and actions, in one language.
#include <string>

#include "session.hpp"

namespace ddhost {

// With `unit_names`, unit codes show their full names beside their abbreviations.
std::string variable_view(Session& session, const std::string& name, const std::string& language,
                          bool unit_names = false);

// The value as a person reads it in a list: formatted as the component says, with its
// enumeration text and its unit.
std::string value_text(Session& session, const std::string& name, const std::string& language);

}  // namespace ddhost
