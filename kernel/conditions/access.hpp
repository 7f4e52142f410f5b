#pragma once
// The conditions on the unlock parameter: write access (user, service, diagnostic), the service
// parameters and the service menu. The codes are the access-code settings.
#include "conditions/expression.hpp"

namespace kernel::conditions {

inline constexpr std::string_view kUnlock = variable_name("parOperationCode");
inline constexpr std::string_view kPrintActivate = variable_name("PrintActivate");

// U: the user parameters may be written.
inline constexpr auto kUserAccess =
    eq(kUnlock, AccessCode::User) || eq(kUnlock, AccessCode::Service) || eq(kUnlock, AccessCode::Diagnostic);
// S: the service parameters may be written.
inline constexpr auto kServiceAccess = eq(kUnlock, AccessCode::Service) || eq(kUnlock, AccessCode::Diagnostic);
// D: every parameter may be written.
inline constexpr auto kDiagnosticAccess = eq(kUnlock, AccessCode::Diagnostic);

// The service parameters are shown while the unlock parameter holds a service code or the
// host prints (PrintActivate above 0).
inline constexpr auto kServiceParametersShown =
    eq(kUnlock, AccessCode::Factory) || gt(kPrintActivate, 0) || eq(kUnlock, AccessCode::DeviceService) ||
    eq(kUnlock, AccessCode::ServiceMenu) || eq(kUnlock, AccessCode::Service) || eq(kUnlock, AccessCode::Diagnostic);

// The service menu: the same codes and PrintActivate, in the menu's own order.
inline constexpr auto kServiceMenuShown =
    eq(kUnlock, AccessCode::ServiceMenu) || eq(kUnlock, AccessCode::Service) || eq(kUnlock, AccessCode::Diagnostic) ||
    eq(kUnlock, AccessCode::Factory) || gt(kPrintActivate, 0);

}  // namespace kernel::conditions
