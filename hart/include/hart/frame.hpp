#pragma once
// HART frames of the token-passing data link: requests, replies and bursts with short (polling)
// or long (unique) addresses, and their check byte. Encoding writes preambles where a transport
// needs them; decoding skips them and refuses anything that is not one whole, sound frame.
//
//   [0xFF x n]  delimiter  address(1|5)  [expansion(0-3)]  command  byte count  [response code  device status]  data  check
//
// The delimiter says the address's length (bit 7), how many expansion bytes follow the address
// (bits 6-5) and the frame type (bits 2-0).
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace hart {

// A frame or a value that cannot be encoded or decoded; what() says why.
class FrameError : public std::runtime_error {
 public:
  enum class Kind : std::uint8_t { Truncated, Delimiter, ByteCount, CheckByte, Address, TooLong };
  FrameError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

enum class FrameType : std::uint8_t { Burst = 0x01, Request = 0x02, Reply = 0x06 };

// The unique identity of a field device, as command 0 reports it.
struct UniqueId {
  std::uint8_t manufacturer = 0;  // only its low six bits travel in the address
  std::uint8_t device_type = 0;
  std::uint32_t device_id = 0;  // 24 bits
  friend bool operator==(const UniqueId&, const UniqueId&) = default;
};

struct Address {
  bool is_long = false;
  bool primary_master = true;  // bit 7 of the first address byte
  bool burst = false;          // bit 6
  std::uint8_t polling = 0;    // short address: 0 to 63
  UniqueId unique = {};        // long address

  static Address polling_address(std::uint8_t polling, bool primary = true);
  static Address long_address(const UniqueId& id, bool primary = true);
  // Whether both name the same device (the master and burst bits aside).
  bool same_device(const Address& other) const;
  std::string describe() const;
};

struct Frame {
  FrameType type = FrameType::Request;
  Address address;
  std::uint8_t command = 0;
  std::uint8_t response_code = 0;  // replies and bursts: the first status byte
  std::uint8_t device_status = 0;  // replies and bursts: the second status byte
  std::vector<std::uint8_t> data = {};
  std::vector<std::uint8_t> expansion = {};  // 0 to 3 bytes after the address
};

// A decoded frame whose data points into the bytes it was decoded from.
struct FrameView {
  FrameType type = FrameType::Request;
  Address address;
  std::uint8_t command = 0;
  std::uint8_t response_code = 0;
  std::uint8_t device_status = 0;
  std::span<const std::uint8_t> data = {};
  std::size_t preambles = 0;
  std::span<const std::uint8_t> expansion = {};
  Frame to_frame() const;
};

inline constexpr std::size_t kMaxPreambles = 20;
inline constexpr std::uint8_t kPreamble = 0xFF;
inline constexpr std::size_t kMaxExpansion = 3;

bool has_status(FrameType type);  // replies and bursts carry the two status bytes
// The bytes a frame takes with n preambles.
std::size_t encoded_size(const Frame& frame, std::size_t preambles = 0);
// Writes the frame into out (which must hold encoded_size bytes); returns the bytes written.
std::size_t encode(const Frame& frame, std::span<std::uint8_t> out, std::size_t preambles = 0);
std::vector<std::uint8_t> encode(const Frame& frame, std::size_t preambles = 0);
// One whole frame, after any preambles, and nothing after its check byte.
FrameView decode(std::span<const std::uint8_t> bytes);
// As decode, and the frame must be of this type and for (or from) this address.
FrameView decode_expected(std::span<const std::uint8_t> bytes, FrameType type, const Address& address);

// "82 91 12 00 00 2A ..." for logs.
std::string hex(std::span<const std::uint8_t> bytes);
std::string_view type_name(FrameType type);
// A reply's first status byte with bit 7 set, the device's report that the request reached it
// damaged, in words: "communication error 0x88: check byte (longitudinal parity)".
std::string communication_error_text(std::uint8_t first_status);

}  // namespace hart
