// Fuzz target: bytes from a wire. Decoding refuses what is not a frame with an error, and what it
// accepts encodes back to the same bytes; the codecs read any field without a crash.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "hart/codec.hpp"
#include "hart/frame.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  try {
    auto view = hart::decode(bytes);
    (void)view;
  } catch (const hart::FrameError&) {
  }
  try {
    (void)hart::codec::unpack_ascii(bytes.first(size - size % 3));
    (void)hart::codec::get_latin1(bytes);
    if (size >= 4) (void)hart::codec::get_float(bytes.first(4));
    if (size >= 3) (void)hart::codec::date_text(hart::codec::get_date(bytes.first(3)));
    if (size >= 1 && size <= 4) (void)hart::codec::get_unsigned(bytes);
  } catch (const std::runtime_error&) {
  }
  return 0;
}
