/*
 * Wraps a frame link so that the frames it carries are also recorded into a shared packet capture,
 * and saves a capture to a file. capture_frames returns a CapturingLink that forwards every call
 * to the wrapped link and hands each transferred or received frame to a FrameCapture built over
 * the capture. write_capture writes the capture's bytes in one atomic file write.
 */
#include "links/capture.hpp"

#include "files/atomic_file.hpp"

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
  // frames_ is built from *capture_, which is already set here because capture_ is declared, and
  // so initialised, before frames_.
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
      // A failed transfer is still recorded, as the request with an empty reply, before the error
      // goes on. Exceptions other than LinkError pass through unrecorded.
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
  const auto& bytes = capture.bytes();
  files::write_atomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace links
