/*
 * The device's HART commands, written once as lists of constant tables that the command builder
 * compiles into its pools at compile time. Each entry of the catalogue gives a name, the command
 * number, an operation, its transactions and a response-code list; each transaction holds request
 * and reply frames of fields. Frames are named arrays so that commands and transactions can share
 * them: the builder's memo matches a list by its address and length, not its contents.
 * Compile-time look-ups find a command or the transaction carrying a variable, and a closing check
 * stops the build if a field names an unregistered item or numbers are out of order.
 */
#pragma once
// The HART commands of the device, in registration order, with their frames in wire order.
// Every reply begins with response_code and device_status, which the builder adds; the lists
// here hold what follows them. A frame that several commands share is written once.
#include <array>

#include "commands/command_model.hpp"
#include "commands/response_codes.hpp"
#include "device/parameter_numbers.hpp"
#include "registry/name_index.hpp"

namespace kernel::commands {

// Source files of the reference expressions (parts separated by two backslash characters).
inline constexpr std::string_view kUniversal = "00\\\\02\\\\0501\\\\UNIV5.DDL";
inline constexpr std::string_view kCommonPractice = "00\\\\03\\\\0701\\\\COMMON7.DDL";
// These texts become the file of a reference field's location; when a reference resolves to
// Nothing, the builder writes file, line and column into the host's log.
inline constexpr std::string_view kDeviceSource = "11\\\\A7\\\\0200\\\\QTR40_HART.DDL";
inline constexpr std::string_view kDeviceInclude = "11\\\\A7\\\\0200\\\\QTR40_INDEX.H";

// A value of the primary variable: dynamic_variables[1].MEMBER.
constexpr Field pv(std::string_view member, std::string_view file, std::int32_t line, std::int32_t column) {
  // The line and column are where this expression stands in its source file; they are used only in
  // that log message.
  return element_member("dynamic_variables", 1, member, {file, line, column});
}

// An empty list makes Memo::run return an empty Run without reserving pool room, so an empty frame
// costs nothing in the pools.
inline constexpr std::span<const Field> kNone{};  // an empty frame

// ---- single-transaction commands ----

// Command 0's reply, which command 11 shares.
inline constexpr Field kIdentityReply[] = {
    constant(254),
    variable("manufacturer_id"),
    variable("device_type"),
    variable("request_preambles"),
    variable("universal_revision"),
    variable("transmitter_revision"),
    variable("software_revision"),
    variable("hardware_revision", 0xF8),
    variable("physical_signaling_code", 0x07),
    variable("device_flags"),
    variable("device_id"),
};
inline constexpr Field kCmd1Reply[] = {pv("DIGITAL_UNITS", kUniversal, 668, 94),
                                       pv("DIGITAL_VALUE", kUniversal, 668, 132)};
inline constexpr Field kCmd2Reply[] = {pv("ANALOG_VALUE", kUniversal, 694, 94),
                                       pv("PERCENT_RANGE", kUniversal, 694, 131)};
inline constexpr Field kCmd3Reply[] = {pv("ANALOG_VALUE", kDeviceSource, 626, 44),
                                       pv("DIGITAL_UNITS", kDeviceSource, 627, 44),
                                       pv("DIGITAL_VALUE", kDeviceSource, 628, 44)};
// Single-field frames are named arrays so that one array can serve as request and reply: kCmd6
// passes kPollingAddress twice, and the second fields_of call returns the run of the first.
inline constexpr Field kPollingAddress[] = {variable("polling_address")};
inline constexpr Field kTag[] = {variable("tag")};
inline constexpr Field kMessage[] = {variable("message")};
inline constexpr Field kTagDescriptorDate[] = {variable("tag"), variable("descriptor"), variable("date")};
inline constexpr Field kCmd14Reply[] = {
    pv("SENSOR_SERIAL_NUMBER", kUniversal, 928, 64), pv("SENSOR_UNITS", kUniversal, 928, 109),
    pv("UPPER_SENSOR_LIMIT", kUniversal, 929, 64),   pv("LOWER_SENSOR_LIMIT", kUniversal, 929, 107),
    pv("MINIMUM_SPAN", kUniversal, 930, 64),
};
// The pv references are resolved through the host at every request, while the two plain variables
// become references by name.
inline constexpr Field kCmd15Reply[] = {
    pv("ALARM_CODE", kUniversal, 997, 64),
    pv("TRANSFER_FUNCTION", kUniversal, 997, 99),
    pv("RANGE_UNITS", kUniversal, 998, 64),
    pv("UPPER_RANGE_VALUE", kUniversal, 998, 100),
    pv("LOWER_RANGE_VALUE", kUniversal, 998, 142),
    pv("DAMPING_VALUE", kUniversal, 999, 64),
    variable("write_protect"),
    variable("private_label_distributor"),
};
inline constexpr Field kFinalAssemblyNumber[] = {variable("final_assembly_number")};
// The request and reply both read ANALOG_VALUE but are separate arrays with different locations,
// so the pool keeps both.
inline constexpr Field kCmd40Request[] = {pv("ANALOG_VALUE", kCommonPractice, 331, 48)};
inline constexpr Field kCmd40Reply[] = {pv("ANALOG_VALUE", kCommonPractice, 335, 78)};
inline constexpr Field kCmd44Request[] = {pv("DIGITAL_UNITS", kCommonPractice, 440, 48)};
inline constexpr Field kCmd44Reply[] = {pv("DIGITAL_UNITS", kCommonPractice, 445, 78)};
inline constexpr Field kCmd48Reply[] = {
    variable("xmtr_specific_status_0"), variable("xmtr_specific_status_1"), variable("xmtr_specific_status_2"),
    variable("xmtr_specific_status_3"), variable("xmtr_specific_status_4"), variable("xmtr_specific_status_5"),
};
inline constexpr Field kResponsePreambles[] = {variable("response_preambles")};
inline constexpr Field kBurstCommandNumber[] = {variable("burst_command_number")};
inline constexpr Field kBurstModeSelect[] = {variable("burst_mode_select")};
// The builder sets the info and index flags on an index item's data item, and transaction_carrying
// counts it as carrying its variable.
inline constexpr Field kCmd142Request[] = {index_item("format_table_index")};
inline constexpr Field kCmd142Reply[] = {
    variable("format_table_index"),
    element("format_table", "format_table_index", {kDeviceSource, 6650, 39}),
};

// The one transaction is numbered 0, which passes the ascending-number check since that check
// starts below zero.
constexpr std::array<Transaction, 1> single(std::span<const Field> request, std::span<const Field> reply) {
  return {{{.number = 0, .request = request, .reply = reply}}};
}

inline constexpr auto kCmd0 = single(kNone, kIdentityReply);
inline constexpr auto kCmd1 = single(kNone, kCmd1Reply);
inline constexpr auto kCmd2 = single(kNone, kCmd2Reply);
inline constexpr auto kCmd3 = single(kNone, kCmd3Reply);
inline constexpr auto kCmd6 = single(kPollingAddress, kPollingAddress);
// Command 11 sends the tag and gets back the same frame as command 0, stored once in the pool.
inline constexpr auto kCmd11 = single(kTag, kIdentityReply);
inline constexpr auto kCmd12 = single(kNone, kMessage);
inline constexpr auto kCmd13 = single(kNone, kTagDescriptorDate);
inline constexpr auto kCmd14 = single(kNone, kCmd14Reply);
inline constexpr auto kCmd15 = single(kNone, kCmd15Reply);
inline constexpr auto kCmd16 = single(kNone, kFinalAssemblyNumber);
inline constexpr auto kCmd17 = single(kMessage, kMessage);
inline constexpr auto kCmd18 = single(kTagDescriptorDate, kTagDescriptorDate);
inline constexpr auto kCmd19 = single(kFinalAssemblyNumber, kFinalAssemblyNumber);
// With both frames empty, the request list stays empty and the reply holds only the two status
// bytes the builder adds.
inline constexpr auto kCmd38 = single(kNone, kNone);
inline constexpr auto kCmd40 = single(kCmd40Request, kCmd40Reply);
inline constexpr auto kCmd42 = single(kNone, kNone);
inline constexpr auto kCmd44 = single(kCmd44Request, kCmd44Reply);
inline constexpr auto kCmd48 = single(kNone, kCmd48Reply);
inline constexpr auto kCmd59 = single(kResponsePreambles, kResponsePreambles);
inline constexpr auto kCmd108 = single(kBurstCommandNumber, kBurstCommandNumber);
inline constexpr auto kCmd109 = single(kBurstModeSelect, kBurstModeSelect);
inline constexpr auto kCmd142 = single(kCmd142Request, kCmd142Reply);

// ---- the indexed parameter commands 174 and 175 ----
// Transactions 2 and 3 address the unlock parameter and the operation mode by their numbers in
// two constant bytes, high byte first.

consteval std::array<Field, 2> number_bytes(std::string_view parameter) {
  // The number is split into two bytes, high first: a number 291 (0x0123) gives the constants 1
  // and 35.
  const auto n = device::parameter_number(parameter);
  return {constant(static_cast<std::int16_t>(n >> 8)), constant(static_cast<std::int16_t>(n & 0xFF))};
}
inline constexpr auto kUnlockNumber = number_bytes(device::kUnlockParameter);
inline constexpr auto kOperationModeNumber = number_bytes("parOperationMode");

inline constexpr Field kParameterIndex[] = {index_item("variable_array_index")};
inline constexpr Field kCmd174Reply1[] = {
    element("variable_array_val", "variable_array_index", {kDeviceInclude, 138, 37})};
// Transactions 2 and 3 of commands 174 and 175 share these replies, so each is stored once.
inline constexpr Field kOperationCodeDiagnostic[] = {variable("parOperationCode_DIAGNOSTIC")};
inline constexpr Field kOperationModeDiagnostic[] = {variable("parOperationMode_DIAGNOSTIC")};
inline constexpr Field kTableRowIndex[] = {index_item("Lin2index")};
inline constexpr Field kCmd174Reply10[] = {
    element("XValue_00_00_com", "Lin2index", {kDeviceInclude, 178, 32}),
    element("YValue_00_00_com", "Lin2index", {kDeviceInclude, 178, 61}),
};

// Transaction numbers 1, 2, 3 and 10 must rise; the closing check rejects any catalogue where they
// do not.
inline constexpr Transaction kCmd174[] = {
    {.number = 1, .request = kParameterIndex, .reply = kCmd174Reply1},
    {.number = 2, .request = kUnlockNumber, .reply = kOperationCodeDiagnostic},
    {.number = 3, .request = kOperationModeNumber, .reply = kOperationModeDiagnostic},
    {.number = 10, .request = kTableRowIndex, .reply = kCmd174Reply10},
};

inline constexpr Field kCmd175Request1[] = {
    index_item("variable_array_index"),
    element("variable_array_val", "variable_array_index", {kDeviceInclude, 202, 45}),
};
inline constexpr Field kCmd175Reply1[] = {
    element("variable_array_val", "variable_array_index", {kDeviceInclude, 210, 45})};
// Copying the two number bytes into a new array makes this a distinct list from kUnlockNumber: the
// request is the parameter number followed by the value to write.
inline constexpr Field kCmd175Request2[] = {kUnlockNumber[0], kUnlockNumber[1], variable("parOperationCode_DIAGNOSTIC")};
inline constexpr Field kCmd175Request3[] = {kOperationModeNumber[0], kOperationModeNumber[1], variable("parOperationMode_DIAGNOSTIC")};
// The index item comes first, then the two elements that the index addresses, resolved by the
// current value of Lin2index.
inline constexpr Field kCmd175Request10[] = {
    index_item("Lin2index"),
    element("XValue_00_00_com", "Lin2index", {kDeviceInclude, 248, 32}),
    element("YValue_00_00_com", "Lin2index", {kDeviceInclude, 248, 61}),
};
inline constexpr Field kCmd175Reply10[] = {
    element("XValue_00_00_com", "Lin2index", {kDeviceInclude, 254, 32}),
    element("YValue_00_00_com", "Lin2index", {kDeviceInclude, 254, 61}),
};

inline constexpr Transaction kCmd175[] = {
    {.number = 1, .request = kCmd175Request1, .reply = kCmd175Reply1},
    {.number = 2, .request = kCmd175Request2, .reply = kOperationCodeDiagnostic},
    {.number = 3, .request = kCmd175Request3, .reply = kOperationModeDiagnostic},
    {.number = 10, .request = kCmd175Request10, .reply = kCmd175Reply10},
};

// ---- the catalogue ----

using namespace operation;

// The order of this array is the registration order: build_command maps a dispatch ordinal to its
// row through kRowOf, so reordering entries changes which row each ordinal gets.
inline constexpr std::array kCommands = std::to_array<Command>({
    {"read_unique_identifier", 0, kRead, kCmd0, kRcRead},
    {"read_pv", 1, kRead, kCmd1, kRcReadUpdate},
    {"read_pv_current_and_percent_range", 2, kRead, kCmd2, kRcReadUpdate},
    {"read_dynamic_variables_and_pv_current", 3, kRead, kCmd3, kRcReadUpdate},
    {"write_polling_address", 6, kWrite, kCmd6, kRcWriteSelect},
    {"read_unique_identifier_with_tag", 11, kCommand, kCmd11, kRcCommandTag},
    {"read_message", 12, kRead, kCmd12, kRcRead},
    {"read_tag_descriptor_date", 13, kRead, kCmd13, kRcRead},
    {"read_pv_sensor_info", 14, kRead, kCmd14, kRcRead},
    {"read_pv_output_info", 15, kRead, kCmd15, kRcRead},
    {"read_final_assembly_number", 16, kRead, kCmd16, kRcRead},
    {"write_message", 17, kWrite, kCmd17, kRcWrite},
    {"write_tag_descriptor_date", 18, kWrite, kCmd18, kRcWrite},
    {"write_final_assembly_number", 19, kWrite, kCmd19, kRcWrite},
    {"reset_configuration_change_flag", 38, kCommand, kCmd38, kRcCommandProtect},
    {"enter_exit_fixed_pv_current_mode", 40, kCommand, kCmd40, kRcFixedCurrent},
    {"perform_master_reset", 42, kCommand, kCmd42, kRcRead},
    {"write_pv_units", 44, kWrite, kCmd44, kRcWriteSelect},
    {"read_additional_transmitter_status", 48, kRead, kCmd48, kRcReadStatus},
    {"write_number_of_response_preambles", 59, kWrite, kCmd59, kRcWriteRange},
    {"write_burst_command_number", 108, kWrite, kCmd108, kRcWriteSelect},
    {"burst_mode_control", 109, kWrite, kCmd109, kRcWriteSelect},
    {"read_display_format", 142, kRead, kCmd142, kRcIndexRead},
    {"read_index_parameter", 174, kRead, kCmd174, kRcIndexRead},
    {"write_index_parameter", 175, kWrite, kCmd175, kRcIndexWrite},
});

// ---- look-ups at compile time ----

consteval const Command& command_named(std::string_view name) {
  // An unknown name reaches the throw, which cannot run in a constant evaluation, so any use with
  // a wrong name stops the build.
  for (const auto& c : kCommands)
    if (c.name == name) return c;
  throw "no command of this name";
}
// A command's number, by its name.
consteval std::int32_t command_number(std::string_view name) { return command_named(name).number; }
// The number of the command's transaction whose request or reply carries the variable (as a
// variable or as the index of an element).
consteval std::int32_t transaction_carrying(std::string_view command, std::string_view variable) {
  // Transactions are searched in order, the request before the reply, and references do not count;
  // for write_index_parameter, Lin2index gives 10 and parOperationCode_DIAGNOSTIC gives 2.
  for (const auto& t : command_named(command).transactions)
    for (auto list : {t.request, t.reply})
      for (const auto& f : list)
        if ((f.kind == FieldKind::Variable || f.kind == FieldKind::IndexItem) && f.variable == variable)
          return t.number;
  throw "no transaction of the command carries the variable";
}

// ---- checks at compile time ----

static_assert([] {
  // A false result fails the static_assert and so the build; nothing is checked at run time.
  for (const auto& c : kCommands) {
    // Starting at -1 lets transaction number 0 pass.
    std::int32_t previous = -1;
    for (const auto& t : c.transactions) {
      if (t.number <= previous) return false;  // transactions in ascending number
      previous = t.number;
      for (auto list : {t.request, t.reply})
        for (const auto& f : list) {
          switch (f.kind) {
            case FieldKind::Variable:
            case FieldKind::IndexItem:
              // A negative ordinal means the name is not registered as an item of that kind.
              if (registry::ordinal_of(f.variable, host::kind::kVariable) < 0) return false;
              break;
            case FieldKind::Reference:
              // A reference names an array; its index variable is optional, an empty one meaning a
              // constant index.
              if (registry::ordinal_of(f.variable, host::kind::kArray) < 0) return false;
              if (!f.index_variable.empty() && registry::ordinal_of(f.index_variable, host::kind::kVariable) < 0)
                return false;
              // Every reference needs a source file, since its log message names one.
              if (f.location.file.empty()) return false;
              break;
            case FieldKind::Constant: break;
          }
        }
    }
    // Response codes must rise strictly too, so a repeated code also fails.
    std::int32_t last_code = -1;
    for (const auto& rc : c.response_codes) {
      if (rc.number <= last_code) return false;  // response codes in ascending number
      last_code = rc.number;
    }
  }
  return true;
}(), "commands name registered items, in ascending transactions and response codes");

}  // namespace kernel::commands
