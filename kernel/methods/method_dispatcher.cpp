// The method body dispatcher: finds the body of a method by its exact name and runs it in the
// frame that every body shares.
#include "methods/method_table.hpp"

namespace kernel {

void run_method_body(const KernelPtr& kernel, const ModelPtr& model, const std::string& name,
                     Ptr<host::IDDMethod>& obj, host::VBool& in_abort) {
  auto item = registry::find_item(name);  // the caller's name, read only; the look-up allocates nothing
  if (!item || item->kind != host::kind::kMethod) return;
  const auto& row = kMethods[static_cast<std::size_t>(kMethodRowOf[item->ordinal])];
  // Fails before the host is asked for a services object.
  if (row.body == not_built) fail_not_built(row.name);
  MethodRun run(kernel, model, name, obj, in_abort, row.uses_send);
  row.body(run, row);
}

}  // namespace kernel
