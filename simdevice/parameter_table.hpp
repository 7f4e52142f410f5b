/*
 * Constant data describing the simulated transmitter's firmware, all fixed at compile time. It
 * holds the parameter rows of kParameters, each with its wire type, write level, factory value,
 * range bounds and accepted choices. Alongside them are the numbers the firmware treats specially,
 * the length unit codes, the bound builders that depend on the unit, the linearisation table's
 * place in the number space, and the identity and universal factory settings. A bound may name
 * another parameter or the distance unit, so a range is only fixed once Device::bound resolves it
 * against the current state. Two static_asserts at the end reject colliding or self-contradicting
 * rows, so such an edit fails to compile.
 */
#pragma once
// The transmitter's own parameter table, as its firmware keeps it: every parameter reachable by
// number through commands 174 and 175, its wire type, factory value, range and the access
// level that may write it; the 32 rows of the linearisation table; the identity and the
// settings of the universal commands. Constant data: the behaviour is in device.cpp.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace simdevice {

// How a value travels: IEEE single, unsigned / signed / enumerated / bit integers of 1 to 4
// bytes, or Latin-1 text of 16 or 32 characters.
enum class Wire : std::uint8_t { F32, U8, U16, U24, U32, I8, I16, E8, E16, B8, Text16, Text32 };

// Bytes a value of this wire type occupies: 4 for F32 and U32, 3 for U24, 1 or 2 for the small
// integers, and the full fixed length for the two text wires.
constexpr std::size_t width(Wire w) {
  switch (w) {
    case Wire::F32: return 4;
    case Wire::U8: case Wire::I8: case Wire::E8: case Wire::B8: return 1;
    case Wire::U16: case Wire::I16: case Wire::E16: return 2;
    case Wire::U24: return 3;
    case Wire::U32: return 4;
    case Wire::Text16: return 16;
    case Wire::Text32: return 32;
  }
  // Reached only by a value outside the named enumerators, since each case above returns.
  return 0;
}
// Text16 and Text32 are the only text wires; every other wire carries a number, which the second
// static_assert relies on when it forbids a factory text on a numeric row.
constexpr bool is_text(Wire w) { return w == Wire::Text16 || w == Wire::Text32; }
// E8, E16 and B8 are not counted as signed here, and neither is F32, which carries its own sign.
constexpr bool is_signed(Wire w) { return w == Wire::I8 || w == Wire::I16; }

// Who may write: the access level that the unlock parameter (number 0) must have opened.
enum class Level : std::uint8_t { Anyone, User, Service, Diagnostic, ReadOnly };

// Stored values survive a restart; volatile ones return to their factory value; live ones are
// measured anew at every read.
enum class Kind : std::uint8_t { Stored, Volatile, Live };

// A bound of a range: a number; the current value of another parameter (negated or not); a
// number chosen by the unit a unit parameter holds (m, ft, mm, in, any other unit); or another
// parameter's value times a factor chosen by that unit.
struct Bound {
  // None is the default of min and max, and rows without a range (enumerated, text, most read-only
  // numbers) leave it as is. The builders below set `number` for Number, `parameter` for Parameter
  // and NegatedParameter, `unit` and `per_unit` for ByUnit, and all three of `parameter`, `unit`
  // and `per_unit` for ParameterByUnit.
  enum class Of : std::uint8_t { None, Number, Parameter, NegatedParameter, ByUnit, ParameterByUnit };
  Of of = Of::None;
  double number = 0;
  std::uint16_t parameter = 0;
  std::uint16_t unit = 0;                   // the unit parameter that chooses, for ByUnit and ParameterByUnit
  std::array<double, 5> per_unit = {};      // by m, ft, mm, in and any other unit
};
// A fixed bound in whatever unit the parameter is held in; it is the only kind the second
// static_assert compares at compile time.
constexpr Bound at(double v) { return {.of = Bound::Of::Number, .number = v}; }
// The bound follows the named parameter's current value; EmptyCalibration's max parameter(85), for
// instance, is 10 with AbsMaxMessDist at its factory value.
constexpr Bound parameter(std::uint16_t n) { return {.of = Bound::Of::Parameter, .parameter = n}; }
// Gives symmetric ranges such as LevelWithinSafetyDistance, which runs from minus parameter 85 to
// plus parameter 85: -10 to 10 at factory values.
constexpr Bound minus_parameter(std::uint16_t n) { return {.of = Bound::Of::NegatedParameter, .parameter = n}; }
// One row of the firmware's list. Designated initialisers leave unused members at their defaults:
// text rows fill `text` and keep value 0, number rows fill `value` and keep text empty, and rows
// without a range keep both bounds at Of::None.
struct Parameter {
  // Unique across kParameters and outside the linearisation table's numbers 212 to 243, both
  // checked by the static_asserts below.
  std::uint16_t number;
  std::string_view name;
  // Decides the byte width through width(), and through is_text() whether `value` or `text` holds
  // the factory value.
  Wire wire;
  Level write;
  double value = 0;            // factory value of a number
  std::string_view text = {};  // factory value of a text
  Bound min = {}, max = {};
  // For an enumerated row the factory value must be one of these, which the second static_assert
  // checks; the span is empty for rows that are not enumerated.
  std::span<const std::int32_t> choices = {};  // enumerated: the values the device accepts
  // Six rows are Live (59, 54, 44, 48, 134, 155) and six are Volatile (68, 110, 400, 111, 35, 0);
  // every other row keeps the Stored default.
  Kind kind = Kind::Stored;
};

// Numbers with a meaning of their own to the firmware.
namespace number {
// The unlock parameter of the Level comment; being Volatile, Device::restart returns it to its
// factory value 0.
inline constexpr std::uint16_t kOperationCode = 0;
// Both are I8 rows: CommAddress is limited to 0 to 15 and Preambles to 4 to 20 by their rows'
// fixed bounds.
inline constexpr std::uint16_t kCommAddress = 13;
inline constexpr std::uint16_t kPreambles = 14;
// Its value (45, 44, 49 or 47) picks the per_unit entry of every ByUnit and ParameterByUnit bound,
// and the length lists below are converted when it changes.
inline constexpr std::uint16_t kDistanceUnit = 25;
inline constexpr std::uint16_t kCustomerUnit = 26;
inline constexpr std::uint16_t kSimulation = 33;
inline constexpr std::uint16_t kOutputOnAlarm = 34;
inline constexpr std::uint16_t kSimulationCurrent = 37;
inline constexpr std::uint16_t kOutputDamping = 42;
inline constexpr std::uint16_t kMeasuredDistance = 44;
// Grouped by meaning, not sorted by number: 134 and 155 sit among the 40s, and 450 follows 461.
inline constexpr std::uint16_t kUnfilteredDistance = 134;
inline constexpr std::uint16_t kUnfilteredDistanceRaw = 155;
inline constexpr std::uint16_t kEmptyCalibration = 45;
inline constexpr std::uint16_t kOperationMode = 46;
inline constexpr std::uint16_t kMeasuredLevel = 48;
inline constexpr std::uint16_t kCurrentOutput = 54;
inline constexpr std::uint16_t kLinearisation = 55;
inline constexpr std::uint16_t kMaxVolume = 56;
inline constexpr std::uint16_t kMeasuredValue = 59;
inline constexpr std::uint16_t kFullCalibration = 62;
inline constexpr std::uint16_t kSimulationLevel = 66;
// A read-only length, factory value 10, that bounds EmptyCalibration, FullCalibration, the table's
// X and other ranges through parameter(85).
inline constexpr std::uint16_t kMaxDistance = 85;
inline constexpr std::uint16_t k4mAValue = 451;
// The factory values are 0 and 5.6; the 5.6 of the 20 mA value equals FullCalibration's factory
// value.
inline constexpr std::uint16_t k20mAValue = 452;
// Factory value 41394, which is 0xA1B2, the same number as kIdentity.device_id.
inline constexpr std::uint16_t kDeviceIdNumber = 461;
// Its choices are 0, 1 and 2; the constants below name 1 and 2.
inline constexpr std::uint16_t kCurrentOutputMode = 450;
// Bounded 3.8 to 20.5 mA by its row, the same limits as kLowestCurrent and kHighestCurrent.
inline constexpr std::uint16_t kFixedCurrentValue = 207;
}  // namespace number
// Output modes of the loop current (parameter 450).
inline constexpr int kTurnDownMode = 1, kFixedCurrentMode = 2;

// Unit codes of lengths.
inline constexpr int kUnitFeet = 44, kUnitMetre = 45, kUnitInch = 47, kUnitMillimetre = 49;
// A length in metres as the distance unit shows it.
constexpr Bound metres(double v) {
  // The per_unit entries run m, ft, mm, in, then other. For example, metres(-2) gives -2, about
  // -6.562, -2000, about -78.74, and -2 for any unit outside the four.
  return {.of = Bound::Of::ByUnit, .unit = number::kDistanceUnit, .per_unit = {v, v / 0.3048, v * 1000, v / 0.0254, v}};
}
// A bound the device keeps per distance unit (m, ft, mm, in).
constexpr Bound by_distance_unit(double m, double ft, double mm, double in) {
  // Takes the four values directly and reuses the metre value for any other unit.
  // SuppressionDistance's minimum of 0.3 m, for example, appears as 0.984 ft, 300 mm and 11.811
  // in.
  return {.of = Bound::Of::ByUnit, .unit = number::kDistanceUnit, .per_unit = {m, ft, mm, in, m}};
}
// A length in millimetres as the small unit shows it: millimetres in a metric distance unit,
// inches in an imperial one.
constexpr Bound millimetres(double v) {
  // Metric units (m, mm) keep v and imperial ones (ft, in) divide by 25.4. For example,
  // millimetres(1000) is 1000 under m or mm and about 39.37 under ft or in; the fifth entry keeps
  // v.
  return {.of = Bound::Of::ByUnit, .unit = number::kDistanceUnit, .per_unit = {v, v / 25.4, v, v / 25.4, v}};
}
// The largest sample distance (in the distance unit) in the small unit: mm or in.
inline constexpr Bound kSampleRangeInSmallUnit = {.of = Bound::Of::ParameterByUnit, .parameter = 459,
                                                  .unit = number::kDistanceUnit, .per_unit = {1000, 12, 1, 1, 1000}};
// The parameters held in the distance unit: converted when it changes (the measured ones are
// measured in it).
inline constexpr std::uint16_t kLengthParameters[] = {85, 459, 45, 62, 57, 58, 121, 82, 245, 98, 401, 66, 109, 389};
// The parameters held in the small unit (mm in a metric distance unit, in in an imperial one):
// converted when the distance unit changes between metric and imperial.
inline constexpr std::uint16_t kSmallLengthParameters[] = {440, 441, 413, 153, 154, 409, 425, 424, 95, 96, 166, 177,
                                                           432, 422, 158, 412, 420, 436, 411, 415, 134, 155, 160};

// Choice lists for the enumerated rows, one array per row, in no required order.
inline constexpr std::int32_t kTankPropertiesChoices[] = {0, 1, 2, 3, 4, 5};
inline constexpr std::int32_t kDielectricConstantChoices[] = {0, 1, 2, 3, 4, 5, 6};
inline constexpr std::int32_t kProcessPropertiesChoices[] = {0, 1, 2, 3};
// The row's factory value 0 is the second entry; the static_assert only needs it to be somewhere
// in the list.
inline constexpr std::int32_t kOutputOnAlarmChoices[] = {1, 0, 239, 253};
inline constexpr std::int32_t kReactionLostEchoChoices[] = {0, 239, 2};
inline constexpr std::int32_t kInSafetyDistanceChoices[] = {0, 1, 2};
inline constexpr std::int32_t kAcknowledgeAlarmChoices[] = {0, 1};
inline constexpr std::int32_t kOperationModeChoices[] = {0, 1};
inline constexpr std::int32_t kBrokenProbeDetectionChoices[] = {0, 1};
inline constexpr std::int32_t kEndOfProbeChoices[] = {0, 1, 2};
inline constexpr std::int32_t kProbeShortendChoices[] = {0, 1};
inline constexpr std::int32_t kProbeFreeChoices[] = {0, 1};
inline constexpr std::int32_t kProbeLengthSetupChoices[] = {0, 1, 2};
inline constexpr std::int32_t kLevelUllageModeChoices[] = {0, 1, 2, 3};
// Linearisation's factory value 0 is the first entry.
inline constexpr std::int32_t kLinearisationChoices[] = {0, 245, 241, 242, 4};
// Includes the four length codes 45, 44, 49 and 47 alongside others; CustomerUnit's factory value
// 45 is kUnitMetre.
inline constexpr std::int32_t kCustomerUnitChoices[] = {57, 41, 236, 43, 244, 245, 112, 40, 42, 61, 62, 63, 64, 45, 44, 49, 47};
inline constexpr std::int32_t kCheckDistanceChoices[] = {0, 1, 2, 3, 241, 5};
inline constexpr std::int32_t kStartMappingRecordChoices[] = {0, 1};
inline constexpr std::int32_t kDeleteMappingChoices[] = {0, 1};
inline constexpr std::int32_t kThresholdMainValueChoices[] = {0, 1};
inline constexpr std::int32_t kCurrentOutputModeChoices[] = {0, 1, 2};
inline constexpr std::int32_t kSimulationChoices[] = {0, 1, 2, 3};
inline constexpr std::int32_t kLanguageChoices[] = {0, 1, 2, 3, 4, 5, 6};
inline constexpr std::int32_t kFormatDisplay_ftChoices[] = {0, 1};
inline constexpr std::int32_t kNoOfDecimalsChoices[] = {0, 1, 2, 3};
inline constexpr std::int32_t kSeparationCharacterChoices[] = {0, 1};
// kActualErrorChoices and kLastErrorChoices hold the same 32 values in the same order.
inline constexpr std::int32_t kActualErrorChoices[] = {0, 102, 103, 106, 110, 111, 113, 114, 115, 116, 121, 152, 153, 155, 160, 164, 171, 221, 241, 251, 261, 275, 511, 512, 601, 611, 621, 641, 650, 651, 671, 681};
inline constexpr std::int32_t kLastErrorChoices[] = {0, 102, 103, 106, 110, 111, 113, 114, 115, 116, 121, 152, 153, 155, 160, 164, 171, 221, 241, 251, 261, 275, 511, 512, 601, 611, 621, 641, 650, 651, 671, 681};
inline constexpr std::int32_t kClearLastErrorChoices[] = {0, 1};
inline constexpr std::int32_t kApplicationParameterChoices[] = {0, 1};
// Metre (the factory value), feet, millimetre and inch, matching kUnitMetre, kUnitFeet,
// kUnitMillimetre and kUnitInch; per_unit orders them m, ft, mm, in instead.
inline constexpr std::int32_t kDistanceUnitChoices[] = {45, 44, 49, 47};
inline constexpr std::int32_t kDownloadModeChoices[] = {0, 1, 2};
inline constexpr std::int32_t kDetectedSignalsChoices[] = {0, 1, 2, 3};
inline constexpr std::int32_t kEdgeDetectionModeChoices[] = {0, 1, 2};
inline constexpr std::int32_t kEOPEvaluationChoices[] = {0, 1, 2};
inline constexpr std::int32_t kEOPInUpperAreaChoices[] = {0, 1};
inline constexpr std::int32_t kHfModulChoices[] = {0, 1, 2};
inline constexpr std::int32_t kGlandFailureChoices[] = {0, 1};
inline constexpr std::int32_t kLostContactChoices[] = {0, 1};
inline constexpr std::int32_t kWireTypeChoices[] = {0, 1};

// std::to_array deduces the row count, so rows can be added or removed without touching a size.
// The rows are not sorted by number, so finding one means a search by number, as find_parameter
// does. EmptyCalibration's factory value 6, for instance, lies within 0 and parameter 85's factory
// value of 10.
inline constexpr auto kParameters = std::to_array<Parameter>({
    {.number = 59, .name = "MeasuredValue", .wire = Wire::F32, .write = Level::ReadOnly, .value = 0, .kind = Kind::Live},
    {.number = 376, .name = "TankProperties", .wire = Wire::E8, .write = Level::User, .value = 0, .choices = kTankPropertiesChoices},
    {.number = 202, .name = "DielectricConstant", .wire = Wire::E8, .write = Level::User, .value = 0, .choices = kDielectricConstantChoices},
    {.number = 380, .name = "ProcessProperties", .wire = Wire::E8, .write = Level::User, .value = 0, .choices = kProcessPropertiesChoices},
    {.number = 45, .name = "EmptyCalibration", .wire = Wire::F32, .write = Level::User, .value = 6, .min = at(0), .max = parameter(85)},
    {.number = 62, .name = "FullCalibration", .wire = Wire::F32, .write = Level::User, .value = 5.6, .min = at(0), .max = parameter(85)},
    {.number = 34, .name = "OutputOnAlarm", .wire = Wire::E8, .write = Level::User, .value = 0, .choices = kOutputOnAlarmChoices},
    {.number = 52, .name = "OutputAtError", .wire = Wire::F32, .write = Level::User, .value = 22, .min = at(3.6), .max = at(22)},
    {.number = 107, .name = "ReactionLostEcho", .wire = Wire::E8, .write = Level::User, .value = 0, .choices = kReactionLostEchoChoices},
    {.number = 122, .name = "RampInPercentPerMin", .wire = Wire::F32, .write = Level::User, .value = 0, .min = at(-99999), .max = at(99999)},
    {.number = 53, .name = "DelayTimeOnLostEcho", .wire = Wire::U16, .write = Level::User, .value = 60, .min = at(0), .max = at(4000)},
    {.number = 109, .name = "LevelWithinSafetyDistance", .wire = Wire::F32, .write = Level::User, .value = 0, .min = minus_parameter(85), .max = parameter(85)},
    {.number = 88, .name = "InSafetyDistance", .wire = Wire::E8, .write = Level::User, .value = 0, .choices = kInSafetyDistanceChoices},
    {.number = 68, .name = "AcknowledgeAlarm", .wire = Wire::E8, .write = Level::User, .value = 0, .choices = kAcknowledgeAlarmChoices, .kind = Kind::Volatile},
    {.number = 46, .name = "OperationMode", .wire = Wire::E8, .write = Level::Anyone, .value = 0, .choices = kOperationModeChoices},
    {.number = 381, .name = "BrokenProbeDetection", .wire = Wire::E8, .write = Level::User, .value = 0, .choices = kBrokenProbeDetectionChoices},
    {.number = 383, .name = "EndOfProbe", .wire = Wire::E8, .write = Level::User, .value = 0, .choices = kEndOfProbeChoices},
    {.number = 385, .name = "ProbeShortend", .wire = Wire::E8, .write = Level::User, .value = 0, .choices = kProbeShortendChoices},
    {.number = 387, .name = "ProbeFree", .wire = Wire::E8, .write = Level::User, .value = 0, .choices = kProbeFreeChoices},
    {.number = 389, .name = "ProbeLength", .wire = Wire::F32, .write = Level::User, .value = 6, .min = at(0), .max = parameter(459)},
    {.number = 391, .name = "ProbeLengthSetup", .wire = Wire::E8, .write = Level::User, .value = 0, .choices = kProbeLengthSetupChoices},
    {.number = 126, .name = "LevelUllageMode", .wire = Wire::E8, .write = Level::User, .value = 0, .choices = kLevelUllageModeChoices},
    {.number = 55, .name = "Linearisation", .wire = Wire::E8, .write = Level::User, .value = 0, .choices = kLinearisationChoices},
    {.number = 26, .name = "CustomerUnit", .wire = Wire::E8, .write = Level::User, .value = 45, .choices = kCustomerUnitChoices},
    {.number = 61, .name = "TableNumber", .wire = Wire::U8, .write = Level::User, .value = 1, .min = at(1), .max = at(32)},
    {.number = 57, .name = "InputLevelHalfAutomatic", .wire = Wire::F32, .write = Level::ReadOnly, .value = 0},
    {.number = 58, .name = "InputLevelManual", .wire = Wire::F32, .write = Level::User, .value = 0, .min = at(0), .max = parameter(85)},
    {.number = 60, .name = "InputVolume", .wire = Wire::F32, .write = Level::User, .value = 0, .min = at(-99999), .max = at(99999)},
    {.number = 56, .name = "MaxVolume", .wire = Wire::F32, .write = Level::User, .value = 10, .min = at(-99.999), .max = at(99.999)},
    {.number = 121, .name = "CylinderVessel", .wire = Wire::F32, .write = Level::User, .value = 0, .min = at(0), .max = parameter(85)},
    {.number = 244, .name = "CheckDistance", .wire = Wire::E8, .write = Level::User, .value = 0, .choices = kCheckDistanceChoices},
    {.number = 82, .name = "SuppressionDistance", .wire = Wire::F32, .write = Level::User, .value = 1, .min = by_distance_unit(0.3, 0.984, 300, 11.811), .max = parameter(459)},
    {.number = 110, .name = "StartMappingRecord", .wire = Wire::E8, .write = Level::User, .value = 0, .choices = kStartMappingRecordChoices, .kind = Kind::Volatile},
    {.number = 245, .name = "PresMapRange", .wire = Wire::F32, .write = Level::ReadOnly, .value = 0},
    {.number = 400, .name = "DeleteMapping", .wire = Wire::E8, .write = Level::User, .value = 0, .choices = kDeleteMappingChoices, .kind = Kind::Volatile},
    {.number = 405, .name = "EchoQuality", .wire = Wire::I16, .write = Level::ReadOnly, .value = 78},
    {.number = 98, .name = "OffsetOfMeasuredDistance", .wire = Wire::F32, .write = Level::User, .value = 0, .min = minus_parameter(85), .max = parameter(85)},
    {.number = 42, .name = "OutputDamping", .wire = Wire::F32, .write = Level::User, .value = 1, .min = at(0), .max = at(255)},
    {.number = 401, .name = "HighBlockingDistance", .wire = Wire::F32, .write = Level::User, .value = 0.2, .min = at(0), .max = parameter(459)},
    {.number = 13, .name = "CommAddress", .wire = Wire::I8, .write = Level::User, .value = 0, .min = at(0), .max = at(15)},
    {.number = 14, .name = "Preambles", .wire = Wire::I8, .write = Level::User, .value = 5, .min = at(4), .max = at(20)},
    {.number = 123, .name = "ThresholdMainValue", .wire = Wire::E8, .write = Level::User, .value = 0, .choices = kThresholdMainValueChoices},
    {.number = 450, .name = "CurrentOutputMode", .wire = Wire::E8, .write = Level::User, .value = 0, .choices = kCurrentOutputModeChoices},
    {.number = 207, .name = "FixedCurrentValue", .wire = Wire::F32, .write = Level::User, .value = 4, .min = at(3.8), .max = at(20.5)},
    {.number = 33, .name = "Simulation", .wire = Wire::E8, .write = Level::User, .value = 0, .choices = kSimulationChoices},
    {.number = 37, .name = "SimulationValueCurrent", .wire = Wire::F32, .write = Level::User, .value = 4, .min = at(3.6), .max = at(22)},
    {.number = 66, .name = "SimulationValueLevel", .wire = Wire::F32, .write = Level::User, .value = 0, .min = metres(-2), .max = parameter(85)},
    {.number = 67, .name = "SimulationValueVolume", .wire = Wire::F32, .write = Level::User, .value = 0, .min = at(-99999), .max = at(99999)},
    {.number = 54, .name = "CurrentOutput", .wire = Wire::F32, .write = Level::ReadOnly, .value = 4, .kind = Kind::Live},
    {.number = 451, .name = "4mAValue", .wire = Wire::F32, .write = Level::User, .value = 0, .min = at(-99999), .max = at(99999)},
    {.number = 452, .name = "20mAValue", .wire = Wire::F32, .write = Level::User, .value = 5.6, .min = at(-99999), .max = at(99999)},
    {.number = 118, .name = "Language", .wire = Wire::E8, .write = Level::Anyone, .value = 0, .choices = kLanguageChoices},
    {.number = 117, .name = "BackToHome", .wire = Wire::I16, .write = Level::User, .value = 100, .min = at(3), .max = at(9999)},
    {.number = 108, .name = "FormatDisplay_ft", .wire = Wire::E8, .write = Level::User, .value = 0, .choices = kFormatDisplay_ftChoices},
    {.number = 114, .name = "NoOfDecimals", .wire = Wire::E8, .write = Level::User, .value = 2, .choices = kNoOfDecimalsChoices},
    {.number = 43, .name = "SeparationCharacter", .wire = Wire::E8, .write = Level::User, .value = 0, .choices = kSeparationCharacterChoices},
    {.number = 2, .name = "ActualError", .wire = Wire::E16, .write = Level::ReadOnly, .value = 0, .choices = kActualErrorChoices},
    {.number = 3, .name = "LastError", .wire = Wire::E16, .write = Level::ReadOnly, .value = 0, .choices = kLastErrorChoices},
    {.number = 111, .name = "ClearLastError", .wire = Wire::E8, .write = Level::User, .value = 0, .choices = kClearLastErrorChoices, .kind = Kind::Volatile},
    {.number = 35, .name = "Reset", .wire = Wire::U16, .write = Level::User, .value = 0, .min = at(0), .max = at(65535), .kind = Kind::Volatile},
    {.number = 0, .name = "OperationCode", .wire = Wire::U16, .write = Level::Anyone, .value = 0, .min = at(0), .max = at(52416), .kind = Kind::Volatile},
    {.number = 44, .name = "MeasuredDistance", .wire = Wire::F32, .write = Level::ReadOnly, .value = 0, .kind = Kind::Live},
    {.number = 48, .name = "MeasuredLevel", .wire = Wire::F32, .write = Level::ReadOnly, .value = 0, .kind = Kind::Live},
    {.number = 250, .name = "ApplicationParameter", .wire = Wire::E8, .write = Level::ReadOnly, .value = 0, .choices = kApplicationParameterChoices},
    {.number = 371, .name = "TagNumber", .wire = Wire::Text16, .write = Level::User, .text = "LT-101"},
    {.number = 81, .name = "ProtSoftVersionString", .wire = Wire::Text16, .write = Level::ReadOnly, .text = "V02.00.00"},
    {.number = 192, .name = "SerialNumber", .wire = Wire::Text16, .write = Level::Service, .text = "QM2407A1B2"},
    {.number = 25, .name = "DistanceUnit", .wire = Wire::E8, .write = Level::User, .value = 45, .choices = kDistanceUnitChoices},
    {.number = 130, .name = "DownloadMode", .wire = Wire::E8, .write = Level::User, .value = 0, .choices = kDownloadModeChoices},
    {.number = 406, .name = "AmplitudeOverThreshold", .wire = Wire::I16, .write = Level::ReadOnly, .value = 1200},
    {.number = 407, .name = "AmplitudeEOP", .wire = Wire::I16, .write = Level::ReadOnly, .value = 900},
    {.number = 134, .name = "UnfilteredDistance", .wire = Wire::F32, .write = Level::ReadOnly, .value = 0, .kind = Kind::Live},
    {.number = 90, .name = "CalcEdgeParameter", .wire = Wire::U8, .write = Level::ReadOnly, .value = 40},
    {.number = 135, .name = "CurrentFirstEchoFactor", .wire = Wire::F32, .write = Level::ReadOnly, .value = 0},
    {.number = 408, .name = "DetectedSignals", .wire = Wire::E8, .write = Level::ReadOnly, .value = 0, .choices = kDetectedSignalsChoices},
    {.number = 247, .name = "DeviceName", .wire = Wire::Text16, .write = Level::Service, .text = "QTR 40"},
    {.number = 193, .name = "OrderCode", .wire = Wire::Text16, .write = Level::Service, .text = "QTR40-A1B2C3"},
    {.number = 91, .name = "MamFilterLength", .wire = Wire::U8, .write = Level::Service, .value = 8, .min = at(1), .max = at(32)},
    {.number = 92, .name = "MamFilterBorder", .wire = Wire::U8, .write = Level::Service, .value = 2, .min = at(0), .max = at(15)},
    {.number = 146, .name = "LowPassFilter", .wire = Wire::F32, .write = Level::Service, .value = 10, .min = at(0), .max = at(255)},
    {.number = 95, .name = "HystereseWidth", .wire = Wire::F32, .write = Level::Service, .value = 30, .min = at(0), .max = millimetres(1000)},
    {.number = 153, .name = "EchoLostRampUp", .wire = Wire::F32, .write = Level::Service, .value = 1000, .min = at(0), .max = kSampleRangeInSmallUnit},
    {.number = 154, .name = "EchoLostRampDown", .wire = Wire::F32, .write = Level::Service, .value = 1000, .min = at(0), .max = kSampleRangeInSmallUnit},
    {.number = 155, .name = "UnfilteredDistanceRaw", .wire = Wire::F32, .write = Level::ReadOnly, .value = 0, .kind = Kind::Live},
    {.number = 409, .name = "EOPPosition", .wire = Wire::F32, .write = Level::ReadOnly, .value = 6000},
    {.number = 177, .name = "LevelSpeed", .wire = Wire::F32, .write = Level::ReadOnly, .value = 0},
    {.number = 94, .name = "HKStatistik", .wire = Wire::U8, .write = Level::Service, .value = 4, .min = at(0), .max = at(16)},
    {.number = 96, .name = "FilterBreite", .wire = Wire::F32, .write = Level::Service, .value = 300, .min = at(0), .max = millimetres(5000)},
    {.number = 410, .name = "StaticMapAverage", .wire = Wire::U8, .write = Level::Service, .value = 4, .min = at(0), .max = at(16)},
    {.number = 411, .name = "StaticMapSmooth", .wire = Wire::F32, .write = Level::Service, .value = 100, .min = at(0), .max = at(9999)},
    {.number = 412, .name = "RangeStaticMap", .wire = Wire::F32, .write = Level::ReadOnly, .value = 0},
    {.number = 413, .name = "DynamicMapSmooth", .wire = Wire::F32, .write = Level::Service, .value = 1000, .min = millimetres(500), .max = millimetres(2500)},
    {.number = 414, .name = "ThresholdNear", .wire = Wire::F32, .write = Level::Service, .value = 400, .min = at(0), .max = at(2500)},
    {.number = 415, .name = "ThresholdAttenuationConst", .wire = Wire::F32, .write = Level::Service, .value = 2000, .min = at(10), .max = at(99999)},
    {.number = 416, .name = "ThresholdFar", .wire = Wire::F32, .write = Level::Service, .value = 200, .min = at(0), .max = at(2500)},
    {.number = 187, .name = "EdgeDetectionMode", .wire = Wire::E8, .write = Level::Service, .value = 0, .choices = kEdgeDetectionModeChoices},
    {.number = 145, .name = "EdgeParameter", .wire = Wire::U8, .write = Level::Service, .value = 40, .min = at(0), .max = at(255)},
    {.number = 148, .name = "FirstEchoFactor", .wire = Wire::U8, .write = Level::Service, .value = 50, .min = at(0), .max = at(255)},
    {.number = 417, .name = "AmplitudeBelowMax", .wire = Wire::F32, .write = Level::ReadOnly, .value = 0},
    {.number = 418, .name = "EOPEvaluation", .wire = Wire::E8, .write = Level::Service, .value = 0, .choices = kEOPEvaluationChoices},
    {.number = 419, .name = "EOPInUpperArea", .wire = Wire::E8, .write = Level::Service, .value = 0, .choices = kEOPInUpperAreaChoices},
    {.number = 420, .name = "RangeUpperArea", .wire = Wire::F32, .write = Level::Service, .value = 500, .min = at(0), .max = kSampleRangeInSmallUnit},
    {.number = 421, .name = "ReflectionFactorNear", .wire = Wire::F32, .write = Level::Service, .value = 1, .min = at(0), .max = at(2)},
    {.number = 422, .name = "MaterialAttenuationConst", .wire = Wire::F32, .write = Level::Service, .value = 2000, .min = millimetres(10), .max = millimetres(99999)},
    {.number = 423, .name = "EOPReflectionFactorFar", .wire = Wire::F32, .write = Level::Service, .value = 1, .min = at(0), .max = at(2)},
    {.number = 424, .name = "EOPShiftRaw", .wire = Wire::F32, .write = Level::ReadOnly, .value = 0},
    {.number = 425, .name = "EOPShiftFiltered", .wire = Wire::F32, .write = Level::ReadOnly, .value = 0},
    {.number = 426, .name = "EOPSlope", .wire = Wire::F32, .write = Level::ReadOnly, .value = 0},
    {.number = 40, .name = "HfModul", .wire = Wire::E8, .write = Level::Service, .value = 0, .choices = kHfModulChoices},
    {.number = 160, .name = "ZeroDistance", .wire = Wire::F32, .write = Level::Service, .value = 150, .min = at(0), .max = millimetres(20000)},
    {.number = 428, .name = "VoltageOffset", .wire = Wire::F32, .write = Level::ReadOnly, .value = 0},
    {.number = 158, .name = "PositionOfReferencePulse", .wire = Wire::F32, .write = Level::ReadOnly, .value = 0.05},
    {.number = 159, .name = "AmplOfReferencePulse", .wire = Wire::I16, .write = Level::ReadOnly, .value = 2048},
    {.number = 430, .name = "Microfactor", .wire = Wire::F32, .write = Level::Service, .value = 0.6, .min = at(0.3), .max = at(1)},
    {.number = 166, .name = "InactiveLength", .wire = Wire::F32, .write = Level::Service, .value = 0, .min = millimetres(-5000), .max = millimetres(5000)},
    {.number = 432, .name = "LowBlockingDistance", .wire = Wire::F32, .write = Level::Service, .value = 0, .min = at(0), .max = kSampleRangeInSmallUnit},
    {.number = 85, .name = "AbsMaxMessDist", .wire = Wire::F32, .write = Level::ReadOnly, .value = 10},
    {.number = 434, .name = "SignalNear", .wire = Wire::U16, .write = Level::Service, .value = 400, .min = at(0), .max = at(2500)},
    {.number = 436, .name = "SignalAttenuationConst", .wire = Wire::F32, .write = Level::Service, .value = 2000, .min = millimetres(-10), .max = millimetres(99999)},
    {.number = 437, .name = "SignalFar", .wire = Wire::U16, .write = Level::Service, .value = 200, .min = at(0), .max = at(2500)},
    {.number = 459, .name = "EditRangeMaxSampleDist", .wire = Wire::F32, .write = Level::ReadOnly, .value = 20},
    {.number = 440, .name = "BPHighBlockingDistance", .wire = Wire::F32, .write = Level::Service, .value = 0, .min = at(0), .max = kSampleRangeInSmallUnit},
    {.number = 441, .name = "BPLowBlockingDistance", .wire = Wire::F32, .write = Level::Service, .value = 0, .min = at(0), .max = kSampleRangeInSmallUnit},
    {.number = 442, .name = "BPReflectionFactor", .wire = Wire::F32, .write = Level::Service, .value = 1, .min = at(0), .max = at(2)},
    {.number = 443, .name = "GlandFailure", .wire = Wire::E8, .write = Level::Service, .value = 0, .choices = kGlandFailureChoices},
    {.number = 444, .name = "LostContact", .wire = Wire::E8, .write = Level::Service, .value = 0, .choices = kLostContactChoices},
    {.number = 445, .name = "LCThreshold", .wire = Wire::U16, .write = Level::Service, .value = 800, .min = at(0), .max = at(2500)},
    {.number = 449, .name = "WireType", .wire = Wire::E8, .write = Level::ReadOnly, .value = 0, .choices = kWireTypeChoices},
    {.number = 78, .name = "DisplayVersion", .wire = Wire::Text32, .write = Level::ReadOnly, .text = "V01.02.03"},
    {.number = 186, .name = "CalculatedCycleTime", .wire = Wire::U16, .write = Level::ReadOnly, .value = 150},
    {.number = 181, .name = "SwVersion", .wire = Wire::U16, .write = Level::ReadOnly, .value = 200},
    {.number = 204, .name = "ParamVersion", .wire = Wire::U16, .write = Level::ReadOnly, .value = 3},
    {.number = 63, .name = "DAAdjust4mA", .wire = Wire::U16, .write = Level::Service, .value = 6400, .min = at(0), .max = at(65535)},
    {.number = 120, .name = "DAAdjust20mA", .wire = Wire::U16, .write = Level::Service, .value = 32000, .min = at(0), .max = at(65535)},
    {.number = 461, .name = "DeviceIDNumber", .wire = Wire::U32, .write = Level::Service, .value = 41394, .min = at(0), .max = at(16777215)},
    {.number = 64, .name = "DaaIndex1", .wire = Wire::U8, .write = Level::Diagnostic, .value = 0, .min = at(0), .max = at(255)},
    {.number = 65, .name = "DaaIndex2", .wire = Wire::U8, .write = Level::Diagnostic, .value = 0, .min = at(0), .max = at(255)},
    {.number = 80, .name = "DaaRdWrValue", .wire = Wire::F32, .write = Level::Diagnostic, .value = 0, .min = at(-9999999), .max = at(9999999)},
    {.number = 132, .name = "ErrorStateOfAlgorithm", .wire = Wire::U32, .write = Level::ReadOnly, .value = 0},
    {.number = 133, .name = "StateOfAlgorithm", .wire = Wire::U32, .write = Level::ReadOnly, .value = 0},
});

// The linearisation table: row n (0 to 31) is reached as number 212 + n, a level (X, in the
// distance unit, 0 to the largest measuring distance) and a volume (Y) each.
inline constexpr std::uint16_t kFirstTableRow = 212;
// Sizes State::table. Starting at kFirstTableRow, the rows take numbers 212 to 243 (212 + 31),
// which the second static_assert keeps free of kParameters rows.
inline constexpr std::size_t kTableRows = 32;
// One write level for the whole table rather than one per row.
inline constexpr Level kTableLevel = Level::User;
// X of each row runs from 0 to AbsMaxMessDist's current value, which is 10 at factory settings.
inline constexpr Bound kTableXMin = at(0), kTableXMax = parameter(number::kMaxDistance);
// Y has fixed bounds from -999999 to 999999, unaffected by the distance unit.
inline constexpr Bound kTableYMin = at(-999999), kTableYMax = at(999999);

// Identity and the settings of the universal commands.
struct Identity {
  // private_label_distributor below holds the same value, 17.
  std::uint8_t manufacturer = 17;  // Quellmark
  std::uint8_t device_type = 18;
  // The same as Preambles' (parameter 14) factory value, 5.
  std::uint8_t request_preambles = 5;
  std::uint8_t universal_revision = 5;
  std::uint8_t transmitter_revision = 2;
  std::uint8_t software_revision = 2;
  // With 5 bits, the largest value it may hold is 31.
  std::uint8_t hardware_revision = 1;        // 5 bits
  std::uint8_t physical_signaling_code = 0;  // Bell 202 current
  std::uint8_t device_flags = 0;
  // 0xA1B2 is 41394. Device starts device_id_ from it, and set_device_id masks any new id to 24
  // bits, so 0x1A1B2C3 becomes 0xA1B2C3.
  std::uint32_t device_id = 0xA1B2;  // 24 bits; parameter 461 holds the same number
  std::uint32_t sensor_serial_number = 240713;
  // Equals parameter 85's factory value of 10 m; in feet that is about 32.81.
  float sensor_upper_limit = 10.0f;  // in metres, sent in the distance unit
  float sensor_lower_limit = 0.0f;
  // Matches SuppressionDistance's lower bound of 0.3 m.
  float sensor_minimum_span = 0.3f;
  std::uint8_t private_label_distributor = 17;
  std::uint8_t output_transfer_function = 0;  // linear
};
// The one identity instance, holding the defaults above; a Device without set_device_id answers
// with its device_id.
inline constexpr Identity kIdentity{};

// Factory values of the universal settings that State keeps. The texts use only capitals, digits,
// spaces and '-', as State's comment requires, and the tag equals TagNumber's (371) factory text.
struct UniversalFactory {
  std::string_view tag = "LT-101";
  std::string_view descriptor = "LEVEL TANK 1";
  std::string_view message = "GUIDED MICROWAVE LEVEL";
  // Kept as plain ints here; State holds the date as a hart::codec::Date.
  int day = 15, month = 3, year = 2024;
  std::uint32_t final_assembly_number = 1234567;
  // 1 is the first entry of kBurstCommands, and burst_mode 0 matches State's default.
  std::uint8_t burst_command_number = 1;
  std::uint8_t burst_mode = 0;
};
inline constexpr UniversalFactory kUniversalFactory{};

// Command 142: the display formats by format table index.
struct DisplayFormat {
  std::uint8_t index;
  std::uint8_t format;
};
// Looked up by index, which is not the array position: index 88 gives format 2, and index 0 gives
// format 3.
inline constexpr DisplayFormat kDisplayFormats[] = {{0, 3}, {88, 2}, {89, 1}};
// State's factory burst_command_number, 1, is among these.
inline constexpr std::int32_t kBurstCommands[] = {1, 2, 3};

// Fixed loop current: 3.8 to 20.5 mA.
inline constexpr float kLowestCurrent = 3.8f, kHighestCurrent = 20.5f;

// ---- checks of the table ----
static_assert([] {
  // Compares each pair of rows once (j starts after i), so a duplicate number fails the build with
  // the message below.
  for (std::size_t i = 0; i < kParameters.size(); ++i)
    for (std::size_t j = i + 1; j < kParameters.size(); ++j)
      if (kParameters[i].number == kParameters[j].number) return false;
  return true;
}(), "each parameter number once");
// Second check, row by row, of rules that the table's types alone do not enforce.
static_assert([] {
  for (const auto& p : kParameters) {
    // The upper end is exclusive: 212 + 32 = 244, so CheckDistance at 244 is allowed.
    if (p.number >= kFirstTableRow && p.number < kFirstTableRow + kTableRows) return false;  // the table's numbers
    // Only two fixed-number bounds can be compared here; a bound that names a parameter or a unit
    // depends on run-time state and is skipped, for example DynamicMapSmooth's millimetres(500) to
    // millimetres(2500).
    if (p.min.of == Bound::Of::Number && p.max.of == Bound::Of::Number && p.min.number > p.max.number) return false;
    // A numeric row may not carry a factory text; a text row's `value` is not checked here.
    if (!is_text(p.wire) && !p.text.empty()) return false;
    if (!p.choices.empty()) {
      bool found = false;
      // The int32 choices are compared exactly with the double factory value, so a fractional
      // factory value on an enumerated row never matches and fails the build.
      for (auto c : p.choices) found = found || c == p.value;
      if (!found) return false;  // the factory value is one of the choices
    }
  }
  return true;
}(), "parameter rows are consistent");

}  // namespace simdevice
