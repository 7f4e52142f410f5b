#pragma once
// A server's log that never holds up serving: each line is written only when the output takes it
// at once (a pipe nobody reads, a stopped terminal) and only within a rate; what is not written is
// counted, and the next line that is written says how many went before it unwritten.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace links {

class QuietLog {
 public:
  // Writes to the file descriptor `fd` (standard error by default), at most `per_second` lines a second.
  explicit QuietLog(int fd = 2, std::size_t per_second = 20) : fd_(fd), per_second_(per_second) {}
  // Never blocks; thread-safe.
  void line(const std::string& text);
  std::uint64_t dropped() const;

 private:
  int fd_;
  std::size_t per_second_;
  mutable std::mutex mutex_;
  std::chrono::steady_clock::time_point second_{};
  std::size_t in_second_ = 0;
  std::uint64_t dropped_ = 0, unreported_ = 0;
};

}  // namespace links
