#pragma once
#include <functional>
#include <optional>
#include <string>

#include "refhost/json.hpp"

namespace ddhost {

// The width in bytes of a variable's field, where its type gives one.
using WidthOf = std::function<std::optional<int>(const std::string& variable)>;

// The description as a person reads it: one block per item, one line per attribute; a command
// as its frame layouts, field by field in wire order.
std::string text_view(const refhost::Json& description, const WidthOf& width_of = {});

// A text of the description as text: its line breaks ("\r\n", "\n") as lines, each after
// `indent`, trailing blanks dropped.
std::string shown_text(const std::string& text, const std::string& indent);

}  // namespace ddhost
