// The array builder: label, then a new element list with one element per table row.
#include "base/host_answers.hpp"
#include "base/item_refs.hpp"
#include "base/routines.hpp"
#include "menus/array_data.hpp"

namespace kernel {

namespace {
constexpr auto kRowOf = registry::rows_for_every_item<host::kind::kArray>(menus::kArrays);
}  // namespace

Ptr<host::IDDArray> build_array(std::size_t ordinal, const KernelPtr&, const ModelPtr&, Ptr<host::IDDArray>& obj) {
  const auto& array = menus::kArrays[static_cast<std::size_t>(kRowOf[ordinal])];
  if (!array.label.empty()) obj->SetLabel(array.label);
  obj->SetElements(platform::create<host::IDDArrayElementList>());
  for (const auto& e : array.elements) {
    auto element = platform::create<host::IDDArrayElement>();
    element->SetIndex(e.index);
    element->SetRef(named_ref(e.item, e.kind));
    element->SetDescription(e.description);
    element->SetHelp(e.help);
    present(obj->Elements(), array.name)->Add(element, 0, 0);
  }
  return obj;
}

}  // namespace kernel
