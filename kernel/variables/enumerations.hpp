/*
 * Constant tables of EnumValue entries, each pairing a numeric key with a display text, one table
 * per enumerated variable. Each text is a single string joined from adjacent literals and split
 * into sections, each led by a language tag such as |en| or |de|; some texts begin with an
 * untagged section or have no tags at all. Many entries use shared texts from texts::value instead
 * of their own. An entry wrapped in only_if carries a condition from the validity rules. Keys need
 * not be contiguous or ascending, and the error-message table keys each message by the digits of
 * its code, such as 641 for E641.
 */
#pragma once
// The enumerations of the device's own parameters and of the host-side variables, in the
// order in which the builders add their values.
#include "variables/variable_model.hpp"
#include "conditions/validity_rules.hpp"
#include "texts/parameter_texts.hpp"

namespace kernel::variables {

// Four keys, 0 to 3, with English sections only; each key equals the number of x after the point,
// so key 2 reads x.xx.
inline constexpr EnumValue kParNoOfDecimalsValues[] = {
    {0, "|en|x"},
    {1, "|en|x.x"},
    {2, "|en|x.xx"},
    {3, "|en|x.xxx"},
};

// Six keys, 0 to 5. Key 0 uses the shared standard text, and the others carry six language
// sections each.
inline constexpr EnumValue kParTankPropertiesValues[] = {
    {0, texts::value::kStandard},
    {1, "|en|aluminium tank"
         "|de|Aluminiumtank"
         "|fr|cuve aluminium"
         "|es|tanque aluminio"
         "|it|serbatoio allum."
         "|nl|aluminiumtank"},
    {2, "|en|plastic tank"
         "|de|Kunststofftank"
         "|fr|cuve plastique"
         "|es|tanque plástico"
         "|it|serbatoio plast."
         "|nl|kunststoftank"},
    {3, "|en|bypass / pipe"
         "|de|Bypass / Rohr"
         "|fr|bypass / tube"
         "|es|bypass / tubo"
         "|it|bypass / tubo"
         "|nl|bypass / buis"},
    {4, "|en|coax probe"
         "|de|Koaxsonde"
         "|fr|sonde coax."
         "|es|sonda coaxial"
         "|it|sonda coassiale"
         "|nl|coaxsonde"},
    {5, "|en|concrete wall"
         "|de|Betonwand"
         "|fr|paroi béton"
         "|es|pared hormigón"
         "|it|parete cemento"
         "|nl|betonwand"},
};

// Seven keys, 0 to 6. Key 0 has six language sections, while keys 1 to 6 are English-only ranges,
// each starting where the previous one ends, with the last open-ended.
inline constexpr EnumValue kParDielectricConstantValues[] = {
    {0, "|en|unknown"
         "|de|unbekannt"
         "|fr|inconnu"
         "|es|desconocido"
         "|it|sconosciuto"
         "|nl|onbekend"},
    {1, "|en|1.4 ... 1.6"},
    {2, "|en|1.6 ... 1.9"},
    {3, "|en|1.9 ... 2.5"},
    {4, "|en|2.5 ... 4.0"},
    {5, "|en|4.0 ... 7.0"},
    {6, "|en|> 7.0"},
};

// Four keys, 0 to 3; key 0 is again the shared standard text.
inline constexpr EnumValue kParProcessPropertiesValues[] = {
    {0, texts::value::kStandard},
    {1, "|en|fast change"
         "|de|schnelle Änder."
         "|fr|variation rapide"
         "|es|cambio rápido"
         "|it|variaz. rapida"
         "|nl|snelle wijziging"},
    {2, "|en|slow change"
         "|de|langsame Änder."
         "|fr|variation lente"
         "|es|cambio lento"
         "|it|variaz. lenta"
         "|nl|trage wijziging"},
    {3, "|en|test:no filter"
         "|de|Test:ohne Filter"
         "|fr|test:sans filtre"
         "|es|test:sin filtro"
         "|it|test:senza filt."
         "|nl|test:geen filter"},
};

// Four non-contiguous keys, listed out of numeric order as 45, 44, 49, 47. The same four keys
// close kCustomerUnitValues, where key 47 reads inch instead of in.
inline constexpr EnumValue kDistanceUnitValues[] = {
    {45, "|en|m"},
    {44, "|en|ft"},
    {49, "|en|mm"},
    {47, "|en|in"},
};

// Two keys whose texts have no language sections.
inline constexpr EnumValue kZEKDTMIsOnlineValues[] = {
    {0, "Offline"},
    {1, "Online"},
};

// Listed as 1, 0, 239, 253, so the list order differs from numeric order. Key 239 takes the shared
// hold text, as it does in kParReactionLostEchoValues.
inline constexpr EnumValue kParOutputOnAlarmValues[] = {
    {1, "|en|MIN (<=3.6mA)"},
    {0, "|en|MAX (22mA)"},
    {239, texts::value::kHold},
    {253, "|en|user specific"
         "|de|anwenderspez."
         "|fr|spécif. utilis."
         "|es|específ. usuario"
         "|it|specif. utente"
         "|nl|gebruikersspec."},
};

// Two English-only keys, 0 and 1.
inline constexpr EnumValue kParWireTypeValues[] = {
    {0, "|en|2 wire"},
    {1, "|en|4 wire"},
};

// Keys 0, 239 and 2, with key 1 absent and 239 listed second; 0 and 239 take the shared alarm and
// hold texts.
inline constexpr EnumValue kParReactionLostEchoValues[] = {
    {0, texts::value::kAlarm},
    {239, texts::value::kHold},
    {2, "|en|ramp %/min"
         "|de|Rampe %/min"
         "|fr|rampe %/mn"
         "|es|rampa %/min"
         "|it|rampa %/min"
         "|nl|helling %/min"},
};

// Three keys, 0 to 2. Key 0 shares the alarm text with key 0 of kParReactionLostEchoValues.
inline constexpr EnumValue kParInSafetyDistanceValues[] = {
    {0, texts::value::kAlarm},
    {1, "|en|warning"
         "|de|Warnung"
         "|fr|avertissement"
         "|es|advertencia"
         "|it|avviso"
         "|nl|waarschuwing"},
    {2, "|en|self holding"
         "|de|selbsthaltend"
         "|fr|auto-maintien"
         "|es|autorretención"
         "|it|autoritenuta"
         "|nl|zelfhoudend"},
};

// Keys 0 and 1, each with six language sections.
inline constexpr EnumValue kNoYesValues[] = {
    {0, "|en|no"
         "|de|nein"
         "|fr|non"
         "|es|no"
         "|it|no"
         "|nl|nee"},
    {1, "|en|yes"
         "|de|ja"
         "|fr|oui"
         "|es|sí"
         "|it|sì"
         "|nl|ja"},
};

// Key 0 is the shared standard text, and key 1 has six language sections.
inline constexpr EnumValue kOperationModeValues[] = {
    {0, texts::value::kStandard},
    {1, "|en|german WHG"
         "|de|deutsches WHG"
         "|fr|WHG allemand"
         "|es|WHG alemán"
         "|it|WHG tedesco"
         "|nl|Duitse WHG"},
};

// Both texts are shared: key 0 takes the off text and key 1 the on text.
inline constexpr EnumValue kOffOnValues[] = {
    {0, texts::value::kOff},
    {1, texts::value::kOn},
};

// Keys 0 to 2. Key 0 takes the shared free text, which key 1 of kParProbeFreeValues also uses.
inline constexpr EnumValue kParEndOfProbeValues[] = {
    {0, texts::value::kFree},
    {1, "|en|tie down isol."
         "|de|abgesp. isoliert"
         "|fr|ancrée isolée"
         "|es|anclada aislada"
         "|it|ancorata isol."
         "|nl|verankerd isol."},
    {2, "|en|tie down gnd."
         "|de|abgesp. geerdet"
         "|fr|ancrée à masse"
         "|es|anclada a masa"
         "|it|ancorata a massa"
         "|nl|verankerd geaard"},
};

// Two keys, 0 and 1, with six language sections each.
inline constexpr EnumValue kNotModifiedModifiedValues[] = {
    {0, "|en|not modified"
         "|de|nicht geändert"
         "|fr|non modifié"
         "|es|no modificado"
         "|it|non modificato"
         "|nl|niet gewijzigd"},
    {1, "|en|modified"
         "|de|geändert"
         "|fr|modifié"
         "|es|modificado"
         "|it|modificato"
         "|nl|gewijzigd"},
};

// Key 1, not key 0, carries the shared free text, unlike kParEndOfProbeValues, where it sits at
// key 0.
inline constexpr EnumValue kParProbeFreeValues[] = {
    {0, "|en|covered"
         "|de|bedeckt"
         "|fr|couverte"
         "|es|cubierta"
         "|it|coperta"
         "|nl|bedekt"},
    {1, texts::value::kFree},
};

// Three keys, 0 to 2, each with six language sections.
inline constexpr EnumValue kParProbeLengthSetupValues[] = {
    {0, "|en|length ok"
         "|de|Länge ok"
         "|fr|longueur ok"
         "|es|longitud ok"
         "|it|lunghezza ok"
         "|nl|lengte ok"},
    {1, "|en|too short"
         "|de|zu kurz"
         "|fr|trop courte"
         "|es|demasiado corta"
         "|it|troppo corta"
         "|nl|te kort"},
    {2, "|en|too long"
         "|de|zu lang"
         "|fr|trop longue"
         "|es|demasiado larga"
         "|it|troppo lunga"
         "|nl|te lang"},
};

// Keys 0 to 3 combine two pairs: keys 0 and 1 read level and keys 2 and 3 read ullage, with even
// keys CU and odd keys DU.
inline constexpr EnumValue kParLevelUllageModeValues[] = {
    {0, "|en|level CU"
         "|de|Füllstand CU"
         "|fr|niveau CU"
         "|es|nivel CU"
         "|it|livello CU"
         "|nl|niveau CU"},
    {1, "|en|level DU"
         "|de|Füllstand DU"
         "|fr|niveau DU"
         "|es|nivel DU"
         "|it|livello DU"
         "|nl|niveau DU"},
    {2, "|en|ullage CU"
         "|de|Freiraum CU"
         "|fr|creux CU"
         "|es|vacío CU"
         "|it|vuoto CU"
         "|nl|leegte CU"},
    {3, "|en|ullage DU"
         "|de|Freiraum DU"
         "|fr|creux DU"
         "|es|vacío DU"
         "|it|vuoto DU"
         "|nl|leegte DU"},
};

// Listed as 0, 245, 241, 242, 4, 243. Only the last is wrapped in only_if with
// conditions::kOnline, so it alone carries a condition. Key 241 takes the shared manual text, as
// key 241 of kParCheckDistanceValues does.
inline constexpr EnumValue kParLinearisationValues[] = {
    {0, "|en|linear"
         "|de|linear"
         "|fr|linéaire"
         "|es|lineal"
         "|it|lineare"
         "|nl|lineair"},
    {245, "|en|horizontal cyl"
         "|de|liegender Zyl."
         "|fr|cyl. horizontal"
         "|es|cil. horizontal"
         "|it|cil. orizzontale"
         "|nl|liggende cil."},
    {241, texts::value::kManual},
    {242, "|en|semi-automatic"
         "|de|halbautomatisch"
         "|fr|semi-automatique"
         "|es|semiautomática"
         "|it|semiautomatica"
         "|nl|halfautomatisch"},
    {4, "|en|table on"
         "|de|Tabelle ein"
         "|fr|table active"
         "|es|tabla activada"
         "|it|tabella attiva"
         "|nl|tabel aan"},
    only_if({243, "|en|clear table"
         "|de|Tabelle löschen"
         "|fr|effacer table"
         "|es|borrar tabla"
         "|it|cancella tabella"
         "|nl|tabel wissen"}, conditions::kOnline),
};

// Seventeen English-only keys in list order, not numeric order. The last four, 45, 44, 49 and 47,
// repeat the keys of kDistanceUnitValues in the same order.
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

// Six entries keyed 0 to 3, 241 and 5. Key 4 is absent, and 241, with the shared manual text, sits
// between 3 and 5.
inline constexpr EnumValue kParCheckDistanceValues[] = {
    {0, "|en|distance = ok"
         "|de|Distanz = ok"
         "|fr|distance = ok"
         "|es|distancia = ok"
         "|it|distanza = ok"
         "|nl|afstand = ok"},
    {1, "|en|dist.too small"
         "|de|Dist.zu klein"
         "|fr|dist.trop petite"
         "|es|dist.muy pequeña"
         "|it|dist.troppo pic."
         "|nl|afst.te klein"},
    {2, "|en|dist. too big"
         "|de|Dist. zu groß"
         "|fr|dist.trop grande"
         "|es|dist. muy grande"
         "|it|dist.troppo gr."
         "|nl|afst. te groot"},
    {3, "|en|dist. unknown"
         "|de|Dist. unbekannt"
         "|fr|dist. inconnue"
         "|es|dist. desconoc."
         "|it|dist. sconosc."
         "|nl|afst. onbekend"},
    {241, texts::value::kManual},
    {5, "|en|probe free"
         "|de|Sonde frei"
         "|fr|sonde libre"
         "|es|sonda libre"
         "|it|sonda libera"
         "|nl|sonde vrij"},
};

// Three keys, 0 to 2; key 0 is the shared standard text.
inline constexpr EnumValue kParCurrentOutputModeValues[] = {
    {0, texts::value::kStandard},
    {1, "|en|curr.turn down"
         "|de|Stromspreizung"
         "|fr|plage réduite"
         "|es|rango reducido"
         "|it|campo ridotto"
         "|nl|verkl. bereik"},
    {2, "|en|fixed current"
         "|de|fester Strom"
         "|fr|courant fixe"
         "|es|corriente fija"
         "|it|corrente fissa"
         "|nl|vaste stroom"},
};

// Four keys, 0 to 3, each with six language sections.
inline constexpr EnumValue kParSimulationValues[] = {
    {0, "|en|sim. off"
         "|de|Sim. aus"
         "|fr|sim. arrêt"
         "|es|sim. desact."
         "|it|sim. disatt."
         "|nl|sim. uit"},
    {1, "|en|sim. level"
         "|de|Sim. Füllstand"
         "|fr|sim. niveau"
         "|es|sim. nivel"
         "|it|sim. livello"
         "|nl|sim. niveau"},
    {2, "|en|sim. volume"
         "|de|Sim. Volumen"
         "|fr|sim. volume"
         "|es|sim. volumen"
         "|it|sim. volume"
         "|nl|sim. volume"},
    {3, "|en|sim. current"
         "|de|Sim. Strom"
         "|fr|sim. courant"
         "|es|sim. corriente"
         "|it|sim. corrente"
         "|nl|sim. stroom"},
};

// Seven English-tagged keys, 0 to 6. Keys 0 to 5 name the languages in the same order as the
// section tags used throughout this file: en, de, fr, es, it, nl.
inline constexpr EnumValue kParLanguageValues[] = {
    {0, "|en|English"},
    {1, "|en|Deutsch"},
    {2, "|en|Français"},
    {3, "|en|Español"},
    {4, "|en|Italiano"},
    {5, "|en|Nederlands"},
    {6, "|en|Japanese"},
};

// Key 0 has six language sections; key 1 is English only.
inline constexpr EnumValue kParFormatDisplayFtValues[] = {
    {0, "|en|decimal"
         "|de|dezimal"
         "|fr|décimal"
         "|es|decimal"
         "|it|decimale"
         "|nl|decimaal"},
    {1, "|en|ft-in-1/16''"},
};

// Two English-only keys whose texts are single punctuation characters.
inline constexpr EnumValue kParSeparationCharacterValues[] = {
    {0, "|en|."},
    {1, "|en|,"},
};

// Two keys, 0 and 1, with six language sections each.
inline constexpr EnumValue kParClearLastErrorValues[] = {
    {0, "|en|keep"
         "|de|behalten"
         "|fr|conserver"
         "|es|mantener"
         "|it|conserva"
         "|nl|behouden"},
    {1, "|en|erase"
         "|de|löschen"
         "|fr|effacer"
         "|es|borrar"
         "|it|cancella"
         "|nl|wissen"},
};

// Three keys, 0 to 2, each with six language sections.
inline constexpr EnumValue kParDownloadModeValues[] = {
    {0, "|en|parameter only"
         "|de|nur Parameter"
         "|fr|paramètres seuls"
         "|es|solo parámetros"
         "|it|solo parametri"
         "|nl|alleen param."},
    {1, "|en|param+cust.map"
         "|de|Param.+Kd.Ausbl."
         "|fr|param+map.client"
         "|es|parám+mapeo us."
         "|it|param+mapp.ut."
         "|nl|param+klantmap"},
    {2, "|en|mapping only"
         "|de|nur Ausblendung"
         "|fr|mapping seul"
         "|es|solo mapeo"
         "|it|solo mappatura"
         "|nl|alleen mapping"},
};

// Keys 0 to 3. Key 3 has en, de, fr and it sections only, while the other three are English only.
inline constexpr EnumValue kParDetectedSignalsValues[] = {
    {0, "|en|echo and EOP"},
    {1, "|en|echo"},
    {2, "|en|EOP"},
    {3, "|en|none"
         "|de|keine"
         "|fr|aucun"
         "|it|nessuno"},
};

// Three English-only keys, 0 to 2.
inline constexpr EnumValue kParEdgeDetectionModeValues[] = {
    {0, "|en|front of echo"},
    {1, "|en|behind echo"},
    {2, "|en|middle of echo"},
};

// Keys 0 to 2, with on at key 2 rather than at 1 as in kOffOnValues; key 1 is English only.
inline constexpr EnumValue kParEOPEvaluationValues[] = {
    {0, texts::value::kOff},
    {1, "|en|only upperarea"},
    {2, texts::value::kOn},
};

// Two English-only keys, 0 and 1.
inline constexpr EnumValue kParEOPInUpperAreaValues[] = {
    {0, "|en|echo preferred"},
    {1, "|en|EOP preferred"},
};

// Three English-only keys, 0 to 2.
inline constexpr EnumValue kParHfModulValues[] = {
    {0, "|en|Flex I"},
    {1, "|en|Flex II"},
    {2, "|en|Flex III"},
};

// Key 0 takes the shared off text; key 1 is English only.
inline constexpr EnumValue kParGlandFailureValues[] = {
    {0, texts::value::kOff},
    {1, "|en|zero_BD_gland"},
};

// A single key 0 with an untagged text.
inline constexpr EnumValue kZEKPatchRevValues[] = {
    {0, "P1"},
};

// Key 1 has an untagged first section followed by a German one.
inline constexpr EnumValue kZEKAbortProcessValues[] = {
    {0, "Continue"},
    {1, "Download aborted, device is in WHG Mode."
         "|de|Download abgebrochen, Gerät ist im WHG-Modus."},
};

// A single key 0 whose text is a fixed identifier string with no language tag.
inline constexpr EnumValue kZEKBUSCATEGORYValues[] = {
    {0, "036D1498-387B-11D4-86E1-00E0987270B9"},
};

// Ascending keys 0, 5, 10, 20, 30, 60. Each nonzero key equals the seconds named in its text, so
// key 20 reads after 20 sec; key 0 takes the shared no-refresh text.
inline constexpr EnumValue kZEKDynAvailTimeValues[] = {
    {0, texts::value::kNoRefresh},
    {5, "after 5 sec"
         "|de|nach 5 s"},
    {10, "after 10 sec"
         "|de|nach 10 s"},
    {20, "after 20 sec"
         "|de|nach 20 s"},
    {30, "after 30 sec"
         "|de|nach 30 s"},
    {60, "after 60 sec"
         "|de|nach 60 s"},
};

// Keys are again in seconds, with texts in minutes: 120 / 60 = 2 gives after 2 min, and 3600 / 60
// = 60 gives after 60 min.
inline constexpr EnumValue kZEKStaticAvailTimeValues[] = {
    {0, texts::value::kNoRefresh},
    {120, "after 2 min"
         "|de|nach 2 min"},
    {300, "after 5 min"
         "|de|nach 5 min"},
    {600, "after 10 min"
         "|de|nach 10 min"},
    {1200, "after 20 min"
         "|de|nach 20 min"},
    {1800, "after 30 min"
         "|de|nach 30 min"},
    {3600, "after 60 min"
         "|de|nach 60 min"},
};

// Key 1 is listed before key 0, and key 0 shares the no-refresh text with the two tables above.
inline constexpr EnumValue kZEKRefreshOnConnectValues[] = {
    {1, "Refresh Data Set"
         "|de|Datensatz aktualisieren"},
    {0, texts::value::kNoRefresh},
};

// Listed as 252, 0, 1, all with untagged texts.
inline constexpr EnumValue kZEKInterfaceVersionValues[] = {
    {252, "unknown"},
    {0, "PACTware IDL"},
    {1, "FDT 1.2"},
};

// A single key 0 with an untagged text.
inline constexpr EnumValue kMetaDeviceTypeLocalValues[] = {
    {0, "Sondara M"},
};

// Twenty-two contiguous ascending keys, 0 to 21, with untagged upper-case names.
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

// Five contiguous keys, 0 to 4, with untagged names.
inline constexpr EnumValue kLinTankListStdLinValues[] = {
    {0, "StandardCircularModules"},
    {1, "StandardCylinder"},
    {2, "StandardCylinder90"},
    {3, "StandardRectangularModules"},
    {4, "StandardSphere"},
};

// Three keys, 0 to 2, with untagged texts.
inline constexpr EnumValue kDeviceKindValues[] = {
    {0, "Undefined"},
    {1, "Level"},
    {2, "Pressure"},
};

// Three keys, 0 to 2, with untagged texts; key 0 reads the same as key 0 of kDeviceKindValues.
inline constexpr EnumValue kTableDisplayTypeValues[] = {
    {0, "Undefined"},
    {1, "Standard"},
    {2, "DipTable"},
};

// Keys 45 and 44 are the first two keys of kDistanceUnitValues, but here their untagged texts read
// mm and inch.
inline constexpr EnumValue kDifferentialUnitMapValues[] = {
    {45, "mm"},
    {44, "inch"},
};

// The error messages of parActualError and parLastError; each section begins with the message code.
inline constexpr EnumValue kErrorMessages[] = {
    {0, ""},
    {102,
     "|en|A102 checksum error general reset & new calibr.required"
     "|de|A102 Prüfsummenfehler Gesamtrücksetzung & Neuabgleich erforderlich"
     "|fr|A102 erreur de somme de contrôle RAZ générale & nouvel étalonnage requis"
     "|it|A102 errore checksum reset generale & nuova taratura necessaria"},
    {103,
     "|en|W103 initialising - please wait "
     "|de|W103 Initialisierung - bitte warten "
     "|fr|W103 initialisation - veuillez patienter "
     "|it|W103 inizializzazione - attendere prego "},
    {106,
     "|en|A106 downloading please wait "
     "|de|A106 Download läuft bitte warten "
     "|fr|A106 téléchargement en cours veuillez patienter "
     "|it|A106 download in corso attendere prego "},
    {110,
     "|en|A110 checksum error general reset & new calibr.required"
     "|de|A110 Prüfsummenfehler Gesamtrücksetzung & Neuabgleich erforderlich"
     "|fr|A110 erreur de somme de contrôle RAZ générale & nouvel étalonnage requis"
     "|it|A110 errore checksum reset generale & nuova taratura necessaria"},
    {111,
     "|en|A111 electronics defect "
     "|de|A111 Elektronik defekt "
     "|fr|A111 électronique défectueuse "
     "|it|A111 elettronica difettosa "},
    {113,
     "|en|A113 electronics defect "
     "|de|A113 Elektronik defekt "
     "|fr|A113 électronique défectueuse "
     "|it|A113 elettronica difettosa "},
    {114,
     "|en|A114 electronics defect "
     "|de|A114 Elektronik defekt "
     "|fr|A114 électronique défectueuse "
     "|it|A114 elettronica difettosa "},
    {115,
     "|en|A115 fault power supply "
     "|de|A115 Fehler Spannungsversorgung "
     "|fr|A115 défaut alimentation "
     "|it|A115 guasto alimentazione "},
    {116,
     "|en|A116 download error repeat download "
     "|de|A116 Downloadfehler Download wiederholen "
     "|fr|A116 erreur de téléchargement répéter le téléchargement "
     "|it|A116 errore download ripetere il download "},
    {121,
     "|en|A121 electronics defect "
     "|de|A121 Elektronik defekt "
     "|fr|A121 électronique défectueuse "
     "|it|A121 elettronica difettosa "},
    {152,
     "|en|A152 checksum error general reset & new calibr.required"
     "|de|A152 Prüfsummenfehler Gesamtrücksetzung & Neuabgleich erforderlich"
     "|fr|A152 erreur de somme de contrôle RAZ générale & nouvel étalonnage requis"
     "|it|A152 errore checksum reset generale & nuova taratura necessaria"},
    {153,
     "|en|W153 initialising - please wait "
     "|de|W153 Initialisierung - bitte warten "
     "|fr|W153 initialisation - veuillez patienter "
     "|it|W153 inizializzazione - attendere prego "},
    {155,
     "|en|A155 electronics defect "
     "|de|A155 Elektronik defekt "
     "|fr|A155 électronique défectueuse "
     "|it|A155 elettronica difettosa "},
    {160,
     "|en|A160 checksum error general reset & new calibr.required"
     "|de|A160 Prüfsummenfehler Gesamtrücksetzung & Neuabgleich erforderlich"
     "|fr|A160 erreur de somme de contrôle RAZ générale & nouvel étalonnage requis"
     "|it|A160 errore checksum reset generale & nuova taratura necessaria"},
    {164,
     "|en|A164 electronics defect "
     "|de|A164 Elektronik defekt "
     "|fr|A164 électronique défectueuse "
     "|it|A164 elettronica difettosa "},
    {171,
     "|en|A171 electronics defect "
     "|de|A171 Elektronik defekt "
     "|fr|A171 électronique défectueuse "
     "|it|A171 elettronica difettosa "},
    {221,
     "|en|A221 HF module failure ch1 "
     "|de|A221 HF-Modul defekt Kanal 1 "
     "|fr|A221 défaut module HF voie 1 "
     "|it|A221 guasto modulo HF canale 1 "},
    {241,
     "|en|A241 broken probe ch1 "
     "|de|A241 Sondenbruch Kanal 1 "
     "|fr|A241 rupture de sonde voie 1 "
     "|it|A241 rottura sonda canale 1 "},
    {251,
     "|en|A251 gland failure ch1 "
     "|de|A251 Fehler Durchführung Kanal 1 "
     "|fr|A251 défaut traversée voie 1 "
     "|it|A251 guasto passante canale 1 "},
    {261,
     "|en|A261 HF cable failure K1 "
     "|de|A261 HF-Kabel defekt K1 "
     "|fr|A261 défaut câble HF K1 "
     "|it|A261 guasto cavo HF K1 "},
    {275,
     "|en|W275 electronics defect factory settings "
     "|de|W275 Elektronik defekt Werkseinstellungen "
     "|fr|W275 électronique défectueuse réglages usine "
     "|it|W275 elettronica difettosa impostazioni di fabbrica "},
    {511,
     "|en|W511 no factory calibration ch1 "
     "|de|W511 kein Werksabgleich Kanal 1 "
     "|fr|W511 pas d'étalonnage usine voie 1 "
     "|it|W511 nessuna taratura di fabbrica canale 1 "},
    {512,
     "|en|W512 recording of mapping please wait "
     "|de|W512 Aufnahme der Ausblendung bitte warten "
     "|fr|W512 enregistrement du mapping veuillez patienter "
     "|it|W512 registrazione mappatura attendere prego "},
    {601,
     "|en|W601 linearisation ch1 curve not monotone "
     "|de|W601 Linearisierung Kanal 1 Kurve nicht monoton "
     "|fr|W601 linéarisation voie 1 courbe non monotone "
     "|it|W601 linearizzazione canale 1 curva non monotona "},
    {611,
     "|en|W611 less than 2 linearisation points for channel 1"
     "|de|W611 weniger als 2 Linearisierungspunkte für Kanal 1"
     "|fr|W611 moins de 2 points de linéarisation pour la voie 1"
     "|it|W611 meno di 2 punti di linearizzazione per il canale 1"},
    {621,
     "|en|W621 simulation ch. 1 on "
     "|de|W621 Simulation Kanal 1 ein "
     "|fr|W621 simulation voie 1 active "
     "|it|W621 simulazione canale 1 attiva "},
    {641,
     "|en|E641 no usable echo channel 1 check calibr."
     "|de|E641 kein verwertbares Echo Kanal 1 Abgleich prüfen"
     "|fr|E641 pas d'écho exploitable voie 1 vérifier l'étalonnage"
     "|it|E641 nessun eco utilizzabile canale 1 controllare la taratura"},
    {650,
     "|en|W650 Signal/noise ratio too low or no echo "
     "|de|W650 Signal/Rausch-Verhältnis zu gering oder kein Echo "
     "|fr|W650 rapport signal/bruit trop faible ou pas d'écho "
     "|it|W650 rapporto segnale/rumore troppo basso o nessun eco "},
    {651,
     "|en|E651 level in safety distance - risk of overspill"
     "|de|E651 Füllstand im Sicherheitsabstand - Überfüllgefahr"
     "|fr|E651 niveau dans la distance de sécurité - risque de débordement"
     "|it|E651 livello nella distanza di sicurezza - rischio di tracimazione"},
    {671,
     "|en|A671 linearisation ch1 not complete, not usable"
     "|de|A671 Linearisierung Kanal 1 unvollständig, nicht verwendbar"
     "|fr|A671 linéarisation voie 1 incomplète, inutilisable"
     "|it|A671 linearizzazione canale 1 incompleta, non utilizzabile"},
    {681,
     "|en|W681 current ch1 out of range "
     "|de|W681 Strom Kanal 1 außerhalb des Bereichs "
     "|fr|W681 courant voie 1 hors gamme "
     "|it|W681 corrente canale 1 fuori campo "},
};

}  // namespace kernel::variables
