#pragma once
// Traffic as a pcap capture file (raw IP packets, link type 101) that Wireshark and tshark open:
// UDP datagrams and the segments of one TCP connection at a time, over IPv4 or IPv6, with their
// checksums. HART-IP goes in as it went; a link without IP (serial, in-process) wraps each frame
// in a HART-IP message, as a capture at a gateway would show it.
//
// The capture is kept in memory (a session's traffic is small) and written by the caller, whole.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace hart::pcap {

struct Endpoint {
  bool v6 = false;
  std::array<std::uint8_t, 16> address{};  // IPv4 in the first four bytes
  std::uint16_t port = 0;

  static Endpoint v4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, std::uint16_t port);
  // From "127.0.0.1" or "::1"; refuses anything else.
  static Endpoint parse(const std::string& address, std::uint16_t port);
};

class Capture {
 public:
  Capture();

  void udp(const Endpoint& from, const Endpoint& to, std::span<const std::uint8_t> payload);

  // One TCP connection: its handshake, its data (one segment per call, sequence numbers kept),
  // and its close (FIN from the side that closes, the other side's FIN and the last ACK).
  void tcp_open(const Endpoint& client, const Endpoint& server);
  void tcp_data(bool from_client, std::span<const std::uint8_t> payload);
  void tcp_close(bool by_client);
  bool tcp_is_open() const { return tcp_open_; }

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::size_t packets() const { return packets_; }

  // The time of each packet; the system clock unless a test sets another.
  std::function<std::chrono::system_clock::time_point()> clock = [] { return std::chrono::system_clock::now(); };

 private:
  void packet(const Endpoint& from, const Endpoint& to, std::uint8_t protocol, std::span<const std::uint8_t> transport);
  void tcp_segment(bool from_client, std::uint8_t flags, std::span<const std::uint8_t> payload);

  std::vector<std::uint8_t> bytes_;
  std::size_t packets_ = 0;
  std::uint16_t ip_id_ = 1;
  bool tcp_open_ = false;
  Endpoint client_, server_;
  std::uint32_t client_seq_ = 0, server_seq_ = 0;
};

// Frames of a link without IP (a serial modem, the in-process device) as a capture at a HART-IP
// gateway would show them: each request a token-passing PDU request over UDP from the host to the
// gateway's port 5094, its reply the response with the same sequence number; preambles dropped,
// as HART-IP carries none.
class FrameCapture {
 public:
  explicit FrameCapture(Capture& capture, Endpoint host = Endpoint::v4(127, 0, 0, 1, 49152),
                        Endpoint gateway = Endpoint::v4(127, 0, 0, 1, 5094))
      : capture_(capture), host_(host), gateway_(gateway) {}
  // A request and its reply (empty when none came).
  void exchange(std::span<const std::uint8_t> request, std::span<const std::uint8_t> reply);
  // A frame that came without a request (a burst): a publish message.
  void unsolicited(std::span<const std::uint8_t> frame);

 private:
  Capture& capture_;
  Endpoint host_, gateway_;
  std::uint16_t sequence_ = 1;
};

}  // namespace hart::pcap
