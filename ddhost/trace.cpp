// ddhost trace: the host calls that one request of the data model makes.
#include <functional>
#include <iostream>

#include "commands.hpp"
#include "session.hpp"

namespace ddhost {

namespace {

using Request = std::function<void(Session&, const std::string&)>;

// One traceable request: the name accepted on the command line, the kind of item it applies to,
// and the call that makes it on a session.
struct Operation {
  const char* name;
  std::int32_t kind;  // the kind of item it names; -1: none (registration)
  Request request;
};

// The table is built once, on first use; add_trace takes the allowed OPERATION names from it and
// run_trace looks the request up in it.
const std::vector<Operation>& operations() {
  using namespace host::kind;
  static const std::vector<Operation> ops = {
      {"ComputeVarAttrs", kVariable, [](Session& s, const std::string& n) { s.host.compute_variable(n); }},
      {"ComputeVarType", kVariable,
       [](Session& s, const std::string& n) {
         // ComputeVarType has no host helper, so the variable is looked up as a RefVariable and
         // the data model is called directly with the kernel, the model, the name and that object.
         host::Ptr<host::IDDVariable> obj = s.host.find_as<refhost::RefVariable>(n);
         // The scope object is held for the whole data model call.
         const platform::FactoryScope calling(s.host.factory());
         s.host.data_model()->ComputeVarType(s.host.kernel(), s.host.model(), n, obj);
       }},
      {"ComputeVarValidity", kVariable, [](Session& s, const std::string& n) { s.host.variable_validity(n); }},
      {"ComputeCmdAttrs", kCommand, [](Session& s, const std::string& n) { s.host.compute_command(n); }},
      {"ComputeMenuAttrs", kMenu, [](Session& s, const std::string& n) { s.host.compute_menu(n); }},
      {"ComputeMethodAttrs", kMethod, [](Session& s, const std::string& n) { s.host.compute_method(n); }},
      {"ComputeMethodValidity", kMethod, [](Session& s, const std::string& n) { s.host.method_validity(n); }},
      {"ComputeArrayAttrs", kArray, [](Session& s, const std::string& n) { s.host.compute_array(n); }},
      {"ComputeCollectionAttrs", kCollection, [](Session& s, const std::string& n) { s.host.compute_collection(n); }},
      {"ComputeRefreshSpecifier", kRefreshRelation, [](Session& s, const std::string& n) { s.host.compute_refresh(n); }},
      {"ComputeUnitSpecifier", kUnitRelation, [](Session& s, const std::string& n) { s.host.compute_unit(n); }},
      {"ExecuteMethodBody", kMethod, [](Session& s, const std::string& n) { s.host.execute_method(n); }},
  };
  return ops;
}

struct TraceOptions {
  std::string operation, name;
  std::vector<Setting> settings;
};

// The only way into run_trace is the add_trace callback, and the one_of check there limits
// OPERATION to names in the table.
int run_trace(const std::string& library, const TraceOptions& o) {
  const Operation* op = nullptr;
  for (const auto& known : operations())
    if (o.operation == known.name) op = &known;
  // The values are checked in a session of their own: the traced one computes nothing before.
  if (!o.settings.empty()) Session(library).apply(o.settings);
  // The traced session is a fresh one, so its recording starts from a session where only the
  // settings were applied.
  Session s(library);
  s.apply(o.settings, /*checked=*/true);
  // The item must exist with the kind the operation expects before anything is recorded.
  s.require(o.name, op->kind);
  // Recording starts and the log is cleared right before the request, so the output leaves out the
  // calls made by apply and require.
  s.host.recorder().recording = true;
  s.host.recorder().clear();
  try {
    op->request(s, o.name);
  } catch (const platform::Error& e) {
    for (const auto& line : s.host.recorder().lines()) std::cout << line << "\n";
    throw;
  }
  for (const auto& line : s.host.recorder().lines()) std::cout << line << "\n";
  return kExitOk;
}

}  // namespace

// The options live in a shared TraceOptions because the returned callback captures it and reads it
// after the command line has been parsed.
Command add_trace(CLI::App& ddhost) {
  auto o = std::make_shared<TraceOptions>();
  std::vector<std::string> names;
  // The CLI check is built from the same table, so the accepted names and the known operations
  // stay the same.
  for (const auto& op : operations()) names.push_back(op.name);
  auto* cmd = ddhost.add_subcommand("trace", "the host calls of one request");
  cmd->footer(
      "Makes one data model request for the item NAME and prints every call the component\n"
      "made on the host's objects, one line each. OPERATION is one of ComputeVarAttrs,\n"
      "ComputeVarType, ComputeVarValidity, ComputeCmdAttrs, ComputeMenuAttrs,\n"
      "ComputeMethodAttrs, ComputeMethodValidity, ComputeArrayAttrs, ComputeCollectionAttrs,\n"
      "ComputeRefreshSpecifier, ComputeUnitSpecifier, ExecuteMethodBody.\n");
  cmd->add_option("OPERATION", o->operation)->required()->check(one_of(names, "operation"));
  cmd->add_option("NAME", o->name)->required();
  add_settings(*cmd, o->settings);
  return {cmd, [o](const std::string& library) { return run_trace(library, *o); }};
}

}  // namespace ddhost
