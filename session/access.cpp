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
    host.set_value(unlock, platform::Variant::i32(codes.*l.code));
    if (host.compute_variable(variable)->write_.value_or(false)) {
      found = l.level;
      break;
    }
  }
  host.set_value(unlock, before);
  host.compute_variable(variable);  // described again as the device holds it
  return found;
}

std::string who_may_write(Session& session, const std::string& variable) {
  auto var = session.host.compute_variable(variable);
  if (var->write_.value_or(false)) return "read-write";
  if (!var->read_.value_or(false)) return "no access";
  if (const auto level = opening_level(session, variable)) return "read-only: writable with the " + name(*level);
  return "read-only";
}

}  // namespace ddhost::access
