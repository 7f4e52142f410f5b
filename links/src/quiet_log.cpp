#include "links/quiet_log.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace links {

void QuietLog::line(const std::string& text) {
  std::lock_guard lock(mutex_);
  const auto now = std::chrono::steady_clock::now();
  if (now - second_ >= std::chrono::seconds(1)) {
    second_ = now;
    in_second_ = 0;
  }
  // One write of at most PIPE_BUF bytes, when the output has room for it now: a pipe or
  // terminal takes it whole or not at all. Built by appending (prepending trips gcc's restrict
  // check).
  constexpr std::size_t kLongest = 4000;
  std::string out;
  if (unreported_ > 0) out.append("(").append(std::to_string(unreported_)).append(" log lines dropped) ");
  out.append(text.size() > kLongest ? std::string_view(text).substr(0, kLongest) : std::string_view(text));
  if (text.size() > kLongest) out.append("...");
  out.push_back('\n');
  pollfd p{.fd = fd_, .events = POLLOUT, .revents = 0};
  const bool room = in_second_ < per_second_ && ::poll(&p, 1, 0) == 1 && (p.revents & POLLOUT) != 0;
  ssize_t n = -1;
  if (room) {
    do n = ::write(fd_, out.data(), out.size());
    while (n < 0 && errno == EINTR);
  }
  if (n == static_cast<ssize_t>(out.size())) {
    ++in_second_;
    unreported_ = 0;
  } else {
    ++dropped_;
    ++unreported_;
  }
}

std::uint64_t QuietLog::dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

}  // namespace links
