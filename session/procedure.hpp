#pragma once
// A procedure run on the session's device, as a stream of events: the caller sees each event
// as it happens, answers the method's questions and may raise the abort request; the run ends
// in the run document ("ddhost run --json", the page's "run-end").
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "refhost/host.hpp"
#include "refhost/json.hpp"
#include "session.hpp"

namespace ddhost {

struct ProcedureCalls {
  std::function<void(const refhost::RunEvent&)> on_event = {};  // each event as it happens
  // A question of the method; true cancels it. Without one, every question is confirmed.
  std::function<bool(std::string_view prompt)> ask = {};
  // Asked at the n-th exchange (from 1): true raises the host's abort request there.
  std::function<bool(int exchange)> raise_abort = {};
  std::int32_t context = 0;  // the context code the method is told
};

struct ProcedureRun {
  refhost::Json document;  // the run document
  bool aborted = false;    // it ended through its abort path
  std::string error;       // a host call that failed ended it
  std::exception_ptr failure;  // that failure, for a caller that ends with it
};

// Runs the method on the link the session's host holds now (the device's values read into the
// host first, as the caller chooses), and names the link in the document as `link`. A failing
// host call ends the run with `error` set; the hooks and the link are the host's again after.
ProcedureRun run_procedure(Session& session, const std::string& method, const std::string& link, const ProcedureCalls& calls);

}  // namespace ddhost
