/*
 * Holds the display labels, help texts, units and enumeration value texts of a level-measuring
 * device, plus the labels and fixed strings a host-side program uses, all as inline constexpr
 * std::string_view constants. Each constant views a string literal with static storage, so nothing
 * is built at run time, and being inline the header can be included in many translation units
 * without duplicate-definition errors. A translated text is one string cut into sections, each
 * introduced by a two-letter language tag between bars. No constant depends on another, so there
 * is no call order, but names such as kParEmptyCalibration occur in both label and help, so each
 * use must name its namespace.
 */
#pragma once
// Labels and help texts of the device's own parameters and of the host-side variables. The
// device texts start with the English section and carry the translations the description
// gives them, one section per line; the host-side texts are plain or carry a German section.
#include <string_view>

namespace kernel::texts {

// Units.
inline constexpr std::string_view kUnitPercentPerMinute = "|en|%/min|de|%/min|fr|%/mn|es|%/min|it|%/min|nl|%/min";
// Carries only the en, de, fr and it sections, with no es or nl section, unlike the per-minute
// unit above. A lookup for Spanish or Dutch finds no section in this string.
inline constexpr std::string_view kUnitMillivolt = "|en|mV|de|mV|fr|mV|it|mV";

// A placeholder that holds the Japanese and Chinese sections only.
inline constexpr std::string_view kInsertLanguages = "|ja|Dummy|zh|dummy";

namespace label {

// Adjacent literals are joined by the compiler, so this constant views the single string
// "|en|measured value|de|Messwert|fr|valeur mesurée|..." with no separator other than the tags.
// Every six-language label in this namespace keeps the order en, de, fr, es, it, nl. A section
// runs from the end of its tag to the next bar or the end of the string.
inline constexpr std::string_view kParMeasuredValue =
    "|en|measured value"
    "|de|Messwert"
    "|fr|valeur mesurée"
    "|es|valor medido"
    "|it|val. misurato"
    "|nl|meetwaarde";
inline constexpr std::string_view kParNoOfDecimals =
    "|en|no.of decimals"
    "|de|Nachkommast."
    "|fr|nb. décimales"
    "|es|núm. decimales"
    "|it|num. decimali"
    "|nl|aantal decim.";
inline constexpr std::string_view kParTankProperties =
    "|en|tank properties"
    "|de|Tankeigenschaft"
    "|fr|propriétés cuve"
    "|es|propied. tanque"
    "|it|proprietà serb."
    "|nl|tankeigenschap";
// The sections hold unlock or release wording rather than anything about an operation code. To
// find this parameter from its displayed text, search for "unlock parameter", not for the constant
// name.
inline constexpr std::string_view kParOperationCode =
    "|en|unlock parameter"
    "|de|Freigabecode"
    "|fr|code déverrouil."
    "|es|código desbloq."
    "|it|codice sblocco"
    "|nl|vrijgavecode";
// The sections hold "medium property" and its translations, so the displayed text does not name a
// dielectric constant.
inline constexpr std::string_view kParDielectricConstant =
    "|en|medium property"
    "|de|Mediumeigensch."
    "|fr|propr. produit"
    "|es|propied. medio"
    "|it|propr. fluido"
    "|nl|mediumeigensch.";
inline constexpr std::string_view kParProcessProperties =
    "|en|process propert."
    "|de|Prozesseigensch."
    "|fr|propr. process"
    "|es|propied. proceso"
    "|it|propr. processo"
    "|nl|proceseigensch.";
inline constexpr std::string_view kParEmptyCalibration =
    "|en|empty calibr."
    "|de|Leerabgleich"
    "|fr|étal. vide"
    "|es|calib. vacío"
    "|it|tarat. vuoto"
    "|nl|leegkalibr.";
inline constexpr std::string_view kParDistanceUnit =
    "|en|distance unit"
    "|de|Längeneinheit"
    "|fr|unité dist."
    "|es|unidad dist."
    "|it|unità dist."
    "|nl|afstandseenh.";
// Has only an English section, unlike the translated labels around it, so every other language
// finds nothing to show here.
inline constexpr std::string_view kParAbsMaxMessDist = "|en|max. meas. dist.";
inline constexpr std::string_view kParFullCalibration =
    "|en|full calibr."
    "|de|Vollabgleich"
    "|fr|étal. plein"
    "|es|calib. lleno"
    "|it|tarat. pieno"
    "|nl|volkalibr.";
inline constexpr std::string_view kParOutputOnAlarm =
    "|en|output on alarm"
    "|de|Ausgang b.Alarm"
    "|fr|sortie alarme"
    "|es|salida alarma"
    "|it|uscita allarme"
    "|nl|uitgang alarm";
// English only, like kParAbsMaxMessDist, while its neighbours carry all six sections.
inline constexpr std::string_view kParWireType = "|en|wire type";
inline constexpr std::string_view kParReactionLostEcho =
    "|en|outp. echo loss"
    "|de|Ausg. Echoverl."
    "|fr|sort.perte écho"
    "|es|sal.pérd. eco"
    "|it|usc.perdita eco"
    "|nl|uitg. echoverl.";
inline constexpr std::string_view kParRampInPercentPerMin =
    "|en|ramp %span/min"
    "|de|Rampe %/min"
    "|fr|rampe %/mn"
    "|es|rampa %/min"
    "|it|rampa %/min"
    "|nl|helling %/min";
inline constexpr std::string_view kParDelayTimeOnLostEcho =
    "|en|delay time"
    "|de|Verz.zeit"
    "|fr|temporis."
    "|es|retardo"
    "|it|ritardo"
    "|nl|vertraging";
inline constexpr std::string_view kParLevelWithinSafetyDistance =
    "|en|safety distance"
    "|de|Sicherh.abstand"
    "|fr|distance sécu."
    "|es|dist. seguridad"
    "|it|dist. sicurezza"
    "|nl|veiligh.afstand";
inline constexpr std::string_view kParInSafetyDistance =
    "|en|in safety dist."
    "|de|im Sich.abstand"
    "|fr|dans dist.sécu."
    "|es|en dist. segur."
    "|it|in dist. sicur."
    "|nl|in veil.afstand";
inline constexpr std::string_view kParAcknowledgeAlarm =
    "|en|ackn. alarm"
    "|de|Alarmquitt."
    "|fr|acq. alarme"
    "|es|rec. alarma"
    "|it|tac.allarme"
    "|nl|bev. alarm";
// The sections hold overspill-protection wording, not the words "operation mode" that the constant
// name suggests.
inline constexpr std::string_view kParOperationMode =
    "|en|overspill prot."
    "|de|Überfüllsich."
    "|fr|anti-débordem."
    "|es|antidesborde"
    "|it|antitracimam."
    "|nl|overvulbeveil.";
// Each of these sections is exactly sixteen characters long, for example "broken probe det" and
// "det.rotura sonda". No kPar label section in this namespace is longer, and many use all sixteen.
inline constexpr std::string_view kParBrokenProbeDetection =
    "|en|broken probe det"
    "|de|Sondenbrucherk."
    "|fr|dét.rupt. sonde"
    "|es|det.rotura sonda"
    "|it|rilev.rott.sonda"
    "|nl|sondebreukdet.";
inline constexpr std::string_view kParEndOfProbe =
    "|en|end of probe"
    "|de|Sondenende"
    "|fr|fin de sonde"
    "|es|final sonda"
    "|it|fine sonda"
    "|nl|sonde-einde";
// Shows "probe length" and its translations. The displayed text does not mention shortening.
inline constexpr std::string_view kParProbeShortend =
    "|en|probe length"
    "|de|Sondenlänge"
    "|fr|long. sonde"
    "|es|long. sonda"
    "|it|lungh. sonda"
    "|nl|sondelengte";
// A single generic word, "probe", in every language. It reads correctly only next to the
// probe-related labels it is shown with.
inline constexpr std::string_view kParProbeFree =
    "|en|probe"
    "|de|Sonde"
    "|fr|sonde"
    "|es|sonda"
    "|it|sonda"
    "|nl|sonde";
// English only, like the other single-section labels in this namespace.
inline constexpr std::string_view kParEditRangeMaxSampleDist = "|en|max sample dist.";
inline constexpr std::string_view kParProbeLengthSetup =
    "|en|determine length"
    "|de|Länge ermitteln"
    "|fr|déterm. longueur"
    "|es|determ. longitud"
    "|it|determ. lungh."
    "|nl|lengte bepalen";
inline constexpr std::string_view kParLevelUllageMode =
    "|en|level/ullage"
    "|de|Stand/Freir."
    "|fr|niveau/creux"
    "|es|nivel/vacío"
    "|it|liv./vuoto"
    "|nl|niv./leegte";
inline constexpr std::string_view kParLinearisation =
    "|en|linearisation"
    "|de|Linearisier."
    "|fr|linéarisation"
    "|es|linealización"
    "|it|linearizzaz."
    "|nl|linearisatie";
inline constexpr std::string_view kParCustomerUnit =
    "|en|customer unit"
    "|de|Kundeneinheit"
    "|fr|unité client"
    "|es|unid. cliente"
    "|it|unità cliente"
    "|nl|klanteenheid";
inline constexpr std::string_view kParTableNumber =
    "|en|table no."
    "|de|Tab.-Nr."
    "|fr|n° table"
    "|es|nº tabla"
    "|it|n.tabella"
    "|nl|tabelnr.";
// The same five wordings reappear, in a different order and without nl, in kLinTypeXStdLin further
// down. A change to one of the two strings leaves the other as it was.
inline constexpr std::string_view kParInputLevelHalfAutomatic =
    "|en|input level"
    "|de|Füllstand"
    "|fr|saisie niv."
    "|es|entr.nivel"
    "|it|imm.livello"
    "|nl|inv. niveau";
// Paired with kLinTypeYStdLin below, which repeats these wordings without the Dutch section.
inline constexpr std::string_view kParInputVolume =
    "|en|input volume"
    "|de|Volumen"
    "|fr|saisie vol."
    "|es|entr.volumen"
    "|it|imm.volume"
    "|nl|inv. volume";
// Displayed as "max. scale" in every language rather than as a volume.
inline constexpr std::string_view kParMaxVolume =
    "|en|max. scale"
    "|de|max. Skala"
    "|fr|éch. max."
    "|es|esc. máx."
    "|it|scala max."
    "|nl|max.schaal";
inline constexpr std::string_view kParCylinderVessel =
    "|en|diameter vessel"
    "|de|Behälterdurchm."
    "|fr|diamètre cuve"
    "|es|diámetro tanque"
    "|it|diam. serbatoio"
    "|nl|tankdiameter";
inline constexpr std::string_view kParCheckDistance =
    "|en|check distance"
    "|de|Distanz prüfen"
    "|fr|vérif. dist."
    "|es|comprob. dist."
    "|it|verifica dist."
    "|nl|afstand contr.";
inline constexpr std::string_view kParSuppressionDistance =
    "|en|range of mapping"
    "|de|Ausblendbereich"
    "|fr|plage mapping"
    "|es|rango mapeo"
    "|it|campo mappatura"
    "|nl|bereik mapping";
inline constexpr std::string_view kParStartMappingRecord =
    "|en|start mapping"
    "|de|Start Ausbl."
    "|fr|début mapping"
    "|es|iniciar mapeo"
    "|it|avvio mappat."
    "|nl|start mapping";
inline constexpr std::string_view kParPresMapRange =
    "|en|pres. map dist."
    "|de|akt.Ausbl.dist."
    "|fr|dist. map. act."
    "|es|dist.mapeo act."
    "|it|dist.mapp. att."
    "|nl|act. mapafstand";
inline constexpr std::string_view kParDeleteMapping =
    "|en|delete mapping"
    "|de|Ausbl. löschen"
    "|fr|suppr. mapping"
    "|es|borrar mapeo"
    "|it|canc. mappat."
    "|nl|mapping wissen";
inline constexpr std::string_view kParEchoQuality =
    "|en|echo quality"
    "|de|Echoqualität"
    "|fr|qualité écho"
    "|es|calidad eco"
    "|it|qualità eco"
    "|nl|echokwalit.";
// Every section reads "offset". The explanation that the value is added to the measured level
// lives in help::kParOffsetOfMeasuredDistance.
inline constexpr std::string_view kParOffsetOfMeasuredDistance =
    "|en|offset"
    "|de|Offset"
    "|fr|offset"
    "|es|offset"
    "|it|offset"
    "|nl|offset";
inline constexpr std::string_view kParOutputDamping =
    "|en|output damping"
    "|de|Ausgangsdämpf."
    "|fr|amort. sortie"
    "|es|amortig.salida"
    "|it|smorz. uscita"
    "|nl|uitg. demping";
// The matching lower blocking distance label, kParLowBlockingDistance, has only an English
// section, so the upper one is the only blocking-distance label that is translated.
inline constexpr std::string_view kParHighBlockingDistance =
    "|en|upper block.dist"
    "|de|obere Blockdist."
    "|fr|dist. bloc. sup."
    "|es|dist.bloqueo sup"
    "|it|dist.blocco sup."
    "|nl|blokafst. boven";
inline constexpr std::string_view kParCommAddress =
    "|en|commun. address"
    "|de|Kommun.adresse"
    "|fr|adresse comm."
    "|es|dirección com."
    "|it|indirizzo com."
    "|nl|comm.adres";
inline constexpr std::string_view kParPreambles =
    "|en|no. of preambels"
    "|de|Anz. Präambeln"
    "|fr|nb. préambules"
    "|es|núm. preámbulos"
    "|it|num. preamboli"
    "|nl|aantal preamb.";
// Shows a low output limit, not a threshold of a main value.
inline constexpr std::string_view kParThresholdMainValue =
    "|en|low output limit"
    "|de|Ausg.untergrenze"
    "|fr|lim. basse sort."
    "|es|lím. inf. salida"
    "|it|lim. inf. uscita"
    "|nl|ondergrens uitg.";
inline constexpr std::string_view kParCurrentOutputMode =
    "|en|curr.output mode"
    "|de|Stromausg.modus"
    "|fr|mode sort. cour."
    "|es|modo sal. corr."
    "|it|modo usc. corr."
    "|nl|stroomuitg.modus";
inline constexpr std::string_view kParFixedCurrentValue =
    "|en|fixed cur. value"
    "|de|fester Stromwert"
    "|fr|val. cour. fixe"
    "|es|valor corr. fijo"
    "|it|val. corr. fissa"
    "|nl|vaste stroomw.";
inline constexpr std::string_view kParSimulation =
    "|en|simulation"
    "|de|Simulation"
    "|fr|simulation"
    "|es|simulación"
    "|it|simulaz."
    "|nl|simulatie";
inline constexpr std::string_view kParSimulationValueCurrent =
    "|en|simulation value"
    "|de|Simulationswert"
    "|fr|valeur simul."
    "|es|valor simulación"
    "|it|valore simulaz."
    "|nl|simulatiewaarde";
inline constexpr std::string_view kParCurrentOutput =
    "|en|output current"
    "|de|Ausgangsstrom"
    "|fr|courant sortie"
    "|es|corr. salida"
    "|it|corr. uscita"
    "|nl|uitgangsstroom";
// The D/A adjustment labels for 4 mA and 20 mA further down are separate constants and carry
// English only.
inline constexpr std::string_view kPar4mAValue =
    "|en|4mA value"
    "|de|4mA-Wert"
    "|fr|val. 4mA"
    "|es|valor 4mA"
    "|it|val. 4mA"
    "|nl|wrd. 4mA";
inline constexpr std::string_view kPar20mAValue =
    "|en|20mA value"
    "|de|20mA-Wert"
    "|fr|val. 20mA"
    "|es|valor 20mA"
    "|it|val. 20mA"
    "|nl|wrd. 20mA";
inline constexpr std::string_view kParLanguage =
    "|en|language"
    "|de|Sprache"
    "|fr|langue"
    "|es|idioma"
    "|it|lingua"
    "|nl|taal";
inline constexpr std::string_view kParBackToHome =
    "|en|back to home"
    "|de|Rücksprung"
    "|fr|ret. accueil"
    "|es|ir a inicio"
    "|it|ritorno home"
    "|nl|terugkeer";
inline constexpr std::string_view kParFormatDisplayFt =
    "|en|format display"
    "|de|Anzeigeformat"
    "|fr|format affich."
    "|es|formato pant."
    "|it|formato displ."
    "|nl|formaat weerg.";
inline constexpr std::string_view kParSeparationCharacter =
    "|en|sep. character"
    "|de|Trennzeichen"
    "|fr|séparateur"
    "|es|separador"
    "|it|separatore"
    "|nl|scheidingst.";
inline constexpr std::string_view kParDisplayTest =
    "|en|display test"
    "|de|Anzeigetest"
    "|fr|test affich."
    "|es|prueba pant."
    "|it|test display"
    "|nl|weergavetest";
inline constexpr std::string_view kParActualError =
    "|en|present error"
    "|de|akt. Fehler"
    "|fr|erreur act."
    "|es|error actual"
    "|it|errore att."
    "|nl|actuele fout";
inline constexpr std::string_view kParLastError =
    "|en|previous error"
    "|de|letzter Fehler"
    "|fr|erreur précéd."
    "|es|error anterior"
    "|it|errore preced."
    "|nl|vorige fout";
inline constexpr std::string_view kParClearLastError =
    "|en|clear last error"
    "|de|letzt.F. löschen"
    "|fr|eff. dern.erreur"
    "|es|borrar últ.error"
    "|it|canc. ult.errore"
    "|nl|wis laatste fout";
// The French section reads "RAZ" while the other five sections spell out reset. The reset help
// text points users to the manual for the code.
inline constexpr std::string_view kParReset =
    "|en|reset"
    "|de|Reset"
    "|fr|RAZ"
    "|es|reset"
    "|it|reset"
    "|nl|reset";
inline constexpr std::string_view kParMeasuredDistance =
    "|en|measured dist."
    "|de|gem. Distanz"
    "|fr|dist. mesurée"
    "|es|dist. medida"
    "|it|dist. misurata"
    "|nl|gemeten afst.";
inline constexpr std::string_view kParMeasuredLevel =
    "|en|measured level"
    "|de|gem. Füllstand"
    "|fr|niveau mesuré"
    "|es|nivel medido"
    "|it|livello misur."
    "|nl|gemeten niveau";
inline constexpr std::string_view kParApplicationParameter =
    "|en|application par."
    "|de|Anwendungspar."
    "|fr|param. applic."
    "|es|parám. aplic."
    "|it|param. applicaz."
    "|nl|applicatiepar.";
inline constexpr std::string_view kParTagNumber =
    "|en|tag no."
    "|de|Tag-Nr."
    "|fr|repère"
    "|es|nº tag"
    "|it|n. tag"
    "|nl|tagnr.";
inline constexpr std::string_view kParProtSoftVersionString =
    "|en|protocol+sw-no."
    "|de|Protok.+SW-Nr."
    "|fr|protoc.+n° log."
    "|es|protoc.+nº sw"
    "|it|protoc.+n. sw"
    "|nl|protocol+sw-nr.";
inline constexpr std::string_view kParSerialNumber =
    "|en|serial no."
    "|de|Seriennr."
    "|fr|n° série"
    "|es|nº serie"
    "|it|n. serie"
    "|nl|serienr.";
inline constexpr std::string_view kParDownloadMode =
    "|en|download mode"
    "|de|Downloadmodus"
    "|fr|mode téléch."
    "|es|modo descarga"
    "|it|modo download"
    "|nl|downloadmodus";
// From this label through kParStateOfAlgorithm, each constant carries only an |en| section.
// Switching the display to another language therefore leaves these items with no section in that
// language.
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
// Shown as a maximum filling speed. Its partner kParEchoLostRampDown is shown as a maximum
// draining speed.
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
// Reads only "threshold". It is told apart from kParThresholdNear and kParThresholdFar only by the
// lost-contact labels it sits next to.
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
// From here to kPrintActivate, the values contain no bar-delimited language tag, so each whole
// value is one untagged piece of text, unlike the device labels above.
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
// Host-side form: the English text comes first with no tag, and a German section follows. The
// joined string is "Dynamic Parameter Refresh|de|Aktualisierung dynamischer Parameter".
inline constexpr std::string_view kZEKDynAvailTime =
    "Dynamic Parameter Refresh"
    "|de|Aktualisierung dynamischer Parameter";
inline constexpr std::string_view kZEKStaticAvailTime =
    "Static Parameter Refresh"
    "|de|Aktualisierung statischer Parameter";
inline constexpr std::string_view kZEKRefreshOnConnect =
    "Refresh on Connect"
    "|de|Aktualisierung beim Verbinden";
// This constant and the identification strings after it carry no language sections and are used
// exactly as written.
inline constexpr std::string_view kZEKInterfaceVersion = "Interface Version";
inline constexpr std::string_view kMetaDeviceTypeLocal = "Device type";
inline constexpr std::string_view kZudDeviceType = "D17A18";
inline constexpr std::string_view kZudDeviceVersion = "8.2";
inline constexpr std::string_view kZudDeviceNameShort = "QTR 4x";
inline constexpr std::string_view kZudDeviceNameLong = "Sondara M";
inline constexpr std::string_view kLocalTableModifiedStdLin = "Trigger table modified";
inline constexpr std::string_view kLinTable = " ";
// Starts with untagged English like the refresh labels, then carries de, it, fr and es in that
// order and no nl section. This order differs from the en, de, fr, es, it, nl order of the device
// labels.
inline constexpr std::string_view kZudChannelIDStdLin =
    "Linearization Table"
    "|de|Linearisierungstabelle"
    "|it|Tabella di linearizzazione"
    "|fr|Table de linéarisation"
    "|es|Tabla de linealización";
inline constexpr std::string_view kStatusCallbackStdLin = "Status Callback";
inline constexpr std::string_view kProgressCallbackStdLin = "Progress Callback";
// Holds the same wordings as label::kParInputLevelHalfAutomatic, but with it placed before es and
// without the nl section.
inline constexpr std::string_view kLinTypeXStdLin =
    "|en|input level"
    "|de|Füllstand"
    "|fr|saisie niv."
    "|it|imm.livello"
    "|es|entr.nivel";
// Holds the same wordings as label::kParInputVolume, with it before es and no Dutch section.
inline constexpr std::string_view kLinTypeYStdLin =
    "|en|input volume"
    "|de|Volumen"
    "|fr|saisie vol."
    "|it|imm.volume"
    "|es|entr.volumen";
// Untagged, like the other host-side status and callback labels.
inline constexpr std::string_view kStatusControl00 = "Status Control";

}  // namespace label

namespace help {

// Help texts are full phrases and are not held to the sixteen-character length of the labels. This
// one shares its name with label::kParEmptyCalibration, so only the namespace selects between the
// two.
inline constexpr std::string_view kParEmptyCalibration =
    "|en|distance process conn. to min. level"
    "|de|Abstand Prozessanschluss bis min. Füllstand"
    "|fr|distance raccord process - niveau min."
    "|es|distancia conexión a proceso - nivel mín."
    "|it|distanza attacco al processo - livello min."
    "|nl|afstand procesaansluiting tot min. niveau";
// Describes the full-calibration label as the span, in all six languages.
inline constexpr std::string_view kParFullCalibration =
    "|en|span"
    "|de|Messspanne"
    "|fr|étendue de mesure"
    "|es|rango de medida"
    "|it|campo di misura"
    "|nl|meetbereik";
// All six sections state the same 4000-second maximum, so changing that figure means editing every
// section.
inline constexpr std::string_view kParDelayTimeOnLostEcho =
    "|en|in case of echo loss max. 4000 sec."
    "|de|bei Echoverlust max. 4000 s"
    "|fr|en cas de perte d'écho max. 4000 s"
    "|es|en caso de pérdida de eco máx. 4000 s"
    "|it|in caso di perdita eco max. 4000 s"
    "|nl|bij echoverlies max. 4000 s";
// Gives the reference point for label::kParLevelWithinSafetyDistance, which is the blocking
// distance.
inline constexpr std::string_view kParLevelWithinSafetyDistance =
    "|en|from blocking distance"
    "|de|ab Blockdistanz"
    "|fr|à partir de la distance de blocage"
    "|es|desde la distancia de bloqueo"
    "|it|dalla distanza di blocco"
    "|nl|vanaf blokafstand";
inline constexpr std::string_view kParSuppressionDistance =
    "|en|input of mapping range"
    "|de|Eingabe des Ausblendbereichs"
    "|fr|saisie de la plage de mapping"
    "|es|introducción del rango de mapeo"
    "|it|immissione del campo di mappatura"
    "|nl|invoer van het mappingbereik";
// The wording says the offset is added to the measured level. The label of the same name reads
// "offset" in every language.
inline constexpr std::string_view kParOffsetOfMeasuredDistance =
    "|en|will be added to the measured level"
    "|de|wird zum gemessenen Füllstand addiert"
    "|fr|est ajouté au niveau mesuré"
    "|es|se suma al nivel medido"
    "|it|viene sommato al livello misurato"
    "|nl|wordt bij het gemeten niveau opgeteld";
// Contains no reset code itself. Every section refers the user to the manual.
inline constexpr std::string_view kParReset =
    "|en|for reset code see manual"
    "|de|Reset-Code siehe Betriebsanleitung"
    "|fr|code de remise à zéro : voir le manuel"
    "|es|código de reset: ver manual"
    "|it|codice di reset: vedere il manuale"
    "|nl|resetcode: zie handleiding";
// Host-side form like its label: untagged English first, then the German section.
inline constexpr std::string_view kZEKDynAvailTime =
    "timer interval for refresh of dynamic parameters"
    "|de|Zeitintervall für die Aktualisierung der dynamischen Parameter";
inline constexpr std::string_view kZEKStaticAvailTime =
    "timer interval for refresh of static parameters"
    "|de|Zeitintervall für die Aktualisierung der statischen Parameter";
// Each section holds three paragraphs separated by \r\n pairs inside the text. The German section
// begins right after its tag, with the English text running up to that tag.
inline constexpr std::string_view kZEKRefreshOnConnect =
    "Sets the behavior for the connect.\r\nIf refresh is switched off, data that was loaded from the device in a previous session is not loaded from the device again. Update of the data is then dependend only from the refresh intervalls.\r\nIf refresh is switched on, all data will be loaded from the device."
    "|de|Legt das Verhalten beim Verbinden fest.\r\nIst die Aktualisierung ausgeschaltet, werden Daten, die in einer früheren Sitzung aus dem Gerät geladen wurden, nicht erneut aus dem Gerät geladen. Die Daten werden dann nur entsprechend den Aktualisierungsintervallen aktualisiert.\r\nIst die Aktualisierung eingeschaltet, werden alle Daten aus dem Gerät geladen.";

}  // namespace help

namespace value {

// Value texts that several enumerations share.
inline constexpr std::string_view kAlarm =
    "|en|alarm"
    "|de|Alarm"
    "|fr|alarme"
    "|es|alarma"
    "|it|allarme"
    "|nl|alarm";
inline constexpr std::string_view kFree =
    "|en|free"
    "|de|frei"
    "|fr|libre"
    "|es|libre"
    "|it|libera"
    "|nl|vrij";
inline constexpr std::string_view kHold =
    "|en|hold"
    "|de|halten"
    "|fr|maintien"
    "|es|mantener"
    "|it|mantieni"
    "|nl|vasthouden";
inline constexpr std::string_view kManual =
    "|en|manual"
    "|de|manuell"
    "|fr|manuelle"
    "|es|manual"
    "|it|manuale"
    "|nl|handmatig";
// Written in the host-side form, untagged English plus German, matching the refresh labels it is
// offered with. The other value texts use the six tagged device sections.
inline constexpr std::string_view kNoRefresh =
    "No Refresh"
    "|de|Keine Aktualisierung";
// Six tagged sections in the device order. kOn below pairs with it and uses the same order.
inline constexpr std::string_view kOff =
    "|en|off"
    "|de|aus"
    "|fr|arrêt"
    "|es|desactivado"
    "|it|disattivo"
    "|nl|uit";
inline constexpr std::string_view kOn =
    "|en|on"
    "|de|ein"
    "|fr|marche"
    "|es|activado"
    "|it|attivo"
    "|nl|aan";
// Shared by several enumerations, so a wording change here shows up wherever any of them displays
// this choice.
inline constexpr std::string_view kStandard =
    "|en|standard"
    "|de|Standard"
    "|fr|standard"
    "|es|estándar"
    "|it|standard"
    "|nl|standaard";

}  // namespace value

}  // namespace kernel::texts
