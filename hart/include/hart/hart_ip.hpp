#pragma once
// HART-IP messages (version 1, plain): the 8-byte header, the session-initiate body and the
// token-passing PDU that carries one HART frame without preambles. Both ends of a link use it:
// the client in links/ and the simulated transmitter's server in ddhost.
//
//   version  message type  message id  status  sequence (2)  byte count (2)  body
//
// Big-endian; the byte count is the whole message's, header included.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace hart::ip {

inline constexpr std::uint16_t kPort = 5094;
inline constexpr std::uint8_t kVersion = 1;
inline constexpr std::size_t kHeaderSize = 8;
// The largest message this side builds or accepts: a session initiate, or the longest frame
// (long address, 255 bytes after the byte count, expansion bytes) with room to spare.
inline constexpr std::size_t kMaxMessage = 1024;

enum class MessageType : std::uint8_t { Request = 0, Response = 1, Publish = 2, Error = 3, Nak = 15 };
enum class MessageId : std::uint8_t { SessionInitiate = 0, SessionClose = 1, KeepAlive = 2, TokenPassingPdu = 3 };

// Status of a response header; the values follow the command response codes.
namespace status {
inline constexpr std::uint8_t kSuccess = 0;
inline constexpr std::uint8_t kInvalidSelection = 2;
inline constexpr std::uint8_t kTooFewBytes = 5;
inline constexpr std::uint8_t kSetToNearest = 8;  // a warning: the value was changed to one the server accepts
inline constexpr std::uint8_t kVersionNotSupported = 14;
inline constexpr std::uint8_t kAllSessionsInUse = 15;
inline constexpr std::uint8_t kSessionAlreadyEstablished = 16;
inline constexpr std::uint8_t kNotImplemented = 64;
}  // namespace status

// "15 (all sessions in use)"; a status without a name here is shown as its number.
std::string status_text(std::uint8_t status);
std::string type_name(MessageType type);  // "request", ..., "message type 7"
std::string id_name(MessageId id);        // "session initiate", ..., "message id 9"
bool known_type(std::uint8_t type);
bool known_id(std::uint8_t id);

struct Header {
  std::uint8_t version = kVersion;
  MessageType type = MessageType::Request;
  MessageId id = MessageId::TokenPassingPdu;
  std::uint8_t status = status::kSuccess;
  std::uint16_t sequence = 0;
  std::uint16_t byte_count = kHeaderSize;
  friend bool operator==(const Header&, const Header&) = default;
};

// A message that this side cannot take: what() says what is wrong with it.
class MessageError : public std::runtime_error {
 public:
  enum class Kind : std::uint8_t {
    Truncated,    // fewer bytes than the header or its byte count needs
    Version,      // a version other than 1
    Type,         // an unknown message type
    Id,           // an unknown message id
    ByteCount,    // a byte count below the header's size, above kMaxMessage or unlike the bytes given
    Body,         // a body too short for its message id
  };
  MessageError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// The header's eight bytes as they are, unchecked (the type and id may hold unknown values); a
// server reads them so that it can answer even a malformed header with the right sequence number.
Header read_header(std::span<const std::uint8_t> bytes);
// What is wrong with a header, in the order a server checks it: the byte count (a stream cannot
// be framed without it), the version, the message type, the message id. Nothing when it is sound.
// The version a header must carry: 1, or 2 within (and for the initiate of) a secured session.
inline constexpr std::uint8_t kSecuredVersion = 2;
std::optional<MessageError> header_fault(const Header& header, std::uint8_t version = kVersion);
void write_header(const Header& header, std::span<std::uint8_t> out);  // 8 bytes

// A whole message: the header (its byte count set from the body) and the body.
std::vector<std::uint8_t> encode(Header header, std::span<const std::uint8_t> body = {});

struct MessageView {
  Header header;
  std::span<const std::uint8_t> body;
};
// Exactly one sound message; refuses a short or overlong buffer and any header fault.
MessageView decode(std::span<const std::uint8_t> bytes);

// The session-initiate body: the host type (1 = primary master) and the inactivity close timer.
struct SessionInitiate {
  std::uint8_t master_type = 1;
  std::uint32_t inactivity_timer_ms = 0;
  friend bool operator==(const SessionInitiate&, const SessionInitiate&) = default;
};
inline constexpr std::uint8_t kPrimaryMaster = 1;
inline constexpr std::uint8_t kSecondaryMaster = 0;
inline constexpr std::size_t kSessionInitiateSize = 5;
std::array<std::uint8_t, kSessionInitiateSize> encode_session_initiate(const SessionInitiate& body);
SessionInitiate decode_session_initiate(std::span<const std::uint8_t> body);  // Body fault when short

}  // namespace hart::ip
