#pragma once
// A variable as a person reads a parameter: label, value with unit and format, range, access
// and why, enumeration texts, validity, unit source and actions, in one language.
#include <string>

#include "session.hpp"

namespace ddhost {

// With `unit_names`, unit codes show their full names beside their abbreviations.
std::string variable_view(Session& session, const std::string& name, const std::string& language,
                          bool unit_names = false);

}  // namespace ddhost
