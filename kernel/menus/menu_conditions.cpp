// Value-dependent menu entries.
#include "menus/host_lookup.hpp"
#include "menus/menu_data.hpp"
#include "settings/access_codes.hpp"

namespace kernel::menus {

// The service menu is shown while the unlock parameter holds one of the service codes or the
// host prints (PrintActivate above 0). Every operand is read anew, in this order, even where
// the result is already known.
bool service_menu_unlocked(const KernelPtr& kernel) {
  const auto codes = settings::access_codes();
  using platform::equals;
  using platform::logical_or;
  auto code = [&] { return variable_value(*kernel, "parOperationCode"); };
  platform::VBool open = equals(code(), codes.service_menu_code);
  open = logical_or(open, equals(code(), codes.service_code));
  open = logical_or(open, equals(code(), codes.diagnostic_code));
  open = logical_or(open, equals(code(), codes.factory_code));
  open = logical_or(open, platform::greater_than(variable_value(*kernel, "PrintActivate"), 0));
  return open != 0;
}

}  // namespace kernel::menus
