// Secured HART-IP sessions (version 2 with pre-shared keys) between the client link and the
// simulated transmitter's server on loopback, for TLS 1.3 and TLS 1.2 over TCP and DTLS 1.2 over
// UDP (its flights sent again when a datagram is lost): a session, a wrong key and
// an unknown identity each named as such, an unsecured client refused by a server that takes
// secured sessions only, a secured client that does not fall back against a server without keys,
// nothing of a frame in the clear after the initiate, the audit log, and the key files.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <fstream>
#include <mutex>
#include <thread>

#include "hart/frame.hpp"
#include "hart/hart_ip.hpp"
#include "links/hart_ip_link.hpp"
#include "links/secure.hpp"
#include "links/server.hpp"
#include "settings/access_codes.hpp"
#include "simdevice/device.hpp"

namespace {

using hart::LinkError;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;
namespace secure = links::secure;

// The one key the secured server holds for "operator-7" and the client offers unless told
// otherwise; at 16 bytes it is the shortest length the key file accepts. The tests search the
// captured wire, the error messages and the server's log for it, to show it never leaks.
const Bytes kKey = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};

// Command 0 is sent to polling address 0; every other command goes to the long address built from
// the simulated transmitter's identity.
Bytes command_frame(std::uint8_t command) {
  const hart::UniqueId device{simdevice::kIdentity.manufacturer, simdevice::kIdentity.device_type, simdevice::kIdentity.device_id};
  return hart::encode({.type = hart::FrameType::Request,
                       .address = command == 0 ? hart::Address::polling_address(0) : hart::Address::long_address(device),
                       .command = command});
}

// The simulated transmitter's server, secured with one key unless told otherwise.
class Served {
 public:
  // Builds the settings first and starts the loop thread last, once the server and its device
  // exist, so the loop never serves a half-built object.
  Served(bool secured, int tls_max) {
    // Port 0 lets the system pick a free port. client() and port() read it back through
    // tcp_port(), and the relay test uses the same number for UDP.
    links::HartIpServerSettings s{.port = 0};
    // The log callback runs on the loop thread while the test thread reads log(), so both sides
    // hold mutex_.
    s.log = [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      log_.push_back(line);
    };
    // Only a secured server gets keys, a TLS ceiling, an audit sink and the change counter. With
    // secured false the server has no keys, which the second half of NoSilentDowngrade relies on.
    if (secured) {
      auto keys = std::make_shared<secure::Keys>();
      keys->entries.emplace_back("operator-7", secure::Key(kKey));
      s.keys = keys;
      s.tls_max_version = tls_max;
      s.audit = [this](const std::string& line) {
        std::lock_guard lock(mutex_);
        audit_.push_back(line);
      };
      // Read on the server thread each time it is called. The test sets changes_ to 1 during the
      // session and then expects the audit line to say "configuration changed".
      s.configuration_changes = [this] { return changes_.load(); };
    }
    device_ = std::make_unique<simdevice::Device>(settings::parse_access_codes("", "defaults"));
    // The answer callback reads device_ on the loop thread, so device_ must be built before the
    // server.
    server_ = std::make_unique<links::HartIpServer>(loop_, s, [this](std::span<const std::uint8_t> r) { return device_->answer(r); });
    thread_ = std::thread([this] { loop_.run(); });
  }
  // The loop is stopped and its thread joined before server_ is reset, so no callback runs against
  // a server or device being destroyed.
  ~Served() {
    loop_.stop();
    thread_.join();
    server_.reset();
  }
  // An empty identity gives a link without a pre-shared key, which is how NoSilentDowngrade makes
  // its unsecured client. udp selects the datagram transport on the same port number.
  links::HartIpSettings client(const std::string& identity = "", Bytes key = kKey, bool udp = false) const {
    return {.host = "127.0.0.1", .port = server_->tcp_port(), .udp = udp, .close_timeout = 500ms, .psk_identity = identity,
            .psk_key = secure::Key(std::move(key))};
  }
  std::uint16_t port() const { return server_->tcp_port(); }
  // Returns a copy taken under the lock, so the caller gets a snapshot while the loop thread may
  // still append.
  std::vector<std::string> audit() {
    std::lock_guard lock(mutex_);
    return audit_;
  }
  std::vector<std::string> log() {
    std::lock_guard lock(mutex_);
    return log_;
  }
  // Public and atomic because the test thread writes it while the server thread reads it through
  // configuration_changes.
  std::atomic<std::uint64_t> changes_ = 0;

 private:
  links::ServerLoop loop_;
  std::unique_ptr<simdevice::Device> device_;
  std::unique_ptr<links::HartIpServer> server_;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> log_, audit_;
};

// Byte-sequence search. With an empty needle std::search returns begin, so the result would be
// true.
bool contains(const Bytes& haystack, const Bytes& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// Opens with a 2 s deadline and expects a refusal of kind Refused, returning its text. If the open
// succeeds, the failure is recorded and the empty string returned, so the caller's find checks
// fail as well.
std::string failure_of(hart::FrameLink& link) {
  try {
    link.open(hart::deadline_in(2s));
  } catch (const LinkError& e) {
    EXPECT_EQ(e.kind(), LinkError::Kind::Refused) << e.what();
    return e.what();
  }
  ADD_FAILURE() << "the session was opened";
  return {};
}

// max is the TLS ceiling passed to the server, and description is the text expected in the
// client's last notice. udp selects DTLS 1.2 whatever max says.
struct Version {
  int max;
  const char* description;
  bool udp = false;  // DTLS 1.2
};

class SecuredSession : public testing::TestWithParam<Version> {};

TEST_P(SecuredSession, CarriesFramesInRecordsOnlyAndIsAudited) {
  Served served(true, GetParam().max);
  auto s = served.client("operator-7", kKey, GetParam().udp);
  auto capture = std::make_shared<hart::pcap::Capture>();
  s.capture = capture;
  std::vector<std::string> notices;
  s.notice = [&](const std::string& n) { notices.push_back(n); };
  auto link = links::make_hart_ip_link(s);
  link->open(hart::deadline_in(2s));
  ASSERT_FALSE(notices.empty());
  // The last notice after opening names the negotiated protocol and cipher suite, e.g. "secured:
  // TLS 1.3, TLS_AES_128_GCM_SHA256".
  EXPECT_NE(notices.back().find(std::string("secured: ") + GetParam().description), std::string::npos) << notices.back();
  // Each of the four commands makes a full round trip through the secured session and must come
  // back with the same command number.
  for (std::uint8_t c : {0, 1, 13, 48}) EXPECT_EQ(hart::decode(link->transfer(command_frame(c), hart::deadline_in(1s))).command, c);
  served.changes_ = 1;  // the configuration changed during the session
  link->close();
  // The version-2 initiate went in the clear; no request frame and no reply did.
  const auto& wire = capture->bytes();
  EXPECT_TRUE(contains(wire, {hart::ip::kSecuredVersion, 0x00, 0x00, 0x00})) << "the initiate, version 2, in the clear";
  for (std::uint8_t c : {0, 1, 13, 48}) EXPECT_FALSE(contains(wire, command_frame(c))) << "command " << int(c) << " in the clear";
  // A fresh device with the same default access codes produces the reply the server's device gave
  // to command 13, so the capture can be searched for it.
  simdevice::Device device(settings::parse_access_codes("", "defaults"));
  EXPECT_FALSE(contains(wire, device.answer(command_frame(13)))) << "a reply in the clear";
  EXPECT_FALSE(contains(wire, kKey)) << "the key on the wire";
  // The audit line is written by the server thread after the client closes, so this polls up to
  // 100 × 10 ms, about one second.
  for (int i = 0; i < 100 && served.audit().empty(); ++i) std::this_thread::sleep_for(10ms);
  const auto audit = served.audit();
  // One secured session gives exactly one audit line, naming the transport, the peer, the identity
  // and the configuration change.
  ASSERT_EQ(audit.size(), 1u);
  EXPECT_NE(audit[0].find(GetParam().udp ? "udp 127.0.0.1:" : "tcp 127.0.0.1:"), std::string::npos) << audit[0];
  EXPECT_NE(audit[0].find("identity \"operator-7\", from 20"), std::string::npos) << audit[0];
  EXPECT_NE(audit[0].find("configuration changed"), std::string::npos) << audit[0];
}

TEST_P(SecuredSession, AWrongKeyAndAnUnknownIdentityAreNamedAsSuch) {
  Served served(true, GetParam().max);
  Bytes other = kKey;
  // Flipping the lowest bit of the last byte keeps the length valid, so only the key's value is
  // wrong.
  other.back() ^= 0x01;
  auto wrong_key = links::make_hart_ip_link(served.client("operator-7", other, GetParam().udp));
  const auto key_failure = failure_of(*wrong_key);
  EXPECT_NE(key_failure.find("the key for the identity \"operator-7\" is not the server's"), std::string::npos) << key_failure;
  auto unknown = links::make_hart_ip_link(served.client("operator-8", kKey, GetParam().udp));
  const auto identity_failure = failure_of(*unknown);
  EXPECT_NE(identity_failure.find("the server knows no key for the identity \"operator-8\""), std::string::npos) << identity_failure;
  // Both refusals must name their cause, never look like a lost answer or a timeout, and never
  // carry the key's leading bytes in hexadecimal.
  for (const auto& text : {key_failure, identity_failure}) {
    EXPECT_EQ(text.find("0011223344"), std::string::npos) << "no key in a message";
    EXPECT_EQ(text.find("timeout"), std::string::npos) << text;
    EXPECT_EQ(text.find("no answer"), std::string::npos) << text;
  }
  EXPECT_TRUE(served.audit().empty()) << "no session was secured";
  const auto log = served.log();
  for (const auto& line : log) EXPECT_EQ(line.find("0011223344"), std::string::npos) << "no key in the server's log: " << line;
}

// Three cases. The DTLS one passes max 13, but udp alone decides its protocol; the name generator
// checks udp before max.
INSTANTIATE_TEST_SUITE_P(Tls, SecuredSession,
                         testing::Values(Version{13, "TLS 1.3, TLS_AES_128_GCM_SHA256"}, Version{12, "TLS 1.2, PSK-AES128-GCM-SHA256"},
                                         Version{13, "DTLS 1.2, PSK-AES128-GCM-SHA256", true}),
                         [](const auto& info) {
                           return info.param.udp ? std::string("dtls12") : info.param.max == 13 ? std::string("tls13") : std::string("tls12");
                         });

// Neither side drops to the other's version, over TCP and UDP: an unsecured client is told to
// give ?psk=, a secured client against a server without keys is refused and sends nothing more.
class NoSilentDowngrade : public testing::TestWithParam<bool> {};

TEST_P(NoSilentDowngrade, EitherWay) {
  const bool udp = GetParam();
  {
    Served served(true, 13);
    auto plain = links::make_hart_ip_link(served.client("", kKey, udp));
    const auto text = failure_of(*plain);
    EXPECT_NE(text.find("the server requires a secured session (HART-IP version 2): give the link ?psk=IDENTITY"), std::string::npos)
        << text;
  }
  // A server without keys: a secured client must be refused here rather than carry on in the
  // clear.
  Served served(false, 13);
  auto s = served.client("operator-7", kKey, udp);
  auto capture = std::make_shared<hart::pcap::Capture>();
  s.capture = capture;
  auto link = links::make_hart_ip_link(s);
  const auto text = failure_of(*link);
  EXPECT_NE(text.find("the server does not take secured sessions (HART-IP version 2), and this link does not fall back"), std::string::npos)
      << text;
  // The refused link stays closed, and the server never logs an opened session for it.
  EXPECT_FALSE(link->is_open());
  const auto log = served.log();
  EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const auto& l) { return l.find("session opened") != std::string::npos; }));
}

INSTANTIATE_TEST_SUITE_P(Transports, NoSilentDowngrade, testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("udp") : std::string("tcp"); });

// A relay between a client and the server over UDP that loses the datagrams it is told to.
class LossyRelay {
 public:
  // drop(from_client, datagram, how many came that way before it)
  LossyRelay(std::uint16_t server_port, std::function<bool(bool, const Bytes&, int)> drop) : drop_(std::move(drop)) {
    // Binds the client-facing socket to a system-chosen loopback port, then reads the port back
    // for port().
    sockaddr_in at{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
    facing_client_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    ::bind(facing_client_, reinterpret_cast<sockaddr*>(&at), sizeof at);
    socklen_t length = sizeof at;
    ::getsockname(facing_client_, reinterpret_cast<sockaddr*>(&at), &length);
    port_ = ntohs(at.sin_port);
    // The server-facing socket is connected, so recv takes only the server's datagrams and send
    // needs no address.
    facing_server_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in server{.sin_family = AF_INET, .sin_port = htons(server_port), .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
    ::connect(facing_server_, reinterpret_cast<sockaddr*>(&server), sizeof server);
    thread_ = std::thread([this] { run(); });
  }
  ~LossyRelay() {
    stop_ = true;
    thread_.join();
    ::close(facing_client_);
    ::close(facing_server_);
  }
  std::uint16_t port() const { return port_; }
  int dropped() const { return dropped_; }

 private:
  // Polls both sockets with a 20 ms timeout so stop_ is seen soon after the destructor sets it.
  // Within one wake-up the client side is handled before the server side.
  void run() {
    sockaddr_in client{};
    // counts[1] counts datagrams from the client and counts[0] those from the server. Dropped
    // datagrams are counted too, so before == 1 means the second datagram that came that way.
    int counts[2] = {0, 0};
    while (!stop_) {
      pollfd fds[2] = {{facing_client_, POLLIN, 0}, {facing_server_, POLLIN, 0}};
      if (::poll(fds, 2, 20) <= 0) continue;
      for (int from_client = 1; from_client >= 0; --from_client) {
        if ((fds[from_client ? 0 : 1].revents & POLLIN) == 0) continue;
        Bytes d(2048);
        // client is overwritten by each datagram from the client, and the server's replies go to
        // the last sender seen.
        socklen_t length = sizeof client;
        const auto n = from_client ? ::recvfrom(facing_client_, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&client), &length)
                                   : ::recv(facing_server_, d.data(), d.size(), 0);
        if (n <= 0) continue;
        d.resize(static_cast<std::size_t>(n));
        if (drop_(from_client != 0, d, counts[from_client]++)) {
          ++dropped_;
          continue;
        }
        if (from_client) ::send(facing_server_, d.data(), d.size(), 0);
        else ::sendto(facing_client_, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&client), sizeof client);
      }
    }
  }
  std::function<bool(bool, const Bytes&, int)> drop_;
  int facing_client_ = -1, facing_server_ = -1;
  std::uint16_t port_ = 0;
  // Set by the destructor's thread and read by the relay thread.
  std::atomic<bool> stop_ = false;
  // Incremented on the relay thread and read by the test through dropped().
  std::atomic<int> dropped_ = 0;
  std::thread thread_;
};

// Lost flights of the DTLS handshake are sent again within the open's deadline: the client's
// first hello, the server's cookie request, and the server's last flight (sent again by the server
// when the client's last flight comes again).
TEST(SecuredSession, DtlsSendsLostFlightsAgain) {
  Served served(true, 13);
  // Each flag makes its loss happen only once, so the retransmitted flight gets through.
  bool lost_cookie_request = false, lost_last_flight = false;
  LossyRelay relay(served.port(), [&](bool from_client, const Bytes& d, int before) {
    if (d.empty() || d[0] < 20) return false;  // the initiate in the clear goes through
    // Before == 1 is the client's second datagram, its first hello; the one before it is the
    // initiate.
    if (from_client) return before == 1;     // the first hello (after the initiate)
    // The first server record after the initiate's reply is the cookie request; it is lost once.
    if (!lost_cookie_request) return lost_cookie_request = true;
    if (!lost_last_flight && d[0] == 20) return lost_last_flight = true;  // the ChangeCipherSpec and Finished
    return false;
  });
  auto s = served.client("operator-7", kKey, true);
  s.port = relay.port();
  std::vector<std::string> notices;
  s.notice = [&](const std::string& n) { notices.push_back(n); };
  auto link = links::make_hart_ip_link(s);
  // The 10 s deadline leaves room for the retransmission timers of three lost flights.
  link->open(hart::deadline_in(10s));
  // Exactly one datagram for each lost flight: hello, cookie request and the server's last flight.
  EXPECT_EQ(relay.dropped(), 3);
  ASSERT_FALSE(notices.empty());
  EXPECT_NE(notices.back().find("flights sent again"), std::string::npos) << notices.back();
  EXPECT_EQ(hart::decode(link->transfer(command_frame(13), hart::deadline_in(2s))).command, 13);
  link->close();
}

// ---- key files ----

struct KeyFileCase {
  const char* name;
  std::string content;
  unsigned mode;
  // An empty says means the file must be read; otherwise it holds part of the expected error text.
  const char* says;  // empty: read
};

TEST(KeyFile, IsReadOnlyWhenItsOwnerAloneMayAndEveryLineIsSound) {
  // The folder name carries the process id, so concurrent runs do not share a key file.
  const auto dir = std::filesystem::temp_directory_path() / ("keyfile_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Includes a comment line, an empty line and a CRLF ending, which must all be accepted. The
  // second key has 128 hex digits, 64 bytes, the longest allowed.
  const std::string good = "# keys\n\noperator-7 00112233445566778899aabbccddeeff\r\nlong-key-1 " + std::string(128, 'a') + "\n";
  const KeyFileCase cases[] = {
      {"two keys, a comment, an empty line", good, 0600, ""},
      {"readable by the group", good, 0640, "may be read or changed by group or others (mode 0640)"},
      {"writable by others", good, 0602, "mode 0602"},
      {"one word", "operator-7\n", 0600, "line 1: not \"IDENTITY KEYHEX\""},
      {"three words", "operator-7 00112233445566778899aabbccddeeff x\n", 0600, "not \"IDENTITY KEYHEX\""},
      {"a short identity", "op 00112233445566778899aabbccddeeff\n", 0600, "shorter than 8 characters"},
      {"a short key", "operator-7 0011223344556677\n", 0600, "is not 16 to 64 bytes"},
      {"a long key", "operator-7 " + std::string(130, 'a') + "\n", 0600, "is not 16 to 64 bytes"},
      {"no hexadecimal", "operator-7 0011223344556677889900112233445g\n", 0600, "no hexadecimal digit"},
      {"an identity twice", "operator-7 00112233445566778899aabbccddeeff\noperator-7 00112233445566778899aabbccddeeff\n", 0600,
       "line 2: the identity \"operator-7\" is given twice"},
      {"no key", "# none\n", 0600, "holds no key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = (dir / "psk").string();
    // Removing the file first makes the stream create it afresh, and chmod then sets the exact
    // mode, whatever the umask.
    std::filesystem::remove(path);
    std::ofstream(path) << c.content;
    ::chmod(path.c_str(), c.mode);
    try {
      // Reading may only succeed for the case with an empty says; that case must yield both
      // identities with their exact key bytes.
      const auto keys = secure::read_key_file(path);
      EXPECT_STREQ(c.says, "") << "read";
      ASSERT_EQ(keys.entries.size(), 2u);
      ASSERT_NE(keys.find("operator-7"), nullptr);
      EXPECT_EQ(Bytes(keys.find("operator-7")->bytes().begin(), keys.find("operator-7")->bytes().end()), kKey);
      EXPECT_EQ(keys.find("long-key-1")->bytes().size(), 64u);
    } catch (const secure::KeyFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      // A thrown error fails any case that expected the file to be read.
      EXPECT_NE(std::string(c.says), "") << e.what();
      EXPECT_EQ(std::string(e.what()).find("0011223344"), std::string::npos) << "no key in a message";
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
