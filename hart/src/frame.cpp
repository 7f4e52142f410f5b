/*
 * Encodes and decodes single token-passing frames: preambles, a delimiter, a short or long
 * address, optional expansion bytes, a command, a byte count, two status bytes on replies and
 * bursts, data, and an XOR check byte. encode checks the limits, sizes the output with
 * encoded_size and writes the fields in wire order. decode walks the same order, checking each
 * length before reading, and returns a FrameView whose spans point into the caller's bytes.
 * decode_expected adds a type and device match, and the text helpers format values for error
 * messages.
 */
#include "hart/frame.hpp"

#include <cstdio>
#include <utility>

namespace hart {

namespace {

// Delimiter bits: bit 7 selects a long address, bits 5-6 hold the expansion byte count and bits
// 0-2 the frame type.
constexpr std::uint8_t kLongBit = 0x80;
constexpr std::uint8_t kTypeMask = 0x07;
constexpr std::uint8_t kMasterBit = 0x80;
constexpr std::uint8_t kBurstBit = 0x40;
constexpr std::uint8_t kExpansionMask = 0x60;
constexpr unsigned kExpansionShift = 5;

[[noreturn]] void fail(FrameError::Kind kind, const std::string& what) { throw FrameError(kind, what); }

std::size_t address_size(const Address& a) { return a.is_long ? 5 : 1; }

}  // namespace

Address Address::polling_address(std::uint8_t polling, bool primary) {
  // Only the low six bits of the address byte are free, so 64 and above are refused rather than
  // overwriting the flag bits.
  if (polling > 63) fail(FrameError::Kind::Address, "polling address " + std::to_string(polling) + " is not 0 to 63");
  return {.is_long = false, .primary_master = primary, .polling = polling};
}

Address Address::long_address(const UniqueId& id, bool primary) {
  return {.is_long = true, .primary_master = primary, .unique = id};
}

// Compares only what the wire carries: the primary-master and burst flags are ignored, and the
// manufacturer and device id are masked to the 6 and 24 bits that encode writes and decode reads.
bool Address::same_device(const Address& other) const {
  if (is_long != other.is_long) return false;
  if (!is_long) return polling == other.polling;
  return (unique.manufacturer & 0x3F) == (other.unique.manufacturer & 0x3F) &&
         unique.device_type == other.unique.device_type && (unique.device_id & 0xFFFFFF) == (other.unique.device_id & 0xFFFFFF);
}

std::string Address::describe() const {
  char buffer[64];
  if (is_long)
    std::snprintf(buffer, sizeof buffer, "long address %02X %02X %06X", unique.manufacturer & 0x3F, unique.device_type,
                  static_cast<unsigned>(unique.device_id & 0xFFFFFF));
  else
    std::snprintf(buffer, sizeof buffer, "polling address %u", static_cast<unsigned>(polling));
  return buffer;
}

bool has_status(FrameType type) { return type != FrameType::Request; }

std::string_view type_name(FrameType type) {
  switch (type) {
    case FrameType::Request: return "request";
    case FrameType::Reply: return "reply";
    case FrameType::Burst: return "burst";
  }
  return "frame";
}

Frame FrameView::to_frame() const {
  return {.type = type,
          .address = address,
          .command = command,
          .response_code = response_code,
          .device_status = device_status,
          .data = std::vector<std::uint8_t>(data.begin(), data.end()),
          .expansion = std::vector<std::uint8_t>(expansion.begin(), expansion.end())};
}

// Preambles, delimiter, address, expansion, command and byte count, status bytes if any, data,
// then the check byte. E.g. a request to a polling address with 5 preambles and no data:
// 5+1+1+0+2+0+0+1 = 10.
std::size_t encoded_size(const Frame& frame, std::size_t preambles) {
  return preambles + 1 + address_size(frame.address) + frame.expansion.size() + 2 + (has_status(frame.type) ? 2 : 0) + frame.data.size() + 1;
}

std::size_t encode(const Frame& frame, std::span<std::uint8_t> out, std::size_t preambles) {
  // The byte count covers the status bytes plus the data, so a reply or burst holds at most 253
  // data bytes and a request 255.
  const std::size_t count = frame.data.size() + (has_status(frame.type) ? 2 : 0);
  if (count > 255)
    fail(FrameError::Kind::TooLong, "a frame carries at most 255 bytes after its byte count, not " + std::to_string(count));
  if (frame.expansion.size() > kMaxExpansion)
    fail(FrameError::Kind::TooLong, std::to_string(frame.expansion.size()) + " expansion bytes: at most 3");
  if (preambles > kMaxPreambles)
    fail(FrameError::Kind::TooLong, std::to_string(preambles) + " preambles: at most 20");
  const std::size_t size = encoded_size(frame, preambles);
  if (out.size() < size)
    fail(FrameError::Kind::TooLong, "the frame takes " + std::to_string(size) + " bytes; the buffer holds " +
                                        std::to_string(out.size()));
  const auto& a = frame.address;
  std::size_t at = 0;
  for (; at < preambles; ++at) out[at] = kPreamble;
  // start marks the delimiter: the check byte covers it and everything after it, never the
  // preambles.
  const std::size_t start = at;
  out[at++] = static_cast<std::uint8_t>((a.is_long ? kLongBit : 0) | (frame.expansion.size() << kExpansionShift) |
                                        static_cast<std::uint8_t>(frame.type));
  const std::uint8_t flags = static_cast<std::uint8_t>((a.primary_master ? kMasterBit : 0) | (a.burst ? kBurstBit : 0));
  if (a.is_long) {
    out[at++] = static_cast<std::uint8_t>(flags | (a.unique.manufacturer & 0x3F));
    out[at++] = a.unique.device_type;
    out[at++] = static_cast<std::uint8_t>(a.unique.device_id >> 16);
    out[at++] = static_cast<std::uint8_t>(a.unique.device_id >> 8);
    out[at++] = static_cast<std::uint8_t>(a.unique.device_id);
  } else {
    if (a.polling > 63) fail(FrameError::Kind::Address, "polling address " + std::to_string(a.polling) + " is not 0 to 63");
    out[at++] = static_cast<std::uint8_t>(flags | a.polling);
  }
  for (auto b : frame.expansion) out[at++] = b;
  out[at++] = frame.command;
  out[at++] = static_cast<std::uint8_t>(count);
  if (has_status(frame.type)) {
    out[at++] = frame.response_code;
    out[at++] = frame.device_status;
  }
  for (auto b : frame.data) out[at++] = b;
  // XOR of every byte from the delimiter through the last data byte, appended as the final byte.
  std::uint8_t check = 0;
  for (std::size_t i = start; i < at; ++i) check ^= out[i];
  out[at++] = check;
  return at;
}

std::vector<std::uint8_t> encode(const Frame& frame, std::size_t preambles) {
  std::vector<std::uint8_t> out(encoded_size(frame, preambles));
  encode(frame, out, preambles);
  return out;
}

// Accepts exactly one frame: any number of leading preambles, zero included, are skipped and
// counted, and a byte past the check byte is an error rather than the start of another frame.
FrameView decode(std::span<const std::uint8_t> bytes) {
  FrameView v;
  std::size_t at = 0;
  while (at < bytes.size() && bytes[at] == kPreamble) ++at;
  v.preambles = at;
  if (at == bytes.size()) fail(FrameError::Kind::Truncated, "no frame: " + std::to_string(at) + " bytes of preamble only");
  const std::size_t start = at;
  const std::uint8_t delimiter = bytes[at++];
  const std::uint8_t type = delimiter & kTypeMask;
  // Bits 3-4 must be clear and the type field must be 1, 2 or 6, the only codes FrameType is cast
  // from here.
  if ((delimiter & 0x18) != 0 || (type != 0x01 && type != 0x02 && type != 0x06)) {
    char text[64];
    std::snprintf(text, sizeof text, "delimiter 0x%02X is not a request, reply or burst", delimiter);
    fail(FrameError::Kind::Delimiter, text);
  }
  v.type = static_cast<FrameType>(type);
  v.address.is_long = (delimiter & kLongBit) != 0;
  const std::size_t expansion = (delimiter & kExpansionMask) >> kExpansionShift;
  // Delimiter, address, expansion, command and byte count, measured from the delimiter; e.g. a
  // long address with one expansion byte needs 1+5+1+2 = 9 bytes before the count can be read.
  const std::size_t header = 1 + (v.address.is_long ? 5 : 1) + expansion + 2;
  if (bytes.size() - start < header)
    fail(FrameError::Kind::Truncated, "truncated frame: " + std::to_string(bytes.size() - start) +
                                          " bytes, the header alone takes " + std::to_string(header));
  const std::uint8_t first = bytes[at];
  v.address.primary_master = (first & kMasterBit) != 0;
  v.address.burst = (first & kBurstBit) != 0;
  if (v.address.is_long) {
    v.address.unique.manufacturer = first & 0x3F;
    v.address.unique.device_type = bytes[at + 1];
    v.address.unique.device_id = (std::uint32_t{bytes[at + 2]} << 16) | (std::uint32_t{bytes[at + 3]} << 8) | bytes[at + 4];
    at += 5;
  } else {
    v.address.polling = first & 0x3F;
    at += 1;
  }
  v.expansion = bytes.subspan(at, expansion);
  at += expansion;
  v.command = bytes[at++];
  const std::size_t count = bytes[at++];
  const std::size_t rest = bytes.size() - at;  // what follows the byte count
  // Exactly count bytes plus the check byte must remain: fewer means truncation, more a mismatched
  // byte count. E.g. a reply with count 2 and no data needs rest == 3.
  if (rest < count + 1)
    fail(FrameError::Kind::Truncated, "truncated frame: the byte count says " + std::to_string(count) +
                                          " bytes and a check byte follow, but " + std::to_string(rest) + " do");
  if (rest > count + 1)
    fail(FrameError::Kind::ByteCount, "the byte count says " + std::to_string(count) + " bytes and a check byte follow, but " +
                                          std::to_string(rest) + " do");
  std::uint8_t check = 0;
  for (std::size_t i = start; i < at + count; ++i) check ^= bytes[i];
  if (check != bytes[at + count]) {
    char text[80];
    std::snprintf(text, sizeof text, "check byte 0x%02X is wrong: the frame's bytes give 0x%02X", bytes[at + count], check);
    fail(FrameError::Kind::CheckByte, text);
  }
  if (has_status(v.type)) {
    if (count < 2)
      fail(FrameError::Kind::ByteCount, "a " + std::string(type_name(v.type)) + " carries the two status bytes; the byte count is " +
                                            std::to_string(count));
    v.response_code = bytes[at];
    v.device_status = bytes[at + 1];
    // data and expansion are subspans of bytes, valid only while the caller keeps that buffer
    // alive; to_frame copies them.
    v.data = bytes.subspan(at + 2, count - 2);
  } else {
    v.data = bytes.subspan(at, count);
  }
  return v;
}

// Decodes, then rejects a frame of another type or for another device; the match goes through
// same_device, so the flag bits do not matter.
FrameView decode_expected(std::span<const std::uint8_t> bytes, FrameType type, const Address& address) {
  auto v = decode(bytes);
  if (v.type != type)
    fail(FrameError::Kind::Delimiter, "expected a " + std::string(type_name(type)) + ", got a " + std::string(type_name(v.type)));
  if (!v.address.same_device(address))
    fail(FrameError::Kind::Address, "the frame is for " + v.address.describe() + ", not " + address.describe());
  return v;
}

std::string hex(std::span<const std::uint8_t> bytes) {
  // Two uppercase hex digits per byte with single spaces between: {0x0A, 0xFF} gives "0A FF"; an
  // empty span gives an empty string.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (auto b : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

// Names each set bit listed in kBits, in table order: 0x48 names parity and check byte. A value
// with none of those bits, such as 0x01, ends in "no error named".
std::string communication_error_text(std::uint8_t first_status) {
  static constexpr std::pair<std::uint8_t, std::string_view> kBits[] = {
      {0x40, "parity (vertical parity)"}, {0x20, "overrun"},         {0x10, "framing"},
      {0x08, "check byte (longitudinal parity)"}, {0x02, "receive buffer overflow"},
  };
  std::string words;
  for (const auto& [bit, name] : kBits)
    if ((first_status & bit) != 0) words += (words.empty() ? "" : ", ") + std::string(name);
  char code[8];
  std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(first_status));
  return "communication error " + std::string(code) + ": " + (words.empty() ? std::string("no error named") : words);
}

}  // namespace hart
