#include "ddhost/png.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }

std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

struct Chunk {
  std::string type;
  Bytes data;
  std::uint32_t stored_crc = 0;
  std::uint32_t computed_crc = 0;
};

// Splits a file into its chunks, failing the test on any structural error.
std::vector<Chunk> read_chunks(const Bytes& png) {
  std::vector<Chunk> chunks;
  std::size_t at = 8;
  while (at < png.size()) {
    if (png.size() - at < 12) {
      ADD_FAILURE() << "truncated chunk at " << at;
      break;
    }
    const std::uint32_t len = be32(png, at);
    if (png.size() - at - 12 < len) {
      ADD_FAILURE() << "chunk length runs past the end at " << at;
      break;
    }
    Chunk c;
    c.type.assign(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                  png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    c.data.assign(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                  png.begin() + static_cast<std::ptrdiff_t>(at + 8 + len));
    c.stored_crc = be32(png, at + 8 + len);
    c.computed_crc = ddhost::png_crc32(std::span<const std::uint8_t>(png).subspan(at + 4, 4 + len));
    chunks.push_back(std::move(c));
    at += 12 + len;
  }
  return chunks;
}

struct Inflated {
  Bytes raw;
  std::size_t blocks = 0;
};

// Decodes a zlib stream that may hold only stored blocks, checking every header and the
// trailing Adler-32 on the way.
Inflated inflate_stored(const Bytes& z) {
  Inflated out;
  EXPECT_GE(z.size(), 6U);
  if (z.size() < 6) {
    return out;
  }
  EXPECT_EQ(z[0] & 0x0F, 8) << "compression method must be deflate";
  EXPECT_LE(z[0] >> 4, 7) << "window size";
  EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0) << "header check bits";
  EXPECT_EQ(z[1] & 0x20, 0) << "no preset dictionary";
  std::size_t at = 2;
  bool final_seen = false;
  while (!final_seen) {
    if (z.size() - at < 5) {
      ADD_FAILURE() << "truncated block header at " << at;
      return out;
    }
    const std::uint8_t head = z[at];
    final_seen = (head & 1) != 0;
    EXPECT_EQ((head >> 1) & 3, 0) << "block " << out.blocks << " is not stored";
    const std::uint16_t len = le16(z, at + 1);
    const std::uint16_t nlen = le16(z, at + 3);
    EXPECT_EQ(static_cast<std::uint16_t>(~len), nlen) << "block " << out.blocks;
    at += 5;
    if (z.size() - at < len) {
      ADD_FAILURE() << "block " << out.blocks << " runs past the end";
      return out;
    }
    out.raw.insert(out.raw.end(), z.begin() + static_cast<std::ptrdiff_t>(at),
                   z.begin() + static_cast<std::ptrdiff_t>(at + len));
    at += len;
    ++out.blocks;
  }
  EXPECT_EQ(z.size() - at, 4U) << "bytes after the final block besides the Adler-32";
  if (z.size() - at >= 4) {
    EXPECT_EQ(be32(z, at), ddhost::png_adler32(out.raw));
  }
  return out;
}

Bytes pattern(std::int32_t w, std::int32_t h) {
  Bytes rgb;
  rgb.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) {
      for (std::int32_t c = 0; c < 3; ++c) {
        rgb.push_back(static_cast<std::uint8_t>(x * 7 + y * 13 + c * 101));
      }
    }
  }
  return rgb;
}

TEST(PngChecksums, MatchKnownValues) {
  struct Case {
    const char* what;
    Bytes input;
    std::uint32_t crc;
    std::uint32_t adler;
  };
  const Case cases[] = {
      {"empty", {}, 0x00000000U, 0x00000001U},
      {"IEND chunk type", bytes_of("IEND"), 0xAE426082U, 0x02D70121U},
      {"check string", bytes_of("123456789"), 0xCBF43926U, 0x091E01DEU},
      {"Wikipedia", bytes_of("Wikipedia"), 0xADAAC02EU, 0x11E60398U},
      // Long enough that the Adler sums must be reduced many times along the way.
      {"a million 0xFF", Bytes(1000000, 0xFF), 0x13FBDA0DU, 0x3843E1BEU},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ddhost::png_crc32(c.input), c.crc);
    EXPECT_EQ(ddhost::png_adler32(c.input), c.adler);
  }
}

TEST(PngEncode, WritesSignatureHeaderAndCheckedChunks) {
  const Bytes png = ddhost::encode_png(3, 2, pattern(3, 2));
  const Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ASSERT_GE(png.size(), signature.size());
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));

  const std::vector<Chunk> chunks = read_chunks(png);
  ASSERT_EQ(chunks.size(), 3U);
  EXPECT_EQ(chunks[0].type, "IHDR");
  EXPECT_EQ(chunks[1].type, "IDAT");
  EXPECT_EQ(chunks[2].type, "IEND");
  for (const Chunk& c : chunks) {
    EXPECT_EQ(c.stored_crc, c.computed_crc) << c.type;
  }
  EXPECT_TRUE(chunks[2].data.empty());
  EXPECT_EQ(chunks[2].stored_crc, 0xAE426082U);

  const Bytes& ihdr = chunks[0].data;
  ASSERT_EQ(ihdr.size(), 13U);
  EXPECT_EQ(be32(ihdr, 0), 3U) << "width";
  EXPECT_EQ(be32(ihdr, 4), 2U) << "height";
  EXPECT_EQ(ihdr[8], 8) << "bit depth";
  EXPECT_EQ(ihdr[9], 2) << "colour type";
  EXPECT_EQ(ihdr[10], 0) << "compression method";
  EXPECT_EQ(ihdr[11], 0) << "filter method";
  EXPECT_EQ(ihdr[12], 0) << "interlace method";
}

TEST(PngEncode, PixelsSurviveTheStoredStream) {
  struct Case {
    std::int32_t w, h;
    std::size_t blocks;
  };
  // Scanline data is h * (3w + 1) bytes; a stored block carries at most 65535.
  const Case cases[] = {
      {1, 1, 1},
      {5, 3, 1},
      {28, 771, 1},   // exactly 65535 bytes: one full block
      {85, 256, 2},   // 65536 bytes: a full block and a one-byte block
      {200, 120, 2},  // 72120 bytes
      {640, 480, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    const Bytes rgb = pattern(c.w, c.h);
    const std::vector<Chunk> chunks = read_chunks(ddhost::encode_png(c.w, c.h, rgb));
    ASSERT_EQ(chunks.size(), 3U);
    ASSERT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[1].stored_crc, chunks[1].computed_crc);

    const Inflated inflated = inflate_stored(chunks[1].data);
    EXPECT_EQ(inflated.blocks, c.blocks);
    const auto stride = static_cast<std::size_t>(c.w) * 3;
    ASSERT_EQ(inflated.raw.size(), static_cast<std::size_t>(c.h) * (stride + 1));
    Bytes pixels;
    for (std::size_t y = 0; y < static_cast<std::size_t>(c.h); ++y) {
      const auto row = inflated.raw.begin() + static_cast<std::ptrdiff_t>(y * (stride + 1));
      EXPECT_EQ(*row, 0) << "filter type of row " << y;
      pixels.insert(pixels.end(), row + 1, row + 1 + static_cast<std::ptrdiff_t>(stride));
    }
    EXPECT_EQ(pixels, rgb);
  }
}

TEST(PngEncode, RejectsSizesThatDoNotMatchThePixels) {
  struct Case {
    const char* what;
    std::int32_t w, h;
    std::size_t bytes;
  };
  const Case cases[] = {
      {"one byte short", 4, 3, 35},
      {"one byte over", 4, 3, 37},
      {"a whole row short", 4, 3, 24},
      {"a whole row over", 4, 3, 48},
      {"zero width", 0, 3, 0},
      {"zero height", 4, 0, 0},
      {"negative width", -4, 3, 36},
      {"negative height", 4, -3, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes rgb(c.bytes, 0x80);
    EXPECT_THROW((void)ddhost::encode_png(c.w, c.h, rgb), std::invalid_argument);
  }
}

}  // namespace
