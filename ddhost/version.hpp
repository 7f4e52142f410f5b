#pragma once
// ddhost --version: ddhost's own version and the identity and version block of the component it
// loads. Both come from the build's one version (cmake/version.cmake).
#include <array>
#include <cstdint>
#include <string>

namespace ddhost {

// "1.4.188.39"
std::string version_text(const std::array<std::uint16_t, 4>& v);
int run_version(const std::string& library);

}  // namespace ddhost
