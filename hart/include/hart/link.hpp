#pragma once
// A way to a field device: one request frame out, its reply frame back. In-process to the
// simulated device, HART-IP or a serial modem all look like this to a master.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace hart {

// The link itself failed: no reply came, or the transport broke.
class LinkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FrameLink {
 public:
  virtual ~FrameLink() = default;
  // The reply's bytes (with any preambles); raises LinkError when there is none.
  virtual std::vector<std::uint8_t> transfer(std::span<const std::uint8_t> request) = 0;
  // Preambles the master puts before each request on this link (none inside HART-IP).
  virtual std::size_t request_preambles() const { return 0; }
};

}  // namespace hart
