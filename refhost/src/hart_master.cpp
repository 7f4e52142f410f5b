/*
 * Acts as a HART master for the reference host: it turns the component's command descriptions into
 * request frames on a FrameLink and decodes the replies back into named values. A method's
 * exchange takes this path through transfer. transfer finds the device when no identity is known
 * and resolves the layout, which is kept in the MasterMemory shared through the host.
 * build_request then encodes the host's values, send and attempt send with retries and wait out
 * busy or delayed answers, and decode_reply maps the reply. Observers hear of each frame record
 * and a gate of each transfer, while a Recorder::Aside keeps this work out of the component's
 * traces.
 */
#include "refhost/hart_master.hpp"

#include <exception>
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <thread>

#include "hart/codec.hpp"
#include "refhost/host.hpp"

namespace refhost {

namespace {

namespace type_code = host::type_code;
// Commands below this number are universal or common practice: their texts are packed ASCII.
constexpr std::int32_t kFirstDeviceSpecificCommand = 128;

// A failure of the exchange that the method sees as a failed send, with its reason.
struct Unsound {
  // Thrown anywhere below transfer and caught there, where why becomes the transfer's error and
  // the transfer counts as failed.
  std::string why;
};

// The variant a host keeps for an integer of this type.
Variant integer_variant(const WireType& t, std::int64_t v) {
  // Signed fields of up to two bytes give i16 and wider ones give i32. Unsigned one-byte fields
  // give u8. Other integer kinds give i32 up to 2147483647 and f64 above that, so a four-byte
  // 4294967295 becomes f64.
  if (t.code == type_code::kSigned) return t.size <= 2 ? Variant::i16(static_cast<std::int16_t>(v)) : Variant::i32(static_cast<std::int32_t>(v));
  if (t.size == 1) return Variant::u8(static_cast<std::uint8_t>(v));
  if (v <= std::numeric_limits<std::int32_t>::max()) return Variant::i32(static_cast<std::int32_t>(v));
  return Variant::f64(static_cast<double>(v));
}

std::int64_t whole_number(const Variant& value, const std::string& what) {
  // Rejects non-finite values, fractions and magnitudes above 4294967295. Negative whole numbers
  // pass, and the caller checks the field's own range afterwards.
  const double d = value.to_double();
  if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 4294967295.0)
    throw hart::codec::CodecError(value.to_text() + " is not a whole number for " + what);
  return static_cast<std::int64_t>(d);
}

bool is_integer_type(std::int32_t code) {
  return code == type_code::kSigned || code == type_code::kUnsigned || code == type_code::kEnumerated || code == type_code::kBitEnumerated ||
         code == type_code::kIndex;
}

}  // namespace

// Reals take 4 bytes and dates 3 bytes whatever the size. A packed text's size counts characters,
// so its width is packed_size of that size.
std::size_t WireType::width() const {
  switch (code) {
    case type_code::kFloat: return 4;
    case type_code::kText: return packed ? hart::codec::packed_size(static_cast<std::size_t>(size)) : static_cast<std::size_t>(size);
    case type_code::kDate: return 3;
    default: return static_cast<std::size_t>(size);
  }
}

platform::VarType value_type(const WireType& t) {
  switch (t.code) {
    case type_code::kFloat: return platform::VarType::F32;
    case type_code::kText:
    case type_code::kDate: return platform::VarType::Text;
    // The type is read off integer_variant at 0, so a four-byte unsigned reports I32 even though
    // values above 2147483647 decode to F64.
    default: return integer_variant(t, 0).type();
  }
}

Variant decode_value(const WireType& t, std::span<const std::uint8_t> bytes) {
  switch (t.code) {
    case type_code::kFloat: return Variant::f32(hart::codec::get_float(bytes));
    case type_code::kSigned: return integer_variant(t, hart::codec::get_signed(bytes));
    case type_code::kText: {
      auto text = t.packed ? hart::codec::unpack_ascii(bytes) : hart::codec::get_latin1(bytes);
      while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
      return Variant::text(std::move(text));
    }
    case type_code::kDate: return Variant::text(hart::codec::date_text(hart::codec::get_date(bytes)));
    default:
      // Any type code outside the integer kinds, unknown codes included, throws a CodecError.
      if (!is_integer_type(t.code)) throw hart::codec::CodecError("type code " + std::to_string(t.code) + " has no encoding");
      return integer_variant(t, hart::codec::get_unsigned(bytes));
  }
}

void encode_value(const WireType& t, const Variant& value, std::span<std::uint8_t> out) {
  // An empty value is refused before the type is looked at.
  if (value.empty()) throw hart::codec::CodecError("there is no value to send");
  switch (t.code) {
    case type_code::kFloat: {
      const double d = value.to_double();
      // Finite values beyond single precision are refused; non-finite ones are passed on as they
      // are.
      if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
        throw hart::codec::CodecError(value.to_text() + " is beyond a single-precision real");
      hart::codec::put_float(out, static_cast<float>(d));
      return;
    }
    case type_code::kText:
      if (t.packed)
        hart::codec::pack_ascii(out, value.to_text());
      else
        hart::codec::put_latin1(out, value.to_text());
      return;
    case type_code::kDate: hart::codec::put_date(out, hart::codec::parse_date(value.to_text())); return;
    case type_code::kSigned: {
      // whole_number comes first, so 2.5 is refused as a fraction before the width check;
      // fits_signed then decides for the field's byte count.
      auto v = whole_number(value, "a signed field");
      if (!hart::codec::fits_signed(v, out.size()))
        throw hart::codec::CodecError(value.to_text() + " does not fit a signed field of " + std::to_string(out.size()) + " bytes");
      hart::codec::put_signed(out, static_cast<std::int32_t>(v));
      return;
    }
    default: {
      if (!is_integer_type(t.code)) throw hart::codec::CodecError("type code " + std::to_string(t.code) + " has no encoding");
      auto v = whole_number(value, "an unsigned field");
      if (!hart::codec::fits_unsigned(v, out.size()))
        throw hart::codec::CodecError(value.to_text() + " does not fit an unsigned field of " + std::to_string(out.size()) + " bytes");
      hart::codec::put_unsigned(out, static_cast<std::uint32_t>(v));
    }
  }
}

// ---- the master ----

// The layouts of one command and transaction, by the values their descriptions read: the
// component reads the same variables (the index variables) for every description of one command,
// so the layouts are kept by those variables' values. A description that reads other variables
// starts the collection anew.
struct MasterMemory {
  struct Known {
    std::vector<std::string> names;  // what the descriptions read, in order
    std::map<std::vector<std::string>, HartMaster::Layout> by_values;  // the values' typed texts
  };
  std::map<std::pair<std::int32_t, std::int32_t>, Known> layouts;  // by command and transaction asked
  // The wire type of each variable a layout names, once the component described it: universal
  // and common-practice commands (packed texts) apart from the device's own.
  std::unordered_map<std::string, WireType> types[2];
};

HartMaster::HartMaster(RefHost& host, std::unique_ptr<hart::FrameLink> link) : host_(host), link_(std::move(link)) {
  // The first master made for a host creates the memory, and later masters of the same host reuse
  // its layouts and wire types.
  if (!host.master_memory) host.master_memory = std::make_shared<MasterMemory>();
  memory_ = host.master_memory;
}

// Copy on write: the list is copied with the new entry and swapped in under the lock, so a
// notification that already holds the old list goes on unchanged. Ids start at 1.
HartMaster::ObserverId HartMaster::add_observer(FrameObserver observer) {
  std::lock_guard lock(observers_mutex_);
  auto entry = std::make_shared<Observer>();
  entry->id = ++last_observer_;
  entry->fn = std::move(observer);
  auto next = std::make_shared<Observers>(observers_ ? *observers_ : Observers{});
  next->push_back(std::move(entry));
  observers_ = std::move(next);
  return last_observer_;
}

// The entry is marked as well as dropped because a notification may still be walking a snapshot
// that holds it. An unknown id leaves the list as it was.
void HartMaster::remove_observer(ObserverId id) {
  std::lock_guard lock(observers_mutex_);
  if (!observers_) return;
  auto next = std::make_shared<Observers>();
  for (const auto& o : *observers_) {
    if (o->id == id)
      o->removed = true;  // a snapshot being told skips it from now on
    else
      next->push_back(o);
  }
  observers_ = std::move(next);
}

// Nothing is told while muted_ is above zero. The callbacks run on a snapshot with the lock
// released, so a callback may add or remove observers.
void HartMaster::notify(const FrameRecord& record) {
  if (muted_ > 0) return;
  std::shared_ptr<const Observers> snapshot;
  {
    std::lock_guard lock(observers_mutex_);
    snapshot = observers_;
  }
  if (!snapshot) return;
  for (const auto& o : *snapshot)
    if (!o->removed) o->fn(record);
}

std::string HartMaster::command_name(std::int32_t number) {
  auto name = host_.command_name(number);
  // An empty name means the description has no such command, and it is reported as a failed send.
  if (name.empty()) throw Unsound{"the description has no command " + std::to_string(number)};
  return name;
}

namespace {

// The host's own objects are looked at in place: no reference counts change.
template <class Field>
std::vector<Field> fields_of(const Ptr<host::IDDDataItemList>& list) {
  std::vector<Field> out;
  const auto* items = dynamic_cast<const RefDataItemList*>(list.get());
  if (items == nullptr) return out;
  out.reserve(items->items_.size());
  for (const auto& i : items->items_) {
    // Entries that exact_cast rejects are skipped, so field positions count only the fields that
    // are kept.
    const auto* item = exact_cast<const RefDataItem>(i.get());
    if (item == nullptr) continue;
    Field f;
    f.mask = item->mask_.value_or(0);
    // A kind of 0 marks a constant byte, truncated to 8 bits. Any other kind, or no kind, is a
    // reference by name, and that name may be empty when an index names no element. Unset masks
    // are 0.
    if (item->kind_.value_or(1) == 0) {
      f.constant = true;
      f.value = static_cast<std::uint8_t>(item->constant_.value_or(0));
    } else {
      f.name = ref_name_of(item->ref_);
    }
    out.push_back(std::move(f));
  }
  return out;
}

}  // namespace

// The layout as the component describes it now: the references follow the index variables'
// current values. What the component described last is kept with the values it read then, and
// stands while they are all still the host's.
const HartMaster::Layout& HartMaster::layout(std::int32_t command, std::int32_t transaction) {
  // operator[] makes an empty entry the first time a command and transaction are asked for.
  auto& known = memory_->layouts[std::make_pair(command, transaction)];
  auto values_of = [&](const std::vector<std::string>& names) {
    std::vector<std::string> values;
    values.reserve(names.size());
    for (const auto& n : names) values.push_back(host_.value(n).typed_string());
    return values;
  };
  // A hit needs the current values of the remembered variables, as typed texts, to equal a key
  // exactly. A description that read no variables is kept under the empty key and always hits.
  if (!known.by_values.empty())
    if (auto it = known.by_values.find(values_of(known.names)); it != known.by_values.end()) return it->second;
  auto name = command_name(command);
  Layout fresh;
  // reading reports each variable that the fresh description read, with its value, in order.
  auto reads = host_.reading([&] { fresh = layout_afresh(name, command, transaction); });
  std::vector<std::string> names, values;
  for (auto& r : reads) {
    names.push_back(std::move(r.name));
    values.push_back(r.value.typed_string());
  }
  // When the description read other variables than before, the layouts kept under the old ones are
  // dropped. For example, if command 9 read slot as 1 and then as 2, both layouts are kept; once
  // it reads another variable, only the new layout remains.
  if (names != known.names) {
    known.names = std::move(names);
    known.by_values.clear();
  }
  // insert_or_assign replaces any layout already kept under the same values.
  return known.by_values.insert_or_assign(std::move(values), std::move(fresh)).first->second;
}

HartMaster::Layout HartMaster::layout_afresh(const std::string& name, std::int32_t command, std::int32_t transaction) {
  auto cmd = host_.compute_command_afresh(name);
  const auto* list = dynamic_cast<const RefTransactionList*>(cmd->transactions_.get());
  std::string numbers;
  for (const auto& tr : list != nullptr ? list->items_ : std::vector<Ptr<host::IDDTransaction>>{}) {
    const auto* t = exact_cast<const RefTransaction>(tr.get());
    if (t == nullptr) continue;
    const auto number = t->number_.value_or(0);
    // A negative transaction takes the first transaction of the reference class; otherwise the
    // first whose number matches is taken, with an unset number counting as 0. The operation also
    // defaults to 0.
    if (transaction < 0 || number == transaction)
      return {number, cmd->operation_.value_or(0), fields_of<Field>(t->request_), fields_of<Field>(t->reply_)};
    numbers += (numbers.empty() ? "" : ", ") + std::to_string(number);
  }
  // The error lists the transaction numbers the command does have, for example "(it has 0, 1)".
  throw Unsound{"command " + std::to_string(command) + " has no transaction " + std::to_string(transaction) +
                (numbers.empty() ? "" : " (it has " + numbers + ")")};
}

WireType HartMaster::wire_type(const std::string& variable, std::int32_t command) {
  auto var = exact_pointer_cast<RefVariable>(host_.find(variable, host::kind::kVariable));
  if (!var) throw Unsound{"\"" + variable + "\" is no variable"};
  // The variable is computed on demand before its type is read.
  if (!var->computed) host_.compute_variable(variable);
  const auto* type = exact_cast<const RefTypeDesc>(var->type_desc_.get());
  if (type == nullptr || !type->type_code_) throw Unsound{variable + " has no type"};
  // Packing follows the command number alone: below 128, texts are packed ASCII.
  WireType w{.code = *type->type_code_, .size = type->size_.value_or(0), .packed = command < kFirstDeviceSpecificCommand};
  // Reals and dates carry their own width; every other type needs a positive size.
  if (w.code != type_code::kFloat && w.code != type_code::kDate && w.size <= 0) throw Unsound{variable + " has no size"};
  return w;
}

const WireType& HartMaster::wire_type(const Field& field, std::int32_t command) {
  // Each field caches its type, which is written through a const reference and so must be mutable,
  // and the shared memory also caches it per variable name. When wire_type throws, nothing is
  // cached and the next try asks again.
  if (!field.type) {
    auto& known = memory_->types[command < kFirstDeviceSpecificCommand ? 1 : 0];
    auto it = known.find(field.name);
    if (it == known.end()) it = known.emplace(field.name, wire_type(field.name, command)).first;
    field.type = it->second;
  }
  return *field.type;
}

namespace {

// Where the fields of a frame lie: fields with disjoint masks share the bytes of the first.
struct Placer {
  std::size_t at = 0;
  std::size_t group_at = 0, group_width = 0;
  std::int32_t group_mask = 0;
  // Example: two one-byte fields with masks 0x0F and 0xF0 both land at 0, and at advances by 1. A
  // third with 0x0F overlaps, so it opens a new group at 1. A field without a mask never joins a
  // group and ends the current one, and fields share bytes only when their widths match.
  std::size_t place(std::size_t width, std::int32_t mask) {
    if (mask != 0 && group_mask != 0 && group_width == width && (group_mask & mask) == 0) {
      group_mask |= mask;
      return group_at;
    }
    group_at = at;
    group_width = width;
    group_mask = mask;
    at += width;
    return group_at;
  }
};

// The number of zero bits below the mask's lowest set bit, so 0x30 gives 4. It is called only with
// a nonzero mask.
unsigned shift_of(std::int32_t mask) { return static_cast<unsigned>(std::countr_zero(static_cast<std::uint32_t>(mask))); }

}  // namespace

std::vector<std::uint8_t> HartMaster::build_request(Transfer& t, const Layout& l, const ValueOf& value_of) {
  std::vector<std::uint8_t> data;
  Placer placer;
  std::size_t position = 0;
  struct Placed {
    WireType type;
    std::size_t at, width;
    std::int32_t mask;
  };
  std::vector<Placed> placed;  // of the variables, in the order of t.request's variables
  for (const auto& f : l.request) {
    // position counts from 1 and is used only in messages.
    ++position;
    if (f.constant) {
      // A constant always takes a byte of its own and ends any group.
      data.resize(placer.place(1, 0) + 1);
      data.back() = f.value;
      // Constants go into t.request without a name and into placed as well, so both lists stay in
      // step and index i of one matches index i of the other.
      t.request.push_back({"", Variant::u8(f.value)});
      placed.push_back({WireType{.code = type_code::kUnsigned, .size = 1}, data.size() - 1, 1, 0});
      continue;
    }
    if (f.name.empty())
      throw Unsound{"request field " + std::to_string(position) + " of command " + std::to_string(t.command) +
                    " refers to nothing: its index variable names no element"};
    const auto& type = wire_type(f, t.command);
    // A given value_of replaces the host's values for every field.
    const auto value = value_of ? value_of(f.name) : host_.value(f.name);
    const auto width = type.width();
    const auto at = placer.place(width, f.mask);
    // Growing only when needed keeps the bytes that a grouped field already wrote.
    if (data.size() < at + width) data.resize(at + width);
    try {
      if (f.mask == 0) {
        encode_value(type, value, std::span(data).subspan(at, width));
      } else {
        std::vector<std::uint8_t> own(width);
        encode_value(type, value, own);
        // The encoded value is moved up to the mask's lowest bit and must stay inside the mask.
        // With 0x30, 2 becomes 0x20 and fits, while 4 becomes 0x40 and is refused.
        const auto bits = hart::codec::get_unsigned(own) << shift_of(f.mask);
        if ((bits & ~static_cast<std::uint32_t>(f.mask)) != 0)
          throw hart::codec::CodecError(value.to_text() + " does not fit the field's bits");
        // The bits are or-ed into the bytes the group holds so far and written back in place.
        hart::codec::put_unsigned(own, (hart::codec::get_unsigned(std::span(data).subspan(at, width)) | bits));
        std::copy(own.begin(), own.end(), data.begin() + static_cast<long>(at));
      }
    } catch (const hart::codec::CodecError& e) {
      throw Unsound{"cannot send " + f.name + " = " + (value.empty() ? "(no value)" : value.to_text()) + ": " + e.what()};
    } catch (const platform::Error& e) {
      throw Unsound{"cannot send " + f.name + ": " + e.what()};
    }
    t.request.push_back({f.name, value});
    placed.push_back({type, at, width, f.mask});
  }
  // What the bytes carry, decoded as a reply's fields are: packed ASCII in capitals, reals in
  // single precision.
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const auto& p = placed[i];
    const auto raw = std::span<const std::uint8_t>(data).subspan(p.at, p.width);
    try {
      // A field that will not decode is shown as its error in parentheses instead of failing the
      // request. Masked fields are read back through their own mask.
      t.sent.push_back({t.request[i].name, p.mask == 0 ? decode_value(p.type, raw)
                                                       : integer_variant(p.type, (hart::codec::get_unsigned(raw) & static_cast<std::uint32_t>(p.mask)) >> shift_of(p.mask))});
    } catch (const hart::codec::CodecError& e) {
      t.sent.push_back({t.request[i].name, Variant::text(std::string("(") + e.what() + ")")});
    }
  }
  return data;
}

void HartMaster::decode_reply(Transfer& t, const Layout& l, const hart::FrameView& reply) {
  t.response_code = reply.response_code;
  t.device_status = reply.device_status;
  if ((reply.response_code & 0x80) != 0) {  // the device did not understand the request
    // The byte moves to comm_status and the response code becomes 0; no reply values are taken.
    t.comm_status = reply.response_code;
    t.response_code = 0;
    return;
  }
  // The reply's fields begin with the two status bytes.
  std::vector<std::uint8_t> bytes = {reply.response_code, reply.device_status};
  // The layout's offsets count from the response code, so the first data byte sits at offset 2.
  bytes.insert(bytes.end(), reply.data.begin(), reply.data.end());
  // An error reply may carry the status bytes alone.
  const bool status_only = reply.data.empty() && reply.response_code != 0;
  std::vector<FieldValue> values;
  values.reserve(l.reply.size());
  Placer placer;
  std::size_t position = 0;
  for (const auto& f : l.reply) {
    ++position;
    // For a status-only reply alone, decoding stops quietly at the first field that starts past
    // the received bytes, and the length check below is skipped.
    if (status_only && placer.at >= bytes.size()) break;
    auto where = [&] { return "reply field " + std::to_string(position) + " of command " + std::to_string(t.command); };
    if (f.constant) {
      const auto at = placer.place(1, 0);
      if (at >= bytes.size()) throw Unsound{"the reply is too short: " + where() + " lies beyond its " + std::to_string(bytes.size()) + " bytes"};
      // A constant that the device answered differently fails the transfer.
      if (bytes[at] != f.value)
        throw Unsound{where() + " is the constant " + std::to_string(f.value) + ", the device sent " + std::to_string(bytes[at])};
      continue;
    }
    if (f.name.empty()) throw Unsound{where() + " refers to nothing: its index variable names no element"};
    const auto& type = wire_type(f, t.command);
    const auto width = type.width();
    const auto at = placer.place(width, f.mask);
    if (at + width > bytes.size())
      throw Unsound{"the reply is too short: " + f.name + " (" + where() + ") lies beyond its " + std::to_string(bytes.size()) + " bytes"};
    const auto raw = std::span<const std::uint8_t>(bytes).subspan(at, width);
    try {
      if (f.mask == 0)
        values.push_back({f.name, decode_value(type, raw)});
      else
        values.push_back({f.name, integer_variant(type, (hart::codec::get_unsigned(raw) & static_cast<std::uint32_t>(f.mask)) >> shift_of(f.mask))});
    } catch (const hart::codec::CodecError& e) {
      throw Unsound{"the reply's " + f.name + " is unsound: " + e.what()};
    }
  }
  // The layout must use every byte. For example, two status fields and a real end at 6, which fits
  // 4 data bytes, while 5 data bytes are too long. The message counts data bytes, so it subtracts
  // the two status bytes.
  if (!status_only && placer.at != bytes.size())
    throw Unsound{"the reply is too long: the layout of command " + std::to_string(t.command) + " takes " +
                  std::to_string(placer.at - 2) + " data bytes, the device sent " + std::to_string(reply.data.size())};
  t.reply = std::move(values);
}

std::chrono::milliseconds HartMaster::timeout() const {
  // The master's own timeout is used when it is positive; otherwise the link's is used.
  return reply_timeout.count() > 0 ? reply_timeout : link_->reply_timeout();
}

namespace {

// Whether a frame heard on the link answers this master: a reply with its master bit. Bursts,
// requests (another master's, or an echo) and replies to the other master are passed over.
bool answers(const hart::FrameView& f, const hart::Address& to) {
  // Only the frame type and the master bit are checked here; decode_expected checks the full
  // address later.
  return f.type == hart::FrameType::Reply && f.address.primary_master == to.primary_master;
}

// At most this many frames not for this master are passed over while waiting for one reply
// (a burst device sends about three a second; the deadline ends the wait long before).
constexpr std::size_t kMostSkipped = 64;

// Busy (32) and delayed responses (33 initiated, 34 running, 35 dead) of a gateway.
constexpr std::uint8_t kBusy = 32, kDelayedInitiated = 33, kDelayedRunning = 34, kDelayedDead = 35;

// Code 35 falls to the default text; attempt reports it with its own message.
std::string pending_text(std::uint8_t code) {
  switch (code) {
    case kBusy: return "busy (response code 32)";
    case kDelayedInitiated: return "delayed response initiated (response code 33)";
    case kDelayedRunning: return "delayed response running (response code 34)";
    default: return "response code " + std::to_string(code);
  }
}

std::string seconds_text(std::chrono::steady_clock::duration d) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(d).count());
  return text;
}

}  // namespace

HartMaster::Outcome HartMaster::attempt(Transfer& t, const hart::Address& address, FrameRecord& record) {
  // One deadline covers opening, sending and every wait for a reply, the frames passed over
  // included.
  const auto deadline = hart::deadline_in(timeout());
  auto skipped_text = [&] {
    return record.skipped.empty() ? std::string()
                                  : " (" + std::to_string(record.skipped.size()) + " frame" + (record.skipped.size() == 1 ? "" : "s") +
                                        " for another master or in burst mode passed over)";
  };
  try {
    if (!link_->is_open()) link_->open(deadline);
    auto bytes = link_->transfer(record.request, deadline);
    for (;;) {
      std::optional<hart::FrameView> heard;
      try {
        // A frame that does not decode ends the attempt as a retry, and its bytes are kept as the
        // reply.
        heard = hart::decode(bytes);
      } catch (const hart::FrameError& e) {
        record.reply = std::move(bytes);
        t.failed = true;
        t.link_failure = hart::LinkError::Kind::Malformed;
        t.error = std::string("unsound reply: ") + e.what() + skipped_text();
        return Outcome::Retry;
      }
      if (answers(*heard, address)) break;
      record.skipped.push_back(std::move(bytes));
      // The 65th frame passed over ends the attempt as a timeout.
      if (record.skipped.size() > kMostSkipped) {
        t.failed = true;
        t.link_failure = hart::LinkError::Kind::Timeout;
        t.error = "no reply: more than " + std::to_string(kMostSkipped) + " frames for another master or in burst mode came, and no reply";
        return Outcome::Retry;
      }
      bytes = link_->receive(deadline);
    }
    record.reply = std::move(bytes);
  } catch (const hart::LinkError& e) {
    t.failed = true;
    t.link_failure = e.kind();
    t.error = std::string("no reply: ") + e.what() + skipped_text();
    // Only a refused connection is final; every other link error is worth a retry.
    if (e.kind() == hart::LinkError::Kind::Closed) link_->close();  // the next attempt opens it again
    return e.kind() == hart::LinkError::Kind::Refused ? Outcome::Fail : Outcome::Retry;
  }
  try {
    // A reply to this master that does not match the request ends the transfer without a retry.
    record.reply_frame = hart::decode_expected(record.reply, hart::FrameType::Reply, address);
  } catch (const hart::FrameError& e) {
    t.failed = true;
    t.error = std::string("unsound reply: ") + e.what();
    return Outcome::Fail;
  }
  if (record.reply_frame->command != t.command) {
    t.failed = true;
    t.error = "unsound reply: it answers command " + std::to_string(record.reply_frame->command) + ", not " + std::to_string(t.command);
    return Outcome::Fail;
  }
  // The device's report that the request reached it damaged: worth sending again.
  if ((record.reply_frame->response_code & 0x80) != 0) return Outcome::CommError;
  const auto code = record.reply_frame->response_code;
  // Busy and delayed answers still in progress go back to send, which asks again without spending
  // an attempt.
  if (code == kBusy || code == kDelayedInitiated || code == kDelayedRunning) return Outcome::Pending;
  if (code == kDelayedDead) {
    t.failed = true;
    t.link_failure = hart::LinkError::Kind::Timeout;
    t.error = "the gateway gave the request up: delayed response dead (response code 35); the device's answer is not known";
    return Outcome::Fail;
  }
  return Outcome::Reply;
}

bool HartMaster::send(Transfer& t, const hart::Address& address, const std::vector<std::uint8_t>& data, FrameRecord& record) {
  const hart::Frame frame{.type = hart::FrameType::Request, .address = address, .command = static_cast<std::uint8_t>(t.command), .data = data};
  // retries 2 gives 3 attempts, and a negative count still gives 1.
  const int attempts = 1 + std::max(0, retries);
  std::vector<std::string> reasons;  // of the failed attempts, each once, in order
  if (dead_) {  // within a procedure, a link that a new connection did not cure
    // The request is still encoded into the record, so observers can see what was not sent.
    record.request = hart::encode(frame, link_->request_preambles());
    record.request_frame = hart::decode(record.request);
    t.failed = true;
    t.link_failure = dead_->kind;
    t.error = "not sent: the link is dead (" + dead_->why + ")";
    return false;
  }
  bool link_only = true;  // every attempt so far failed on the link itself
  std::optional<std::chrono::steady_clock::time_point> pending_since;  // the first busy or delayed answer
  int pending = 0;                                                    // such answers so far
  auto wait = delayed_interval;
  for (int n = 1;; ++n) {
    record.attempt = n;
    // Each attempt starts from a clean record and transfer state and is encoded again with the
    // link's current preamble count.
    record.request = hart::encode(frame, link_->request_preambles());
    record.request_frame = hart::decode(record.request);
    record.reply.clear();
    record.reply_frame.reset();
    record.skipped.clear();
    t.failed = false;
    t.error.clear();
    t.link_failure.reset();
    const auto outcome = attempt(t, address, record);
    if (outcome == Outcome::Pending) {
      // Neither a success nor a refusal: the same request again, until the answer is another.
      const auto now = std::chrono::steady_clock::now();
      if (!pending_since) pending_since = now;
      ++pending;
      const auto code = record.reply_frame->response_code;
      // The deadline counts from the first busy or delayed answer, not from the first attempt.
      const auto left = *pending_since + delayed_deadline - now;
      if (left <= std::chrono::steady_clock::duration::zero()) {
        t.failed = true;
        t.link_failure = hart::LinkError::Kind::Timeout;
        t.error = "the gateway still answers " + pending_text(code) + " after " + std::to_string(pending) + " tries in " +
                  seconds_text(now - *pending_since) + " (the deadline for busy and delayed answers is " +
                  seconds_text(delayed_deadline) + "); the device's answer is not known";
        return false;
      }
      notify(record);
      // Pauses double from delayed_interval up to eight times that interval and never run past the
      // deadline. With an interval of 1 s they run 1, 2, 4, 8, 8 s.
      const auto pause = std::min<std::chrono::steady_clock::duration>(wait, left);
      if (progress)
        progress("command " + std::to_string(t.command) + ": " + pending_text(code) + ", asking again in " + seconds_text(pause) +
                 " (" + seconds_text(now - *pending_since) + " of " + seconds_text(delayed_deadline) + ")");
      std::this_thread::sleep_for(pause);
      wait = std::min(wait * 2, delayed_interval * 8);
      --n;  // the same attempt: nothing failed
      continue;
    }
    // A comm error on the last attempt still counts as answered, so the caller sees the 0x80 code
    // in the reply frame.
    if (outcome == Outcome::Reply || (outcome == Outcome::CommError && n == attempts)) return true;
    const std::string why = outcome == Outcome::CommError
                                ? "the device reports a " + hart::communication_error_text(record.reply_frame->response_code)
                                : t.error;
    // Each distinct reason is kept once, in the order it first came.
    if (std::find(reasons.begin(), reasons.end(), why) == reasons.end()) reasons.push_back(why);
    if (outcome == Outcome::CommError || record.reply_frame || !t.link_failure || *t.link_failure == hart::LinkError::Kind::Malformed)
      link_only = false;
    if (outcome == Outcome::Fail || n == attempts) {
      // With more than one attempt, the error lists every distinct reason.
      if (n > 1) {
        std::string all;
        for (const auto& r : reasons) all += (all.empty() ? "" : "; ") + r;
        t.error = "gave up after " + std::to_string(n) + " attempts: " + all;
      }
      // Within a procedure, a link that failed on every attempt is marked dead, so the procedure's
      // later sends fail at once.
      if (procedures_ > 0 && link_only && t.link_failure) dead_ = Dead{*t.link_failure, t.error};
      // The last attempt is not notified here; the caller notifies it.
      return false;
    }
    notify(record);  // the failed attempt, as it went
  }
}

bool HartMaster::learn_identity(const hart::FrameView& reply, std::string* why) {
  // Only a response code of 0 carries an identity.
  if (reply.response_code != 0) {
    if (why != nullptr) *why = "it answered command 0 with response code " + std::to_string(reply.response_code);
    return false;
  }
  try {
    identity_ = hart::decode_identity(reply.data);
  } catch (const hart::FrameError& e) {
    if (why != nullptr) *why = e.what();
    return false;
  }
  // As many preambles as the device asked for (on a link that carries them).
  link_->set_request_preambles(identity_->request_preambles);
  return true;
}

std::string HartMaster::not_found() const {
  return tag.empty() ? "no device identifies itself at polling address " + std::to_string(polling_address)
                     : "no device answers to the tag \"" + tag + "\"";
}

bool HartMaster::find_device(std::string& why, std::optional<hart::LinkError::Kind>& kind) {
  // By its tag (command 11, to the broadcast address) or by its polling address (command 0); both
  // replies carry the identity.
  const bool by_tag = !tag.empty();
  // Command 11 goes to the broadcast long address with the tag as packed ASCII data; command 0
  // goes to the polling address without data.
  Transfer id{.command = by_tag ? 11 : 0};
  FrameRecord record;
  record.transfer = &id;
  record.identification = true;
  const bool answered = by_tag ? send(id, hart::Address::long_address({}), hart::codec::pack_ascii(tag, 8), record)
                               : send(id, hart::Address::polling_address(polling_address), {}, record);
  // Reset on every search, so it holds only this search's comm error.
  last_comm_error_ = 0;
  if (answered && (record.reply_frame->response_code & 0x80) != 0) {
    // Retried already: the request keeps reaching the device damaged.
    last_comm_error_ = record.reply_frame->response_code;
    why = "the device reports a " + hart::communication_error_text(last_comm_error_);
    kind = hart::LinkError::Kind::Malformed;
  } else if (answered && record.reply_frame->response_code != 0) {
    // A nonzero response code leaves kind unset, so identify falls back to Malformed.
    why = "the device answered command " + std::to_string(id.command) + " with response code " +
          std::to_string(record.reply_frame->response_code);
  } else if (answered) {
    // A reply that yields no identity marks the identification transfer as failed for the
    // observers.
    if (!learn_identity(*record.reply_frame, &why)) {
      id.failed = true;
      id.error = why;
    }
  } else {
    why = id.error;
    kind = id.link_failure;
  }
  // The identification is notified however it ended, and the result is whether an identity is
  // known now.
  notify(record);
  return identity_.has_value();
}

const hart::Identity& HartMaster::identify() {
  if (!identity_) {
    std::string why;
    std::optional<hart::LinkError::Kind> kind;
    // Throws a LinkError instead of returning; when the search gave no kind, the kind is
    // Malformed.
    if (!find_device(why, kind))
      throw hart::LinkError(kind.value_or(hart::LinkError::Kind::Malformed),
                            not_found() + " of " + link_->describe() + (why.empty() ? "" : ": " + why));
  }
  return *identity_;
}

// Sends raw bytes under a command number without a layout or a gate. The identity is found first,
// and failing to find it throws, while a failed send comes back as a failed reply with its error.
RawReply HartMaster::exchange(std::uint8_t command, const std::vector<std::uint8_t>& data) {
  const auto& id = identify();
  Transfer t{.command = command};
  // The Aside lasts until return, so nothing the host does for this exchange is counted or
  // recorded.
  Recorder::Aside aside(host_.recorder());
  FrameRecord record;
  record.transfer = &t;
  RawReply out;
  if (send(t, hart::Address::long_address(id.unique), data, record)) {
    const auto& f = *record.reply_frame;
    out.response_code = f.response_code;
    out.device_status = f.device_status;
    out.data.assign(f.data.begin(), f.data.end());
    t.response_code = f.response_code;
    t.device_status = f.device_status;
  } else {
    out.failed = true;
    out.error = t.error;
  }
  notify(record);
  return out;
}

Transfer HartMaster::transfer(std::int32_t command, std::int32_t transaction, const ValueOf& value_of) {
  Transfer t{.command = command, .transaction = transaction};
  Recorder::Aside aside(host_.recorder());
  FrameRecord record;
  record.transfer = &t;
  // The gate is told how every transfer ended, however it ends (of one that changes the device,
  // it was told before it went).
  Gate* gated = gate;
  struct Concluded {
    Gate*& gate;
    Transfer& t;
    // The count of exceptions in flight is taken at construction, so the destructor can tell when
    // this transfer is being left by a new exception, which then marks it failed.
    int unwinding = std::uncaught_exceptions();
    ~Concluded() {
      if (gate == nullptr) return;
      if (std::uncaught_exceptions() > unwinding && !t.failed) {
        t.failed = true;
        if (t.error.empty()) t.error = "the exchange ended in an error";
      }
      gate->after(t);
    }
  } concluded{gated, t};
  auto report = [&] {
    // Only a transfer whose request was encoded is reported; one that failed while resolving the
    // layout or building the request is not.
    if (!record.request.empty()) notify(record);
  };
  try {
    if (command < 0 || command > 255) throw Unsound{"command " + std::to_string(command) + " is not 0 to 255"};
    // A master finds the device with command 0 at its polling address before anything else.
    if (!identity_ && command != 0) {
      std::string why;
      std::optional<hart::LinkError::Kind> kind;
      if (!find_device(why, kind)) {
        t.link_failure = kind;
        throw Unsound{not_found() + (why.empty() ? "" : ": " + why)};
      }
    }
    const auto& l = layout(command, transaction);
    t.transaction = l.transaction;
    t.operation = l.operation;
    auto data = build_request(t, l, value_of);
    // The long address is used once the identity is known; command 0 without an identity goes to
    // the polling address.
    const auto address = identity_ ? hart::Address::long_address(identity_->unique) : hart::Address::polling_address(polling_address);
    if (gated != nullptr && t.operation != 0) gated->before(t);  // a refusal leaves the transfer here, before anything is sent
    // Set before send, so a transfer that a dead link refuses at once still counts as gone out.
    t.went_out = true;
    if (send(t, address, data, record)) {
      decode_reply(t, l, *record.reply_frame);
      // A command 0 sent without a known identity learns the identity from its reply.
      if (command == 0 && !identity_) learn_identity(*record.reply_frame, nullptr);
    }
  } catch (const Unsound& u) {
    // Only Unsound is caught here. Other exceptions leave the function, and Concluded still tells
    // the gate.
    t.failed = true;
    t.error = u.why;
    t.reply.clear();
  }
  // A failed send leaves no reply values behind either.
  if (t.failed) t.reply.clear();
  report();
  return t;
}

// ---- the services' link ----

Answer MasterLink::exchange(const Exchange& e) {
  // The method's own assignments count while the layout is resolved and the request built.
  std::function<std::optional<Variant>(std::string_view)> overlay = e.pending;
  // Restore puts the previous overlay back on every exit, exceptions included, so an exchange
  // nested inside another leaves the outer overlay in place.
  struct Restore {
    RefHost& host;
    const std::function<std::optional<Variant>(std::string_view)>* before;
    ~Restore() { host.value_overlay = before; }
  } restore{host_, host_.value_overlay};
  // overlay is a local copy, so the pointer stays valid for the whole transfer.
  host_.value_overlay = &overlay;
  // No value_of is passed, so the request is built from host_.value while the overlay is in place.
  auto t = master_.transfer(e.command, e.transaction);
  // Any failed transfer, a missing layout or a value that cannot be encoded included, reaches the
  // builtins as a link error, so only the link policy decides the abort.
  return {.response_code = t.response_code,
          .device_status = t.device_status,
          .comm_status = t.comm_status,
          .link_error = t.failed,
          .reply = std::move(t.reply),
          .request = std::move(t.request),
          .error = std::move(t.error),
          .transaction = t.transaction};
}

}  // namespace refhost
