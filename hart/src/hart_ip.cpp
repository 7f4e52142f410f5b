/*
 * Builds and parses HART-IP messages: an 8-byte header of version, message type, message id,
 * status, a big-endian sequence number and a big-endian byte count that includes the header,
 * followed by a body. decode reads the header, checks it with header_fault and requires the span
 * to be exactly byte_count long; encode fills in byte_count itself from the body length. A session
 * initiate body is a host type byte and a big-endian 32-bit inactivity timer. The name helpers
 * fall back to the number for unknown values.
 */
#include "hart/hart_ip.hpp"

#include <algorithm>

namespace hart::ip {

namespace {

struct StatusName {
  std::uint8_t status;
  const char* name;
};
constexpr StatusName kStatusNames[] = {
    {status::kSuccess, "success"},
    {status::kInvalidSelection, "invalid selection"},
    {status::kTooFewBytes, "too few data bytes"},
    {status::kSetToNearest, "set to the nearest value the server accepts"},
    {status::kVersionNotSupported, "version not supported"},
    {status::kAllSessionsInUse, "all sessions in use"},
    {status::kSessionAlreadyEstablished, "session already established"},
    {status::kNotImplemented, "not implemented"},
};

// Big-endian 16-bit read and write at offset at; callers must already have checked the length.
std::uint16_t get16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

void put16(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v >> 8);
  b[at + 1] = static_cast<std::uint8_t>(v);
}

}  // namespace

// Known codes give the number with its name in parentheses; any other value gives the bare number.
std::string status_text(std::uint8_t s) {
  for (const auto& n : kStatusNames)
    if (n.status == s) return std::to_string(s) + " (" + n.name + ")";
  return std::to_string(s);
}

// Accepted raw values: message types 0 to 3 and 15, message ids 0 to 3.
bool known_type(std::uint8_t type) { return type <= 3 || type == 15; }
bool known_id(std::uint8_t id) { return id <= 3; }

std::string type_name(MessageType type) {
  switch (type) {
    case MessageType::Request: return "request";
    case MessageType::Response: return "response";
    case MessageType::Publish: return "publish";
    case MessageType::Error: return "error";
    case MessageType::Nak: return "NAK";
  }
  return "message type " + std::to_string(static_cast<unsigned>(type));
}

std::string id_name(MessageId id) {
  switch (id) {
    case MessageId::SessionInitiate: return "session initiate";
    case MessageId::SessionClose: return "session close";
    case MessageId::KeepAlive: return "keep-alive";
    case MessageId::TokenPassingPdu: return "token-passing PDU";
  }
  return "message id " + std::to_string(static_cast<unsigned>(id));
}

// The byte count read here is not checked; header_fault does that.
Header read_header(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderSize)
    throw MessageError(MessageError::Kind::Truncated, "a HART-IP header takes 8 bytes, not " + std::to_string(bytes.size()));
  return {.version = bytes[0],
          .type = static_cast<MessageType>(bytes[1]),
          .id = static_cast<MessageId>(bytes[2]),
          .status = bytes[3],
          .sequence = get16(bytes, 4),
          .byte_count = get16(bytes, 6)};
}

// Returns the first problem found, checking byte count, then version, type and id, or nothing; the
// caller decides whether to throw. E.g. byte_count 5 fails before the version is looked at.
std::optional<MessageError> header_fault(const Header& h, std::uint8_t version) {
  using K = MessageError::Kind;
  if (h.byte_count < kHeaderSize)
    return MessageError(K::ByteCount, "byte count " + std::to_string(h.byte_count) + " is less than the header's 8 bytes");
  if (h.byte_count > kMaxMessage)
    return MessageError(K::ByteCount, "byte count " + std::to_string(h.byte_count) + " is more than the " +
                                          std::to_string(kMaxMessage) + " bytes of the longest message");
  if (h.version != version)
    return MessageError(K::Version, "HART-IP version " + std::to_string(h.version) + " (this side speaks version " +
                                        std::to_string(version) + ")");
  if (!known_type(static_cast<std::uint8_t>(h.type)))
    return MessageError(K::Type, "unknown message type " + std::to_string(static_cast<unsigned>(h.type)));
  if (!known_id(static_cast<std::uint8_t>(h.id)))
    return MessageError(K::Id, "unknown message id " + std::to_string(static_cast<unsigned>(h.id)));
  return std::nullopt;
}

void write_header(const Header& h, std::span<std::uint8_t> out) {
  if (out.size() < kHeaderSize) throw MessageError(MessageError::Kind::Truncated, "a HART-IP header takes 8 bytes");
  out[0] = h.version;
  out[1] = static_cast<std::uint8_t>(h.type);
  out[2] = static_cast<std::uint8_t>(h.id);
  out[3] = h.status;
  put16(out, 4, h.sequence);
  put16(out, 6, h.byte_count);
}

// header is taken by value and its byte_count overwritten with 8 plus the body length, so a 5-byte
// body gives 13; any count the caller set is ignored.
std::vector<std::uint8_t> encode(Header header, std::span<const std::uint8_t> body) {
  if (kHeaderSize + body.size() > kMaxMessage)
    throw MessageError(MessageError::Kind::ByteCount, "a body of " + std::to_string(body.size()) + " bytes is too long for a message");
  header.byte_count = static_cast<std::uint16_t>(kHeaderSize + body.size());
  std::vector<std::uint8_t> out(header.byte_count);
  write_header(header, out);
  std::copy(body.begin(), body.end(), out.begin() + kHeaderSize);
  return out;
}

// header_fault is called with the default version from its declaration. The returned body is a
// view into bytes, valid only while that buffer lives.
MessageView decode(std::span<const std::uint8_t> bytes) {
  auto h = read_header(bytes);
  if (auto fault = header_fault(h)) throw *fault;
  if (bytes.size() < h.byte_count)
    throw MessageError(MessageError::Kind::Truncated, "the header counts " + std::to_string(h.byte_count) + " bytes; " +
                                                          std::to_string(bytes.size()) + " came");
  if (bytes.size() > h.byte_count)
    throw MessageError(MessageError::Kind::ByteCount, "the header counts " + std::to_string(h.byte_count) + " bytes; " +
                                                          std::to_string(bytes.size()) + " came");
  return {h, bytes.subspan(kHeaderSize)};
}

// Host type, then the timer with its most significant byte first: 30000 ms (0x00007530) becomes 00
// 00 75 30.
std::array<std::uint8_t, kSessionInitiateSize> encode_session_initiate(const SessionInitiate& body) {
  const auto t = body.inactivity_timer_ms;
  return {body.master_type, static_cast<std::uint8_t>(t >> 24), static_cast<std::uint8_t>(t >> 16),
          static_cast<std::uint8_t>(t >> 8), static_cast<std::uint8_t>(t)};
}

// Bytes beyond the first 5 are ignored rather than rejected.
SessionInitiate decode_session_initiate(std::span<const std::uint8_t> body) {
  if (body.size() < kSessionInitiateSize)
    throw MessageError(MessageError::Kind::Body, "a session initiate carries 5 bytes (host type, inactivity timer), not " +
                                                     std::to_string(body.size()));
  return {.master_type = body[0],
          .inactivity_timer_ms = (static_cast<std::uint32_t>(body[1]) << 24) | (static_cast<std::uint32_t>(body[2]) << 16) |
                                 (static_cast<std::uint32_t>(body[3]) << 8) | body[4]};
}

}  // namespace hart::ip
