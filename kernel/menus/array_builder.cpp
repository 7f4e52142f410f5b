// The array builder: label, then a new element list with one element per table row.
#include "base/compiled_tables.hpp"
#include "base/host_answers.hpp"
#include "base/item_refs.hpp"
#include "base/routines.hpp"
#include "menus/array_data.hpp"

namespace kernel {

namespace {

// Maps a registry ordinal of an array item to its row in kRows, so build_array can be handed any
// array ordinal and find that array's table row.
constexpr auto kRowOf = registry::rows_for_every_item<host::kind::kArray>(menus::kArrays);

// The arrays compiled into rows without pointers (base/compiled_tables.hpp).
using compiled::Run;
using compiled::Text;

// One array element with every string held as a Text, an offset and size into kChars, so the rows
// carry no pointers.
struct ElementRow {
  std::int32_t index;
  Text item;
  std::int32_t kind;
  Text description, help;
};

struct ArrayRow {
  Text name, label;
  Run elements;
};

// Scratch state for the compile-time build: rows line up with menus::kArrays, and strings and
// element rows are appended to the shared character and element pools.
struct Build {
  std::array<ArrayRow, menus::kArrays.size()> rows{};
  compiled::Characters<(1u << 15)> chars;
  compiled::Pool<ElementRow, 1024> elements;
  compiled::Memo<menus::ArrayElement, 64> seen;
};

constexpr Build build() {
  Build b{};
  for (std::size_t i = 0; i < menus::kArrays.size(); ++i) {
    const auto& a = menus::kArrays[i];
    // Each array's elements are converted by the lambda into the element pool, and the resulting
    // Run is the slice build_array later walks.
    b.rows[i] = {.name = b.chars.text(a.name), .label = b.chars.text(a.label),
                 .elements = b.seen.run(a.elements, b.elements, [&b](const menus::ArrayElement& e) {
                   return ElementRow{.index = e.index, .item = b.chars.text(e.item), .kind = e.kind,
                                     .description = b.chars.text(e.description), .help = b.chars.text(e.help)};
                 })};
  }
  return b;
}

constexpr Build kBuild = build();
constexpr auto kRows = kBuild.rows;
// Only the used prefix of each pool is kept, its length taken from the size the build reached.
constexpr auto kChars = compiled::first<kBuild.chars.size>(kBuild.chars.chars);
constexpr auto kElements = compiled::first<kBuild.elements.size>(kBuild.elements.items);

std::string_view text(Text t) { return compiled::piece(kChars, t); }

}  // namespace

Ptr<host::IDDArray> build_array(std::size_t ordinal, const KernelPtr&, const ModelPtr&, Ptr<host::IDDArray>& obj) {
  const auto& array = kRows[static_cast<std::size_t>(kRowOf[ordinal])];
  // An empty label means the array has none, so SetLabel is not called at all.
  if (array.label.size != 0) obj->SetLabel(text(array.label));
  // A fresh element list replaces whatever the object held, so the elements below are the only
  // ones.
  obj->SetElements(platform::create<host::IDDArrayElementList>());
  for (const auto& e : compiled::piece(kElements, array.elements)) {
    auto element = platform::create<host::IDDArrayElement>();
    element->SetIndex(e.index);
    element->SetRef(named_ref(text(e.item), e.kind));
    element->SetDescription(text(e.description));
    element->SetHelp(text(e.help));
    // The list is checked on each add; a missing list fails naming this array.
    present(obj->Elements(), text(array.name))->Add(element, 0, 0);
  }
  return obj;
}

}  // namespace kernel
