// The icons ddhost writes: PNG files that libpng reads back with the same size and pixels.
#include "ddhost/png.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/identity.hpp"
#include "resources/resources.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each channel byte is x*7 + y*13 + c*101 cut to 8 bits, written row by row. Pixel (1, 2) channel
// 2 gives 7 + 26 + 202 = 235. Neighbouring pixels and channels get different values, so swapped
// rows, columns or channels change the bytes.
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

// A file as libpng reads it: its header, and its pixels as 8-bit RGB.
struct Decoded {
  bool ok = false;
  std::string message;
  std::uint32_t width = 0, height = 0;
  std::uint32_t format = 0;  // PNG_FORMAT_* of the file itself
  int bit_depth = 0, colour_type = -1, interlace = -1;
  Bytes rgb;
};

// Anything under 8 bytes or without the signature is turned away before libpng is asked. The
// header bytes are then read by hand, and libpng's simplified API decodes the pixels. ok becomes
// true only after both libpng steps succeed; otherwise message holds the reason.
Decoded decode(const Bytes& file) {
  Decoded d;
  if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) {
    d.message = "no PNG signature";
    return d;
  }
  // The IHDR fields, straight from the file: the chunk follows the 8-byte signature.
  if (file.size() >= 33) {
    d.bit_depth = file[24];
    d.colour_type = file[25];
    d.interlace = file[28];
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) {
    d.message = image.message;
    return d;
  }
  d.width = image.width;
  d.height = image.height;
  // The file's own format is kept before being overwritten with RGB. That overwrite asks libpng to
  // convert, so the check on format still sees what the file holds.
  d.format = image.format;
  image.format = PNG_FORMAT_RGB;
  // PNG_IMAGE_SIZE uses the RGB format just set, so the buffer holds 3 bytes per pixel: 4 x 3
  // gives 36.
  d.rgb.resize(PNG_IMAGE_SIZE(image));
  // A stride of 0 lets libpng use the packed row width. No background colour and no colour map are
  // needed for RGB output.
  if (png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr) == 0) {
    d.message = image.message;
    return d;
  }
  d.ok = true;
  return d;
}

// Colour type 2 is truecolour and interlace 0 is none. Together with bit depth 8 this pins the
// exact layout, and the pixels are then compared byte for byte.
void expect_round_trip(std::int32_t w, std::int32_t h, const Bytes& rgb) {
  const Decoded d = decode(ddhost::encode_png(w, h, rgb));
  ASSERT_TRUE(d.ok) << d.message;
  EXPECT_EQ(d.width, static_cast<std::uint32_t>(w));
  EXPECT_EQ(d.height, static_cast<std::uint32_t>(h));
  EXPECT_EQ(d.format, static_cast<std::uint32_t>(PNG_FORMAT_RGB)) << "8-bit truecolour without alpha";
  EXPECT_EQ(d.bit_depth, 8);
  EXPECT_EQ(d.colour_type, 2);
  EXPECT_EQ(d.interlace, 0);
  EXPECT_TRUE(d.rgb == rgb) << "pixels differ";
}

TEST(PngEncode, LibpngReadsBackSizeFormatAndPixels) {
  struct Case {
    std::int32_t w, h;
  };
  const Case cases[] = {
      {1, 1}, {5, 3},
      {3, 5},     // taller than wide: rows and columns not swapped
      {640, 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    expect_round_trip(c.w, c.h, pattern(c.w, c.h));
  }
}

// The two icons ddhost info --icons writes: 32 x 32 and 48 x 48, pixel for pixel the component's.
TEST(PngEncode, ComponentIconsBecome32And48PixelFiles) {
  struct Case {
    std::int32_t id, size;
  };
  const Case cases[] = {{kernel::identity::kManufacturerIconId, 32}, {kernel::identity::kDeviceIconId, 48}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "icon " << c.id);
    // Width and height are asserted before the round trip, which then runs on the icon's own sizes
    // and pixels.
    const auto& icon = platform::find_icon(kernel::resources::table(), c.id);
    ASSERT_EQ(icon.width, c.size);
    ASSERT_EQ(icon.height, c.size);
    expect_round_trip(icon.width, icon.height, Bytes(icon.pixels.begin(), icon.pixels.end()));
  }
}

TEST(PngEncode, RejectsSizesThatDoNotMatchThePixels) {
  struct Case {
    const char* what;
    std::int32_t w, h;
    std::size_t bytes;
  };
  // 4 x 3 needs 36 bytes. 35 and 37 are one byte off; 24 and 48 are a 12-byte row off. The
  // negative cases give 36 bytes, which matches the size ignoring sign, so only the sign can be
  // refused.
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
    // Every byte is 0x80; only the count matters here.
    const Bytes rgb(c.bytes, 0x80);
    EXPECT_THROW((void)ddhost::encode_png(c.w, c.h, rgb), std::invalid_argument);
  }
}

}  // namespace
