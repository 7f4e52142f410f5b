#pragma once
// Finds where a frame ends in a stream of bytes, as they come: preambles skipped, the delimiter
// read, the address (short or long) and any expansion bytes honoured, and the byte count
// followed to the check byte. A serial line and a stream socket hand their bytes to a Framer
// until it says the frame is whole; the frame is then decoded as usual.
//
// Before the first preamble a line may carry noise: with a minimum of preambles (2 on a serial
// line), bytes before that many 0xFF in a row are dropped. With none (a frame carried inside a
// HART-IP message), the first byte that is no preamble is the delimiter.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "hart/frame.hpp"

namespace hart {

class Framer {
 public:
  explicit Framer(std::size_t min_preambles = 0) : min_preambles_(min_preambles) {}

  // Takes bytes until the frame is whole; returns how many it took (the rest belongs to what
  // follows). Raises FrameError (Delimiter) for a byte after the preambles that starts no frame;
  // the framer then stays failed until reset().
  std::size_t feed(std::span<const std::uint8_t> bytes);
  bool complete() const { return state_ == State::Complete; }
  // Whether any byte of a frame (a preamble included) has come: a gap now breaks a frame.
  bool started() const { return !frame_.empty(); }
  // At least this many more bytes make the frame whole (0 once it is).
  std::size_t missing() const;
  // The frame's bytes as they came, preambles included (whole once complete()).
  std::span<const std::uint8_t> frame() const { return frame_; }
  std::size_t preambles() const { return preambles_; }
  // Bytes dropped as noise before the preambles.
  std::size_t dropped() const { return dropped_; }
  void reset();

 private:
  enum class State : std::uint8_t { Preambles, Header, Body, Complete, Failed };
  void take(std::uint8_t byte);

  std::size_t min_preambles_;
  State state_ = State::Preambles;
  std::vector<std::uint8_t> frame_;
  std::size_t preambles_ = 0, dropped_ = 0;
  std::size_t header_ = 0;  // delimiter to byte count, inclusive, once the delimiter is known
  std::size_t total_ = 0;   // the whole frame with preambles, once the byte count is known
};

}  // namespace hart
