#pragma once
// A minimal PNG writer for the command-line host: truecolour, 8 bits a channel, no
// compression. The images it writes are icons and small pictures, so size is not a concern.
#include <cstdint>
#include <span>
#include <vector>

namespace ddhost {

// PNG file bytes of an RGB image (rows top to bottom, 3 bytes a pixel), colour type 2, 8 bits.
// Throws std::invalid_argument when a dimension is not positive or rgb does not hold exactly
// width * height * 3 bytes.
std::vector<std::uint8_t> encode_png(std::int32_t width, std::int32_t height,
                                     std::span<const std::uint8_t> rgb);

// The checksums the file format uses, exposed for testing.
// CRC-32 (reflected, polynomial 0xEDB88320), as stored after every chunk.
std::uint32_t png_crc32(std::span<const std::uint8_t> bytes);
// Adler-32, as stored at the end of the zlib stream.
std::uint32_t png_adler32(std::span<const std::uint8_t> bytes);

}  // namespace ddhost
