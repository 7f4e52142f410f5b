/*
 * Binds the loaded component to a reference host and checks values against the types the
 * description gives its variables. The constructor registers every item with recording off, then
 * clears the recorder and restarts numbering, so a later trace starts empty. apply and typed go
 * through typed_value_of; apply skips the range check or the whole check. unsendable_text builds,
 * on first use, the set of variables carried by universal and common-practice commands and keeps
 * it in packed_.
 */
#include "session.hpp"

#include <cmath>
#include <limits>

#include "hart/codec.hpp"
#include "refhost/hart_master.hpp"

namespace ddhost {

namespace {

// Commands below this number are universal or common practice: their texts are packed ASCII.
constexpr std::int32_t kFirstDeviceSpecificCommand = 128;

}  // namespace

// Session::typed; with `in_range` false only the kind is checked (a --set host value may lie
// outside its type, as a host's own value can: the component's wrapping of a counter is traced
// that way).
platform::Variant typed_value_of(Session& session, const std::string& name, const platform::Variant& value,
                                 const std::string& shown, bool in_range);

namespace {

}  // namespace

Session::Session(const std::string& library) : component(library) {
  host.attach(component.data_model);
  host.recorder().recording = false;
  host.register_all();
  host.recorder().clear();
  host.restart_numbering();
}

// Settings are applied in order: an unknown name throws after the earlier settings are already
// set.
void Session::apply(const std::vector<Setting>& settings, bool checked) {
  for (const auto& s : settings) {
    if (!host.find(s.name, host::kind::kVariable)) throw UsageError("--set: unknown variable \"" + s.name + "\"");
    host.set_value(s.name, checked ? s.value : typed_value_of(*this, s.name, s.value, "--set " + s.name + "=" + s.value.typed_string(), /*in_range=*/false));
  }
}

host::Ptr<refhost::RefItem> Session::require(const std::string& name, std::int32_t kind) {
  auto item = host.find(name, kind);
  if (item) return item;
  // kind -1 accepts any kind; a name that exists with another kind gets "is not a" instead of
  // "unknown item".
  if (kind >= 0 && host.find(name)) throw UsageError("\"" + name + "\" is not a " + kind_word(kind));
  throw UsageError("unknown item \"" + name + "\"");
}

std::set<std::string> Session::operands(const std::string& name) {
  std::set<std::string> out;
  // reading collects the names read while the variable is computed; the variable itself is removed
  // afterwards.
  for (const auto& r : host.reading([&] { host.compute_variable(name); })) out.insert(r.name);
  out.erase(name);
  return out;
}

}  // namespace ddhost

namespace ddhost {

platform::Variant Session::typed(const std::string& name, const platform::Variant& value, const std::string& shown) {
  return typed_value_of(*this, name, value, shown, true);
}

platform::Variant typed_value_of(Session& session, const std::string& name, const platform::Variant& value,
                                 const std::string& shown, bool in_range) {
  auto& host = session.host;
  using platform::Variant;
  using platform::VarType;
  auto var = host.compute_variable(name);
  auto type = std::dynamic_pointer_cast<refhost::RefTypeDesc>(var->type_desc_);
  // Without a type or type code the value is returned unchecked.
  if (!type || !type->type_code_) return value;  // nothing to check it against
  const auto code = *type->type_code_;
  const refhost::WireType wire{.code = code, .size = type->size_.value_or(0)};
  const auto want = refhost::value_type(wire);
  // A text type takes any value as text: a number becomes its to_text form, and an empty value
  // stays empty.
  if (want == VarType::Text) {
    if (value.empty()) return value;
    return value.type() == VarType::Text ? value : Variant::text(value.to_text());
  }
  if (value.empty()) return value;
  if (!value.is_numeric()) throw UsageError(shown + ": " + name + " takes a number, not the text " + in_quotes(value.to_text()));
  // With in_range false only the number-or-text kind has been checked.
  if (!in_range) return value;
  const double d = value.to_double();
  auto whole = [&](double lowest, double highest) {
    // Rejects infinities, NaN, fractions such as 2.5 and values outside [lowest, highest].
    if (!std::isfinite(d) || std::floor(d) != d || d < lowest || d > highest) {
      char range[80];
      std::snprintf(range, sizeof range, "a whole number from %.0f to %.0f", lowest, highest);
      throw UsageError(shown + ": " + name + " takes " + range);
    }
    return d;
  };
  // An integer within what its field holds: signed or unsigned, of its size in bytes.
  if (want != VarType::F32 && want != VarType::F64 && wire.size >= 1 && wire.size <= 4) {
    // span is 2^(8·size): two bytes give -32768..32767 when signed and 0..65535 otherwise.
    const double span = std::ldexp(1.0, 8 * wire.size);
    if (code == host::type_code::kSigned)
      whole(-span / 2, span / 2 - 1);
    else
      whole(0, span - 1);
  }
  // Kept in the type it was given in (the host converts as it reads): only its fit is checked.
  switch (want) {
    case VarType::U8: whole(0, 255); break;
    case VarType::I16: whole(INT16_MIN, INT16_MAX); break;
    // An unsigned field of four or more bytes may reach 4294967295 even though the value type is
    // I32.
    case VarType::I32:
      if (code != host::type_code::kSigned && wire.size >= 4)
        whole(0, 4294967295.0);  // an unsigned four-byte integer: i32, or f64 above its range
      else
        whole(INT32_MIN, INT32_MAX);
      break;
    case VarType::F32:
      // Only finite values above float's largest magnitude are refused; infinities pass this
      // check.
      if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
        throw UsageError(shown + ": " + name + " takes a single-precision real");
      break;
    default: break;
  }
  return value;
}

std::string Session::unsendable_text(const std::string& name, const platform::Variant& value) {
  if (value.type() != platform::VarType::Text) return {};
  auto var = host.compute_variable(name);
  auto type = std::dynamic_pointer_cast<refhost::RefTypeDesc>(var->type_desc_);
  if (!type || type->type_code_.value_or(-1) != host::type_code::kText) return {};
  const auto size = static_cast<std::size_t>(type->size_.value_or(0));
  const auto& text = value.as_text();
  // A size of 0 skips the length check; size 8 with 10 characters gives "holds 10 characters; it
  // has room for 8".
  if (size > 0 && text.size() > size)
    return "holds " + std::to_string(text.size()) + " characters; it has room for " + std::to_string(size);
  // Built once: the variables referenced by the request and reply items of every transaction of
  // every command numbered below 128.
  if (!packed_) {
    packed_.emplace();
    for (const auto& item : host.items().all()) {
      if (item->kind() != host::kind::kCommand) continue;
      auto cmd = host.compute_command_afresh(item->name());
      if (cmd->number_.value_or(kFirstDeviceSpecificCommand) >= kFirstDeviceSpecificCommand) continue;
      auto list = std::dynamic_pointer_cast<refhost::RefTransactionList>(cmd->transactions_);
      for (const auto& tr : list ? list->items_ : std::vector<host::Ptr<host::IDDTransaction>>{}) {
        auto t = std::dynamic_pointer_cast<refhost::RefTransaction>(tr);
        if (!t) continue;
        for (const auto& items : {t->request_, t->reply_}) {
          auto l = std::dynamic_pointer_cast<refhost::RefDataItemList>(items);
          for (const auto& i : l ? l->items_ : std::vector<host::Ptr<host::IDDDataItem>>{})
            if (auto d = std::dynamic_pointer_cast<refhost::RefDataItem>(i); d && d->ref_) packed_->insert(refhost::ref_name_of(d->ref_));
        }
      }
    }
  }
  // A variable no universal command carries may hold any characters.
  if (!packed_->count(name)) return {};
  try {
    // Packing is tried only to catch its CodecError; the packed result is discarded.
    hart::codec::pack_ascii(text, size);
  } catch (const hart::codec::CodecError& e) {
    return std::string("cannot be sent as packed ASCII (capitals, digits and signs): ") + e.what();
  }
  return {};
}

}  // namespace ddhost
