/*
 * Runs a method on the session's host with the caller's hooks installed, optionally wrapping the
 * host's link in AbortingLink so chosen exchanges raise the abort request. Restore's destructor
 * hands the device's link back and clears the hooks on every exit. The run document comes from
 * RunView, plus the error when a host call failed.
 */
#include "procedure.hpp"

#include <memory>

#include "platform/errors.hpp"
#include "refhost/device_link.hpp"
#include "run_view.hpp"

namespace ddhost {

namespace {

// Raises the abort request at the exchanges the caller says, whatever the device answers.
class AbortingLink final : public refhost::DeviceLink {
 public:
  // Holds raise_ by reference, so the caller's function must live as long as this wrapper.
  AbortingLink(std::unique_ptr<refhost::DeviceLink> inner, const std::function<bool(int)>& raise)
      : inner_(std::move(inner)), raise_(raise) {}
  refhost::Answer exchange(const refhost::Exchange& e) override {
    auto a = inner_->exchange(e);
    // Counts from 1: the first exchange asks raise_(1); the device's answer is kept, only its
    // abort flag set.
    if (raise_(++count_)) a.abort = true;
    return a;
  }
  std::unique_ptr<refhost::DeviceLink> release() { return std::move(inner_); }

 private:
  std::unique_ptr<refhost::DeviceLink> inner_;
  const std::function<bool(int)>& raise_;
  int count_ = 0;
};

}  // namespace

ProcedureRun run_procedure(Session& s, const std::string& method, const std::string& link, const ProcedureCalls& calls) {
  auto& host = s.host;
  host.events.clear();
  RunView view(s, method, link, false);
  host.context_code = calls.context;
  host.on_event = calls.on_event;
  host.ask = calls.ask;
  // However the run ends, the hooks and the link are the host's again.
  struct Restore {
    refhost::RefHost& host;
    AbortingLink* aborting = nullptr;
    ~Restore() {
      if (aborting != nullptr) host.set_link(aborting->release());  // the wrapper goes, the device's link stays
      host.on_event = nullptr;
      host.ask = nullptr;
    }
  } restore{host};
  if (calls.raise_abort) {
    auto wrapper = std::make_unique<AbortingLink>(host.take_link(), calls.raise_abort);
    restore.aborting = wrapper.get();
    host.set_link(std::move(wrapper));
  }
  ProcedureRun run;
  HistoryActivity activity(*s.history, "procedure " + method);
  try {
    host.execute_method(method);
  } catch (const platform::Error& e) {
    run.error = e.what();
    run.failure = std::current_exception();
  }
  // Aborted when any recorded event is an Abort.
  for (const auto& e : host.events) run.aborted = run.aborted || e.kind == refhost::RunEvent::Kind::Abort;
  run.document = view.json();
  // An error-free run adds no "error" field.
  if (!run.error.empty()) run.document.set("error", run.error);
  return run;
}

}  // namespace ddhost
