// The array builder: label, then a new element list with one element per table row.
#include "menus/array_data.hpp"
#include "shell/routines.hpp"

namespace kernel {

namespace {
constexpr auto kRowOf = registry::rows_by_ordinal<host::kind::kArray>(menus::kArrays);
static_assert(std::find(kRowOf.begin(), kRowOf.end(), -1) == kRowOf.end(), "every array has a row");
}  // namespace

Ptr<host::IDDArray> build_array(std::size_t ordinal, const KernelPtr&, const ModelPtr&, Ptr<host::IDDArray>& obj) {
  const auto& array = menus::kArrays[static_cast<std::size_t>(kRowOf[ordinal])];
  if (!array.label.empty()) obj->SetLabel(array.label);
  obj->SetElements(platform::create<host::IDDArrayElementList>());
  for (const auto& e : array.elements) {
    auto element = platform::create<host::IDDArrayElement>();
    element->SetIndex(e.index);
    auto ref = platform::create<host::IDDItemRef>();
    ref->Assign(e.item, e.kind);
    element->SetRef(ref);
    element->SetDescription(e.description);
    element->SetHelp(e.help);
    obj->Elements()->Add(element, 0, 0);
  }
  return obj;
}

}  // namespace kernel
