// The HART frame library and value codecs: round trips, every refusal of a malformed frame, and
// the edges of packed ASCII, Latin-1, integers, reals and dates.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "hart/codec.hpp"
#include "hart/frame.hpp"

namespace {

using hart::Address;
using hart::Frame;
using hart::FrameError;
using hart::FrameType;
using Bytes = std::vector<std::uint8_t>;

// kId is the identity behind every long address in these tests; the decode_expected test copies it
// and changes device_id by one to get a different device.
const hart::UniqueId kId{.manufacturer = 17, .device_type = 0x12, .device_id = 0x00A1B2};

// A request of command 1 to kId, long frame, as a master sends it with 5 preambles.
TEST(HartFrame, LongRequestHasTheDocumentedBytes) {
  Frame f{.type = FrameType::Request, .address = Address::long_address(kId), .command = 1};
  // The second argument of encode is the number of 0xFF preambles written before the delimiter.
  auto bytes = hart::encode(f, 5);
  // Command 1 carries no data, so the byte count after the command is 0. The last byte is the XOR
  // of every byte after the five preambles, which is the check byte that decode later verifies.
  const Bytes expected = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x82, 0x91, 0x12, 0x00, 0xA1, 0xB2, 0x01, 0x00,
                          0x82 ^ 0x91 ^ 0x12 ^ 0x00 ^ 0xA1 ^ 0xB2 ^ 0x01 ^ 0x00};
  EXPECT_EQ(bytes, expected);
}

TEST(HartFrame, ShortReplyCarriesStatusInItsByteCount) {
  Frame f{.type = FrameType::Reply, .address = Address::polling_address(3, false), .command = 0,
          .response_code = 0, .device_status = 0x40, .data = {0xFE, 0x11}};
  auto bytes = hart::encode(f);
  // With no preamble count given, encode writes none. The 9 bytes are the delimiter, one address
  // byte, the command, the byte count, two status bytes, two data bytes and the check byte.
  ASSERT_EQ(bytes.size(), 1u + 1 + 1 + 1 + 2 + 2 + 1);
  EXPECT_EQ(bytes[0], 0x06);
  EXPECT_EQ(bytes[1], 0x03);  // secondary master, polling address 3
  EXPECT_EQ(bytes[3], 4);     // two status bytes and two data bytes
}

// One round-trip case: name becomes the gtest parameter name, and preambles is both passed to
// encode and expected back from decode.
struct RoundTrip {
  const char* name;
  Frame frame;
  std::size_t preambles;
};

class HartFrameRoundTrip : public testing::TestWithParam<RoundTrip> {};

// Fields are compared one by one. same_device compares only the device identity, so the master and
// burst bits are checked on their own, and the response code and device status are checked only
// for types that carry status.
TEST_P(HartFrameRoundTrip, DecodesToWhatWasEncoded) {
  const auto& c = GetParam();
  auto bytes = hart::encode(c.frame, c.preambles);
  auto v = hart::decode(bytes);
  EXPECT_EQ(v.preambles, c.preambles);
  EXPECT_EQ(v.type, c.frame.type);
  EXPECT_TRUE(v.address.same_device(c.frame.address));
  EXPECT_EQ(v.address.primary_master, c.frame.address.primary_master);
  EXPECT_EQ(v.address.burst, c.frame.address.burst);
  EXPECT_EQ(v.command, c.frame.command);
  // v.data is copied into a vector so that it compares with the frame's data.
  EXPECT_EQ(Bytes(v.data.begin(), v.data.end()), c.frame.data);
  if (hart::has_status(c.frame.type)) {
    EXPECT_EQ(v.response_code, c.frame.response_code);
    EXPECT_EQ(v.device_status, c.frame.device_status);
  }
}

// Byte i is i*7 cut to 8 bits (i=40 gives 280, stored as 24), so a dropped or shifted byte changes
// the data.
Bytes filled(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7);
  return b;
}

// The cases reach the limits of the byte count. A reply with 253 data bytes plus two status bytes
// fills a count of 255, and so does a request with 255 data bytes. Preamble counts run over 0, 2,
// 5 and 20, the most encode accepts.
INSTANTIATE_TEST_SUITE_P(
    Frames, HartFrameRoundTrip,
    testing::Values(
        RoundTrip{"short_request_command_0", {.address = Address::polling_address(0)}, 5},
        RoundTrip{"short_request_polling_63", {.address = Address::polling_address(63, false), .command = 11}, 0},
        RoundTrip{"long_request_with_data", {.address = Address::long_address(kId), .command = 175, .data = {0, 42, 1, 2, 3, 4}}, 20},
        RoundTrip{"long_reply_full", {.type = FrameType::Reply, .address = Address::long_address(kId), .command = 174,
                                      .response_code = 8, .device_status = 0xC0, .data = filled(253)}, 0},
        RoundTrip{"request_full", {.address = Address::long_address(kId), .command = 255, .data = filled(255)}, 2},
        RoundTrip{"burst", {.type = FrameType::Burst, .address = {.is_long = true, .burst = true, .unique = kId},
                            .command = 3, .data = {1, 2}}, 5},
        RoundTrip{"reply_without_data", {.type = FrameType::Reply, .address = Address::long_address(kId), .command = 38,
                                         .device_status = 0x40}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Malformed frames: each is refused with its kind and a message that says why.
struct Malformed {
  // Name of the case, used as the gtest parameter name.
  const char* name;
  Bytes bytes;
  FrameError::Kind kind;
  // A substring that e.what() must contain.
  const char* says;
};

// Layout of this reply: an 8-byte long header with the byte count at index 7, status bytes at 8–9,
// data at 10–14 and the check byte at 15. That is 16 bytes with a byte count of 7, and the
// malformed cases below index into it.
Bytes good_reply() {
  return hart::encode({.type = FrameType::Reply, .address = Address::long_address(kId), .command = 1,
                       .device_status = 0, .data = {45, 0x40, 0xC0, 0, 0}});
}
// at() throws on an index outside the frame, so a wrong offset fails loudly instead of writing
// past the end.
Bytes with(Bytes b, std::size_t at, std::uint8_t value) {
  b.at(at) = value;
  return b;
}
// n must be at most b.size(); the cut removes bytes from the tail, where the check byte is.
Bytes cut(Bytes b, std::size_t n) {
  b.resize(b.size() - n);
  return b;
}
Bytes plus(Bytes b, std::uint8_t extra) {
  b.push_back(extra);
  return b;
}
// A frame whose byte count is changed and whose check byte is made right again.
Bytes recounted(Bytes b, std::uint8_t count) {
  // Index 7 is the byte count only in a long frame like good_reply. Because good_reply has no
  // preambles, the XOR of all bytes before the last one is the frame's check byte, so only the
  // count is wrong.
  b.at(7) = count;
  std::uint8_t check = 0;
  for (std::size_t i = 0; i + 1 < b.size(); ++i) check ^= b[i];
  b.back() = check;
  return b;
}

class HartFrameMalformed : public testing::TestWithParam<Malformed> {};

// decode must throw. FAIL() inside the try records a frame that decoded, and any exception other
// than FrameError escapes and fails the test.
TEST_P(HartFrameMalformed, IsRefusedWithAClearError) {
  const auto& c = GetParam();
  try {
    hart::decode(c.bytes);
    FAIL() << "decoded a malformed frame";
  } catch (const FrameError& e) {
    EXPECT_EQ(e.kind(), c.kind);
    EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
  }
}

// Worked numbers on the 16-byte reply. Cutting 3 leaves 4 of the 7 counted bytes, and cutting 1
// leaves no check byte. Adding 1 puts 9 bytes after the header where the count accounts for 8. A
// count of 5 ends the frame at 14 bytes with 2 left over (ByteCount), while 9 needs 18
// (Truncated). Index 10 is the first data byte, so changing it leaves the check byte stale.
INSTANTIATE_TEST_SUITE_P(
    Frames, HartFrameMalformed,
    testing::Values(
        Malformed{"empty", {}, FrameError::Kind::Truncated, "no frame"},
        Malformed{"preambles_only", {0xFF, 0xFF, 0xFF}, FrameError::Kind::Truncated, "preamble only"},
        Malformed{"header_cut", {0x86, 0x91, 0x12}, FrameError::Kind::Truncated, "the header alone takes 8"},
        Malformed{"short_header_cut", {0x02, 0x80}, FrameError::Kind::Truncated, "the header alone takes 4"},
        Malformed{"data_cut", cut(good_reply(), 3), FrameError::Kind::Truncated, "byte count says 7"},
        Malformed{"check_byte_missing", cut(good_reply(), 1), FrameError::Kind::Truncated, "truncated"},
        Malformed{"bytes_after_the_frame", plus(good_reply(), 0), FrameError::Kind::ByteCount, "but 9 do"},
        Malformed{"byte_count_too_small", recounted(good_reply(), 5), FrameError::Kind::ByteCount, "says 5"},
        Malformed{"byte_count_too_large", recounted(good_reply(), 9), FrameError::Kind::Truncated, "says 9"},
        Malformed{"wrong_check_byte", with(good_reply(), 15, 0x00), FrameError::Kind::CheckByte, "check byte"},
        Malformed{"flipped_data_bit", with(good_reply(), 10, 0x41), FrameError::Kind::CheckByte, "is wrong"},
        Malformed{"delimiter_unknown_type", {0x83, 0, 0, 0, 0, 0, 0, 0, 0x83}, FrameError::Kind::Delimiter, "0x83"},
        Malformed{"delimiter_physical_layer_bits", {0x8A, 0, 0, 0, 0, 0, 0, 0, 0x8A}, FrameError::Kind::Delimiter, "0x8A"},  // expansion bits are decoded: see hart_stream_test
        Malformed{"reply_without_status", {0x06, 0x80, 0x00, 0x01, 0x00, 0x87}, FrameError::Kind::ByteCount,
                  "two status bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

// decode_expected checks the type and the address as well as decoding. The message shows both
// addresses in hex, and a request type or a polling address is refused just like another device.
TEST(HartFrame, DecodeExpectedRefusesAnotherDeviceOrType) {
  auto bytes = good_reply();
  EXPECT_NO_THROW(hart::decode_expected(bytes, FrameType::Reply, Address::long_address(kId)));
  auto other = kId;
  other.device_id = 0x00A1B3;
  try {
    hart::decode_expected(bytes, FrameType::Reply, Address::long_address(other));
    FAIL();
  } catch (const FrameError& e) {
    EXPECT_EQ(e.kind(), FrameError::Kind::Address);
    EXPECT_STREQ(e.what(), "the frame is for long address 11 12 00A1B2, not long address 11 12 00A1B3");
  }
  EXPECT_THROW(hart::decode_expected(bytes, FrameType::Request, Address::long_address(kId)), FrameError);
  EXPECT_THROW(hart::decode_expected(bytes, FrameType::Reply, Address::polling_address(0)), FrameError);
}

// Each limit in turn: 256 data bytes for a request, and 254 for a reply, whose two status bytes
// share the 255 count. Then polling address 64 built by hand or by the factory, then 21 preambles.
// Last is the overload that writes into a given buffer, 4 bytes when a short request needs 5 (4
// header bytes and the check byte).
TEST(HartFrame, EncodeRefusesWhatNoFrameCanCarry) {
  EXPECT_THROW(hart::encode({.address = Address::long_address(kId), .data = filled(256)}), FrameError);
  EXPECT_THROW(hart::encode({.type = FrameType::Reply, .address = Address::long_address(kId), .data = filled(254)}),
               FrameError);
  EXPECT_THROW(hart::encode({.address = {.polling = 64}}), FrameError);
  EXPECT_THROW(Address::polling_address(64), FrameError);
  EXPECT_THROW(hart::encode({.address = Address::polling_address(0)}, 21), FrameError);
  Bytes small(4);
  EXPECT_THROW(hart::encode(Frame{.address = Address::polling_address(0)}, small), FrameError);
}

// ---- codecs ----

TEST(HartCodec, IntegersAreBigEndianOfTheirWidth) {
  // The width is the size of the span: three bytes hold the value most significant byte first.
  Bytes b(3);
  hart::codec::put_unsigned(b, 0xA1B2C3);
  EXPECT_EQ(b, (Bytes{0xA1, 0xB2, 0xC3}));
  EXPECT_EQ(hart::codec::get_unsigned(b), 0xA1B2C3u);
  Bytes two(2);
  // Negative values are two's complement in the field's width: -2 in two bytes is FF FE.
  hart::codec::put_signed(two, -2);
  EXPECT_EQ(two, (Bytes{0xFF, 0xFE}));
  EXPECT_EQ(hart::codec::get_signed(two), -2);
  Bytes one(1);
  // -128 is the lowest value one byte holds.
  hart::codec::put_signed(one, -128);
  EXPECT_EQ(hart::codec::get_signed(one), -128);
  Bytes four(4);
  hart::codec::put_unsigned(four, 0xFFFFFFFFu);
  EXPECT_EQ(hart::codec::get_unsigned(four), 0xFFFFFFFFu);
  // The same four bytes read as signed give -1, so the sign comes from the top bit of the field's
  // width.
  EXPECT_EQ(hart::codec::get_signed(four), -1);
}

// Ranges per width: one byte holds 0..255 unsigned or -128..127 signed, and two bytes go down to
// -32768. A five-byte field is refused even though 1 fits, and so is an empty span.
TEST(HartCodec, IntegersThatDoNotFitAreRefused) {
  Bytes one(1), two(2), five(5);
  EXPECT_THROW(hart::codec::put_unsigned(one, 256), hart::codec::CodecError);
  EXPECT_THROW(hart::codec::put_signed(one, 128), hart::codec::CodecError);
  EXPECT_THROW(hart::codec::put_signed(two, -32769), hart::codec::CodecError);
  EXPECT_THROW(hart::codec::put_unsigned(five, 1), hart::codec::CodecError);
  EXPECT_THROW(hart::codec::get_unsigned(std::span<const std::uint8_t>()), hart::codec::CodecError);
  EXPECT_FALSE(hart::codec::fits_unsigned(-1, 2));
  EXPECT_TRUE(hart::codec::fits_unsigned(65535, 2));
}

// IEEE single precision, sign and exponent byte first. A NaN never compares equal, so its round
// trip is checked with isnan. Widths other than 4 are refused.
TEST(HartCodec, RealsAreIeeeSingleBigEndian) {
  Bytes b(4);
  hart::codec::put_float(b, 1.0f);
  EXPECT_EQ(b, (Bytes{0x3F, 0x80, 0x00, 0x00}));
  hart::codec::put_float(b, -2.5f);
  EXPECT_EQ(b, (Bytes{0xC0, 0x20, 0x00, 0x00}));
  EXPECT_EQ(hart::codec::get_float(b), -2.5f);
  hart::codec::put_float(b, std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(std::isnan(hart::codec::get_float(b)));
  Bytes three(3);
  EXPECT_THROW(hart::codec::put_float(three, 1.0f), hart::codec::CodecError);
}

struct Packed {
  const char* name;
  // Input text; it may be shorter than places or in lower case.
  std::string text;
  // Number of characters the field holds; must be a multiple of 4.
  std::size_t places;
  // The text unpack_ascii gives back: padded with spaces and in capitals.
  std::string unpacked;
};

class HartPackedAscii : public testing::TestWithParam<Packed> {};

TEST_P(HartPackedAscii, PacksAndUnpacks) {
  const auto& c = GetParam();
  auto packed = hart::codec::pack_ascii(c.text, c.places);
  // Each character takes 6 bits, so 4 places fill 3 bytes: 8 places give 6 bytes and 32 give 24.
  EXPECT_EQ(packed.size(), c.places / 4 * 3);
  EXPECT_EQ(hart::codec::unpack_ascii(packed), c.unpacked);
}

INSTANTIATE_TEST_SUITE_P(
    Codec, HartPackedAscii,
    testing::Values(Packed{"tag_full", "TANK_01A", 8, "TANK_01A"},
                    Packed{"padded_with_spaces", "LT 1", 8, "LT 1    "},
                    Packed{"empty", "", 8, "        "},
                    Packed{"lower_case_as_capitals", "tank abc", 8, "TANK ABC"},
                    Packed{"punctuation_and_digits", "@[\\]^_ !?09:;<=>", 16, "@[\\]^_ !?09:;<=>"},
                    Packed{"message_32", std::string(32, 'Z'), 32, std::string(32, 'Z')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HartCodec, PackedAsciiHasTheDocumentedBits) {
  // '@' is 0x00, 'A' 0x01, ' ' 0x20, '_' 0x1F: first character in the high bits.
  EXPECT_EQ(hart::codec::pack_ascii("@A _", 4), (Bytes{0x00, 0x18, 0x1F}));
  // Empty text is padded with spaces, and four 6-bit groups of 0x20 (100000) give 1000 0010 0000
  // 1000 0010 0000, that is 82 08 20.
  EXPECT_EQ(hart::codec::pack_ascii("", 4), (Bytes{0x82, 0x08, 0x20}));
  // Each 6-bit group of all ones, 0x3F, unpacks to '?'.
  EXPECT_EQ(hart::codec::unpack_ascii(Bytes{0xFF, 0xFF, 0xFF}), "????");
}

TEST(HartCodec, PackedAsciiRefusesWhatItCannotHold) {
  using hart::codec::CodecError;
  // Nine characters do not fit 8 places.
  EXPECT_THROW(hart::codec::pack_ascii("NINE CHAR", 8), CodecError);
  EXPECT_THROW(hart::codec::pack_ascii("a~b", 8), CodecError);          // beyond underscore
  EXPECT_THROW(hart::codec::pack_ascii("TAB\tX", 8), CodecError);       // below space
  EXPECT_THROW(hart::codec::pack_ascii("M\xC3\xBCLLER", 8), CodecError);  // ü
  EXPECT_THROW(hart::codec::pack_ascii("ABC", 6), CodecError);          // not a multiple of 4 places
  // Two bytes are not a whole number of 3-byte groups.
  EXPECT_THROW(hart::codec::unpack_ascii(Bytes{1, 2}), CodecError);
  try {
    // The message names the first character refused and quotes the whole text.
    hart::codec::pack_ascii("a{b", 8);
  } catch (const CodecError& e) {
    EXPECT_STREQ(e.what(), "packed ASCII holds space to underscore and letters; '{' in \"a{b\" is none of them");
  }
}

TEST(HartCodec, Latin1RoundTripsAndRefusesWhatItCannotHold) {
  // put_latin1 takes UTF-8, writes one byte per character and pads the field with spaces.
  // get_latin1 turns the bytes back into UTF-8, padding included.
  Bytes b(8);
  hart::codec::put_latin1(b, "M\xC3\xBCller");  // Müller
  EXPECT_EQ(b, (Bytes{'M', 0xFC, 'l', 'l', 'e', 'r', ' ', ' '}));
  EXPECT_EQ(hart::codec::get_latin1(b), "M\xC3\xBCller  ");
  using hart::codec::CodecError;
  // Nine characters for an eight-byte field.
  EXPECT_THROW(hart::codec::put_latin1(b, "123456789"), CodecError);
  EXPECT_THROW(hart::codec::put_latin1(b, "\xE2\x82\xAC"), CodecError);  // the euro sign is beyond U+00FF
  EXPECT_THROW(hart::codec::put_latin1(b, "\xC3"), CodecError);          // cut UTF-8
  EXPECT_THROW(hart::codec::put_latin1(b, "\xC0\x80"), CodecError);      // overlong
}

TEST(HartCodec, DatesAreDayMonthYearSince1900) {
  // The year is stored in one byte as year minus 1900, so 2024 becomes 124. That makes 1900..2155
  // the range: 2155 is 1900+255, and 1899 and 2156 are refused.
  Bytes b(3);
  hart::codec::put_date(b, {.day = 29, .month = 2, .year = 2024});
  EXPECT_EQ(b, (Bytes{29, 2, 124}));
  EXPECT_EQ(hart::codec::get_date(b), (hart::codec::Date{29, 2, 2024}));
  EXPECT_EQ(hart::codec::date_text(hart::codec::parse_date("2155-12-31")), "2155-12-31");
  using hart::codec::CodecError;
  // 2023 is not a leap year, so 29 February is refused; get_date checks the same way, refusing day
  // 0 and 31 April.
  EXPECT_THROW(hart::codec::put_date(b, {.day = 29, .month = 2, .year = 2023}), CodecError);
  EXPECT_THROW(hart::codec::get_date(Bytes{0, 1, 100}), CodecError);
  EXPECT_THROW(hart::codec::get_date(Bytes{31, 4, 100}), CodecError);
  // parse_date wants a four-digit year and a two-digit month and day, joined by hyphens; anything
  // else, including an empty string, is refused.
  for (const char* bad : {"2024-13-01", "2024-1-01", "1899-12-31", "2156-01-01", "24-01-2024", "2024/01/01", ""})
    EXPECT_THROW(hart::codec::parse_date(bad), CodecError) << bad;
}

}  // namespace
