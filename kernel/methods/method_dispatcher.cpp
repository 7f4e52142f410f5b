// The method body dispatcher: finds the body of a method by its exact name and runs it in the
// frame that every body shares.
#include "methods/method_bodies.hpp"
#include "registry/name_index.hpp"

namespace kernel {

namespace {

using Op = ValueStep::Op;

constexpr std::array kBodies = std::to_array<MethodBody>({
    {.name = "GlobalBehavior_InvokeRefreshAfterReset", .body = value_copy,
     .step = {.op = Op::AssignInt, .target = "RESETING_LOCAL", .value = 1}},
    {.name = "GlobalBehavior_Reseting", .body = global_behavior_reseting},
    {.name = "GlobalBehavior_Static_Refresh", .body = global_behavior_static_refresh},
    {.name = "set__ZEK__DTM_is_online", .body = value_copy,
     .step = {.op = Op::AssignInt, .target = "__ZEK__DTM_is_online", .value = 1}},
    {.name = "address_post_edit_action", .body = value_copy,
     .step = {.op = Op::AssignVar, .target = "parCommAddress", .source = "polling_address"}},
    {.name = "tag_post_edit_action", .body = value_copy,
     .step = {.op = Op::AssignVar, .target = "parTagNumber", .source = "tag"}},
    {.name = "parDistanceUnit_post_read", .body = value_copy,
     .step = {.op = Op::AssignInt, .target = "__ZEK__DTM_is_online", .value = 1}},
    {.name = "parDistanceUnit_pre_edit", .body = value_copy,
     .step = {.op = Op::AssignVar, .target = "parDistanceUnit_cache", .source = "parDistanceUnit"}},
    {.name = "set_isOnline", .body = value_copy, .step = {.op = Op::AssignInt, .target = "isOnline", .value = 1}},
    {.name = "parTagNumber_post_edit_action", .body = value_copy,
     .step = {.op = Op::AssignVar, .target = "tag", .source = "parTagNumber"}},
    {.name = "m_CopyLocalToDevice_CustomerUnit", .body = value_copy,
     .step = {.op = Op::AssignVar, .target = "parCustomerUnit", .source = "parLocalCustomerUnit_StdLin"}},
    {.name = "m_CustomerUnit_CopyLocalToDevice", .body = value_copy,
     .step = {.op = Op::AssignVar, .target = "parLocalCustomerUnit_StdLin", .source = "parCustomerUnit"}},
    {.name = "m_TriggerTableModified_StdLin", .body = trigger_table_modified},
});

constexpr auto kRowOf = registry::rows_by_ordinal<host::kind::kMethod>(kBodies);

}  // namespace

void run_method_body(const KernelPtr& kernel, const ModelPtr& model, const std::string& name,
                     Ptr<host::IDDMethod>& obj, host::VBool& in_abort) {
  auto item = registry::find_item(name);  // the caller's name, read only; the look-up allocates nothing
  if (!item || item->kind != host::kind::kMethod) return;
  auto row = kRowOf[item->ordinal];
  if (row < 0) return;  // a method whose body does nothing yet
  const auto& body = kBodies[static_cast<std::size_t>(row)];
  MethodRun run(kernel, model, name, obj, in_abort, body.uses_send);
  body.body(run, body);
}

}  // namespace kernel
