// Fuzz target: item names and typed values through every data-model request. The input is
// "VARIABLE=VALUE\nITEM\nOP": the host value is set (when VALUE parses), then request OP (a
// digit) is made for ITEM. Errors the host or the component raise are fine; a crash, a leak or
// undefined behaviour is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/errors.hpp"
#include "support/kernel_host.hpp"

namespace {

testing_support::KernelHost& shared_host() {
  static testing_support::KernelHost k;
  k.host.recorder().recording = false;
  return k;
}

std::string line(std::string_view& in) {
  auto end = in.find('\n');
  std::string out(in.substr(0, end));
  in = end == std::string_view::npos ? std::string_view() : in.substr(end + 1);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  auto setting = line(in);
  auto name = line(in);
  auto op = line(in);
  auto& k = shared_host();
  auto& dm = *k.host.data_model();
  try {
    if (auto eq = setting.find('='); eq != std::string::npos) {
      auto value = platform::Variant::parse(setting.substr(eq + 1));
      auto variable = setting.substr(0, eq);
      if (value && k.host.find(variable, host::kind::kVariable)) k.host.set_value(variable, *value);
    }
    // Objects of every kind, so that a request for a name of another kind gets a real object.
    host::Ptr<host::IDDVariable> var = k.host.find_as<refhost::RefVariable>("tag");
    host::Ptr<host::IDDMethod> method = k.host.find_as<refhost::RefMethod>("set_isOnline");
    host::Ptr<host::IDDMenu> menu = k.host.find_as<refhost::RefMenu>("menu_Lock");
    host::Ptr<host::IDDHartCommand> command = k.host.find_as<refhost::RefCommand>("read_pv");
    host::Ptr<host::IDDArray> array = k.host.find_as<refhost::RefArray>("format_table");
    host::Ptr<host::IDDItemCollection> collection = k.host.find_as<refhost::RefCollection>("DTMData");
    if (auto item = k.host.find(name)) {  // the host passes the item's own object, as hosts do
      if (auto v = std::dynamic_pointer_cast<host::IDDVariable>(item)) var = v;
      if (auto m = std::dynamic_pointer_cast<host::IDDMethod>(item)) method = m;
    }
    auto kernel = k.host.kernel();
    auto model = k.host.model();
    switch (op.empty() ? 0 : op[0] % 8) {
      case 0: dm.ComputeVarAttrs(kernel, model, name, var); break;
      case 1: dm.ComputeVarValidity(kernel, model, name, var); break;
      case 2: dm.ComputeMethodAttrs(kernel, model, name, method); break;
      case 3: dm.ComputeMenuAttrs(kernel, model, name, menu); break;
      case 4: dm.ComputeCmdAttrs(kernel, model, name, command); break;
      case 5: dm.ComputeArrayAttrs(kernel, model, name, array); break;
      case 6: dm.ComputeCollectionAttrs(kernel, model, name, collection); break;
      case 7: {
        host::VBool in_abort = platform::kFalse;
        dm.ExecuteMethodBody(kernel, model, name, method, in_abort);
        break;
      }
    }
  } catch (const platform::Error&) {
  }
  return 0;
}
