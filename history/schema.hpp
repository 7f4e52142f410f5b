#pragma once
// The history's schema, version by version: the statements that make version 1 and those that
// take each version to the next. The types are written {id}, {integer} and {bytes}, which each
// back-end names in its own words.
#include <span>
#include <string_view>

namespace history::schema {

// steps[v] takes a store of version v to version v + 1 (steps[0] makes version 1).
std::span<const std::span<const std::string_view>> steps();

}  // namespace history::schema
