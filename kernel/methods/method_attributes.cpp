// Method attributes: the few labels, the help text and the class flag that the description
// gives its methods. Methods without them keep whatever the host's object holds.
#include "base/host_answers.hpp"
#include "methods/method_table.hpp"

namespace kernel {

Ptr<host::IDDMethod> build_method_attributes(std::size_t ordinal, const KernelPtr&, const ModelPtr&,
                                             Ptr<host::IDDMethod>& obj) {
  const Method row = method_row(ordinal);
  if (!row.label.empty()) obj->SetLabel(row.label);
  if (!row.help.empty()) obj->SetHelp(row.help);
  if (!row.classes.empty()) {
    auto classes = present(obj->Classes(), row.name);
    for (std::int32_t code = 0; code < kMethodClassCount; ++code) classes->SetClass(code, platform::kFalse);
    classes = present(obj->Classes(), row.name);
    for (auto code : row.classes) classes->SetClass(code, platform::kTrue);
  }
  return obj;
}

}  // namespace kernel
