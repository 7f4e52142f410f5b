// The collection builder: label, then a new member list with one member per table row.

#include "base/compiled_tables.hpp"
#include "base/host_answers.hpp"
#include "base/item_refs.hpp"
#include "base/routines.hpp"
#include "menus/collection_data.hpp"

namespace kernel {

namespace {

// Maps a registry ordinal of a collection item to its row in kRows; build_collection relies on it
// for every collection ordinal it is given.
constexpr auto kRowOf = registry::rows_for_every_item<host::kind::kCollection>(menus::kCollections);

// The collections compiled into rows without pointers (base/compiled_tables.hpp).
using compiled::Run;
using compiled::Text;

// One member with its strings as Text offsets into kChars; Member has no help text, so none is
// stored.
struct MemberRow {
  Text name, item;
  std::int32_t kind;
  Text description;
};

struct CollectionRow {
  Text name, label;
  Run members;
};

// Compile-time build state: one row per entry of menus::kCollections, with all strings and member
// rows appended to shared pools.
struct Build {
  std::array<CollectionRow, menus::kCollections.size()> rows{};
  compiled::Characters<(1u << 14)> chars;
  compiled::Pool<MemberRow, 512> members;
  compiled::Memo<menus::Member, 64> seen;
};

constexpr Build build() {
  Build b{};
  for (std::size_t i = 0; i < menus::kCollections.size(); ++i) {
    const auto& c = menus::kCollections[i];
    b.rows[i] = {.name = b.chars.text(c.name), .label = b.chars.text(c.label),
                 .members = b.seen.run(c.members, b.members, [&b](const menus::Member& m) {
                   return MemberRow{.name = b.chars.text(m.name), .item = b.chars.text(m.item), .kind = m.kind,
                                    .description = b.chars.text(m.description)};
                 })};
  }
  return b;
}

constexpr Build kBuild = build();
constexpr auto kRows = kBuild.rows;
// The pools are cut to the length the build actually used.
constexpr auto kChars = compiled::first<kBuild.chars.size>(kBuild.chars.chars);
constexpr auto kMembers = compiled::first<kBuild.members.size>(kBuild.members.items);

std::string_view text(Text t) { return compiled::piece(kChars, t); }

}  // namespace

Ptr<host::IDDItemCollection> build_collection(std::size_t ordinal, const KernelPtr&, const ModelPtr&,
                                              Ptr<host::IDDItemCollection>& obj) {
  const auto& collection = kRows[static_cast<std::size_t>(kRowOf[ordinal])];
  // An empty label stands for no label, so SetLabel is skipped.
  if (collection.label.size != 0) obj->SetLabel(text(collection.label));
  // A new member list replaces any existing one, so only the table's members end up on the object.
  obj->SetMembers(platform::create<host::IDDMemberList>());
  for (const auto& m : compiled::piece(kMembers, collection.members)) {
    auto member = platform::create<host::IDDMember>();
    member->SetName(text(m.name));
    member->SetRef(named_ref(text(m.item), m.kind));
    member->SetDescription(text(m.description));
    // Help is always set to an empty text, because the member table carries no help.
    member->SetHelp("");
    // A missing member list fails naming this collection.
    present(obj->Members(), text(collection.name))->Add(member);
  }
  return obj;
}

}  // namespace kernel
