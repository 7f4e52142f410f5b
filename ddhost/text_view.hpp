#pragma once
#include <string>

#include "refhost/json.hpp"

namespace ddhost {

// The description as a person reads it: one block per item, one line per attribute.
std::string text_view(const refhost::Json& description);

}  // namespace ddhost
