/*
 * Builds a libpcap capture file in memory. The constructor writes the file header once; packet
 * wraps each transport segment in a hand-built IPv4 or IPv6 header and appends it with a
 * timestamp. udp and the tcp_* methods build the transport layer, the TCP ones keeping one
 * connection's endpoints and sequence numbers between calls, so tcp_open must come before
 * tcp_data. FrameCapture carries frames as HART-IP token-passing messages in UDP between a host
 * and a gateway.
 */
#include "hart/pcap.hpp"

#include <arpa/inet.h>

#include <stdexcept>

#include "hart/hart_ip.hpp"

namespace hart::pcap {

namespace {

// Link type 101 means each record starts directly with an IP header, with no Ethernet framing.
constexpr std::uint32_t kLinkTypeRaw = 101;
constexpr std::uint8_t kTcp = 6;
constexpr std::uint8_t kUdp = 17;
constexpr std::uint8_t kFin = 0x01, kSyn = 0x02, kPsh = 0x08, kAck = 0x10;

// The pcap file and record headers are little-endian; IP and transport fields are big-endian.
void le32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void le16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void be16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}
void be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void set16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v) {
  out[at] = static_cast<std::uint8_t>(v >> 8);
  out[at + 1] = static_cast<std::uint8_t>(v);
}

// The Internet checksum: the ones' complement of the ones' complement sum of 16-bit words.
struct Sum {
  std::uint32_t total = 0;
  // Adds big-endian 16-bit words; an odd final byte is padded with a zero low byte, so every piece
  // but the last must have even length.
  void add(std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size(); i += 2)
      total += static_cast<std::uint32_t>(bytes[i] << 8) | (i + 1 < bytes.size() ? bytes[i + 1] : 0);
  }
  std::uint16_t value() const {
    auto t = total;
    while (t >> 16) t = (t & 0xFFFF) + (t >> 16);
    return static_cast<std::uint16_t>(~t);
  }
};

std::span<const std::uint8_t> address_of(const Endpoint& e) {
  return std::span<const std::uint8_t>(e.address.data(), e.v6 ? 16 : 4);
}

}  // namespace

Endpoint Endpoint::v4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, std::uint16_t port) {
  Endpoint e;
  e.address[0] = a;
  e.address[1] = b;
  e.address[2] = c;
  e.address[3] = d;
  e.port = port;
  return e;
}

Endpoint Endpoint::parse(const std::string& address, std::uint16_t port) {
  Endpoint e;
  e.port = port;
  if (inet_pton(AF_INET, address.c_str(), e.address.data()) == 1) return e;
  if (inet_pton(AF_INET6, address.c_str(), e.address.data()) == 1) {
    e.v6 = true;
    return e;
  }
  throw std::invalid_argument("not an IP address: " + address);
}

Capture::Capture() {
  le32(bytes_, 0xA1B2C3D4);  // microsecond timestamps
  le16(bytes_, 2);
  le16(bytes_, 4);
  le32(bytes_, 0);      // time zone
  le32(bytes_, 0);      // accuracy
  le32(bytes_, 65535);  // snapshot length
  le32(bytes_, kLinkTypeRaw);
}

void Capture::packet(const Endpoint& from, const Endpoint& to, std::uint8_t protocol,
                     std::span<const std::uint8_t> transport) {
  if (from.v6 != to.v6) throw std::invalid_argument("a packet between IPv4 and IPv6 endpoints");
  std::vector<std::uint8_t> ip;
  if (!from.v6) {
    // IPv4: version 4 with a 20-byte header, total length including that header, an id that
    // increments per packet and wraps at 16 bits, and TTL 64.
    ip = {0x45, 0x00};
    be16(ip, static_cast<std::uint16_t>(20 + transport.size()));
    be16(ip, ip_id_++);
    be16(ip, 0x4000);  // don't fragment
    ip.push_back(64);
    ip.push_back(protocol);
    // The checksum field is zero while the header is summed, then overwritten at offset 10.
    be16(ip, 0);
    ip.insert(ip.end(), from.address.begin(), from.address.begin() + 4);
    ip.insert(ip.end(), to.address.begin(), to.address.begin() + 4);
    Sum s;
    s.add(ip);
    set16(ip, 10, s.value());
  } else {
    // IPv6: zero traffic class and flow label, a payload length that excludes the 40-byte header,
    // and no header checksum.
    be32(ip, 0x60000000);
    be16(ip, static_cast<std::uint16_t>(transport.size()));
    ip.push_back(protocol);
    ip.push_back(64);
    ip.insert(ip.end(), from.address.begin(), from.address.end());
    ip.insert(ip.end(), to.address.begin(), to.address.end());
  }
  ip.insert(ip.end(), transport.begin(), transport.end());

  const auto now = clock().time_since_epoch();
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  // Timestamps come from clock(), split into whole seconds and microseconds: 1500000 µs gives 1
  // and 500000. Captured and original lengths are equal because the whole packet is stored.
  le32(bytes_, static_cast<std::uint32_t>(micros / 1000000));
  le32(bytes_, static_cast<std::uint32_t>(micros % 1000000));
  le32(bytes_, static_cast<std::uint32_t>(ip.size()));
  le32(bytes_, static_cast<std::uint32_t>(ip.size()));
  bytes_.insert(bytes_.end(), ip.begin(), ip.end());
  ++packets_;
}

namespace {

// The transport checksum over the pseudo header and the segment, written at `at`.
void transport_checksum(std::vector<std::uint8_t>& segment, std::size_t at, const Endpoint& from, const Endpoint& to,
                        std::uint8_t protocol, bool zero_means_none) {
  Sum s;
  s.add(address_of(from));
  s.add(address_of(to));
  std::vector<std::uint8_t> rest;
  // Pseudo header after the addresses: IPv6 uses a 32-bit length and three zero bytes before the
  // protocol, IPv4 a 16-bit length, a zero byte and the protocol. Word order does not change a
  // ones' complement sum.
  if (from.v6) be32(rest, static_cast<std::uint32_t>(segment.size()));
  else be16(rest, static_cast<std::uint16_t>(segment.size()));
  rest.push_back(0);
  if (from.v6) {
    rest.push_back(0);
    rest.push_back(0);
  }
  rest.push_back(protocol);
  s.add(rest);
  s.add(segment);
  auto v = s.value();
  // For UDP a transmitted zero means no checksum, so a computed zero is sent as 0xFFFF, its ones'
  // complement equivalent.
  if (v == 0 && zero_means_none) v = 0xFFFF;
  set16(segment, at, v);
}

}  // namespace

void Capture::udp(const Endpoint& from, const Endpoint& to, std::span<const std::uint8_t> payload) {
  std::vector<std::uint8_t> u;
  be16(u, from.port);
  be16(u, to.port);
  be16(u, static_cast<std::uint16_t>(8 + payload.size()));
  be16(u, 0);
  u.insert(u.end(), payload.begin(), payload.end());
  transport_checksum(u, 6, from, to, kUdp, true);
  packet(from, to, kUdp, u);
}

void Capture::tcp_segment(bool from_client, std::uint8_t flags, std::span<const std::uint8_t> payload) {
  const auto& from = from_client ? client_ : server_;
  const auto& to = from_client ? server_ : client_;
  // Each side keeps its own sequence counter; the acknowledgment number is the other side's next
  // sequence and is sent only with ACK.
  auto& seq = from_client ? client_seq_ : server_seq_;
  const auto ack = from_client ? server_seq_ : client_seq_;
  std::vector<std::uint8_t> t;
  be16(t, from.port);
  be16(t, to.port);
  be32(t, seq);
  be32(t, (flags & kAck) != 0 ? ack : 0);
  t.push_back(5 << 4);  // 20-byte header
  t.push_back(flags);
  be16(t, 65535);  // window
  be16(t, 0);      // checksum
  be16(t, 0);      // urgent pointer
  t.insert(t.end(), payload.begin(), payload.end());
  transport_checksum(t, 16, from, to, kTcp, false);
  packet(from, to, kTcp, t);
  // SYN and FIN each use one sequence number: the client's SYN at 1000 leaves it at 1001, so the
  // handshake's final ACK carries seq 1001, ack 50001.
  seq += static_cast<std::uint32_t>(payload.size()) + ((flags & (kSyn | kFin)) != 0 ? 1 : 0);
}

void Capture::tcp_open(const Endpoint& client, const Endpoint& server) {
  if (tcp_open_) tcp_close(true);
  client_ = client;
  server_ = server;
  client_seq_ = 1000;
  server_seq_ = 50000;
  tcp_segment(true, kSyn, {});
  tcp_segment(false, kSyn | kAck, {});
  tcp_segment(true, kAck, {});
  tcp_open_ = true;
}

void Capture::tcp_data(bool from_client, std::span<const std::uint8_t> payload) {
  if (!tcp_open_) throw std::logic_error("TCP data captured outside a connection");
  tcp_segment(from_client, kPsh | kAck, payload);
}

// Closer's FIN, the peer's FIN with ACK, then the closer's last ACK; does nothing when no
// connection is open.
void Capture::tcp_close(bool by_client) {
  if (!tcp_open_) return;
  tcp_segment(by_client, kFin | kAck, {});
  tcp_segment(!by_client, kFin | kAck, {});
  tcp_segment(by_client, kAck, {});
  tcp_open_ = false;
}

namespace {
// Strips leading 0xFF bytes so the HART-IP body starts at the first other byte.
std::span<const std::uint8_t> without_preambles(std::span<const std::uint8_t> b) {
  std::size_t i = 0;
  while (i < b.size() && b[i] == 0xFF) ++i;
  return b.subspan(i);
}
}  // namespace

void FrameCapture::unsolicited(std::span<const std::uint8_t> frame) {
  // Unsolicited frames go from gateway to host as Publish messages, each with the next sequence
  // number.
  ip::Header h{.type = ip::MessageType::Publish, .id = ip::MessageId::TokenPassingPdu, .sequence = sequence_++};
  capture_.udp(gateway_, host_, ip::encode(h, without_preambles(frame)));
}

void FrameCapture::exchange(std::span<const std::uint8_t> request, std::span<const std::uint8_t> reply) {
  // Request and response share one sequence number; an empty reply captures only the request.
  const auto sequence = sequence_++;
  ip::Header h{.type = ip::MessageType::Request, .id = ip::MessageId::TokenPassingPdu, .sequence = sequence};
  capture_.udp(host_, gateway_, ip::encode(h, without_preambles(request)));
  if (reply.empty()) return;
  h.type = ip::MessageType::Response;
  capture_.udp(gateway_, host_, ip::encode(h, without_preambles(reply)));
}

}  // namespace hart::pcap
