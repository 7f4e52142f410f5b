/*
 * Declares the device's menus as compile-time tables. Each row of kMenus names its entries by
 * registered item name and kind, built with the helpers variable, submenu, method, member and
 * read_only. Online rows carry their own label and entry arrays. Offline rows carry only an
 * OfflineTwin, which points at an online row by name and lists the entries to make read-only,
 * replace or omit. join and the immediately invoked lambdas build arrays that end with the
 * linearisation table points. The static_assert at the end walks kMenus using find_menu,
 * kind_code, has_offline_twin and names_an_entry, so a misspelt item, a twin pointing at a missing
 * menu or at another twin, or a twin change naming an entry its online menu lacks stops the build.
 */
#pragma once
// The menus of the device, online and offline, in registration order. A menu is its label and
// its entries; an offline twin names the online menu whose label and entries it takes and
// says only how it differs: submenus become their _OFFLINE twins, some entries read-only, one
// replaced or left out.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/routines.hpp"
#include "conditions/access.hpp"
#include "host/item_model.hpp"
#include "menus/array_data.hpp"
#include "registry/name_index.hpp"
#include "texts/catalogue.hpp"

namespace kernel::menus {

// The kind an entry is looked up under in the registry. kind_code maps each value to a host::kind
// code, so a new enumerator needs a case there as well; otherwise the final check looks it up with
// -1.
enum class EntryKind : std::uint8_t { Variable, Menu, Method, CollectionMember };

// One row of a menu. Every entry in this header is built with the helpers below. Only member()
// sets member, and only read_only() sets read_only, so the two stay consistent with kind.
struct MenuEntry {
  std::string_view item;  // the item; for a collection member the collection
  // Defaults to Variable, so a brace-initialised entry with only item set is a plain variable.
  EntryKind kind = EntryKind::Variable;
  // The member name inside the collection named by item, and empty for every other kind. The final
  // check looks up only item, so this name is not verified at compile time.
  std::string_view member = {};
  // Set per entry by read_only(). The offline twins mark entries read-only by name instead,
  // through OfflineTwin::read_only, and leave these entries untouched.
  bool read_only = false;
};

// Each helper fills only the fields that differ from MenuEntry's defaults. For example,
// variable("x") gives item x, kind Variable, an empty member and read_only false.
constexpr MenuEntry variable(std::string_view name) { return {.item = name}; }
constexpr MenuEntry submenu(std::string_view name) { return {.item = name, .kind = EntryKind::Menu}; }
constexpr MenuEntry method(std::string_view name) { return {.item = name, .kind = EntryKind::Method}; }
// A member of a collection, resolved through the host at every request.
constexpr MenuEntry member(std::string_view collection, std::string_view name) {
  // Item holds the collection, not the member, so every check in this file that compares item sees
  // the collection name.
  return {.item = collection, .kind = EntryKind::CollectionMember, .member = name};
}
// Takes the entry by value and returns the changed copy, so it can wrap any helper, as in
// read_only(member("DTMData", "ADDRESSNr")).
constexpr MenuEntry read_only(MenuEntry e) {
  e.read_only = true;
  return e;
}

// Concatenates a built-in array and a std::array into one std::array of N + M entries, head first.
// Because it is consteval, it runs during compilation and both inputs must be constant
// expressions. For example, kLinMenu0000Head has 3 entries, so the first table point lands at
// index 3 of the joined array.
template <std::size_t N, std::size_t M>
consteval std::array<MenuEntry, N + M> join(const MenuEntry (&head)[N], const std::array<MenuEntry, M>& tail) {
  std::array<MenuEntry, N + M> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = head[i];
  for (std::size_t i = 0; i < M; ++i) out[N + i] = tail[i];
  return out;
}

// The points of the linearisation table, as menu entries.
inline constexpr auto kTablePointEntries = [] {
  // Sized from kTablePointVariables, so the two always have the same length. Each point becomes a
  // writable variable entry, kept in the same order.
  std::array<MenuEntry, kTablePointVariables.size()> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = variable(kTablePointVariables[i]);
  return out;
}();

// Describes an offline menu relative to its online menu. The final check requires online to name a
// row in kMenus that is not itself a twin, so twins never chain. Every name in read_only, replace
// and omit must be an entry item of that online menu.
struct OfflineTwin {
  std::string_view online;                          // the menu whose label and entries it takes
  // Views one of the k*OFFLINEReadOnly arrays below. Empty means no entry is listed by name.
  std::span<const std::string_view> read_only = {}; // entries that become read-only
  // Set by each service_lv_*_OFFLINE twin, which lists no names in read_only.
  bool all_read_only = false;
  // The check tests replacement only when replace is non-empty. It then requires replacement to be
  // a registered variable, not an entry of the online menu.
  std::string_view replace = {}, replacement = {};  // an entry named otherwise offline
  // A single name, so a twin can leave out at most one entry.
  std::string_view omit = {};                       // an entry the offline menu leaves out
};

// Appended to a submenu name to form its twin's registered name, so OUTPUT becomes OUTPUT_OFFLINE.
// has_offline_twin relies on this exact spelling and its 8 characters.
inline constexpr std::string_view kOfflineSuffix = "_OFFLINE";

// Whether the last entry (the service menu) is shown: evaluated anew at every request.
using conditions::Condition;

// One row of kMenus. An online row sets label and entries and leaves twin empty. An offline row
// sets only name and twin, so its entries span is empty: the per-entry registry check does nothing
// for it, and the twin checks run instead.
struct Menu {
  // Matched letter for letter, case included, by find_menu against twin online names.
  std::string_view name;
  std::string_view label = {};  // empty: the menu has no label
  // Points into one of the inline constexpr arrays below, which live for the whole program.
  std::span<const MenuEntry> entries = {};
  Condition last_entry_if = {};  // empty: always shown
  OfflineTwin twin = {};  // an offline twin names its online menu; others leave it empty
};

// parProbeLengthSetup, parCheckDistance, parSuppressionDistance and parStartMappingRecord must
// stay in this list. CALIBRATION_OFFLINE marks them read-only by name, and the final check rejects
// a name its online menu lacks.
inline constexpr MenuEntry kCALIBRATIONEntries[] = {
    variable("parProtSoftVersionString"),
    variable("parTagNumber"),
    variable("parDeviceName"),
    variable("parOrderCode"),
    variable("parMeasuredValue"),
    variable("parTankProperties"),
    variable("parDielectricConstant"),
    variable("parProcessProperties"),
    variable("parEndOfProbe"),
    variable("parProbeShortend"),
    variable("parProbeFree"),
    variable("parProbeLength"),
    variable("parProbeLengthSetup"),
    variable("parEmptyCalibration"),
    variable("parFullCalibration"),
    variable("parCheckDistance"),
    variable("parSuppressionDistance"),
    variable("parStartMappingRecord"),
};
// SAFETY_SETTINGS_OFFLINE replaces parAcknowledgeAlarm_LOCAL here with parAcknowledgeAlarm and
// makes parOperationMode read-only, so both names must remain for the final check to pass.
inline constexpr MenuEntry kSAFETYSETTINGSEntries[] = {
    variable("parOutputOnAlarm"),
    variable("parOutputAtError"),
    variable("parReactionLostEcho"),
    variable("parRampInPercentPerMin"),
    variable("parDelayTimeOnLostEcho"),
    variable("parInSafetyDistance"),
    variable("parLevelWithinSafetyDistance"),
    variable("parAcknowledgeAlarm_LOCAL"),
    variable("parOperationMode"),
    variable("parBrokenProbeDetection"),
};
// LENGTH_ADJUSTMENT_OFFLINE makes every entry except parEndOfProbe read-only. The same five names
// also appear in CALIBRATION, since an item may sit in several menus.
inline constexpr MenuEntry kLENGTHADJUSTMENTEntries[] = {
    variable("parEndOfProbe"),
    variable("parProbeShortend"),
    variable("parProbeFree"),
    variable("parProbeLength"),
    variable("parProbeLengthSetup"),
};
// LINEARISATION_OFFLINE makes the four entries from parTableNumber to parInputVolume read-only;
// the other five stay writable offline.
inline constexpr MenuEntry kLINEARISATIONEntries[] = {
    variable("parLevelUllageMode"),
    variable("parLinearisation"),
    variable("parCustomerUnit"),
    variable("parTableNumber"),
    variable("parInputLevelHalfAutomatic"),
    variable("parInputLevelManual"),
    variable("parInputVolume"),
    variable("parMaxVolume"),
    variable("parCylinderVessel"),
};
// The first three entries repeat the last three of CALIBRATION, and both offline twins mark those
// same three read-only.
inline constexpr MenuEntry kEXTENDEDCALIBRATIONEntries[] = {
    variable("parCheckDistance"),
    variable("parSuppressionDistance"),
    variable("parStartMappingRecord"),
    variable("parPresMapRange"),
    variable("parDeleteMapping"),
    variable("parEchoQuality"),
    variable("parOffsetOfMeasuredDistance"),
    variable("parOutputDamping"),
    variable("parHighBlockingDistance"),
};
// OUTPUT_OFFLINE makes six of these twelve entries read-only: parCommAddress, parPreambles and the
// four parSimulation entries.
inline constexpr MenuEntry kOUTPUTEntries[] = {
    variable("parCommAddress"),
    variable("parPreambles"),
    variable("parThresholdMainValue"),
    variable("parCurrentOutputMode"),
    variable("parFixedCurrentValue"),
    variable("par4mAValue"),
    variable("par20mAValue"),
    variable("parSimulation"),
    variable("parSimulationValueCurrent"),
    variable("parSimulationValueLevel"),
    variable("parSimulationValueVolume"),
    variable("parCurrentOutput"),
};
// DISPLAY_OFFLINE names this menu and lists no read-only, replaced or omitted entry. With no
// submenus here, it has nothing to rename either.
inline constexpr MenuEntry kDISPLAYEntries[] = {
    variable("parLanguage"),
    variable("parBackToHome"),
    variable("parFormatDisplay_ft"),
    variable("parNoOfDecimals"),
    variable("parSeparationCharacter"),
};
// Fifteen submenus, numbered 0 to 13 and then 15, matching the service rows in kMenus. Because
// SERVICE_MENU has an offline twin, the final check requires each of these names followed by
// _OFFLINE to appear in registry::kMenuNames.
inline constexpr MenuEntry kSERVICEMENUEntries[] = {
    submenu("service_lv_0"),
    submenu("service_lv_1"),
    submenu("service_lv_2"),
    submenu("service_lv_3"),
    submenu("service_lv_4"),
    submenu("service_lv_5"),
    submenu("service_lv_6"),
    submenu("service_lv_7"),
    submenu("service_lv_8"),
    submenu("service_lv_9"),
    submenu("service_lv_10"),
    submenu("service_lv_11"),
    submenu("service_lv_12"),
    submenu("service_lv_13"),
    submenu("service_lv_15"),
};
// The first entry is a collection member, so the compile-time check looks up only Label_Switch, as
// a collection, and never the member name EchoQuality.
inline constexpr MenuEntry kServiceLv0Entries[] = {
    member("Label_Switch", "EchoQuality"),
    variable("parAmplitudeOverThreshold"),
    variable("parAmplitudeEOP"),
    variable("parUnfilteredDistance"),
    variable("parCalcEdgeParameter"),
    variable("parCurrentFirstEchoFactor"),
    variable("parDetectedSignals"),
    variable("parDeviceName"),
    variable("parOrderCode"),
};
// Each service_lv menu's offline twin sets all_read_only instead of naming entries, so editing
// these lists needs no matching change to a read-only list.
inline constexpr MenuEntry kServiceLv1Entries[] = {
    variable("parMamFilterLength"),
    variable("parMamFilterBorder"),
    variable("parLowPassFilter"),
    variable("parHystereseWidth"),
    variable("parEchoLostRampUp"),
    variable("parEchoLostRampDown"),
    variable("parUnfilteredDistanceRaw"),
    variable("parEOPPosition"),
    variable("parLevelSpeed"),
};
inline constexpr MenuEntry kServiceLv2Entries[] = {
    variable("parHKStatistik"),
    variable("parFilterBreite"),
};
inline constexpr MenuEntry kServiceLv3Entries[] = {
    variable("parStaticMapAverage"),
    variable("parStaticMapSmooth"),
    variable("parRangeStaticMap"),
    variable("parDynamicMapSmooth"),
    variable("parThresholdNear"),
    variable("parThresholdAttenuationConst"),
    variable("parThresholdFar"),
};
inline constexpr MenuEntry kServiceLv4Entries[] = {
    variable("parEdgeDetectionMode"),
    variable("parEdgeParameter"),
};
inline constexpr MenuEntry kServiceLv5Entries[] = {
    variable("parFirstEchoFactor"),
    variable("parAmplitudeBelowMax"),
};
inline constexpr MenuEntry kServiceLv6Entries[] = {
    variable("parEOPEvaluation"),
    variable("parEOPInUpperArea"),
    variable("parRangeUpperArea"),
    variable("parReflectionFactorNear"),
    variable("parMaterialAttenuationConst"),
    variable("parEOPReflectionFactorFar"),
    variable("parEOPShiftRaw"),
    variable("parEOPShiftFiltered"),
    variable("parEOPSlope"),
};
inline constexpr MenuEntry kServiceLv7Entries[] = {
    variable("parHfModul"),
    variable("parZeroDistance"),
    variable("parVoltageOffset"),
    variable("parPositionOfReferencePulse"),
    variable("parAmplOfReferencePulse"),
};
inline constexpr MenuEntry kServiceLv8Entries[] = {
    variable("parMicrofactor"),
    variable("parInactiveLength"),
    variable("parLowBlockingDistance"),
    variable("parAbsMaxMessDist"),
    variable("parSignalNear"),
    variable("parSignalAttenuationConst"),
    variable("parSignalFar"),
    variable("parEditRangeMaxSampleDist"),
};
inline constexpr MenuEntry kServiceLv9Entries[] = {
    variable("parBPHighBlockingDistance"),
    variable("parBPLowBlockingDistance"),
    variable("parBPReflectionFactor"),
};
inline constexpr MenuEntry kServiceLv10Entries[] = {
    variable("parGlandFailure"),
};
inline constexpr MenuEntry kServiceLv11Entries[] = {
    variable("parLostContact"),
    variable("parLCThreshold"),
};
inline constexpr MenuEntry kServiceLv12Entries[] = {
    variable("parWireType"),
    variable("parDisplayVersion"),
    variable("parCalculatedCycleTime"),
    variable("parSwVersion"),
    variable("parParamVersion"),
};
inline constexpr MenuEntry kServiceLv13Entries[] = {
    variable("parDAAdjust4mA"),
    variable("parDAAdjust20mA"),
    variable("parDeviceIDNumber"),
};
inline constexpr MenuEntry kServiceLv15Entries[] = {
    variable("parDaaIndex1"),
    variable("parDaaIndex2"),
    variable("parDaaRdWrValue"),
    variable("parErrorStateOfAlgorithm"),
    variable("parStateOfAlgorithm"),
};
// OPERATING_PARAMETER_OFFLINE omits parReset_LOCAL and makes parClearLastError read-only, so both
// names must stay here or the final check fails.
inline constexpr MenuEntry kOPERATINGPARAMETEREntries[] = {
    variable("parActualError"),
    variable("parLastError"),
    variable("parClearLastError"),
    variable("parReset_LOCAL"),
    variable("parOperationCode"),
    variable("parMeasuredDistance"),
    variable("parMeasuredLevel"),
    variable("parApplicationParameter"),
};
// SYSTEM_PARAMETER_OFFLINE makes parProtSoftVersionString and parSerialNumber read-only, leaving
// parTagNumber and parDistanceUnit writable offline.
inline constexpr MenuEntry kSYSTEMPARAMETEREntries[] = {
    variable("parTagNumber"),
    variable("parProtSoftVersionString"),
    variable("parSerialNumber"),
    variable("parDistanceUnit"),
};
// SERVICE_MENU must stay last, because this menu's row sets last_entry_if, and that condition
// governs only the last entry. OfflineMenuDTM is the twin of matrix_parameters, so every submenu
// here needs an _OFFLINE name in registry::kMenuNames.
inline constexpr MenuEntry kMatrixParametersEntries[] = {
    submenu("CALIBRATION"),
    submenu("SAFETY_SETTINGS"),
    submenu("LENGTH_ADJUSTMENT"),
    submenu("LINEARISATION"),
    submenu("EXTENDED_CALIBRATION"),
    submenu("OUTPUT"),
    submenu("DISPLAY"),
    submenu("OPERATING_PARAMETER"),
    submenu("SYSTEM_PARAMETER"),
    submenu("SERVICE_MENU"),
};
// The online and offline roots and both print menus list device_data as their second entry, so all
// four share this list unchanged.
inline constexpr MenuEntry kDeviceDataEntries[] = {
    variable("tag"),
    variable("descriptor"),
    variable("message"),
    variable("date"),
    variable("device_id"),
    variable("write_protect"),
    variable("universal_revision"),
    variable("transmitter_revision"),
    variable("software_revision"),
    variable("hardware_revision"),
};
inline constexpr MenuEntry kHartSpecificEntries[] = {
    variable("polling_address"),
    variable("response_preambles"),
    variable("burst_mode_select"),
    variable("burst_command_number"),
};
// The online root leads to matrix_parameters. Its offline counterpart below is an ordinary row,
// not a twin, and leads to OfflineMenuDTM instead, so its submenus are not subject to the _OFFLINE
// check.
inline constexpr MenuEntry kRootMenuEntries[] = {
    submenu("matrix_parameters"),
    submenu("device_data"),
};
inline constexpr MenuEntry kOfflineRootMenuEntries[] = {
    submenu("OfflineMenuDTM"),
    submenu("device_data"),
};
// descriptor, message and date also appear in device_data, and polling_address in hart_specific.
inline constexpr MenuEntry kUploadVariablesEntries[] = {
    variable("descriptor"),
    variable("message"),
    variable("date"),
    variable("polling_address"),
};
inline constexpr MenuEntry kMenuObserveTrendEntries[] = {
    variable("parMeasuredValue"),
    variable("parMeasuredDistance"),
    variable("parMeasuredLevel"),
    variable("parEchoQuality"),
    variable("parEOPShiftRaw"),
    variable("parAmplitudeEOP"),
    variable("parEOPSlope"),
    variable("parCurrentOutput"),
};
// The variables of an upload from the device, in the order of the upload.
inline constexpr MenuEntry kUploadedParameters[] = {
    read_only(variable("parCommAddress")),
    read_only(variable("parOperationMode")),
    read_only(variable("parOperationCode")),
    variable("parDownloadMode"),
    variable("parLevelUllageMode"),
    variable("parDistanceUnit"),
    variable("parLinearisation"),
    variable("parCustomerUnit"),
    variable("parTankProperties"),
    variable("parDielectricConstant"),
    variable("parProcessProperties"),
    variable("parCheckDistance"),
    variable("parCurrentOutputMode"),
    variable("parProbeShortend"),
    variable("parFormatDisplay_ft"),
    read_only(variable("parEditRangeMaxSampleDist")),
    read_only(variable("parAbsMaxMessDist")),
    read_only(variable("parWireType")),
    variable("parNoOfDecimals"),
    variable("parSeparationCharacter"),
    variable("parProbeFree"),
    variable("parFullCalibration"),
    read_only(variable("parStartMappingRecord")),
    variable("parHighBlockingDistance"),
    variable("parOffsetOfMeasuredDistance"),
    variable("parEmptyCalibration"),
    variable("parSimulation"),
    read_only(variable("parEOPEvaluation")),
    read_only(variable("parThresholdNear")),
    variable("parReactionLostEcho"),
    read_only(variable("parEchoLostRampUp")),
    read_only(variable("parEchoLostRampDown")),
    read_only(variable("parHystereseWidth")),
    read_only(variable("parHKStatistik")),
    variable("parOutputOnAlarm"),
    variable("parDelayTimeOnLostEcho"),
    read_only(variable("parMamFilterLength")),
    read_only(variable("parFirstEchoFactor")),
    variable("parInSafetyDistance"),
    variable("parOutputDamping"),
    read_only(variable("parMamFilterBorder")),
    variable("parEchoQuality"),
    variable("parOutputAtError"),
    variable("parRampInPercentPerMin"),
    variable("parSimulationValueCurrent"),
    variable("parSimulationValueLevel"),
    read_only(variable("parThresholdFar")),
    variable("parDeleteMapping"),
    read_only(variable("parSuppressionDistance")),
    variable("parCylinderVessel"),
    variable("parFixedCurrentValue"),
    variable("parProbeLengthSetup"),
    variable("parProbeLength"),
    variable("par4mAValue"),
    variable("par20mAValue"),
    variable("parMaxVolume"),
    variable("parSimulationValueVolume"),
    variable("tag"),
    variable("parTagNumber"),
    variable("descriptor"),
    variable("message"),
    variable("date"),
    read_only(variable("device_id")),
    read_only(variable("write_protect")),
    read_only(variable("universal_revision")),
    read_only(variable("transmitter_revision")),
    read_only(variable("software_revision")),
    read_only(variable("hardware_revision")),
    variable("parEndOfProbe"),
    variable("parLevelWithinSafetyDistance"),
    variable("parAcknowledgeAlarm"),
    variable("parBrokenProbeDetection"),
    variable("parThresholdMainValue"),
    variable("parLanguage"),
    variable("parBackToHome"),
    read_only(variable("parAmplitudeOverThreshold")),
    read_only(variable("parAmplitudeEOP")),
    read_only(variable("parUnfilteredDistance")),
    read_only(variable("parCalcEdgeParameter")),
    read_only(variable("parCurrentFirstEchoFactor")),
    read_only(variable("parDetectedSignals")),
    read_only(variable("parDeviceName")),
    read_only(variable("parOrderCode")),
    read_only(variable("parLowPassFilter")),
    read_only(variable("parUnfilteredDistanceRaw")),
    read_only(variable("parEOPPosition")),
    read_only(variable("parLevelSpeed")),
    read_only(variable("parFilterBreite")),
    read_only(variable("parStaticMapAverage")),
    read_only(variable("parStaticMapSmooth")),
    read_only(variable("parRangeStaticMap")),
    read_only(variable("parDynamicMapSmooth")),
    read_only(variable("parThresholdAttenuationConst")),
    read_only(variable("parEdgeDetectionMode")),
    read_only(variable("parEdgeParameter")),
    read_only(variable("parAmplitudeBelowMax")),
    read_only(variable("parEOPInUpperArea")),
    read_only(variable("parRangeUpperArea")),
    read_only(variable("parReflectionFactorNear")),
    read_only(variable("parMaterialAttenuationConst")),
    read_only(variable("parEOPReflectionFactorFar")),
    read_only(variable("parEOPShiftRaw")),
    read_only(variable("parEOPShiftFiltered")),
    read_only(variable("parEOPSlope")),
    read_only(variable("parHfModul")),
    read_only(variable("parZeroDistance")),
    read_only(variable("parVoltageOffset")),
    read_only(variable("parPositionOfReferencePulse")),
    read_only(variable("parAmplOfReferencePulse")),
    read_only(variable("parMicrofactor")),
    read_only(variable("parInactiveLength")),
    read_only(variable("parLowBlockingDistance")),
    read_only(variable("parSignalNear")),
    read_only(variable("parSignalAttenuationConst")),
    read_only(variable("parSignalFar")),
    read_only(variable("parBPHighBlockingDistance")),
    read_only(variable("parBPLowBlockingDistance")),
    read_only(variable("parBPReflectionFactor")),
    read_only(variable("parGlandFailure")),
    read_only(variable("parLostContact")),
    read_only(variable("parLCThreshold")),
    read_only(variable("parDisplayVersion")),
    read_only(variable("parCalculatedCycleTime")),
    read_only(variable("parSwVersion")),
    read_only(variable("parParamVersion")),
    read_only(variable("parDAAdjust4mA")),
    read_only(variable("parDAAdjust20mA")),
    read_only(variable("parDeviceIDNumber")),
    read_only(variable("parDaaIndex1")),
    read_only(variable("parDaaIndex2")),
    read_only(variable("parDaaRdWrValue")),
    read_only(variable("parErrorStateOfAlgorithm")),
    read_only(variable("parStateOfAlgorithm")),
    variable("parClearLastError"),
    variable("parMeasuredValue"),
    read_only(variable("parTableNumber")),
    read_only(variable("parInputLevelHalfAutomatic")),
    read_only(variable("parInputLevelManual")),
    read_only(variable("parInputVolume")),
    variable("parPresMapRange"),
    variable("parCurrentOutput"),
    read_only(variable("parProtSoftVersionString")),
    read_only(variable("parSerialNumber")),
    variable("parPreambles"),
    variable("parMeasuredDistance"),
    variable("parMeasuredLevel"),
    variable("parLocalCustomerUnit_StdLin"),
};
// The upload order is kUploadedParameters followed by every table point, so the points always come
// last. kUploadedParameters uses parAcknowledgeAlarm rather than its _LOCAL form and carries no
// parReset_LOCAL, the same two choices the SAFETY_SETTINGS and OPERATING_PARAMETER twins make.
inline constexpr auto kUploadMenuDTMEntries = join(kUploadedParameters, kTablePointEntries);
// Its row sets no label, so the label stays empty.
inline constexpr MenuEntry kHEADERPARAMETERSEntries[] = {
    variable("device_type"),
};
// The first two entries are members of the DTMData collection, so only DTMData is checked against
// the registry. The second is marked read-only on the entry itself, since this menu has no offline
// twin.
inline constexpr MenuEntry kZEKConnectionMenuEntries[] = {
    member("DTMData", "TAG"),
    read_only(member("DTMData", "ADDRESSNr")),
    variable("__ZEK__DynAvailTime"),
    variable("__ZEK__StaticAvailTime"),
    variable("__ZEK__RefreshOnConnect"),
};
// Starts with a method entry, which the final check looks up as host::kind::kMethod through
// kind_code.
inline constexpr MenuEntry kMenuDiagnosisEntries[] = {
    method("__ZEK__ResetCCFMethod"),
    variable("device_status"),
    variable("xmtr_specific_status_0"),
    variable("xmtr_specific_status_1"),
    variable("xmtr_specific_status_2"),
    variable("xmtr_specific_status_3"),
    variable("xmtr_specific_status_4"),
    variable("xmtr_specific_status_5"),
};
inline constexpr MenuEntry kMenuHeaderEntries[] = {
    variable("device_type"),
    variable("software_revision"),
    variable("tag"),
    variable("parMeasuredValue"),
    variable("parCurrentOutput"),
    variable("parActualError"),
    variable("write_protect"),
    variable("metaDeviceType_local"),
    variable("parMeasuredDistance"),
};
// Holds the same entries as kRootMenuEntries, as kMenuPrintOfflineEntries does for
// kOfflineRootMenuEntries. Each is a separate array, so a change to a root menu does not carry
// over to its print menu.
inline constexpr MenuEntry kMenuPrintOnlineEntries[] = {
    submenu("matrix_parameters"),
    submenu("device_data"),
};
inline constexpr MenuEntry kMenuPrintOfflineEntries[] = {
    submenu("OfflineMenuDTM"),
    submenu("device_data"),
};
// Uses parReset, where menu_Reset uses parReset_LOCAL. Both must be registered variables for the
// final check.
inline constexpr MenuEntry kMenuResetHiddenEntries[] = {
    variable("parReset"),
};
inline constexpr MenuEntry kMenuResetEntries[] = {
    variable("parReset_LOCAL"),
};
inline constexpr MenuEntry kMenuLockEntries[] = {
    variable("parOperationCode"),
};
inline constexpr MenuEntry kMenuSimulationEntries[] = {
    variable("parSimulation"),
    variable("parSimulationValueLevel"),
    variable("parSimulationValueVolume"),
    variable("parSimulationValueCurrent"),
};
inline constexpr MenuEntry kINSERTLANGUAGESMENUEntries[] = {
    variable("INSERT_LANGUAGES"),
};
// The unit variable and the two methods come before the table points. join then forms
// kLinMenu0000Entries with 3 plus kTablePointVariables.size() entries.
inline constexpr MenuEntry kLinMenu0000Head[] = {
    variable("parLocalCustomerUnit_StdLin"),
    method("ReadTableFromDevice_StdLin"),
    method("WriteTableToDevice_StdLin"),
};
inline constexpr auto kLinMenu0000Entries = join(kLinMenu0000Head, kTablePointEntries);
// Each list names entries of the matching online menu that its offline twin shows read-only. A
// name missing from that menu's entry items fails the build.
inline constexpr std::string_view kCALIBRATIONOFFLINEReadOnly[] = {"parProbeLengthSetup", "parCheckDistance", "parSuppressionDistance", "parStartMappingRecord"};
inline constexpr std::string_view kSAFETYSETTINGSOFFLINEReadOnly[] = {"parOperationMode"};
inline constexpr std::string_view kLENGTHADJUSTMENTOFFLINEReadOnly[] = {"parProbeShortend", "parProbeFree", "parProbeLength", "parProbeLengthSetup"};
inline constexpr std::string_view kLINEARISATIONOFFLINEReadOnly[] = {"parTableNumber", "parInputLevelHalfAutomatic", "parInputLevelManual", "parInputVolume"};
inline constexpr std::string_view kEXTENDEDCALIBRATIONOFFLINEReadOnly[] = {"parCheckDistance", "parSuppressionDistance", "parStartMappingRecord"};
inline constexpr std::string_view kOUTPUTOFFLINEReadOnly[] = {"parCommAddress", "parPreambles", "parSimulation", "parSimulationValueCurrent", "parSimulationValueLevel", "parSimulationValueVolume"};
inline constexpr std::string_view kOPERATINGPARAMETEROFFLINEReadOnly[] = {"parClearLastError"};
inline constexpr std::string_view kSYSTEMPARAMETEROFFLINEReadOnly[] = {"parProtSoftVersionString", "parSerialNumber"};

// Each twin points at its online row by name, and find_menu resolves that name at compile time.
// Renaming an online row therefore means renaming it here too.
inline constexpr OfflineTwin kCALIBRATIONOFFLINETwin = {.online = "CALIBRATION", .read_only = kCALIBRATIONOFFLINEReadOnly};
// Besides one read-only name, this twin swaps parAcknowledgeAlarm_LOCAL for parAcknowledgeAlarm.
// replace must be an entry of SAFETY_SETTINGS, and replacement a registered variable.
inline constexpr OfflineTwin kSAFETYSETTINGSOFFLINETwin = {.online = "SAFETY_SETTINGS", .read_only = kSAFETYSETTINGSOFFLINEReadOnly, .replace = "parAcknowledgeAlarm_LOCAL", .replacement = "parAcknowledgeAlarm"};
inline constexpr OfflineTwin kLENGTHADJUSTMENTOFFLINETwin = {.online = "LENGTH_ADJUSTMENT", .read_only = kLENGTHADJUSTMENTOFFLINEReadOnly};
inline constexpr OfflineTwin kLINEARISATIONOFFLINETwin = {.online = "LINEARISATION", .read_only = kLINEARISATIONOFFLINEReadOnly};
inline constexpr OfflineTwin kEXTENDEDCALIBRATIONOFFLINETwin = {.online = "EXTENDED_CALIBRATION", .read_only = kEXTENDEDCALIBRATIONOFFLINEReadOnly};
inline constexpr OfflineTwin kOUTPUTOFFLINETwin = {.online = "OUTPUT", .read_only = kOUTPUTOFFLINEReadOnly};
// The DISPLAY and SERVICE_MENU twins set only online, so they list no read-only, replaced or
// omitted entry. SERVICE_MENU still needs the service_lv_*_OFFLINE names registered for its
// submenus.
inline constexpr OfflineTwin kDISPLAYOFFLINETwin = {.online = "DISPLAY"};
inline constexpr OfflineTwin kSERVICEMENUOFFLINETwin = {.online = "SERVICE_MENU"};
// The omitted entry must be an item of OPERATING_PARAMETER. Omitting a second entry is not
// possible, because omit holds one name.
inline constexpr OfflineTwin kOPERATINGPARAMETEROFFLINETwin = {.online = "OPERATING_PARAMETER", .read_only = kOPERATINGPARAMETEROFFLINEReadOnly, .omit = "parReset_LOCAL"};
inline constexpr OfflineTwin kSYSTEMPARAMETEROFFLINETwin = {.online = "SYSTEM_PARAMETER", .read_only = kSYSTEMPARAMETEROFFLINEReadOnly};
// Each service twin sets all_read_only and lists no names, so it needs no update when its online
// menu's entries change.
inline constexpr OfflineTwin kServiceLv0OFFLINETwin = {.online = "service_lv_0", .all_read_only = true};
inline constexpr OfflineTwin kServiceLv1OFFLINETwin = {.online = "service_lv_1", .all_read_only = true};
inline constexpr OfflineTwin kServiceLv2OFFLINETwin = {.online = "service_lv_2", .all_read_only = true};
inline constexpr OfflineTwin kServiceLv3OFFLINETwin = {.online = "service_lv_3", .all_read_only = true};
inline constexpr OfflineTwin kServiceLv4OFFLINETwin = {.online = "service_lv_4", .all_read_only = true};
inline constexpr OfflineTwin kServiceLv5OFFLINETwin = {.online = "service_lv_5", .all_read_only = true};
inline constexpr OfflineTwin kServiceLv6OFFLINETwin = {.online = "service_lv_6", .all_read_only = true};
inline constexpr OfflineTwin kServiceLv7OFFLINETwin = {.online = "service_lv_7", .all_read_only = true};
inline constexpr OfflineTwin kServiceLv8OFFLINETwin = {.online = "service_lv_8", .all_read_only = true};
inline constexpr OfflineTwin kServiceLv9OFFLINETwin = {.online = "service_lv_9", .all_read_only = true};
inline constexpr OfflineTwin kServiceLv10OFFLINETwin = {.online = "service_lv_10", .all_read_only = true};
inline constexpr OfflineTwin kServiceLv11OFFLINETwin = {.online = "service_lv_11", .all_read_only = true};
inline constexpr OfflineTwin kServiceLv12OFFLINETwin = {.online = "service_lv_12", .all_read_only = true};
inline constexpr OfflineTwin kServiceLv13OFFLINETwin = {.online = "service_lv_13", .all_read_only = true};
inline constexpr OfflineTwin kServiceLv15OFFLINETwin = {.online = "service_lv_15", .all_read_only = true};
// Its name does not follow the _OFFLINE spelling, so has_offline_twin would not find it for
// matrix_parameters. No twin's online menu lists matrix_parameters as a submenu, so the check
// never asks.
inline constexpr OfflineTwin kOfflineMenuDtmTwin = {.online = "matrix_parameters"};

// to_array deduces the row count, so adding a row needs no size edit. find_menu returns a row's
// position and stops at the first match, so a duplicated name would hide the later row. Only the
// matrix_parameters row sets last_entry_if, using the kServiceMenuShown condition for its last
// entry, SERVICE_MENU.
inline constexpr std::array kMenus = std::to_array<Menu>({
    {.name = "CALIBRATION", .label = texts::kMenuBasicSetup, .entries = kCALIBRATIONEntries},
    {.name = "SAFETY_SETTINGS", .label = texts::kMenuSafetySettings, .entries = kSAFETYSETTINGSEntries},
    {.name = "LENGTH_ADJUSTMENT", .label = texts::kMenuLengthAdjustment, .entries = kLENGTHADJUSTMENTEntries},
    {.name = "LINEARISATION", .label = texts::kMenuLinearisation, .entries = kLINEARISATIONEntries},
    {.name = "EXTENDED_CALIBRATION", .label = texts::kMenuExtendedCalibration, .entries = kEXTENDEDCALIBRATIONEntries},
    {.name = "OUTPUT", .label = texts::kMenuOutput, .entries = kOUTPUTEntries},
    {.name = "DISPLAY", .label = texts::kMenuDisplay, .entries = kDISPLAYEntries},
    {.name = "SERVICE_MENU", .label = texts::kMenuService, .entries = kSERVICEMENUEntries},
    {.name = "service_lv_0", .label = texts::kServiceInfo, .entries = kServiceLv0Entries},
    {.name = "service_lv_1", .label = texts::kServiceDistance, .entries = kServiceLv1Entries},
    {.name = "service_lv_2", .label = texts::kServiceEnvelope, .entries = kServiceLv2Entries},
    {.name = "service_lv_3", .label = texts::kServiceMapping, .entries = kServiceLv3Entries},
    {.name = "service_lv_4", .label = texts::kServiceEdge, .entries = kServiceLv4Entries},
    {.name = "service_lv_5", .label = texts::kServiceFirstEcho, .entries = kServiceLv5Entries},
    {.name = "service_lv_6", .label = texts::kServiceProbeEndDetection, .entries = kServiceLv6Entries},
    {.name = "service_lv_7", .label = texts::kServiceModule, .entries = kServiceLv7Entries},
    {.name = "service_lv_8", .label = texts::kServiceProbeCalibration, .entries = kServiceLv8Entries},
    {.name = "service_lv_9", .label = texts::kServiceBrokenProbe, .entries = kServiceLv9Entries},
    {.name = "service_lv_10", .label = texts::kServiceGlandFailure, .entries = kServiceLv10Entries},
    {.name = "service_lv_11", .label = texts::kServiceHfCableFailure, .entries = kServiceLv11Entries},
    {.name = "service_lv_12", .label = texts::kServiceSystem1, .entries = kServiceLv12Entries},
    {.name = "service_lv_13", .label = texts::kServiceSystem2, .entries = kServiceLv13Entries},
    {.name = "service_lv_15", .label = texts::kServiceDebug, .entries = kServiceLv15Entries},
    {.name = "OPERATING_PARAMETER", .label = texts::kMenuDiagnostics, .entries = kOPERATINGPARAMETEREntries},
    {.name = "SYSTEM_PARAMETER", .label = texts::kMenuSystemParameters, .entries = kSYSTEMPARAMETEREntries},
    {.name = "matrix_parameters", .label = texts::kMenuMatrixGroupSelection, .entries = kMatrixParametersEntries, .last_entry_if = conditions::condition(conditions::kServiceMenuShown)},
    {.name = "device_data", .label = texts::kMenuDeviceData, .entries = kDeviceDataEntries},
    {.name = "hart_specific", .label = texts::kMenuHartOutput, .entries = kHartSpecificEntries},
    {.name = "root_menu", .label = "Online", .entries = kRootMenuEntries},
    {.name = "offline_root_menu", .label = "Offline", .entries = kOfflineRootMenuEntries},
    {.name = "upload_variables", .label = "UPLOAD", .entries = kUploadVariablesEntries},
    {.name = "menuObserveTrend", .label = "Observe", .entries = kMenuObserveTrendEntries},
    {.name = "UploadMenuDTM", .label = "UPLOAD_MENU_DTM", .entries = kUploadMenuDTMEntries},
    {.name = "OfflineMenuDTM", .twin = kOfflineMenuDtmTwin},
    {.name = "CALIBRATION_OFFLINE", .twin = kCALIBRATIONOFFLINETwin},
    {.name = "SAFETY_SETTINGS_OFFLINE", .twin = kSAFETYSETTINGSOFFLINETwin},
    {.name = "LENGTH_ADJUSTMENT_OFFLINE", .twin = kLENGTHADJUSTMENTOFFLINETwin},
    {.name = "LINEARISATION_OFFLINE", .twin = kLINEARISATIONOFFLINETwin},
    {.name = "EXTENDED_CALIBRATION_OFFLINE", .twin = kEXTENDEDCALIBRATIONOFFLINETwin},
    {.name = "OUTPUT_OFFLINE", .twin = kOUTPUTOFFLINETwin},
    {.name = "DISPLAY_OFFLINE", .twin = kDISPLAYOFFLINETwin},
    {.name = "SERVICE_MENU_OFFLINE", .twin = kSERVICEMENUOFFLINETwin},
    {.name = "service_lv_0_OFFLINE", .twin = kServiceLv0OFFLINETwin},
    {.name = "service_lv_1_OFFLINE", .twin = kServiceLv1OFFLINETwin},
    {.name = "service_lv_2_OFFLINE", .twin = kServiceLv2OFFLINETwin},
    {.name = "service_lv_3_OFFLINE", .twin = kServiceLv3OFFLINETwin},
    {.name = "service_lv_4_OFFLINE", .twin = kServiceLv4OFFLINETwin},
    {.name = "service_lv_5_OFFLINE", .twin = kServiceLv5OFFLINETwin},
    {.name = "service_lv_6_OFFLINE", .twin = kServiceLv6OFFLINETwin},
    {.name = "service_lv_7_OFFLINE", .twin = kServiceLv7OFFLINETwin},
    {.name = "service_lv_8_OFFLINE", .twin = kServiceLv8OFFLINETwin},
    {.name = "service_lv_9_OFFLINE", .twin = kServiceLv9OFFLINETwin},
    {.name = "service_lv_10_OFFLINE", .twin = kServiceLv10OFFLINETwin},
    {.name = "service_lv_11_OFFLINE", .twin = kServiceLv11OFFLINETwin},
    {.name = "service_lv_12_OFFLINE", .twin = kServiceLv12OFFLINETwin},
    {.name = "service_lv_13_OFFLINE", .twin = kServiceLv13OFFLINETwin},
    {.name = "service_lv_15_OFFLINE", .twin = kServiceLv15OFFLINETwin},
    {.name = "OPERATING_PARAMETER_OFFLINE", .twin = kOPERATINGPARAMETEROFFLINETwin},
    {.name = "SYSTEM_PARAMETER_OFFLINE", .twin = kSYSTEMPARAMETEROFFLINETwin},
    {.name = "HEADER_PARAMETERS", .entries = kHEADERPARAMETERSEntries},
    {.name = "__ZEK__connection_menu", .label = texts::kMenuCommunication, .entries = kZEKConnectionMenuEntries},
    {.name = "menu_Diagnosis", .label = "Diagnosis", .entries = kMenuDiagnosisEntries},
    {.name = "menu_Header", .label = "Header", .entries = kMenuHeaderEntries},
    {.name = "menu_Print_Online", .entries = kMenuPrintOnlineEntries},
    {.name = "menu_Print_Offline", .entries = kMenuPrintOfflineEntries},
    {.name = "menu_Reset_hidden", .label = "Reset", .entries = kMenuResetHiddenEntries},
    {.name = "menu_Reset", .label = "Reset", .entries = kMenuResetEntries},
    {.name = "menu_Lock", .label = texts::kMenuLocking, .entries = kMenuLockEntries},
    {.name = "menu_Simulation", .label = "Simulation", .entries = kMenuSimulationEntries},
    {.name = "INSERT_LANGUAGES_MENU", .label = "INSERT LANGUAGES", .entries = kINSERTLANGUAGESMENUEntries},
    {.name = "LinMenu_00_00", .label = "LinMenu_00", .entries = kLinMenu0000Entries},
});

// ---- checks at compile time ----

// The position of a menu's row, or -1.
constexpr int find_menu(std::string_view name) {
  // A linear, case-sensitive scan for an exact name, so "calibration" yields -1. The result is a
  // signed int so that -1 can mark absence; test it before indexing kMenus.
  for (std::size_t i = 0; i < kMenus.size(); ++i)
    if (kMenus[i].name == name) return static_cast<int>(i);
  return -1;
}

// Translates an entry kind into the host kind code passed to registry::ordinal_of. Every
// enumerator returns inside the switch; the trailing -1 is reached only for a value outside the
// four.
constexpr std::int32_t kind_code(EntryKind k) {
  switch (k) {
    case EntryKind::Variable: return host::kind::kVariable;
    case EntryKind::Menu: return host::kind::kMenu;
    case EntryKind::Method: return host::kind::kMethod;
    // Collection members are looked up as collections because item holds the collection name.
    case EntryKind::CollectionMember: return host::kind::kCollection;
  }
  return -1;
}

// The registered offline twin of a submenu: its name followed by "_OFFLINE".
constexpr bool has_offline_twin(std::string_view name) {
  for (const auto& m : registry::kMenuNames)
    if (m.size() == name.size() + kOfflineSuffix.size() && m.substr(0, name.size()) == name &&
        m.substr(name.size()) == kOfflineSuffix)
      return true;
  return false;
}

// Compares only item and ignores kind, so a collection member matches by its collection name. Twin
// read-only, replace and omit names therefore refer to item names.
constexpr bool names_an_entry(const Menu& menu, std::string_view name) {
  for (const auto& e : menu.entries)
    if (e.item == name) return true;
  return false;
}

// Runs once at compile time over every row. Any false result stops the build with the single
// message below, which does not say which row failed.
static_assert([] {
  for (const auto& m : kMenus) {
    for (const auto& e : m.entries)
      if (registry::ordinal_of(e.item, kind_code(e.kind)) < 0) return false;
    // Twin rows have empty entries, so the loop above did nothing for them; these checks cover
    // them instead.
    if (!m.twin.online.empty()) {
      // A misspelt online name gives -1 and fails here, before the cast below could turn it into
      // an index.
      int at = find_menu(m.twin.online);
      if (at < 0) return false;
      const Menu& online = kMenus[static_cast<std::size_t>(at)];
      // Rejects a twin of a twin, so each twin resolves in one step to a row with its own entries.
      if (!online.twin.online.empty()) return false;
      // Every submenu the online menu lists must have a registered _OFFLINE name, because the
      // offline menu shows those twins in its place.
      for (const auto& e : online.entries)
        if (e.kind == EntryKind::Menu && !has_offline_twin(e.item)) return false;
      // Each read-only name must be an entry item of the online menu. Duplicate names in a list
      // are not rejected.
      for (auto n : m.twin.read_only)
        if (!names_an_entry(online, n)) return false;
      // replace must be an entry item of the online menu. replacement must be a registered
      // variable but need not appear in that menu.
      if (!m.twin.replace.empty() && (!names_an_entry(online, m.twin.replace) ||
                                      registry::ordinal_of(m.twin.replacement, host::kind::kVariable) < 0))
        return false;
      // An empty field skips its check, which is why the OfflineTwin defaults are empty views.
      if (!m.twin.omit.empty() && !names_an_entry(online, m.twin.omit)) return false;
    }
    // Applies to every row, including those left with the default empty condition.
    if (!conditions::well_formed(m.last_entry_if)) return false;
  }
  return true;
}(), "every menu entry names a registered item of its kind, and every twin differs only in entries it has");

}  // namespace kernel::menus
