#pragma once
// The enumerations of the device's own parameters and of the host-side variables, in the
// order in which the builders add their values.
#include "variables/variable_model.hpp"
#include "conditions/validity_rules.hpp"

namespace kernel::variables {

inline constexpr EnumValue kParNoOfDecimalsValues[] = {
    {0, "|en|x"},
    {1, "|en|x.x"},
    {2, "|en|x.xx"},
    {3, "|en|x.xxx"},
};

inline constexpr EnumValue kParTankPropertiesValues[] = {
    {0, "|en|standard"
         "|de|standard"
         "|fr|standard"
         "|es|standard"
         "|it|standard"
         "|nl|standard"},
    {1, "|en|aluminium tank"
         "|de|aluminium tank"
         "|fr|aluminium tank"
         "|es|aluminium tank"
         "|it|aluminium tank"
         "|nl|aluminium tank"},
    {2, "|en|plastic tank"
         "|de|plastic tank"
         "|fr|plastic tank"
         "|es|plastic tank"
         "|it|plastic tank"
         "|nl|plastic tank"},
    {3, "|en|bypass / pipe"
         "|de|bypass / pipe"
         "|fr|bypass / pipe"
         "|es|bypass / pipe"
         "|it|bypass / pipe"
         "|nl|bypass / pipe"},
    {4, "|en|coax probe"
         "|de|coax probe"
         "|fr|coax probe"
         "|es|coax probe"
         "|it|coax probe"
         "|nl|coax probe"},
    {5, "|en|concrete wall"
         "|de|concrete wall"
         "|fr|concrete wall"
         "|es|concrete wall"
         "|it|concrete wall"
         "|nl|concrete wall"},
};

inline constexpr EnumValue kParDielectricConstantValues[] = {
    {0, "|en|unknown"
         "|de|unknown"
         "|fr|unknown"
         "|es|unknown"
         "|it|unknown"
         "|nl|unknown"},
    {1, "|en|1.4 ... 1.6"},
    {2, "|en|1.6 ... 1.9"},
    {3, "|en|1.9 ... 2.5"},
    {4, "|en|2.5 ... 4.0"},
    {5, "|en|4.0 ... 7.0"},
    {6, "|en|> 7.0"},
};

inline constexpr EnumValue kParProcessPropertiesValues[] = {
    {0, "|en|standard"
         "|de|standard"
         "|fr|standard"
         "|es|standard"
         "|it|standard"
         "|nl|standard"},
    {1, "|en|fast change"
         "|de|fast change"
         "|fr|fast change"
         "|es|fast change"
         "|it|fast change"
         "|nl|fast change"},
    {2, "|en|slow change"
         "|de|slow change"
         "|fr|slow change"
         "|es|slow change"
         "|it|slow change"
         "|nl|slow change"},
    {3, "|en|test:no filter"
         "|de|test:no filter"
         "|fr|test:no filter"
         "|es|test:no filter"
         "|it|test:no filter"
         "|nl|test:no filter"},
};

inline constexpr EnumValue kDistanceUnitValues[] = {
    {45, "|en|m"},
    {44, "|en|ft"},
    {49, "|en|mm"},
    {47, "|en|in"},
};

inline constexpr EnumValue kZEKDTMIsOnlineValues[] = {
    {0, "Offline"},
    {1, "Online"},
};

inline constexpr EnumValue kParOutputOnAlarmValues[] = {
    {1, "|en|MIN (<=3.6mA)"},
    {0, "|en|MAX (22mA)"},
    {239, "|en|hold"
         "|de|hold"
         "|fr|hold"
         "|es|hold"
         "|it|hold"
         "|nl|hold"},
    {253, "|en|user specific"
         "|de|user specific"
         "|fr|user specific"
         "|es|user specific"
         "|it|user specific"
         "|nl|user specific"},
};

inline constexpr EnumValue kParWireTypeValues[] = {
    {0, "|en|2 wire"},
    {1, "|en|4 wire"},
};

inline constexpr EnumValue kParReactionLostEchoValues[] = {
    {0, "|en|alarm"
         "|de|alarm"
         "|fr|alarm"
         "|es|alarm"
         "|it|alarm"
         "|nl|alarm"},
    {239, "|en|hold"
         "|de|hold"
         "|fr|hold"
         "|es|hold"
         "|it|hold"
         "|nl|hold"},
    {2, "|en|ramp %/min"
         "|de|ramp %/min"
         "|fr|ramp %/min"
         "|es|ramp %/min"
         "|it|ramp %/min"
         "|nl|ramp %/min"},
};

inline constexpr EnumValue kParInSafetyDistanceValues[] = {
    {0, "|en|alarm"
         "|de|alarm"
         "|fr|alarm"
         "|es|alarm"
         "|it|alarm"
         "|nl|alarm"},
    {1, "|en|warning"
         "|de|warning"
         "|fr|warning"
         "|es|warning"
         "|it|warning"
         "|nl|warning"},
    {2, "|en|self holding"
         "|de|self holding"
         "|fr|self holding"
         "|es|self holding"
         "|it|self holding"
         "|nl|self holding"},
};

inline constexpr EnumValue kNoYesValues[] = {
    {0, "|en|no"
         "|de|no"
         "|fr|no"
         "|es|no"
         "|it|no"
         "|nl|no"},
    {1, "|en|yes"
         "|de|yes"
         "|fr|yes"
         "|es|yes"
         "|it|yes"
         "|nl|yes"},
};

inline constexpr EnumValue kOperationModeValues[] = {
    {0, "|en|standard"
         "|de|standard"
         "|fr|standard"
         "|es|standard"
         "|it|standard"
         "|nl|standard"},
    {1, "|en|german WHG"
         "|de|german WHG"
         "|fr|german WHG"
         "|es|german WHG"
         "|it|german WHG"
         "|nl|german WHG"},
};

inline constexpr EnumValue kOffOnValues[] = {
    {0, "|en|off"
         "|de|off"
         "|fr|off"
         "|es|off"
         "|it|off"
         "|nl|off"},
    {1, "|en|on"
         "|de|on"
         "|fr|on"
         "|es|on"
         "|it|on"
         "|nl|on"},
};

inline constexpr EnumValue kParEndOfProbeValues[] = {
    {0, "|en|free"
         "|de|free"
         "|fr|free"
         "|es|free"
         "|it|free"
         "|nl|free"},
    {1, "|en|tie down isol."
         "|de|tie down isol."
         "|fr|tie down isol."
         "|es|tie down isol."
         "|it|tie down isol."
         "|nl|tie down isol."},
    {2, "|en|tie down gnd."
         "|de|tie down gnd."
         "|fr|tie down gnd."
         "|es|tie down gnd."
         "|it|tie down gnd."
         "|nl|tie down gnd."},
};

inline constexpr EnumValue kNotModifiedModifiedValues[] = {
    {0, "|en|not modified"
         "|de|not modified"
         "|fr|not modified"
         "|es|not modified"
         "|it|not modified"
         "|nl|not modified"},
    {1, "|en|modified"
         "|de|modified"
         "|fr|modified"
         "|es|modified"
         "|it|modified"
         "|nl|modified"},
};

inline constexpr EnumValue kParProbeFreeValues[] = {
    {0, "|en|covered"
         "|de|covered"
         "|fr|covered"
         "|es|covered"
         "|it|covered"
         "|nl|covered"},
    {1, "|en|free"
         "|de|free"
         "|fr|free"
         "|es|free"
         "|it|free"
         "|nl|free"},
};

inline constexpr EnumValue kParProbeLengthSetupValues[] = {
    {0, "|en|length ok"
         "|de|length ok"
         "|fr|length ok"
         "|es|length ok"
         "|it|length ok"
         "|nl|length ok"},
    {1, "|en|too short"
         "|de|too short"
         "|fr|too short"
         "|es|too short"
         "|it|too short"
         "|nl|too short"},
    {2, "|en|too long"
         "|de|too long"
         "|fr|too long"
         "|es|too long"
         "|it|too long"
         "|nl|too long"},
};

inline constexpr EnumValue kParLevelUllageModeValues[] = {
    {0, "|en|level CU"
         "|de|level CU"
         "|fr|level CU"
         "|es|level CU"
         "|it|level CU"
         "|nl|level CU"},
    {1, "|en|level DU"
         "|de|level DU"
         "|fr|level DU"
         "|es|level DU"
         "|it|level DU"
         "|nl|level DU"},
    {2, "|en|ullage CU"
         "|de|ullage CU"
         "|fr|ullage CU"
         "|es|ullage CU"
         "|it|ullage CU"
         "|nl|ullage CU"},
    {3, "|en|ullage DU"
         "|de|ullage DU"
         "|fr|ullage DU"
         "|es|ullage DU"
         "|it|ullage DU"
         "|nl|ullage DU"},
};

inline constexpr EnumValue kParLinearisationValues[] = {
    {0, "|en|linear"
         "|de|linear"
         "|fr|linear"
         "|es|linear"
         "|it|linear"
         "|nl|linear"},
    {245, "|en|horizontal cyl"
         "|de|horizontal cyl"
         "|fr|horizontal cyl"
         "|es|horizontal cyl"
         "|it|horizontal cyl"
         "|nl|horizontal cyl"},
    {241, "|en|manual"
         "|de|manual"
         "|fr|manual"
         "|es|manual"
         "|it|manual"
         "|nl|manual"},
    {242, "|en|semi-automatic"
         "|de|semi-automatic"
         "|fr|semi-automatic"
         "|es|semi-automatic"
         "|it|semi-automatic"
         "|nl|semi-automatic"},
    {4, "|en|table on"
         "|de|table on"
         "|fr|table on"
         "|es|table on"
         "|it|table on"
         "|nl|table on"},
    only_if({243, "|en|clear table"
         "|de|clear table"
         "|fr|clear table"
         "|es|clear table"
         "|it|clear table"
         "|nl|clear table"}, conditions::kOnline),
};

inline constexpr EnumValue kCustomerUnitValues[] = {
    {57, "|en|%"},
    {41, "|en|l"},
    {236, "|en|hl"},
    {43, "|en|m3"},
    {244, "|en|dm3"},
    {245, "|en|cm3"},
    {112, "|en|ft3"},
    {40, "|en|usgal"},
    {42, "|en|i gal"},
    {61, "|en|kg"},
    {62, "|en|t"},
    {63, "|en|lb"},
    {64, "|en|ton"},
    {45, "|en|m"},
    {44, "|en|ft"},
    {49, "|en|mm"},
    {47, "|en|inch"},
};

inline constexpr EnumValue kParCheckDistanceValues[] = {
    {0, "|en|distance = ok"
         "|de|distance = ok"
         "|fr|distance = ok"
         "|es|distance = ok"
         "|it|distance = ok"
         "|nl|distance = ok"},
    {1, "|en|dist.too small"
         "|de|dist.too small"
         "|fr|dist.too small"
         "|es|dist.too small"
         "|it|dist.too small"
         "|nl|dist.too small"},
    {2, "|en|dist. too big"
         "|de|dist. too big"
         "|fr|dist. too big"
         "|es|dist. too big"
         "|it|dist. too big"
         "|nl|dist. too big"},
    {3, "|en|dist. unknown"
         "|de|dist. unknown"
         "|fr|dist. unknown"
         "|es|dist. unknown"
         "|it|dist. unknown"
         "|nl|dist. unknown"},
    {241, "|en|manual"
         "|de|manual"
         "|fr|manual"
         "|es|manual"
         "|it|manual"
         "|nl|manual"},
    {5, "|en|probe free"
         "|de|probe free"
         "|fr|probe free"
         "|es|probe free"
         "|it|probe free"
         "|nl|probe free"},
};

inline constexpr EnumValue kParCurrentOutputModeValues[] = {
    {0, "|en|standard"
         "|de|standard"
         "|fr|standard"
         "|es|standard"
         "|it|standard"
         "|nl|standard"},
    {1, "|en|curr.turn down"
         "|de|curr.turn down"
         "|fr|curr.turn down"
         "|es|curr.turn down"
         "|it|curr.turn down"
         "|nl|curr.turn down"},
    {2, "|en|fixed current"
         "|de|fixed current"
         "|fr|fixed current"
         "|es|fixed current"
         "|it|fixed current"
         "|nl|fixed current"},
};

inline constexpr EnumValue kParSimulationValues[] = {
    {0, "|en|sim. off"
         "|de|sim. off"
         "|fr|sim. off"
         "|es|sim. off"
         "|it|sim. off"
         "|nl|sim. off"},
    {1, "|en|sim. level"
         "|de|sim. level"
         "|fr|sim. level"
         "|es|sim. level"
         "|it|sim. level"
         "|nl|sim. level"},
    {2, "|en|sim. volume"
         "|de|sim. volume"
         "|fr|sim. volume"
         "|es|sim. volume"
         "|it|sim. volume"
         "|nl|sim. volume"},
    {3, "|en|sim. current"
         "|de|sim. current"
         "|fr|sim. current"
         "|es|sim. current"
         "|it|sim. current"
         "|nl|sim. current"},
};

inline constexpr EnumValue kParLanguageValues[] = {
    {0, "|en|English"},
    {1, "|en|Deutsch"},
    {2, "|en|Français"},
    {3, "|en|Español"},
    {4, "|en|Italiano"},
    {5, "|en|Nederlands"},
    {6, "|en|Japanese"},
};

inline constexpr EnumValue kParFormatDisplayFtValues[] = {
    {0, "|en|decimal"
         "|de|decimal"
         "|fr|decimal"
         "|es|decimal"
         "|it|decimal"
         "|nl|decimal"},
    {1, "|en|ft-in-1/16''"},
};

inline constexpr EnumValue kParSeparationCharacterValues[] = {
    {0, "|en|."},
    {1, "|en|,"},
};

inline constexpr EnumValue kParClearLastErrorValues[] = {
    {0, "|en|keep"
         "|de|keep"
         "|fr|keep"
         "|es|keep"
         "|it|keep"
         "|nl|keep"},
    {1, "|en|erase"
         "|de|erase"
         "|fr|erase"
         "|es|erase"
         "|it|erase"
         "|nl|erase"},
};

inline constexpr EnumValue kParDownloadModeValues[] = {
    {0, "|en|parameter only"
         "|de|parameter only"
         "|fr|parameter only"
         "|es|parameter only"
         "|it|parameter only"
         "|nl|parameter only"},
    {1, "|en|param+cust.map"
         "|de|param+cust.map"
         "|fr|param+cust.map"
         "|es|param+cust.map"
         "|it|param+cust.map"
         "|nl|param+cust.map"},
    {2, "|en|mapping only"
         "|de|mapping only"
         "|fr|mapping only"
         "|es|mapping only"
         "|it|mapping only"
         "|nl|mapping only"},
};

inline constexpr EnumValue kParDetectedSignalsValues[] = {
    {0, "|en|echo and EOP"},
    {1, "|en|echo"},
    {2, "|en|EOP"},
    {3, "|en|none"
         "|de|none"
         "|fr|none"
         "|it|none"},
};

inline constexpr EnumValue kParEdgeDetectionModeValues[] = {
    {0, "|en|front of echo"},
    {1, "|en|behind echo"},
    {2, "|en|middle of echo"},
};

inline constexpr EnumValue kParEOPEvaluationValues[] = {
    {0, "|en|off"
         "|de|off"
         "|fr|off"
         "|es|off"
         "|it|off"
         "|nl|off"},
    {1, "|en|only upperarea"},
    {2, "|en|on"
         "|de|on"
         "|fr|on"
         "|es|on"
         "|it|on"
         "|nl|on"},
};

inline constexpr EnumValue kParEOPInUpperAreaValues[] = {
    {0, "|en|echo preferred"},
    {1, "|en|EOP preferred"},
};

inline constexpr EnumValue kParHfModulValues[] = {
    {0, "|en|Flex I"},
    {1, "|en|Flex II"},
    {2, "|en|Flex III"},
};

inline constexpr EnumValue kParGlandFailureValues[] = {
    {0, "|en|off"
         "|de|off"
         "|fr|off"
         "|es|off"
         "|it|off"
         "|nl|off"},
    {1, "|en|zero_BD_gland"},
};

inline constexpr EnumValue kZEKPatchRevValues[] = {
    {0, "P1"},
};

inline constexpr EnumValue kZEKAbortProcessValues[] = {
    {0, "Continue"},
    {1, "Download aborted, device is in WHG Mode."
         "|de|Download aborted, device is in WHG Mode."},
};

inline constexpr EnumValue kZEKBUSCATEGORYValues[] = {
    {0, "036D1498-387B-11D4-86E1-00E0987270B9"},
};

inline constexpr EnumValue kZEKDynAvailTimeValues[] = {
    {0, "No Refresh"
         "|de|No Refresh"},
    {5, "after 5 sec"
         "|de|after 5 sec"},
    {10, "after 10 sec"
         "|de|after 10 sec"},
    {20, "after 20 sec"
         "|de|after 20 sec"},
    {30, "after 30 sec"
         "|de|after 30 sec"},
    {60, "after 60 sec"
         "|de|after 60 sec"},
};

inline constexpr EnumValue kZEKStaticAvailTimeValues[] = {
    {0, "No Refresh"
         "|de|No Refresh"},
    {120, "after 2 min"
         "|de|after 2 min"},
    {300, "after 5 min"
         "|de|after 5 min"},
    {600, "after 10 min"
         "|de|after 10 min"},
    {1200, "after 20 min"
         "|de|after 20 min"},
    {1800, "after 30 min"
         "|de|after 30 min"},
    {3600, "after 60 min"
         "|de|after 60 min"},
};

inline constexpr EnumValue kZEKRefreshOnConnectValues[] = {
    {1, "Refresh Data Set"
         "|de|Refresh Data Set"},
    {0, "No Refresh"
         "|de|No Refresh"},
};

inline constexpr EnumValue kZEKInterfaceVersionValues[] = {
    {252, "unknown"},
    {0, "PACTware IDL"},
    {1, "FDT 1.2"},
};

inline constexpr EnumValue kMetaDeviceTypeLocalValues[] = {
    {0, "Sondara M"},
};

inline constexpr EnumValue kStatusCallbackStdLinValues[] = {
    {0, "IDLE"},
    {1, "UPLOAD_STARTED"},
    {2, "UPLOAD_ENDED"},
    {3, "UPLOAD_CANCELED"},
    {4, "DOWNLOAD_STARTED"},
    {5, "DOWNLOAD_ENDED"},
    {6, "DOWNLOAD_CANCELED"},
    {7, "ENTRY_READ_TABLE"},
    {8, "EXIT_READ_TABLE"},
    {9, "ENTRY_WRITE_TABLE"},
    {10, "EXIT_WRITE_TABLE"},
    {11, "ENTRY_PRE_UPLOAD"},
    {12, "EXIT_PRE_UPLOAD"},
    {13, "ENTRY_POST_UPLOAD"},
    {14, "EXIT_POST_UPLOAD"},
    {15, "ENTRY_PRE_DOWNLOAD"},
    {16, "EXIT_PRE_DOWNLOAD"},
    {17, "ENTRY_POST_DOWNLOAD"},
    {18, "EXIT_POST_DOWNLOAD"},
    {19, "PRE_ACTIVATE"},
    {20, "POST_ACTIVATE"},
    {21, "INVALID"},
};

inline constexpr EnumValue kLinTankListStdLinValues[] = {
    {0, "StandardCircularModules"},
    {1, "StandardCylinder"},
    {2, "StandardCylinder90"},
    {3, "StandardRectangularModules"},
    {4, "StandardSphere"},
};

inline constexpr EnumValue kDeviceKindValues[] = {
    {0, "Undefined"},
    {1, "Level"},
    {2, "Pressure"},
};

inline constexpr EnumValue kTableDisplayTypeValues[] = {
    {0, "Undefined"},
    {1, "Standard"},
    {2, "DipTable"},
};

inline constexpr EnumValue kDifferentialUnitMapValues[] = {
    {45, "mm"},
    {44, "inch"},
};

// The error messages of parActualError and parLastError; each section begins with the message code.
inline constexpr EnumValue kErrorMessages[] = {
    {0, ""},
    {102,
     "|en|A102 checksum error general reset & new calibr.required"
     "|de|A102 checksum error general reset & new calibr.required"
     "|fr|A102 checksum error general reset & new calibr.required"
     "|it|A102 checksum error general reset & new calibr.required"},
    {103,
     "|en|W103 initialising - please wait "
     "|de|W103 initialising - please wait "
     "|fr|W103 initialising - please wait "
     "|it|W103 initialising - please wait "},
    {106,
     "|en|A106 downloading please wait "
     "|de|A106 downloading please wait "
     "|fr|A106 downloading please wait "
     "|it|A106 downloading please wait "},
    {110,
     "|en|A110 checksum error general reset & new calibr.required"
     "|de|A110 checksum error general reset & new calibr.required"
     "|fr|A110 checksum error general reset & new calibr.required"
     "|it|A110 checksum error general reset & new calibr.required"},
    {111,
     "|en|A111 electronics defect "
     "|de|A111 electronics defect "
     "|fr|A111 electronics defect "
     "|it|A111 electronics defect "},
    {113,
     "|en|A113 electronics defect "
     "|de|A113 electronics defect "
     "|fr|A113 electronics defect "
     "|it|A113 electronics defect "},
    {114,
     "|en|A114 electronics defect "
     "|de|A114 electronics defect "
     "|fr|A114 electronics defect "
     "|it|A114 electronics defect "},
    {115,
     "|en|A115 fault power supply "
     "|de|A115 fault power supply "
     "|fr|A115 fault power supply "
     "|it|A115 fault power supply "},
    {116,
     "|en|A116 download error repeat download "
     "|de|A116 download error repeat download "
     "|fr|A116 download error repeat download "
     "|it|A116 download error repeat download "},
    {121,
     "|en|A121 electronics defect "
     "|de|A121 electronics defect "
     "|fr|A121 electronics defect "
     "|it|A121 electronics defect "},
    {152,
     "|en|A152 checksum error general reset & new calibr.required"
     "|de|A152 checksum error general reset & new calibr.required"
     "|fr|A152 checksum error general reset & new calibr.required"
     "|it|A152 checksum error general reset & new calibr.required"},
    {153,
     "|en|W153 initialising - please wait "
     "|de|W153 initialising - please wait "
     "|fr|W153 initialising - please wait "
     "|it|W153 initialising - please wait "},
    {155,
     "|en|A155 electronics defect "
     "|de|A155 electronics defect "
     "|fr|A155 electronics defect "
     "|it|A155 electronics defect "},
    {160,
     "|en|A160 checksum error general reset & new calibr.required"
     "|de|A160 checksum error general reset & new calibr.required"
     "|fr|A160 checksum error general reset & new calibr.required"
     "|it|A160 checksum error general reset & new calibr.required"},
    {164,
     "|en|A164 electronics defect "
     "|de|A164 electronics defect "
     "|fr|A164 electronics defect "
     "|it|A164 electronics defect "},
    {171,
     "|en|A171 electronics defect "
     "|de|A171 electronics defect "
     "|fr|A171 electronics defect "
     "|it|A171 electronics defect "},
    {221,
     "|en|A221 HF module failure ch1 "
     "|de|A221 HF module failure ch1 "
     "|fr|A221 HF module failure ch1 "
     "|it|A221 HF module failure ch1 "},
    {241,
     "|en|A241 broken probe ch1 "
     "|de|A241 broken probe ch1 "
     "|fr|A241 broken probe ch1 "
     "|it|A241 broken probe ch1 "},
    {251,
     "|en|A251 gland failure ch1 "
     "|de|A251 gland failure ch1 "
     "|fr|A251 gland failure ch1 "
     "|it|A251 gland failure ch1 "},
    {261,
     "|en|A261 HF cable failure K1 "
     "|de|A261 HF cable failure K1 "
     "|fr|A261 HF cable failure K1 "
     "|it|A261 HF cable failure K1 "},
    {275,
     "|en|W275 electronics defect factory settings "
     "|de|W275 electronics defect factory settings "
     "|fr|W275 electronics defect factory settings "
     "|it|W275 electronics defect factory settings "},
    {511,
     "|en|W511 no factory calibration ch1 "
     "|de|W511 no factory calibration ch1 "
     "|fr|W511 no factory calibration ch1 "
     "|it|W511 no factory calibration ch1 "},
    {512,
     "|en|W512 recording of mapping please wait "
     "|de|W512 recording of mapping please wait "
     "|fr|W512 recording of mapping please wait "
     "|it|W512 recording of mapping please wait "},
    {601,
     "|en|W601 linearisation ch1 curve not monotone "
     "|de|W601 linearisation ch1 curve not monotone "
     "|fr|W601 linearisation ch1 curve not monotone "
     "|it|W601 linearisation ch1 curve not monotone "},
    {611,
     "|en|W611 less than 2 linearisation points for channel 1"
     "|de|W611 less than 2 linearisation points for channel 1"
     "|fr|W611 less than 2 linearisation points for channel 1"
     "|it|W611 less than 2 linearisation points for channel 1"},
    {621,
     "|en|W621 simulation ch. 1 on "
     "|de|W621 simulation ch. 1 on "
     "|fr|W621 simulation ch. 1 on "
     "|it|W621 simulation ch. 1 on "},
    {641,
     "|en|E641 no usable echo channel 1 check calibr."
     "|de|E641 no usable echo channel 1 check calibr."
     "|fr|E641 no usable echo channel 1 check calibr."
     "|it|E641 no usable echo channel 1 check calibr."},
    {650,
     "|en|W650 Signal/noise ratio too low or no echo "
     "|de|W650 Signal/noise ratio too low or no echo "
     "|fr|W650 Signal/noise ratio too low or no echo "
     "|it|W650 Signal/noise ratio too low or no echo "},
    {651,
     "|en|E651 level in safety distance - risk of overspill"
     "|de|E651 level in safety distance - risk of overspill"
     "|fr|E651 level in safety distance - risk of overspill"
     "|it|E651 level in safety distance - risk of overspill"},
    {671,
     "|en|A671 linearisation ch1 not complete, not usable"
     "|de|A671 linearisation ch1 not complete, not usable"
     "|fr|A671 linearisation ch1 not complete, not usable"
     "|it|A671 linearisation ch1 not complete, not usable"},
    {681,
     "|en|W681 current ch1 out of range "
     "|de|W681 current ch1 out of range "
     "|fr|W681 current ch1 out of range "
     "|it|W681 current ch1 out of range "},
};

}  // namespace kernel::variables
