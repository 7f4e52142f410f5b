#include "links/capture.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace links {

namespace {

class CapturingLink final : public hart::FrameLink {
 public:
  CapturingLink(std::unique_ptr<hart::FrameLink> link, std::shared_ptr<hart::pcap::Capture> capture)
      : link_(std::move(link)), capture_(std::move(capture)), frames_(*capture_) {}

  void open(hart::Deadline deadline) override { link_->open(deadline); }
  void close() noexcept override { link_->close(); }
  bool is_open() const override { return link_->is_open(); }
  std::vector<std::uint8_t> transfer(std::span<const std::uint8_t> request, hart::Deadline deadline) override {
    try {
      auto reply = link_->transfer(request, deadline);
      frames_.exchange(request, reply);
      return reply;
    } catch (const hart::LinkError&) {
      frames_.exchange(request, {});
      throw;
    }
  }
  std::vector<std::uint8_t> receive(hart::Deadline deadline) override {
    auto frame = link_->receive(deadline);
    frames_.unsolicited(frame);
    return frame;
  }
  std::string describe() const override { return link_->describe(); }
  std::chrono::milliseconds reply_timeout() const override { return link_->reply_timeout(); }
  bool carries_preambles() const override { return link_->carries_preambles(); }

 private:
  std::unique_ptr<hart::FrameLink> link_;
  std::shared_ptr<hart::pcap::Capture> capture_;
  hart::pcap::FrameCapture frames_;
};

}  // namespace

std::unique_ptr<hart::FrameLink> capture_frames(std::unique_ptr<hart::FrameLink> link, std::shared_ptr<hart::pcap::Capture> capture) {
  return std::make_unique<CapturingLink>(std::move(link), std::move(capture));
}

void write_capture(const hart::pcap::Capture& capture, const std::string& path) {
  const auto slash = path.rfind('/');
  std::string temp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".pcap.XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) throw std::runtime_error(path + ": the capture cannot be written (" + std::strerror(errno) + ")");
  const auto& bytes = capture.bytes();
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    const auto n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ok = ok && ::fchmod(fd, 0666 & ~mask) == 0 && ::fsync(fd) == 0;
  const int error = errno;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    const int e = ok ? errno : error;
    ::unlink(temp.c_str());
    throw std::runtime_error(path + ": the capture cannot be written (" + std::strerror(e) + ")");
  }
}

}  // namespace links
