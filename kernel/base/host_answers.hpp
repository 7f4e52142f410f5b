#pragma once
// The host's answers that may be "no object". Where the description says what to do (a message
// in the host's log for a reference that does not resolve), the routine does it; everywhere
// else a missing object ends the request with a host error naming what was missing, never a
// crash.
#include <string>
#include <string_view>

#include "host/component.hpp"
#include "platform/errors.hpp"

namespace kernel {

template <class T>
const host::Ptr<T>& present(const host::Ptr<T>& answer, std::string_view what) {
  if (!answer) {
    std::string message = "the host answered no object for ";
    message.append(what);
    throw platform::HostError(platform::status::kPointer, message);
  }
  return answer;
}

}  // namespace kernel
