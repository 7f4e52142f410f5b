/*
 * Maps the codes configured in settings::AccessCodes to named levels and words, and asks the host
 * which level lets a variable be written. level_of, word and name all search kLevels. shown_value
 * uses them so that a variable holding a code is shown by its level or as "another code" or "no
 * code", never by its digits. opening_level tries each level's code in the unlock variable, from
 * the least up, and then puts back the value held before. who_may_write and access_words build
 * their texts on it; access_words translates them through the kAccessWords table.
 */
#include "access.hpp"

#include "online.hpp"
#include "refhost/device_profile.hpp"
#include "session.hpp"

namespace ddhost::access {

bool holds_code(std::string_view variable) {
  for (auto v : kCodeVariables)
    if (v == variable) return true;
  return false;
}

Level level_of(const settings::AccessCodes& codes, const platform::Variant& code) {
  if (code.empty() || !code.is_numeric()) return Level::None;
  const double c = code.to_double();
  // The code is compared as a double with each configured code in kLevels order, so when two
  // levels share a code the lesser level is returned.
  for (const auto& l : kLevels)
    if (c == codes.*l.code) return l.level;
  return Level::None;
}

std::string_view word(Level level) {
  for (const auto& l : kLevels)
    if (l.level == level) return l.word;
  return "none";
}

std::string name(Level level) {
  for (const auto& l : kLevels)
    if (l.level == level) return std::string(l.name);
  return "no access code";
}

std::string shown_value(const settings::AccessCodes& codes, std::string_view variable, const platform::Variant& value) {
  if (!holds_code(variable)) return value.empty() ? std::string() : value.to_text();
  if (value.empty()) return "no code";
  if (const auto level = level_of(codes, value); level != Level::None) return "the " + name(level);
  // Reached only for a value that matches no configured level, so a zero that some level is
  // configured to already reads as that level.
  if (value.is_numeric() && value.to_double() == 0) return "0 (no code)";
  return "another code";
}

std::optional<Level> opening_level(Session& session, const std::string& variable) {
  auto& host = session.host;
  const std::string unlock(refhost::profile::kUnlockVariable);
  const auto before = host.value(unlock);
  const auto codes = simulator_access_codes(session.component.path());
  std::optional<Level> found;
  for (const auto& l : kLevels) {
    // Each level's code is put into the unlock variable in turn and the variable is described
    // again. The first description that allows writing gives the least opening level, because
    // kLevels runs from the least level up.
    host.set_value(unlock, platform::Variant::i32(codes.*l.code));
    if (host.compute_variable(variable)->write_.value_or(false)) {
      found = l.level;
      break;
    }
  }
  // The unlock variable gets back the value held before the search, whether or not a level was
  // found.
  host.set_value(unlock, before);
  host.compute_variable(variable);  // described again as the device holds it
  return found;
}

std::string who_may_write(Session& session, const std::string& variable) {
  auto var = session.host.compute_variable(variable);
  if (var->write_.value_or(false)) return "read-write";
  // A variable that can be neither read nor written is not searched for an opening code.
  if (!var->read_.value_or(false)) return "no access";
  if (const auto level = opening_level(session, variable)) return "read-only: writable with the " + name(*level);
  return "read-only";
}

namespace {
// Who may change a value, in the six languages of the description (en, de, fr, es, it, nl).
struct AccessWord {
  std::string_view en;
  std::string_view other[5];
};
constexpr AccessWord kAccessWords[] = {
    {"read-only", {"nur lesbar", "lecture seule", "solo lectura", "sola lettura", "alleen lezen"}},
    {"read-write", {"les- und schreibbar", "lecture-écriture", "lectura-escritura", "lettura-scrittura", "lezen-schrijven"}},
    {"with the user code", {"mit dem Benutzercode", "avec le code utilisateur", "con el código de usuario", "con il codice utente", "met de gebruikerscode"}},
    {"with the service code", {"mit dem Servicecode", "avec le code de service", "con el código de servicio", "con il codice di servizio", "met de servicecode"}},
    {"with the diagnostic code", {"mit dem Diagnosecode", "avec le code de diagnostic", "con el código de diagnóstico", "con il codice di diagnostica", "met de diagnosecode"}},
    {"with the service-menu code", {"mit dem Servicemenücode", "avec le code du menu service", "con el código del menú de servicio", "con il codice del menu service", "met de servicemenucode"}},
    {"with the factory code", {"mit dem Werkscode", "avec le code usine", "con el código de fábrica", "con il codice di fabbrica", "met de fabriekscode"}},
    {"with the device's service code", {"mit dem Servicecode des Geräts", "avec le code de service de l'appareil", "con el código de servicio del equipo", "con il codice di servizio del dispositivo", "met de servicecode van het apparaat"}},
};
}  // namespace

std::string access_word(const std::string& english, const std::string& language) {
  static constexpr std::string_view kOthers[] = {"de", "fr", "es", "it", "nl"};
  for (const auto& w : kAccessWords) {
    if (english != w.en) continue;
    // The index into kOthers is also the column of other, so "fr" picks other[1].
    for (std::size_t i = 0; i < std::size(kOthers); ++i)
      if (language == kOthers[i]) return std::string(w.other[i]);
    // English, or any language not listed, gets the English word; an English word not in the table
    // is returned unchanged.
    return std::string(w.en);
  }
  return english;
}

std::string access_words(Session& session, const std::string& variable, const std::string& language, bool listed_read_only) {
  // A menu that lists the variable read-only wins over whatever the host would allow.
  if (listed_read_only) return access_word("read-only", language);
  if (session.host.compute_variable(variable)->write_.value_or(false)) return access_word("read-write", language);
  if (const auto level = opening_level(session, variable)) return access_word("with the " + name(*level), language);
  return access_word("read-only", language);
}

}  // namespace ddhost::access
