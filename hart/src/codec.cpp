/*
 * Turns field values into big-endian bytes and back, each function given a span whose size is the
 * field's width. Every refusal goes through fail, which throws CodecError with a message that
 * names the offending value. pack_ascii and put_latin1 write as they go, so when they refuse, the
 * field may already hold part of the text. UTF-8 input is read one code point at a time by
 * next_code_point, which both pack_ascii (for its message) and put_latin1 use.
 */
#include "hart/codec.hpp"

#include <bit>
#include <cstdio>

namespace hart::codec {

namespace {

[[noreturn]] void fail(const std::string& what) { throw CodecError(what); }

// Used by every integer accessor; through get_unsigned it also keeps get_signed's shift between 0
// and 24.
void check_width(std::size_t width) {
  if (width < 1 || width > 4) fail("an integer field is 1 to 4 bytes, not " + std::to_string(width));
}

// The next code point of UTF-8 text; refuses malformed sequences.
char32_t next_code_point(std::string_view& s) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b = byte(0);
  std::size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || s.size() < n) fail("the text is not valid UTF-8");
  char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  for (std::size_t i = 1; i < n; ++i) {
    if ((byte(i) & 0xC0) != 0x80) fail("the text is not valid UTF-8");
    c = (c << 6) | (byte(i) & 0x3F);
  }
  // Refuses overlong forms, such as C0 80 for U+0000, which would otherwise decode.
  if ((n == 2 && c < 0x80) || (n == 3 && c < 0x800) || (n == 4 && c < 0x10000)) fail("the text is not valid UTF-8");
  s.remove_prefix(n);
  return c;
}

// Printable ASCII is shown as 'x' and anything else as U+XXXX; 16 bytes hold even an eight-digit
// hex value.
std::string quoted_char(char32_t c) {
  char buffer[16];
  if (c >= 0x20 && c < 0x7F)
    std::snprintf(buffer, sizeof buffer, "'%c'", static_cast<char>(c));
  else
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
  return buffer;
}

}  // namespace

bool fits_unsigned(std::int64_t value, std::size_t width) {
  // The shift is done in 64 bits so that width 4 does not overflow; its limit is 4294967295.
  return width >= 1 && width <= 4 && value >= 0 && value <= (std::int64_t{1} << (8 * width)) - 1;
}

bool fits_signed(std::int64_t value, std::size_t width) {
  if (width < 1 || width > 4) return false;
  // Width 2 gives half = 32768, so values from -32768 to 32767 fit.
  const std::int64_t half = std::int64_t{1} << (8 * width - 1);
  return value >= -half && value < half;
}

void put_unsigned(std::span<std::uint8_t> out, std::uint32_t value) {
  check_width(out.size());
  if (!fits_unsigned(value, out.size()))
    fail(std::to_string(value) + " does not fit an unsigned field of " + std::to_string(out.size()) + " bytes");
  // Fills from the last byte back to the first. 0x1234 in 3 bytes becomes 00 12 34.
  for (std::size_t i = out.size(); i-- > 0; value >>= 8) out[i] = static_cast<std::uint8_t>(value);
}

std::uint32_t get_unsigned(std::span<const std::uint8_t> in) {
  check_width(in.size());
  std::uint32_t v = 0;
  for (auto b : in) v = (v << 8) | b;
  return v;
}

void put_signed(std::span<std::uint8_t> out, std::int32_t value) {
  check_width(out.size());
  if (!fits_signed(value, out.size()))
    fail(std::to_string(value) + " does not fit a signed field of " + std::to_string(out.size()) + " bytes");
  // The two's-complement bits are truncated to the width: -1 in 2 bytes becomes FF FF.
  auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t i = out.size(); i-- > 0; bits >>= 8) out[i] = static_cast<std::uint8_t>(bits);
}

std::int32_t get_signed(std::span<const std::uint8_t> in) {
  const std::uint32_t v = get_unsigned(in);
  // Example: FF FE gives v = 0xFFFE and shift = 16. Shifting left makes 0xFFFE0000, and the
  // arithmetic shift right brings it back as -2.
  const unsigned shift = static_cast<unsigned>(32 - 8 * in.size());
  return static_cast<std::int32_t>(v << shift) >> shift;  // sign extension
}

void put_float(std::span<std::uint8_t> out, float value) {
  if (out.size() != 4) fail("a real takes 4 bytes, not " + std::to_string(out.size()));
  const auto bits = std::bit_cast<std::uint32_t>(value);
  out[0] = static_cast<std::uint8_t>(bits >> 24);
  out[1] = static_cast<std::uint8_t>(bits >> 16);
  out[2] = static_cast<std::uint8_t>(bits >> 8);
  out[3] = static_cast<std::uint8_t>(bits);
}

float get_float(std::span<const std::uint8_t> in) {
  if (in.size() != 4) fail("a real takes 4 bytes, not " + std::to_string(in.size()));
  const std::uint32_t bits = (std::uint32_t{in[0]} << 24) | (std::uint32_t{in[1]} << 16) | (std::uint32_t{in[2]} << 8) | in[3];
  return std::bit_cast<float>(bits);
}

std::size_t packed_size(std::size_t characters) {
  if (characters % 4 != 0) fail("a packed ASCII field holds a multiple of 4 characters, not " + std::to_string(characters));
  return characters / 4 * 3;
}

void pack_ascii(std::span<std::uint8_t> out, std::string_view text) {
  if (out.size() % 3 != 0) fail("a packed ASCII field takes a multiple of 3 bytes, not " + std::to_string(out.size()));
  // Each 3 bytes hold four 6-bit places.
  const std::size_t places = out.size() / 3 * 4;
  if (text.size() > places)
    fail(std::string("\"").append(text) + "\" has " + std::to_string(text.size()) + " characters; the field holds " +
         std::to_string(places));
  std::uint32_t group = 0;
  for (std::size_t i = 0; i < places; ++i) {
    // Places past the text are packed as spaces.
    unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    // Only 0x20 to 0x5F are accepted, because their low six bits are unique. A non-ASCII byte here
    // is decoded whole for the message; if it is malformed UTF-8, the UTF-8 refusal is raised
    // instead.
    if (c < 0x20 || c > 0x5F) {
      std::string_view rest = text.substr(i);
      fail("packed ASCII holds space to underscore and letters; " + quoted_char(next_code_point(rest)) + " in \"" +
           std::string(text) + "\" is none of them");
    }
    // After four places the 24 bits are stored as three bytes. "ABCD" gives 01, 02, 03, 04, so
    // group = 0x0420C4 and the bytes are 04 20 C4.
    group = (group << 6) | (c & 0x3F);
    if (i % 4 == 3) {
      const std::size_t at = i / 4 * 3;
      out[at] = static_cast<std::uint8_t>(group >> 16);
      out[at + 1] = static_cast<std::uint8_t>(group >> 8);
      out[at + 2] = static_cast<std::uint8_t>(group);
      group = 0;
    }
  }
}

std::vector<std::uint8_t> pack_ascii(std::string_view text, std::size_t characters) {
  std::vector<std::uint8_t> out(packed_size(characters));
  pack_ascii(out, text);
  return out;
}

std::string unpack_ascii(std::span<const std::uint8_t> in) {
  if (in.size() % 3 != 0) fail("a packed ASCII field takes a multiple of 3 bytes, not " + std::to_string(in.size()));
  std::string out;
  out.reserve(in.size() / 3 * 4);
  for (std::size_t at = 0; at < in.size(); at += 3) {
    const std::uint32_t group = (std::uint32_t{in[at]} << 16) | (std::uint32_t{in[at + 1]} << 8) | in[at + 2];
    for (int shift = 18; shift >= 0; shift -= 6) {
      const auto v = static_cast<char>((group >> shift) & 0x3F);
      // Six-bit values 0x00 to 0x1F stand for 0x40 to 0x5F ('@', the capitals and "[\]^_"); 0x20
      // to 0x3F are themselves. So 0x01 becomes 'A'.
      out += v < 0x20 ? static_cast<char>(v + 0x40) : v;
    }
  }
  return out;
}

void put_latin1(std::span<std::uint8_t> out, std::string_view utf8) {
  std::size_t at = 0;
  const std::string_view whole = utf8;
  while (!utf8.empty()) {
    const char32_t c = next_code_point(utf8);
    if (c > 0xFF) fail("Latin-1 has no " + quoted_char(c) + " (in \"" + std::string(whole).append("\")"));
    // The length is counted in code points, not UTF-8 bytes, so "é" takes one place.
    if (at == out.size())
      fail(std::string("\"").append(whole) + "\" is longer than the field's " + std::to_string(out.size()) + " characters");
    out[at++] = static_cast<std::uint8_t>(c);
  }
  // Unused places are padded with spaces.
  for (; at < out.size(); ++at) out[at] = ' ';
}

std::string get_latin1(std::span<const std::uint8_t> in) {
  std::string out;
  out.reserve(in.size());
  for (auto b : in) {
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else {
      // Bytes from 0x80 up become two UTF-8 bytes: 0xE9 becomes C3 A9.
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

namespace {
bool is_date(const Date& d) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.year < 1900 || d.year > 2155 || d.month < 1 || d.month > 12 || d.day < 1) return false;
  // 1900 is no leap year; 2000 is one.
  const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
  return d.day <= kDays[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
}
}  // namespace

void put_date(std::span<std::uint8_t> out, const Date& date) {
  if (out.size() != 3) fail("a date takes 3 bytes, not " + std::to_string(out.size()));
  if (!is_date(date)) fail(date_text(date) + " is not a date from 1900-01-01 to 2155-12-31");
  out[0] = static_cast<std::uint8_t>(date.day);
  out[1] = static_cast<std::uint8_t>(date.month);
  out[2] = static_cast<std::uint8_t>(date.year - 1900);
}

Date get_date(std::span<const std::uint8_t> in) {
  if (in.size() != 3) fail("a date takes 3 bytes, not " + std::to_string(in.size()));
  // A year byte from 0 to 255 maps to exactly 1900 to 2155, so only the day and month can be
  // refused here.
  Date d{.day = in[0], .month = in[1], .year = 1900 + in[2]};
  if (!is_date(d))
    fail("day " + std::to_string(in[0]) + ", month " + std::to_string(in[1]) + ", year " + std::to_string(d.year) +
         " is not a date");
  return d;
}

std::string date_text(const Date& date) {
  char buffer[40];
  // The buffer is large enough for the out-of-range numbers that put_date's message may print.
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year, date.month, date.day);
  return buffer;
}

Date parse_date(std::string_view text) {
  // Returns -1 for any non-digit, a value that is_date always refuses.
  auto digits = [&](std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return -1;
      v = v * 10 + (text[i] - '0');
    }
    return v;
  };
  const bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-';
  // digits is only called once the length is known to be 10, so every index is in range. A text of
  // the wrong shape gets day 0, which is_date refuses.
  const Date d = shaped ? Date{.day = digits(8, 2), .month = digits(5, 2), .year = digits(0, 4)} : Date{.day = 0};
  if (!is_date(d))
    fail("\"" + std::string(text) + "\" is not a date written YYYY-MM-DD from 1900-01-01 to 2155-12-31");
  return d;
}

}  // namespace hart::codec
