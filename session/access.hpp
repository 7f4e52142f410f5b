#pragma once
// Who may change what: the access levels that the codes in the unlock parameter open, named in
// words. The digits of a configured code are a secret of the installation: no document, hint,
// transcript or log shows them, only the level they open ("the user code").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/variant.hpp"
#include "refhost/device_profile.hpp"
#include "settings/access_codes.hpp"

namespace ddhost {

class Session;

namespace access {

enum class Level : std::uint8_t { None, User, Service, Diagnostic, ServiceMenu, Factory, DeviceService };

struct LevelName {
  Level level;
  std::string_view word;  // in documents: "user", "service" ...
  std::string_view name;  // as a person reads it: "user code"
  std::int32_t settings::AccessCodes::*code;
};
// Every level a code opens, the least first: the order in which a hint looks for one that opens
// a variable.
inline constexpr LevelName kLevels[] = {
    {Level::User, "user", "user code", &settings::AccessCodes::user_code},
    {Level::Service, "service", "service code", &settings::AccessCodes::service_code},
    {Level::Diagnostic, "diagnostic", "diagnostic code", &settings::AccessCodes::diagnostic_code},
    {Level::ServiceMenu, "serviceMenu", "service-menu code", &settings::AccessCodes::service_menu_code},
    {Level::Factory, "factory", "factory code", &settings::AccessCodes::factory_code},
    {Level::DeviceService, "deviceService", "device's service code", &settings::AccessCodes::device_service_code},
};

// The variables that hold an access code: the unlock parameter and the host's copies of it.
inline constexpr std::string_view kCodeVariables[] = {refhost::profile::kUnlockVariable, "parOperationCodeLocal",
                                                      refhost::profile::kUnlockBackup, "parOperationCode_DIAGNOSTIC"};
bool holds_code(std::string_view variable);

// The level a code opens (None for 0, an empty value, or a code no setting names).
Level level_of(const settings::AccessCodes& codes, const platform::Variant& code);
std::string_view word(Level level);  // "none", "user" ...
std::string name(Level level);       // "no access code", "user code" ...

// A value of a variable that holds a code, as every output shows it: the level in words ("the
// user code"), a code no setting names as "another code", nothing held as "no code"; the
// value's own text for any other variable.
std::string shown_value(const settings::AccessCodes& codes, std::string_view variable, const platform::Variant& value);

// The least level whose code opens `variable` for writing, as the component describes it now
// (the host's values otherwise unchanged); nullopt when no code opens it.
std::optional<Level> opening_level(Session& session, const std::string& variable);

// In words, who may write the variable now and who could: "read-write", "read-only: with the
// service code", "read-only".
std::string who_may_write(Session& session, const std::string& variable);

// The same for a person, in one of the description's languages (en, de, fr, es, it, nl):
// "read-write" while it may be written, "with the user code" (the least code that opens it),
// or "read-only". `listed_read_only`: the menu shows the variable read-only.
std::string access_words(Session& session, const std::string& variable, const std::string& language,
                         bool listed_read_only = false);
// One of those words ("read-write", "with the service code" ...) in a language.
std::string access_word(const std::string& english, const std::string& language);

}  // namespace access
}  // namespace ddhost
