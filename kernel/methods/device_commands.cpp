// The actions that write or read one device parameter through the indexed-parameter commands,
// and the procedures that reset the configuration-changed flag or restart the device.
#include <atomic>
#include <cstddef>
#include <memory>
#include <new>

#include "base/live_objects.hpp"
#include "commands/command_catalogue.hpp"
#include "conditions/access.hpp"
#include "conditions/expression.hpp"
#include "device/parameter_numbers.hpp"
#include "methods/method_table.hpp"
#include "settings/access_codes.hpp"

namespace kernel {

namespace {

using conditions::variable_name;

constexpr auto kArrayIndex = variable_name("variable_array_index");
constexpr auto kOperationCode = conditions::kUnlock;
constexpr auto kOperationCodeLocal = variable_name("parOperationCodeLocal");
constexpr auto kOperationCodeFlag = variable_name("parOperationCodeFlag");

// HART commands.
constexpr std::int32_t kReadIndexParameter = commands::command_number("read_index_parameter");
constexpr std::int32_t kWriteIndexParameter = commands::command_number("write_index_parameter");
constexpr std::int32_t kResetConfigChangedFlag = commands::command_number("reset_configuration_change_flag");
constexpr std::int32_t kPerformMasterReset = commands::command_number("perform_master_reset");
// The transaction that carries variable_array_index's element.
constexpr std::int32_t kOneParameter = commands::transaction_carrying("write_index_parameter", kArrayIndex);

// Device parameter numbers (elements of variable_array_val).
constexpr std::int16_t kParOperationCode = device::parameter_number(kOperationCode);
constexpr std::int16_t kParActualError = device::parameter_number("parActualError");
constexpr std::int16_t kParReset = device::parameter_number("parReset");
constexpr std::int16_t kParOutputDamping = device::parameter_number("parOutputDamping");
constexpr std::int16_t kParAcknowledgeAlarm = device::parameter_number("parAcknowledgeAlarm");

constexpr std::int32_t kRecordingContext = 1;

// An empty collection for the prompt; the component's code destroys it, so it counts as one of
// the component's live objects until the host lets it go.
struct PromptItems final : platform::KeyedCollection {
  PromptItems() { live_objects::add(); }
  ~PromptItems() override { live_objects::remove(); }
};

// Room for one prompt collection (with its reference count) at a time: a method asks one
// question at a time, so asking allocates nothing; a second one alive at once goes to the heap.
struct PromptRoom {
  alignas(std::max_align_t) unsigned char bytes[256] = {};
  std::atomic<bool> used{false};
};
constinit PromptRoom g_prompt_room;  // initialised at compile time: no start-up code

template <class U>
struct PromptAllocator {
  using value_type = U;
  PromptAllocator() = default;
  template <class V>
  PromptAllocator(const PromptAllocator<V>&) {}
  U* allocate(std::size_t n) {
    if (n * sizeof(U) <= sizeof g_prompt_room.bytes && alignof(U) <= alignof(std::max_align_t) &&
        !g_prompt_room.used.exchange(true))
      return reinterpret_cast<U*>(g_prompt_room.bytes);
    return static_cast<U*>(::operator new(n * sizeof(U)));
  }
  void deallocate(U* p, std::size_t) {
    if (reinterpret_cast<unsigned char*>(p) == g_prompt_room.bytes)
      g_prompt_room.used.store(false);
    else
      ::operator delete(p);
  }
  template <class V>
  bool operator==(const PromptAllocator<V>&) const {
    return true;
  }
};

Ptr<platform::KeyedCollection> empty_prompt_items() {
  return std::allocate_shared<PromptItems>(PromptAllocator<PromptItems>());
}

// The user's entry in a local variable goes to the device parameter, the local variable returns
// to 0, and the parameter is written.
void send_local_request(MethodRun& run, std::string_view parameter, std::string_view local, std::int16_t number) {
  auto& b = run.services();
  b.AssignVar(parameter, local);
  b.AssignLong(local, 0);
  b.AssignInt(kArrayIndex, number);
  run.save();
  b.Send(kWriteIndexParameter, run.status_buffer());
  run.aborted();
}

// Asks the user, then sends the command; a user who cancels ends the method before the send.
void confirm_and_send(MethodRun& run, std::string_view prompt, std::int32_t command) {
  auto& b = run.services();
  b.SetPromptItems(empty_prompt_items());
  b.Acknowledge(prompt, 0);
  if (run.aborted()) return;
  b.SetDeviceStatusAction(255, host::action::kIgnore);
  b.SetXmtrDeviceStatusAction(255, host::action::kIgnore);
  b.SendCommand(command);
  run.aborted();
}

}  // namespace

void write_output_damping(MethodRun& run, const Method&) {
  auto& b = run.services();
  b.AssignInt(kArrayIndex, kParOutputDamping);
  b.Send(kWriteIndexParameter, run.status_buffer());
  run.aborted();
}

void reset_local_request(MethodRun& run, const Method&) {
  send_local_request(run, variable_name("parReset"), variable_name("parReset_LOCAL"), kParReset);
}

void acknowledge_alarm_local_request(MethodRun& run, const Method&) {
  send_local_request(run, variable_name("parAcknowledgeAlarm"), variable_name("parAcknowledgeAlarm_LOCAL"),
                     kParAcknowledgeAlarm);
}

// After a mapping record has been started, reads the device's error state.
void read_mapping_record(MethodRun& run, const Method&) {
  auto& b = run.services();
  if (b.IntValue(variable_name("parStartMappingRecord")) == 0) return;
  b.AssignInt(kArrayIndex, kParActualError);
  b.SendCommand(kReadIndexParameter);
  run.aborted();
}

// While a mapping is recorded (context 1) the user's access code is kept aside and the device's
// service code put in its place; the second call of that context only clears the flag. In any
// other context the kept code is restored and written to the device.
void backup_restore_operation_code(MethodRun& run, const Method&) {
  auto& b = run.services();
  b.SetDeviceStatusAction(255, host::action::kIgnore);
  b.SetXmtrDeviceStatusAction(255, host::action::kIgnore);
  if (b.ContextCode() == kRecordingContext) {
    if (b.IntValue(kOperationCodeFlag) == 0) {
      b.AssignLong(kOperationCodeFlag, 1);
      b.AssignVar(kOperationCodeLocal, kOperationCode);
      b.AssignLong(kOperationCode, settings::access_codes().device_service_code);
    } else {
      b.AssignLong(kOperationCodeFlag, 0);
    }
    run.save();
    return;
  }
  b.AssignVar(kOperationCode, kOperationCodeLocal);
  b.AssignInt(kArrayIndex, kParOperationCode);
  b.SendCommandTrans(kWriteIndexParameter, kOneParameter);
  if (run.aborted()) return;
  run.save();
}

void reset_config_changed_flag(MethodRun& run, const Method&) {
  confirm_and_send(run, "Do you want to reset the 'Config Changed Flag' ?", kResetConfigChangedFlag);
}

void restart_device(MethodRun& run, const Method&) {
  confirm_and_send(run,
                   "Attention !   Device will be restarted !\r\n \r\n \r\n Loss of information possible !",
                   kPerformMasterReset);
}

// Clears the flag whatever the device answers, and shows the response code when it is not 0.
void clear_config_changed_flag(MethodRun& run, const Method&) {
  auto& b = run.services();
  b.SetResponseCodesAction(host::action::kIgnore);
  b.SetXmtrResponseCodesAction(host::action::kIgnore);
  b.SetDeviceStatusAction(255, host::action::kIgnore);
  b.SetXmtrDeviceStatusAction(255, host::action::kIgnore);
  b.Send(kResetConfigChangedFlag, run.status_buffer());
  if (run.aborted()) return;
  std::uint8_t code = 0;
  run.status_buffer()->GetByte(0, code);
  if ((code & 0xFF) == 0) return;
  run.status_buffer()->GetByte(0, code);
  b.DisplayResponseStatus(kResetConfigChangedFlag, code & 0xFF);
  run.aborted();
}

}  // namespace kernel
