#pragma once
// A serial port set up for HART (1200 bit/s, 8 data bits, odd parity, 1 stop bit, raw), with
// bytes received in error marked by the line discipline (PARMRK), and the reading of those marks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace links::serial {

// Opens and sets up the port; a port that another program holds (flock) is refused. Returns the
// descriptor (non-blocking), or -1 with `error` saying why.
int open_port(const std::string& path, std::string& error);

// Sets up a descriptor that is open already (a pseudo-terminal's side, for the server).
bool configure(int fd, bool mark_errors, std::string& error);

// Reads the stream of a port set up with marks: 0xFF 0xFF is a data byte 0xFF, 0xFF 0x00 X is
// byte X received with a parity or framing error, 0xFF 0x00 0x00 a break; anything else as it is.
class MarkReader {
 public:
  // Appends the data bytes of `in` to `out`; returns the errors found in `in`.
  std::size_t read(const std::uint8_t* in, std::size_t n, std::vector<std::uint8_t>& out);
  void reset() { state_ = 0; }

 private:
  int state_ = 0;  // 0 plain, 1 after 0xFF, 2 after 0xFF 0x00
};

// Keys the modem's transmitter (RTS on) or releases it; false when the port has no RTS line.
bool set_rts(int fd, bool on);
bool has_modem_lines(int fd);

// The time one character takes on the line: start, 8 data, parity, stop bits at 1200 bit/s.
inline constexpr double kCharacterMs = 11.0 * 1000.0 / 1200.0;

}  // namespace links::serial
