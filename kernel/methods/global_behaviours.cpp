// The global behaviours that drive the refresh after a device reset, and the short bodies that
// copy one variable into another or set a flag.
#include "commands/command_catalogue.hpp"
#include "conditions/expression.hpp"
#include "methods/method_table.hpp"
#include "platform/errors.hpp"

namespace kernel {

namespace {

constexpr auto kReseting = conditions::variable_name("RESETING_LOCAL");
constexpr auto kInvokeFunctionId = conditions::variable_name("__ZEK__INVOKEFUNCTIONID");
constexpr std::int16_t kInvokeRefresh = -2;           // tells the host frame to refresh
constexpr std::int16_t kStaticRefreshCountdown = 25;  // calls until the static refresh fires
constexpr std::int32_t kReadUniqueIdentifier = commands::command_number("read_unique_identifier");

// Abort on a communication error or a failed link; ignore response codes and device status.
void set_reset_status_policy(host::IDDBuiltins& b) {
  b.SetCommStatusAction(127, host::action::kAbort);
  b.SetLinkErrorAction(host::action::kAbort);
  b.SetResponseCodesAction(host::action::kIgnore);
  b.SetDeviceStatusAction(255, host::action::kIgnore);
}

}  // namespace

void value_copy(MethodRun& run, const Method& row) {
  auto& b = run.services();
  const auto& step = row.step;
  if (step.op == ValueStep::Op::AssignInt)
    b.AssignInt(step.target, step.value);
  else
    b.AssignVar(step.target, step.source);
  run.save();
}

// A modification counter of the linearisation table view; 255 wraps to 0.
void trigger_table_modified(MethodRun& run, const Method&) {
  auto& b = run.services();
  constexpr auto kCounter = conditions::variable_name("LocalTableModified_StdLin");
  std::int16_t v = b.IntValue(kCounter);
  std::int16_t next = v == 255 ? 0 : static_cast<std::int16_t>(v + 1);
  b.AssignInt(kCounter, next);
  run.save();
}

// Counts RESETING_LOCAL down while the device answers command 0.
void global_behavior_reseting(MethodRun& run, const Method&) {
  auto& b = run.services();
  set_reset_status_policy(b);
  std::int16_t r = b.IntValue(kReseting);
  if (!(r > 0)) return;
  b.SendCommand(kReadUniqueIdentifier);
  if (run.aborted()) return;
  r = static_cast<std::int16_t>(b.IntValue(kReseting) - 1);
  if (r > 0) {
    b.AssignInt(kReseting, r);
  } else {
    b.AssignInt(kInvokeFunctionId, kInvokeRefresh);
    b.AssignInt(kReseting, 0);
  }
  run.save();
}

// Counts RESETING_LOCAL down without an exchange; starts the countdown anew when it has run out.
void global_behavior_static_refresh(MethodRun& run, const Method&) {
  auto& b = run.services();
  set_reset_status_policy(b);
  std::int16_t r = b.IntValue(kReseting);
  if (r > 0) {
    r = static_cast<std::int16_t>(r - 1);
    if (r > 0)
      b.AssignInt(kReseting, r);
    else
      b.AssignInt(kInvokeFunctionId, kInvokeRefresh);  // RESETING_LOCAL stays as it was
  } else {
    b.AssignInt(kReseting, kStaticRefreshCountdown);
  }
  run.save();
}

}  // namespace kernel

namespace kernel {

void fail_not_built(std::string_view method) {
  throw platform::ComponentError(platform::status::kNotImplemented, std::string(method),
                                 "this procedure is not built into the component");
}

void not_built(MethodRun&, const Method& row) { fail_not_built(row.name); }

}  // namespace kernel
