#pragma once
// Labels and help texts of the device's own parameters and of the host-side variables. The
// device texts start with the English section and carry the translations the description
// gives them, one section per line; the host-side texts are plain or carry a German section.
#include <string_view>

namespace kernel::texts {

// Units.
inline constexpr std::string_view kUnitPercentPerMinute = "|en|%/min|de|%/min|fr|%/mn|es|%/min|it|%/min|nl|%/min";
inline constexpr std::string_view kUnitMillivolt = "|en|mV|de|mV|fr|mV|it|mV";

// A placeholder that holds the Japanese and Chinese sections only.
inline constexpr std::string_view kInsertLanguages = "|ja|Dummy|zh|dummy";

namespace label {

inline constexpr std::string_view kParMeasuredValue =
    "|en|measured value"
    "|de|measured value"
    "|fr|measured value"
    "|es|measured value"
    "|it|measured value"
    "|nl|measured value";
inline constexpr std::string_view kParNoOfDecimals =
    "|en|no.of decimals"
    "|de|no.of decimals"
    "|fr|no.of decimals"
    "|es|no.of decimals"
    "|it|no.of decimals"
    "|nl|no.of decimals";
inline constexpr std::string_view kParTankProperties =
    "|en|tank properties"
    "|de|tank properties"
    "|fr|tank properties"
    "|es|tank properties"
    "|it|tank properties"
    "|nl|tank properties";
inline constexpr std::string_view kParOperationCode =
    "|en|unlock parameter"
    "|de|unlock parameter"
    "|fr|unlock parameter"
    "|es|unlock parameter"
    "|it|unlock parameter"
    "|nl|unlock parameter";
inline constexpr std::string_view kParDielectricConstant =
    "|en|medium property"
    "|de|medium property"
    "|fr|medium property"
    "|es|medium property"
    "|it|medium property"
    "|nl|medium property";
inline constexpr std::string_view kParProcessProperties =
    "|en|process propert."
    "|de|process propert."
    "|fr|process propert."
    "|es|process propert."
    "|it|process propert."
    "|nl|process propert.";
inline constexpr std::string_view kParEmptyCalibration =
    "|en|empty calibr."
    "|de|empty calibr."
    "|fr|empty calibr."
    "|es|empty calibr."
    "|it|empty calibr."
    "|nl|empty calibr.";
inline constexpr std::string_view kParDistanceUnit =
    "|en|distance unit"
    "|de|distance unit"
    "|fr|distance unit"
    "|es|distance unit"
    "|it|distance unit"
    "|nl|distance unit";
inline constexpr std::string_view kParAbsMaxMessDist = "|en|max. meas. dist.";
inline constexpr std::string_view kParFullCalibration =
    "|en|full calibr."
    "|de|full calibr."
    "|fr|full calibr."
    "|es|full calibr."
    "|it|full calibr."
    "|nl|full calibr.";
inline constexpr std::string_view kParOutputOnAlarm =
    "|en|output on alarm"
    "|de|output on alarm"
    "|fr|output on alarm"
    "|es|output on alarm"
    "|it|output on alarm"
    "|nl|output on alarm";
inline constexpr std::string_view kParWireType = "|en|wire type";
inline constexpr std::string_view kParReactionLostEcho =
    "|en|outp. echo loss"
    "|de|outp. echo loss"
    "|fr|outp. echo loss"
    "|es|outp. echo loss"
    "|it|outp. echo loss"
    "|nl|outp. echo loss";
inline constexpr std::string_view kParRampInPercentPerMin =
    "|en|ramp %span/min"
    "|de|ramp %span/min"
    "|fr|ramp %span/min"
    "|es|ramp %span/min"
    "|it|ramp %span/min"
    "|nl|ramp %span/min";
inline constexpr std::string_view kParDelayTimeOnLostEcho =
    "|en|delay time"
    "|de|delay time"
    "|fr|delay time"
    "|es|delay time"
    "|it|delay time"
    "|nl|delay time";
inline constexpr std::string_view kParLevelWithinSafetyDistance =
    "|en|safety distance"
    "|de|safety distance"
    "|fr|safety distance"
    "|es|safety distance"
    "|it|safety distance"
    "|nl|safety distance";
inline constexpr std::string_view kParInSafetyDistance =
    "|en|in safety dist."
    "|de|in safety dist."
    "|fr|in safety dist."
    "|es|in safety dist."
    "|it|in safety dist."
    "|nl|in safety dist.";
inline constexpr std::string_view kParAcknowledgeAlarm =
    "|en|ackn. alarm"
    "|de|ackn. alarm"
    "|fr|ackn. alarm"
    "|es|ackn. alarm"
    "|it|ackn. alarm"
    "|nl|ackn. alarm";
inline constexpr std::string_view kParOperationMode =
    "|en|overspill prot."
    "|de|overspill prot."
    "|fr|overspill prot."
    "|es|overspill prot."
    "|it|overspill prot."
    "|nl|overspill prot.";
inline constexpr std::string_view kParBrokenProbeDetection =
    "|en|broken probe det"
    "|de|broken probe det"
    "|fr|broken probe det"
    "|es|broken probe det"
    "|it|broken probe det"
    "|nl|broken probe det";
inline constexpr std::string_view kParEndOfProbe =
    "|en|end of probe"
    "|de|end of probe"
    "|fr|end of probe"
    "|es|end of probe"
    "|it|end of probe"
    "|nl|end of probe";
inline constexpr std::string_view kParProbeShortend =
    "|en|probe length"
    "|de|probe length"
    "|fr|probe length"
    "|es|probe length"
    "|it|probe length"
    "|nl|probe length";
inline constexpr std::string_view kParProbeFree =
    "|en|probe"
    "|de|probe"
    "|fr|probe"
    "|es|probe"
    "|it|probe"
    "|nl|probe";
inline constexpr std::string_view kParEditRangeMaxSampleDist = "|en|max sample dist.";
inline constexpr std::string_view kParProbeLengthSetup =
    "|en|determine length"
    "|de|determine length"
    "|fr|determine length"
    "|es|determine length"
    "|it|determine length"
    "|nl|determine length";
inline constexpr std::string_view kParLevelUllageMode =
    "|en|level/ullage"
    "|de|level/ullage"
    "|fr|level/ullage"
    "|es|level/ullage"
    "|it|level/ullage"
    "|nl|level/ullage";
inline constexpr std::string_view kParLinearisation =
    "|en|linearisation"
    "|de|linearisation"
    "|fr|linearisation"
    "|es|linearisation"
    "|it|linearisation"
    "|nl|linearisation";
inline constexpr std::string_view kParCustomerUnit =
    "|en|customer unit"
    "|de|customer unit"
    "|fr|customer unit"
    "|es|customer unit"
    "|it|customer unit"
    "|nl|customer unit";
inline constexpr std::string_view kParTableNumber =
    "|en|table no."
    "|de|table no."
    "|fr|table no."
    "|es|table no."
    "|it|table no."
    "|nl|table no.";
inline constexpr std::string_view kParInputLevelHalfAutomatic =
    "|en|input level"
    "|de|input level"
    "|fr|input level"
    "|es|input level"
    "|it|input level"
    "|nl|input level";
inline constexpr std::string_view kParInputVolume =
    "|en|input volume"
    "|de|input volume"
    "|fr|input volume"
    "|es|input volume"
    "|it|input volume"
    "|nl|input volume";
inline constexpr std::string_view kParMaxVolume =
    "|en|max. scale"
    "|de|max. scale"
    "|fr|max. scale"
    "|es|max. scale"
    "|it|max. scale"
    "|nl|max. scale";
inline constexpr std::string_view kParCylinderVessel =
    "|en|diameter vessel"
    "|de|diameter vessel"
    "|fr|diameter vessel"
    "|es|diameter vessel"
    "|it|diameter vessel"
    "|nl|diameter vessel";
inline constexpr std::string_view kParCheckDistance =
    "|en|check distance"
    "|de|check distance"
    "|fr|check distance"
    "|es|check distance"
    "|it|check distance"
    "|nl|check distance";
inline constexpr std::string_view kParSuppressionDistance =
    "|en|range of mapping"
    "|de|range of mapping"
    "|fr|range of mapping"
    "|es|range of mapping"
    "|it|range of mapping"
    "|nl|range of mapping";
inline constexpr std::string_view kParStartMappingRecord =
    "|en|start mapping"
    "|de|start mapping"
    "|fr|start mapping"
    "|es|start mapping"
    "|it|start mapping"
    "|nl|start mapping";
inline constexpr std::string_view kParPresMapRange =
    "|en|pres. map dist."
    "|de|pres. map dist."
    "|fr|pres. map dist."
    "|es|pres. map dist."
    "|it|pres. map dist."
    "|nl|pres. map dist.";
inline constexpr std::string_view kParDeleteMapping =
    "|en|delete mapping"
    "|de|delete mapping"
    "|fr|delete mapping"
    "|es|delete mapping"
    "|it|delete mapping"
    "|nl|delete mapping";
inline constexpr std::string_view kParEchoQuality =
    "|en|echo quality"
    "|de|echo quality"
    "|fr|echo quality"
    "|es|echo quality"
    "|it|echo quality"
    "|nl|echo quality";
inline constexpr std::string_view kParOffsetOfMeasuredDistance =
    "|en|offset"
    "|de|offset"
    "|fr|offset"
    "|es|offset"
    "|it|offset"
    "|nl|offset";
inline constexpr std::string_view kParOutputDamping =
    "|en|output damping"
    "|de|output damping"
    "|fr|output damping"
    "|es|output damping"
    "|it|output damping"
    "|nl|output damping";
inline constexpr std::string_view kParHighBlockingDistance =
    "|en|upper block.dist"
    "|de|upper block.dist"
    "|fr|upper block.dist"
    "|es|upper block.dist"
    "|it|upper block.dist"
    "|nl|upper block.dist";
inline constexpr std::string_view kParCommAddress =
    "|en|commun. address"
    "|de|commun. address"
    "|fr|commun. address"
    "|es|commun. address"
    "|it|commun. address"
    "|nl|commun. address";
inline constexpr std::string_view kParPreambles =
    "|en|no. of preambels"
    "|de|no. of preambels"
    "|fr|no. of preambels"
    "|es|no. of preambels"
    "|it|no. of preambels"
    "|nl|no. of preambels";
inline constexpr std::string_view kParThresholdMainValue =
    "|en|low output limit"
    "|de|low output limit"
    "|fr|low output limit"
    "|es|low output limit"
    "|it|low output limit"
    "|nl|low output limit";
inline constexpr std::string_view kParCurrentOutputMode =
    "|en|curr.output mode"
    "|de|curr.output mode"
    "|fr|curr.output mode"
    "|es|curr.output mode"
    "|it|curr.output mode"
    "|nl|curr.output mode";
inline constexpr std::string_view kParFixedCurrentValue =
    "|en|fixed cur. value"
    "|de|fixed cur. value"
    "|fr|fixed cur. value"
    "|es|fixed cur. value"
    "|it|fixed cur. value"
    "|nl|fixed cur. value";
inline constexpr std::string_view kParSimulation =
    "|en|simulation"
    "|de|simulation"
    "|fr|simulation"
    "|es|simulation"
    "|it|simulation"
    "|nl|simulation";
inline constexpr std::string_view kParSimulationValueCurrent =
    "|en|simulation value"
    "|de|simulation value"
    "|fr|simulation value"
    "|es|simulation value"
    "|it|simulation value"
    "|nl|simulation value";
inline constexpr std::string_view kParCurrentOutput =
    "|en|output current"
    "|de|output current"
    "|fr|output current"
    "|es|output current"
    "|it|output current"
    "|nl|output current";
inline constexpr std::string_view kPar4mAValue =
    "|en|4mA value"
    "|de|4mA value"
    "|fr|4mA value"
    "|es|4mA value"
    "|it|4mA value"
    "|nl|4mA value";
inline constexpr std::string_view kPar20mAValue =
    "|en|20mA value"
    "|de|20mA value"
    "|fr|20mA value"
    "|es|20mA value"
    "|it|20mA value"
    "|nl|20mA value";
inline constexpr std::string_view kParLanguage =
    "|en|language"
    "|de|language"
    "|fr|language"
    "|es|language"
    "|it|language"
    "|nl|language";
inline constexpr std::string_view kParBackToHome =
    "|en|back to home"
    "|de|back to home"
    "|fr|back to home"
    "|es|back to home"
    "|it|back to home"
    "|nl|back to home";
inline constexpr std::string_view kParFormatDisplayFt =
    "|en|format display"
    "|de|format display"
    "|fr|format display"
    "|es|format display"
    "|it|format display"
    "|nl|format display";
inline constexpr std::string_view kParSeparationCharacter =
    "|en|sep. character"
    "|de|sep. character"
    "|fr|sep. character"
    "|es|sep. character"
    "|it|sep. character"
    "|nl|sep. character";
inline constexpr std::string_view kParDisplayTest =
    "|en|display test"
    "|de|display test"
    "|fr|display test"
    "|es|display test"
    "|it|display test"
    "|nl|display test";
inline constexpr std::string_view kParActualError =
    "|en|present error"
    "|de|present error"
    "|fr|present error"
    "|es|present error"
    "|it|present error"
    "|nl|present error";
inline constexpr std::string_view kParLastError =
    "|en|previous error"
    "|de|previous error"
    "|fr|previous error"
    "|es|previous error"
    "|it|previous error"
    "|nl|previous error";
inline constexpr std::string_view kParClearLastError =
    "|en|clear last error"
    "|de|clear last error"
    "|fr|clear last error"
    "|es|clear last error"
    "|it|clear last error"
    "|nl|clear last error";
inline constexpr std::string_view kParReset =
    "|en|reset"
    "|de|reset"
    "|fr|reset"
    "|es|reset"
    "|it|reset"
    "|nl|reset";
inline constexpr std::string_view kParMeasuredDistance =
    "|en|measured dist."
    "|de|measured dist."
    "|fr|measured dist."
    "|es|measured dist."
    "|it|measured dist."
    "|nl|measured dist.";
inline constexpr std::string_view kParMeasuredLevel =
    "|en|measured level"
    "|de|measured level"
    "|fr|measured level"
    "|es|measured level"
    "|it|measured level"
    "|nl|measured level";
inline constexpr std::string_view kParApplicationParameter =
    "|en|application par."
    "|de|application par."
    "|fr|application par."
    "|es|application par."
    "|it|application par."
    "|nl|application par.";
inline constexpr std::string_view kParTagNumber =
    "|en|tag no."
    "|de|tag no."
    "|fr|tag no."
    "|es|tag no."
    "|it|tag no."
    "|nl|tag no.";
inline constexpr std::string_view kParProtSoftVersionString =
    "|en|protocol+sw-no."
    "|de|protocol+sw-no."
    "|fr|protocol+sw-no."
    "|es|protocol+sw-no."
    "|it|protocol+sw-no."
    "|nl|protocol+sw-no.";
inline constexpr std::string_view kParSerialNumber =
    "|en|serial no."
    "|de|serial no."
    "|fr|serial no."
    "|es|serial no."
    "|it|serial no."
    "|nl|serial no.";
inline constexpr std::string_view kParDownloadMode =
    "|en|download mode"
    "|de|download mode"
    "|fr|download mode"
    "|es|download mode"
    "|it|download mode"
    "|nl|download mode";
inline constexpr std::string_view kParAmplitudeOverThreshold = "|en|ampl. over thres";
inline constexpr std::string_view kParAmplitudeEOP = "|en|ampl. EOP";
inline constexpr std::string_view kParUnfilteredDistance = "|en|unfilt. distance";
inline constexpr std::string_view kParCalcEdgeParameter = "|en|pres. edge param";
inline constexpr std::string_view kParCurrentFirstEchoFactor = "|en|present FEF";
inline constexpr std::string_view kParDetectedSignals = "|en|det. signals";
inline constexpr std::string_view kParDeviceName = "|en|device name";
inline constexpr std::string_view kParOrderCode = "|en|order code";
inline constexpr std::string_view kParMamFilterLength = "|en|MAM filt. length";
inline constexpr std::string_view kParMamFilterBorder = "|en|MAM filt. border";
inline constexpr std::string_view kParLowPassFilter = "|en|low pass filter";
inline constexpr std::string_view kParHystereseWidth = "|en|hysterese width";
inline constexpr std::string_view kParEchoLostRampUp = "|en|max. fill. speed";
inline constexpr std::string_view kParEchoLostRampDown = "|en|max. drain speed";
inline constexpr std::string_view kParUnfilteredDistanceRaw = "|en|unfilt. dist.raw";
inline constexpr std::string_view kParEOPPosition = "|en|EOP pos.filtered";
inline constexpr std::string_view kParLevelSpeed = "|en|fill/drain speed";
inline constexpr std::string_view kParHKStatistik = "|en|env. statistics";
inline constexpr std::string_view kParFilterBreite = "|en|env. smoothing";
inline constexpr std::string_view kParStaticMapAverage = "|en|st. map average";
inline constexpr std::string_view kParStaticMapSmooth = "|en|st. map smooth.";
inline constexpr std::string_view kParRangeStaticMap = "|en|range st. map";
inline constexpr std::string_view kParDynamicMapSmooth = "|en|dyn. map smooth.";
inline constexpr std::string_view kParThresholdNear = "|en|threshold near";
inline constexpr std::string_view kParThresholdAttenuationConst = "|en|thr. attn. const";
inline constexpr std::string_view kParThresholdFar = "|en|threshold far";
inline constexpr std::string_view kParEdgeDetectionMode = "|en|edge detec. mode";
inline constexpr std::string_view kParEdgeParameter = "|en|edge parameter";
inline constexpr std::string_view kParFirstEchoFactor = "|en|first echo fact.";
inline constexpr std::string_view kParAmplitudeBelowMax = "|en|ampl. below max.";
inline constexpr std::string_view kParEOPEvaluation = "|en|EOP evaluation";
inline constexpr std::string_view kParEOPInUpperArea = "|en|EOP in upperarea";
inline constexpr std::string_view kParRangeUpperArea = "|en|range upper area";
inline constexpr std::string_view kParReflectionFactorNear = "|en|refl. fact. near";
inline constexpr std::string_view kParMaterialAttenuationConst = "|en|mat.atten.const.";
inline constexpr std::string_view kParEOPReflectionFactorFar = "|en|refl. fact. far";
inline constexpr std::string_view kParEOPShiftRaw = "|en|EOP shift raw";
inline constexpr std::string_view kParEOPShiftFiltered = "|en|EOP shift filt.";
inline constexpr std::string_view kParEOPSlope = "|en|EOP slope";
inline constexpr std::string_view kParHfModul = "|en|HF module";
inline constexpr std::string_view kParZeroDistance = "|en|zero distance";
inline constexpr std::string_view kParVoltageOffset = "|en|voltage offset";
inline constexpr std::string_view kParPositionOfReferencePulse = "|en|pos. ref. pulse";
inline constexpr std::string_view kParAmplOfReferencePulse = "|en|ampl. ref. pulse";
inline constexpr std::string_view kParMicrofactor = "|en|microfactor";
inline constexpr std::string_view kParInactiveLength = "|en|inactive length";
inline constexpr std::string_view kParLowBlockingDistance = "|en|lower block.dist";
inline constexpr std::string_view kParSignalNear = "|en|signal near";
inline constexpr std::string_view kParSignalAttenuationConst = "|en|sign. att. const";
inline constexpr std::string_view kParSignalFar = "|en|signal far";
inline constexpr std::string_view kParBPHighBlockingDistance = "|en|UBD broken probe";
inline constexpr std::string_view kParBPLowBlockingDistance = "|en|LBD broken probe";
inline constexpr std::string_view kParBPReflectionFactor = "|en|reflect. Factor";
inline constexpr std::string_view kParGlandFailure = "|en|gland failure";
inline constexpr std::string_view kParLostContact = "|en|lost contact";
inline constexpr std::string_view kParLCThreshold = "|en|threshold";
inline constexpr std::string_view kParDisplayVersion = "|en|display version";
inline constexpr std::string_view kParCalculatedCycleTime = "|en|calc. cycle time";
inline constexpr std::string_view kParSwVersion = "|en|sw. vers. appl.";
inline constexpr std::string_view kParParamVersion = "|en|para. vers. appl";
inline constexpr std::string_view kParDAAdjust4mA = "|en|D/A adjust 4mA";
inline constexpr std::string_view kParDAAdjust20mA = "|en|D/A adjust 20mA";
inline constexpr std::string_view kParDeviceIDNumber = "|en|device ID number";
inline constexpr std::string_view kParDaaIndex1 = "|en|debug index 1";
inline constexpr std::string_view kParDaaIndex2 = "|en|debug index 2";
inline constexpr std::string_view kParDaaRdWrValue = "|en|debug value";
inline constexpr std::string_view kParErrorStateOfAlgorithm = "|en|err. state alg.";
inline constexpr std::string_view kParStateOfAlgorithm = "|en|state algorithm";
inline constexpr std::string_view kZEKINVOKEFUNCTIONID = "__ZEK__INVOKEFUNCTIONID";
inline constexpr std::string_view kRESETINGLOCAL = "RESETING_LOCAL";
inline constexpr std::string_view kParDisplayHidden = "LOCAL";
inline constexpr std::string_view kIsOnline = "isOnline";
inline constexpr std::string_view kVariableArrayIndex = "VARIABLE_ARRAY_INDEX";
inline constexpr std::string_view kFormatTableIndex = "FORMAT_TABLE_INDEX";
inline constexpr std::string_view kDummyMenu = "";
inline constexpr std::string_view kZEKPatchRev = "Patch Rev.";
inline constexpr std::string_view kZEKAbortProcess = "abort";
inline constexpr std::string_view kZEKBUSCATEGORY = "Bus type";
inline constexpr std::string_view kPrintActivate = "PrintActivate";
inline constexpr std::string_view kZEKDynAvailTime =
    "Dynamic Parameter Refresh"
    "|de|Dynamic Parameter Refresh";
inline constexpr std::string_view kZEKStaticAvailTime =
    "Static Parameter Refresh"
    "|de|Static Parameter Refresh";
inline constexpr std::string_view kZEKRefreshOnConnect =
    "Refresh on Connect"
    "|de|Refresh on Connect";
inline constexpr std::string_view kZEKInterfaceVersion = "Interface Version";
inline constexpr std::string_view kMetaDeviceTypeLocal = "Device type";
inline constexpr std::string_view kZudDeviceType = "D17A18";
inline constexpr std::string_view kZudDeviceVersion = "8.2";
inline constexpr std::string_view kZudDeviceNameShort = "QTR 4x";
inline constexpr std::string_view kZudDeviceNameLong = "Sondara M";
inline constexpr std::string_view kLocalTableModifiedStdLin = "Trigger table modified";
inline constexpr std::string_view kLinTable = " ";
inline constexpr std::string_view kZudChannelIDStdLin =
    "Linearization Table"
    "|de|Linearization Table"
    "|it|Linearization Table"
    "|fr|Linearization Table"
    "|es|Linearization Table";
inline constexpr std::string_view kStatusCallbackStdLin = "Status Callback";
inline constexpr std::string_view kProgressCallbackStdLin = "Progress Callback";
inline constexpr std::string_view kLinTypeXStdLin =
    "|en|input level"
    "|de|input level"
    "|fr|input level"
    "|it|input level"
    "|es|input level";
inline constexpr std::string_view kLinTypeYStdLin =
    "|en|input volume"
    "|de|input volume"
    "|fr|input volume"
    "|it|input volume"
    "|es|input volume";
inline constexpr std::string_view kStatusControl00 = "Status Control";

}  // namespace label

namespace help {

inline constexpr std::string_view kParEmptyCalibration =
    "|en|distance process conn. to min. level"
    "|de|distance process conn. to min. level"
    "|fr|distance process conn. to min. level"
    "|es|distance process conn. to min. level"
    "|it|distance process conn. to min. level"
    "|nl|distance process conn. to min. level";
inline constexpr std::string_view kParFullCalibration =
    "|en|span"
    "|de|span"
    "|fr|span"
    "|es|span"
    "|it|span"
    "|nl|span";
inline constexpr std::string_view kParDelayTimeOnLostEcho =
    "|en|in case of echo loss max. 4000 sec."
    "|de|in case of echo loss max. 4000 sec."
    "|fr|in case of echo loss max. 4000 sec."
    "|es|in case of echo loss max. 4000 sec."
    "|it|in case of echo loss max. 4000 sec."
    "|nl|in case of echo loss max. 4000 sec.";
inline constexpr std::string_view kParLevelWithinSafetyDistance =
    "|en|from blocking distance"
    "|de|from blocking distance"
    "|fr|from blocking distance"
    "|es|from blocking distance"
    "|it|from blocking distance"
    "|nl|from blocking distance";
inline constexpr std::string_view kParSuppressionDistance =
    "|en|input of mapping range"
    "|de|input of mapping range"
    "|fr|input of mapping range"
    "|es|input of mapping range"
    "|it|input of mapping range"
    "|nl|input of mapping range";
inline constexpr std::string_view kParOffsetOfMeasuredDistance =
    "|en|will be added to the measured level"
    "|de|will be added to the measured level"
    "|fr|will be added to the measured level"
    "|es|will be added to the measured level"
    "|it|will be added to the measured level"
    "|nl|will be added to the measured level";
inline constexpr std::string_view kParReset =
    "|en|for reset code see manual"
    "|de|for reset code see manual"
    "|fr|for reset code see manual"
    "|es|for reset code see manual"
    "|it|for reset code see manual"
    "|nl|for reset code see manual";
inline constexpr std::string_view kZEKDynAvailTime =
    "timer interval for refresh of dynamic parameters"
    "|de|timer interval for refresh of dynamic parameters";
inline constexpr std::string_view kZEKStaticAvailTime =
    "timer interval for refresh of static parameters"
    "|de|timer interval for refresh of static parameters";
inline constexpr std::string_view kZEKRefreshOnConnect =
    "Sets the behavior for the connect.\r\nIf refresh is switched off, data that was loaded from the device in a previous session is not loaded from the device again. Update of the data is then dependend only from the refresh intervalls.\r\nIf refresh is switched on, all data will be loaded from the device."
    "|de|Sets the behavior for the connect.\r\nIf refresh is switched off, data that was loaded from the device in a previous session is not loaded from the device again. Update of the data is then dependend only from the refresh intervalls.\r\nIf refresh is switched on, all data will be loaded from the device.";

}  // namespace help

}  // namespace kernel::texts
