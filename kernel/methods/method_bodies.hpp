#pragma once
// The method bodies, by method name.
#include <string_view>

#include "methods/method_run.hpp"

namespace kernel {

// One step of a body that copies a value or sets a flag, followed by a save.
struct ValueStep {
  enum class Op { AssignInt, AssignVar };
  Op op;
  std::string_view target;
  std::string_view source = {};  // AssignVar: the variable copied
  std::int16_t value = 0;        // AssignInt: the value written
};

struct Method;
using BodyFn = void (*)(MethodRun&, const Method&);

// Bodies of the global behaviours and value copies.
void value_copy(MethodRun& run, const Method& row);
void trigger_table_modified(MethodRun& run, const Method& row);
void global_behavior_reseting(MethodRun& run, const Method& row);
void global_behavior_static_refresh(MethodRun& run, const Method& row);
// Bodies of the unit and mode actions.
void distance_unit_offline(MethodRun& run, const Method& row);
void distance_unit_post_edit(MethodRun& run, const Method& row);
void level_ullage_mode_offline(MethodRun& run, const Method& row);
void sync_process_properties(MethodRun& run, const Method& row);
// Bodies of the indexed-parameter writes and the device commands.
void write_output_damping(MethodRun& run, const Method& row);
void reset_local_request(MethodRun& run, const Method& row);
void acknowledge_alarm_local_request(MethodRun& run, const Method& row);
void read_mapping_record(MethodRun& run, const Method& row);
void backup_restore_operation_code(MethodRun& run, const Method& row);
void reset_config_changed_flag(MethodRun& run, const Method& row);
void restart_device(MethodRun& run, const Method& row);
void clear_config_changed_flag(MethodRun& run, const Method& row);
// Bodies of the transfer hooks and the linearisation table.
void read_communication_address(MethodRun& run, const Method& row);
void init_download(MethodRun& run, const Method& row);
void pre_upload(MethodRun& run, const Method& row);
void post_upload(MethodRun& run, const Method& row);
void post_download(MethodRun& run, const Method& row);
void read_table(MethodRun& run, const Method& row);
void write_table(MethodRun& run, const Method& row);
void abort_read_table(MethodRun& run, const Method& row);
void abort_write_table(MethodRun& run, const Method& row);
// The body of a procedure this component does not hold: fails the call with a clear error.
void not_built(MethodRun& run, const Method& row);
[[noreturn]] void fail_not_built(std::string_view method);

}  // namespace kernel
