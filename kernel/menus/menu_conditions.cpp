// Value-dependent menu entries.
#include "conditions/access.hpp"
#include "conditions/values.hpp"
#include "menus/menu_data.hpp"

namespace kernel::menus {

// The service menu is shown while the unlock parameter holds one of the service codes or the
// host prints (PrintActivate above 0).
bool service_menu_unlocked(const KernelPtr& kernel) {
  conditions::Values values(kernel);
  return conditions::holds(conditions::condition(conditions::kServiceMenuShown), values);
}

}  // namespace kernel::menus
