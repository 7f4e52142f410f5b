// The devices of a serial line served on a port or on a pseudo-terminal, on the server loop.
#include <asio.hpp>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "hart/frame.hpp"
#include "hart/framer.hpp"
#include "links/server.hpp"
#include "serial_port.hpp"
#include "server_loop.hpp"

namespace links {

// Every pending read, write and timer handler holds a shared_ptr to this, so it can outlive its
// SerialServer; the stopped flag makes such late handlers do nothing.
struct SerialServer::Impl : std::enable_shared_from_this<SerialServer::Impl> {
  Impl(ServerLoop& loop, SerialServerSettings s, std::vector<Responder> d)
      : settings(std::move(s)), devices(std::move(d)), line(loop.impl().io), gap(loop.impl().io) {}
  ~Impl() {
    if (held_side >= 0) ::close(held_side);
  }

  SerialServerSettings settings;
  std::vector<Responder> devices;
  asio::posix::stream_descriptor line;
  asio::steady_timer gap;
  std::string path;
  int held_side = -1;  // the pseudo-terminal's client side, held open so that the line never hangs up
  // Set only for a port opened with error marking; the pseudo-terminal is set up without marks, so
  // its bytes are taken as they come.
  bool marks = false;
  serial::MarkReader reader;
  hart::Framer framer{2};
  // Reused by every read: take() copies out of it before scheduling the next read, and only one
  // read is ever pending.
  std::array<std::uint8_t, 512> chunk{};
  std::vector<std::uint8_t> reply;
  bool stopped = false;

  void log(const std::string& text) const {
    if (settings.log) settings.log(text);
  }

  void start() {
    std::string error;
    int fd = -1;
    if (settings.pty) {
      fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
      if (fd < 0 || ::grantpt(fd) != 0 || ::unlockpt(fd) != 0)
        throw std::runtime_error(std::string("a pseudo-terminal cannot be made: ") + std::strerror(errno));
      char name[128];
      if (::ptsname_r(fd, name, sizeof name) != 0) throw std::runtime_error("the pseudo-terminal has no name");
      path = name;
      // The raw settings go on the client side without marks (configure with false), which is why
      // marks stays false on this path.
      held_side = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
      if (held_side < 0 || !serial::configure(held_side, false, error))
        throw std::runtime_error(path + ": " + (error.empty() ? std::strerror(errno) : error));
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    } else {
      path = settings.path;
      fd = serial::open_port(path, error);
      if (fd < 0) throw std::runtime_error(path + ": the port cannot be opened: " + error);
      marks = true;
    }
    line.assign(fd);
    read();
  }

  void read() {
    // Each completion hands its bytes to take(), which schedules either the next read or a reply;
    // the line never has two operations pending.
    line.async_read_some(asio::buffer(chunk), [self = shared_from_this()](const std::error_code& e, std::size_t n) {
      if (self->stopped || e == asio::error::operation_aborted) return;
      if (e) {
        self->log(self->path + ": the line failed (" + e.message() + "); the server stops reading it");
        return;
      }
      self->take(n);
    });
  }

  void take(std::size_t n) {
    std::vector<std::uint8_t> data;
    if (marks) {
      // One marked error drops the whole chunk and any partial frame. For example, 0x82 0xFF 0x00
      // 0x41 0x05 gives one error, so 0x82 and 0x05 are lost too.
      if (reader.read(chunk.data(), n, data) > 0) {
        log(path + ": bytes received in error (parity or framing): the frame is dropped");
        framer.reset();
        return read();
      }
    } else {
      data.assign(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    }
    std::span<const std::uint8_t> rest(data);
    while (!rest.empty()) {
      std::size_t taken = 0;
      try {
        taken = framer.feed(rest);
      } catch (const hart::FrameError& e) {
        log(path + ": " + e.what() + ": dropped");
        framer.reset();
        rest = rest.subspan(1);
        continue;
      }
      rest = rest.subspan(taken);
      if (framer.complete()) {
        std::vector<std::uint8_t> frame(framer.frame().begin(), framer.frame().end());
        framer.reset();
        // Stops the pending gap timer so that it does not fire after the frame has been taken.
        gap.cancel();
        return answer(frame, std::vector<std::uint8_t>(rest.begin(), rest.end()));
      }
    }
    // Rearmed after every chunk that leaves a frame unfinished, so the gap timeout runs from the
    // last bytes received.
    arm_gap();
    read();
  }

  void arm_gap() {
    if (!framer.started()) return;
    // Setting a new expiry cancels the previous wait; its handler gets an error and returns.
    gap.expires_after(settings.gap_timeout);
    gap.async_wait([self = shared_from_this()](const std::error_code& e) {
      // The frame may have completed and been reset since the timer was set.
      if (e || self->stopped || !self->framer.started()) return;
      self->log(self->path + ": a frame broke off after " + std::to_string(self->framer.frame().size()) + " bytes: dropped");
      self->framer.reset();
    });
  }

  void answer(const std::vector<std::uint8_t>& frame, const std::vector<std::uint8_t>& after) {
    reply.clear();
    // The first device with a non-empty reply answers. A device that throws counts as silent, and
    // the next one is asked.
    for (auto& device : devices) {
      try {
        reply = device(frame);
      } catch (const std::exception& e) {
        log(path + ": a device failed on a request: " + e.what());
        reply.clear();
      }
      if (!reply.empty()) break;
    }
    (void)after;  // a master sends nothing before the reply: what followed is noise
    if (reply.empty()) return read();
    // reply is a member, so the buffer outlives the write, and no new request is read until the
    // write completes.
    asio::async_write(line, asio::buffer(reply), [self = shared_from_this()](const std::error_code& e, std::size_t) {
      if (self->stopped || e == asio::error::operation_aborted) return;
      if (e) self->log(self->path + ": the reply could not be written (" + e.message() + ")");
      self->read();
    });
  }

  void stop() {
    stopped = true;
    std::error_code ec;
    gap.cancel();
    // Closing aborts the pending read or write with operation_aborted; stopped covers handlers
    // already queued.
    line.close(ec);
  }
};

SerialServer::SerialServer(ServerLoop& loop, SerialServerSettings settings, std::vector<Responder> devices)
    : impl_(std::make_shared<Impl>(loop, std::move(settings), std::move(devices))) {
  // A failure in start() throws out of the constructor, and destroying Impl closes the held client
  // side.
  impl_->start();
}

SerialServer::~SerialServer() { impl_->stop(); }

std::string SerialServer::path() const { return impl_->path; }

}  // namespace links
