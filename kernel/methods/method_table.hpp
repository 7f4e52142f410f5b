#pragma once
// Every method of the description, one row each: its attributes (label, help, class flags) and
// its body. A method whose body this component does not hold says so in its row, and running it
// fails with a clear error instead of answering as if all were done.
#include <array>
#include <span>

#include "methods/method_bodies.hpp"
#include "registry/name_index.hpp"
#include "texts/catalogue.hpp"

namespace kernel {

struct Method {
  std::string_view name;
  // Attributes: a label where given; help and class flags for the one method that has them.
  std::string_view label = {};
  std::string_view help = {};
  std::span<const std::int32_t> classes = {};  // where given: flags 0 to 10 cleared, these set
  // Body.
  BodyFn body = nullptr;
  bool uses_send = false;  // the frame creates the 3-byte status buffer first
  ValueStep step = {};     // for value_copy bodies
};

inline constexpr std::int32_t kMethodClassCount = 11;  // flags 0 to 10

namespace method_rows {

using Op = ValueStep::Op;
inline constexpr std::int32_t kResetCcfClasses[] = {9};

consteval ValueStep assign(std::string_view target, std::int16_t value) {
  if (registry::ordinal_of(target, host::kind::kVariable) < 0) throw "not a registered variable";
  return {.op = Op::AssignInt, .target = target, .value = value};
}
consteval ValueStep copy(std::string_view target, std::string_view source) {
  if (registry::ordinal_of(target, host::kind::kVariable) < 0 ||
      registry::ordinal_of(source, host::kind::kVariable) < 0)
    throw "not a registered variable";
  return {.op = Op::AssignVar, .target = target, .source = source};
}

}  // namespace method_rows

inline constexpr auto kMethods = [] {
  using namespace method_rows;
  return std::to_array<Method>({
      {.name = "GlobalBehavior_InvokeRefreshAfterReset", .body = value_copy, .step = assign("RESETING_LOCAL", 1)},
      {.name = "GlobalBehavior_Reseting", .body = global_behavior_reseting},
      {.name = "GlobalBehavior_Static_Refresh", .body = global_behavior_static_refresh},
      {.name = "set__ZEK__DTM_is_online", .body = value_copy, .step = assign("__ZEK__DTM_is_online", 1)},
      {.name = "address_post_edit_action", .body = value_copy, .step = copy("parCommAddress", "polling_address")},
      {.name = "tag_post_edit_action", .body = value_copy, .step = copy("parTagNumber", "tag")},
      {.name = "syncParProcessPropertiesToParOutputDamping", .label = "parOutputDampingSync", .body = sync_process_properties},
      {.name = "writeParOutputDamping", .body = write_output_damping, .uses_send = true},
      {.name = "method_parDistanceUnit_offline", .label = "method_parDistanceUnit_offline", .body = distance_unit_offline},
      {.name = "parDistanceUnit_post_read", .body = value_copy, .step = assign("__ZEK__DTM_is_online", 1)},
      {.name = "parDistanceUnit_pre_edit", .body = value_copy, .step = copy("parDistanceUnit_cache", "parDistanceUnit")},
      {.name = "parDistanceUnit_post_edit", .body = distance_unit_post_edit},
      {.name = "post_edit_parAcknowledgeAlarm_LOCAL", .body = acknowledge_alarm_local_request, .uses_send = true},
      {.name = "backup_restore_parOperationCode", .body = backup_restore_operation_code},
      {.name = "post_edit_parLevelUllageMode_offline", .label = "post_edit_parLevelUllageMode_offline", .body = level_ullage_mode_offline},
      {.name = "post_read_parStartMappingRecord", .body = read_mapping_record},
      {.name = "set_isOnline", .label = "set_isOnline", .body = value_copy, .step = assign("isOnline", 1)},
      {.name = "post_edit_parReset_LOCAL", .body = reset_local_request, .uses_send = true},
      {.name = "parTagNumber_post_edit_action", .body = value_copy, .step = copy("tag", "parTagNumber")},
      {.name = "Reset_Config_changed_Flag", .label = "Reset Configuration Changed Flag", .body = reset_config_changed_flag},
      {.name = "Restart_Device", .label = "Restart Device", .body = restart_device},
      {.name = "__ZEK__ResetCCFMethod",
       .label = texts::kResetCcfLabel,
       .help = texts::kResetCcfHelp,
       .classes = kResetCcfClasses,
       .body = clear_config_changed_flag,
       .uses_send = true},
      {.name = "__ZEK__init_download", .body = init_download},
      {.name = "__ZEK__init_upload", .body = read_communication_address},
      {.name = "__ZEK__pre_download", .body = read_communication_address},
      {.name = "__ZEK__post_download", .body = post_download},
      {.name = "m_CopyLocalToDevice_CustomerUnit",
       .label = "m_CopyLocalToDevice_CustomerUnit",
       .body = value_copy,
       .step = copy("parCustomerUnit", "parLocalCustomerUnit_StdLin")},
      {.name = "m_CustomerUnit_CopyLocalToDevice",
       .label = "m_CustomerUnit_CopyLocalToDevice",
       .body = value_copy,
       .step = copy("parLocalCustomerUnit_StdLin", "parCustomerUnit")},
      {.name = "abort_ReadTableFromDevice_StdLin", .label = "abort_ReadTableFromDevice_StdLin", .body = abort_read_table},
      {.name = "ReadTableFromDevice_StdLin", .label = "ReadTableFromDevice_StdLin", .body = read_table},
      // Labelled after the write method's older name, not its own.
      {.name = "abort_WriteTableToDevice_StdLin", .label = "WriteTableToDevice_00", .body = abort_write_table},
      {.name = "WriteTableToDevice_StdLin", .label = "WriteTableToDevice_StdLin", .body = write_table},
      {.name = "__ZEK__pre_upload", .body = pre_upload},
      {.name = "__ZEK__post_upload", .body = post_upload},
      {.name = "m_TriggerTableModified_StdLin", .label = "Trigger table modified", .body = trigger_table_modified},
  });
}();

// Every method has its row; a forgotten one fails the build.
inline constexpr auto kMethodRowOf = registry::rows_for_every_item<host::kind::kMethod>(kMethods);

static_assert([] {
  for (const auto& m : kMethods)
    if (m.body == nullptr) return false;
  return true;
}(), "every method row names its body, or not_built");

// The row of the ordinal-th registered method, put together from the compiled rows, which hold
// no pointers but the bodies' (method_dispatcher.cpp); its texts lie in the compiled rows'
// block of characters.
Method method_row(std::size_t ordinal);

}  // namespace kernel
