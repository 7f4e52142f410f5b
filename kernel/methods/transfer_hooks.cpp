// The hooks around an upload or download of the whole data set, and the transfer of the 32-row
// linearisation table with the status and progress that the host's table view shows.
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
constexpr auto kRowIndex = variable_name("Lin2index");
constexpr auto kStatus = variable_name("StatusCallback_StdLin");
constexpr auto kProgress = variable_name("ProgressCallback_StdLin");
constexpr auto kLevelUllageMode = variable_name("parLevelUllageMode");
constexpr auto kLinearisation = variable_name("parLinearisation");
constexpr auto kCustomerUnit = variable_name("parCustomerUnit");
constexpr auto kCustomerUnitBuffer = variable_name("parCustomerUnit_BUFFER");
constexpr auto kOperationCode = conditions::kUnlock;
constexpr auto kOperationCodeBackup = variable_name("parOperationCode_BACKUP");
constexpr auto kOperationCodeDiagnostic = variable_name("parOperationCode_DIAGNOSTIC");
constexpr auto kOperationModeDiagnostic = variable_name("parOperationMode_DIAGNOSTIC");
constexpr auto kAbortProcess = variable_name("__ZEK__abort_process");

constexpr std::int32_t kRead = commands::command_number("read_index_parameter");
constexpr std::int32_t kWrite = commands::command_number("write_index_parameter");
// Their transactions: one parameter by variable_array_index, the device's own access code and
// operation mode, a row of the table by Lin2index. Both commands number them alike.
constexpr std::int32_t kOneParameter = commands::transaction_carrying("read_index_parameter", kArrayIndex);
constexpr std::int32_t kDeviceOperationCode = commands::transaction_carrying("read_index_parameter", kOperationCodeDiagnostic);
constexpr std::int32_t kDeviceOperationMode = commands::transaction_carrying("read_index_parameter", kOperationModeDiagnostic);
constexpr std::int32_t kTableRow = commands::transaction_carrying("read_index_parameter", kRowIndex);
static_assert(kOneParameter == commands::transaction_carrying("write_index_parameter", kArrayIndex) &&
              kDeviceOperationCode == commands::transaction_carrying("write_index_parameter", kOperationCodeDiagnostic) &&
              kDeviceOperationMode == commands::transaction_carrying("write_index_parameter", kOperationModeDiagnostic) &&
              kTableRow == commands::transaction_carrying("write_index_parameter", kRowIndex));

// Device parameter numbers (elements of variable_array_val).
constexpr std::int16_t kParOperationCode = device::parameter_number(kOperationCode);
constexpr std::int16_t kParCommAddress = device::parameter_number("parCommAddress");
constexpr std::int16_t kParCustomerUnit = device::parameter_number(kCustomerUnit);
constexpr std::int16_t kParLinearisation = device::parameter_number(kLinearisation);
constexpr std::int16_t kParLevelUllageMode = device::parameter_number(kLevelUllageMode);

constexpr std::int16_t kFirstRow = 212, kLastRow = 243;  // the table's parameter numbers

// parLinearisation
constexpr std::int16_t kManual = 241, kTableOn = 4;
// parLevelUllageMode
constexpr std::int16_t kLevelCu = 0, kLevelDu = 1, kUllageCu = 2, kUllageDu = 3;

// StatusCallback_StdLin
enum TableStatus : std::int16_t {
  kIdle = 0,
  kEntryReadTable = 7,
  kExitReadTable = 8,
  kEntryWriteTable = 9,
  kExitWriteTable = 10,
  kEntryPreUpload = 11,
  kExitPreUpload = 12,
  kEntryPostUpload = 13,
  kExitPostUpload = 14,
  kEntryPreDownload = 15,
  kExitPreDownload = 16,
  kEntryPostDownload = 17,
  kExitPostDownload = 18,
  kPreActivate = 19,
  kPostActivate = 20,
  kInvalid = 21,
};

void ignore_device_status(host::IDDBuiltins& b) {
  b.SetDeviceStatusAction(255, host::action::kIgnore);
  b.SetXmtrDeviceStatusAction(255, host::action::kIgnore);
}

// The table is in use only in the customer-unit modes; the mode is read once per comparison.
bool table_in_use(host::IDDBuiltins& b) {
  const std::int16_t first = b.IntValue(kLevelUllageMode);
  const std::int16_t second = b.IntValue(kLevelUllageMode);
  return first == kLevelCu || second == kUllageCu;
}

void set_status(MethodRun& run, TableStatus status) {
  run.services().AssignLong(kStatus, status);
  run.save();
}

// The policy of both table transfers: a communication error or a failed link aborts, a device
// status does not; a response code aborts as `response_codes` says.
void set_table_policy(host::IDDBuiltins& b, std::int32_t response_codes) {
  b.SetCommStatusAction(127, host::action::kAbort);
  b.SetCommStatusAction(255, host::action::kAbort);
  b.SetLinkErrorAction(host::action::kAbort);
  b.SetResponseCodesAction(response_codes);
  b.SetDeviceStatusAction(255, host::action::kIgnore);
}

// What a transfer changed on the device for its own work and gives back when it is aborted: the
// device's access code (kept in parOperationCode_BACKUP by the download's first hook), the
// linearisation and the level/ullage mode it had before the table was written. The body notes
// each before it sends the change; the abort method, which runs nested in the body's abort check
// on the same thread, writes back what is noted; a body that ends normally clears it.
struct Restore {
  bool code = false;
  bool linearisation = false;
  bool mode = false;
  std::int16_t linearisation_value = 0;
  std::int16_t mode_value = 0;
};
// Static TLS (initial-exec): a dynamic TLS block of a library loaded with dlopen is allocated on first use.
[[gnu::tls_model("initial-exec")]] constinit thread_local Restore t_restore{};

constexpr auto kAbortWriteTable = conditions::method_name("abort_WriteTableToDevice_StdLin");

// Gives the device back what the aborted transfer had changed: linearisation and mode first
// (they need the access the transfer opened), the access code last.
void restore_device(MethodRun& run) {
  const Restore r = t_restore;
  t_restore = {};
  auto& b = run.services();
  auto write_parameter = [&](std::int16_t number) {
    b.AssignInt(kArrayIndex, number);
    run.save();
    b.SendCommandTrans(kWrite, kOneParameter);
  };
  if (r.linearisation) {
    b.AssignInt(kLinearisation, r.linearisation_value);
    write_parameter(kParLinearisation);
  }
  if (r.mode) {
    b.AssignInt(kLevelUllageMode, r.mode_value);
    write_parameter(kParLevelUllageMode);
  }
  if (r.code) {
    b.AssignLong(kOperationCode, b.LongValue(kOperationCodeBackup));
    write_parameter(kParOperationCode);
  }
}

// Writes parLinearisation's host value to the device.
bool write_linearisation(MethodRun& run) {
  auto& b = run.services();
  b.AssignLong(kArrayIndex, kParLinearisation);
  run.save();
  b.SendCommandTrans(kWrite, kOneParameter);
  return !run.aborted();
}

}  // namespace

// Before an upload or a download (__ZEK__init_upload, __ZEK__pre_download): reads the
// communication address.
void read_communication_address(MethodRun& run, const Method&) {
  auto& b = run.services();
  ignore_device_status(b);
  b.AssignLong(kArrayIndex, kParCommAddress);
  b.SendCommandTrans(kRead, kOneParameter);
  if (run.aborted()) return;
  run.save();
}

// Before a download: refuses a device in WHG mode; otherwise keeps the device's access code
// aside and unlocks the device with the user code for the download.
void init_download(MethodRun& run, const Method&) {
  auto& b = run.services();
  ignore_device_status(b);
  b.SendCommandTrans(kRead, kDeviceOperationMode);
  if (run.aborted()) return;
  if (b.LongValue(kOperationModeDiagnostic) != 0) {
    b.AssignInt(kAbortProcess, 1);  // "Download aborted, device is in WHG Mode."
  } else {
    b.SendCommandTrans(kRead, kDeviceOperationCode);
    if (run.aborted()) return;
    b.AssignLong(kOperationCodeBackup, b.LongValue(kOperationCodeDiagnostic));
    const std::int32_t user_code = settings::access_codes().user_code;
    b.AssignLong(kOperationCodeDiagnostic, user_code);
    // An abort from here on gives the device its own code back.
    run.save();
    t_restore = {.code = true};
    b.AddAbortMethod(kAbortWriteTable);
    b.SendCommandTrans(kWrite, kDeviceOperationCode);
    if (run.aborted()) return;
    b.AssignLong(kOperationCode, user_code);
    b.AssignLong(kArrayIndex, kParCommAddress);
    b.SendCommandTrans(kRead, kOneParameter);
    if (run.aborted()) return;
    t_restore = {};
  }
  run.save();
}

// Before an upload: reads the table rows when the table is in use.
void pre_upload(MethodRun& run, const Method&) {
  auto& b = run.services();
  b.SetDeviceStatusAction(255, host::action::kIgnore);
  b.SetXmtrResponseCodesAction(host::action::kIgnore);
  b.SetXmtrDeviceStatusAction(255, host::action::kIgnore);
  b.AssignLong(kStatus, kEntryPreUpload);
  b.AssignLong(kProgress, 0);
  run.save();
  if (table_in_use(b)) {
    for (std::int16_t row = kFirstRow; row <= kLastRow; ++row) {
      b.AssignLong(kRowIndex, row);
      run.save();
      b.SendCommandTrans(kRead, kTableRow);
      if (run.aborted()) return;
      b.AssignLong(kProgress, row - kFirstRow);
      run.save();
    }
  }
  b.AssignLong(kStatus, kExitPreUpload);
  b.AssignLong(kProgress, 0);
  run.save();
}

void post_upload(MethodRun& run, const Method&) {
  set_status(run, kEntryPostUpload);
  set_status(run, kExitPostUpload);
}

// After a download: writes the table rows when the table is in use (under the manual
// linearisation, restored afterwards), then gives the device back the access code it had.
void post_download(MethodRun& run, const Method&) {
  auto& b = run.services();
  // The download opened the device: an abort gives it back its own code.
  t_restore = {.code = true};
  b.AddAbortMethod(kAbortWriteTable);
  b.SetDeviceStatusAction(255, host::action::kIgnore);
  b.SetXmtrResponseCodesAction(host::action::kIgnore);
  b.AssignLong(kStatus, kEntryPreDownload);
  b.AssignLong(kProgress, 0);
  run.save();
  set_status(run, kExitPreDownload);
  set_status(run, kEntryPostDownload);
  if (table_in_use(b)) {
    const std::int16_t keep = b.IntValue(kLinearisation);
    t_restore.linearisation = true;
    t_restore.linearisation_value = keep;
    b.AssignInt(kLinearisation, kManual);
    if (!write_linearisation(run)) return;
    for (std::int16_t row = kFirstRow; row <= kLastRow; ++row) {
      b.AssignInt(kRowIndex, row);
      run.save();
      b.SendCommandTrans(kWrite, kTableRow);
      if (run.aborted()) return;
      b.AssignLong(kProgress, row - kFirstRow);
      run.save();
    }
    b.AssignInt(kLinearisation, keep);
    if (!write_linearisation(run)) return;
    t_restore.linearisation = false;
  }
  set_status(run, kPreActivate);
  set_status(run, kPostActivate);
  b.AssignLong(kStatus, kExitPostDownload);
  b.AssignLong(kProgress, 0);
  run.save();
  b.AssignLong(kOperationCode, b.LongValue(kOperationCodeBackup));
  b.AssignLong(kArrayIndex, kParOperationCode);
  b.SendCommandTrans(kWrite, kOneParameter);
  if (!run.aborted()) t_restore = {};
}

// Reads the customer unit and the 32 rows; progress counts the rows read.
void read_table(MethodRun& run, const Method&) {
  auto& b = run.services();
  b.AssignInt(kRowIndex, kFirstRow);
  set_table_policy(b, host::action::kIgnore);
  b.AssignLong(kProgress, 0);
  b.AssignLong(kStatus, kIdle);
  run.save();
  set_status(run, kEntryReadTable);
  b.AddAbortMethod(conditions::method_name("abort_ReadTableFromDevice_StdLin"));
  b.AssignInt(kArrayIndex, kParCustomerUnit);
  b.SendCommandTrans(kRead, kOneParameter);
  if (run.aborted()) return;
  run.save();
  for (std::int16_t row = kFirstRow; row <= kLastRow; ++row) {
    b.AssignInt(kRowIndex, row);
    b.SendCommandTrans(kRead, kTableRow);
    if (run.aborted()) return;
    b.AssignLong(kProgress, row - kFirstRow + 1);
    run.save();
  }
  b.AssignLong(kStatus, kExitReadTable);
  b.AssignLong(kProgress, 0);
  run.save();
}

// Puts the device in a customer-unit mode and under the manual linearisation, writes the
// customer unit and the 32 rows, then switches the table on. A device that does not accept the
// manual linearisation gets no row. Progress counts the rows written, as for the read.
void write_table(MethodRun& run, const Method&) {
  auto& b = run.services();
  b.AssignInt(kRowIndex, kFirstRow);
  set_table_policy(b, host::action::kAbort);
  b.AssignVar(kCustomerUnitBuffer, kCustomerUnit);
  b.AssignInt(kStatus, kIdle);
  b.AssignInt(kProgress, 0);
  run.save();
  b.AssignInt(kStatus, kEntryWriteTable);
  run.save();
  b.AddAbortMethod(conditions::method_name("abort_WriteTableToDevice_StdLin"));

  b.AssignInt(kArrayIndex, kParLevelUllageMode);
  run.save();
  t_restore = {};
  b.SendCommandTrans(kRead, kOneParameter);
  if (run.aborted()) return;
  const std::int16_t mode = b.IntValue(kLevelUllageMode);
  // An abort from here on gives the device back its mode, and from the write of the manual
  // linearisation on, its linearisation.
  t_restore = {.mode = true, .mode_value = mode};
  if (mode == kLevelDu)
    b.AssignInt(kLevelUllageMode, kLevelCu);
  else if (mode == kUllageDu)
    b.AssignInt(kLevelUllageMode, kUllageCu);
  b.AssignInt(kArrayIndex, kParLevelUllageMode);
  run.save();
  b.SendCommandTrans(kWrite, kOneParameter);
  if (run.aborted()) return;

  t_restore.linearisation = true;
  t_restore.linearisation_value = b.IntValue(kLinearisation);
  b.AssignInt(kLinearisation, kManual);
  b.AssignInt(kArrayIndex, kParLinearisation);
  run.save();
  b.SendCommandTrans(kWrite, kOneParameter);
  if (run.aborted()) return;
  b.SendCommandTrans(kRead, kOneParameter);
  if (run.aborted()) return;

  if (b.IntValue(kLinearisation) != kManual) {
    t_restore = {};
    b.AssignLong(kStatus, kInvalid);
    run.save();
    return;
  }
  b.AssignVar(kCustomerUnit, kCustomerUnitBuffer);
  b.AssignInt(kArrayIndex, kParCustomerUnit);
  run.save();
  b.SendCommandTrans(kWrite, kOneParameter);
  if (run.aborted()) return;
  for (std::int16_t row = kFirstRow; row <= kLastRow; ++row) {
    b.AssignInt(kRowIndex, row);
    b.SendCommandTrans(kWrite, kTableRow);
    if (run.aborted()) return;
    b.AssignInt(kProgress, static_cast<std::int16_t>(row - kFirstRow + 1));
    run.save();
  }
  set_status(run, kPreActivate);
  b.AssignInt(kLinearisation, kTableOn);
  b.AssignInt(kArrayIndex, kParLinearisation);
  run.save();
  b.SendCommandTrans(kWrite, kOneParameter);
  if (run.aborted()) return;
  t_restore = {};
  set_status(run, kPostActivate);
  set_status(run, kExitWriteTable);
  b.AssignLong(kProgress, 0);
  run.save();
}

void abort_read_table(MethodRun& run, const Method&) {
  auto& b = run.services();
  b.AssignLong(kStatus, kInvalid);
  b.AssignLong(kProgress, 0);
  run.save();
}

// Gives the device back what the aborted transfer changed (the table write's mode and
// linearisation, a download's access code), then reports the transfer invalid.
void abort_write_table(MethodRun& run, const Method&) {
  auto& b = run.services();
  restore_device(run);
  b.AssignInt(kStatus, kInvalid);
  b.AssignInt(kProgress, 0);
  run.save();
}

}  // namespace kernel
