/*
 * Implements the lookup and storage calls of the recorded host objects. Each call is recorded
 * first, and its result is recorded against that line with ret. Lists are addressed by 1-based
 * position and the byte buffer by 0-based index. Anything outside those ranges throws HostError
 * with kInvalidArg, while a missing enumeration key gives kNotFound.
 */
#include "refhost/objects.hpp"

#include <string>

namespace refhost {

namespace {
[[noreturn]] void out_of_range(const std::string& what) {
  throw platform::HostError(platform::status::kInvalidArg, what);
}
}  // namespace

Ptr<host::IDDItemRef> RefItemRefList::Item(std::int32_t position) {
  auto line = rec("Item", position);
  // Position 1 is the first entry. Zero, negatives and positions past the end are all rejected.
  if (position < 1 || position > static_cast<std::int32_t>(entries_.size()))
    out_of_range(label() + ": no entry at position " + std::to_string(position));
  return ret(line, entries_[static_cast<std::size_t>(position - 1)].ref);
}

Ptr<host::IDDOutputClassList> RefBitStatus::OutputClasses() { return ret(rec("OutputClasses"), outputs_); }

Ptr<host::IDDEnumValue> RefTypeDesc::EnumValue(std::int32_t key) {
  auto line = rec("EnumValue", key);
  for (auto& [k, v] : enums_)
    if (k == key) return ret(line, v);
  throw platform::HostError(platform::status::kNotFound, label() + ": no enumeration value " + std::to_string(key));
}

void RefTypeDesc::AddEnumValue(std::int32_t key, Ptr<host::IDDEnumValue> value) {
  rec("AddEnumValue", key, value);
  // A key already present has its value replaced in place, so keys stay unique and keep the order
  // of their first insertion.
  for (auto& [k, v] : enums_)
    if (k == key) {
      v = std::move(value);
      return;
    }
  enums_.emplace_back(key, std::move(value));
}

void RefTypeDesc::AddBitEnumValue(std::int32_t key, Ptr<host::IDDBitEnumValue> value) {
  rec("AddBitEnumValue", key, value);
  for (auto& [k, v] : bits_)
    if (k == key) {
      v = std::move(value);
      return;
    }
  bits_.emplace_back(key, std::move(value));
}

Ptr<host::IDDArrayElement> RefArrayElementList::Item(std::int32_t position) {
  auto line = rec("Item", position);
  if (position < 1 || position > static_cast<std::int32_t>(items_.size()))
    out_of_range(label() + ": no element at position " + std::to_string(position));
  return ret(line, items_[static_cast<std::size_t>(position - 1)]);
}

void RefByteBuffer::SetSize(std::int32_t size) {
  rec("SetSize", size);
  if (size < 0) out_of_range(label() + ": negative size");
  // Any earlier contents are discarded, and the buffer becomes size zero bytes.
  bytes_.assign(static_cast<std::size_t>(size), 0);
}

void RefByteBuffer::GetByte(std::int32_t index, std::uint8_t& value) {
  auto line = rec("GetByte", index);
  if (index < 0 || index >= static_cast<std::int32_t>(bytes_.size()))
    out_of_range(label() + ": no byte at index " + std::to_string(index));
  value = bytes_[static_cast<std::size_t>(index)];
  // The byte goes back through value and is recorded widened to int.
  ret(line, static_cast<int>(value));
}

}  // namespace refhost
