#include "serial_port.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace links::serial {

namespace {
// The parity bits are left out: a pseudo-terminal carries no parity and keeps none of them.
bool same_line(const termios& a, const termios& b) {
  constexpr auto parity = static_cast<tcflag_t>(PARENB | PARODD | CMSPAR);
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && (a.c_cflag & ~parity) == (b.c_cflag & ~parity) &&
         a.c_lflag == b.c_lflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME] &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}
}  // namespace

bool configure(int fd, bool mark_errors, std::string& error) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) {
    error = errno == ENOTTY ? "it is not a serial port" : std::strerror(errno);
    return false;
  }
  cfmakeraw(&t);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | CRTSCTS);
  t.c_cflag |= CS8 | PARENB | PARODD | CLOCAL | CREAD;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNPAR | ISTRIP | IXON | IXOFF | IXANY);
  if (mark_errors) t.c_iflag |= INPCK | PARMRK;
  t.c_cc[VMIN] = 1;  // a non-blocking read with nothing there says so (EAGAIN), not end of file
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, B1200);
  cfsetospeed(&t, B1200);
  if (tcsetattr(fd, TCSANOW, &t) != 0) {
    // A pseudo-terminal drops the parity bits, and once it holds the rest of the settings a
    // second master's same settings may be refused (EINVAL): what counts is that the line is as
    // wanted.
    const int why = errno;
    termios now{};
    if (why != EINVAL || tcgetattr(fd, &now) != 0 || !same_line(now, t)) {
      error = std::string("its line settings cannot be set (") + std::strerror(why) + ")";
      return false;
    }
  }
  return true;
}

int open_port(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
    error = "it is not a serial port";
    ::close(fd);
    return -1;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = errno == EWOULDBLOCK ? "another program holds the port" : std::strerror(errno);
    ::close(fd);
    return -1;
  }
  if (!configure(fd, true, error)) {
    ::close(fd);
    return -1;
  }
  tcflush(fd, TCIOFLUSH);
  return fd;
}

std::size_t MarkReader::read(const std::uint8_t* in, std::size_t n, std::vector<std::uint8_t>& out) {
  std::size_t errors = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto b = in[i];
    switch (state_) {
      case 0:
        if (b == 0xFF) state_ = 1;
        else out.push_back(b);
        break;
      case 1:
        if (b == 0xFF) {
          out.push_back(0xFF);
          state_ = 0;
        } else if (b == 0x00) {
          state_ = 2;
        } else {  // not a mark: both bytes as they came
          out.push_back(0xFF);
          out.push_back(b);
          state_ = 0;
        }
        break;
      default:
        ++errors;  // the byte in error (or 0 for a break) is no data
        state_ = 0;
        break;
    }
  }
  return errors;
}

bool has_modem_lines(int fd) {
  int lines = 0;
  return ioctl(fd, TIOCMGET, &lines) == 0;
}

bool set_rts(int fd, bool on) {
  int rts = TIOCM_RTS;
  return ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &rts) == 0;
}

}  // namespace links::serial
