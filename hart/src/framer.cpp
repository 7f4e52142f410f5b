/*
 * Assembles one frame from bytes that arrive in pieces, through Preambles, Header, Body and
 * Complete states. A valid delimiter after at least min_preambles_ preambles fixes the header
 * length, the byte count at the header's end fixes the total, and Body fills to it. feed stops at
 * a complete frame and returns the bytes it used; reset is needed before the next frame or after a
 * failure.
 */
#include "hart/framer.hpp"

#include <cstdio>

namespace hart {

namespace {

constexpr std::uint8_t kLongBit = 0x80;
constexpr std::uint8_t kExpansionMask = 0x60;
constexpr std::uint8_t kPhysicalMask = 0x18;

}  // namespace

void Framer::reset() {
  state_ = State::Preambles;
  frame_.clear();
  preambles_ = dropped_ = header_ = total_ = 0;
}

std::size_t Framer::missing() const {
  switch (state_) {
    // E.g. min_preambles_ 5 with 2 seen: 3 more preambles and a delimiter, so 4 bytes.
    case State::Preambles: return min_preambles_ > preambles_ ? min_preambles_ - preambles_ + 1 : 1;
    case State::Header: return preambles_ + header_ - frame_.size() + 1;  // then at least the check byte
    case State::Body: return total_ - frame_.size();
    case State::Complete:
    case State::Failed: return 0;
  }
  return 0;
}

void Framer::take(std::uint8_t byte) {
  switch (state_) {
    case State::Preambles:
      if (byte == kPreamble) {
        frame_.push_back(byte);
        ++preambles_;
        return;
      }
      // Everything buffered plus this byte counts as dropped, and the preamble count restarts.
      if (preambles_ < min_preambles_) {  // noise, or preambles too few to start a frame
        dropped_ += frame_.size() + 1;
        frame_.clear();
        preambles_ = 0;
        return;
      }
      if ((byte & kPhysicalMask) != 0 || ((byte & 0x07) != 0x01 && (byte & 0x07) != 0x02 && (byte & 0x07) != 0x06)) {
        state_ = State::Failed;
        char text[80];
        std::snprintf(text, sizeof text, "delimiter 0x%02X is not a request, reply or burst", byte);
        throw FrameError(FrameError::Kind::Delimiter, text);
      }
      frame_.push_back(byte);
      header_ = 1 + ((byte & kLongBit) != 0 ? 5 : 1) + ((byte & kExpansionMask) >> 5) + 2;
      state_ = State::Header;
      return;
    case State::Header:
      frame_.push_back(byte);
      if (frame_.size() == preambles_ + header_) {
        // byte is the byte count, the last header byte.
        total_ = frame_.size() + byte + 1;  // the byte count, then the check byte
        state_ = State::Body;
      }
      return;
    case State::Body:
      frame_.push_back(byte);
      if (frame_.size() == total_) state_ = State::Complete;
      return;
    case State::Complete:
    case State::Failed: return;
  }
}

std::size_t Framer::feed(std::span<const std::uint8_t> bytes) {
  // A failed framer stays failed until reset.
  if (state_ == State::Failed) throw FrameError(FrameError::Kind::Delimiter, "the framer failed and was not reset");
  std::size_t taken = 0;
  while (taken < bytes.size() && state_ != State::Complete) take(bytes[taken++]);
  return taken;
}

}  // namespace hart
