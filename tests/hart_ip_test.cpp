// HART-IP messages and the capture file: the header's bytes, every fault a peer's header can
// have, the session-initiate body, and packets whose checksums a decoder accepts.
#include <gtest/gtest.h>

#include "hart/hart_ip.hpp"
#include "hart/pcap.hpp"

namespace {

using namespace hart::ip;
using Bytes = std::vector<std::uint8_t>;

TEST(HartIpHeader, TokenPassingRequestHasTheDocumentedBytes) {
  const Bytes frame = {0x82, 0x91, 0x12, 0x00, 0xA1, 0xB2, 0x03, 0x00, 0x3F};
  auto bytes = encode({.type = MessageType::Request, .id = MessageId::TokenPassingPdu, .sequence = 0x1234}, frame);
  Bytes expected = {0x01, 0x00, 0x03, 0x00, 0x12, 0x34, 0x00, 17};
  expected.insert(expected.end(), frame.begin(), frame.end());
  EXPECT_EQ(bytes, expected);
  auto m = decode(bytes);
  EXPECT_EQ(m.header, (Header{.type = MessageType::Request, .id = MessageId::TokenPassingPdu, .sequence = 0x1234, .byte_count = 17}));
  EXPECT_EQ(Bytes(m.body.begin(), m.body.end()), frame);
}

TEST(HartIpHeader, SessionInitiateCarriesHostTypeAndTimer) {
  auto body = encode_session_initiate({.master_type = kPrimaryMaster, .inactivity_timer_ms = 60000});
  EXPECT_EQ(Bytes(body.begin(), body.end()), (Bytes{0x01, 0x00, 0x00, 0xEA, 0x60}));
  auto bytes = encode({.type = MessageType::Response, .id = MessageId::SessionInitiate, .status = status::kSetToNearest,
                       .sequence = 1}, body);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{1, 1, 0, 8, 0, 1, 0, 13}));
  auto m = decode(bytes);
  EXPECT_EQ(decode_session_initiate(m.body), (SessionInitiate{.master_type = 1, .inactivity_timer_ms = 60000}));
  try {
    decode_session_initiate(std::span(body).first(4));
    FAIL() << "a four-byte body was taken";
  } catch (const MessageError& e) {
    EXPECT_EQ(e.kind(), MessageError::Kind::Body);
  }
}

struct Fault {
  const char* name;
  Bytes bytes;
  MessageError::Kind kind;
};

class HartIpFault : public testing::TestWithParam<Fault> {};

// Every way a peer's message can be unusable is refused with its kind, and the header of each is
// still readable (a server answers it with the sequence number it carried).
TEST_P(HartIpFault, IsRefusedWithItsKind) {
  const auto& c = GetParam();
  try {
    decode(c.bytes);
    FAIL() << "taken";
  } catch (const MessageError& e) {
    EXPECT_EQ(e.kind(), c.kind) << e.what();
  }
  if (c.bytes.size() >= kHeaderSize) {
    EXPECT_EQ(read_header(c.bytes).sequence, 0x0102);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Messages, HartIpFault,
    testing::Values(Fault{"empty", {}, MessageError::Kind::Truncated},
                    Fault{"seven_bytes", {1, 0, 3, 0, 1, 2, 0}, MessageError::Kind::Truncated},
                    Fault{"byte_count_below_header", {1, 0, 3, 0, 1, 2, 0, 7}, MessageError::Kind::ByteCount},
                    Fault{"byte_count_zero_before_bad_version", {9, 0, 3, 0, 1, 2, 0, 0}, MessageError::Kind::ByteCount},
                    Fault{"byte_count_too_large", {1, 0, 3, 0, 1, 2, 0xFF, 0xFF}, MessageError::Kind::ByteCount},
                    Fault{"version_2", {2, 0, 3, 0, 1, 2, 0, 8}, MessageError::Kind::Version},
                    Fault{"version_0", {0, 0, 3, 0, 1, 2, 0, 8}, MessageError::Kind::Version},
                    Fault{"message_type_4", {1, 4, 3, 0, 1, 2, 0, 8}, MessageError::Kind::Type},
                    Fault{"message_id_4", {1, 0, 4, 0, 1, 2, 0, 8}, MessageError::Kind::Id},
                    Fault{"message_id_255", {1, 0, 255, 0, 1, 2, 0, 8}, MessageError::Kind::Id},
                    Fault{"body_shorter_than_count", {1, 0, 3, 0, 1, 2, 0, 10, 0x82}, MessageError::Kind::Truncated},
                    Fault{"bytes_after_count", {1, 0, 2, 0, 1, 2, 0, 8, 0}, MessageError::Kind::ByteCount}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HartIpHeader, StatusIsNamedWhereKnown) {
  EXPECT_EQ(status_text(status::kAllSessionsInUse), "15 (all sessions in use)");
  EXPECT_EQ(status_text(status::kSessionAlreadyEstablished), "16 (session already established)");
  EXPECT_EQ(status_text(99), "99");
}

// ---- capture file ----

std::uint32_t le32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::uint16_t ones_sum(std::span<const std::uint8_t> bytes, std::uint32_t total = 0) {
  for (std::size_t i = 0; i < bytes.size(); i += 2)
    total += static_cast<std::uint32_t>(bytes[i] << 8) | (i + 1 < bytes.size() ? bytes[i + 1] : 0);
  while (total >> 16) total = (total & 0xFFFF) + (total >> 16);
  return static_cast<std::uint16_t>(total);
}

struct Packet {
  Bytes ip;
};

std::vector<Packet> packets_of(const Bytes& file) {
  std::vector<Packet> out;
  std::size_t at = 24;
  while (at + 16 <= file.size()) {
    const auto length = le32(file, at + 8);
    out.push_back({Bytes(file.begin() + at + 16, file.begin() + at + 16 + length)});
    at += 16 + length;
  }
  EXPECT_EQ(at, file.size());
  return out;
}

// IPv4: the header sums to 0xFFFF, and so does the transport segment with its pseudo header.
void expect_sound_v4(const Bytes& ip) {
  ASSERT_GE(ip.size(), 20u);
  EXPECT_EQ(ones_sum(std::span(ip).first(20)), 0xFFFF);
  EXPECT_EQ((ip[2] << 8 | ip[3]), static_cast<int>(ip.size()));
  const auto segment = std::span(ip).subspan(20);
  std::uint32_t pseudo = 0;
  for (int i = 12; i < 20; i += 2) pseudo += (ip[i] << 8) | ip[i + 1];
  pseudo += ip[9] + static_cast<std::uint32_t>(segment.size());
  EXPECT_EQ(ones_sum(segment, pseudo), 0xFFFF);
}

TEST(Capture, FileHeaderAndUdpDatagram) {
  hart::pcap::Capture c;
  c.clock = [] { return std::chrono::system_clock::time_point(std::chrono::microseconds(1700000000123456)); };
  const Bytes payload = {1, 0, 2, 0, 0, 7, 0, 8, 0x55};
  c.udp(hart::pcap::Endpoint::v4(127, 0, 0, 1, 40000), hart::pcap::Endpoint::v4(127, 0, 0, 1, 5094), payload);
  const auto& f = c.bytes();
  EXPECT_EQ(le32(f, 0), 0xA1B2C3D4u);
  EXPECT_EQ(le32(f, 20), 101u);  // raw IP
  EXPECT_EQ(le32(f, 24), 1700000000u);
  EXPECT_EQ(le32(f, 28), 123456u);
  auto packets = packets_of(f);
  ASSERT_EQ(packets.size(), 1u);
  const auto& ip = packets[0].ip;
  expect_sound_v4(ip);
  EXPECT_EQ(ip[9], 17);
  EXPECT_EQ((ip[20] << 8 | ip[21]), 40000);
  EXPECT_EQ((ip[22] << 8 | ip[23]), 5094);
  EXPECT_EQ(Bytes(ip.begin() + 28, ip.end()), payload);
}

// A connection's sequence numbers count the bytes each side sent; SYN and FIN count one.
TEST(Capture, TcpConnectionKeepsSequenceNumbers) {
  hart::pcap::Capture c;
  auto client = hart::pcap::Endpoint::v4(127, 0, 0, 1, 40000), server = hart::pcap::Endpoint::v4(127, 0, 0, 1, 5094);
  c.tcp_open(client, server);
  c.tcp_data(true, Bytes(13, 1));
  c.tcp_data(false, Bytes(13, 2));
  c.tcp_data(true, Bytes(8, 3));
  c.tcp_close(true);
  auto packets = packets_of(c.bytes());
  ASSERT_EQ(packets.size(), 9u);
  auto seq = [&](std::size_t i) { const auto& p = packets[i].ip; return (std::uint32_t(p[24]) << 24) | (p[25] << 16) | (p[26] << 8) | p[27]; };
  auto ack = [&](std::size_t i) { const auto& p = packets[i].ip; return (std::uint32_t(p[28]) << 24) | (p[29] << 16) | (p[30] << 8) | p[31]; };
  auto flags = [&](std::size_t i) { return packets[i].ip[33]; };
  for (const auto& p : packets) expect_sound_v4(p.ip);
  EXPECT_EQ(flags(0), 0x02);
  EXPECT_EQ(flags(1), 0x12);
  EXPECT_EQ(ack(1), seq(0) + 1);
  EXPECT_EQ(seq(3), seq(0) + 1);       // first data after SYN
  EXPECT_EQ(ack(4), seq(3) + 13);      // the server acknowledges the 13 bytes
  EXPECT_EQ(seq(5), seq(3) + 13);
  EXPECT_EQ(ack(5), seq(4) + 13);
  EXPECT_EQ(flags(6), 0x11);           // the client's FIN
  EXPECT_EQ(seq(6), seq(5) + 8);
  EXPECT_EQ(ack(7), seq(6) + 1);
  EXPECT_EQ(ack(8), seq(7) + 1);
}

TEST(Capture, SerialFramesAreWrappedWithoutPreambles) {
  hart::pcap::Capture c;
  hart::pcap::FrameCapture frames(c);
  const Bytes request = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x80, 0x00, 0x00, 0x82};
  const Bytes reply = {0xFF, 0xFF, 0x06, 0x80, 0x00, 0x02, 0x00, 0x00, 0x84};
  frames.exchange(request, reply);
  frames.exchange(request, {});
  auto packets = packets_of(c.bytes());
  ASSERT_EQ(packets.size(), 3u);
  auto message = [&](std::size_t i) { return Bytes(packets[i].ip.begin() + 28, packets[i].ip.end()); };
  const auto first = message(0), second = message(1);
  auto m = decode(first);
  EXPECT_EQ(m.header.type, MessageType::Request);
  EXPECT_EQ(Bytes(m.body.begin(), m.body.end()), Bytes(request.begin() + 5, request.end()));
  auto r = decode(second);
  EXPECT_EQ(r.header.type, MessageType::Response);
  EXPECT_EQ(r.header.sequence, m.header.sequence);
  EXPECT_EQ(Bytes(r.body.begin(), r.body.end()), Bytes(reply.begin() + 2, reply.end()));
  EXPECT_EQ(read_header(message(2)).sequence, m.header.sequence + 1);
}

}  // namespace
