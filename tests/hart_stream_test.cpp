// Frames in a byte stream and command 0 by universal revision: the framer's lengths for every
// shape of frame, fed whole, byte by byte and with what follows; expansion bytes decoded; the
// identity a revision 5, 6 or 7 device gives, and what it lacks.
#include <gtest/gtest.h>

#include "hart/frame.hpp"
#include "hart/framer.hpp"
#include "hart/identity.hpp"

namespace {

using hart::Address;
using hart::Frame;
using hart::FrameType;
using hart::Framer;
using Bytes = std::vector<std::uint8_t>;

const hart::UniqueId kId{.manufacturer = 17, .device_type = 0x12, .device_id = 0x00A1B2};

struct Shape {
  const char* name;
  Frame frame;
  std::size_t preambles;
};

Bytes with_expansion(Bytes bytes, std::size_t preambles, Bytes expansion) {
  // The expansion bytes follow the address; the delimiter counts them in bits 5-6.
  const std::size_t address = (bytes[preambles] & 0x80) != 0 ? 5 : 1;
  bytes[preambles] = static_cast<std::uint8_t>(bytes[preambles] | (expansion.size() << 5));
  bytes.insert(bytes.begin() + static_cast<long>(preambles + 1 + address), expansion.begin(), expansion.end());
  std::uint8_t check = 0;
  for (std::size_t i = preambles; i + 1 < bytes.size(); ++i) check ^= bytes[i];
  bytes.back() = check;
  return bytes;
}

TEST(HartFramer, FindsTheEndOfEveryShapeOfFrameHoweverItsBytesCome) {
  const Shape shapes[] = {
      {"short request, no preambles", {.type = FrameType::Request, .address = Address::polling_address(0)}, 0},
      {"short request, 5 preambles", {.type = FrameType::Request, .address = Address::polling_address(3)}, 5},
      {"long request with data", {.type = FrameType::Request, .address = Address::long_address(kId), .command = 18, .data = Bytes(21, 0x41)}, 20},
      {"long reply", {.type = FrameType::Reply, .address = Address::long_address(kId), .command = 3, .response_code = 0, .device_status = 0x40, .data = Bytes(24, 0xFF)}, 5},
      {"burst", {.type = FrameType::Burst, .address = Address::long_address(kId), .command = 1, .data = {1, 2, 3, 4, 5}}, 2},
      {"reply of 255 bytes after the count", {.type = FrameType::Reply, .address = Address::long_address(kId), .command = 200, .data = Bytes(253, 0xFF)}, 0},
  };
  for (const auto& s : shapes) {
    SCOPED_TRACE(s.name);
    const auto bytes = hart::encode(s.frame, s.preambles);
    Bytes stream = bytes;
    stream.insert(stream.end(), {0xFF, 0xFF, 0x02});  // the start of what follows
    // All at once: the framer stops at the check byte.
    Framer whole;
    EXPECT_EQ(whole.feed(stream), bytes.size());
    ASSERT_TRUE(whole.complete());
    EXPECT_EQ(Bytes(whole.frame().begin(), whole.frame().end()), bytes);
    EXPECT_EQ(whole.preambles(), s.preambles);
    EXPECT_EQ(hart::decode(whole.frame()).command, s.frame.command);
    // Byte by byte: never complete early, and `missing` never promises more than is left.
    Framer single;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      ASSERT_FALSE(single.complete()) << "after " << i << " bytes";
      EXPECT_LE(single.missing(), bytes.size() - i) << "after " << i << " bytes";
      EXPECT_GE(single.missing(), 1u);
      EXPECT_EQ(single.feed(std::span(bytes).subspan(i, 1)), 1u);
    }
    EXPECT_TRUE(single.complete());
    EXPECT_EQ(single.missing(), 0u);
    EXPECT_EQ(single.feed(std::span(stream).subspan(bytes.size())), 0u) << "nothing taken past the frame";
    single.reset();
    EXPECT_FALSE(single.started());
    EXPECT_EQ(single.feed(bytes), bytes.size());
    EXPECT_TRUE(single.complete()) << "a reset framer finds the next frame";
  }
}

TEST(HartFramer, ExpansionBytesAreHonouredAndDecoded) {
  for (std::size_t n : {1u, 2u, 3u}) {
    SCOPED_TRACE(n);
    const Bytes expansion(n, 0xE0);
    const auto bytes = with_expansion(hart::encode({.type = FrameType::Reply, .address = Address::long_address(kId), .command = 1,
                                                    .device_status = 0x10, .data = {7, 8, 9}}, 5),
                                      5, expansion);
    Framer f;
    EXPECT_EQ(f.feed(bytes), bytes.size());
    ASSERT_TRUE(f.complete());
    auto v = hart::decode(f.frame());
    EXPECT_EQ(Bytes(v.expansion.begin(), v.expansion.end()), expansion);
    EXPECT_EQ(v.command, 1);
    EXPECT_EQ(v.device_status, 0x10);
    EXPECT_EQ(Bytes(v.data.begin(), v.data.end()), Bytes({7, 8, 9}));
    EXPECT_TRUE(v.address.same_device(Address::long_address(kId)));
    // Encoding the decoded frame gives the same bytes back.
    EXPECT_EQ(hart::encode(v.to_frame(), 5), bytes);
  }
}

TEST(HartFramer, NoiseBeforeThePreamblesIsDroppedOnALine) {
  const auto frame = hart::encode({.type = FrameType::Reply, .address = Address::polling_address(0), .command = 0, .data = {1}}, 5);
  Bytes line = {0x00, 0x13, 0xFF, 0x55};  // noise, and a lone 0xFF that starts nothing
  line.insert(line.end(), frame.begin(), frame.end());
  Framer f(2);
  EXPECT_EQ(f.feed(line), line.size());
  ASSERT_TRUE(f.complete());
  EXPECT_EQ(f.dropped(), 4u);
  EXPECT_EQ(Bytes(f.frame().begin(), f.frame().end()), frame);
}

TEST(HartFramer, AByteThatStartsNoFrameFailsUntilReset) {
  for (std::uint8_t delimiter : {0x00, 0x03, 0x07, 0x0A, 0x12, 0x8E}) {
    SCOPED_TRACE(static_cast<int>(delimiter));
    Framer f;
    const Bytes bytes = {0xFF, 0xFF, delimiter, 0x80, 0x00, 0x00, 0x00};
    try {
      f.feed(bytes);
      ADD_FAILURE() << "accepted";
    } catch (const hart::FrameError& e) {
      EXPECT_EQ(e.kind(), hart::FrameError::Kind::Delimiter);
    }
    EXPECT_THROW(f.feed(Bytes{0x02}), hart::FrameError);
    f.reset();
    EXPECT_EQ(f.feed(hart::encode({.address = Address::polling_address(0)})), 5u);
    EXPECT_TRUE(f.complete());
  }
}

// ---- command 0 by universal revision ----

Bytes identity_bytes(std::uint8_t revision, std::size_t size) {
  Bytes d = {254, 0x11, 0x12, 7, revision, 3, 9, 0x0A, 0x01, 0x00, 0xA1, 0xB2,  // every revision
             8, 4, 0x01, 0x02, 0x05,                                             // 6 on
             0x60, 0x2A, 0x00, 0x11, 0x40};                                      // 7 on
  d.resize(size);
  return d;
}

TEST(HartIdentity, EachRevisionReadsItsOwnBytes) {
  auto r5 = hart::decode_identity(identity_bytes(5, 12));
  EXPECT_EQ(r5.universal_revision, 5);
  EXPECT_EQ(r5.manufacturer, 0x11);
  EXPECT_EQ(r5.device_type, 0x12);
  EXPECT_EQ(r5.request_preambles, 7);
  EXPECT_EQ(r5.device_revision, 3);
  EXPECT_EQ(r5.software_revision, 9);
  EXPECT_EQ(r5.hardware_revision, 1);
  EXPECT_EQ(r5.physical_signalling, 2);
  EXPECT_EQ(r5.flags, 1);
  EXPECT_EQ(r5.device_id, 0xA1B2u);
  EXPECT_EQ(r5.unique, kId);
  EXPECT_FALSE(r5.configuration_change_counter);
  EXPECT_TRUE(r5.missing.empty());

  auto r6 = hart::decode_identity(identity_bytes(6, 17));
  EXPECT_EQ(r6.manufacturer, 0x11);
  EXPECT_EQ(r6.device_type, 0x12);
  EXPECT_EQ(r6.response_preambles, 8);
  EXPECT_EQ(r6.highest_device_variable, 4);
  EXPECT_EQ(r6.configuration_change_counter, 0x0102);
  EXPECT_EQ(r6.extended_status, 5);
  EXPECT_FALSE(r6.private_label);
  EXPECT_TRUE(r6.missing.empty());

  auto r7 = hart::decode_identity(identity_bytes(7, 22));
  EXPECT_EQ(r7.device_type, 0x1112) << "the expanded device type, bytes 1-2";
  EXPECT_EQ(r7.manufacturer, 0x602A) << "bytes 17-18";
  EXPECT_EQ(r7.private_label, 0x0011);
  EXPECT_EQ(r7.device_profile, 0x40);
  EXPECT_EQ(r7.configuration_change_counter, 0x0102);
  EXPECT_EQ(r7.unique, kId) << "the long address still comes from bytes 1, 2 and the id";
  EXPECT_TRUE(r7.missing.empty());
}

TEST(HartIdentity, WhatALaterRevisionListsButTheReplyLacksIsNamed) {
  auto r6 = hart::decode_identity(identity_bytes(6, 14));
  EXPECT_EQ(r6.highest_device_variable, 4);
  EXPECT_FALSE(r6.configuration_change_counter);
  EXPECT_EQ(r6.missing, (std::vector<std::string>{"the configuration change counter (bytes 14-15)", "the extended device status (byte 16)"}));
  auto r7 = hart::decode_identity(identity_bytes(7, 17));
  EXPECT_EQ(r7.manufacturer, 0x11) << "the low six bits of byte 1, all there is";
  EXPECT_EQ(r7.missing.size(), 3u);
  EXPECT_EQ(r7.missing.front(), "the manufacturer (bytes 17-18)");
  // Bytes after what the revision lists are nobody's business.
  EXPECT_TRUE(hart::decode_identity(identity_bytes(5, 22)).missing.empty());
}

TEST(HartIdentity, DataThatIsNoCommand0ReplyIsRefused) {
  EXPECT_THROW(hart::decode_identity(identity_bytes(5, 11)), hart::FrameError);
  auto d = identity_bytes(5, 12);
  d[0] = 253;
  EXPECT_THROW(hart::decode_identity(d), hart::FrameError);
}

}  // namespace
