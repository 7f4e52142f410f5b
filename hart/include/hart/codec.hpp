#pragma once
// Value codecs of HART data fields: big-endian integers of 1 to 4 bytes, IEEE 754 single
// precision reals (big-endian), packed ASCII (4 characters in 3 bytes), Latin-1 texts of a fixed
// width, and dates (day, month, year - 1900). A value that does not fit its field is refused.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hart::codec {

class CodecError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Integers: the field's width is the span's size, 1 to 4 bytes.
void put_unsigned(std::span<std::uint8_t> out, std::uint32_t value);
std::uint32_t get_unsigned(std::span<const std::uint8_t> in);
void put_signed(std::span<std::uint8_t> out, std::int32_t value);
std::int32_t get_signed(std::span<const std::uint8_t> in);
// Whether a value fits a field of `width` bytes.
bool fits_unsigned(std::int64_t value, std::size_t width);
bool fits_signed(std::int64_t value, std::size_t width);

void put_float(std::span<std::uint8_t> out, float value);  // 4 bytes
float get_float(std::span<const std::uint8_t> in);

// Packed ASCII: `characters` places (a multiple of 4) in characters * 3 / 4 bytes. Lower-case
// letters are packed as capitals; unused places are spaces. A character outside space to
// underscore (after that mapping), or a text longer than the field, is refused.
std::size_t packed_size(std::size_t characters);
void pack_ascii(std::span<std::uint8_t> out, std::string_view text);
std::vector<std::uint8_t> pack_ascii(std::string_view text, std::size_t characters);
std::string unpack_ascii(std::span<const std::uint8_t> in);  // every place, trailing spaces kept

// Latin-1 text of a fixed width, from and to UTF-8; unused places are spaces. A character beyond
// U+00FF, malformed UTF-8, or a text longer than the field is refused.
void put_latin1(std::span<std::uint8_t> out, std::string_view utf8);
std::string get_latin1(std::span<const std::uint8_t> in);  // every place, as UTF-8

struct Date {
  int day = 1;
  int month = 1;
  int year = 1900;  // 1900 to 2155
  friend bool operator==(const Date&, const Date&) = default;
};
void put_date(std::span<std::uint8_t> out, const Date& date);  // 3 bytes
Date get_date(std::span<const std::uint8_t> in);
// "2024-03-31"; parse refuses anything but a real calendar date in that form.
std::string date_text(const Date& date);
Date parse_date(std::string_view text);

}  // namespace hart::codec
