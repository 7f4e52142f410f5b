/*
 * Defines, as constexpr data, the table of standard HART variables and the enumeration values,
 * status bits, output classes and action names its records point at. The small arrays in the
 * standard namespace come first, and each Variable in kStandardVariables then refers to them by
 * field, so a record and the tables it names must change together. Enumerated variables list their
 * descriptions directly, copy them by key from a named code table, or do both. A static_assert at
 * the end walks every record at compile time and fails the build on a copied value without a
 * source, unordered copied keys or malformed text.
 */
#pragma once
// The standard HART variables, in registration order: the status bytes of every reply, identity
// and revisions, communication settings, tag, message, descriptor and date, the transmitter's
// status groups, burst settings, and the host-side auxiliary values. Their texts are the HART
// standard texts (texts/standard_texts.hpp); several take their value descriptions, at every
// build, from a code table (code_tables.hpp).
#include <array>

#include "base/identity.hpp"
#include "texts/catalogue.hpp"
#include "texts/standard_texts.hpp"
#include "variables/variable_model.hpp"

namespace kernel::variables {

namespace standard {

namespace text = texts::standard;
namespace status_text = texts::standard::transmitter_status;

// ---- enumerations ----

inline constexpr EnumValue kResponseCodeValues[] = {{0, text::kSuccess}};
// A single entry, so only the code in identity::kManufacturerIdCode has a description;
// manufacturer_id is read-only and offers no other choice.
inline constexpr EnumValue kManufacturerIdValues[] = {
    {identity::kManufacturerIdCode, text::kManufacturerDescription}};
// The device type code and its shown name both come from identity, so this entry changes together
// with the identity header and never needs editing here.
inline constexpr EnumValue kDeviceTypeValues[] = {{identity::kDeviceTypeCode, identity::kDeviceTypeName}};
inline constexpr EnumValue kBurstCommandNumberValues[] = {
    {1, texts::kPv},
    {2, text::kBurstPercentRangeCurrent},
    {3, text::kBurstProcessVariablesCurrent},
};
// Entries are listed as given, On before Off; nothing here requires the values of an enumeration
// to be ascending, unlike the copied keys below.
inline constexpr EnumValue kBurstModeSelectValues[] = {
    {1, text::kOn},
    {0, text::kOff},
};
// Value 0 is described as the linear transfer function is; the others are the device's own.
inline constexpr EnumValue kOutputTransferFunctionValues[] = {
    copied_value(0),
    {245, "|en|horizonzal zyl.|de|zylindrisch liegend        "},
    {241, "|en|manual|de|manuell"},
    {242, "|en|semi automatic|de|halbautomatisch"},
    {4, "|en|activate table|de|Tabelle aktivieren"},
    {243, "|en|clear table|de|Tabelle loeschen"},
};
// The only value of nul_unit, so a read-only field with this enumeration shows the description
// "none" for code 251.
inline constexpr EnumValue kNulUnitValues[] = {{251, "none"}};

// Keys whose descriptions are copied from a code table, ascending.
inline constexpr std::int32_t kPhysicalSignalingKeys[] = {0, 1, 2};
// Strictly ascending: the static_assert at the end compares each key with the one before it and
// rejects an equal or smaller key.
inline constexpr std::int32_t kWriteProtectKeys[] = {0, 1, 250, 251, 252, 253};
// The makers 1 to 74, the maker one hundred, and 250 to 253.
inline constexpr auto kDistributorKeys = [] {
  // The size is the sum of the three runs filled below (74 + 1 + 4 = 79); if it were larger, the
  // unfilled trailing entries would stay 0 and follow 253, which the ascending-key check rejects
  // at compile time.
  std::array<std::int32_t, 74 + 1 + 4> keys{};
  // Index of the next free slot; each run continues where the previous one stopped.
  std::size_t at = 0;
  // Fills positions 0 to 73 with the codes 1 to 74.
  for (std::int32_t code = 1; code <= 74; ++code) keys[at++] = code;
  // Position 74 holds 100, which sits between 74 and 250 and so keeps the whole list ascending.
  keys[at++] = 100;
  // Positions 75 to 78 hold 250 to 253; after this, at equals 79, exactly the array size.
  for (std::int32_t code = 250; code <= 253; ++code) keys[at++] = code;
  // Returned by value, so kDistributorKeys is a constexpr std::array that
  // private_label_distributor passes as its copied keys.
  return keys;
}();

// ---- bit enumerations ----

inline constexpr std::int32_t kClasses0And9[] = {0, 9};
// Status class lists shared by the bits below: 0 and 9 for the comm status bits, 0 and 10 for most
// status group texts, 2 and 10 or 2 and 9 for the E texts of group 3, 7 and 8 for group 4, 5 for
// cold start, 5 and 15 for configuration changed, 13 for more status and malfunction.
inline constexpr std::int32_t kClasses0And10[] = {0, 10};
inline constexpr std::int32_t kClasses2And9[] = {2, 9};
inline constexpr std::int32_t kClasses2And10[] = {2, 10};
inline constexpr std::int32_t kClasses7And8[] = {7, 8};
inline constexpr std::int32_t kClass5[] = {5};
inline constexpr std::int32_t kClasses5And15[] = {5, 15};
inline constexpr std::int32_t kClass13[] = {13};
// Attached to every status group bit whose description is empty: mask 1 of group 1 and all eight
// bits of groups 5 and 6.
inline constexpr std::int32_t kClass15[] = {15};

// Output class: kind; state 0; state 1.
inline constexpr OutputClass kProcessOutOfLimits[] = {{.kind = 0, .state0 = false, .state1 = true}};
// Same kind as kOutputFixed, but with the two states set the other way round; the saturated bit of
// device_status uses this one.
inline constexpr OutputClass kOutputSaturated[] = {{.kind = 2, .state0 = false, .state1 = true}};
// Kind 2 with state 0 true and state 1 false, the mirror of kOutputSaturated; used by the
// analog-output-fixed bit.
inline constexpr OutputClass kOutputFixed[] = {{.kind = 2, .state0 = true, .state1 = false}};

// Only masks 2, 8, 16, 32 and 64 are described; a set bit 1, 4 or 128 in comm_status has no entry
// here.
inline constexpr Bit kCommStatusBits[] = {
    {.mask = 2, .description = text::comm_status::kBufferOverflow, .status_classes = kClasses0And9},
    {.mask = 8, .description = text::comm_status::kLongitudinalParityError, .status_classes = kClasses0And9},
    {.mask = 16, .description = text::comm_status::kFramingError, .status_classes = kClasses0And9},
    {.mask = 32, .description = text::comm_status::kOverrunError, .status_classes = kClasses0And9},
    {.mask = 64, .description = text::comm_status::kVerticalParityError, .status_classes = kClasses0And9},
};

// All eight masks are covered: the four low bits carry output classes instead of status classes,
// the four high bits carry status classes and no outputs.
inline constexpr Bit kDeviceStatusBits[] = {
    {.mask = 1, .description = text::device_status::kPrimaryVariableOutOfLimits, .outputs = kProcessOutOfLimits},
    {.mask = 2, .description = text::device_status::kNonPrimaryVariableOutOfLimits, .outputs = kProcessOutOfLimits},
    {.mask = 4, .description = text::device_status::kAnalogOutputSaturated, .outputs = kOutputSaturated},
    {.mask = 8, .description = text::device_status::kAnalogOutputFixed, .outputs = kOutputFixed},
    {.mask = 16, .description = text::device_status::kMoreStatusAvailable, .status_classes = kClass13},
    {.mask = 32, .description = text::device_status::kColdStart, .status_classes = kClass5},
    {.mask = 64, .description = text::device_status::kConfigurationChanged, .status_classes = kClasses5And15},
    {.mask = 128, .description = text::device_status::kMalfunction, .status_classes = kClass13},
};

// Descriptions copied from flag_assignment; no status part.
inline constexpr Bit kDeviceFlagsBits[] = {{.mask = 1}, {.mask = 2}, {.mask = 4}};

// Mask 1 has an empty text with class 15, like the unused groups; the other seven bits carry a
// text with classes 0 and 10.
inline constexpr Bit kStatusGroup1Bits[] = {
    {.mask = 1, .description = "", .status_classes = kClass15},
    {.mask = 2, .description = status_text::kA111, .status_classes = kClasses0And10},
    {.mask = 4, .description = status_text::kA113, .status_classes = kClasses0And10},
    {.mask = 8, .description = status_text::kA114, .status_classes = kClasses0And10},
    {.mask = 16, .description = status_text::kA164, .status_classes = kClasses0And10},
    {.mask = 32, .description = status_text::kA102, .status_classes = kClasses0And10},
    {.mask = 64, .description = status_text::kA121, .status_classes = kClasses0And10},
    {.mask = 128, .description = status_text::kA171, .status_classes = kClasses0And10},
};
// Every bit of group 2 has a text and the same classes 0 and 10.
inline constexpr Bit kStatusGroup2Bits[] = {
    {.mask = 1, .description = status_text::kA110, .status_classes = kClasses0And10},
    {.mask = 2, .description = status_text::kA160, .status_classes = kClasses0And10},
    {.mask = 4, .description = status_text::kA155, .status_classes = kClasses0And10},
    {.mask = 8, .description = status_text::kA261, .status_classes = kClasses0And10},
    {.mask = 16, .description = status_text::kA251, .status_classes = kClasses0And10},
    {.mask = 32, .description = status_text::kA221, .status_classes = kClasses0And10},
    {.mask = 64, .description = status_text::kA115, .status_classes = kClasses0And10},
    {.mask = 128, .description = status_text::kA241, .status_classes = kClasses0And10},
};
// Masks 4 and 32 share kE641, and masks 16 and 64 share kE651; each pair differs only in its
// second class, 10 for the lower mask and 9 for the higher one.
inline constexpr Bit kStatusGroup3Bits[] = {
    {.mask = 1, .description = status_text::kA106, .status_classes = kClasses0And10},
    {.mask = 2, .description = status_text::kA116, .status_classes = kClasses0And10},
    {.mask = 4, .description = status_text::kE641, .status_classes = kClasses2And10},
    {.mask = 8, .description = status_text::kA671, .status_classes = kClasses0And10},
    {.mask = 16, .description = status_text::kE651, .status_classes = kClasses2And10},
    {.mask = 32, .description = status_text::kE641, .status_classes = kClasses2And9},
    {.mask = 64, .description = status_text::kE651, .status_classes = kClasses2And9},
    {.mask = 128, .description = status_text::kA650, .status_classes = kClasses0And10},
};
// Every bit of group 4 carries a W text with classes 7 and 8, none of the 0, 2 or 10 used by
// groups 1 to 3.
inline constexpr Bit kStatusGroup4Bits[] = {
    {.mask = 1, .description = status_text::kW275, .status_classes = kClasses7And8},
    {.mask = 2, .description = status_text::kW681, .status_classes = kClasses7And8},
    {.mask = 4, .description = status_text::kW512, .status_classes = kClasses7And8},
    {.mask = 8, .description = status_text::kW611, .status_classes = kClasses7And8},
    {.mask = 16, .description = status_text::kW601, .status_classes = kClasses7And8},
    {.mask = 32, .description = status_text::kW621, .status_classes = kClasses7And8},
    {.mask = 64, .description = status_text::kW103, .status_classes = kClasses7And8},
    {.mask = 128, .description = status_text::kW153, .status_classes = kClasses7And8},
};
// Status groups 5 and 6: eight bits without text.
inline constexpr Bit kUnusedStatusGroupBits[] = {
    {.mask = 1, .description = "", .status_classes = kClass15},
    {.mask = 2, .description = "", .status_classes = kClass15},
    {.mask = 4, .description = "", .status_classes = kClass15},
    {.mask = 8, .description = "", .status_classes = kClass15},
    {.mask = 16, .description = "", .status_classes = kClass15},
    {.mask = 32, .description = "", .status_classes = kClass15},
    {.mask = 64, .description = "", .status_classes = kClass15},
    {.mask = 128, .description = "", .status_classes = kClass15},
};

// ---- actions ----

inline constexpr std::string_view kDeviceTypePostRead[] = {"set__ZEK__DTM_is_online"};
// The same one-name list serves polling_address as both its post-edit and its post-read action.
inline constexpr std::string_view kPollingAddressActions[] = {"address_post_edit_action"};
// Used by tag as its post-edit action only; tag has no post-read action.
inline constexpr std::string_view kTagPostEdit[] = {"tag_post_edit_action"};

}  // namespace standard

// std::to_array deduces the element count from the braced list, so adding or removing a record
// needs no size change. Designated initializers must follow the declaration order of Variable's
// members, and every omitted member keeps its default. One case uses both description sources:
// output_transfer_function lists its values directly, marks value 0 with copied_value and names
// transfer_function_code as source without keys, which the static_assert below requires for any
// copied entry.
inline constexpr auto kStandardVariables = std::to_array<Variable>({
    // Help and label first, then handling, classes and type.
    {.name = "response_code",
     .order = Order::HelpFirst,
     .classes = classes(12, 10),
     .help = texts::standard::help::kResponseCode,
     .handling = kNotSet,
     .type = Type::Enumerated,
     .size = 1,
     .enumeration = standard::kResponseCodeValues},
    {.name = "comm_status",
     .order = Order::HelpFirst,
     .classes = classes(7, 9, 10),
     .help = texts::standard::help::kCommStatus,
     .handling = kNotSet,
     .type = Type::BitEnumerated,
     .size = 1,
     .bits = {.bits = standard::kCommStatusBits}},
    {.name = "device_status",
     .order = Order::HelpFirst,
     .classes = classes(7, 9, 10),
     .label = texts::standard::label::kDeviceStatus,
     .help = texts::standard::help::kDeviceStatus,
     .handling = kReadOnly,
     .type = Type::BitEnumerated,
     .size = 1,
     .bits = {.bits = standard::kDeviceStatusBits}},
    {.name = "manufacturer_id",
     .order = Order::HelpFirst,
     .classes = classes(7),
     .label = texts::standard::label::kManufacturer,
     .help = texts::standard::help::kManufacturerId,
     .handling = kReadOnly,
     .type = Type::Enumerated,
     .size = 1,
     .enumeration = standard::kManufacturerIdValues},
    {.name = "device_type",
     .order = Order::HelpFirst,
     .classes = classes(7),
     .label = texts::standard::label::kModel,
     .help = texts::standard::help::kDeviceType,
     .handling = kReadOnly,
     .type = Type::Enumerated,
     .size = 1,
     .enumeration = standard::kDeviceTypeValues,
     .actions = {.post_read = standard::kDeviceTypePostRead}},
    {.name = "request_preambles",
     .order = Order::HelpFirst,
     .classes = classes(7),
     .label = texts::standard::label::kRequestPreambles,
     .help = texts::standard::help::kRequestPreambles,
     .handling = kReadOnly,
     .type = Type::Unsigned,
     .size = 1,
     .min = number(2),
     .max = number(20)},
    {.name = "universal_revision",
     .order = Order::HelpFirst,
     .classes = classes(7),
     .label = texts::standard::label::kUniversalRevision,
     .help = texts::standard::help::kUniversalRevision,
     .handling = kReadOnly,
     .type = Type::Unsigned,
     .size = 1,
     .max = number(253)},
    {.name = "transmitter_revision",
     .order = Order::HelpFirst,
     .classes = classes(7),
     .label = texts::standard::label::kFieldDeviceRevision,
     .help = texts::standard::help::kFieldDeviceRevision,
     .handling = kReadOnly,
     .type = Type::Unsigned,
     .size = 1,
     .max = number(253)},
    {.name = "software_revision",
     .order = Order::HelpFirst,
     .classes = classes(8),
     .label = texts::standard::label::kSoftwareRevision,
     .help = texts::standard::help::kSoftwareRevision,
     .handling = kReadOnly,
     .type = Type::Unsigned,
     .size = 1,
     .max = number(253)},
    {.name = "hardware_revision",
     .order = Order::HelpFirst,
     .classes = classes(8),
     .label = texts::standard::label::kHardwareRevision,
     .help = texts::standard::help::kHardwareRevision,
     .handling = kReadOnly,
     .type = Type::Unsigned,
     .size = 1},
    {.name = "physical_signaling_code",
     .order = Order::HelpFirst,
     .classes = classes(8),
     .label = texts::standard::label::kPhysicalSignalingCode,
     .help = texts::standard::help::kPhysicalSignalingCode,
     .handling = kReadOnly,
     .type = Type::Enumerated,
     .size = 1,
     .copied = {.source = "physical_signaling_codes", .keys = standard::kPhysicalSignalingKeys}},
    {.name = "device_flags",
     .order = Order::HelpFirst,
     .classes = classes(7),
     .label = texts::standard::label::kDeviceFlags,
     .help = texts::standard::help::kDeviceFlags,
     .handling = kReadOnly,
     .type = Type::BitEnumerated,
     .size = 1,
     .bits = {.bits = standard::kDeviceFlagsBits, .status = false, .copied_from = "flag_assignment"}},
    {.name = "device_id",
     .order = Order::HelpFirst,
     .classes = classes(7),
     .label = texts::kDevId,
     .help = texts::standard::help::kDeviceId,
     .handling = kReadOnly,
     .type = Type::Unsigned,
     .size = 3},
    {.name = "polling_address",
     .order = Order::HelpFirst,
     .classes = classes(7),
     .label = texts::standard::label::kPollingAddress,
     .help = texts::standard::help::kPollingAddress,
     .handling = kWriteOnly,
     .type = Type::Unsigned,
     .size = 1,
     .max = number(15),
     .actions = {.post_edit = standard::kPollingAddressActions, .post_read = standard::kPollingAddressActions}},
    {.name = "tag",
     .order = Order::HelpFirst,
     .classes = classes(8),
     .label = texts::standard::label::kTag,
     .help = texts::standard::help::kTag,
     .handling = kUser,
     .type = Type::Text,
     .size = 8,
     .actions = {.post_edit = standard::kTagPostEdit}},
    {.name = "message",
     .order = Order::HelpFirst,
     .classes = classes(8),
     .label = texts::standard::label::kMessage,
     .help = texts::standard::help::kMessage,
     .handling = kUser,
     .type = Type::Text,
     .size = 32},
    {.name = "descriptor",
     .order = Order::HelpFirst,
     .classes = classes(8),
     .label = texts::standard::label::kDescriptor,
     .help = texts::standard::help::kDescriptor,
     .handling = kUser,
     .type = Type::Text,
     .size = 16},
    {.name = "date",
     .order = Order::HelpFirst,
     .classes = classes(8),
     .label = texts::standard::label::kDate,
     .help = texts::standard::help::kDate,
     .handling = kUser,
     .type = Type::Date,
     .size = 3},
    {.name = "write_protect",
     .order = Order::HelpFirst,
     .classes = classes(8),
     .label = texts::standard::label::kWriteProtect,
     .help = texts::standard::help::kWriteProtect,
     .handling = kReadOnly,
     .type = Type::Enumerated,
     .size = 1,
     .copied = {.source = "write_protect_code", .keys = standard::kWriteProtectKeys}},
    {.name = "private_label_distributor",
     .order = Order::HelpFirst,
     .classes = classes(8),
     .label = texts::standard::label::kDistributor,
     .help = texts::standard::help::kPrivateLabelDistributor,
     .handling = kReadOnly,
     .type = Type::Enumerated,
     .size = 1,
     .copied = {.source = "company_identification_code", .keys = standard::kDistributorKeys}},
    {.name = "final_assembly_number",
     .order = Order::HelpFirst,
     .classes = classes(8),
     .label = texts::standard::label::kFinalAssemblyNumber,
     .help = texts::standard::help::kFinalAssemblyNumber,
     .handling = kNotSet,
     .type = Type::Unsigned,
     .size = 3,
     .format = "6u"},
    {.name = "xmtr_specific_status_0",
     .order = Order::HelpFirst,
     .classes = classes(8, 10, 9),
     .label = texts::standard::label::kStatusGroup1,
     .help = texts::standard::help::kStatusByte1,
     .handling = kReadOnly,
     .type = Type::BitEnumerated,
     .size = 1,
     .bits = {.bits = standard::kStatusGroup1Bits}},
    {.name = "xmtr_specific_status_1",
     .order = Order::HelpFirst,
     .classes = classes(8, 10, 9),
     .label = texts::standard::label::kStatusGroup2,
     .help = texts::standard::help::kStatusByte2,
     .handling = kReadOnly,
     .type = Type::BitEnumerated,
     .size = 1,
     .bits = {.bits = standard::kStatusGroup2Bits}},
    {.name = "xmtr_specific_status_2",
     .order = Order::HelpFirst,
     .classes = classes(8, 10, 9),
     .label = texts::standard::label::kStatusGroup3,
     .help = texts::standard::help::kStatusByte3,
     .handling = kReadOnly,
     .type = Type::BitEnumerated,
     .size = 1,
     .bits = {.bits = standard::kStatusGroup3Bits}},
    {.name = "xmtr_specific_status_3",
     .order = Order::HelpFirst,
     .classes = classes(8, 10, 9),
     .label = texts::standard::label::kStatusGroup4,
     .help = texts::standard::help::kStatusByte4,
     .handling = kReadOnly,
     .type = Type::BitEnumerated,
     .size = 1,
     .bits = {.bits = standard::kStatusGroup4Bits}},
    {.name = "xmtr_specific_status_4",
     .order = Order::HelpFirst,
     .classes = classes(8, 10, 9),
     .label = texts::standard::label::kStatusGroup5,
     .help = texts::standard::help::kStatusByte5,
     .handling = kReadOnly,
     .type = Type::BitEnumerated,
     .size = 1,
     .bits = {.bits = standard::kUnusedStatusGroupBits}},
    {.name = "xmtr_specific_status_5",
     .order = Order::HelpFirst,
     .classes = classes(8, 10, 9),
     .label = texts::standard::label::kStatusGroup6,
     .help = texts::standard::help::kStatusByte6,
     .handling = kReadOnly,
     .type = Type::BitEnumerated,
     .size = 1,
     .bits = {.bits = standard::kUnusedStatusGroupBits}},
    {.name = "response_preambles",
     .order = Order::HelpFirst,
     .classes = classes(7),
     .label = texts::standard::label::kResponsePreambles,
     .help = texts::standard::help::kResponsePreambles,
     .handling = kWriteOnly,
     .type = Type::Unsigned,
     .size = 1},
    {.name = "burst_command_number",
     .order = Order::HelpFirst,
     .classes = classes(7),
     .label = texts::standard::label::kBurstOption,
     .help = texts::standard::help::kBurstOption,
     .handling = kWriteOnly,
     .type = Type::Enumerated,
     .size = 1,
     .enumeration = standard::kBurstCommandNumberValues},
    {.name = "burst_mode_select",
     .order = Order::HelpFirst,
     .classes = classes(7),
     .label = texts::standard::label::kBurstMode,
     .help = texts::standard::help::kBurstModeSelect,
     .handling = kWriteOnly,
     .type = Type::Enumerated,
     .size = 1,
     .enumeration = standard::kBurstModeSelectValues},
    // Classes, label, handling, type: no help text.
    {.name = "percent_range",
     .classes = classes(8),
     .label = texts::standard::label::kPercentRange,
     .handling = kReadOnly,
     .type = Type::Float,
     .format = "6.1f",
     .unit = "%"},
    {.name = "output_transfer_function",
     .classes = classes(8),
     .label = texts::kXferFunction,
     .handling = kReadOnly,
     .type = Type::Enumerated,
     .size = 1,
     .enumeration = standard::kOutputTransferFunctionValues,
     .copied = {.source = "transfer_function_code"}},
    {.name = "sensor_minimum_span",
     .classes = classes(8),
     .label = texts::standard::label::kMinimumSpan,
     .handling = kReadOnly,
     .type = Type::Float,
     .format = "6.1f"},
    {.name = "sensor_lower_limit",
     .classes = classes(8),
     .label = texts::standard::label::kLowSensorLimit,
     .handling = kReadOnly,
     .type = Type::Float,
     .format = ".4f"},
    {.name = "sensor_upper_limit",
     .classes = classes(8),
     .label = texts::standard::label::kHighSensorLimit,
     .handling = kReadOnly,
     .type = Type::Float,
     .format = ".4f"},
    {.name = "sensor_serial_number",
     .classes = classes(8),
     .label = texts::standard::label::kSensorSerialNumber,
     .handling = kReadOnly,
     .type = Type::Unsigned,
     .size = 3,
     .format = "7u"},
    {.name = "format",
     .classes = classes(0),
     .label = texts::standard::label::kFormat,
     .handling = kReadOnly,
     .type = Type::Unsigned,
     .size = 1,
     .format = "01u",
     .min = number(0),
     .max = number(4)},
    {.name = "nul_unit",
     .classes = classes(8),
     .label = texts::standard::label::kNulUnit,
     .handling = kReadOnly,
     .type = Type::Enumerated,
     .size = 1,
     .enumeration = standard::kNulUnitValues},
    {.name = "dummy_float",
     .classes = classes(8),
     .label = texts::standard::label::kDummyFloat,
     .handling = kReadOnly,
     .type = Type::Float},
});

// A copied description needs its source, and copied keys are added in ascending order; every
// text is well formed.
static_assert([] {
  // Wraps the tag checker so that labels, help texts, value texts and bit texts all go through one
  // test.
  auto well_formed = [](std::string_view t) { return texts::detail::HasWellFormedTags(t); };
  // Runs during constant evaluation: a throw on any path makes the lambda's result not a constant,
  // so the static_assert fails to compile instead of yielding false.
  for (const auto& v : kStandardVariables) {
    // Variables without an enumeration contribute no entries, so for them only the key, bit and
    // text checks below apply.
    for (const auto& e : v.enumeration) {
      // For output_transfer_function the entry made by copied_value(0) is copied and copied.source
      // is "transfer_function_code", which is not empty, so the check passes.
      if (e.copied && v.copied.source.empty()) throw "a copied value without a source";
      // Applies to directly listed and copied entries alike, so a description set in a value table
      // must also carry well-formed tags.
      if (!well_formed(e.description)) throw "a malformed value text";
    }
    // Starts at 1 and compares neighbours, so empty or one-key lists pass untouched; for
    // kWriteProtectKeys 0 < 1 < 250 < 251 < 252 < 253 passes, while a repeated key fails because
    // the test is >=.
    for (std::size_t i = 1; i < v.copied.keys.size(); ++i)
      if (v.copied.keys[i - 1] >= v.copied.keys[i]) throw "copied keys out of order";
    // Covers every bit table a variable names, including the shared unused group table once for
    // each of the two variables that use it.
    for (const auto& b : v.bits.bits)
      if (!well_formed(b.description)) throw "a malformed bit text";
    // Label and help are tested before being dereferenced, so records without help, such as
    // percent_range and those after it, pass this line.
    if ((v.label && !well_formed(*v.label)) || (v.help && !well_formed(*v.help))) throw "a malformed text";
  }
  // Reached only when no check threw, which is the single way the static_assert can hold.
  return true;
}());

}  // namespace kernel::variables
