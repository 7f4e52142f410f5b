// The method body dispatcher: finds the body of a method by its exact name and runs it in the
// frame that every body shares.
#include "base/compiled_tables.hpp"
#include "methods/method_table.hpp"

namespace kernel {

namespace {

// The methods compiled into rows without pointers (base/compiled_tables.hpp); the bodies are
// numbers in a table of their own.
using compiled::kNoItem;
using compiled::Run;
using compiled::Text;

struct StepRow {
  ValueStep::Op op = ValueStep::Op::AssignInt;
  std::uint16_t target = kNoItem, source = kNoItem;
  std::int16_t value = 0;
};

struct MethodRow {
  std::uint16_t name;
  Text label, help;
  Run classes;
  std::uint8_t body;
  bool uses_send;
  StepRow step;
};

constexpr std::uint16_t item_of(std::string_view name) {
  if (name.empty()) return kNoItem;
  const int i = registry::index_of(name);
  if (i < 0) throw "a method row names an unregistered item";
  return static_cast<std::uint16_t>(i);
}

struct Build {
  std::array<MethodRow, kMethods.size()> rows{};
  compiled::Characters<(1u << 12)> chars;
  compiled::Pool<std::int32_t, 64> classes;
  compiled::Pool<BodyFn, 64> bodies;
  compiled::Memo<std::int32_t, 16> seen;
};

constexpr Build build() {
  Build b{};
  for (std::size_t i = 0; i < kMethods.size(); ++i) {
    const Method& m = kMethods[i];
    b.rows[i] = {.name = item_of(m.name),
                 .label = b.chars.text(m.label),
                 .help = b.chars.text(m.help),
                 .classes = b.seen.run(m.classes, b.classes, [](std::int32_t c) { return c; }),
                 .body = b.bodies.function(m.body),
                 .uses_send = m.uses_send,
                 .step = {m.step.op, item_of(m.step.target), item_of(m.step.source), m.step.value}};
  }
  return b;
}

constexpr Build kBuild = build();
constexpr auto kRows = kBuild.rows;
constexpr auto kChars = compiled::first<kBuild.chars.size>(kBuild.chars.chars);
constexpr auto kClasses = compiled::first<kBuild.classes.size>(kBuild.classes.items);
constexpr auto kBodies = compiled::first<kBuild.bodies.size>(kBuild.bodies.items);

std::string_view name_of(std::uint16_t item) { return item == kNoItem ? std::string_view{} : registry::item_name(item); }

}  // namespace

Method method_row(std::size_t ordinal) {
  const MethodRow& r = kRows[static_cast<std::size_t>(kMethodRowOf[ordinal])];
  return {.name = registry::item_name(r.name),
          .label = compiled::piece(kChars, r.label),
          .help = compiled::piece(kChars, r.help),
          .classes = compiled::piece(kClasses, r.classes),
          .body = kBodies[r.body],
          .uses_send = r.uses_send,
          .step = {.op = r.step.op, .target = name_of(r.step.target), .source = name_of(r.step.source), .value = r.step.value}};
}

void run_method_body(const KernelPtr& kernel, const ModelPtr& model, const std::string& name,
                     Ptr<host::IDDMethod>& obj, host::VBool& in_abort) {
  auto item = registry::find_item(name);  // the caller's name, read only; the look-up allocates nothing
  if (!item || item->kind != host::kind::kMethod) return;
  const Method row = method_row(item->ordinal);
  // Fails before the host is asked for a services object.
  if (row.body == not_built) fail_not_built(row.name);
  MethodRun run(kernel, model, name, obj, in_abort, row.uses_send);
  row.body(run, row);
}

}  // namespace kernel
