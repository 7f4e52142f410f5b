// serial:PATH[?rts] — a HART modem on a serial port, read and written through Asio on the port's
// descriptor (set up with termios: Asio's serial port cannot mark bytes received in error).
#include "links/serial_link.hpp"

#include <asio.hpp>

#include <termios.h>
#include <unistd.h>

#include <optional>
#include <thread>

#include "hart/frame.hpp"
#include "hart/framer.hpp"
#include "serial_port.hpp"
#include "transports.hpp"

namespace links {

namespace {

using hart::LinkError;
using K = LinkError::Kind;
using Clock = hart::LinkClock;
using Bytes = std::vector<std::uint8_t>;

std::string millis(Clock::duration d) {
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()) + " ms";
}

std::string command_of(std::span<const std::uint8_t> request) {
  try {
    return "command " + std::to_string(hart::decode(request).command);
  } catch (const hart::FrameError&) {
    return "the request";
  }
}

class SerialLink final : public hart::FrameLink {
 public:
  explicit SerialLink(SerialSettings s) : s_(std::move(s)), port_(io_) {
    where_ = "serial:" + s_.path + " (1200 bit/s, 8O1" + (s_.rts ? (s_.rts_active_low ? ", RTS keyed low)" : ", RTS keyed)") : ")");
  }
  ~SerialLink() override { close(); }

  void open(hart::Deadline) override {
    if (port_.is_open()) return;
    std::string error;
    const int fd = serial::open_port(s_.path, error);
    if (fd < 0) throw LinkError(K::Refused, "serial:" + s_.path + ": the port cannot be opened: " + error);
    if (s_.rts && !serial::has_modem_lines(fd)) {
      ::close(fd);
      throw LinkError(K::Refused, "serial:" + s_.path + "?rts: the port has no RTS line to key the modem with "
                                  "(a pseudo-terminal has none); leave out ?rts");
    }
    if (s_.rts) key(fd, false);
    port_.assign(fd);
  }

  void close() noexcept override {
    if (!port_.is_open()) return;
    std::error_code ignored;
    if (s_.rts) key(port_.native_handle(), false);
    port_.close(ignored);
    pending_.clear();
  }

  bool is_open() const override { return port_.is_open(); }

  Bytes transfer(std::span<const std::uint8_t> request, hart::Deadline deadline) override {
    if (!port_.is_open()) throw LinkError(K::Closed, where_ + ": the port is not open");
    const auto started = Clock::now();
    const int fd = port_.native_handle();
    tcflush(fd, TCIFLUSH);  // what came before the request answers nothing of it
    pending_.clear();
    marks_.reset();
    if (s_.rts) {
      if (!key(fd, true)) throw LinkError(K::Closed, where_ + ": RTS cannot be set");
      std::this_thread::sleep_for(s_.rts_on_delay);
    }
    std::size_t written = 0;
    auto r = run_until(deadline, [&](auto& result) {
      asio::async_write(port_, asio::buffer(request.data(), request.size()),
                        [&](const std::error_code& e, std::size_t n) { result = e; written = n; });
    });
    if (r && !*r) tcdrain(fd);  // the last byte has left the line
    if (s_.rts) {
      std::this_thread::sleep_for(s_.rts_off_delay);
      key(fd, false);
      tcflush(fd, TCIFLUSH);  // a half-duplex modem may hear its own transmission
    }
    if (!r) throw LinkError(K::Timeout, where_ + ": " + command_of(request) + " could not be sent within " + millis(deadline - started));
    if (*r) {
      close();
      throw LinkError(K::Closed, where_ + ": " + command_of(request) + " could not be sent (" + r->message() + ")");
    }
    return read_frame(deadline, "the reply to " + command_of(request), started);
  }

  Bytes receive(hart::Deadline deadline) override {
    if (!port_.is_open()) throw LinkError(K::Closed, where_ + ": the port is not open");
    return read_frame(deadline, "a further frame", Clock::now());
  }

  std::string describe() const override { return where_; }
  bool carries_preambles() const override { return true; }
  std::chrono::milliseconds reply_timeout() const override { return std::chrono::milliseconds(1500); }

 private:
  template <class Start>
  std::optional<std::error_code> run_until(hart::Deadline deadline, Start start) {
    std::optional<std::error_code> result;
    start(result);
    io_.restart();
    while (!result && io_.run_one_until(deadline) > 0) {
    }
    if (result) return result;
    std::error_code ignored;
    port_.cancel(ignored);
    io_.restart();
    io_.run();
    return std::nullopt;
  }

  // Keys the modem's transmitter (on) or releases it, with RTS high or low as the modem wants.
  bool key(int fd, bool on) const { return serial::set_rts(fd, on != s_.rts_active_low); }

  // The first frame that comes: its first byte before the deadline, each next one within the gap
  // timeout (and before the deadline). Bytes read after its check byte (the reply after an echo
  // of the request, a burst frame or another master's that came in the same read) are kept for
  // the next frame.
  Bytes read_frame(hart::Deadline deadline, const std::string& what, Clock::time_point started) {
    hart::Framer framer(2);
    std::size_t errors = 0;
    Bytes data;
    if (!pending_.empty()) {
      data.swap(pending_);
      if (auto frame = frame_of(framer, data, errors, what)) return *frame;
    }
    for (;;) {
      const auto wait_until = framer.started() ? std::min(deadline, Clock::now() + s_.gap_timeout) : deadline;
      std::array<std::uint8_t, 256> chunk;
      std::size_t n = 0;
      auto r = run_until(wait_until, [&](auto& result) {
        port_.async_read_some(asio::buffer(chunk), [&](const std::error_code& e, std::size_t len) { result = e; n = len; });
      });
      if (!r) {
        if (!framer.started())
          throw LinkError(K::Timeout, where_ + ": no answer: nothing came as " + what + " within " + millis(deadline - started));
        throw LinkError(K::Malformed, where_ + ": " + what + " broke off after " + std::to_string(framer.frame().size()) +
                                          " bytes (" + hart::hex(framer.frame()) + ")" + (errors ? parity_text(errors) : ""));
      }
      if (*r) {
        if (*r == asio::error::eof || *r == asio::error::bad_descriptor) {
          close();
          throw LinkError(K::Closed, where_ + ": the port was closed (" + r->message() + ")");
        }
        close();
        throw LinkError(K::Closed, where_ + ": the port failed (" + r->message() + ")");
      }
      data.clear();
      errors += marks_.read(chunk.data(), n, data);
      if (auto frame = frame_of(framer, data, errors, what)) return *frame;
    }
  }

  // Feeds bytes to the framer; the frame once it is whole (what follows it kept in pending_).
  std::optional<Bytes> frame_of(hart::Framer& framer, const Bytes& data, std::size_t errors, const std::string& what) {
    std::size_t taken = 0;
    try {
      taken = framer.feed(data);
    } catch (const hart::FrameError& e) {
      throw LinkError(K::Malformed, where_ + ": " + what + " is no frame: " + e.what() + (errors ? parity_text(errors) : ""));
    }
    if (!framer.complete()) return std::nullopt;
    pending_.assign(data.begin() + static_cast<std::ptrdiff_t>(taken), data.end());
    Bytes frame(framer.frame().begin(), framer.frame().end());
    if (errors > 0)
      throw LinkError(K::Malformed, where_ + ": " + what + " came" + parity_text(errors) + ": " + hart::hex(frame));
    try {
      hart::decode(frame);
    } catch (const hart::FrameError& e) {
      throw LinkError(K::Malformed, where_ + ": " + what + " is unsound (" + e.what() + "): " + hart::hex(frame));
    }
    return frame;
  }

  static std::string parity_text(std::size_t errors) {
    return " with " + std::to_string(errors) + (errors == 1 ? " byte" : " bytes") + " received in error (parity or framing)";
  }

  SerialSettings s_;
  std::string where_;
  asio::io_context io_;
  asio::posix::stream_descriptor port_;
  serial::MarkReader marks_;
  Bytes pending_;  // read after the last frame, not yet framed
};

}  // namespace

std::unique_ptr<hart::FrameLink> make_serial_link(SerialSettings settings) {
  return std::make_unique<SerialLink>(std::move(settings));
}

std::unique_ptr<hart::FrameLink> detail::make_serial_link(const LinkUrl& url, const LinkOptions&) {
  SerialSettings s{.path = url.path, .rts = url.rts, .rts_active_low = url.rts_active_low};
  if (url.rts_on_ms) s.rts_on_delay = std::chrono::milliseconds(*url.rts_on_ms);
  if (url.rts_off_ms) s.rts_off_delay = std::chrono::milliseconds(*url.rts_off_ms);
  return links::make_serial_link(s);
}

}  // namespace links
