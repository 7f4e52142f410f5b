#pragma once
// The conditions on the unlock parameter: write access (user, service, diagnostic), the service
// parameters and the service menu. The codes are the access-code settings.
#include "conditions/expression.hpp"
#include "device/parameter_numbers.hpp"

namespace kernel::conditions {

using Codes = settings::AccessCodes;

inline constexpr std::string_view kUnlock = variable_name(device::kUnlockParameter);
inline constexpr std::string_view kPrintActivate = variable_name("PrintActivate");

// U: the user parameters may be written.
inline constexpr auto kUserAccess =
    eq(kUnlock, &Codes::user_code) || eq(kUnlock, &Codes::service_code) || eq(kUnlock, &Codes::diagnostic_code);
// S: the service parameters may be written.
inline constexpr auto kServiceAccess = eq(kUnlock, &Codes::service_code) || eq(kUnlock, &Codes::diagnostic_code);
// D: every parameter may be written.
inline constexpr auto kDiagnosticAccess = eq(kUnlock, &Codes::diagnostic_code);

// The service parameters are shown while the unlock parameter holds a service code or the
// host prints (PrintActivate above 0).
inline constexpr auto kServiceParametersShown =
    eq(kUnlock, &Codes::factory_code) || gt(kPrintActivate, 0) || eq(kUnlock, &Codes::device_service_code) ||
    eq(kUnlock, &Codes::service_menu_code) || eq(kUnlock, &Codes::service_code) || eq(kUnlock, &Codes::diagnostic_code);

// The service menu: the same codes and PrintActivate, in the menu's own order.
inline constexpr auto kServiceMenuShown =
    eq(kUnlock, &Codes::service_menu_code) || eq(kUnlock, &Codes::service_code) || eq(kUnlock, &Codes::diagnostic_code) ||
    eq(kUnlock, &Codes::factory_code) || gt(kPrintActivate, 0);

}  // namespace kernel::conditions
