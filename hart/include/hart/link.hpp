#pragma once
// A way to a field device: one request frame out, its reply frame back, within a deadline.
// In-process to the simulated device, HART-IP or a serial modem all look like this to a master.
//
// Lifecycle: a link is made closed; open() reaches the device's side (connects a socket, opens a
// port, starts a session) and close() leaves it again. transfer() and receive() need an open
// link. Every wait ends at the deadline the master gives: a link never waits on its own.
//
// Failures are typed so that the master can tell what to retry: a timeout or a malformed reply
// may go right the next time, a link closed by its peer may be opened again, a refusal stays.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hart {

using LinkClock = std::chrono::steady_clock;
using Deadline = LinkClock::time_point;

// The link failed: no reply came in time, the transport broke, or what came was no frame.
class LinkError : public std::runtime_error {
 public:
  enum class Kind : std::uint8_t {
    Timeout,    // nothing (or not all of a frame) came before the deadline
    Closed,     // the peer closed the connection or session
    Refused,    // the peer refused to open (or the way to it does not exist)
    Malformed,  // bytes came that are no sound frame or message (a parity, framing or check-byte error)
  };
  LinkError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// "timeout", "closed by the peer", "refused", "malformed".
std::string_view kind_name(LinkError::Kind kind);

class FrameLink {
 public:
  virtual ~FrameLink() = default;

  // Reaches the device's side; does nothing when the link is open already. Raises LinkError
  // (Refused, Timeout, ...) when it cannot.
  virtual void open(Deadline deadline) = 0;
  // Leaves it again (a session closed, a port released); never throws, may be called twice.
  virtual void close() noexcept = 0;
  virtual bool is_open() const = 0;

  // Sends a request frame (with the preambles the master put before it) and returns the first
  // frame that comes back before the deadline, with any preambles. That may be a burst frame or
  // another master's: the master then waits for the next one with receive(). Raises LinkError.
  virtual std::vector<std::uint8_t> transfer(std::span<const std::uint8_t> request, Deadline deadline) = 0;
  // The next frame that comes before the deadline, without sending anything.
  virtual std::vector<std::uint8_t> receive(Deadline deadline) = 0;

  // Where the link goes, for messages: "hart-ip://10.0.0.5:5094 (TCP)", "the simulated transmitter".
  virtual std::string describe() const = 0;
  // How long a master waits for a reply on this link when nobody says otherwise.
  virtual std::chrono::milliseconds reply_timeout() const { return std::chrono::milliseconds(2000); }

  // Whether requests on this link travel with preambles (a serial line) or without (HART-IP).
  virtual bool carries_preambles() const { return false; }
  // The preambles the master puts before each request: the number the device asked for in its
  // command 0 reply (5 until then) on a link that carries them, none on one that does not.
  std::size_t request_preambles() const { return carries_preambles() ? preambles_ : 0; }
  // Set by the master from command 0; kept within 5 to 20.
  void set_request_preambles(std::size_t n) { preambles_ = n < kMinPreambles ? kMinPreambles : n > kMaxLinkPreambles ? kMaxLinkPreambles : n; }

  static constexpr std::size_t kMinPreambles = 5, kMaxLinkPreambles = 20;

 private:
  std::size_t preambles_ = kMinPreambles;
};

// A deadline this far from now.
inline Deadline deadline_in(std::chrono::milliseconds d) { return LinkClock::now() + d; }

}  // namespace hart
