#include "platform/errors.hpp"

#include <cstdio>

namespace platform {

std::string format_status(std::int32_t code) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(code));
  return buf;
}

// The key functions: the error types' type information is emitted here only.
Error::~Error() = default;
HostError::~HostError() = default;
ComponentError::~ComponentError() = default;

}  // namespace platform
