// The command builder: number and operation, the transactions with their request and reply
// items, and a new response-code list. References to array elements and collection members are
// resolved through the host at every request.
#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <utility>
#include <cstdio>

#include "base/compiled_tables.hpp"
#include "base/host_answers.hpp"
#include "base/item_refs.hpp"
#include "base/routines.hpp"
#include "commands/command_catalogue.hpp"

namespace kernel {

namespace {

using commands::Field;
using commands::FieldKind;

constexpr auto kRowOf = registry::rows_for_every_item<host::kind::kCommand>(commands::kCommands);

// The two HART status bytes that begin every reply.
constexpr Field kStatusBytes[] = {commands::variable("response_code"), commands::variable("device_status")};

// The commands compiled into rows without pointers (base/compiled_tables.hpp); a field is put
// together again, on the stack, where it is used.
using compiled::Run;
using compiled::Text;

struct FieldRow {
  FieldKind kind;
  Text variable;
  std::int32_t mask;
  std::int16_t constant;
  Text index_variable, member, file;
  std::int32_t line, column;
};

struct TransactionRow {
  std::int32_t number;
  Run request, reply;
};

struct ResponseCodeRow {
  std::int32_t number, kind;
  Text description;
};

struct CommandRow {
  Text name;
  std::int32_t number, operation;
  Run transactions, response_codes;
};

struct Build {
  std::array<CommandRow, commands::kCommands.size()> rows{};
  compiled::Characters<(1u << 14)> chars;
  compiled::Pool<FieldRow, 512> fields;
  compiled::Pool<TransactionRow, 128> transactions;
  compiled::Pool<ResponseCodeRow, 512> codes;
  compiled::Memo<Field, 128> seen_fields;
  compiled::Memo<commands::Transaction, 128> seen_transactions;
  compiled::Memo<commands::ResponseCode, 128> seen_codes;
  Run status_bytes;

  constexpr Run fields_of(std::span<const Field> list) {
    return seen_fields.run(list, fields, [this](const Field& f) {
      return FieldRow{.kind = f.kind, .variable = chars.text(f.variable), .mask = f.mask, .constant = f.constant,
                      .index_variable = chars.text(f.index_variable), .member = chars.text(f.member),
                      .file = chars.text(f.location.file), .line = f.location.line, .column = f.location.column};
    });
  }
};

constexpr Build build() {
  Build b{};
  for (std::size_t i = 0; i < commands::kCommands.size(); ++i) {
    const auto& c = commands::kCommands[i];
    b.rows[i] = {.name = b.chars.text(c.name), .number = c.number, .operation = c.operation,
                 .transactions = b.seen_transactions.run(c.transactions, b.transactions,
                                                         [&b](const commands::Transaction& t) {
                                                           return TransactionRow{t.number, b.fields_of(t.request),
                                                                                 b.fields_of(t.reply)};
                                                         }),
                 .response_codes = b.seen_codes.run(c.response_codes, b.codes, [&b](const commands::ResponseCode& rc) {
                   return ResponseCodeRow{rc.number, rc.kind, b.chars.text(rc.description)};
                 })};
  }
  b.status_bytes = b.fields_of(kStatusBytes);
  return b;
}

constexpr Build kBuild = build();
constexpr auto kRows = kBuild.rows;
constexpr auto kChars = compiled::first<kBuild.chars.size>(kBuild.chars.chars);
constexpr auto kFields = compiled::first<kBuild.fields.size>(kBuild.fields.items);
constexpr auto kTransactions = compiled::first<kBuild.transactions.size>(kBuild.transactions.items);
constexpr auto kCodes = compiled::first<kBuild.codes.size>(kBuild.codes.items);
constexpr Run kStatusRun = kBuild.status_bytes;

std::string_view text(Text t) { return compiled::piece(kChars, t); }

Field field(const FieldRow& f) {
  return {.kind = f.kind, .variable = text(f.variable), .mask = f.mask, .constant = f.constant,
          .index_variable = text(f.index_variable), .member = text(f.member),
          .location = {.file = text(f.file), .line = f.line, .column = f.column}};
}

// "file: line, col: what": the line right-aligned in four characters, the column in three.
// Written into the caller's buffer (long enough for any location of the tables and any of the
// messages below), so that a message costs no allocation.
std::string_view located_message(char (&buffer)[256], const commands::Location& at, std::string_view what) {
  const int n = std::snprintf(buffer, sizeof buffer, "%.*s:%4d,%3d: %.*s", static_cast<int>(at.file.size()),
                              at.file.data(), at.line, at.column, static_cast<int>(what.size()), what.data());
  return {buffer, n < 0 ? 0 : std::min(static_cast<std::size_t>(n), sizeof buffer - 1)};
}

// Every member name a command's reference names, once each, at compile time.
constexpr std::size_t kMostMembers = 64;
constexpr auto kMemberNames = [] {
  std::array<std::string_view, kMostMembers> names{};
  std::size_t count = 0;
  auto add = [&](std::span<const Field> fields) {
    for (const Field& f : fields) {
      if (f.kind != FieldKind::Reference || f.member.empty()) continue;
      bool known = false;
      for (std::size_t i = 0; i < count; ++i) known = known || names[i] == f.member;
      if (known) continue;
      if (count == kMostMembers) throw "more member names than kMostMembers";
      names[count++] = f.member;
    }
  };
  for (const auto& c : commands::kCommands)
    for (const auto& t : c.transactions) {
      add(t.request);
      add(t.reply);
    }
  return std::pair{names, count};
}();

// The same names as places in the block of characters.
constexpr auto kMembers = [] {
  std::array<Text, kMostMembers> places{};
  for (std::size_t i = 0; i < kMemberNames.second; ++i) {
    // Each member name is some field's member: its place is that field's.
    bool found = false;
    for (std::size_t f = 0; f < kBuild.fields.size && !found; ++f) {
      const Text t = kBuild.fields.items[f].member;
      if (compiled::piece(kBuild.chars.chars, t) == kMemberNames.first[i]) {
        places[i] = t;
        found = true;
      }
    }
    if (!found) throw "a member name without its place";
  }
  return std::pair{places, kMemberNames.second};
}();

// A member name as the host value CollectionMember takes. A text value owns its characters, so
// the values are made once, on the first use (the first data model primes them), and kept.
const platform::Variant& member_text(std::string_view member) {
  static const auto texts = [] {
    std::array<platform::Variant, kMostMembers> values;
    for (std::size_t i = 0; i < kMembers.second; ++i) values[i] = platform::Variant::text(std::string(text(kMembers.first[i])));
    return values;
  }();
  for (std::size_t i = 0; i < kMembers.second; ++i)
    if (text(kMembers.first[i]) == member) return texts[i];
  throw platform::ComponentError(platform::status::kInvalidArg, std::string(member), "not a member name of the commands");
}

// array[index] or array[index].member, as the host resolves it now; no reference (and a
// message in the host's log) where it does not resolve to a variable.
Ptr<host::IDDItemRef> resolve(const Field& f, host::IDDKernel& kernel, host::IDDHostModel& model) {
  auto array = present(present(kernel.Array(named_ref(f.variable, host::kind::kArray)), f.variable)->AsItem(),
                       f.variable);
  platform::Variant index =
      f.index_variable.empty()
          ? platform::Variant::i16(f.constant)
          : present(kernel.Variable(named_ref(f.index_variable, host::kind::kVariable)), f.index_variable)->Value();
  auto element = kernel.ArrayElement(present(array->AsArray(), f.variable), index);
  auto report = [&](std::string_view what) {
    char buffer[256];
    model.Diagnostics()->AddMessage(located_message(buffer, f.location, what));
    return Ptr<host::IDDItemRef>();
  };
  if (!element) return report("reference evaluates to Nothing");
  if (f.member.empty()) return element->ItemRef();
  auto collection = element->AsCollection();
  if (!collection) return report("reference evaluates to Nothing");
  auto member = kernel.CollectionMember(collection, member_text(f.member));
  if (!member) return report("reference evaluates to Nothing");
  auto ref = present(member->ItemRef(), f.member);
  if (ref->Kind() != host::kind::kVariable) return report("reference must evaluate to variable");
  return ref;
}

Ptr<host::IDDDataItem> data_item(const Field& f, host::IDDKernel& kernel, host::IDDHostModel& model) {
  auto item = platform::create<host::IDDDataItem>();
  switch (f.kind) {
    case FieldKind::Constant:
      item->SetKind(0);
      item->SetConstant(f.constant);
      break;
    case FieldKind::Variable:
    case FieldKind::IndexItem:
      item->SetKind(1);
      item->SetRef(named_ref(f.variable, host::kind::kVariable));
      item->SetMask(f.mask);
      if (f.kind == FieldKind::IndexItem) {
        item->SetInfoFlag(platform::kTrue);
        item->SetIndexFlag(platform::kTrue);
      }
      break;
    case FieldKind::Reference:
      item->SetKind(1);
      item->SetRef(resolve(f, kernel, model));
      item->SetMask(0);
      break;
  }
  return item;
}

// Items go in from the last field to the first, each in front of the others, so that the list
// ends in wire order.
template <class ListOf>
void add_fields(Run run, ListOf list_of, host::IDDKernel& kernel, host::IDDHostModel& model) {
  const auto fields = compiled::piece(kFields, run);
  for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
    auto item = data_item(field(*it), kernel, model);
    list_of()->Add(item, 1, 0);
  }
}

}  // namespace

void prepare_member_texts() {
  if (kMembers.second > 0) member_text(text(kMembers.first[0]));
}

Ptr<host::IDDHartCommand> build_command(std::size_t ordinal, const KernelPtr& kernel, const ModelPtr& model,
                                        Ptr<host::IDDHartCommand>& obj) {
  const auto& command = kRows[static_cast<std::size_t>(kRowOf[ordinal])];
  const auto name = text(command.name);
  obj->SetNumber(command.number);
  obj->SetOperation(command.operation);
  for (const auto& t : compiled::piece(kTransactions, command.transactions)) {
    auto transaction = platform::create<host::IDDTransaction>();
    transaction->SetNumber(t.number);
    transaction->SetRequest(platform::create<host::IDDDataItemList>());
    add_fields(t.request, [&] { return present(transaction->Request(), name); }, *kernel, *model);
    transaction->SetReply(platform::create<host::IDDDataItemList>());
    auto reply = [&] { return present(transaction->Reply(), name); };
    add_fields(t.reply, reply, *kernel, *model);
    add_fields(kStatusRun, reply, *kernel, *model);
    present(obj->Transactions(), name)->Add(transaction);
  }
  obj->SetResponseCodes(platform::create<host::IDDResponseCodeList>());
  for (const auto& rc : compiled::piece(kCodes, command.response_codes)) {
    auto code = platform::create<host::IDDResponseCode>();
    code->SetNumber(rc.number);
    code->SetKind(rc.kind);
    code->SetDescription(text(rc.description));
    code->SetHelp("");
    present(obj->ResponseCodes(), name)->Add(code);
  }
  return obj;
}

}  // namespace kernel
