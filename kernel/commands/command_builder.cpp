// The command builder: number and operation, the transactions with their request and reply
// items, and a new response-code list. References to array elements and collection members are
// resolved through the host at every request.
#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <utility>
#include <cstdio>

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
constexpr auto kMembers = [] {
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

// A member name as the host value CollectionMember takes. A text value owns its characters, so
// the values are made once, on the first use (the registration primes them), and kept.
const platform::Variant& member_text(std::string_view member) {
  static const auto texts = [] {
    std::array<platform::Variant, kMostMembers> values;
    for (std::size_t i = 0; i < kMembers.second; ++i) values[i] = platform::Variant::text(std::string(kMembers.first[i]));
    return values;
  }();
  for (std::size_t i = 0; i < kMembers.second; ++i)
    if (kMembers.first[i] == member) return texts[i];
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
void add_fields(std::span<const Field> fields, ListOf list_of, host::IDDKernel& kernel, host::IDDHostModel& model) {
  for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
    auto item = data_item(*it, kernel, model);
    list_of()->Add(item, 1, 0);
  }
}

}  // namespace

void prepare_member_texts() {
  if (kMembers.second > 0) member_text(kMembers.first[0]);
}

Ptr<host::IDDHartCommand> build_command(std::size_t ordinal, const KernelPtr& kernel, const ModelPtr& model,
                                        Ptr<host::IDDHartCommand>& obj) {
  const auto& command = commands::kCommands[static_cast<std::size_t>(kRowOf[ordinal])];
  obj->SetNumber(command.number);
  obj->SetOperation(command.operation);
  for (const auto& t : command.transactions) {
    auto transaction = platform::create<host::IDDTransaction>();
    transaction->SetNumber(t.number);
    transaction->SetRequest(platform::create<host::IDDDataItemList>());
    add_fields(t.request, [&] { return present(transaction->Request(), command.name); }, *kernel, *model);
    transaction->SetReply(platform::create<host::IDDDataItemList>());
    auto reply = [&] { return present(transaction->Reply(), command.name); };
    add_fields(t.reply, reply, *kernel, *model);
    add_fields(kStatusBytes, reply, *kernel, *model);
    present(obj->Transactions(), command.name)->Add(transaction);
  }
  obj->SetResponseCodes(platform::create<host::IDDResponseCodeList>());
  for (const auto& rc : command.response_codes) {
    auto code = platform::create<host::IDDResponseCode>();
    code->SetNumber(rc.number);
    code->SetKind(rc.kind);
    code->SetDescription(rc.description);
    code->SetHelp("");
    present(obj->ResponseCodes(), command.name)->Add(code);
  }
  return obj;
}

}  // namespace kernel
