/*
 * Builds the host's code tables at compile time. Each table is a constant array of EnumValue
 * entries that pairs a one-byte code with a tagged multilingual description and, in many entries,
 * a help text. The consteval helper code_table wraps each array in an enumerated Variable of size
 * one, and kCodeTables collects the sixteen results in registration order. Adding a table
 * therefore means declaring its array and appending one code_table call there. The Variable holds
 * a std::span over the array, which is a view, so each array must stay at namespace scope. Two
 * static_asserts at the end check every registered text's tags and pin the maker's own description
 * to one literal.
 */
#pragma once
// The code tables of the HART common tables: enumerations that exist only in the host, which the
// standard variables take their descriptions from. Values in the order in which the builders add
// them; each description is an English default text with French, German and Japanese sections
// where the value has them, and so is each help text. Names of makers and models are shown as
// written in every language.
#include <array>

#include "base/identity.hpp"
#include "texts/standard_texts.hpp"
#include "variables/variable_model.hpp"

namespace kernel::variables {

namespace code_tables {

using texts::standard::kNone;
using texts::standard::kNotUsed;
using texts::standard::kSpecial;
using texts::standard::kUnknown;

// Only three codes appear. Codes 0 and 254 carry their own four-section descriptions, and 253
// reuses the shared kSpecial text that several tables below also bind to 253. No entry has a help
// text, and 250, 251 and 252 are not listed. The entries are in ascending order, but every code
// from 1 to 252 and 255 has no entry in this table.
inline constexpr EnumValue kUniqueDeviceTypeCodeValues[] = {
    {0,
     "ASCII Term"
     "|fr|Term ASCII"
     "|de|ASCII-Term"
     "|kt|.b.ASCII.e. ta-minaru"},
    {253, kSpecial},
    {254,
     "Expansion"
     "|fr|Extension"
     "|de|Erweiterung"
     "|kt|kakucho-"},
};

// Each entry is one string holding a default section and a kt section that repeats the same name
// between the .b. and .e. markers. There are no fr or de sections and no help texts. The codes run
// 1 to 6, then 11 to 39 with none skipped, so 7 to 10 are absent. Codes 250 to 253 are not
// present, unlike the shared tables further down. A new model follows the same shape, {code,
// "Name|kt|.b.Name.e."}, with the name written identically in both places.
inline constexpr EnumValue kRosemountModelCodeValues[] = {
    {1, "1151|kt|.b.1151.e."},
    {2, "1151 Smart|kt|.b.1151 Smart.e."},
    {3, "3044C Temp|kt|.b.3044C Temp.e."},
    {4, "1144 Temp|kt|.b.1144 Temp.e."},
    {5, "8712 Mag flo|kt|.b.8712 Mag flo.e."},
    {6, "3051C|kt|.b.3051C.e."},
    {11, "3001C|kt|.b.3001C.e."},
    {12, "3095 MV|kt|.b.3095 MV.e."},
    {13, "1135F|kt|.b.1135F.e."},
    {14, "3051S|kt|.b.3051S.e."},
    {15, "8800 Vortex|kt|.b.8800 Vortex.e."},
    {16, "644 Temp|kt|.b.644 Temp.e."},
    {17, "3144 Temp|kt|.b.3144 Temp.e."},
    {18, "2088 Press|kt|.b.2088 Press.e."},
    {19, "8732 Mag flo|kt|.b.8732 Mag flo.e."},
    {20, "3051T|kt|.b.3051T.e."},
    {21, "3051L|kt|.b.3051L.e."},
    {22, "3051P|kt|.b.3051P.e."},
    {23, "8742 Mag flo|kt|.b.8742 Mag flo.e."},
    {24, "3095FB|kt|.b.3095FB.e."},
    {25, "3244 Temp|kt|.b.3244 Temp.e."},
    {26, "8712D Mag flo|kt|.b.8712D Mag flo.e."},
    {27, "2024 Press|kt|.b.2024 Press.e."},
    {28, "3051N|kt|.b.3051N.e."},
    {29, "8800A Vortex|kt|.b.8800A Vortex.e."},
    {30, "3051CD|kt|.b.3051CD.e."},
    {31, "3051CG|kt|.b.3051CG.e."},
    {32, "3051CA|kt|.b.3051CA.e."},
    {33, "3051TG|kt|.b.3051TG.e."},
    {34, "3051TA|kt|.b.3051TA.e."},
    {35, "848T Temp|kt|.b.848T Temp.e."},
    {36, "3095MA|kt|.b.3095MA.e."},
    {37, "4600 Press|kt|.b.4600 Press.e."},
    {38, "8712U Mag flo|kt|.b.8712U Mag flo.e."},
    {39, "2051C|kt|.b.2051C.e."},
};

// Same single-string shape as the model table above. The codes come in pairs: 6/7, 10/11, 20/21
// and 80/81. In each pair the even code ends in pH and the odd code ends in Cond, for the same
// model number. There are no help texts and no 250 to 253 entries. The codes ascend but are
// sparse, so an entry's position in the array says nothing about its code.
inline constexpr EnumValue kRosemountAnalyticalModelCodeValues[] = {
    {6, "1054 pH|kt|.b.1054 pH.e."},
    {7, "1054 Cond|kt|.b.1054 Cond.e."},
    {10, "1055 pH|kt|.b.1055 pH.e."},
    {11, "1055 Cond|kt|.b.1055 Cond.e."},
    {20, "3081 pH|kt|.b.3081 pH.e."},
    {21, "3081 Cond|kt|.b.3081 Cond.e."},
    {80, "5081 pH|kt|.b.5081 pH.e."},
    {81, "5081 Cond|kt|.b.5081 Cond.e."},
};

// Three entries, at codes 8, 9 and 15, in the same single-string shape. A code from 10 to 14 has
// no entry, and neither do 250 to 253.
inline constexpr EnumValue kKayrayModelCodeValues[] = {
    {8, "4050|kt|.b.4050.e."},
    {9, "3680 Dens|kt|.b.3680 Dens.e."},
    {15, "3280 Steam qual|kt|.b.3280 Steam qual.e."},
};

// Four entries, at codes 7, 20, 21 and 30, in the single-string shape. The descriptions for 20 and
// 30 carry only the model number, while those for 7 and 21 add a measured quantity after it. The
// text is used exactly as written in both the default and kt sections, so any wording change must
// be made in both places.
inline constexpr EnumValue kMicroMotionModelCodeValues[] = {
    {7, "9712 Mass flo|kt|.b.9712 Mass flo.e."},
    {20, "9720|kt|.b.9720.e."},
    {21, "9739 Mass flo|kt|.b.9739 Mass flo.e."},
    {30, "9701|kt|.b.9701.e."},
};

// Unit codes, grouped by quantity: temperature, pressure, volume flow, velocity, volume, length,
// time, mass, mass flow, density, viscosity, electrical, energy and power, rotation, analytical
// and other units; 250 to 253 close the table. Each description is the unit's abbreviation (the
// same in every language), each help text its full name.
inline constexpr EnumValue kUnitsCodeValues[] = {
    // temperature
    {32,
     "degC"
     "|fr|degC"
     "|de|degC"
     "|kt|.b.degC.e.",
     "Degrees Celsius"
     "|fr|Degrés Celsius"
     "|de|Grad Celsius"
     "|kt|sesshi do"},
    {33,
     "degF"
     "|fr|degF"
     "|de|degF"
     "|kt|.b.degF.e.",
     "Degrees Fahrenheit"
     "|fr|Degrés Fahrenheit"
     "|de|Grad Fahrenheit"
     "|kt|kashi do"},
    {34,
     "degR"
     "|fr|degR"
     "|de|degR"
     "|kt|.b.degR.e.",
     "Degrees Rankine"
     "|fr|Degrés Rankine"
     "|de|Grad Rankine"
     "|kt|rankin do"},
    {35,
     "K"
     "|fr|K"
     "|de|K"
     "|kt|.b.K.e.",
     "Kelvin"
     "|fr|Kelvin"
     "|de|Kelvin"
     "|kt|kerubin"},
    // pressure
    {1,
     "inH2O"
     "|fr|inH2O"
     "|de|inH2O"
     "|kt|.b.inH2O.e.",
     "Inches of Water at 68 Degrees Fahrenheit"
     "|fr|Pouces d'eau à 68 degrés Fahrenheit"
     "|de|Zoll Wassersäule bei 68 Grad Fahrenheit"
     "|kt|inchi suichu- (kashi .b.68.e. do)"},
    {2,
     "inHg"
     "|fr|inHg"
     "|de|inHg"
     "|kt|.b.inHg.e.",
     "Inches of Mercury at 0 Degrees Celsius"
     "|fr|Pouces de mercure à 0 degré Celsius"
     "|de|Zoll Quecksilbersäule bei 0 Grad Celsius"
     "|kt|inchi suiginchu- (sesshi .b.0.e. do)"},
    {3,
     "ftH2O"
     "|fr|ftH2O"
     "|de|ftH2O"
     "|kt|.b.ftH2O.e.",
     "Feet of Water at 68 Degrees Fahrenheit"
     "|fr|Pieds d'eau à 68 degrés Fahrenheit"
     "|de|Fuß Wassersäule bei 68 Grad Fahrenheit"
     "|kt|fi-to suichu- (kashi .b.68.e. do)"},
    {4,
     "mmH2O"
     "|fr|mmH2O"
     "|de|mmH2O"
     "|kt|.b.mmH2O.e.",
     "Millimeters of Water at 68 Degrees Fahrenheit"
     "|fr|Millimètres d'eau à 68 degrés Fahrenheit"
     "|de|Millimeter Wassersäule bei 68 Grad Fahrenheit"
     "|kt|miri suichu- (kashi .b.68.e. do)"},
    {5,
     "mmHg"
     "|fr|mmHg"
     "|de|mmHg"
     "|kt|.b.mmHg.e.",
     "Millimeters of Mercury at 0 Degrees Celsius"
     "|fr|Millimètres de mercure à 0 degré Celsius"
     "|de|Millimeter Quecksilbersäule bei 0 Grad Celsius"
     "|kt|miri suiginchu- (sesshi .b.0.e. do)"},
    {6,
     "psi"
     "|fr|psi"
     "|de|psi"
     "|kt|.b.psi.e.",
     "Pounds per Square Inch"
     "|fr|Livres par pouce carré"
     "|de|Pfund pro Quadratzoll"
     "|kt|heiho- inchi atari pondo"},
    {7,
     "bar"
     "|fr|bar"
     "|de|bar"
     "|kt|.b.bar.e.",
     "Bars"
     "|fr|Bars"
     "|de|Bar"
     "|kt|ba-ru"},
    {8,
     "mbar"
     "|fr|mbar"
     "|de|mbar"
     "|kt|.b.mbar.e.",
     "Millibars"
     "|fr|Millibars"
     "|de|Millibar"
     "|kt|miriba-ru"},
    {9,
     "g/Sqcm"
     "|fr|g/Sqcm"
     "|de|g/Sqcm"
     "|kt|.b.g/Sqcm.e.",
     "Grams per Square Centimeter"
     "|fr|Grammes par centimètre carré"
     "|de|Gramm pro Quadratzentimeter"
     "|kt|heiho- senchime-toru atari guramu"},
    {10,
     "kg/Sqcm"
     "|fr|kg/Sqcm"
     "|de|kg/Sqcm"
     "|kt|.b.kg/Sqcm.e.",
     "Kilograms per Square Centimeter"
     "|fr|Kilogrammes par centimètre carré"
     "|de|Kilogramm pro Quadratzentimeter"
     "|kt|heiho- senchime-toru atari kiroguramu"},
    {11,
     "Pa"
     "|fr|Pa"
     "|de|Pa"
     "|kt|.b.Pa.e.",
     "Pascals"
     "|fr|Pascals"
     "|de|Pascal"
     "|kt|pasukaru"},
    {12,
     "kPa"
     "|fr|kPa"
     "|de|kPa"
     "|kt|.b.kPa.e.",
     "Kilopascals"
     "|fr|Kilopascals"
     "|de|Kilopascal"
     "|kt|kiropasukaru"},
    {13,
     "torr"
     "|fr|torr"
     "|de|torr"
     "|kt|.b.torr.e.",
     "Torrs"
     "|fr|Torrs"
     "|de|Torr"
     "|kt|toru"},
    {14,
     "atm"
     "|fr|atm"
     "|de|atm"
     "|kt|.b.atm.e.",
     "Atmospheres"
     "|fr|Atmosphères"
     "|de|Atmosphären"
     "|kt|kiatsu"},
    {237,
     "MPa"
     "|fr|MPa"
     "|de|MPa"
     "|kt|.b.MPa.e.",
     "Megapascals"
     "|fr|Mégapascals"
     "|de|Megapascal"
     "|kt|megapasukaru"},
    {238,
     "inH2O @4DegC"
     "|fr|inH2O @4DegC"
     "|de|inH2O @4DegC"
     "|kt|.b.inH2O @4DegC.e.",
     "Inches of Water at 4 Degrees Celsius"
     "|fr|Pouces d'eau à 4 degrés Celsius"
     "|de|Zoll Wassersäule bei 4 Grad Celsius"
     "|kt|inchi suichu- (sesshi .b.4.e. do)"},
    {239,
     "mmH2O @4DegC"
     "|fr|mmH2O @4DegC"
     "|de|mmH2O @4DegC"
     "|kt|.b.mmH2O @4DegC.e.",
     "Millimeters of Water at 4 Degrees Celsius"
     "|fr|Millimètres d'eau à 4 degrés Celsius"
     "|de|Millimeter Wassersäule bei 4 Grad Celsius"
     "|kt|miri suichu- (sesshi .b.4.e. do)"},
    // volume flow
    {15,
     "CFM"
     "|fr|CFM"
     "|de|CFM"
     "|kt|.b.CFM.e.",
     "Cubic Feet per Minute"
     "|fr|Pieds cubes par minute"
     "|de|Kubikfuß pro Minute"
     "|kt|ippun atari rippo- fi-to"},
    {16,
     "gal/min"
     "|fr|gal/min"
     "|de|gal/min"
     "|kt|.b.gal/min.e.",
     "US Liquid Gallons per Minute"
     "|fr|Gallons US liquides par minute"
     "|de|US-Gallonen (flüssig) pro Minute"
     "|kt|ippun atari beikoku ekitai garon"},
    {17,
     "L/min"
     "|fr|L/min"
     "|de|L/min"
     "|kt|.b.L/min.e.",
     "Liters per Minute"
     "|fr|Litres par minute"
     "|de|Liter pro Minute"
     "|kt|ippun atari rittoru"},
    {18,
     "ImpGal/min"
     "|fr|ImpGal/min"
     "|de|ImpGal/min"
     "|kt|.b.ImpGal/min.e.",
     "Imperial Gallons per Minute"
     "|fr|Gallons impériaux par minute"
     "|de|Imperial-Gallonen pro Minute"
     "|kt|ippun atari eikoku garon"},
    {19,
     "Cum/h"
     "|fr|Cum/h"
     "|de|Cum/h"
     "|kt|.b.Cum/h.e.",
     "Cubic Meters per Hour"
     "|fr|Mètres cubes par heure"
     "|de|Kubikmeter pro Stunde"
     "|kt|ichijikan atari rippo- me-toru"},
    {22,
     "gal/s"
     "|fr|gal/s"
     "|de|gal/s"
     "|kt|.b.gal/s.e.",
     "US Liquid Gallons per Second"
     "|fr|Gallons US liquides par seconde"
     "|de|US-Gallonen (flüssig) pro Sekunde"
     "|kt|ichibyo- atari beikoku ekitai garon"},
    {23,
     "Mgal/d"
     "|fr|Mgal/d"
     "|de|Mgal/d"
     "|kt|.b.Mgal/d.e.",
     "Million US Liquid Gallons per Day"
     "|fr|Millions de gallons US liquides par jour"
     "|de|Millionen US-Gallonen (flüssig) pro Tag"
     "|kt|ichinichi atari hyakuman beikoku ekitai garon"},
    {24,
     "L/s"
     "|fr|L/s"
     "|de|L/s"
     "|kt|.b.L/s.e.",
     "Liters per Second"
     "|fr|Litres par seconde"
     "|de|Liter pro Sekunde"
     "|kt|ichibyo- atari rittoru"},
    {25,
     "ML/d"
     "|fr|ML/d"
     "|de|ML/d"
     "|kt|.b.ML/d.e.",
     "Megaliters per Day"
     "|fr|Mégalitres par jour"
     "|de|Megaliter pro Tag"
     "|kt|ichinichi atari megarittoru"},
    {26,
     "CFS"
     "|fr|CFS"
     "|de|CFS"
     "|kt|.b.CFS.e.",
     "Cubic Feet per Second"
     "|fr|Pieds cubes par seconde"
     "|de|Kubikfuß pro Sekunde"
     "|kt|ichibyo- atari rippo- fi-to"},
    {27,
     "Cuft/d"
     "|fr|Cuft/d"
     "|de|Cuft/d"
     "|kt|.b.Cuft/d.e.",
     "Cubic Feet per Day"
     "|fr|Pieds cubes par jour"
     "|de|Kubikfuß pro Tag"
     "|kt|ichinichi atari rippo- fi-to"},
    {28,
     "Cum/s"
     "|fr|Cum/s"
     "|de|Cum/s"
     "|kt|.b.Cum/s.e.",
     "Cubic Meters per Second"
     "|fr|Mètres cubes par seconde"
     "|de|Kubikmeter pro Sekunde"
     "|kt|ichibyo- atari rippo- me-toru"},
    {29,
     "Cum/d"
     "|fr|Cum/d"
     "|de|Cum/d"
     "|kt|.b.Cum/d.e.",
     "Cubic Meters per Day"
     "|fr|Mètres cubes par jour"
     "|de|Kubikmeter pro Tag"
     "|kt|ichinichi atari rippo- me-toru"},
    {30,
     "ImpGal/h"
     "|fr|ImpGal/h"
     "|de|ImpGal/h"
     "|kt|.b.ImpGal/h.e.",
     "Imperial Gallons per Hour"
     "|fr|Gallons impériaux par heure"
     "|de|Imperial-Gallonen pro Stunde"
     "|kt|ichijikan atari eikoku garon"},
    {31,
     "ImpGal/d"
     "|fr|ImpGal/d"
     "|de|ImpGal/d"
     "|kt|.b.ImpGal/d.e.",
     "Imperial Gallons per Day"
     "|fr|Gallons impériaux par jour"
     "|de|Imperial-Gallonen pro Tag"
     "|kt|ichinichi atari eikoku garon"},
    {121,
     "NmlCum/h"
     "|fr|NmlCum/h"
     "|de|NmlCum/h"
     "|kt|.b.NmlCum/h.e.",
     "Normal Cubic Meters per Hour"
     "|fr|Mètres cubes normaux par heure"
     "|de|Normkubikmeter pro Stunde"
     "|kt|ichijikan atari no-maru rippo- me-toru"},
    {122,
     "NmlL/h"
     "|fr|NmlL/h"
     "|de|NmlL/h"
     "|kt|.b.NmlL/h.e.",
     "Normal Liters per Hour"
     "|fr|Litres normaux par heure"
     "|de|Normliter pro Stunde"
     "|kt|ichijikan atari no-maru rittoru"},
    {123,
     "StdCuft/min"
     "|fr|StdCuft/min"
     "|de|StdCuft/min"
     "|kt|.b.StdCuft/min.e.",
     "Standard Cubic Feet per Minute"
     "|fr|Pieds cubes standard par minute"
     "|de|Standardkubikfuß pro Minute"
     "|kt|ippun atari hyo-jun rippo- fi-to"},
    {130,
     "CFH"
     "|fr|CFH"
     "|de|CFH"
     "|kt|.b.CFH.e.",
     "Cubic Feet per Hour"
     "|fr|Pieds cubes par heure"
     "|de|Kubikfuß pro Stunde"
     "|kt|ichijikan atari rippo- fi-to"},
    {131,
     "Cum/min"
     "|fr|Cum/min"
     "|de|Cum/min"
     "|kt|.b.Cum/min.e.",
     "Cubic Meters per Minute"
     "|fr|Mètres cubes par minute"
     "|de|Kubikmeter pro Minute"
     "|kt|ippun atari rippo- me-toru"},
    {132,
     "bbl/s"
     "|fr|bbl/s"
     "|de|bbl/s"
     "|kt|.b.bbl/s.e.",
     "US Oil Barrels per Second"
     "|fr|Barils de pétrole US par seconde"
     "|de|US-Ölbarrel pro Sekunde"
     "|kt|ichibyo- atari beikoku sekiyu ba-reru"},
    {133,
     "bbl/min"
     "|fr|bbl/min"
     "|de|bbl/min"
     "|kt|.b.bbl/min.e.",
     "US Oil Barrels per Minute"
     "|fr|Barils de pétrole US par minute"
     "|de|US-Ölbarrel pro Minute"
     "|kt|ippun atari beikoku sekiyu ba-reru"},
    {134,
     "bbl/h"
     "|fr|bbl/h"
     "|de|bbl/h"
     "|kt|.b.bbl/h.e.",
     "US Oil Barrels per Hour"
     "|fr|Barils de pétrole US par heure"
     "|de|US-Ölbarrel pro Stunde"
     "|kt|ichijikan atari beikoku sekiyu ba-reru"},
    {135,
     "bbl/d"
     "|fr|bbl/d"
     "|de|bbl/d"
     "|kt|.b.bbl/d.e.",
     "US Oil Barrels per Day"
     "|fr|Barils de pétrole US par jour"
     "|de|US-Ölbarrel pro Tag"
     "|kt|ichinichi atari beikoku sekiyu ba-reru"},
    {136,
     "gal/h"
     "|fr|gal/h"
     "|de|gal/h"
     "|kt|.b.gal/h.e.",
     "US Gallons per Hour"
     "|fr|Gallons US par heure"
     "|de|US-Gallonen pro Stunde"
     "|kt|ichijikan atari beikoku garon"},
    {137,
     "ImpGal/s"
     "|fr|ImpGal/s"
     "|de|ImpGal/s"
     "|kt|.b.ImpGal/s.e.",
     "Imperial Gallons per Second"
     "|fr|Gallons impériaux par seconde"
     "|de|Imperial-Gallonen pro Sekunde"
     "|kt|ichibyo- atari eikoku garon"},
    {138,
     "L/h"
     "|fr|L/h"
     "|de|L/h"
     "|kt|.b.L/h.e.",
     "Liters per Hour"
     "|fr|Litres par heure"
     "|de|Liter pro Stunde"
     "|kt|ichijikan atari rittoru"},
    {235,
     "gal/d"
     "|fr|gal/d"
     "|de|gal/d"
     "|kt|.b.gal/d.e.",
     "US Gallons per Day"
     "|fr|Gallons US par jour"
     "|de|US-Gallonen pro Tag"
     "|kt|ichinichi atari beikoku garon"},
    // velocity
    {20,
     "ft/s"
     "|fr|ft/s"
     "|de|ft/s"
     "|kt|.b.ft/s.e.",
     "Feet per Second"
     "|fr|Pieds par seconde"
     "|de|Fuß pro Sekunde"
     "|kt|ichibyo- atari fi-to"},
    {21,
     "m/s"
     "|fr|m/s"
     "|de|m/s"
     "|kt|.b.m/s.e.",
     "Meters per Second"
     "|fr|Mètres par seconde"
     "|de|Meter pro Sekunde"
     "|kt|ichibyo- atari me-toru"},
    {114,
     "in/s"
     "|fr|in/s"
     "|de|in/s"
     "|kt|.b.in/s.e.",
     "Inches per Second"
     "|fr|Pouces par seconde"
     "|de|Zoll pro Sekunde"
     "|kt|ichibyo- atari inchi"},
    {115,
     "in/min"
     "|fr|in/min"
     "|de|in/min"
     "|kt|.b.in/min.e.",
     "Inches per Minute"
     "|fr|Pouces par minute"
     "|de|Zoll pro Minute"
     "|kt|ippun atari inchi"},
    {116,
     "ft/min"
     "|fr|ft/min"
     "|de|ft/min"
     "|kt|.b.ft/min.e.",
     "Feet per Minute"
     "|fr|Pieds par minute"
     "|de|Fuß pro Minute"
     "|kt|ippun atari fi-to"},
    {120,
     "m/h"
     "|fr|m/h"
     "|de|m/h"
     "|kt|.b.m/h.e.",
     "Meters per Hour"
     "|fr|Mètres par heure"
     "|de|Meter pro Stunde"
     "|kt|ichijikan atari me-toru"},
    // volume
    {40,
     "gal"
     "|fr|gal"
     "|de|gal"
     "|kt|.b.gal.e.",
     "US Gallons"
     "|fr|Gallons US"
     "|de|US-Gallonen"
     "|kt|beikoku garon"},
    {41,
     "L"
     "|fr|L"
     "|de|L"
     "|kt|.b.L.e.",
     "Liters"
     "|fr|Litres"
     "|de|Liter"
     "|kt|rittoru"},
    {42,
     "ImpGal"
     "|fr|ImpGal"
     "|de|ImpGal"
     "|kt|.b.ImpGal.e.",
     "Imperial Gallons"
     "|fr|Gallons impériaux"
     "|de|Imperial-Gallonen"
     "|kt|eikoku garon"},
    {43,
     "Cum"
     "|fr|Cum"
     "|de|Cum"
     "|kt|.b.Cum.e.",
     "Cubic Meters"
     "|fr|Mètres cubes"
     "|de|Kubikmeter"
     "|kt|rippo- me-toru"},
    {46,
     "bbl"
     "|fr|bbl"
     "|de|bbl"
     "|kt|.b.bbl.e.",
     "US Oil Barrels"
     "|fr|Barils de pétrole US"
     "|de|US-Ölbarrel"
     "|kt|beikoku sekiyu ba-reru"},
    {110,
     "bush"
     "|fr|bush"
     "|de|bush"
     "|kt|.b.bush.e.",
     "US Bushels"
     "|fr|Boisseaux US"
     "|de|US-Bushel"
     "|kt|beikoku bussheru"},
    {111,
     "Cuyd"
     "|fr|Cuyd"
     "|de|Cuyd"
     "|kt|.b.Cuyd.e.",
     "Cubic Yards"
     "|fr|Yards cubes"
     "|de|Kubikyard"
     "|kt|rippo- ya-do"},
    {112,
     "Cuft"
     "|fr|Cuft"
     "|de|Cuft"
     "|kt|.b.Cuft.e.",
     "Cubic Feet"
     "|fr|Pieds cubes"
     "|de|Kubikfuß"
     "|kt|rippo- fi-to"},
    {113,
     "Cuin"
     "|fr|Cuin"
     "|de|Cuin"
     "|kt|.b.Cuin.e.",
     "Cubic Inches"
     "|fr|Pouces cubes"
     "|de|Kubikzoll"
     "|kt|rippo- inchi"},
    {124,
     "bbl liq"
     "|fr|bbl liq"
     "|de|bbl liq"
     "|kt|.b.bbl liq.e.",
     "US Liquid Barrels"
     "|fr|Barils US de liquide"
     "|de|US-Flüssigkeitsbarrel"
     "|kt|beikoku ekitai ba-reru"},
    {166,
     "Nml Cum"
     "|fr|Nml Cum"
     "|de|Nml Cum"
     "|kt|.b.Nml Cum.e.",
     "Normal Cubic Meter"
     "|fr|Mètre cube normal"
     "|de|Normkubikmeter"
     "|kt|no-maru rippo- me-toru"},
    {167,
     "Nml L"
     "|fr|Nml L"
     "|de|Nml L"
     "|kt|.b.Nml L.e.",
     "Normal Liter"
     "|fr|Litre normal"
     "|de|Normliter"
     "|kt|no-maru rittoru"},
    {168,
     "Std Cuft"
     "|fr|Std Cuft"
     "|de|Std Cuft"
     "|kt|.b.Std Cuft.e.",
     "Standard Cubic Feet"
     "|fr|Pieds cubes standard"
     "|de|Standardkubikfuß"
     "|kt|hyo-jun rippo- fi-to"},
    {236,
     "hL"
     "|fr|hL"
     "|de|hL"
     "|kt|.b.hL.e.",
     "Hectoliter"
     "|fr|Hectolitre"
     "|de|Hektoliter"
     "|kt|hekutorittoru"},
    // length
    {44,
     "ft"
     "|fr|ft"
     "|de|ft"
     "|kt|.b.ft.e.",
     "Feet"
     "|fr|Pieds"
     "|de|Fuß"
     "|kt|fi-to"},
    {45,
     "m"
     "|fr|m"
     "|de|m"
     "|kt|.b.m.e.",
     "Meters"
     "|fr|Mètres"
     "|de|Meter"
     "|kt|me-toru"},
    {47,
     "in"
     "|fr|in"
     "|de|in"
     "|kt|.b.in.e.",
     "Inches"
     "|fr|Pouces"
     "|de|Zoll"
     "|kt|inchi"},
    {48,
     "cm"
     "|fr|cm"
     "|de|cm"
     "|kt|.b.cm.e.",
     "Centimeters"
     "|fr|Centimètres"
     "|de|Zentimeter"
     "|kt|senchime-toru"},
    {49,
     "mm"
     "|fr|mm"
     "|de|mm"
     "|kt|.b.mm.e.",
     "Millimeters"
     "|fr|Millimètres"
     "|de|Millimeter"
     "|kt|mirime-toru"},
    {151,
     "ft.in16"
     "|fr|ft.in16"
     "|de|ft.in16"
     "|kt|.b.ft.in16.e."},
    // time
    {50,
     "min"
     "|fr|min"
     "|de|min"
     "|kt|.b.min.e.",
     "Minutes"
     "|fr|Minutes"
     "|de|Minuten"
     "|kt|fun"},
    {51,
     "s"
     "|fr|s"
     "|de|s"
     "|kt|.b.s.e.",
     "Seconds"
     "|fr|Secondes"
     "|de|Sekunden"
     "|kt|byo-"},
    {52,
     "h"
     "|fr|h"
     "|de|h"
     "|kt|.b.h.e.",
     "Hours"
     "|fr|Heures"
     "|de|Stunden"
     "|kt|jikan"},
    {53,
     "d"
     "|fr|d"
     "|de|d"
     "|kt|.b.d.e.",
     "Days"
     "|fr|Jours"
     "|de|Tage"
     "|kt|nichi"},
    // mass
    {60,
     "g"
     "|fr|g"
     "|de|g"
     "|kt|.b.g.e.",
     "Grams"
     "|fr|Grammes"
     "|de|Gramm"
     "|kt|guramu"},
    {61,
     "kg"
     "|fr|kg"
     "|de|kg"
     "|kt|.b.kg.e.",
     "Kilograms"
     "|fr|Kilogrammes"
     "|de|Kilogramm"
     "|kt|kiroguramu"},
    {62,
     "MetTon"
     "|fr|MetTon"
     "|de|MetTon"
     "|kt|.b.MetTon.e.",
     "Metric Tons"
     "|fr|Tonnes métriques"
     "|de|Metrische Tonnen"
     "|kt|me-toru ton"},
    {63,
     "lb"
     "|fr|lb"
     "|de|lb"
     "|kt|.b.lb.e.",
     "Pounds"
     "|fr|Livres"
     "|de|Pfund"
     "|kt|pondo"},
    {64,
     "STon"
     "|fr|STon"
     "|de|STon"
     "|kt|.b.STon.e.",
     "Short Tons"
     "|fr|Tonnes courtes"
     "|de|Short Tons"
     "|kt|sho-to ton"},
    {65,
     "LTon"
     "|fr|LTon"
     "|de|LTon"
     "|kt|.b.LTon.e.",
     "Long Tons"
     "|fr|Tonnes longues"
     "|de|Long Tons"
     "|kt|rongu ton"},
    {125,
     "oz"
     "|fr|oz"
     "|de|oz"
     "|kt|.b.oz.e.",
     "Ounce"
     "|fr|Once"
     "|de|Unze"
     "|kt|onsu"},
    // mass flow
    {70,
     "g/s"
     "|fr|g/s"
     "|de|g/s"
     "|kt|.b.g/s.e.",
     "Grams per Second"
     "|fr|Grammes par seconde"
     "|de|Gramm pro Sekunde"
     "|kt|ichibyo- atari guramu"},
    {71,
     "g/min"
     "|fr|g/min"
     "|de|g/min"
     "|kt|.b.g/min.e.",
     "Grams per Minute"
     "|fr|Grammes par minute"
     "|de|Gramm pro Minute"
     "|kt|ippun atari guramu"},
    {72,
     "g/h"
     "|fr|g/h"
     "|de|g/h"
     "|kt|.b.g/h.e.",
     "Grams per Hour"
     "|fr|Grammes par heure"
     "|de|Gramm pro Stunde"
     "|kt|ichijikan atari guramu"},
    {73,
     "kg/s"
     "|fr|kg/s"
     "|de|kg/s"
     "|kt|.b.kg/s.e.",
     "Kilograms per Second"
     "|fr|Kilogrammes par seconde"
     "|de|Kilogramm pro Sekunde"
     "|kt|ichibyo- atari kiroguramu"},
    {74,
     "kg/min"
     "|fr|kg/min"
     "|de|kg/min"
     "|kt|.b.kg/min.e.",
     "Kilograms per Minute"
     "|fr|Kilogrammes par minute"
     "|de|Kilogramm pro Minute"
     "|kt|ippun atari kiroguramu"},
    {75,
     "kg/h"
     "|fr|kg/h"
     "|de|kg/h"
     "|kt|.b.kg/h.e.",
     "Kilograms per Hour"
     "|fr|Kilogrammes par heure"
     "|de|Kilogramm pro Stunde"
     "|kt|ichijikan atari kiroguramu"},
    {76,
     "kg/d"
     "|fr|kg/d"
     "|de|kg/d"
     "|kt|.b.kg/d.e.",
     "Kilograms per Day"
     "|fr|Kilogrammes par jour"
     "|de|Kilogramm pro Tag"
     "|kt|ichinichi atari kiroguramu"},
    {77,
     "MetTon/min"
     "|fr|MetTon/min"
     "|de|MetTon/min"
     "|kt|.b.MetTon/min.e.",
     "Metric Tons per Minute"
     "|fr|Tonnes métriques par minute"
     "|de|Metrische Tonnen pro Minute"
     "|kt|ippun atari me-toru ton"},
    {78,
     "MetTon/h"
     "|fr|MetTon/h"
     "|de|MetTon/h"
     "|kt|.b.MetTon/h.e.",
     "Metric Tons per Hour"
     "|fr|Tonnes métriques par heure"
     "|de|Metrische Tonnen pro Stunde"
     "|kt|ichijikan atari me-toru ton"},
    {79,
     "MetTon/d"
     "|fr|MetTon/d"
     "|de|MetTon/d"
     "|kt|.b.MetTon/d.e.",
     "Metric Tons per Day"
     "|fr|Tonnes métriques par jour"
     "|de|Metrische Tonnen pro Tag"
     "|kt|ichinichi atari me-toru ton"},
    {80,
     "lb/s"
     "|fr|lb/s"
     "|de|lb/s"
     "|kt|.b.lb/s.e.",
     "Pounds per Second"
     "|fr|Livres par seconde"
     "|de|Pfund pro Sekunde"
     "|kt|ichibyo- atari pondo"},
    {81,
     "lb/min"
     "|fr|lb/min"
     "|de|lb/min"
     "|kt|.b.lb/min.e.",
     "Pounds per Minute"
     "|fr|Livres par minute"
     "|de|Pfund pro Minute"
     "|kt|ippun atari pondo"},
    {82,
     "lb/h"
     "|fr|lb/h"
     "|de|lb/h"
     "|kt|.b.lb/h.e.",
     "Pounds per Hour"
     "|fr|Livres par heure"
     "|de|Pfund pro Stunde"
     "|kt|ichijikan atari pondo"},
    {83,
     "lb/d"
     "|fr|lb/d"
     "|de|lb/d"
     "|kt|.b.lb/d.e.",
     "Pounds per Day"
     "|fr|Livres par jour"
     "|de|Pfund pro Tag"
     "|kt|ichinichi atari pondo"},
    {84,
     "STon/min"
     "|fr|STon/min"
     "|de|STon/min"
     "|kt|.b.STon/min.e.",
     "Short Tons per Minute"
     "|fr|Tonnes courtes par minute"
     "|de|Short Tons pro Minute"
     "|kt|ippun atari sho-to ton"},
    {85,
     "STon/h"
     "|fr|STon/h"
     "|de|STon/h"
     "|kt|.b.STon/h.e.",
     "Short Tons per Hour"
     "|fr|Tonnes courtes par heure"
     "|de|Short Tons pro Stunde"
     "|kt|ichijikan atari sho-to ton"},
    {86,
     "STon/d"
     "|fr|STon/d"
     "|de|STon/d"
     "|kt|.b.STon/d.e.",
     "Short Tons per Day"
     "|fr|Tonnes courtes par jour"
     "|de|Short Tons pro Tag"
     "|kt|ichinichi atari sho-to ton"},
    {87,
     "LTon/h"
     "|fr|LTon/h"
     "|de|LTon/h"
     "|kt|.b.LTon/h.e.",
     "Long Tons per Hour"
     "|fr|Tonnes longues par heure"
     "|de|Long Tons pro Stunde"
     "|kt|ichijikan atari rongu ton"},
    {88,
     "LTon/d"
     "|fr|LTon/d"
     "|de|LTon/d"
     "|kt|.b.LTon/d.e.",
     "Long Tons per Day"
     "|fr|Tonnes longues par jour"
     "|de|Long Tons pro Tag"
     "|kt|ichinichi atari rongu ton"},
    // density
    {90,
     "SGU"
     "|fr|SGU"
     "|de|SGU"
     "|kt|.b.SGU.e.",
     "Specific Gravity Units"
     "|fr|Unités de densité relative"
     "|de|Einheiten der relativen Dichte"
     "|kt|hiju- tan'i"},
    {91,
     "g/Cucm"
     "|fr|g/Cucm"
     "|de|g/Cucm"
     "|kt|.b.g/Cucm.e.",
     "Grams per Cubic Centimeter"
     "|fr|Grammes par centimètre cube"
     "|de|Gramm pro Kubikzentimeter"
     "|kt|rippo- senchime-toru atari guramu"},
    {92,
     "kg/Cum"
     "|fr|kg/Cum"
     "|de|kg/Cum"
     "|kt|.b.kg/Cum.e.",
     "Kilograms per Cubic Meter"
     "|fr|Kilogrammes par mètre cube"
     "|de|Kilogramm pro Kubikmeter"
     "|kt|rippo- me-toru atari kiroguramu"},
    {93,
     "lb/gal"
     "|fr|lb/gal"
     "|de|lb/gal"
     "|kt|.b.lb/gal.e.",
     "Pounds per US Gallon"
     "|fr|Livres par gallon US"
     "|de|Pfund pro US-Gallone"
     "|kt|beikoku garon atari pondo"},
    {94,
     "lb/Cuft"
     "|fr|lb/Cuft"
     "|de|lb/Cuft"
     "|kt|.b.lb/Cuft.e.",
     "Pounds per Cubic Foot"
     "|fr|Livres par pied cube"
     "|de|Pfund pro Kubikfuß"
     "|kt|rippo- fi-to atari pondo"},
    {95,
     "g/mL"
     "|fr|g/mL"
     "|de|g/mL"
     "|kt|.b.g/mL.e.",
     "Grams per Milliliter"
     "|fr|Grammes par millilitre"
     "|de|Gramm pro Milliliter"
     "|kt|miririttoru atari guramu"},
    {96,
     "kg/L"
     "|fr|kg/L"
     "|de|kg/L"
     "|kt|.b.kg/L.e.",
     "Kilograms per Liter"
     "|fr|Kilogrammes par litre"
     "|de|Kilogramm pro Liter"
     "|kt|rittoru atari kiroguramu"},
    {97,
     "g/L"
     "|fr|g/L"
     "|de|g/L"
     "|kt|.b.g/L.e.",
     "Grams per Liter"
     "|fr|Grammes par litre"
     "|de|Gramm pro Liter"
     "|kt|rittoru atari guramu"},
    {98,
     "lb/Cuin"
     "|fr|lb/Cuin"
     "|de|lb/Cuin"
     "|kt|.b.lb/Cuin.e.",
     "Pounds per Cubic Inch"
     "|fr|Livres par pouce cube"
     "|de|Pfund pro Kubikzoll"
     "|kt|rippo- inchi atari pondo"},
    {99,
     "STon/Cuyd"
     "|fr|STon/Cuyd"
     "|de|STon/Cuyd"
     "|kt|.b.STon/Cuyd.e.",
     "Short Tons per Cubic Yd"
     "|fr|Tonnes courtes par yard cube"
     "|de|Short Tons pro Kubikyard"
     "|kt|rippo- ya-do atari sho-to ton"},
    {100,
     "degTwad"
     "|fr|degTwad"
     "|de|degTwad"
     "|kt|.b.degTwad.e.",
     "Degrees Twaddell"
     "|fr|Degrés Twaddell"
     "|de|Grad Twaddell"
     "|kt|tuwadoru do"},
    {101,
     "degBrix"
     "|fr|degBrix"
     "|de|degBrix"
     "|kt|.b.degBrix.e.",
     "Degrees Brix"
     "|fr|Degrés Brix"
     "|de|Grad Brix"
     "|kt|burikkusu do"},
    {102,
     "degBaum hv"
     "|fr|degBaum hv"
     "|de|degBaum hv"
     "|kt|.b.degBaum hv.e.",
     "Degrees Baumé Heavy"
     "|fr|Degrés Baumé lourd"
     "|de|Grad Baumé schwer"
     "|kt|bome do (ju-)"},
    {103,
     "degBaum lt"
     "|fr|degBaum lt"
     "|de|degBaum lt"
     "|kt|.b.degBaum lt.e.",
     "Degrees Baumé Light"
     "|fr|Degrés Baumé léger"
     "|de|Grad Baumé leicht"
     "|kt|bome do (kei)"},
    {104,
     "degAPI"
     "|fr|degAPI"
     "|de|degAPI"
     "|kt|.b.degAPI.e.",
     "Degrees API"
     "|fr|Degrés API"
     "|de|Grad API"
     "|kt|.b.API.e. do"},
    {152,
     "Cuft/lb"
     "|fr|Cuft/lb"
     "|de|Cuft/lb"
     "|kt|.b.Cuft/lb.e.",
     "Cubic Feet per Pound"
     "|fr|Pieds cubes par livre"
     "|de|Kubikfuß pro Pfund"
     "|kt|pondo atari rippo- fi-to"},
    // viscosity
    {54,
     "cSt"
     "|fr|cSt"
     "|de|cSt"
     "|kt|.b.cSt.e.",
     "Centistokes"
     "|fr|Centistokes"
     "|de|Zentistokes"
     "|kt|senchisuto-kusu"},
    {55,
     "cP"
     "|fr|cP"
     "|de|cP"
     "|kt|.b.cP.e.",
     "Centipoise"
     "|fr|Centipoises"
     "|de|Zentipoise"
     "|kt|senchipoazu"},
    // electrical
    {36,
     "mV"
     "|fr|mV"
     "|de|mV"
     "|kt|.b.mV.e.",
     "Millivolts"
     "|fr|Millivolts"
     "|de|Millivolt"
     "|kt|miriboruto"},
    {37,
     "ohm"
     "|fr|ohm"
     "|de|ohm"
     "|kt|.b.ohm.e.",
     "Ohms"
     "|fr|Ohms"
     "|de|Ohm"
     "|kt|o-mu"},
    {38,
     "Hz"
     "|fr|Hz"
     "|de|Hz"
     "|kt|.b.Hz.e.",
     "Hertz"
     "|fr|Hertz"
     "|de|Hertz"
     "|kt|herutsu"},
    {39,
     "mA"
     "|fr|mA"
     "|de|mA"
     "|kt|.b.mA.e.",
     "Milliamperes"
     "|fr|Milliampères"
     "|de|Milliampere"
     "|kt|miriampea"},
    {58,
     "V"
     "|fr|V"
     "|de|V"
     "|kt|.b.V.e.",
     "Volts"
     "|fr|Volts"
     "|de|Volt"
     "|kt|boruto"},
    {56,
     "uS"
     "|fr|uS"
     "|de|uS"
     "|kt|.b.uS.e.",
     "Microsiemens"
     "|fr|Microsiemens"
     "|de|Mikrosiemens"
     "|kt|maikuroji-mensu"},
    {153,
     "pF"
     "|fr|pF"
     "|de|pF"
     "|kt|.b.pF.e.",
     "Picofarads"
     "|fr|Picofarads"
     "|de|Pikofarad"
     "|kt|pikofarado"},
    {163,
     "kohm"
     "|fr|kohm"
     "|de|kohm"
     "|kt|.b.kohm.e.",
     "Kilohms"
     "|fr|Kilohms"
     "|de|Kiloohm"
     "|kt|kiro o-mu"},
    // energy and power
    {69,
     "J"
     "|fr|J"
     "|de|J"
     "|kt|.b.J.e.",
     "Joules"
     "|fr|Joules"
     "|de|Joule"
     "|kt|ju-ru"},
    {89,
     "DTherm"
     "|fr|DTherm"
     "|de|DTherm"
     "|kt|.b.DTherm.e.",
     "Deka Therm"
     "|fr|Décatherm"
     "|de|Dekatherm"
     "|kt|deka sa-mu"},
    {126,
     "ft lbf"
     "|fr|ft lbf"
     "|de|ft lbf"
     "|kt|.b.ft lbf.e.",
     "Foot Pound Force"
     "|fr|Pied-livre force"
     "|de|Fuß-Pfund-Kraft"
     "|kt|fi-to pondo fo-su"},
    {127,
     "kW"
     "|fr|kW"
     "|de|kW"
     "|kt|.b.kW.e.",
     "Kilowatt"
     "|fr|Kilowatt"
     "|de|Kilowatt"
     "|kt|kirowatto"},
    {128,
     "kWh"
     "|fr|kWh"
     "|de|kWh"
     "|kt|.b.kWh.e.",
     "Kilowatt Hour"
     "|fr|Kilowattheure"
     "|de|Kilowattstunde"
     "|kt|kirowatto awa-"},
    {129,
     "hp"
     "|fr|hp"
     "|de|hp"
     "|kt|.b.hp.e.",
     "Horsepower"
     "|fr|Cheval-vapeur"
     "|de|Pferdestärke"
     "|kt|bariki"},
    {140,
     "Mcal/h"
     "|fr|Mcal/h"
     "|de|Mcal/h"
     "|kt|.b.Mcal/h.e.",
     "Megacalories per Hour"
     "|fr|Mégacalories par heure"
     "|de|Megakalorien pro Stunde"
     "|kt|ichijikan atari megakarori-"},
    {141,
     "MJ/h"
     "|fr|MJ/h"
     "|de|MJ/h"
     "|kt|.b.MJ/h.e.",
     "Megajoules per Hour"
     "|fr|Mégajoules par heure"
     "|de|Megajoule pro Stunde"
     "|kt|ichijikan atari megaju-ru"},
    {142,
     "Btu/h"
     "|fr|Btu/h"
     "|de|Btu/h"
     "|kt|.b.Btu/h.e.",
     "British Thermal Units per Hour"
     "|fr|Unités thermiques britanniques par heure"
     "|de|British Thermal Units pro Stunde"
     "|kt|ichijikan atari eikoku netsu tan'i"},
    {162,
     "Mcal"
     "|fr|Mcal"
     "|de|Mcal"
     "|kt|.b.Mcal.e.",
     "Megacalories"
     "|fr|Mégacalories"
     "|de|Megakalorien"
     "|kt|megakarori-"},
    {164,
     "MJ"
     "|fr|MJ"
     "|de|MJ"
     "|kt|.b.MJ.e.",
     "Megajoules"
     "|fr|Mégajoules"
     "|de|Megajoule"
     "|kt|megaju-ru"},
    {165,
     "Btu"
     "|fr|Btu"
     "|de|Btu"
     "|kt|.b.Btu.e.",
     "British Thermal Units"
     "|fr|Unités thermiques britanniques"
     "|de|British Thermal Units"
     "|kt|eikoku netsu tan'i"},
    // rotation
    {117,
     "deg/s"
     "|fr|deg/s"
     "|de|deg/s"
     "|kt|.b.deg/s.e.",
     "Degrees per Second"
     "|fr|Degrés par seconde"
     "|de|Grad pro Sekunde"
     "|kt|ichibyo- atari do"},
    {118,
     "rev/s"
     "|fr|rev/s"
     "|de|rev/s"
     "|kt|.b.rev/s.e.",
     "Revolutions per Second"
     "|fr|Tours par seconde"
     "|de|Umdrehungen pro Sekunde"
     "|kt|ichibyo- atari kaiten"},
    {119,
     "rpm"
     "|fr|rpm"
     "|de|rpm"
     "|kt|.b.rpm.e.",
     "Revolutions per Minute"
     "|fr|Tours par minute"
     "|de|Umdrehungen pro Minute"
     "|kt|ippun atari kaiten"},
    {143,
     "deg"
     "|fr|deg"
     "|de|deg"
     "|kt|.b.deg.e.",
     "Degrees"
     "|fr|Degrés"
     "|de|Grad"
     "|kt|do"},
    {144,
     "rad"
     "|fr|rad"
     "|de|rad"
     "|kt|.b.rad.e.",
     "Radians"
     "|fr|Radians"
     "|de|Radiant"
     "|kt|rajian"},
    // analytical
    {59,
     "pH"
     "|fr|pH"
     "|de|pH"
     "|kt|.b.pH.e.",
     "Potential of Hydrogen"
     "|fr|Potentiel hydrogène"
     "|de|pH-Wert"
     "|kt|suiso ion shisu-"},
    {66,
     "mS/cm"
     "|fr|mS/cm"
     "|de|mS/cm"
     "|kt|.b.mS/cm.e.",
     "Millisiemens per Centimeter"
     "|fr|Millisiemens par centimètre"
     "|de|Millisiemens pro Zentimeter"
     "|kt|senchime-toru atari miriji-mensu"},
    {67,
     "uS/cm"
     "|fr|uS/cm"
     "|de|uS/cm"
     "|kt|.b.uS/cm.e.",
     "Microsiemens per Centimeter"
     "|fr|Microsiemens par centimètre"
     "|de|Mikrosiemens pro Zentimeter"
     "|kt|senchime-toru atari maikuroji-mensu"},
    {105,
     "% sol/wt"
     "|fr|% sol/wt"
     "|de|% sol/wt"
     "|kt|.b.% sol/wt.e.",
     "Percent Solids per Weight"
     "|fr|Pourcentage de solides en poids"
     "|de|Prozent Feststoff nach Gewicht"
     "|kt|ju-ryo- kokeibun pa-sento"},
    {106,
     "% sol/vol"
     "|fr|% sol/vol"
     "|de|% sol/vol"
     "|kt|.b.% sol/vol.e.",
     "Percent Solids per Volume"
     "|fr|Pourcentage de solides en volume"
     "|de|Prozent Feststoff nach Volumen"
     "|kt|taiseki kokeibun pa-sento"},
    {107,
     "degBall"
     "|fr|degBall"
     "|de|degBall"
     "|kt|.b.degBall.e.",
     "Degrees Balling"
     "|fr|Degrés Balling"
     "|de|Grad Balling"
     "|kt|bo-ringu do"},
    {108,
     "proof/vol"
     "|fr|proof/vol"
     "|de|proof/vol"
     "|kt|.b.proof/vol.e.",
     "Proof per Volume"
     "|fr|Proof en volume"
     "|de|Proof nach Volumen"
     "|kt|taiseki purufu"},
    {109,
     "proof/mass"
     "|fr|proof/mass"
     "|de|proof/mass"
     "|kt|.b.proof/mass.e.",
     "Proof per Mass"
     "|fr|Proof en masse"
     "|de|Proof nach Masse"
     "|kt|shitsuryo- purufu"},
    {139,
     "ppm"
     "|fr|ppm"
     "|de|ppm"
     "|kt|.b.ppm.e.",
     "Parts per Million"
     "|fr|Parties par million"
     "|de|Teile pro Million"
     "|kt|hyakuman bunritsu"},
    {150,
     "% Stm Qual"
     "|fr|% Stm Qual"
     "|de|% Stm Qual"
     "|kt|.b.% Stm Qual.e.",
     "Percent Steam Quality"
     "|fr|Pourcentage de qualité de vapeur"
     "|de|Prozent Dampfqualität"
     "|kt|jo-ki kanso-do pa-sento"},
    {160,
     "% Plato"
     "|fr|% Plato"
     "|de|% Plato"
     "|kt|.b.% Plato.e.",
     "Percent Plato"
     "|fr|Pourcentage Plato"
     "|de|Prozent Plato"
     "|kt|purato- pa-sento"},
    // other
    {57,
     "%"
     "|fr|%"
     "|de|%"
     "|kt|.b.%.e.",
     "Percent"
     "|fr|Pourcentage"
     "|de|Prozent"
     "|kt|pa-sento"},
    {68,
     "N"
     "|fr|N"
     "|de|N"
     "|kt|.b.N.e.",
     "Newtons"
     "|fr|Newtons"
     "|de|Newton"
     "|kt|nyu-ton"},
    {250, kNotUsed},
    {251, kNone},
    {252, kUnknown},
    {253, kSpecial},
};


// Codes 0 to 5 name the basic functions. Codes 231 to 233 add the special curve of code 4 to codes
// 1, 2 and 3 in turn. The combined short descriptions are abbreviated hard, for example "Sq R to
// 3rd P+SCurv", while the help text spells the combination out. For codes 0 and 5 the English
// description and help are identical, so the help adds nothing there. The shared 250 to 253
// entries close the table, as they do in the unit, material, alarm, write-protect, company, burst
// and operating-mode tables.
inline constexpr EnumValue kTransferFunctionCodeValues[] = {
    {0,
     "Linear"
     "|fr|Linéaire"
     "|de|Linear"
     "|kt|senkei",
     "Linear"
     "|fr|Linéaire"
     "|de|Linear"
     "|kt|senkei"},
    {1,
     "Sq root"
     "|fr|Rac carrée"
     "|de|Radiz"
     "|kt|heiho-kon",
     "Square root"
     "|fr|Racine carrée"
     "|de|Quadratwurzel"
     "|kt|heiho-kon"},
    {2,
     "Sq root to 3rd powr"
     "|fr|Rac carrée puiss 3"
     "|de|Radiz 3. Potenz"
     "|kt|.b.3.e. jo- no heiho-kon",
     "Square Root to the Third Power"
     "|fr|Racine carrée de la puissance trois"
     "|de|Quadratwurzel der dritten Potenz"
     "|kt|.b.3.e. jo- no heiho-kon"},
    {3,
     "Sq root to 5th powr"
     "|fr|Rac carrée puiss 5"
     "|de|Radiz 5. Potenz"
     "|kt|.b.5.e. jo- no heiho-kon",
     "Square Root to the Fifth Power"
     "|fr|Racine carrée de la puissance cinq"
     "|de|Quadratwurzel der fünften Potenz"
     "|kt|.b.5.e. jo- no heiho-kon"},
    {4,
     "Spcl curve"
     "|fr|Courbe spéc"
     "|de|Sonderkurve"
     "|kt|tokushu kyokusen",
     "Special curve"
     "|fr|Courbe spéciale"
     "|de|Sonderkurve"
     "|kt|tokushu kyokusen"},
    {5,
     "Square"
     "|fr|Carré"
     "|de|Quadrat"
     "|kt|nijo-",
     "Square"
     "|fr|Carré"
     "|de|Quadrat"
     "|kt|nijo-"},
    {231,
     "Sq root+ spcl curve"
     "|fr|Rac carrée+ courbe spéc"
     "|de|Radiz+ Sonderkurve"
     "|kt|heiho-kon + tokushu kyokusen",
     "Square Root Plus Special Curve"
     "|fr|Racine carrée plus courbe spéciale"
     "|de|Quadratwurzel plus Sonderkurve"
     "|kt|heiho-kon purasu tokushu kyokusen"},
    {232,
     "Sq R to 3rd P+SCurv"
     "|fr|Rac puiss 3+ courbe"
     "|de|Radiz 3. Pot+ Kurve"
     "|kt|.b.3.e. jo- no heiho-kon + tokushu kyokusen",
     "Square Root to the Third Power Plus Special Curve"
     "|fr|Racine carrée de la puissance trois plus courbe spéciale"
     "|de|Quadratwurzel der dritten Potenz plus Sonderkurve"
     "|kt|.b.3.e. jo- no heiho-kon purasu tokushu kyokusen"},
    {233,
     "Sq R to 5th P+SC"
     "|fr|Rac puiss 5+ courbe"
     "|de|Radiz 5. Pot+ Kurve"
     "|kt|.b.5.e. jo- no heiho-kon + tokushu kyokusen",
     "Square Root to the Fifth Power Plus Special Curve"
     "|fr|Racine carrée de la puissance cinq plus courbe spéciale"
     "|de|Quadratwurzel der fünften Potenz plus Sonderkurve"
     "|kt|.b.5.e. jo- no heiho-kon purasu tokushu kyokusen"},
    {250, kNotUsed},
    {251, kNone},
    {252, kUnknown},
    {253, kSpecial},
};

// Material codes: the abbreviation as description, the full name as help.
inline constexpr EnumValue kMaterialCodeValues[] = {
    {0,
     "Carbon Steel"
     "|fr|Acier carbone"
     "|de|C-Stahl"
     "|kt|tanso ko-",
     "Carbon Steel"
     "|fr|Acier au carbone"
     "|de|Kohlenstoffstahl"
     "|kt|tanso ko-"},
    {1,
     "304 SST"
     "|fr|Inox 304"
     "|de|VA 304"
     "|kt|.b.304 SST.e.",
     "304 Stainless Steel"
     "|fr|Acier inoxydable 304"
     "|de|Edelstahl 304"
     "|kt|.b.304.e. sutenresu ko-"},
    {2,
     "316 SST"
     "|fr|Inox 316"
     "|de|VA 316"
     "|kt|.b.316 SST.e.",
     "316 Stainless Steel"
     "|fr|Acier inoxydable 316"
     "|de|Edelstahl 316"
     "|kt|.b.316.e. sutenresu ko-"},
    {3,
     "Hast-C"
     "|fr|Hast-C"
     "|de|Hast-C"
     "|kt|.b.Hast-C.e.",
     "Hastelloy C"
     "|fr|Hastelloy C"
     "|de|Hastelloy C"
     "|kt|hasuteroi .b.C.e."},
    {4,
     "Monel"
     "|fr|Monel"
     "|de|Monel"
     "|kt|moneru",
     "Monel"
     "|fr|Monel"
     "|de|Monel"
     "|kt|moneru"},
    {5,
     "Tantalum"
     "|fr|Tantale"
     "|de|Tantal"
     "|kt|tantaru",
     "Tantalum"
     "|fr|Tantale"
     "|de|Tantal"
     "|kt|tantaru"},
    {6,
     "Titanium"
     "|fr|Titane"
     "|de|Titan"
     "|kt|chitan",
     "Titanium"
     "|fr|Titane"
     "|de|Titan"
     "|kt|chitan"},
    {7,
     "Pt-Ir"
     "|fr|Pt-Ir"
     "|de|Pt-Ir"
     "|kt|.b.Pt-Ir.e.",
     "Pt Ir"
     "|fr|Platine iridium"
     "|de|Platin-Iridium"
     "|kt|purachina irijiumu"},
    {8,
     "Alloy 20"
     "|fr|Alliage 20"
     "|de|Legierung 20"
     "|kt|aroi .b.20.e.",
     "Alloy 20"
     "|fr|Alliage 20"
     "|de|Legierung 20"
     "|kt|aroi .b.20.e."},
    {9,
     "Co-Cr-Ni"
     "|fr|Co-Cr-Ni"
     "|de|Co-Cr-Ni"
     "|kt|.b.Co-Cr-Ni.e.",
     "Co Cr Ni"
     "|fr|Cobalt chrome nickel"
     "|de|Kobalt-Chrom-Nickel"
     "|kt|kobaruto kuromu nikkeru"},
    {10,
     "PTFE"
     "|fr|PTFE"
     "|de|PTFE"
     "|kt|.b.PTFE.e.",
     "PTFE(Teflon)"
     "|fr|PTFE (Téflon)"
     "|de|PTFE (Teflon)"
     "|kt|.b.PTFE.e. (teferon)"},
    {11,
     "Viton"
     "|fr|Viton"
     "|de|Viton"
     "|kt|baiton",
     "Viton"
     "|fr|Viton"
     "|de|Viton"
     "|kt|baiton"},
    {12,
     "Buna-N"
     "|fr|Buna-N"
     "|de|Buna-N"
     "|kt|.b.Buna-N.e.",
     "Buna N"
     "|fr|Buna N"
     "|de|Buna N"
     "|kt|buna .b.N.e."},
    {13,
     "Ethyl-Prop"
     "|fr|Éthyl-Prop"
     "|de|Ethyl-Prop"
     "|kt|.b.Ethyl-Prop.e.",
     "Ethyl Prop"
     "|fr|Éthylène propylène"
     "|de|Ethylen-Propylen"
     "|kt|echiren puropiren"},
    {14,
     "Urethane"
     "|fr|Uréthane"
     "|de|Urethan"
     "|kt|uretan",
     "Urethane"
     "|fr|Uréthane"
     "|de|Urethan"
     "|kt|uretan"},
    {15,
     "Gold Monel"
     "|fr|Monel doré"
     "|de|Monel vergoldet"
     "|kt|kinmekki moneru",
     "Gold Monel"
     "|fr|Monel doré"
     "|de|Monel vergoldet"
     "|kt|kinmekki moneru"},
    {16,
     "Tefzel"
     "|fr|Tefzel"
     "|de|Tefzel"
     "|kt|tefuzeru",
     "Tefzel"
     "|fr|Tefzel"
     "|de|Tefzel"
     "|kt|tefuzeru"},
    {17,
     "Ryton"
     "|fr|Ryton"
     "|de|Ryton"
     "|kt|raiton",
     "Ryton"
     "|fr|Ryton"
     "|de|Ryton"
     "|kt|raiton"},
    {18,
     "Ceramic"
     "|fr|Céramique"
     "|de|Keramik"
     "|kt|seramikku",
     "Ceramic"
     "|fr|Céramique"
     "|de|Keramik"
     "|kt|seramikku"},
    {19,
     "316L SST"
     "|fr|Inox 316L"
     "|de|VA 316L"
     "|kt|.b.316L SST.e.",
     "316L Stainless Steel"
     "|fr|Acier inoxydable 316L"
     "|de|Edelstahl 316L"
     "|kt|.b.316L.e. sutenresu ko-"},
    {20,
     "PVC"
     "|fr|PVC"
     "|de|PVC"
     "|kt|.b.PVC.e.",
     "PVC"
     "|fr|PVC"
     "|de|PVC"
     "|kt|.b.PVC.e."},
    {21,
     "Nitrile"
     "|fr|Nitrile"
     "|de|Nitril"
     "|kt|nitoriru",
     "Nitrile Rubber"
     "|fr|Caoutchouc nitrile"
     "|de|Nitrilkautschuk"
     "|kt|nitoriru gomu"},
    {22,
     "Kalrez"
     "|fr|Kalrez"
     "|de|Kalrez"
     "|kt|karurezu",
     "Kalrez"
     "|fr|Kalrez"
     "|de|Kalrez"
     "|kt|karurezu"},
    {23,
     "Inconel"
     "|fr|Inconel"
     "|de|Inconel"
     "|kt|inkoneru",
     "Inconel"
     "|fr|Inconel"
     "|de|Inconel"
     "|kt|inkoneru"},
    {24,
     "Kynar"
     "|fr|Kynar"
     "|de|Kynar"
     "|kt|kaina-",
     "Kynar"
     "|fr|Kynar"
     "|de|Kynar"
     "|kt|kaina-"},
    {25,
     "Al"
     "|fr|Al"
     "|de|Al"
     "|kt|.b.Al.e.",
     "Aluminum"
     "|fr|Aluminium"
     "|de|Aluminium"
     "|kt|arumi"},
    {26,
     "Ni"
     "|fr|Ni"
     "|de|Ni"
     "|kt|.b.Ni.e.",
     "Nickel"
     "|fr|Nickel"
     "|de|Nickel"
     "|kt|nikkeru"},
    {27,
     "FEP"
     "|fr|FEP"
     "|de|FEP"
     "|kt|.b.FEP.e.",
     "FEP"
     "|fr|FEP"
     "|de|FEP"
     "|kt|.b.FEP.e."},
    {28,
     "316Ti SST"
     "|fr|Inox 316Ti"
     "|de|VA 316Ti"
     "|kt|.b.316Ti SST.e.",
     "316 Ti Stainless Steel"
     "|fr|Acier inoxydable 316 Ti"
     "|de|Edelstahl 316 Ti"
     "|kt|.b.316 Ti.e. sutenresu ko-"},
    {30,
     "Hast-C276"
     "|fr|Hast-C276"
     "|de|Hast-C276"
     "|kt|.b.Hast-C276.e.",
     "Hastelloy C276"
     "|fr|Hastelloy C276"
     "|de|Hastelloy C276"
     "|kt|hasuteroi .b.C276.e."},
    {31,
     "Klinger C4401"
     "|fr|Klinger C4401"
     "|de|Klinger C4401"
     "|kt|.b.Klinger C4401.e.",
     "Klinger C4401"
     "|fr|Klinger C4401"
     "|de|Klinger C4401"
     "|kt|.b.Klinger C4401.e."},
    {32,
     "Thermotork"
     "|fr|Thermotork"
     "|de|Thermotork"
     "|kt|sa-motoku",
     "Thermotork"
     "|fr|Thermotork"
     "|de|Thermotork"
     "|kt|sa-motoku"},
    {33,
     "Grafoil"
     "|fr|Grafoil"
     "|de|Grafoil"
     "|kt|gurafoiru",
     "Grafoil"
     "|fr|Grafoil"
     "|de|Grafoil"
     "|kt|gurafoiru"},
    {34,
     "PTFE/316L SST"
     "|fr|PTFE/inox 316L"
     "|de|PTFE/VA 316L"
     "|kt|.b.PTFE/316L SST.e.",
     "PTFE Coated 316L Stainless Steel"
     "|fr|Acier inoxydable 316L revêtu PTFE"
     "|de|Edelstahl 316L PTFE-beschichtet"
     "|kt|.b.PTFE.e. koteingu .b.316L.e. sutenresu ko-"},
    {35,
     "Au Hast-C276"
     "|fr|Hast-C276 doré"
     "|de|Hast-C276 vergold."
     "|kt|kinmekki .b.Hast-C276.e.",
     "Gold Plated Hastelloy C276"
     "|fr|Hastelloy C276 doré"
     "|de|Hastelloy C276 vergoldet"
     "|kt|kinmekki hasuteroi .b.C276.e."},
    {36,
     "PTFE Glass"
     "|fr|PTFE verre"
     "|de|PTFE Glas"
     "|kt|.b.PTFE.e. garasu",
     "PTFE Glass"
     "|fr|PTFE chargé verre"
     "|de|PTFE glasgefüllt"
     "|kt|.b.PTFE.e. garasu"},
    {37,
     "PTFE Graphite"
     "|fr|PTFE graphite"
     "|de|PTFE Graphit"
     "|kt|.b.PTFE.e. gurafaito",
     "PTFE Graphite"
     "|fr|PTFE chargé graphite"
     "|de|PTFE graphitgefüllt"
     "|kt|.b.PTFE.e. gurafaito"},
    {234,
     "PTFE/Hast"
     "|fr|PTFE/Hast"
     "|de|PTFE/Hast"
     "|kt|.b.PTFE/Hast.e.",
     "PTFE Hastelloy"
     "|fr|PTFE Hastelloy"
     "|de|PTFE Hastelloy"
     "|kt|.b.PTFE.e. hasuteroi"},
    {235,
     "CF-8M SST"
     "|fr|Inox CF-8M"
     "|de|VA CF-8M"
     "|kt|.b.CF-8M SST.e.",
     "CF 8M Stainless Steel"
     "|fr|Acier inoxydable CF 8M"
     "|de|Edelstahl CF 8M"
     "|kt|.b.CF 8M.e. sutenresu ko-"},
    {236,
     "Hast/Nitrile/SST"
     "|fr|Hast/nitrile/inox"
     "|de|Hast/Nitril/VA"
     "|kt|.b.Hast/Nitrile/SST.e.",
     "Hastelloy Nitrile SST"
     "|fr|Hastelloy nitrile inox"
     "|de|Hastelloy Nitril Edelstahl"
     "|kt|hasuteroi nitoriru sutenresu"},
    {237,
     "Au SST"
     "|fr|Inox doré"
     "|de|VA vergoldet"
     "|kt|kinmekki .b.SST.e.",
     "Gold Plated SST"
     "|fr|Inox doré"
     "|de|Edelstahl vergoldet"
     "|kt|kinmekki sutenresu ko-"},
    {239,
     "Monel-400"
     "|fr|Monel-400"
     "|de|Monel-400"
     "|kt|moneru .b.400.e.",
     "Monel 400"
     "|fr|Monel 400"
     "|de|Monel 400"
     "|kt|moneru .b.400.e."},
    {250, kNotUsed},
    {251, kNone},
    {252, kUnknown},
    {253, kSpecial},
};


// Only three real codes exist: 0 and 1 for high and low, and 239 for holding the last output
// value. The shared 250 to 253 entries follow them. For 0 and 1, the English description is an
// abbreviation and the help is the full word. In the fr, de and kt sections the description and
// help are the same word. Codes 2 to 238 have no entry.
inline constexpr EnumValue kAlarmSelectionCodeValues[] = {
    {0,
     "Hi"
     "|fr|Haut"
     "|de|Hoch"
     "|kt|hai",
     "High"
     "|fr|Haut"
     "|de|Hoch"
     "|kt|hai"},
    {1,
     "Lo"
     "|fr|Bas"
     "|de|Tief"
     "|kt|ro-",
     "Low"
     "|fr|Bas"
     "|de|Tief"
     "|kt|ro-"},
    {239,
     "Hold last out valu"
     "|fr|Maint dern val sort"
     "|de|Letzt Ausg-wert halt"
     "|kt|saishu- shutsuryokuchi hoji",
     "Hold Last Output Value"
     "|fr|Maintien de la dernière valeur de sortie"
     "|de|Letzten Ausgangswert halten"
     "|kt|saishu- shutsuryokuchi o hoji"},
    {250, kNotUsed},
    {251, kNone},
    {252, kUnknown},
    {253, kSpecial},
};

// Two-state table: 0 means not protected and 1 means protected. Each has a short yes or no
// description and a help text that states the protection in full, so the description alone is only
// a yes or no. The shared 250 to 253 entries follow, so this variable can also show those four
// states.
inline constexpr EnumValue kWriteProtectCodeValues[] = {
    {0,
     "No"
     "|fr|Non"
     "|de|Nein"
     "|kt|iie",
     "Not Write Protected"
     "|fr|Non protégé en écriture"
     "|de|Nicht schreibgeschützt"
     "|kt|kakikomi hogo nashi"},
    {1,
     "Yes"
     "|fr|Oui"
     "|de|Ja"
     "|kt|hai",
     "Write Protected"
     "|fr|Protégé en écriture"
     "|de|Schreibgeschützt"
     "|kt|kakikomi hogo ari"},
    {250, kNotUsed},
    {251, kNone},
    {252, kUnknown},
    {253, kSpecial},
};

// Manufacturer identification codes; names are shown as written in every language. The entry
// of the device's own maker comes from the device identity.
inline constexpr EnumValue kCompanyIdentificationCodeValues[] = {
    {1, "Acromag|kt|.b.Acromag.e."},
    {2, "Allen Bradley|kt|.b.Allen Bradley.e."},
    {3, "Ametek|kt|.b.Ametek.e."},
    {4, "Analog Devices|kt|.b.Analog Devices.e."},
    {5, "Elsag Bailey|kt|.b.Elsag Bailey.e."},
    {6, "Beckman|kt|.b.Beckman.e."},
    {7, "Bell Microsensor|kt|.b.Bell Microsensor.e."},
    {8, "Bourns|kt|.b.Bourns.e."},
    {9, "Bristol Babcock|kt|.b.Bristol Babcock.e."},
    {10, "Brooks Instrument|kt|.b.Brooks Instrument.e."},
    {11, "Chessell|kt|.b.Chessell.e."},
    {12, "Combustion Engineering|kt|.b.Combustion Engineering.e."},
    {13, "Daniel Industries|kt|.b.Daniel Industries.e."},
    {14, "Delta|kt|.b.Delta.e."},
    {15, "Dieterich Standard|kt|.b.Dieterich Standard.e."},
    {16, "Dohrmann|kt|.b.Dohrmann.e."},
    {identity::kManufacturerIdCode, texts::standard::kManufacturerDescription},
    {18, "Elsag Bailey|kt|.b.Elsag Bailey.e."},
    {19, "Fisher Controls|kt|.b.Fisher Controls.e."},
    {20, "Foxboro|kt|.b.Foxboro.e."},
    {21, "Fuji|kt|.b.Fuji.e."},
    {22, "ABB Automation|kt|.b.ABB Automation.e."},
    {23, "Honeywell|kt|.b.Honeywell.e."},
    {24, "ITT Barton|kt|.b.ITT Barton.e."},
    {25, "Kay Ray/Sensall|kt|.b.Kay Ray/Sensall.e."},
    {26, "ABB Automation|kt|.b.ABB Automation.e."},
    {27, "Leeds & Northrup|kt|.b.Leeds & Northrup.e."},
    {28, "Leslie|kt|.b.Leslie.e."},
    {29, "M-System Co.|kt|.b.M-System Co..e."},
    {30, "Measurex|kt|.b.Measurex.e."},
    {31, "Micro Motion|kt|.b.Micro Motion.e."},
    {32, "Moore Industries|kt|.b.Moore Industries.e."},
    {33, "Moore Products|kt|.b.Moore Products.e."},
    {34, "Ohkura Electric|kt|.b.Ohkura Electric.e."},
    {35, "Paine|kt|.b.Paine.e."},
    {36, "Rochester Instrument Systems|kt|.b.Rochester Instrument Systems.e."},
    {37, "Ronan|kt|.b.Ronan.e."},
    {38, "Rosemount|kt|.b.Rosemount.e."},
    {39, "Peek Measurement|kt|.b.Peek Measurement.e."},
    {40, "Schlumberger|kt|.b.Schlumberger.e."},
    {41, "Sensall|kt|.b.Sensall.e."},
    {42, "Siemens|kt|.b.Siemens.e."},
    {43, "Weed|kt|.b.Weed.e."},
    {44, "Toshiba|kt|.b.Toshiba.e."},
    {45, "Transmation|kt|.b.Transmation.e."},
    {46, "Rosemount Analytic|kt|.b.Rosemount Analytic.e."},
    {47, "Metso Automation|kt|.b.Metso Automation.e."},
    {48, "Flowserve|kt|.b.Flowserve.e."},
    {49, "Varec|kt|.b.Varec.e."},
    {50, "Viatran|kt|.b.Viatran.e."},
    {51, "Delta/Weed|kt|.b.Delta/Weed.e."},
    {52, "Westinghouse|kt|.b.Westinghouse.e."},
    {53, "Xomox|kt|.b.Xomox.e."},
    {54, "Yamatake|kt|.b.Yamatake.e."},
    {55, "Yokogawa|kt|.b.Yokogawa.e."},
    {56, "Nuovo Pignone|kt|.b.Nuovo Pignone.e."},
    {57, "Promac|kt|.b.Promac.e."},
    {58, "Exac Corporation|kt|.b.Exac Corporation.e."},
    {59, "Meggitt Mobrey|kt|.b.Meggitt Mobrey.e."},
    {60, "Arcom Control System|kt|.b.Arcom Control System.e."},
    {61, "Princo|kt|.b.Princo.e."},
    {62, "Smar|kt|.b.Smar.e."},
    {63, "Foxboro Eckardt|kt|.b.Foxboro Eckardt.e."},
    {64, "Measurement Technology|kt|.b.Measurement Technology.e."},
    {65, "Applied System Technologies|kt|.b.Applied System Technologies.e."},
    {66, "Samson|kt|.b.Samson.e."},
    {67, "Sparling Instruments|kt|.b.Sparling Instruments.e."},
    {68, "Fireye|kt|.b.Fireye.e."},
    {69, "Krohne|kt|.b.Krohne.e."},
    {70, "Betz|kt|.b.Betz.e."},
    {71, "Druck|kt|.b.Druck.e."},
    {72, "SOR|kt|.b.SOR.e."},
    {73, "Elcon Instruments|kt|.b.Elcon Instruments.e."},
    {74, "EMCO|kt|.b.EMCO.e."},
    {75, "Termiflex Corporation|kt|.b.Termiflex Corporation.e."},
    {76, "VAF Instruments|kt|.b.VAF Instruments.e."},
    {77, "Westlock Controls|kt|.b.Westlock Controls.e."},
    {78, "Drexelbrook|kt|.b.Drexelbrook.e."},
    {79, "Saab Tank Control|kt|.b.Saab Tank Control.e."},
    {80, "K-TEK|kt|.b.K-TEK.e."},
    {81, "Flowdata|kt|.b.Flowdata.e."},
    {82, "Draeger|kt|.b.Draeger.e."},
    {83, "Raytek|kt|.b.Raytek.e."},
    {84, "Siemens Milltronics PI|kt|.b.Siemens Milltronics PI.e."},
    {85, "BTG|kt|.b.BTG.e."},
    {86, "Magnetrol|kt|.b.Magnetrol.e."},
    {87, "Metso Automation|kt|.b.Metso Automation.e."},
    {88, "Milltronics|kt|.b.Milltronics.e."},
    {89, "HELIOS|kt|.b.HELIOS.e."},
    {90, "Anderson Instrument Company|kt|.b.Anderson Instrument Company.e."},
    {91, "INOR|kt|.b.INOR.e."},
    {92, "ROBERTSHAW|kt|.b.ROBERTSHAW.e."},
    {93, "PEPPERL+FUCHS|kt|.b.PEPPERL+FUCHS.e."},
    {94, "ACCUTECH|kt|.b.ACCUTECH.e."},
    {95, "Flow Measurement|kt|.b.Flow Measurement.e."},
    {96, "KAMSTRUP|kt|.b.KAMSTRUP.e."},
    {97, "Knick|kt|.b.Knick.e."},
    {98, "VEGA|kt|.b.VEGA.e."},
    {99, "MTS Systems Corp.|kt|.b.MTS Systems Corp..e."},
    {100, "Oval|kt|.b.Oval.e."},
    {101, "Masoneilan-Dresser|kt|.b.Masoneilan-Dresser.e."},
    {102, "BESTA|kt|.b.BESTA.e."},
    {103, "Ohmart|kt|.b.Ohmart.e."},
    {104, "Harold Beck and Sons|kt|.b.Harold Beck and Sons.e."},
    {105, "rittmeyer instrumentation|kt|.b.rittmeyer instrumentation.e."},
    {106, "Rossel Messtechnik|kt|.b.Rossel Messtechnik.e."},
    {107, "WIKA|kt|.b.WIKA.e."},
    {108, "Bopp & Reuther Heinrichs|kt|.b.Bopp & Reuther Heinrichs.e."},
    {109, "PR Electronics|kt|.b.PR Electronics.e."},
    {110, "Jordan Controls|kt|.b.Jordan Controls.e."},
    {111, "Valcom s.r.l.|kt|.b.Valcom s.r.l..e."},
    {112, "US ELECTRIC MOTORS|kt|.b.US ELECTRIC MOTORS.e."},
    {113, "Apparatebau Hundsbach|kt|.b.Apparatebau Hundsbach.e."},
    {250, kNotUsed},
    {251, kNone},
    {252, kUnknown},
    {253, kSpecial},
};

// Uses texts::standard::kOff and kOn instead of inline literals. The wording for 0 and 1 therefore
// comes from the standard texts header and is changed there, not here. The shared 250 to 253
// entries follow, as in the other two-state table above.
inline constexpr EnumValue kBurstModeControlCodeValues[] = {
    {0, texts::standard::kOff},
    {1, texts::standard::kOn},
    {250, kNotUsed},
    {251, kNone},
    {252, kUnknown},
    {253, kSpecial},
};

// Codes 0 to 3 are listed, and 6 maps to the shared kSpecial text. Codes 4 and 5 have no entry,
// and neither do 250 to 253. Only the code 3 entry carries a help text. The other tables bind
// kSpecial to 253, but here it is bound to 6, so the same text marks a different code in this
// table than in its neighbours.
inline constexpr EnumValue kPhysicalSignalingCodesValues[] = {
    {0,
     "Bell 202 current"
     "|fr|Bell 202 courant"
     "|de|Bell 202 Strom"
     "|kt|.b.Bell 202.e. denryu-"},
    {1,
     "Bell 202 voltage"
     "|fr|Bell 202 tension"
     "|de|Bell 202 Spannung"
     "|kt|.b.Bell 202.e. den'atsu"},
    {2,
     "RS-485"
     "|fr|RS-485"
     "|de|RS-485"
     "|kt|.b.RS-485.e."},
    {3,
     "RS-232"
     "|fr|RS-232"
     "|de|RS-232"
     "|kt|.b.RS-232.e.",
     "Standards designation."
     "|fr|Désignation normalisée."
     "|de|Normbezeichnung."
     "|kt|kikaku meisho-."},
    {6, kSpecial},
};

// The codes 1, 2 and 4 are each a single distinct bit. No entry covers a combination such as 3 or
// 6, and there are no 250 to 253 entries. Only code 1 has a help text separate from its
// description. Code 2 has the longest description in this table and no help at all.
inline constexpr EnumValue kFlagAssignmentValues[] = {
    {1,
     "Multisnsr dev"
     "|fr|App multicapteur"
     "|de|Multisensorgerät"
     "|kt|maruchi sensa- debaisu",
     "Multi Sensor Field Device"
     "|fr|Appareil de terrain multicapteur"
     "|de|Multisensor-Feldgerät"
     "|kt|maruchi sensa- fi-rudo debaisu"},
    {2,
     "Command #39, EEPROM cntrl, required"
     "|fr|Commande #39, contrôle EEPROM, requise"
     "|de|Kommando #39, EEPROM-Steuerung, erforderlich"
     "|kt|komando .b.#39.e., .b.EEPROM.e. seigyo, hissu"},
    {4,
     "Protocol bridge dev"
     "|fr|App passerelle protocole"
     "|de|Protokollbrückengerät"
     "|kt|purotokoru burijji debaisu"},
};

// One real code, 0, whose entry has no help text, plus the shared 250 to 253 entries. Any other
// operating-mode code has no entry here.
inline constexpr EnumValue kOperatingModeCodeValues[] = {
    {0,
     "Normal"
     "|fr|Normal"
     "|de|Normal"
     "|kt|no-maru"},
    {250, kNotUsed},
    {251, kNone},
    {252, kUnknown},
    {253, kSpecial},
};

// Codes 1 to 4, with no entry for 0 and none for 250 to 253. The unit abbreviations are the same
// in every section, but these short descriptions are translated: AO1 becomes SA1 in French and AA1
// in German. Only the kt section repeats the English form between markers. Each help text names
// the output and its number in full.
inline constexpr EnumValue kAnalogOutputNumbersCodeValues[] = {
    {1,
     "AO1"
     "|fr|SA1"
     "|de|AA1"
     "|kt|.b.AO1.e.",
     "Analog Output 1"
     "|fr|Sortie analogique 1"
     "|de|Analogausgang 1"
     "|kt|anarogu shutsuryoku .b.1.e."},
    {2,
     "AO2"
     "|fr|SA2"
     "|de|AA2"
     "|kt|.b.AO2.e.",
     "Analog Output 2"
     "|fr|Sortie analogique 2"
     "|de|Analogausgang 2"
     "|kt|anarogu shutsuryoku .b.2.e."},
    {3,
     "AO3"
     "|fr|SA3"
     "|de|AA3"
     "|kt|.b.AO3.e.",
     "Analog Output 3"
     "|fr|Sortie analogique 3"
     "|de|Analogausgang 3"
     "|kt|anarogu shutsuryoku .b.3.e."},
    {4,
     "AO4"
     "|fr|SA4"
     "|de|AA4"
     "|kt|.b.AO4.e.",
     "Analog Output 4"
     "|fr|Sortie analogique 4"
     "|de|Analogausgang 4"
     "|kt|anarogu shutsuryoku .b.4.e."},
};

// A code table: host-side, enumerated, one byte; no label, help, handling or validity; the
// classes come last.
consteval Variable code_table(std::string_view name, std::span<const EnumValue> values) {
  // Being consteval, every call must be evaluated during compilation, as all the calls in
  // kCodeTables are. A call with a runtime name or span would not compile. The designated
  // initializers set only name, order, classes, type, size and enumeration. Every other Variable
  // member takes its default member initializer, or empty braces where it has none. The span is
  // kept, not a copy of the values, so the array passed in must outlive kCodeTables; the
  // namespace-scope inline constexpr arrays above have static storage and do. Size 1 means every
  // code must fit in one byte, as each literal code listed does; the largest is 254.
  return {.name = name,
          .order = Order::ClassesLast,
          .classes = classes(12),
          .type = Type::Enumerated,
          .size = 1,
          .enumeration = values};
}

}  // namespace code_tables

// In registration order.
inline constexpr auto kCodeTables = std::to_array<Variable>({
    code_tables::code_table("unique_device_type_code", code_tables::kUniqueDeviceTypeCodeValues),
    code_tables::code_table("rosemount_model_code", code_tables::kRosemountModelCodeValues),
    code_tables::code_table("rosemount_analytical_model_code", code_tables::kRosemountAnalyticalModelCodeValues),
    code_tables::code_table("kayray_model_code", code_tables::kKayrayModelCodeValues),
    code_tables::code_table("micro_motion_model_code", code_tables::kMicroMotionModelCodeValues),
    code_tables::code_table("units_code", code_tables::kUnitsCodeValues),
    code_tables::code_table("transfer_function_code", code_tables::kTransferFunctionCodeValues),
    code_tables::code_table("material_code", code_tables::kMaterialCodeValues),
    code_tables::code_table("alarm_selection_code", code_tables::kAlarmSelectionCodeValues),
    code_tables::code_table("write_protect_code", code_tables::kWriteProtectCodeValues),
    code_tables::code_table("company_identification_code", code_tables::kCompanyIdentificationCodeValues),
    code_tables::code_table("burst_mode_control_code", code_tables::kBurstModeControlCodeValues),
    code_tables::code_table("physical_signaling_codes", code_tables::kPhysicalSignalingCodesValues),
    code_tables::code_table("flag_assignment", code_tables::kFlagAssignmentValues),
    code_tables::code_table("operating_mode_code", code_tables::kOperatingModeCodeValues),
    code_tables::code_table("analog_output_numbers_code", code_tables::kAnalogOutputNumbersCodeValues),
});

// Every text is well formed; the maker's own entry carries the maker's name.
static_assert([] {
  // The immediately invoked lambda runs during constant evaluation of the static_assert. It visits
  // every entry of every table in kCodeTables, both inline literals and shared standard texts.
  // Both description and help are checked. A throw inside a constant expression makes that
  // expression non-constant, so a single failing text stops the build. Arrays that are never
  // passed through kCodeTables are not visited by this check.
  for (const auto& table : kCodeTables)
    for (const auto& e : table.enumeration)
      if (!texts::detail::HasWellFormedTags(e.description) || !texts::detail::HasWellFormedTags(e.help))
        throw "a malformed code-table text";
  // This line is reached only when no entry threw. Without it the lambda would return void, and
  // the static_assert could not compile.
  return true;
}());
// Pins texts::standard::kManufacturerDescription to one exact literal, so any change to that text
// in the standard texts header breaks the build here until this assertion is changed too. The
// literal follows the single-string shape of the other maker names: a default name plus a kt
// section repeating it between markers. It is the description the company table shows at
// identity::kManufacturerIdCode.
static_assert(texts::standard::kManufacturerDescription == "Quellmark|kt|.b.Quellmark.e.");

}  // namespace kernel::variables
