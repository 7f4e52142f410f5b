#pragma once
// Multi-language texts of the description, in one place. Each text is one string: an
// optional untagged default text, then language sections, each a two-letter tag between
// bars ("|en|", "|de|", ...) followed by its text up to the next tag. The host shows the
// section of the user's language and falls back to the default. The sections are written
// one per line so the languages can be compared side by side; a section never contains
// a bar of its own.
#include <cstddef>
#include <string_view>

namespace kernel::texts {

// ---------------------------------------------------------------------------------------
// The device's own texts. They start with the English section the device itself uses,
// followed by the translations listed per text (German, French, Spanish, Italian, Dutch
// for the main menus). These are the menus of the local display: terse, lower case, and
// no longer than the English where the English fits the 16-character line. Texts padded
// with spaces keep their width in every language.
// ---------------------------------------------------------------------------------------

inline constexpr std::string_view kMenuBasicSetup =
    "|en|basic setup"
    "|de|Grundabgleich"
    "|fr|réglage base"
    "|es|ajuste básico"
    "|it|taratura base"
    "|nl|basisinstelling";

inline constexpr std::string_view kMenuSafetySettings =
    "|en|safety settings"
    "|de|Sicherh. Einst."
    "|fr|param. sécurité"
    "|es|param. seguridad"
    "|it|param. sicurezza"
    "|nl|veiligheidsinst.";

// 17 characters in English; the translations keep to 17.
inline constexpr std::string_view kMenuLengthAdjustment =
    "|en|length adjustment"
    "|de|Längenabgleich"
    "|fr|réglage longueur"
    "|es|ajuste longitud"
    "|it|taratura lungh."
    "|nl|lengte-afstelling";

inline constexpr std::string_view kMenuLinearisation =
    "|en|linearisation"
    "|de|Linearisierung"
    "|fr|linéarisation"
    "|es|linealización"
    "|it|linearizzazione"
    "|nl|linearisatie";

inline constexpr std::string_view kMenuExtendedCalibration =
    "|en|extended calibr."
    "|de|erweit. Abgleich"
    "|fr|réglage étendu"
    "|es|calibr. ampliada"
    "|it|taratura estesa"
    "|nl|uitgebr. kalibr.";

inline constexpr std::string_view kMenuOutput =
    "|en|output"
    "|de|Ausgang"
    "|fr|sortie"
    "|es|salida"
    "|it|uscita"
    "|nl|uitgang";

inline constexpr std::string_view kMenuDisplay =
    "|en|display"
    "|de|Anzeige"
    "|fr|affichage"
    "|es|pantalla"
    "|it|visualizzazione"
    "|nl|weergave";

inline constexpr std::string_view kMenuService =
    "|en|service"
    "|de|Service"
    "|fr|service"
    "|es|servicio"
    "|it|assistenza"
    "|nl|service";

inline constexpr std::string_view kMenuDiagnostics =
    "|en|diagnostics"
    "|de|Diagnose"
    "|fr|diagnostic"
    "|es|diagnóstico"
    "|it|diagnostica"
    "|nl|diagnose";

// 17 characters in English; the translations keep to 17.
inline constexpr std::string_view kMenuSystemParameters =
    "|en|system parameters"
    "|de|Systemparameter"
    "|fr|paramètres syst."
    "|es|parámetros sist."
    "|it|parametri sistema"
    "|nl|systeemparameters";

// Padded to 22 characters.
inline constexpr std::string_view kMenuMatrixGroupSelection =
    "|en|Matrix group sel.     "
    "|de|Matrixgruppenwahl     ";

// Padded to 14 characters.
inline constexpr std::string_view kMenuDeviceData =
    "|en|Device data   "
    "|de|Gerätedaten   ";

// Padded to 14 characters.
inline constexpr std::string_view kMenuHartOutput =
    "|en|HART OUTPUT   "
    "|de|HART AUSGANG  ";

inline constexpr std::string_view kMenuLocking =
    "|en|UN-/LOCKING"
    "|de|ENT-/VERRIEGELN"
    "|fr|DÉ-/VERROUILLAGE"
    "|it|SBLOCCO/BLOCCO";

// The only device text with an untagged default.
inline constexpr std::string_view kMenuCommunication =
    "Communication"
    "|de|Kommunikation";

// Service and diagnostic pages, English only.
inline constexpr std::string_view kServiceInfo = "|en|info";
inline constexpr std::string_view kServiceDistance = "|en|distance";
inline constexpr std::string_view kServiceEnvelope = "|en|envelope";
inline constexpr std::string_view kServiceMapping = "|en|mapping";
inline constexpr std::string_view kServiceEdge = "|en|edge";
inline constexpr std::string_view kServiceFirstEcho = "|en|first echo";
inline constexpr std::string_view kServiceProbeEndDetection = "|en|probe end det.";
inline constexpr std::string_view kServiceModule = "|en|module";
inline constexpr std::string_view kServiceProbeCalibration = "|en|probe calibr.";
inline constexpr std::string_view kServiceBrokenProbe = "|en|broken probe";
inline constexpr std::string_view kServiceGlandFailure = "|en|gland failure";
inline constexpr std::string_view kServiceHfCableFailure = "|en|HF-cable fail";
inline constexpr std::string_view kServiceSystem1 = "|en|system 1";
inline constexpr std::string_view kServiceSystem2 = "|en|system 2";
inline constexpr std::string_view kServiceDebug = "|en|debug";
inline constexpr std::string_view kAbsAmplitude = "|en|abs. amplitude";

inline constexpr std::string_view kResetCcfLabel =
    "|en|Clear Configuration Changed Flag"
    "|de|Löschen des Konfigurationsmerkers";

inline constexpr std::string_view kResetCcfHelp =
    "|en|Clear the Configuration Changed Flag of the device. It has to be cleared manually."
    "|de|Zurücksetzen des Konfigurationsmerkers (Configuration Changed Flag). Es muss vom Anwender manuell zurückgesetzt werden.";

// ---------------------------------------------------------------------------------------
// Texts of the HART standard tables. An untagged English default, then French, German
// and Japanese ("|kt|": the Japanese term in Latin letters, long vowels as "-", and
// anything that stays as written, such as PV or AO, between ".b." and ".e.").
// Short labels as on a handheld.
// ---------------------------------------------------------------------------------------

inline constexpr std::string_view kDevId =
    "Dev id"
    "|fr|Id app"
    "|de|Geräte-ID"
    "|kt|debaisu .b.ID.e.";

inline constexpr std::string_view kPv =
    "PV"
    "|fr|VP"
    "|de|PV"
    "|kt|.b.PV.e.";

inline constexpr std::string_view kPvHelp =
    "Primary Variable- Digital representation that tracks the Analog Output(if it exists) Number 1, under normal operating modes."
    "|fr|Variable primaire - Représentation numérique qui suit la sortie analogique (si elle existe) numéro 1, dans les modes de fonctionnement normaux."
    "|de|Primärvariable - Digitale Darstellung, die im normalen Betrieb dem Analogausgang Nummer 1 (falls vorhanden) folgt."
    "|kt|puraimari- hensu-: tsu-jo- no do-sa mo-do de, anarogu shutsuryoku .b.1.e. (aru baai) ni tsuiju- suru dejitaru hyo-gen.";

inline constexpr std::string_view kLvl =
    "Lvl"
    "|fr|Niv"
    "|de|Füllst"
    "|kt|reberu";

inline constexpr std::string_view kUnit =
    "Unit"
    "|fr|Unité"
    "|de|Einheit"
    "|kt|tan'i";

inline constexpr std::string_view kAo =
    "AO"
    "|fr|SA"
    "|de|AA"
    "|kt|.b.AO.e.";

inline constexpr std::string_view kSnsrUnit =
    "Snsr unit"
    "|fr|Unité capt"
    "|de|Sens.einh"
    "|kt|sensa- tan'i";

inline constexpr std::string_view kUsl =
    "USL"
    "|fr|LSC"
    "|de|OSG"
    "|kt|.b.USL.e.";

inline constexpr std::string_view kLsl =
    "LSL"
    "|fr|LIC"
    "|de|USG"
    "|kt|.b.LSL.e.";

inline constexpr std::string_view kMinSpan =
    "Min span"
    "|fr|Écart min"
    "|de|Min Spanne"
    "|kt|saisho- supan";

inline constexpr std::string_view kSnsrSerial =
    "Snsr s/n"
    "|fr|N/S capt"
    "|de|Sens S/N"
    "|kt|sensa- .b.S/N.e.";

inline constexpr std::string_view kAoAlarmType =
    "AO Alrm typ"
    "|fr|Type alrm SA"
    "|de|AA Alarmtyp"
    "|kt|.b.AO.e. ara-mu taipu";

inline constexpr std::string_view kXferFunction =
    "Xfer fnctn"
    "|fr|Fct transf"
    "|de|Übertr.fkt"
    "|kt|dentatsu kansu-";

inline constexpr std::string_view kRangeUnit =
    "Rnge unit"
    "|fr|Unité éch"
    "|de|Ber.einh"
    "|kt|renji tan'i";

inline constexpr std::string_view kUrv =
    "URV"
    "|fr|VHE"
    "|de|MBE"
    "|kt|.b.URV.e.";

inline constexpr std::string_view kLrv =
    "LRV"
    "|fr|VBE"
    "|de|MBA"
    "|kt|.b.LRV.e.";

inline constexpr std::string_view kDamp =
    "Damp"
    "|fr|Amort"
    "|de|Dämpf"
    "|kt|danpingu";

// Response codes.
inline constexpr std::string_view kRcNoSpecificError =
    "No specific error"
    "|fr|Pas d'erreur spécifique"
    "|de|Kein spezifischer Fehler"
    "|kt|tokutei no era- nashi";

inline constexpr std::string_view kRcInvalidSelection =
    "Invalid selection"
    "|fr|Sélection invalide"
    "|de|Ungültige Auswahl"
    "|kt|muko- na sentaku";

inline constexpr std::string_view kRcValueTooHigh =
    "Value was too high"
    "|fr|Valeur trop élevée"
    "|de|Wert war zu hoch"
    "|kt|atai ga takasugimashita";

inline constexpr std::string_view kRcValueTooLow =
    "Value was too low"
    "|fr|Valeur trop basse"
    "|de|Wert war zu niedrig"
    "|kt|atai ga hikusugimashita";

inline constexpr std::string_view kRcTooFewDataBytes =
    "Too few data bytes received"
    "|fr|Trop peu d'octets de données reçus"
    "|de|Zu wenige Datenbytes empfangen"
    "|kt|jushin de-ta baito su- fusoku";

inline constexpr std::string_view kRcDeviceSpecificError =
    "Field device specific error"
    "|fr|Erreur spécifique à l'appareil de terrain"
    "|de|Feldgerätespezifischer Fehler"
    "|kt|fi-rudo kiki koyu- era-";

inline constexpr std::string_view kRcWriteProtectMode =
    "In write protect mode"
    "|fr|En mode protection en écriture"
    "|de|Im Schreibschutzmodus"
    "|kt|kakikomi hogo mo-do chu-";

inline constexpr std::string_view kRcUpdateFail =
    "Update fail"
    "|fr|Échec mise à jour"
    "|de|Aktualisierung fehlgeschlagen"
    "|kt|ko-shin shippai";

inline constexpr std::string_view kRcUpdateInProgress =
    "Update In progress"
    "|fr|Mise à jour en cours"
    "|de|Aktualisierung läuft"
    "|kt|ko-shin chu-";

inline constexpr std::string_view kRcMultidropMode =
    "In multidrop mode"
    "|fr|En mode multipoint"
    "|de|Im Multidrop-Modus"
    "|kt|maruchidoroppu mo-do chu-";

inline constexpr std::string_view kRcAccessRestricted =
    "Access restricted"
    "|fr|Accès restreint"
    "|de|Zugriff eingeschränkt"
    "|kt|akusesu seigen";

// Default text only; the host shows it in every language.
inline constexpr std::string_view kRcSetToNearestValue = "Set to nearest possible value";
inline constexpr std::string_view kRcInvalidValueSelection = "Invalid value selection";

// ---------------------------------------------------------------------------------------
// Compile-time checks of the layout above.
// ---------------------------------------------------------------------------------------
namespace detail {

constexpr bool IsTagLetter(char c) { return c >= 'a' && c <= 'z'; }

// Every bar in the text opens or closes a well-formed "|xx|" tag, and every tag is
// followed by at least one character of text.
constexpr bool HasWellFormedTags(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '|') continue;
    if (i + 4 >= text.size()) return false;
    if (!IsTagLetter(text[i + 1]) || !IsTagLetter(text[i + 2]) || text[i + 3] != '|') {
      return false;
    }
    i += 3;
  }
  return true;
}

// True when the tags appear in the text in the given order (other tags may sit between).
template <std::size_t N>
constexpr bool HasTagsInOrder(std::string_view text, const std::string_view (&tags)[N]) {
  std::size_t from = 0;
  for (std::string_view tag : tags) {
    const std::size_t at = text.find(tag, from);
    if (at == std::string_view::npos) return false;
    from = at + tag.size();
  }
  return true;
}

constexpr bool IsDeviceText(std::string_view text) {
  return HasWellFormedTags(text) && text.starts_with("|en|");
}

inline constexpr std::string_view kStandardTags[] = {"|fr|", "|de|", "|kt|"};

constexpr bool IsStandardText(std::string_view text) {
  return HasWellFormedTags(text) && !text.starts_with('|') &&
         HasTagsInOrder(text, kStandardTags);
}

}  // namespace detail

static_assert(detail::IsDeviceText(kMenuBasicSetup));
static_assert(detail::IsDeviceText(kMenuSafetySettings));
static_assert(detail::IsDeviceText(kMenuLengthAdjustment));
static_assert(detail::IsDeviceText(kMenuLinearisation));
static_assert(detail::IsDeviceText(kMenuExtendedCalibration));
static_assert(detail::IsDeviceText(kMenuOutput));
static_assert(detail::IsDeviceText(kMenuDisplay));
static_assert(detail::IsDeviceText(kMenuService));
static_assert(detail::IsDeviceText(kMenuDiagnostics));
static_assert(detail::IsDeviceText(kMenuSystemParameters));
static_assert(detail::IsDeviceText(kMenuMatrixGroupSelection));
static_assert(detail::IsDeviceText(kMenuDeviceData));
static_assert(detail::IsDeviceText(kMenuHartOutput));
static_assert(detail::IsDeviceText(kMenuLocking));
static_assert(detail::HasWellFormedTags(kMenuCommunication) &&
              kMenuCommunication.starts_with("Communication|de|"));
static_assert(detail::IsDeviceText(kServiceInfo));
static_assert(detail::IsDeviceText(kServiceDistance));
static_assert(detail::IsDeviceText(kServiceEnvelope));
static_assert(detail::IsDeviceText(kServiceMapping));
static_assert(detail::IsDeviceText(kServiceEdge));
static_assert(detail::IsDeviceText(kServiceFirstEcho));
static_assert(detail::IsDeviceText(kServiceProbeEndDetection));
static_assert(detail::IsDeviceText(kServiceModule));
static_assert(detail::IsDeviceText(kServiceProbeCalibration));
static_assert(detail::IsDeviceText(kServiceBrokenProbe));
static_assert(detail::IsDeviceText(kServiceGlandFailure));
static_assert(detail::IsDeviceText(kServiceHfCableFailure));
static_assert(detail::IsDeviceText(kServiceSystem1));
static_assert(detail::IsDeviceText(kServiceSystem2));
static_assert(detail::IsDeviceText(kServiceDebug));
static_assert(detail::IsDeviceText(kAbsAmplitude));
static_assert(detail::IsDeviceText(kResetCcfLabel));
static_assert(detail::IsDeviceText(kResetCcfHelp));

static_assert(detail::IsStandardText(kDevId));
static_assert(detail::IsStandardText(kPv));
static_assert(detail::IsStandardText(kPvHelp));
static_assert(detail::IsStandardText(kLvl));
static_assert(detail::IsStandardText(kUnit));
static_assert(detail::IsStandardText(kAo));
static_assert(detail::IsStandardText(kSnsrUnit));
static_assert(detail::IsStandardText(kUsl));
static_assert(detail::IsStandardText(kLsl));
static_assert(detail::IsStandardText(kMinSpan));
static_assert(detail::IsStandardText(kSnsrSerial));
static_assert(detail::IsStandardText(kAoAlarmType));
static_assert(detail::IsStandardText(kXferFunction));
static_assert(detail::IsStandardText(kRangeUnit));
static_assert(detail::IsStandardText(kUrv));
static_assert(detail::IsStandardText(kLrv));
static_assert(detail::IsStandardText(kDamp));
static_assert(detail::IsStandardText(kRcNoSpecificError));
static_assert(detail::IsStandardText(kRcInvalidSelection));
static_assert(detail::IsStandardText(kRcValueTooHigh));
static_assert(detail::IsStandardText(kRcValueTooLow));
static_assert(detail::IsStandardText(kRcTooFewDataBytes));
static_assert(detail::IsStandardText(kRcDeviceSpecificError));
static_assert(detail::IsStandardText(kRcWriteProtectMode));
static_assert(detail::IsStandardText(kRcUpdateFail));
static_assert(detail::IsStandardText(kRcUpdateInProgress));
static_assert(detail::IsStandardText(kRcMultidropMode));
static_assert(detail::IsStandardText(kRcAccessRestricted));
static_assert(kRcSetToNearestValue.find('|') == std::string_view::npos);
static_assert(kRcInvalidValueSelection.find('|') == std::string_view::npos);

}  // namespace kernel::texts
