#include "png.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace ddhost {
namespace {

constexpr std::array<std::uint32_t, 256> make_crc_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) {
      c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
    }
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = make_crc_table();

// A stored deflate block carries at most this many bytes (its length field is 16 bits).
constexpr std::size_t kMaxStoredBlock = 65535;

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void put_u16_le(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Appends one chunk: length, type, data, and the CRC over type and data.
void put_chunk(std::vector<std::uint8_t>& out, std::string_view type,
               std::span<const std::uint8_t> data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t type_at = out.size();
  for (const char ch : type) {
    out.push_back(static_cast<std::uint8_t>(ch));
  }
  out.insert(out.end(), data.begin(), data.end());
  put_u32(out, png_crc32(std::span<const std::uint8_t>(out).subspan(type_at)));
}

// Wraps the raw scanlines in a zlib stream made of stored deflate blocks.
std::vector<std::uint8_t> zlib_stored(std::span<const std::uint8_t> raw) {
  std::vector<std::uint8_t> z;
  const std::size_t blocks =
      std::max<std::size_t>(1, (raw.size() + kMaxStoredBlock - 1) / kMaxStoredBlock);
  z.reserve(2 + raw.size() + blocks * 5 + 4);
  // CMF: deflate, 32K window. FLG: no dictionary, check bits make 0x7801 a multiple of 31.
  z.push_back(0x78);
  z.push_back(0x01);
  std::size_t pos = 0;
  do {
    const std::size_t len = std::min(kMaxStoredBlock, raw.size() - pos);
    const bool last = pos + len == raw.size();
    z.push_back(last ? 0x01 : 0x00);  // BFINAL, BTYPE 00 (stored), padded to the byte
    put_u16_le(z, static_cast<std::uint16_t>(len));
    put_u16_le(z, static_cast<std::uint16_t>(~len));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
             raw.begin() + static_cast<std::ptrdiff_t>(pos + len));
    pos += len;
  } while (pos < raw.size());
  put_u32(z, png_adler32(raw));
  return z;
}

}  // namespace

std::uint32_t png_crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t c = 0xFFFFFFFFU;
  for (const std::uint8_t b : bytes) {
    c = kCrcTable[(c ^ b) & 0xFFU] ^ (c >> 8);
  }
  return c ^ 0xFFFFFFFFU;
}

std::uint32_t png_adler32(std::span<const std::uint8_t> bytes) {
  constexpr std::uint32_t kMod = 65521;
  // 5552 is the longest run for which the sums cannot overflow 32 bits before reducing.
  constexpr std::size_t kRun = 5552;
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t end = std::min(bytes.size(), i + kRun);
    for (; i < end; ++i) {
      a += bytes[i];
      b += a;
    }
    a %= kMod;
    b %= kMod;
  }
  return (b << 16) | a;
}

std::vector<std::uint8_t> encode_png(std::int32_t width, std::int32_t height,
                                     std::span<const std::uint8_t> rgb) {
  if (width <= 0 || height <= 0) {
    throw std::invalid_argument("encode_png: width and height must be positive");
  }
  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(height);
  // Compared by division so that no product can wrap.
  const std::size_t pixels = rgb.size() / 3;
  if (rgb.size() % 3 != 0 || pixels % w != 0 || pixels / w != h) {
    throw std::invalid_argument("encode_png: pixel data does not match width * height * 3");
  }

  const std::size_t stride = w * 3;
  // Each scanline is preceded by its filter type; 0 leaves the bytes as they are.
  std::vector<std::uint8_t> raw;
  raw.reserve((stride + 1) * h);
  for (std::size_t y = 0; y < h; ++y) {
    raw.push_back(0);
    const auto row = rgb.subspan(y * stride, stride);
    raw.insert(raw.end(), row.begin(), row.end());
  }

  std::vector<std::uint8_t> ihdr;
  put_u32(ihdr, static_cast<std::uint32_t>(width));
  put_u32(ihdr, static_cast<std::uint32_t>(height));
  ihdr.push_back(8);  // bit depth
  ihdr.push_back(2);  // colour type: truecolour
  ihdr.push_back(0);  // compression: deflate
  ihdr.push_back(0);  // filter method: adaptive
  ihdr.push_back(0);  // interlace: none

  const std::vector<std::uint8_t> idat = zlib_stored(raw);

  std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.reserve(8 + 25 + 12 + idat.size() + 12);
  put_chunk(out, "IHDR", ihdr);
  put_chunk(out, "IDAT", idat);
  put_chunk(out, "IEND", {});
  return out;
}

}  // namespace ddhost
