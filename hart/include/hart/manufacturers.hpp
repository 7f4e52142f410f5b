#pragma once
// HART manufacturer identification codes and their makers' names (the table in
// hart/data/manufacturers.tsv, made a constant table by the build).
#include <cstdint>
#include <string_view>

namespace hart {

// The maker's name, or empty for a code the table does not hold.
std::string_view manufacturer_name(std::uint16_t code);

}  // namespace hart
