#pragma once
// ddhost's exit statuses, in one place: the table the help and the manual page show, and the
// errors that end a command with each of them. A script tells a refusal by ddhost's own checks
// from a refusal by the device, a broken link and an aborted procedure by the status alone.
#include <stdexcept>
#include <string>

namespace ddhost {

inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;    // refused by ddhost's own checks, or the component failed
inline constexpr int kExitUsage = 2;      // the command line itself is wrong
inline constexpr int kExitDevice = 3;     // the device refused (its response code)
inline constexpr int kExitLink = 4;       // the link to the device failed
inline constexpr int kExitAborted = 5;    // a procedure (method) was aborted
inline constexpr int kExitFailure = kExitRefused;

// Each kind of failure once: its exit status, its word in JSON, what the help says of it, and the
// HTTP status the page's server answers it with.
struct ExitStatus {
  int code;
  const char* word;     // the error's "kind" in JSON
  const char* meaning;  // as --help and the manual page say it
  int http;             // the status of the page's API
};
inline constexpr ExitStatus kExitStatuses[] = {
    {kExitOk, "ok", "done", 200},
    {kExitRefused, "refused", "refused by ddhost's own checks (nothing was sent), or the component or a host call failed", 422},
    {kExitUsage, "usage", "the command line is wrong", 400},
    {kExitDevice, "device", "the device refused (its response code is named)", 409},
    {kExitLink, "link", "the link to the device failed (no reply, or an unsound one)", 502},
    {kExitAborted, "aborted", "a procedure was aborted", 409},
};

// The HTTP status of a failure of that exit status.
inline int http_status(int code) {
  for (const auto& s : kExitStatuses)
    if (s.code == code) return s.http;
  return 500;
}
// diff keeps diff(1)'s statuses: 0 equal, 1 different, 2 trouble.

// The word of an exit status ("refused", "device" ...).
inline const char* exit_word(int code) {
  for (const auto& s : kExitStatuses)
    if (s.code == code) return s.word;
  return "failed";
}

// A read or write that did not happen because ddhost's own checks refused it (nothing sent);
// the base of the errors of a conversation with the device.
class OnlineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  virtual int exit_status() const { return kExitRefused; }
};
// The device answered with a response code other than success.
class DeviceRefusal : public OnlineError {
 public:
  using OnlineError::OnlineError;
  int exit_status() const override { return kExitDevice; }
};
// No reply, or a reply that cannot be taken.
class LinkFailure : public OnlineError {
 public:
  using OnlineError::OnlineError;
  int exit_status() const override { return kExitLink; }
};
// A procedure ended through its abort path.
class ProcedureAborted : public OnlineError {
 public:
  using OnlineError::OnlineError;
  int exit_status() const override { return kExitAborted; }
};

// A failure of that exit status, with its message.
[[noreturn]] inline void throw_failure(int status, const std::string& message) {
  if (status == kExitDevice) throw DeviceRefusal(message);
  if (status == kExitLink) throw LinkFailure(message);
  if (status == kExitAborted) throw ProcedureAborted(message);
  throw OnlineError(message);
}

}  // namespace ddhost
