// The link factory: every URL form it takes, every refusal with the reason it gives, and the
// simulated transmitter's link owning its device (a session may outlive whoever made it).
#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "hart/codec.hpp"
#include "hart/frame.hpp"
#include "links/factory.hpp"
#include "simdevice/device.hpp"
#include "simdevice/state_file.hpp"

namespace {

using links::LinkUrl;
using Scheme = LinkUrl::Scheme;

struct TempDir {
  TempDir() {
    // The process id keeps two runs of this test binary apart, but two TempDirs alive at once in
    // one process get the same path.
    path = std::filesystem::temp_directory_path() / ("links_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
  }
  // remove_all also deletes any state file the simulated device wrote, so the next TempDir starts
  // without one; the tests that expect no file rely on this.
  ~TempDir() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

// One accepted URL and every field parse_url should give for it. Schemes that do not use a field
// still get its default, so a sim: URL is expected to report port 5094, no udp, no rts and polling
// address 0.
struct GoodUrl {
  const char* text;
  Scheme scheme;
  std::string path, host;
  std::uint16_t port;
  bool udp, rts;
  std::uint8_t address;
};

// The table pins down the defaults: polling address 0 when no ?address is given, port 5094 when
// hart-ip gives none, the brackets of an IPv6 host dropped, and psk accepted without changing any
// field checked here.
TEST(LinkUrl, EveryFormItTakes) {
  const GoodUrl cases[] = {
      {"sim:", Scheme::Sim, "", "", 5094, false, false, 0},
      {"sim:dev.state", Scheme::Sim, "dev.state", "", 5094, false, false, 0},
      {"sim:/tmp/a.state?address=2", Scheme::Sim, "/tmp/a.state", "", 5094, false, false, 2},
      {"sim:?address=63", Scheme::Sim, "", "", 5094, false, false, 63},
      {"sim:dev.state?address=0", Scheme::Sim, "dev.state", "", 5094, false, false, 0},
      {"hart-ip://127.0.0.1", Scheme::HartIp, "", "127.0.0.1", 5094, false, false, 0},
      {"hart-ip://gw.local:20004", Scheme::HartIp, "", "gw.local", 20004, false, false, 0},
      {"hart-ip://127.0.0.1?udp", Scheme::HartIp, "", "127.0.0.1", 5094, true, false, 0},
      {"hart-ip://[::1]:6000?udp", Scheme::HartIp, "", "::1", 6000, true, false, 0},
      {"hart-ip://[fe80::1]", Scheme::HartIp, "", "fe80::1", 5094, false, false, 0},
      {"hart-ip://gw.local?psk=operator-7", Scheme::HartIp, "", "gw.local", 5094, false, false, 0},
      {"serial:/dev/ttyUSB0", Scheme::Serial, "/dev/ttyUSB0", "", 5094, false, false, 0},
      {"serial:/dev/ttyS1?rts", Scheme::Serial, "/dev/ttyS1", "", 5094, false, true, 0},
      {"serial:/dev/pts/4?address=15", Scheme::Serial, "/dev/pts/4", "", 5094, false, false, 15},
      {"serial:/dev/ttyS1?rts&address=63", Scheme::Serial, "/dev/ttyS1", "", 5094, false, true, 63},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE tags each failure with the URL that caused it, since one loop covers every
    // case.
    SCOPED_TRACE(c.text);
    auto u = links::parse_url(c.text);
    EXPECT_EQ(u.scheme, c.scheme);
    // The URL text is kept exactly as given, so callers can quote it back.
    EXPECT_EQ(u.text, c.text);
    EXPECT_EQ(u.path, c.path);
    EXPECT_EQ(u.host, c.host);
    EXPECT_EQ(u.port, c.port);
    EXPECT_EQ(u.udp, c.udp);
    EXPECT_EQ(u.rts, c.rts);
    EXPECT_EQ(u.polling_address, c.address);
  }
}

// A modem keyed by RTS low, and the turnaround delays a slow modem needs.
TEST(LinkUrl, SerialRtsPolarityAndTurnaroundDelays) {
  // An option that is not given stays an empty optional, not zero, so "no delay given" and
  // rts_off=0 stay different.
  struct Case {
    const char* text;
    bool active_low;
    std::optional<unsigned> on, off;
  };
  const Case cases[] = {
      {"serial:/dev/ttyS1?rts", false, {}, {}},
      {"serial:/dev/ttyS1?rts=high", false, {}, {}},
      {"serial:/dev/ttyS1?rts=low", true, {}, {}},
      {"serial:/dev/ttyS1?rts=low&rts_on=20&rts_off=0", true, 20u, 0u},
      {"serial:/dev/ttyS1?rts_off=1000&rts", false, {}, 1000u},
  };
  // A bare rts and rts=high both mean active high, and option order does not matter: rts_off may
  // come before rts.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto u = links::parse_url(c.text);
    EXPECT_TRUE(u.rts);
    EXPECT_EQ(u.rts_active_low, c.active_low);
    EXPECT_EQ(u.rts_on_ms, c.on);
    EXPECT_EQ(u.rts_off_ms, c.off);
  }
}

TEST(LinkUrl, RefusalsSayWhatIsWrong) {
  // Each pair is a refused URL and a fragment its message must contain, not the whole message, so
  // wording around the fragment may change.
  const std::pair<const char*, const char*> cases[] = {
      {"", "not a link this program knows; it takes sim:[FILE][?address=N], hart-ip://"},
      {"sim:/tmp/a?b", "a sim link takes the option \"address=N\" alone, not \"b\""},
      {"sim:a.state?rts", "a sim link takes the option \"address=N\" alone, not \"rts\""},
      {"sim:a.state?address=64", "the polling address \"64\" is not 0 to 63"},
      {"sim:a.state?address=2x", "the polling address \"2x\" is not 0 to 63"},
      {"sim:a.state?address", "the polling address \"\" is not 0 to 63"},
      {"sim:a.state?address=1&address=2", "the option \"address\" is given twice"},
      {"sim:a.state?", "an empty option"},
      {"tcp://host", "not a link this program knows"},
      {"SIM:", "not a link this program knows"},
      {"hart-ip:host", "a HART-IP link is written hart-ip://HOST[:PORT][?udp]"},
      {"hart-ip://", "no host"},
      {"hart-ip://:5094", "no host"},
      {"hart-ip://host:", "the port is empty"},
      {"hart-ip://host:0", "the port \"0\" is not 1 to 65535"},
      {"hart-ip://host:65536", "is not 1 to 65535"},
      {"hart-ip://host:50x", "the port \"50x\" is not 1 to 65535"},
      {"hart-ip://::1", "an IPv6 address goes in brackets"},
      {"hart-ip://[::1", "the address in brackets is not closed"},
      {"hart-ip://[::1]x", "only \":PORT\" may follow"},
      {"hart-ip://host/path", "no path"},
      {"hart-ip://host?tcp", "takes the options \"udp\" and \"psk=IDENTITY\", not \"tcp\""},
      {"hart-ip://host?psk=short", "psk= names the identity of a pre-shared key, at least 8 characters"},
      {"hart-ip://host?psk", "at least 8 characters (the key itself goes in a key file)"},
      {"hart-ip://host?udp&udp", "the option \"udp\" is given twice"},
      {"hart-ip://host?udp=1", "not \"udp=1\""},
      {"serial:", "no port"},
      {"serial:?rts", "no port"},
      {"serial:/dev/ttyS0?address=64", "the polling address \"64\" is not 0 to 63"},
      {"serial:/dev/ttyS0?address=", "the polling address \"\" is not 0 to 63"},
      {"serial:/dev/ttyS0?address=-1", "is not 0 to 63"},
      {"serial:/dev/ttyS0?baud=9600", "takes the options \"rts[=low]\", \"rts_on=MS\", \"rts_off=MS\" and \"address=N\", not \"baud=9600\""},
      {"serial:/dev/ttyS0?rts=inverted", "rts takes \"high\" or \"low\""},
      {"serial:/dev/ttyS0?rts&rts_on=1001", "rts_on=\"1001\" is not 0 to 1000 milliseconds"},
      {"serial:/dev/ttyS0?rts&rts_off=x", "rts_off=\"x\" is not 0 to 1000"},
      {"serial:/dev/ttyS0?rts_on=5", "give ?rts too"},
      {"serial:/dev/ttyS0?rts&", "an empty option"},
  };
  // Structured bindings unpack each pair into the URL and the expected fragment.
  for (const auto& [text, why] : cases) {
    SCOPED_TRACE(text);
    try {
      // If parse_url returns at all, the URL was accepted and the case fails.
      links::parse_url(text);
      ADD_FAILURE() << "accepted";
    } catch (const links::UrlError& e) {
      EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind(std::string(text) + ": ", 0), 0u) << e.what();
    }
  }
}

TEST(LinkFactory, SimulatedTransmitterLinkOwnsItsDeviceAndKeepsItsFile) {
  TempDir dir;
  const auto file = (dir.path / "device.state").string();
  // The state file does not exist yet, and make_link still succeeds; a missing file is not an
  // error here.
  auto link = links::make_link("sim:" + file);
  EXPECT_EQ(link->describe(), "simulated transmitter (" + file + ")");
  // The factory hands back a closed link, and transfer refuses until open is called.
  EXPECT_FALSE(link->is_open());
  EXPECT_TRUE(link->carries_preambles());
  EXPECT_EQ(link->request_preambles(), 5u);
  const auto deadline = hart::deadline_in(std::chrono::milliseconds(100));
  // Closed: nothing goes over it.
  const auto request = hart::encode({.address = hart::Address::polling_address(0)}, link->request_preambles());
  try {
    // The transfer is made before open on purpose, to check the Closed kind.
    link->transfer(request, deadline);
    ADD_FAILURE() << "a closed link transferred";
  } catch (const hart::LinkError& e) {
    EXPECT_EQ(e.kind(), hart::LinkError::Kind::Closed);
  }
  link->open(deadline);
  const auto bytes = link->transfer(request, deadline);
  auto reply = hart::decode(bytes);
  EXPECT_EQ(reply.command, 0);
  EXPECT_EQ(reply.data[0], 254);
  // A request for another device: silence, which is a timeout.
  try {
    // Polling address 9 has no device, and the simulated link turns that silence into a Timeout
    // whose message names the link's description.
    link->transfer(hart::encode({.address = hart::Address::polling_address(9)}, 5), deadline);
    ADD_FAILURE() << "another device answered";
  } catch (const hart::LinkError& e) {
    EXPECT_EQ(e.kind(), hart::LinkError::Kind::Timeout);
    EXPECT_STREQ(e.what(), ("the simulated transmitter (" + file + ") did not answer").c_str());
  }
  // Request preambles are clamped to 5 through 20: setting 3 reads back 5 and setting 40 reads
  // back 20.
  link->set_request_preambles(3);
  EXPECT_EQ(link->request_preambles(), 5u) << "never fewer than 5";
  link->set_request_preambles(40);
  EXPECT_EQ(link->request_preambles(), 20u) << "never more than 20";
  // close is called twice to show a second close of a closed link is harmless.
  link->close();
  link->close();
  EXPECT_FALSE(link->is_open());
  // sim: with no file describes itself as running on the factory state.
  EXPECT_EQ(links::make_link("sim:")->describe(), "simulated transmitter (factory state)");
}

// A transport this build has makes its link (which fails, if at all, only when it is opened); one
// it does not have is refused by name. HART-IP is always built; serial links with the framer.
TEST(LinkFactory, TransportsNotBuiltAreRefusedByName) {
#ifdef DDKERNEL_SERIAL_LINKS
  // kSerialBuilt follows the build flag, so the same table checks both kinds of build.
  constexpr bool kSerialBuilt = true;
#else
  constexpr bool kSerialBuilt = false;
#endif
  struct Case {
    const char* url;
    bool built;
  } cases[] = {{"hart-ip://127.0.0.1", true}, {"hart-ip://127.0.0.1?udp", true}, {"serial:/nonexistent/ttyS0", kSerialBuilt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // The link is declared outside the try so it is still there after the catch, which handles
    // refused transports and skips the checks below.
    std::unique_ptr<hart::FrameLink> link;
    try {
      link = links::make_link(c.url);
    } catch (const hart::LinkError& e) {
      EXPECT_FALSE(c.built) << "a transport of this build refused: " << e.what();
      EXPECT_EQ(e.kind(), hart::LinkError::Kind::Refused);
      EXPECT_NE(std::string(e.what()).find("not available"), std::string::npos) << e.what();
      continue;
    }
    EXPECT_TRUE(c.built) << "a transport not built made a link";
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->is_open());
  }
}

// The simulated transmitter's state file is written when its state changes, and only then.
struct SimSession {
  // The link is opened as soon as the session is made, and the options go straight to the factory,
  // so prepare_sim_state runs before any command.
  explicit SimSession(const std::string& url, links::LinkOptions options = {}) : link(links::make_link(url, std::move(options))) {
    link->open(hart::deadline_in(std::chrono::milliseconds(100)));
  }
  // The reply to a command: command 0 at polling address 0, any other at the device's long address.
  hart::Frame send(std::uint8_t command, std::vector<std::uint8_t> data = {}) {
    // Command 0 goes to polling address 0 to identify the device; every other command goes to the
    // long address built from kIdentity's manufacturer, device type and device id.
    const auto& id = simdevice::kIdentity;
    const auto address = command == 0 ? hart::Address::polling_address(0)
                                      : hart::Address::long_address({id.manufacturer, id.device_type, id.device_id});
    const auto bytes = link->transfer(hart::encode({.address = address, .command = command, .data = std::move(data)}, 5),
                                      hart::deadline_in(std::chrono::milliseconds(100)));
    // A reply that does not decode makes the exception escape send, so a broken reply fails the
    // test rather than being ignored.
    return hart::decode(bytes).to_frame();
  }
  // Command 175: parameter `number` written with `value` (the bytes its wire type takes).
  std::uint8_t write(std::uint16_t number, std::vector<std::uint8_t> value) {
    // The parameter number goes in front of the value, high byte first: number 0x0102 with value
    // {0xAA} becomes {0x01, 0x02, 0xAA}.
    value.insert(value.begin(), {static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number)});
    return send(175, std::move(value)).response_code;
  }
  std::unique_ptr<hart::FrameLink> link;
};

// A float is turned into its four wire bytes by put_float, so writes of float parameters can be
// built from plain numbers.
std::vector<std::uint8_t> f32(float v) {
  std::vector<std::uint8_t> b(4);
  hart::codec::put_float(b, v);
  return b;
}

TEST(LinkFactory, SimulatedTransmitterWritesItsFileOnlyWhenItsStateChanges) {
  TempDir dir;
  const auto file = (dir.path / "device.state").string();
  const auto damping = simdevice::number::kOutputDamping;
  {
    // A fresh device, read and refused a write: no file. It reports its cold start and clears
    // the flag, which is no change worth a file.
    SimSession sim("sim:" + file);
    // The first command 0 reports the cold start and the second does not, because reporting the
    // flag clears it.
    EXPECT_TRUE(sim.send(0).device_status & simdevice::status::kColdStart);
    EXPECT_FALSE(sim.send(0).device_status & simdevice::status::kColdStart);
    EXPECT_EQ(sim.send(174, {0, damping}).response_code, simdevice::rc::kSuccess);
    // Without the operation code written first, the damping write is refused; the third session
    // writes the code and then the same write succeeds.
    EXPECT_EQ(sim.write(damping, f32(5)), simdevice::rc::kAccessRestricted);
    EXPECT_FALSE(std::filesystem::exists(file));
  }
  {
    // A state prepared before the device answers that is its factory state: still none.
    SimSession sim("sim:" + file, {.prepare_sim_state = [](simdevice::State& s) { s.parameters[simdevice::number::kOutputDamping] = 1.0; }});
    EXPECT_TRUE(sim.send(0).device_status & simdevice::status::kColdStart) << "the next run meets a fresh device";
    EXPECT_FALSE(std::filesystem::exists(file));
  }
  {
    // An accepted write makes the file.
    SimSession sim("sim:" + file);
    // Writing the operation code unlocks the damping write below, and being an accepted write it
    // creates the file at once.
    EXPECT_EQ(sim.write(simdevice::number::kOperationCode, {0x03, 0xBE}), simdevice::rc::kSuccess);  // the user code, 958
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(sim.write(damping, f32(5)), simdevice::rc::kSuccess);
  }
  // The file is read back after the session has closed, so this is what the next run will load.
  auto kept = simdevice::load_state(file);
  EXPECT_EQ(std::get<double>(kept.parameters.at(damping)), 5.0);
  EXPECT_TRUE(kept.config_changed);
  EXPECT_FALSE(kept.cold_start);
  // A write through a new file would change the inode, so comparing inodes shows whether the file
  // was replaced. A failed stat is reported by the EXPECT inside the lambda.
  const auto inode = [&] {
    struct ::stat st{};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    return st.st_ino;
  };
  const auto first = inode();
  {
    // Reads, a refused write and a write of the code the device holds leave the file that is
    // there as it is: not even written again (a new file would be a new inode).
    SimSession sim("sim:" + file);
    EXPECT_FALSE(sim.send(0).device_status & simdevice::status::kColdStart);
    EXPECT_EQ(sim.send(174, {0, damping}).response_code, simdevice::rc::kSuccess);
    // 300 is rejected as too large, so the refusal leaves the state unchanged.
    EXPECT_EQ(sim.write(damping, f32(300)), simdevice::rc::kTooLarge);
    // Writing the code the device already holds succeeds but changes nothing, so nothing is
    // written.
    EXPECT_EQ(sim.write(simdevice::number::kOperationCode, {0x03, 0xBE}), simdevice::rc::kSuccess);
  }
  EXPECT_EQ(inode(), first);
  {
    // A restart of a device that has a file: its cold start is kept for the next run to see.
    SimSession sim("sim:" + file);
    // The success of this command 42 is the restart; once the session ends, the file records the
    // cold start.
    EXPECT_EQ(sim.send(42).response_code, simdevice::rc::kSuccess);
  }
  EXPECT_TRUE(simdevice::load_state(file).cold_start);
  // A throwaway session is enough here: the first command 0 of the next run sees the cold start
  // kept in the file.
  EXPECT_TRUE(SimSession("sim:" + file).send(0).device_status & simdevice::status::kColdStart);
}

TEST(LinkFactory, DamagedStateFileIsRefusedNotReplaced) {
  TempDir dir;
  const auto file = (dir.path / "device.state").string();
  { std::ofstream(file) << "not a state\n"; }
  // make_link reads the state file itself, so a damaged one throws StateFileError when the link is
  // made, before any open.
  EXPECT_THROW(links::make_link("sim:" + file), simdevice::StateFileError);
}

}  // namespace
