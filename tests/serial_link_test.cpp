// The serial link over pseudo-terminals: against the simulated transmitter's serial server, and
// against a scripted peer that writes what a port's driver delivers (bytes received in error
// marked as the line discipline marks them), so that a parity error, a wrong check byte, a frame
// that breaks off and noise can be injected.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <thread>

#include "hart/frame.hpp"
#include "links/serial_link.hpp"
#include "links/server.hpp"
#include "settings/access_codes.hpp"
#include "simdevice/device.hpp"
#include "../links/src/serial_port.hpp"

namespace {

using hart::LinkError;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

Bytes request(std::uint8_t command, std::size_t preambles = 5) {
  const hart::UniqueId id{simdevice::kIdentity.manufacturer, simdevice::kIdentity.device_type, simdevice::kIdentity.device_id};
  return hart::encode({.type = hart::FrameType::Request,
                       .address = command == 0 ? hart::Address::polling_address(0) : hart::Address::long_address(id),
                       .command = command},
                      preambles);
}

TEST(SerialLink, CarriesFramesToTheSimulatedTransmitterOnAPseudoTerminal) {
  links::ServerLoop loop;
  simdevice::Device device(settings::parse_access_codes("", "defaults"));
  links::SerialServer server(loop, {.pty = true}, {[&](std::span<const std::uint8_t> r) { return device.answer(r); }});
  std::jthread thread([&] { loop.run(); });
  struct Stop {
    links::ServerLoop& loop;
    ~Stop() { loop.stop(); }
  } stop{loop};
  {
    auto link = links::make_serial_link({.path = server.path()});
    EXPECT_TRUE(link->carries_preambles());
    link->open(hart::deadline_in(1s));
    for (std::uint8_t c : {0, 1, 2, 3, 13, 48}) {
      auto reply = link->transfer(request(c), hart::deadline_in(1s));
      auto f = hart::decode(reply);
      EXPECT_EQ(f.command, c);
      EXPECT_EQ(f.type, hart::FrameType::Reply);
      EXPECT_GE(f.preambles, 2u);
    }
    // Another program cannot take the port while the link holds it.
    auto second = links::make_serial_link({.path = server.path()});
    try {
      second->open(hart::deadline_in(1s));
      ADD_FAILURE() << "opened twice";
    } catch (const LinkError& e) {
      EXPECT_EQ(e.kind(), LinkError::Kind::Refused);
      EXPECT_NE(std::string(e.what()).find("another program holds the port"), std::string::npos) << e.what();
    }
  }
  // Once it is given up, the next master takes the line as it was left (a pseudo-terminal keeps no
  // parity, and may refuse the same settings a second time).
  for (int master = 0; master < 2; ++master) {
    auto link = links::make_serial_link({.path = server.path()});
    ASSERT_NO_THROW(link->open(hart::deadline_in(1s))) << "master " << master;
    EXPECT_EQ(hart::decode(link->transfer(request(3), hart::deadline_in(1s))).command, 3);
  }
}

TEST(SerialLink, MultidropDevicesAnswerAtTheirOwnAddresses) {
  links::ServerLoop loop;
  // Two devices: only the one a frame addresses answers it.
  auto responder = [](std::uint8_t address) {
    return [address](std::span<const std::uint8_t> r) -> Bytes {
      auto f = hart::decode(r);
      if (f.address.is_long || f.address.polling != address) return {};
      return hart::encode({.type = hart::FrameType::Reply, .address = hart::Address::polling_address(address), .command = f.command,
                           .data = {address}}, 5);
    };
  };
  links::SerialServer server(loop, {.pty = true}, {responder(3), responder(7)});
  std::jthread thread([&] { loop.run(); });
  struct Stop {
    links::ServerLoop& loop;
    ~Stop() { loop.stop(); }
  } stop{loop};
  auto link = links::make_serial_link({.path = server.path()});
  link->open(hart::deadline_in(1s));
  for (std::uint8_t a = 0; a < 9; ++a) {
    auto poll = hart::encode({.type = hart::FrameType::Request, .address = hart::Address::polling_address(a)}, 5);
    try {
      const auto reply = link->transfer(poll, hart::deadline_in(150ms));
      auto f = hart::decode(reply);
      EXPECT_TRUE(a == 3 || a == 7) << "address " << int(a) << " answered";
      EXPECT_EQ(f.data[0], a);
    } catch (const LinkError& e) {
      EXPECT_FALSE(a == 3 || a == 7) << e.what();
      EXPECT_EQ(e.kind(), LinkError::Kind::Timeout);
    }
  }
}

// A pseudo-terminal whose far side the test writes as a port's driver delivers: a data byte 0xFF
// doubled, a byte received with a parity or framing error as 0xFF 0x00 BYTE.
class ScriptedLine {
 public:
  ScriptedLine() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ::grantpt(master_);
    ::unlockpt(master_);
    char name[128];
    ::ptsname_r(master_, name, sizeof name);
    path = name;
  }
  ~ScriptedLine() {
    if (slave_ >= 0) ::close(slave_);
    ::close(master_);
  }
  // After the link has set the port up: the driver's marking is done by the test from now on.
  void take_over_marking() {
    slave_ = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    ::tcgetattr(slave_, &t);
    t.c_iflag &= ~static_cast<tcflag_t>(PARMRK | INPCK);
    ::tcsetattr(slave_, TCSANOW, &t);
  }
  Bytes read_request(std::chrono::milliseconds within) {
    Bytes out;
    pollfd p{master_, POLLIN, 0};
    while (::poll(&p, 1, static_cast<int>(within.count())) > 0) {
      std::uint8_t b[256];
      auto n = ::read(master_, b, sizeof b);
      if (n <= 0) break;
      out.insert(out.end(), b, b + n);
      within = 30ms;
    }
    return out;
  }
  void write(const Bytes& delivered) { (void)!::write(master_, delivered.data(), delivered.size()); }
  std::string path;

 private:
  int master_ = -1, slave_ = -1;
};

// What the driver delivers for a frame: each 0xFF doubled; the byte at `bad` (if any) marked.
Bytes delivered(const Bytes& frame, std::optional<std::size_t> bad = {}) {
  Bytes out;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    if (bad && *bad == i) {
      out.insert(out.end(), {0xFF, 0x00, frame[i]});
      continue;
    }
    out.push_back(frame[i]);
    if (frame[i] == 0xFF) out.push_back(0xFF);
  }
  return out;
}

Bytes reply_to_command_0() {
  simdevice::Device device(settings::parse_access_codes("", "defaults"));
  return device.answer(request(0));
}

struct LineCase {
  const char* name;
  std::function<void(ScriptedLine&)> peer;  // writes what comes back
  std::optional<LinkError::Kind> failure;   // none: the reply is taken
  const char* says = "";
};

class SerialLine : public testing::TestWithParam<LineCase> {};

TEST_P(SerialLine, ReplyIsTakenOrATypedFailure) {
  const auto& c = GetParam();
  ScriptedLine line;
  auto link = links::make_serial_link({.path = line.path, .gap_timeout = 60ms});
  link->open(hart::deadline_in(1s));
  line.take_over_marking();
  std::thread peer([&] {
    auto got = line.read_request(1s);
    EXPECT_EQ(got, request(0));
    c.peer(line);
  });
  const auto started = std::chrono::steady_clock::now();
  try {
    auto reply = link->transfer(request(0), hart::deadline_in(400ms));
    EXPECT_FALSE(c.failure) << "taken: " << hart::hex(reply);
    EXPECT_EQ(hart::decode(reply).data[0], 254);
  } catch (const LinkError& e) {
    ASSERT_TRUE(c.failure) << e.what();
    EXPECT_EQ(e.kind(), *c.failure) << e.what();
    EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, 700ms);
  peer.join();
}

INSTANTIATE_TEST_SUITE_P(
    Replies, SerialLine,
    testing::Values(
        LineCase{"sound", [](ScriptedLine& l) { l.write(delivered(reply_to_command_0())); }, std::nullopt},
        LineCase{"noise_before_the_preambles",
                 [](ScriptedLine& l) {
                   auto b = delivered(reply_to_command_0());
                   b.insert(b.begin(), {0x13, 0x00, 0x42});
                   l.write(b);
                 },
                 std::nullopt},
        LineCase{"in_two_parts",
                 [](ScriptedLine& l) {
                   auto b = delivered(reply_to_command_0());
                   l.write(Bytes(b.begin(), b.begin() + 12));
                   std::this_thread::sleep_for(20ms);
                   l.write(Bytes(b.begin() + 12, b.end()));
                 },
                 std::nullopt},
        LineCase{"parity_error_in_a_data_byte", [](ScriptedLine& l) { l.write(delivered(reply_to_command_0(), 12)); },
                 LinkError::Kind::Malformed, "1 byte received in error (parity or framing)"},
        LineCase{"wrong_check_byte",
                 [](ScriptedLine& l) {
                   auto r = reply_to_command_0();
                   r.back() ^= 0x01;
                   l.write(delivered(r));
                 },
                 LinkError::Kind::Malformed, "check byte"},
        LineCase{"breaks_off",
                 [](ScriptedLine& l) {
                   auto r = delivered(reply_to_command_0());
                   l.write(Bytes(r.begin(), r.begin() + 14));
                 },
                 LinkError::Kind::Malformed, "broke off after"},
        LineCase{"no_frame_after_the_preambles", [](ScriptedLine& l) { l.write({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x47}); },
                 LinkError::Kind::Malformed, "is no frame"},
        LineCase{"silence", [](ScriptedLine&) {}, LinkError::Kind::Timeout, "nothing came as the reply to command 0 within"}),
    [](const auto& info) { return std::string(info.param.name); });

// A modem's echo of the request, a burst frame and the reply, all in one read: each frame is kept,
// in the order it came, for the master to pass over the first two and take the reply.
TEST(SerialLink, EveryFrameOfOneReadIsKept) {
  ScriptedLine line;
  auto link = links::make_serial_link({.path = line.path, .gap_timeout = 60ms});
  link->open(hart::deadline_in(1s));
  line.take_over_marking();
  auto burst = hart::decode(reply_to_command_0()).to_frame();
  burst.type = hart::FrameType::Burst;
  burst.address.burst = true;
  burst.command = 1;
  const auto burst_bytes = hart::encode(burst, 5);
  std::thread peer([&] {
    auto got = line.read_request(1s);
    Bytes all = delivered(got);  // the echo
    for (const auto& f : {burst_bytes, reply_to_command_0()}) {
      const auto d = delivered(f);
      all.insert(all.end(), d.begin(), d.end());
    }
    line.write(all);
  });
  auto next = [&](bool first) -> Bytes {
    try {
      return first ? link->transfer(request(0), hart::deadline_in(500ms)) : link->receive(hart::deadline_in(500ms));
    } catch (const LinkError& e) {
      ADD_FAILURE() << e.what();
      return {};
    }
  };
  EXPECT_EQ(next(true), request(0)) << "the echo first";
  EXPECT_EQ(next(false), burst_bytes);
  EXPECT_EQ(next(false), reply_to_command_0());
  peer.join();
  try {
    link->receive(hart::deadline_in(100ms));
    ADD_FAILURE() << "a frame out of nothing";
  } catch (const LinkError& e) {
    EXPECT_EQ(e.kind(), LinkError::Kind::Timeout) << e.what();
  }
}

TEST(SerialLink, RefusesWhatIsNoUsablePort) {
  ScriptedLine line;
  char file[] = "/tmp/serial_link_testXXXXXX";
  const int fd = ::mkstemp(file);
  ::close(fd);
  struct Row {
    std::string path;
    bool rts;
    const char* says;
  };
  const std::vector<Row> rows = {
      {"/nonexistent/ttyUSB9", false, "No such file or directory"},
      {file, false, "it is not a serial port"},
      {"/dev/null", false, "it is not a serial port"},
      {line.path, true, "the port has no RTS line"},
  };
  for (const auto& row : rows) {
    auto link = links::make_serial_link({.path = row.path, .rts = row.rts});
    try {
      link->open(hart::deadline_in(1s));
      ADD_FAILURE() << row.path << ": opened";
    } catch (const LinkError& e) {
      EXPECT_EQ(e.kind(), LinkError::Kind::Refused) << e.what();
      EXPECT_NE(std::string(e.what()).find(row.says), std::string::npos) << e.what();
    }
  }
  ::unlink(file);
}

TEST(SerialLink, MarksOfTheLineDisciplineAreRead) {
  struct Row {
    const char* name;
    Bytes in;
    Bytes data;
    std::size_t errors;
  };
  const std::vector<Row> rows = {
      {"plain", {0x02, 0x80}, {0x02, 0x80}, 0},
      {"doubled_ff", {0xFF, 0xFF, 0xFF, 0xFF, 0x02}, {0xFF, 0xFF, 0x02}, 0},
      {"byte_in_error", {0x02, 0xFF, 0x00, 0x41, 0x03}, {0x02, 0x03}, 1},
      {"break", {0xFF, 0x00, 0x00}, {}, 1},
      {"ff_then_other", {0xFF, 0x13}, {0xFF, 0x13}, 0},
  };
  for (const auto& row : rows) {
    links::serial::MarkReader r;
    Bytes out;
    // Fed one byte at a time: a mark may be split between two reads.
    std::size_t errors = 0;
    for (auto b : row.in) errors += r.read(&b, 1, out);
    EXPECT_EQ(out, row.data) << row.name;
    EXPECT_EQ(errors, row.errors) << row.name;
  }
}

}  // namespace
