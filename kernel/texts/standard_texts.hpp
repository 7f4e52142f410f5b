/*
 * Defines the multilingual texts of the HART standard variables, their code-table values, the
 * communication and device status bits and the transmitter's status messages as constexpr
 * std::string_view constants. Each constant is one literal made by joining adjacent string
 * literals at compile time, so nothing is built or allocated at run time. Standard texts with all
 * four languages keep the sections in the order default, fr, de, kt. The transmitter texts tag
 * every section, English included. detail::Joined holds the only logic: it copies constant views
 * into one static array, which lets kManufacturerDescription repeat identity::kManufacturerName
 * inside a verbatim span.
 */
#pragma once
// Texts of the HART standard variables and of the code tables they take descriptions from. An
// untagged English default, then French, German and Japanese ("|kt|": Latin letters, long vowels
// as "-", anything shown as written between ".b." and ".e."). Labels are short, as on a
// handheld; a help text is the variable's full name, a hyphen and a blank, and what it means
// (the translations separate name and meaning as the catalogue's help texts do).
//
// The transmitter's own status texts (status groups 1 to 4) are device texts: "|en|" first, then
// German, French and Italian, each with the message code and four blanks before the text.
#include <array>
#include <cstddef>
#include <string_view>

#include "base/identity.hpp"
#include "texts/catalogue.hpp"

namespace kernel::texts::standard {

namespace detail {

// The parts, one after the other, as one constant text.
template <const std::string_view&... Parts>
struct Joined {
  // Runs once during constant evaluation through an immediately invoked lambda. The result is kept
  // in the static member, so every use of Joined with the same parts shares one array. With parts
  // "ab" and "cde" the array holds 5 chars, "abcde", and no terminating '\0' is added.
  static constexpr auto kChars = [] {
    // The array size is a unary fold over every part's size. A + fold has no value for an empty
    // pack, so Joined needs at least one part. The {} initialiser sets every element before the
    // loop runs, which constant evaluation in a constexpr lambda requires.
    std::array<char, (Parts.size() + ...)> out{};
    // Counts the chars copied so far. It ends equal to out.size() because the array was sized from
    // the same parts, so out[at++] never writes past the end.
    std::size_t at = 0;
    // The braced list becomes a std::initializer_list<std::string_view>, so parts are copied in
    // template-argument order. Each argument must name a string_view with static storage, as a
    // reference template parameter needs; inline constexpr namespace variables like the ones in
    // this file qualify.
    for (std::string_view part : {Parts...})
      for (char c : part) out[at++] = c;
    // Returned by value into kChars, a static constexpr member, so the storage outlives any view
    // taken of it.
    return out;
  }();
  // Spans all of kChars and carries no terminating '\0', so data() must not be handed to code that
  // expects a C string. The length equals the sum of the parts' sizes.
  static constexpr std::string_view kText{kChars.data(), kChars.size()};
};

// Tag and marker in one, 7 chars long. Placed after a default section, it opens the Japanese
// section and starts a verbatim span in one go. For a name "Abcd", Joined gives
// "Abcd|kt|.b.Abcd.e.", which is 2·4 + 7 + 3 = 18 chars.
inline constexpr std::string_view kShownAsWrittenOpen = "|kt|.b.";
// Closes the span that kShownAsWrittenOpen starts. It is 3 chars long and ends the joined text, so
// nothing follows the repeated name.
inline constexpr std::string_view kShownAsWrittenClose = ".e.";

}  // namespace detail

// ---- values that close the code tables ----

inline constexpr std::string_view kNotUsed =
    "Not used"
    "|fr|Non utilisé"
    "|de|Nicht verwendet"
    "|kt|mishiyo-";
// Carries the same four sections, in the same order, as kNotUsed above, so every closing value has
// a text in each language the standard texts use.
inline constexpr std::string_view kNone =
    "None"
    "|fr|Aucun"
    "|de|Keine"
    "|kt|nashi";
// No letters in any section of this literal need a verbatim span. Like the other closing values,
// it has no ".b." or ".e." marks.
inline constexpr std::string_view kUnknown =
    "Unknown"
    "|fr|Inconnu"
    "|de|Unbekannt"
    "|kt|fumei";
// Only the default section is shortened, to four letters. The French, German and Japanese sections
// spell the word out, so the label's width differs by language.
inline constexpr std::string_view kSpecial =
    "Spcl"
    "|fr|Spécial"
    "|de|Spezial"
    "|kt|tokushu";

// ---- burst mode ----

inline constexpr std::string_view kOff =
    "Off"
    "|fr|Arrêt"
    "|de|Aus"
    "|kt|ofu";
// The counterpart of kOff. Both keep all four sections, so a burst-mode value has a text in each
// language whichever state is shown.
inline constexpr std::string_view kOn =
    "On"
    "|fr|Marche"
    "|de|Ein"
    "|kt|on";

// ---- identity ----

// The maker's name, shown as written in Japanese too.
inline constexpr std::string_view kManufacturerDescription =
    detail::Joined<identity::kManufacturerName, detail::kShownAsWrittenOpen, identity::kManufacturerName,
                   detail::kShownAsWrittenClose>::kText;

// ---- values of the standard variables ----

inline constexpr std::string_view kSuccess =
    "Success"
    "|fr|Succès"
    "|de|Erfolg"
    "|kt|seiko-";
// The percent sign is placed between ".b." and ".e." in the Japanese section so it is shown as
// written. The default, French and German sections keep it as plain text with no marks.
inline constexpr std::string_view kBurstPercentRangeCurrent =
    "% range/current"
    "|fr|% échelle/courant"
    "|de|% Bereich/Strom"
    "|kt|.b.%.e. renji/denryu-";
// The default abbreviates both words, "vars" and "crnt", with a slash between them, as
// kBurstPercentRangeCurrent does. The Japanese section needs no verbatim span because it holds no
// digits or symbols to keep.
inline constexpr std::string_view kBurstProcessVariablesCurrent =
    "Process vars/crnt"
    "|fr|Var procédé/courant"
    "|de|Prozessvar./Strom"
    "|kt|purosesu hensu-/denryu-";

namespace label {

// Carries only the default and German sections. Every other tagged label in this namespace also
// has French and Japanese sections.
inline constexpr std::string_view kDeviceStatus =
    "Device status"
    "|de|Gerätestatus";
// The help text that begins with this variable's full name is help::kManufacturerId. Its constant
// name differs from this label's.
inline constexpr std::string_view kManufacturer =
    "Manufacturer"
    "|fr|Fabricant"
    "|de|Hersteller"
    "|kt|me-ka-";
// The matching help text is help::kDeviceType, whose English section begins "Model-". Label and
// help are paired by wording here, not by constant name.
inline constexpr std::string_view kModel =
    "Model"
    "|fr|Modèle"
    "|de|Modell"
    "|kt|moderu";
// "Num req preams" abbreviates three words into 14 characters. help::kRequestPreambles, under the
// same constant name, spells them out.
inline constexpr std::string_view kRequestPreambles =
    "Num req preams"
    "|fr|Nb préamb req"
    "|de|Anz Anf-Präamb"
    "|kt|yo-kyu- purianburu su-";
// Label and help text share the constant name kUniversalRevision in their two namespaces, as many
// pairs in this file do.
inline constexpr std::string_view kUniversalRevision =
    "Universal rev"
    "|fr|Rév universelle"
    "|de|Universal-Rev"
    "|kt|yuniba-saru kaitei";
// The default label shortens all three words, to "Fld dev rev". The French and German sections
// shorten less, so they come out longer than the default.
inline constexpr std::string_view kFieldDeviceRevision =
    "Fld dev rev"
    "|fr|Rév app terrain"
    "|de|Feldgeräte-Rev"
    "|kt|fi-rudo debaisu kaitei";
// Pairs with help::kSoftwareRevision, whose full name adds "Field Device" before "Software
// Revision".
inline constexpr std::string_view kSoftwareRevision =
    "Software rev"
    "|fr|Rév logiciel"
    "|de|Software-Rev"
    "|kt|sofutouea kaitei";
inline constexpr std::string_view kHardwareRevision =
    "Hardware rev"
    "|fr|Rév matériel"
    "|de|Hardware-Rev"
    "|kt|ha-douea kaitei";
// The default drops letters from two words and is 18 characters long. The other sections keep
// their words closer to whole.
inline constexpr std::string_view kPhysicalSignalingCode =
    "Physicl signl code"
    "|fr|Code signal phys"
    "|de|Phys. Signalcode"
    "|kt|butsuri shingo- ko-do";
// This label has a Japanese section, while help::kDeviceFlags, under the same name, carries only
// French and German after the default.
inline constexpr std::string_view kDeviceFlags =
    "Dev flags"
    "|fr|Indicateurs app"
    "|de|Geräteflags"
    "|kt|debaisu furagu";
// "Poll addr" and its translations shorten both words. help::kPollingAddress holds the full name
// and meaning.
inline constexpr std::string_view kPollingAddress =
    "Poll addr"
    "|fr|Adr interrog"
    "|de|Abfrageadr"
    "|kt|po-ringu adoresu";
// The German section uses a different term from the literal English one; only the text of each
// section is kept here, not a word-for-word match.
inline constexpr std::string_view kTag =
    "Tag"
    "|fr|Repère"
    "|de|Messstelle"
    "|kt|tagu";
// The French section is spelled the same as the default but is still given its own tag, so each
// language has an explicit section.
inline constexpr std::string_view kMessage =
    "Message"
    "|fr|Message"
    "|de|Nachricht"
    "|kt|messe-ji";
inline constexpr std::string_view kDescriptor =
    "Descriptor"
    "|fr|Descripteur"
    "|de|Beschreibung"
    "|kt|disukuriputa";
// As with kMessage, the French text matches the default spelling and still has its own "|fr|"
// section.
inline constexpr std::string_view kDate =
    "Date"
    "|fr|Date"
    "|de|Datum"
    "|kt|hizuke";
inline constexpr std::string_view kWriteProtect =
    "Write protect"
    "|fr|Protect écriture"
    "|de|Schreibschutz"
    "|kt|kakikomi hogo";
// The help text with this variable's full name is help::kPrivateLabelDistributor, not a help
// constant named kDistributor.
inline constexpr std::string_view kDistributor =
    "Distributor"
    "|fr|Distributeur"
    "|de|Vertrieb"
    "|kt|hanbaimoto";
// The French "N°" and the accented letters in other French and German sections are non-ASCII
// characters. Their bytes in the literal follow the compiler's execution character set, so the
// source encoding and compiler settings decide what ends up stored.
inline constexpr std::string_view kFinalAssemblyNumber =
    "Final asmbly num"
    "|fr|N° assemblage final"
    "|de|Endmontage-Nr"
    "|kt|saishu- kumitate bango-";
// The six group labels differ in every section only by their digit. The Japanese section wraps
// that digit in ".b." and ".e." so it is shown as written.
inline constexpr std::string_view kStatusGroup1 =
    "Status group 1"
    "|fr|Groupe d'état 1"
    "|de|Statusgruppe 1"
    "|kt|suteitasu guru-pu .b.1.e.";
inline constexpr std::string_view kStatusGroup2 =
    "Status group 2"
    "|fr|Groupe d'état 2"
    "|de|Statusgruppe 2"
    "|kt|suteitasu guru-pu .b.2.e.";
inline constexpr std::string_view kStatusGroup3 =
    "Status group 3"
    "|fr|Groupe d'état 3"
    "|de|Statusgruppe 3"
    "|kt|suteitasu guru-pu .b.3.e.";
inline constexpr std::string_view kStatusGroup4 =
    "Status group 4"
    "|fr|Groupe d'état 4"
    "|de|Statusgruppe 4"
    "|kt|suteitasu guru-pu .b.4.e.";
inline constexpr std::string_view kStatusGroup5 =
    "Status group 5"
    "|fr|Groupe d'état 5"
    "|de|Statusgruppe 5"
    "|kt|suteitasu guru-pu .b.5.e.";
// Last of the six group labels. help::kStatusByte1 to kStatusByte6 carry texts that name status
// bytes with the same numbers 1 to 6.
inline constexpr std::string_view kStatusGroup6 =
    "Status group 6"
    "|fr|Groupe d'état 6"
    "|de|Statusgruppe 6"
    "|kt|suteitasu guru-pu .b.6.e.";
// Mirrors kRequestPreambles with "resp" in place of "req". The French and German sections change
// the same single word, and the Japanese section changes only its first word.
inline constexpr std::string_view kResponsePreambles =
    "Num resp preams"
    "|fr|Nb préamb rép"
    "|de|Anz Antw-Präamb"
    "|kt|o-to- purianburu su-";
// Pairs by name with help::kBurstOption. The values it selects between appear above as
// kBurstPercentRangeCurrent and kBurstProcessVariablesCurrent.
inline constexpr std::string_view kBurstOption =
    "Burst option"
    "|fr|Option rafale"
    "|de|Burst-Option"
    "|kt|ba-suto opushon";
// The matching help text is help::kBurstModeSelect. The values shown for this variable are kOff
// and kOn above.
inline constexpr std::string_view kBurstMode =
    "Burst mode"
    "|fr|Mode rafale"
    "|de|Burst-Modus"
    "|kt|ba-suto mo-do";

// Host-side values of the description itself: one text in every language.
inline constexpr std::string_view kPercentRange = "PERCENT RANGE";
inline constexpr std::string_view kMinimumSpan = "MIN. SPAN";
inline constexpr std::string_view kLowSensorLimit = "LOW SENSOR LIMIT";
inline constexpr std::string_view kHighSensorLimit = "HIGH SENSOR LIMIT";
inline constexpr std::string_view kSensorSerialNumber = "SERIAL-NO. SENS.";
inline constexpr std::string_view kFormat = "FORMAT";
inline constexpr std::string_view kNulUnit = "NUL_UNIT";
inline constexpr std::string_view kDummyFloat = "DUMMY_FLOAT";

}  // namespace label

namespace help {

// French and German only.
inline constexpr std::string_view kResponseCode =
    "Command Specific Response Code- Data that is returned in the Field Device response, that indicates the relative success of the Command sent in the Host request. This information may relate to the Data of the Host request or to the command itself."
    "|fr|Code de réponse spécifique à la commande - Donnée renvoyée dans la réponse de l'appareil de terrain, qui indique le succès relatif de la commande envoyée dans la requête de l'hôte. Cette information peut se rapporter aux données de la requête de l'hôte ou à la commande elle-même."
    "|de|Kommandospezifischer Antwortcode - Daten in der Antwort des Feldgeräts, die angeben, wie erfolgreich das in der Anfrage des Hosts gesendete Kommando war. Diese Information kann sich auf die Daten der Anfrage des Hosts oder auf das Kommando selbst beziehen.";

// Unlike kResponseCode just above, this help text has all four sections, Japanese included. Its
// meaning ends by saying the request caused no change, in every section.
inline constexpr std::string_view kCommStatus =
    "Communications Error Summary- The Field Device has detected the following error condition while attempting to receive the Host request. Therefore the Command was not accepted, and the Host request caused no change to occur in the Field Device."
    "|fr|Résumé des erreurs de communication - L'appareil de terrain a détecté la condition d'erreur suivante en recevant la requête de l'hôte. La commande n'a donc pas été acceptée, et la requête de l'hôte n'a provoqué aucun changement dans l'appareil de terrain."
    "|de|Zusammenfassung der Kommunikationsfehler - Das Feldgerät hat beim Empfang der Anfrage des Hosts den folgenden Fehlerzustand erkannt. Das Kommando wurde deshalb nicht angenommen, und die Anfrage des Hosts hat im Feldgerät nichts verändert."
    "|kt|tsu-shin era- gaiyo-: fi-rudo debaisu wa hosuto no yo-kyu- o jushin-chu- ni tsugi no era- jo-tai o kenshutsu shimashita. sono tame komando wa uketsukerarezu, hosuto no yo-kyu- ni yoru fi-rudo debaisu no henko- wa arimasen.";

// The meaning lists four areas separated by " / " in each section. The Japanese section keeps the
// slashes as plain text.
inline constexpr std::string_view kDeviceStatus =
    "Field Device Status- Data indicating that the Field Device has detected condition(s) in the Field Device relating to: its hardware / the validity of a variable / its operating status / an internal process."
    "|fr|État de l'appareil de terrain - Donnée indiquant que l'appareil de terrain a détecté en lui-même une ou plusieurs conditions concernant : son matériel / la validité d'une variable / son état de fonctionnement / un processus interne."
    "|de|Feldgerätestatus - Daten, die angeben, dass das Feldgerät in sich einen oder mehrere Zustände erkannt hat, die Folgendes betreffen: seine Hardware / die Gültigkeit einer Variablen / seinen Betriebszustand / einen internen Vorgang."
    "|kt|fi-rudo debaisu suteitasu: fi-rudo debaisu ga jishin no ha-douea / hensu- no yu-ko-sei / do-sa jo-tai / naibu purosesu ni kansuru jo-tai o kenshutsu shita koto o shimesu de-ta.";

// In the Japanese sections of help texts, a colon follows the variable's name, where the French
// and German sections put " - ". This holds for every help text that has a Japanese section.
inline constexpr std::string_view kManufacturerId =
    "Manufacturer Identification Code- References a specific manufacturer, which is usually a company name, that is responsible for the manufacture of this Field Device."
    "|fr|Code d'identification du fabricant - Désigne le fabricant, en général un nom de société, responsable de la fabrication de cet appareil de terrain."
    "|de|Herstelleridentifikationscode - Bezeichnet den Hersteller, meist einen Firmennamen, der für die Herstellung dieses Feldgeräts verantwortlich ist."
    "|kt|me-ka- shikibetsu ko-do: kono fi-rudo debaisu no seizo- ni sekinin o motsu me-ka- (tsu-jo- wa kaishamei) o shimesu.";

// Its English section begins with "Model", the same word as label::kModel, even though the
// constant is named kDeviceType.
inline constexpr std::string_view kDeviceType =
    "Model- References the type of Field Device, usually an advertised model number, that is unique to a single manufacturer."
    "|fr|Modèle - Désigne le type d'appareil de terrain, en général un numéro de modèle commercial, propre à un seul fabricant."
    "|de|Modell - Bezeichnet den Typ des Feldgeräts, meist eine veröffentlichte Modellnummer, die innerhalb eines Herstellers eindeutig ist."
    "|kt|moderu: fi-rudo debaisu no shurui (tsu-jo- wa ko-hyo- sareta moderu bango-) o shimesu. me-ka- goto ni koyu- desu.";

// Counterpart of kResponsePreambles below. One names the preambles the device needs in a request;
// the other names those it sends in a response.
inline constexpr std::string_view kRequestPreambles =
    "Number of Request Preambles- Number of Preambles required from the Host request by the Field Device."
    "|fr|Nombre de préambules de requête - Nombre de préambules que l'appareil de terrain exige dans la requête de l'hôte."
    "|de|Anzahl der Anfragepräambeln - Anzahl der Präambeln, die das Feldgerät in der Anfrage des Hosts benötigt."
    "|kt|yo-kyu- purianburu su-: fi-rudo debaisu ga hosuto no yo-kyu- ni hitsuyo- to suru purianburu no kazu.";

// Names the universal description revision, while kFieldDeviceRevision below names the
// device-specific one. The two texts differ mainly in that word.
inline constexpr std::string_view kUniversalRevision =
    "Universal Revision- Revision of the Universal Device Description, that the Field Device conforms to."
    "|fr|Révision universelle - Révision de la description d'appareil universelle à laquelle l'appareil de terrain est conforme."
    "|de|Universal-Revision - Revision der universellen Gerätebeschreibung, der das Feldgerät entspricht."
    "|kt|yuniba-saru kaitei: fi-rudo debaisu ga junkyo suru yuniba-saru debaisu disukuripushon no kaitei.";

// Same sentence shape as kUniversalRevision, with "Field Device Specific" in place of "Universal"
// in every section.
inline constexpr std::string_view kFieldDeviceRevision =
    "Field Device Revision- Revision of the Field Device Specific Device Description, that the Field Device conforms to."
    "|fr|Révision de l'appareil de terrain - Révision de la description spécifique à l'appareil de terrain à laquelle l'appareil est conforme."
    "|de|Feldgeräte-Revision - Revision der feldgerätespezifischen Gerätebeschreibung, der das Feldgerät entspricht."
    "|kt|fi-rudo debaisu kaitei: fi-rudo debaisu ga junkyo suru debaisu koyu- no debaisu disukuripushon no kaitei.";

// The full name adds "Field Device" before the label's words, and the meaning covers both software
// and firmware.
inline constexpr std::string_view kSoftwareRevision =
    "Field Device Software Revision- This revision corresponds to the software or firmware, that is embedded in the Field Device."
    "|fr|Révision logicielle de l'appareil de terrain - Cette révision correspond au logiciel ou au micrologiciel intégré dans l'appareil de terrain."
    "|de|Software-Revision des Feldgeräts - Diese Revision entspricht der Software oder Firmware, die im Feldgerät eingebettet ist."
    "|kt|fi-rudo debaisu sofutouea kaitei: fi-rudo debaisu ni kumikomareta sofutouea mata wa fa-muuea no kaitei.";

// Short meaning of one sentence, kept that way in each translation.
inline constexpr std::string_view kHardwareRevision =
    "Hardware Revision- Revision that corresponds to the electronics hardware of the Field Device."
    "|fr|Révision matérielle - Révision qui correspond à l'électronique de l'appareil de terrain."
    "|de|Hardware-Revision - Revision, die der Elektronik-Hardware des Feldgeräts entspricht."
    "|kt|ha-douea kaitei: fi-rudo debaisu no denshi kairo ha-douea no kaitei.";

// The protocol name is wrapped in ".b." and ".e." only in the Japanese section. French and German
// write it as plain text.
inline constexpr std::string_view kPhysicalSignalingCode =
    "Physical Signaling Code- The Physical Signaling Code describes the type of Physical Layer that has been implemented in the hardware that is responsible for the HART Communication port."
    "|fr|Code de signalisation physique - Le code de signalisation physique décrit le type de couche physique mis en oeuvre dans le matériel chargé du port de communication HART."
    "|de|Code der physikalischen Signalisierung - Der Code beschreibt die Art der physikalischen Schicht, die in der für die HART-Kommunikationsschnittstelle zuständigen Hardware umgesetzt ist."
    "|kt|butsuri shingo- ko-do: .b.HART.e. tsu-shin po-to o tanto- suru ha-douea ni jisso- sareta butsuri so- no shurui o shimesu.";

// French and German only.
inline constexpr std::string_view kDeviceFlags =
    "Field Device Flags- Describes special features of the Field Device that affect the Data Link Layer."
    "|fr|Indicateurs de l'appareil de terrain - Décrivent les particularités de l'appareil de terrain qui concernent la couche liaison de données."
    "|de|Feldgeräte-Flags - Beschreiben besondere Merkmale des Feldgeräts, die die Sicherungsschicht betreffen.";

// No label in this file shares this constant name. The second sentence in each section gives the
// reason the host user cannot change the variable.
inline constexpr std::string_view kDeviceId =
    "Field Device Identification- Uniquely identifies the Field Device when combined with the Manufacturer Identification and Device Type. Therefore, this variable cannot be modified by the Host user."
    "|fr|Identification de l'appareil de terrain - Identifie de façon unique l'appareil de terrain, combinée à l'identification du fabricant et au type d'appareil. Cette variable ne peut donc pas être modifiée par l'utilisateur de l'hôte."
    "|de|Feldgeräteidentifikation - Kennzeichnet das Feldgerät zusammen mit der Herstelleridentifikation und dem Gerätetyp eindeutig. Diese Variable kann deshalb vom Benutzer des Hosts nicht geändert werden."
    "|kt|fi-rudo debaisu shikibetsu: me-ka- shikibetsu to debaisu taipu to kumiawasete fi-rudo debaisu o ichi-i ni shikibetsu suru. sono tame hosuto no yu-za- wa kono hensu- o henko- dekimasen.";

// The Japanese section wraps the output number 1 in ".b." and ".e.", as it does for every digit in
// the standard texts. The French and German sections write the digit plainly.
inline constexpr std::string_view kPollingAddress =
    "Polling Address- Address used by the Host to identify a Field Device, and changeable by the User to control: the Multidrop Mode for Analog Output 1), and the Analog Output Fixed Mode of Analog Output 1)."
    "|fr|Adresse d'interrogation - Adresse qu'utilise l'hôte pour identifier un appareil de terrain; l'utilisateur peut la changer pour commander le mode multipoint de la sortie analogique 1 et le mode fixe de la sortie analogique 1."
    "|de|Abfrageadresse - Adresse, mit der der Host ein Feldgerät erkennt; der Benutzer kann sie ändern, um den Multidrop-Modus und den Festwertmodus des Analogausgangs 1 zu steuern."
    "|kt|po-ringu adoresu: hosuto ga fi-rudo debaisu o shikibetsu suru adoresu. yu-za- ga henko- shite, anarogu shutsuryoku .b.1.e. no maruchidoroppu mo-do to kotei mo-do o seigyo dekimasu.";

// Has four sentences in every section. The last ties the tag to the data link layer as an address,
// which is why its label uses the same name across namespaces.
inline constexpr std::string_view kTag =
    "Tag- Text that is associated with the Field Device installation. This text can be used by the user in any way. A recommended use is as a unique label to a plant that correlates to a Field Device label: a plant drawing, or on a Control System. This variable is also used as a type of data link layer address handle."
    "|fr|Repère - Texte associé à l'installation de l'appareil de terrain. L'utilisateur peut s'en servir librement. Il est recommandé de l'utiliser comme repère unique dans l'usine, correspondant au repère de l'appareil de terrain sur un plan de l'usine ou dans un système de contrôle-commande. Cette variable sert aussi d'adresse au niveau de la couche liaison de données."
    "|de|Messstelle - Text, der der Einbaustelle des Feldgeräts zugeordnet ist. Der Benutzer kann ihn beliebig verwenden. Empfohlen ist eine anlagenweit eindeutige Bezeichnung, die der Kennzeichnung des Feldgeräts in einer Anlagenzeichnung oder in einem Leitsystem entspricht. Diese Variable dient auch als eine Art Adresse der Sicherungsschicht."
    "|kt|tagu: fi-rudo debaisu no setchi basho ni kanren suru tekisuto. yu-za- wa jiyu- ni shiyo- dekimasu. puranto zumen ya seigyo shisutemu jo- no fi-rudo debaisu no ra-beru to taio- suru, puranto nai de yuiitsu no ra-beru to shite no shiyo- o suisho- shimasu. kono hensu- wa de-ta rinku so- no adoresu to shite mo shiyo- saremasu.";

// Differs from kDescriptor below only by a qualifier in its final sentence. Each translation,
// Japanese included, keeps that one-word difference.
inline constexpr std::string_view kMessage =
    "Message- Text that is associated with the Field Device. This text can be used by the user in any way. There is no recommended use."
    "|fr|Message - Texte associé à l'appareil de terrain. L'utilisateur peut s'en servir librement. Aucun usage n'est recommandé."
    "|de|Nachricht - Text, der dem Feldgerät zugeordnet ist. Der Benutzer kann ihn beliebig verwenden. Es gibt keine empfohlene Verwendung."
    "|kt|messe-ji: fi-rudo debaisu ni kanren suru tekisuto. yu-za- wa jiyu- ni shiyo- dekimasu. suisho- sareru yo-to wa arimasen.";

// Adds "specific" to the last sentence of kMessage's wording. The French, German and Japanese
// sections add a matching word.
inline constexpr std::string_view kDescriptor =
    "Descriptor- Text that is associated with the Field Device. This text can be used by the user in any way. There is no specific recommended use."
    "|fr|Descripteur - Texte associé à l'appareil de terrain. L'utilisateur peut s'en servir librement. Aucun usage particulier n'est recommandé."
    "|de|Beschreibung - Text, der dem Feldgerät zugeordnet ist. Der Benutzer kann ihn beliebig verwenden. Es gibt keine besondere empfohlene Verwendung."
    "|kt|disukuriputa: fi-rudo debaisu ni kanren suru tekisuto. yu-za- wa jiyu- ni shiyo- dekimasu. tokuni suisho- sareru yo-to wa arimasen.";

// Ends with the same last two sentences as kDescriptor, with "date" as the subject, so the three
// user-defined fields read alike.
inline constexpr std::string_view kDate =
    "Date- Gregorian calendar date that is stored in the Field Device. This date can be used by the user in any way. There is no specific recommended use."
    "|fr|Date - Date du calendrier grégorien mémorisée dans l'appareil de terrain. L'utilisateur peut s'en servir librement. Aucun usage particulier n'est recommandé."
    "|de|Datum - Datum des gregorianischen Kalenders, das im Feldgerät gespeichert ist. Der Benutzer kann es beliebig verwenden. Es gibt keine besondere empfohlene Verwendung."
    "|kt|hizuke: fi-rudo debaisu ni kioku sareta gureguriogeki no hizuke. yu-za- wa jiyu- ni shiyo- dekimasu. tokuni suisho- sareru yo-to wa arimasen.";

// The Japanese section wraps the protocol name once in ".b." and ".e.". The French and German
// sections name the protocol plainly.
inline constexpr std::string_view kWriteProtect =
    "Write Protect Mode- Indicates whether variables can be written to the Field Device, or whether commands that cause actions, to be performed in the Field Device, can or cannot occur. Depending on the Field Device, this is a mode that is controllable by the user, either via the Field Device hardware or the HART Protocol."
    "|fr|Mode de protection en écriture - Indique si des variables peuvent être écrites dans l'appareil de terrain et si des commandes qui déclenchent des actions dans l'appareil de terrain peuvent avoir lieu. Selon l'appareil de terrain, l'utilisateur commande ce mode par le matériel de l'appareil ou par le protocole HART."
    "|de|Schreibschutzmodus - Gibt an, ob Variablen in das Feldgerät geschrieben werden können und ob Kommandos, die im Feldgerät Aktionen auslösen, ausgeführt werden können. Je nach Feldgerät kann der Benutzer diesen Modus über die Hardware des Feldgeräts oder über das HART-Protokoll steuern."
    "|kt|kakikomi hogo mo-do: fi-rudo debaisu ni hensu- o kakikomeru ka do-ka, mata fi-rudo debaisu de do-sa o hikiokosu komando o jikko- dekiru ka do-ka o shimesu. fi-rudo debaisu ni yotte wa, yu-za- ga fi-rudo debaisu no ha-douea mata wa .b.HART.e. purotokoru de kono mo-do o seigyo dekimasu.";

// Its full name, "Private Label Distributor", is longer than label::kDistributor, which is why the
// constant names differ.
inline constexpr std::string_view kPrivateLabelDistributor =
    "Private Label Distributor- References the company that is responsible for the distribution of this Field Device to customers."
    "|fr|Distributeur sous marque propre - Désigne la société chargée de la distribution de cet appareil de terrain aux clients."
    "|de|Vertriebspartner - Bezeichnet das Unternehmen, das für den Vertrieb dieses Feldgeräts an die Kunden verantwortlich ist."
    "|kt|puraibe-to ra-beru hanbaimoto: kono fi-rudo debaisu no kokyaku e no hanbai ni sekinin o motsu kaisha o shimesu.";

// The shortest kind of help text: the name and one sentence, in all four sections.
inline constexpr std::string_view kFinalAssemblyNumber =
    "Final Assembly Number- Number that is used for identification purposes, and is associated with the overall Field Device."
    "|fr|Numéro d'assemblage final - Numéro servant à l'identification, associé à l'ensemble de l'appareil de terrain."
    "|de|Endmontagenummer - Nummer zur Identifikation, die dem Feldgerät als Ganzem zugeordnet ist."
    "|kt|saishu- kumitate bango-: fi-rudo debaisu zentai ni kanren suru shikibetsu-yo- no bango-.";

// The six status-byte texts are identical in every section except for the digit 1 to 6. The
// Japanese section wraps that digit in ".b." and ".e.".
inline constexpr std::string_view kStatusByte1 =
    "Field Device Specific Status Byte 1- Data that has Field Device status information relating to: failures / warnings / status of process's."
    "|fr|Octet d'état spécifique à l'appareil de terrain 1 - Donnée contenant des informations d'état de l'appareil de terrain concernant : défaillances / avertissements / état des processus."
    "|de|Feldgerätespezifisches Statusbyte 1 - Daten mit Statusinformationen des Feldgeräts zu: Ausfällen / Warnungen / Zustand der Prozesse."
    "|kt|fi-rudo debaisu koyu- suteitasu baito .b.1.e.: kosho- / keikoku / purosesu no jo-tai ni kansuru fi-rudo debaisu no suteitasu jo-ho-.";
// Same text as kStatusByte1 with the digit 2 in each section.
inline constexpr std::string_view kStatusByte2 =
    "Field Device Specific Status Byte 2- Data that has Field Device status information relating to: failures / warnings / status of process's."
    "|fr|Octet d'état spécifique à l'appareil de terrain 2 - Donnée contenant des informations d'état de l'appareil de terrain concernant : défaillances / avertissements / état des processus."
    "|de|Feldgerätespezifisches Statusbyte 2 - Daten mit Statusinformationen des Feldgeräts zu: Ausfällen / Warnungen / Zustand der Prozesse."
    "|kt|fi-rudo debaisu koyu- suteitasu baito .b.2.e.: kosho- / keikoku / purosesu no jo-tai ni kansuru fi-rudo debaisu no suteitasu jo-ho-.";
inline constexpr std::string_view kStatusByte3 =
    "Field Device Specific Status Byte 3- Data that has Field Device status information relating to: failures / warnings / status of process's."
    "|fr|Octet d'état spécifique à l'appareil de terrain 3 - Donnée contenant des informations d'état de l'appareil de terrain concernant : défaillances / avertissements / état des processus."
    "|de|Feldgerätespezifisches Statusbyte 3 - Daten mit Statusinformationen des Feldgeräts zu: Ausfällen / Warnungen / Zustand der Prozesse."
    "|kt|fi-rudo debaisu koyu- suteitasu baito .b.3.e.: kosho- / keikoku / purosesu no jo-tai ni kansuru fi-rudo debaisu no suteitasu jo-ho-.";
inline constexpr std::string_view kStatusByte4 =
    "Field Device Specific Status Byte 4- Data that has Field Device status information relating to: failures / warnings / status of process's."
    "|fr|Octet d'état spécifique à l'appareil de terrain 4 - Donnée contenant des informations d'état de l'appareil de terrain concernant : défaillances / avertissements / état des processus."
    "|de|Feldgerätespezifisches Statusbyte 4 - Daten mit Statusinformationen des Feldgeräts zu: Ausfällen / Warnungen / Zustand der Prozesse."
    "|kt|fi-rudo debaisu koyu- suteitasu baito .b.4.e.: kosho- / keikoku / purosesu no jo-tai ni kansuru fi-rudo debaisu no suteitasu jo-ho-.";
inline constexpr std::string_view kStatusByte5 =
    "Field Device Specific Status Byte 5- Data that has Field Device status information relating to: failures / warnings / status of process's."
    "|fr|Octet d'état spécifique à l'appareil de terrain 5 - Donnée contenant des informations d'état de l'appareil de terrain concernant : défaillances / avertissements / état des processus."
    "|de|Feldgerätespezifisches Statusbyte 5 - Daten mit Statusinformationen des Feldgeräts zu: Ausfällen / Warnungen / Zustand der Prozesse."
    "|kt|fi-rudo debaisu koyu- suteitasu baito .b.5.e.: kosho- / keikoku / purosesu no jo-tai ni kansuru fi-rudo debaisu no suteitasu jo-ho-.";
// Last of the six status-byte texts. Its number matches label::kStatusGroup6.
inline constexpr std::string_view kStatusByte6 =
    "Field Device Specific Status Byte 6- Data that has Field Device status information relating to: failures / warnings / status of process's."
    "|fr|Octet d'état spécifique à l'appareil de terrain 6 - Donnée contenant des informations d'état de l'appareil de terrain concernant : défaillances / avertissements / état des processus."
    "|de|Feldgerätespezifisches Statusbyte 6 - Daten mit Statusinformationen des Feldgeräts zu: Ausfällen / Warnungen / Zustand der Prozesse."
    "|kt|fi-rudo debaisu koyu- suteitasu baito .b.6.e.: kosho- / keikoku / purosesu no jo-tai ni kansuru fi-rudo debaisu no suteitasu jo-ho-.";

// Differs from kRequestPreambles in direction: the preambles the device sends to the host, not
// those it requires from the host.
inline constexpr std::string_view kResponsePreambles =
    "Number of Response Preambles- Number of Preambles to be sent in the response message from the Field Device to the Host."
    "|fr|Nombre de préambules de réponse - Nombre de préambules à envoyer dans le message de réponse de l'appareil de terrain à l'hôte."
    "|de|Anzahl der Antwortpräambeln - Anzahl der Präambeln, die in der Antwort des Feldgeräts an den Host gesendet werden."
    "|kt|o-to- purianburu su-: fi-rudo debaisu kara hosuto e no o-to- messe-ji de so-shin suru purianburu no kazu.";

// Refers to Burst Mode, whose own help text kBurstModeSelect follows directly below.
inline constexpr std::string_view kBurstOption =
    "Burst Option- Selects the variable(s) that will be Bursted if Burst Mode is enabled."
    "|fr|Option rafale - Choisit la ou les variables émises en rafale lorsque le mode rafale est activé."
    "|de|Burst-Option - Wählt die Variable(n), die bei eingeschaltetem Burst-Modus gesendet werden."
    "|kt|ba-suto opushon: ba-suto mo-do ga yu-ko- no toki ni ba-suto so-shin suru hensu- o sentaku shimasu.";

// The second sentence explains that the device sends messages without individual host requests.
// The Japanese section wraps the protocol name in ".b." and ".e.".
inline constexpr std::string_view kBurstModeSelect =
    "Burst Mode Select- Selects the mode for the Burst Mode functionality. If Burst is enabled the Field Device will generate HART messages on the Link without individual requests from the Host."
    "|fr|Sélection du mode rafale - Choisit le mode de la fonction rafale. Si la rafale est activée, l'appareil de terrain émet des messages HART sur la liaison sans requête individuelle de l'hôte."
    "|de|Auswahl Burst-Modus - Wählt den Modus der Burst-Funktion. Ist Burst eingeschaltet, sendet das Feldgerät HART-Nachrichten auf der Leitung ohne einzelne Anfragen des Hosts."
    "|kt|ba-suto mo-do sentaku: ba-suto kino- no mo-do o sentaku shimasu. ba-suto ga yu-ko- no baai, fi-rudo debaisu wa hosuto kara no kobetsu no yo-kyu- nashi ni rinku jo- ni .b.HART.e. messe-ji o so-shin shimasu.";

}  // namespace help

// ---- bits of the status bytes ----

namespace comm_status {

// The bit texts are full phrases rather than shortened labels, since they are not limited to a
// handheld label's width.
inline constexpr std::string_view kBufferOverflow =
    "Buffer overflow"
    "|fr|Débordement du tampon"
    "|de|Pufferüberlauf"
    "|kt|baffa- o-ba-furo-";
// Carries only the default, French and German sections, with no Japanese section.
// kVerticalParityError has the same three sections.
inline constexpr std::string_view kLongitudinalParityError =
    "Longitudinal parity error"
    "|fr|Erreur de parité longitudinale"
    "|de|Längsparitätsfehler";
// Has all four sections. The Japanese section holds only Latin letters and "-", so it needs no
// verbatim span.
inline constexpr std::string_view kFramingError =
    "Framing error"
    "|fr|Erreur de trame"
    "|de|Rahmenfehler"
    "|kt|fure-mingu era-";
// Like kFramingError, it has a Japanese section, unlike the two parity-error texts.
inline constexpr std::string_view kOverrunError =
    "Overrun error"
    "|fr|Erreur d'écrasement"
    "|de|Überlauffehler"
    "|kt|o-ba-ran era-";
// Ends the communication-status bits with three sections only: default, French and German.
inline constexpr std::string_view kVerticalParityError =
    "Vertical parity error"
    "|fr|Erreur de parité verticale"
    "|de|Vertikaler Paritätsfehler";

}  // namespace comm_status

namespace device_status {

// The primary and non-primary texts below differ only in the variable they name. Each translation
// keeps that single difference.
inline constexpr std::string_view kPrimaryVariableOutOfLimits =
    "Process applied to the primary variable is outside the operating limits of the field device"
    "|fr|Le procédé appliqué à la variable primaire est hors des limites de fonctionnement de l'appareil de terrain"
    "|de|Der Prozess an der Primärvariablen liegt außerhalb der Betriebsgrenzen des Feldgeräts"
    "|kt|puraimari hensu- ni kakaru purosesu ga fi-rudo debaisu no do-sa genkai no soto ni arimasu";
inline constexpr std::string_view kNonPrimaryVariableOutOfLimits =
    "Process applied to the non-primary variable is outside the operating limits of the field device"
    "|fr|Le procédé appliqué à une variable non primaire est hors des limites de fonctionnement de l'appareil de terrain"
    "|de|Der Prozess an einer Nicht-Primärvariablen liegt außerhalb der Betriebsgrenzen des Feldgeräts"
    "|kt|puraimari igai no hensu- ni kakaru purosesu ga fi-rudo debaisu no do-sa genkai no soto ni arimasu";
// In the Japanese section, the output number is wrapped in ".b." and ".e.", the same as in
// help::kPollingAddress.
inline constexpr std::string_view kAnalogOutputSaturated =
    "Analog output 1 and its digital representation are outside the operating range limits, and not responding to input"
    "|fr|La sortie analogique 1 et sa représentation numérique sont hors des limites de la plage de fonctionnement et ne réagissent pas à l'entrée"
    "|de|Analogausgang 1 und seine digitale Darstellung liegen außerhalb der Grenzen des Betriebsbereichs und reagieren nicht auf den Eingang"
    "|kt|anarogu shutsuryoku .b.1.e. to sono dejitaru hyo-gen ga do-sa han'i no genkai no soto ni ari, nyu-ryoku ni o-to- shimasen";
// Shares its opening words with kAnalogOutputSaturated and differs in the mode it names, in every
// section.
inline constexpr std::string_view kAnalogOutputFixed =
    "Analog output 1 and its digital representation are in fixed mode, and not responsive to input changes"
    "|fr|La sortie analogique 1 et sa représentation numérique sont en mode fixe et ne réagissent pas aux changements de l'entrée"
    "|de|Analogausgang 1 und seine digitale Darstellung sind im Festwertmodus und reagieren nicht auf Änderungen am Eingang"
    "|kt|anarogu shutsuryoku .b.1.e. to sono dejitaru hyo-gen ga kotei mo-do ni ari, nyu-ryoku no henka ni o-to- shimasen";
inline constexpr std::string_view kMoreStatusAvailable =
    "Field device has more status available"
    "|fr|L'appareil de terrain a d'autres informations d'état disponibles"
    "|de|Das Feldgerät hat weitere Statusinformationen"
    "|kt|fi-rudo debaisu ni tsuika no suteitasu ga arimasu";
// Names three events, reset, self test and a power cycle, in one sentence in each language.
inline constexpr std::string_view kColdStart =
    "A reset or self test of the field device has occurred, or power has been removed and reapplied"
    "|fr|Une réinitialisation ou un autotest de l'appareil de terrain a eu lieu, ou l'alimentation a été coupée puis rétablie"
    "|de|Am Feldgerät ist ein Reset oder Selbsttest erfolgt, oder die Versorgung wurde aus- und wieder eingeschaltet"
    "|kt|fi-rudo debaisu no risetto ka serufu tesuto ga okonawareta ka, dengen ga kitte kara sai-to-nyu- saremashita";
// Carries only the default, French and German sections. It is the one device-status text here
// without Japanese.
inline constexpr std::string_view kConfigurationChanged =
    "A modification has been made to the configuration of the field device"
    "|fr|La configuration de l'appareil de terrain a été modifiée"
    "|de|Die Konfiguration des Feldgeräts wurde geändert";
// Last device-status text. Like most of them, it has all four sections.
inline constexpr std::string_view kMalfunction =
    "Field device has malfunctioned due to a hardware error or failure"
    "|fr|L'appareil de terrain est défaillant à la suite d'une erreur ou d'une panne matérielle"
    "|de|Das Feldgerät ist durch einen Hardwarefehler oder -ausfall gestört"
    "|kt|ha-douea no era- mata wa kosho- ni yori fi-rudo debaisu ga fuguai o okoshimashita";

}  // namespace device_status

// The transmitter's status groups 1 to 4, bit by bit (group 1 bit 1 has no text).
namespace transmitter_status {

// Every section, English too, opens with a tag, and German comes before French, the reverse of the
// standard texts. In "|en|A111    electronics defect", the 4-char tag and the 4-char code are
// followed by four blanks, so the message starts at offset 12 of its section. None of these texts
// use ".b." or ".e." marks.
inline constexpr std::string_view kA111 =
    "|en|A111    electronics defect"
    "|de|A111    Elektronik defekt"
    "|fr|A111    défaut électronique"
    "|it|A111    difetto elettronica";
// The same message as kA111, and kA114, kA164 and others repeat it too. Only the code at the start
// of each section tells them apart, so the code must stay in every section.
inline constexpr std::string_view kA113 =
    "|en|A113    electronics defect"
    "|de|A113    Elektronik defekt"
    "|fr|A113    défaut électronique"
    "|it|A113    difetto elettronica";
inline constexpr std::string_view kA114 =
    "|en|A114    electronics defect"
    "|de|A114    Elektronik defekt"
    "|fr|A114    défaut électronique"
    "|it|A114    difetto elettronica";
inline constexpr std::string_view kA164 =
    "|en|A164    electronics defect"
    "|de|A164    Elektronik defekt"
    "|fr|A164    défaut électronique"
    "|it|A164    difetto elettronica";
// Shares its message, in all four languages, with kA110 and kA160. Only the code differs.
inline constexpr std::string_view kA102 =
    "|en|A102    checksum error - general reset & new calibr.required"
    "|de|A102    Prüfsummenfehler - Gesamtreset & Neuabgleich nötig"
    "|fr|A102    erreur checksum - reset général & nouvel étalonnage"
    "|it|A102    errore checksum - reset generale & nuova taratura";
inline constexpr std::string_view kA121 =
    "|en|A121    electronics defect"
    "|de|A121    Elektronik defekt"
    "|fr|A121    défaut électronique"
    "|it|A121    difetto elettronica";
inline constexpr std::string_view kA171 =
    "|en|A171    electronics defect"
    "|de|A171    Elektronik defekt"
    "|fr|A171    défaut électronique"
    "|it|A171    difetto elettronica";

// Its texts match kA102 except for the code. Each code appears in all four sections, so a reader
// sees the same number whatever language is shown.
inline constexpr std::string_view kA110 =
    "|en|A110    checksum error - general reset & new calibr.required"
    "|de|A110    Prüfsummenfehler - Gesamtreset & Neuabgleich nötig"
    "|fr|A110    erreur checksum - reset général & nouvel étalonnage"
    "|it|A110    errore checksum - reset generale & nuova taratura";
inline constexpr std::string_view kA160 =
    "|en|A160    checksum error - general reset & new calibr.required"
    "|de|A160    Prüfsummenfehler - Gesamtreset & Neuabgleich nötig"
    "|fr|A160    erreur checksum - reset général & nouvel étalonnage"
    "|it|A160    errore checksum - reset generale & nuova taratura";
inline constexpr std::string_view kA155 =
    "|en|A155    electronics defect"
    "|de|A155    Elektronik defekt"
    "|fr|A155    défaut électronique"
    "|it|A155    difetto elettronica";
// The language sections abbreviate the channel in different ways: "K1" in German, "v1" in French
// and "c1" in Italian. These match the full words "Kanal 1", "voie 1" and "canale 1" used in
// kW611.
inline constexpr std::string_view kA261 =
    "|en|A261    HF cable failure K1"
    "|de|A261    HF-Kabel defekt K1"
    "|fr|A261    défaut câble HF K1"
    "|it|A261    guasto cavo HF K1";
// Uses "ch1" in English, where kA261 writes "K1" in every language. Each text keeps its own
// abbreviation per section.
inline constexpr std::string_view kA251 =
    "|en|A251    gland failure ch1"
    "|de|A251    Durchführung defekt K1"
    "|fr|A251    défaut traversée v1"
    "|it|A251    guasto passante c1";
inline constexpr std::string_view kA221 =
    "|en|A221    HF module failure ch1"
    "|de|A221    HF-Modul defekt K1"
    "|fr|A221    défaut module HF v1"
    "|it|A221    guasto modulo HF c1";
// Another message repeated under several codes, like kA111. Only the code differs.
inline constexpr std::string_view kA115 =
    "|en|A115    electronics defect"
    "|de|A115    Elektronik defekt"
    "|fr|A115    défaut électronique"
    "|it|A115    difetto elettronica";
// Uses the same channel abbreviations as kA251: ch1, K1, v1 and c1.
inline constexpr std::string_view kA241 =
    "|en|A241    broken probe ch1"
    "|de|A241    Sondenbruch K1"
    "|fr|A241    sonde cassée v1"
    "|it|A241    sonda rotta c1";

// Pairs with kA116. One reports a download in progress and the other a failed download that must
// be repeated.
inline constexpr std::string_view kA106 =
    "|en|A106    downloading - please wait"
    "|de|A106    Download läuft - bitte warten"
    "|fr|A106    téléchargement - patienter"
    "|it|A106    download in corso - attendere";
inline constexpr std::string_view kA116 =
    "|en|A116    download error - repeat download"
    "|de|A116    Downloadfehler - Download wiederholen"
    "|fr|A116    erreur téléchargement - recommencer"
    "|it|A116    errore download - ripetere download";
// Writes the channel out in full as "channel 1" in English and in each translation, unlike the
// abbreviated ch1 texts.
inline constexpr std::string_view kE641 =
    "|en|E641    no usable echo channel 1 - check calibr."
    "|de|E641    kein auswertbares Echo Kanal 1 - Abgleich prüfen"
    "|fr|E641    pas d'écho exploitable voie 1 - vérifier étalonnage"
    "|it|E641    nessuna eco utile canale 1 - verificare taratura";
// Uses the short channel forms ch1, K1, v1 and c1, as kA241 and kA251 do.
inline constexpr std::string_view kA671 =
    "|en|A671    linearisation ch1 not complete, not usable"
    "|de|A671    Linearisierung K1 unvollständig, nicht verwendbar"
    "|fr|A671    linéarisation v1 incomplète, inutilisable"
    "|it|A671    linearizzazione c1 incompleta, non utilizzabile";
// The only text here that names a risk of overspill. The message follows a hyphen after the
// condition, in all four sections.
inline constexpr std::string_view kE651 =
    "|en|E651    level in safety distance - risk of overspill"
    "|de|E651    Füllstand in Sicherheitsabstand - Überfüllgefahr"
    "|fr|E651    niveau dans distance de sécurité - risque de débordement"
    "|it|E651    livello in distanza di sicurezza - rischio di tracimazione";
// Every section ends in a blank.
inline constexpr std::string_view kA650 =
    "|en|A650    Signal/noise ratio too low or no echo "
    "|de|A650    Signal/Rausch-Verhältnis zu klein oder kein Echo "
    "|fr|A650    Rapport signal/bruit trop faible ou pas d'écho "
    "|it|A650    Rapporto segnale/rumore troppo basso o nessuna eco ";

// Adds a hyphen and the factory-settings note to the "electronics defect" message that kA111 and
// others carry.
inline constexpr std::string_view kW275 =
    "|en|W275    electronics defect - factory settings"
    "|de|W275    Elektronik defekt - Werkseinstellung"
    "|fr|W275    défaut électronique - réglages usine"
    "|it|W275    difetto elettronica - impostazioni di fabbrica";
// Uses the same channel abbreviations as the A-codes, ch1, K1, v1 and c1, with "out of range"
// after them.
inline constexpr std::string_view kW681 =
    "|en|W681    current ch1 out of range"
    "|de|W681    Strom K1 außerhalb des Bereichs"
    "|fr|W681    courant v1 hors gamme"
    "|it|W681    corrente c1 fuori campo";
// Like kA106, the message ends in a hyphen and a request to wait, in each language.
inline constexpr std::string_view kW512 =
    "|en|W512    recording of mapping - please wait"
    "|de|W512    Ausblendung wird aufgenommen - bitte warten"
    "|fr|W512    enregistrement suppression - patienter"
    "|it|W512    registrazione mappatura - attendere";
// The digit 2 is written plainly. No transmitter text uses verbatim marks.
inline constexpr std::string_view kW611 =
    "|en|W611    less than 2 linearisation points for channel 1"
    "|de|W611    weniger als 2 Linearisierungspunkte für Kanal 1"
    "|fr|W611    moins de 2 points de linéarisation pour la voie 1"
    "|it|W611    meno di 2 punti di linearizzazione per il canale 1";
// Uses the short channel forms, like kA671, which also concerns channel 1 linearisation.
inline constexpr std::string_view kW601 =
    "|en|W601    linearisation ch1 - curve not monotone"
    "|de|W601    Linearisierung K1 - Kurve nicht monoton"
    "|fr|W601    linéarisation v1 - courbe non monotone"
    "|it|W601    linearizzazione c1 - curva non monotona";
// Writes the channel as "ch. 1", with a period and a blank, unlike the "ch1" form in other texts.
inline constexpr std::string_view kW621 =
    "|en|W621    simulation ch. 1 - on"
    "|de|W621    Simulation K. 1 - ein"
    "|fr|W621    simulation v. 1 - marche"
    "|it|W621    simulazione c. 1 - attiva";
// Has the same message as kW153 in all four languages. The two differ only in their code.
inline constexpr std::string_view kW103 =
    "|en|W103    initialising - please wait"
    "|de|W103    Initialisierung - bitte warten"
    "|fr|W103    initialisation - patienter"
    "|it|W103    inizializzazione - attendere";
// Last transmitter text, repeating kW103's message under its own code.
inline constexpr std::string_view kW153 =
    "|en|W153    initialising - please wait"
    "|de|W153    Initialisierung - bitte warten"
    "|fr|W153    initialisation - patienter"
    "|it|W153    inizializzazione - attendere";

}  // namespace transmitter_status

}  // namespace kernel::texts::standard
