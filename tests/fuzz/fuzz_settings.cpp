// Fuzz target: settings files and --set values. Malformed input must end in a clear error.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/errors.hpp"
#include "platform/variant.hpp"
#include "settings/access_codes.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    settings::parse_access_codes(text, "fuzz");
  } catch (const platform::ComponentError&) {
  }
  if (auto v = platform::Variant::parse(text)) {
    try {
      (void)v->to_text();
      (void)platform::multiply(*v, *v);
      (void)platform::divide(*v, platform::Variant::real(25.4));
      (void)platform::negate(*v);
      (void)platform::equals(*v, 958);
    } catch (const platform::Error&) {
    }
  }
  return 0;
}
