/*
 * Keeps the device parameters as one constexpr table and derives the rest from it at compile time.
 * parameter_number finds a variable's number as 16 bits, kValueElementCount counts the rows that
 * have a value element, and device_parameters_except lists every variable but one in table order.
 * Each consteval helper throws when a name or number does not fit, and a throw during constant
 * evaluation stops the build. Nothing here changes at run time: callers only read the table and
 * the arrays derived from it.
 */
#pragma once
// The device parameters by parameter number: the variable that holds each value and the
// variable that holds its unit (nul_unit where the value has none). The value and unit arrays
// and the refresh lists of a reset and of an unlock are all derived from this one table.
#include <array>
#include <cstdint>
#include <string_view>

namespace kernel::device {

// A row's position is not its parameter number. Rows follow the table's own order, not ascending
// numbers, so a look-up by name scans the rows, and derived lists keep that row order.
struct DeviceParameter {
  // parameter_number accepts only 0 through 32767, and parOperationCode holds 0.
  std::int32_t number;
  std::string_view variable;
  // In this table the unit is always parCustomerUnit, parDistanceUnit or nul_unit. The two unit
  // variables have rows of their own, with nul_unit as their unit.
  std::string_view unit;
  // Only parDisplayTest sets this to false, so kValueElementCount is one below the row count.
  bool value_element = true;  // false: reached by its unit element only
};

// Naming the element type in std::to_array lets each row use designated initialisers while the
// size is deduced, so adding a row needs no count edited by hand. Numbers are not sorted: 59 comes
// first, and 0 appears near the end.
inline constexpr std::array kDeviceParameters = std::to_array<DeviceParameter>({
    {.number = 59, .variable = "parMeasuredValue", .unit = "parCustomerUnit"},
    {.number = 376, .variable = "parTankProperties", .unit = "nul_unit"},
    {.number = 202, .variable = "parDielectricConstant", .unit = "nul_unit"},
    {.number = 380, .variable = "parProcessProperties", .unit = "nul_unit"},
    {.number = 45, .variable = "parEmptyCalibration", .unit = "parDistanceUnit"},
    {.number = 62, .variable = "parFullCalibration", .unit = "parDistanceUnit"},
    {.number = 34, .variable = "parOutputOnAlarm", .unit = "nul_unit"},
    {.number = 52, .variable = "parOutputAtError", .unit = "nul_unit"},
    {.number = 107, .variable = "parReactionLostEcho", .unit = "nul_unit"},
    {.number = 122, .variable = "parRampInPercentPerMin", .unit = "nul_unit"},
    {.number = 53, .variable = "parDelayTimeOnLostEcho", .unit = "nul_unit"},
    {.number = 109, .variable = "parLevelWithinSafetyDistance", .unit = "parDistanceUnit"},
    {.number = 88, .variable = "parInSafetyDistance", .unit = "nul_unit"},
    {.number = 68, .variable = "parAcknowledgeAlarm", .unit = "nul_unit"},
    {.number = 46, .variable = "parOperationMode", .unit = "nul_unit"},
    {.number = 381, .variable = "parBrokenProbeDetection", .unit = "nul_unit"},
    {.number = 383, .variable = "parEndOfProbe", .unit = "nul_unit"},
    {.number = 385, .variable = "parProbeShortend", .unit = "nul_unit"},
    {.number = 387, .variable = "parProbeFree", .unit = "nul_unit"},
    {.number = 389, .variable = "parProbeLength", .unit = "parDistanceUnit"},
    {.number = 391, .variable = "parProbeLengthSetup", .unit = "nul_unit"},
    {.number = 126, .variable = "parLevelUllageMode", .unit = "nul_unit"},
    {.number = 55, .variable = "parLinearisation", .unit = "nul_unit"},
    {.number = 26, .variable = "parCustomerUnit", .unit = "nul_unit"},
    {.number = 61, .variable = "parTableNumber", .unit = "nul_unit"},
    {.number = 57, .variable = "parInputLevelHalfAutomatic", .unit = "parDistanceUnit"},
    {.number = 58, .variable = "parInputLevelManual", .unit = "parDistanceUnit"},
    {.number = 60, .variable = "parInputVolume", .unit = "parCustomerUnit"},
    {.number = 56, .variable = "parMaxVolume", .unit = "parCustomerUnit"},
    {.number = 121, .variable = "parCylinderVessel", .unit = "parDistanceUnit"},
    {.number = 244, .variable = "parCheckDistance", .unit = "nul_unit"},
    {.number = 82, .variable = "parSuppressionDistance", .unit = "parDistanceUnit"},
    {.number = 110, .variable = "parStartMappingRecord", .unit = "nul_unit"},
    {.number = 245, .variable = "parPresMapRange", .unit = "parDistanceUnit"},
    {.number = 400, .variable = "parDeleteMapping", .unit = "nul_unit"},
    {.number = 405, .variable = "parEchoQuality", .unit = "nul_unit"},
    {.number = 98, .variable = "parOffsetOfMeasuredDistance", .unit = "parDistanceUnit"},
    {.number = 42, .variable = "parOutputDamping", .unit = "nul_unit"},
    {.number = 401, .variable = "parHighBlockingDistance", .unit = "parDistanceUnit"},
    {.number = 13, .variable = "parCommAddress", .unit = "nul_unit"},
    {.number = 14, .variable = "parPreambles", .unit = "nul_unit"},
    {.number = 123, .variable = "parThresholdMainValue", .unit = "nul_unit"},
    {.number = 450, .variable = "parCurrentOutputMode", .unit = "nul_unit"},
    {.number = 207, .variable = "parFixedCurrentValue", .unit = "nul_unit"},
    {.number = 33, .variable = "parSimulation", .unit = "nul_unit"},
    {.number = 37, .variable = "parSimulationValueCurrent", .unit = "nul_unit"},
    {.number = 66, .variable = "parSimulationValueLevel", .unit = "parDistanceUnit"},
    {.number = 67, .variable = "parSimulationValueVolume", .unit = "parCustomerUnit"},
    {.number = 54, .variable = "parCurrentOutput", .unit = "nul_unit"},
    {.number = 451, .variable = "par4mAValue", .unit = "parCustomerUnit"},
    {.number = 452, .variable = "par20mAValue", .unit = "parCustomerUnit"},
    {.number = 118, .variable = "parLanguage", .unit = "nul_unit"},
    {.number = 117, .variable = "parBackToHome", .unit = "nul_unit"},
    {.number = 108, .variable = "parFormatDisplay_ft", .unit = "nul_unit"},
    {.number = 114, .variable = "parNoOfDecimals", .unit = "nul_unit"},
    {.number = 43, .variable = "parSeparationCharacter", .unit = "nul_unit"},
    {.number = 105, .variable = "parDisplayTest", .unit = "nul_unit", .value_element = false},
    {.number = 2, .variable = "parActualError", .unit = "nul_unit"},
    {.number = 3, .variable = "parLastError", .unit = "nul_unit"},
    {.number = 111, .variable = "parClearLastError", .unit = "nul_unit"},
    {.number = 35, .variable = "parReset", .unit = "nul_unit"},
    {.number = 0, .variable = "parOperationCode", .unit = "nul_unit"},
    {.number = 44, .variable = "parMeasuredDistance", .unit = "parDistanceUnit"},
    {.number = 48, .variable = "parMeasuredLevel", .unit = "parDistanceUnit"},
    {.number = 250, .variable = "parApplicationParameter", .unit = "nul_unit"},
    {.number = 371, .variable = "parTagNumber", .unit = "nul_unit"},
    {.number = 81, .variable = "parProtSoftVersionString", .unit = "nul_unit"},
    {.number = 192, .variable = "parSerialNumber", .unit = "nul_unit"},
    {.number = 25, .variable = "parDistanceUnit", .unit = "nul_unit"},
    {.number = 130, .variable = "parDownloadMode", .unit = "nul_unit"},
    {.number = 406, .variable = "parAmplitudeOverThreshold", .unit = "nul_unit"},
    {.number = 407, .variable = "parAmplitudeEOP", .unit = "nul_unit"},
    {.number = 134, .variable = "parUnfilteredDistance", .unit = "parDistanceUnit"},
    {.number = 90, .variable = "parCalcEdgeParameter", .unit = "nul_unit"},
    {.number = 135, .variable = "parCurrentFirstEchoFactor", .unit = "nul_unit"},
    {.number = 408, .variable = "parDetectedSignals", .unit = "nul_unit"},
    {.number = 247, .variable = "parDeviceName", .unit = "nul_unit"},
    {.number = 193, .variable = "parOrderCode", .unit = "nul_unit"},
    {.number = 91, .variable = "parMamFilterLength", .unit = "nul_unit"},
    {.number = 92, .variable = "parMamFilterBorder", .unit = "nul_unit"},
    {.number = 146, .variable = "parLowPassFilter", .unit = "nul_unit"},
    {.number = 95, .variable = "parHystereseWidth", .unit = "parDistanceUnit"},
    {.number = 153, .variable = "parEchoLostRampUp", .unit = "parDistanceUnit"},
    {.number = 154, .variable = "parEchoLostRampDown", .unit = "parDistanceUnit"},
    {.number = 155, .variable = "parUnfilteredDistanceRaw", .unit = "parDistanceUnit"},
    {.number = 409, .variable = "parEOPPosition", .unit = "parDistanceUnit"},
    {.number = 177, .variable = "parLevelSpeed", .unit = "parDistanceUnit"},
    {.number = 94, .variable = "parHKStatistik", .unit = "nul_unit"},
    {.number = 96, .variable = "parFilterBreite", .unit = "parDistanceUnit"},
    {.number = 410, .variable = "parStaticMapAverage", .unit = "nul_unit"},
    {.number = 411, .variable = "parStaticMapSmooth", .unit = "parDistanceUnit"},
    {.number = 412, .variable = "parRangeStaticMap", .unit = "parDistanceUnit"},
    {.number = 413, .variable = "parDynamicMapSmooth", .unit = "parDistanceUnit"},
    {.number = 414, .variable = "parThresholdNear", .unit = "nul_unit"},
    {.number = 415, .variable = "parThresholdAttenuationConst", .unit = "parDistanceUnit"},
    {.number = 416, .variable = "parThresholdFar", .unit = "nul_unit"},
    {.number = 187, .variable = "parEdgeDetectionMode", .unit = "nul_unit"},
    {.number = 145, .variable = "parEdgeParameter", .unit = "nul_unit"},
    {.number = 148, .variable = "parFirstEchoFactor", .unit = "nul_unit"},
    {.number = 417, .variable = "parAmplitudeBelowMax", .unit = "nul_unit"},
    {.number = 418, .variable = "parEOPEvaluation", .unit = "nul_unit"},
    {.number = 419, .variable = "parEOPInUpperArea", .unit = "nul_unit"},
    {.number = 420, .variable = "parRangeUpperArea", .unit = "parDistanceUnit"},
    {.number = 421, .variable = "parReflectionFactorNear", .unit = "nul_unit"},
    {.number = 422, .variable = "parMaterialAttenuationConst", .unit = "parDistanceUnit"},
    {.number = 423, .variable = "parEOPReflectionFactorFar", .unit = "nul_unit"},
    {.number = 424, .variable = "parEOPShiftRaw", .unit = "parDistanceUnit"},
    {.number = 425, .variable = "parEOPShiftFiltered", .unit = "parDistanceUnit"},
    {.number = 426, .variable = "parEOPSlope", .unit = "nul_unit"},
    {.number = 40, .variable = "parHfModul", .unit = "nul_unit"},
    {.number = 160, .variable = "parZeroDistance", .unit = "parDistanceUnit"},
    {.number = 428, .variable = "parVoltageOffset", .unit = "nul_unit"},
    {.number = 158, .variable = "parPositionOfReferencePulse", .unit = "parDistanceUnit"},
    {.number = 159, .variable = "parAmplOfReferencePulse", .unit = "nul_unit"},
    {.number = 430, .variable = "parMicrofactor", .unit = "nul_unit"},
    {.number = 166, .variable = "parInactiveLength", .unit = "parDistanceUnit"},
    {.number = 432, .variable = "parLowBlockingDistance", .unit = "parDistanceUnit"},
    {.number = 85, .variable = "parAbsMaxMessDist", .unit = "parDistanceUnit"},
    {.number = 434, .variable = "parSignalNear", .unit = "nul_unit"},
    {.number = 436, .variable = "parSignalAttenuationConst", .unit = "parDistanceUnit"},
    {.number = 437, .variable = "parSignalFar", .unit = "nul_unit"},
    {.number = 459, .variable = "parEditRangeMaxSampleDist", .unit = "parDistanceUnit"},
    {.number = 440, .variable = "parBPHighBlockingDistance", .unit = "parDistanceUnit"},
    {.number = 441, .variable = "parBPLowBlockingDistance", .unit = "parDistanceUnit"},
    {.number = 442, .variable = "parBPReflectionFactor", .unit = "nul_unit"},
    {.number = 443, .variable = "parGlandFailure", .unit = "nul_unit"},
    {.number = 444, .variable = "parLostContact", .unit = "nul_unit"},
    {.number = 445, .variable = "parLCThreshold", .unit = "nul_unit"},
    {.number = 449, .variable = "parWireType", .unit = "nul_unit"},
    {.number = 78, .variable = "parDisplayVersion", .unit = "nul_unit"},
    {.number = 186, .variable = "parCalculatedCycleTime", .unit = "nul_unit"},
    {.number = 181, .variable = "parSwVersion", .unit = "nul_unit"},
    {.number = 204, .variable = "parParamVersion", .unit = "nul_unit"},
    {.number = 63, .variable = "parDAAdjust4mA", .unit = "nul_unit"},
    {.number = 120, .variable = "parDAAdjust20mA", .unit = "nul_unit"},
    {.number = 461, .variable = "parDeviceIDNumber", .unit = "nul_unit"},
    {.number = 64, .variable = "parDaaIndex1", .unit = "nul_unit"},
    {.number = 65, .variable = "parDaaIndex2", .unit = "nul_unit"},
    {.number = 80, .variable = "parDaaRdWrValue", .unit = "nul_unit"},
    {.number = 132, .variable = "parErrorStateOfAlgorithm", .unit = "nul_unit"},
    {.number = 133, .variable = "parStateOfAlgorithm", .unit = "nul_unit"},
});

// The parameter that unlocks the others: an access code written to it opens the parameters of
// that code's level, and a data-set transfer writes it last. Its name is written here only.
inline constexpr std::string_view kUnlockParameter = "parOperationCode";

// The number of the device parameter a variable holds, from the table, at compile time.
consteval std::int16_t parameter_number(std::string_view variable) {
  // This linear scan runs only during constant evaluation, so it costs nothing at run time. The
  // first matching row wins, so a name listed twice would silently give the earlier row's number.
  for (const auto& p : kDeviceParameters)
    if (p.variable == variable) {
      // The return type holds 16 signed bits, so a number below zero or above 32767 is refused
      // here rather than truncated by the cast. For example, 461 for parDeviceIDNumber passes, but
      // 40000 would stop the build.
      if (p.number < 0 || p.number > INT16_MAX) throw "a parameter number beyond 16 bits";
      return static_cast<std::int16_t>(p.number);
    }
  // This line is reached only when no row matches. The throw makes the calling constant expression
  // ill-formed, so a misspelled variable becomes a compile error.
  throw "not a device parameter";
}
// The unlock name must be in the table and its row must hold number 0. Renaming the variable in
// only one place, or renumbering its row, fails here.
static_assert(parameter_number(kUnlockParameter) == 0);

// An immediately invoked lambda counts the rows once at compile time, with each bool adding 0 or
// 1. With parDisplayTest the only false row, the result is the table size minus one.
inline constexpr std::size_t kValueElementCount = [] {
  std::size_t n = 0;
  for (const auto& p : kDeviceParameters) n += p.value_element;
  return n;
}();

// Every device parameter but one, in table order: what the host reads again after the other
// one was written (a reset re-reads all but parReset, an unlock all but parOperationCode).
template <std::size_t N = kDeviceParameters.size() - 1>
consteval std::array<std::string_view, N> device_parameters_except(std::string_view left_out) {
  // out starts as N empty views, and at is the next free slot. Every row except the left-out one
  // is copied in table order, closing up the gap.
  std::array<std::string_view, N> out{};
  std::size_t at = 0;
  for (const auto& p : kDeviceParameters)
    if (p.variable != left_out) {
      // This check runs before each write, so out is never written past its end. With the default
      // N, a name not in the table lets every row qualify, and the last row finds at already equal
      // to N, so the build stops.
      if (at == N) throw "the parameter to leave out is not in the table";
      out[at++] = p.variable;
    }
  // at below N means more than one row was skipped, for example a name that occurs in two rows, or
  // an N larger than the table size minus one. Either way out would end in empty views, so the
  // build is stopped.
  if (at != N) throw "the parameter to leave out is not in the table";
  return out;
}

}  // namespace kernel::device
