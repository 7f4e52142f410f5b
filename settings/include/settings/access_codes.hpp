#pragma once
// The access codes of the device's unlock parameter (parOperationCode) that the component
// compares with or writes. They are settings of the installation, not constants of the
// component: each has a default, and a settings file can change it without a rebuild.
// This small library reads them for the component, for the simulated transmitter and for
// ddhost, so that all three agree on one file and one reading of it.
//
// The settings file is parsed once and read again only when it changes (a request costs one
// stat); a request reads the codes once, so it sees one consistent set. It is the file named by
// the environment variable ZEKQMH_H7E550301_SETTINGS, or else ZEKQMH_H7E550301.settings in the
// directory of the component's library, if present. Lines are
// "name = value" with a decimal value; '#' starts a comment. An unknown name, a malformed line
// or a value outside 0..65535 fails the request with a clear error rather than opening the
// device with a code nobody chose; so do codes that cannot work: 0, two settings with one code,
// and a code a user enters above kHighestEnteredCode.
#include <cstdint>
#include <string>
#include <string_view>

namespace settings {

struct AccessCodes {
  std::int32_t user_code;
  std::int32_t service_code;
  std::int32_t diagnostic_code;
  std::int32_t service_menu_code;
  std::int32_t factory_code;
  std::int32_t device_service_code;
};

// Every setting once: its name in the file, its default, the code it sets and what it opens.
struct AccessCodeSetting {
  std::string_view name;
  std::int32_t default_value;
  std::int32_t AccessCodes::*code;
  std::string_view meaning;
};

inline constexpr AccessCodeSetting kAccessCodeSettings[] = {
    {"user_code", 958, &AccessCodes::user_code, "user access code: the user parameters become writable"},
    {"service_code", 989, &AccessCodes::service_code,
     "service access code: user and service parameters become writable"},
    {"diagnostic_code", 942, &AccessCodes::diagnostic_code, "diagnostic access code: every parameter becomes writable"},
    {"service_menu_code", 976, &AccessCodes::service_menu_code, "opens the service menu and the service parameters"},
    {"factory_code", 52418, &AccessCodes::factory_code,
     "factory access code: opens the service menu and the service parameters"},
    {"device_service_code", 52417, &AccessCodes::device_service_code,
     "the device's service access code, written while a mapping is recorded"},
};

// The codes when no settings file changes them.
inline constexpr AccessCodes kDefaultAccessCodes = [] {
  AccessCodes codes{};
  for (const auto& s : kAccessCodeSettings) codes.*s.code = s.default_value;
  return codes;
}();

// The highest code a user can enter in parOperationCode: its upper bound in the standard operation
// mode (the WHG mode admits one more). The factory and device service codes may lie above it:
// nobody types them.
inline constexpr std::int32_t kHighestEnteredCode = 52416;

// The codes in force now for the library this code is linked into: the defaults, changed by the
// settings file where it names them.
AccessCodes access_codes();
// The same for the component whose library file is `library` (as a host that loaded it sees them).
AccessCodes access_codes_for(const std::string& library);
// Reads settings text (the content of a settings file); `source` names it in errors.
AccessCodes parse_access_codes(std::string_view text, std::string_view source);
// The settings file the component reads, or empty when there is none.
std::string settings_file();
// The settings file of the component whose library file is `library`, or empty when there is none.
std::string settings_file_for(const std::string& library);

}  // namespace settings
