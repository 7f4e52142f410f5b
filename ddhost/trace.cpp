// ddhost trace: the host calls that one request of the data model makes.
#include <functional>
#include <iostream>

#include "commands.hpp"
#include "session.hpp"

namespace ddhost {

namespace {

using Request = std::function<void(Session&, const std::string&)>;

struct Operation {
  const char* name;
  std::int32_t kind;  // the kind of item it names; -1: none (registration)
  Request request;
};

const std::vector<Operation>& operations() {
  using namespace host::kind;
  static const std::vector<Operation> ops = {
      {"ComputeVarAttrs", kVariable, [](Session& s, const std::string& n) { s.host.compute_variable(n); }},
      {"ComputeVarType", kVariable,
       [](Session& s, const std::string& n) {
         host::Ptr<host::IDDVariable> obj = s.host.find_as<refhost::RefVariable>(n);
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

}  // namespace

int run_trace(const std::string& library, Args& args) {
  auto settings = parse_settings(args);
  auto words = args.positionals();
  if (words.size() != 2) throw UsageError("trace needs an operation and an item name");
  const Operation* op = nullptr;
  for (const auto& o : operations())
    if (words[0] == o.name) op = &o;
  if (op == nullptr) {
    std::string known;
    for (const auto& o : operations()) known += std::string(known.empty() ? "" : ", ") + o.name;
    throw UsageError("unknown operation \"" + words[0] + "\"; one of " + known);
  }
  Session s(library);
  s.apply(settings);
  s.require(words[1], op->kind);
  s.host.recorder().clear();
  try {
    op->request(s, words[1]);
  } catch (const platform::Error& e) {
    for (const auto& line : s.host.recorder().lines()) std::cout << line << "\n";
    throw;
  }
  for (const auto& line : s.host.recorder().lines()) std::cout << line << "\n";
  return kExitOk;
}

}  // namespace ddhost
