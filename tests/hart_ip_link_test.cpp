// The HART-IP client against the simulated transmitter's server and against scripted peers on
// loopback, over TCP and UDP: a session, a lost reply, an idle session, a malformed answer, a
// refused session, a peer that closes mid-exchange, a silent peer; and the server fed malformed
// headers and frames, serving the next client each time.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "hart/frame.hpp"
#include "hart/hart_ip.hpp"
#include "links/hart_ip_link.hpp"
#include "links/server.hpp"
#include "settings/access_codes.hpp"
#include "simdevice/device.hpp"

namespace {

namespace ip = hart::ip;
using hart::LinkError;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// Command 0 finds the device at polling address 0; the other commands go to its long address.
Bytes command_frame(std::uint8_t command) {
  // The long address is built from the simulated device's identity, the same device Served answers
  // for.
  const hart::UniqueId device{simdevice::kIdentity.manufacturer, simdevice::kIdentity.device_type, simdevice::kIdentity.device_id};
  return hart::encode({.type = hart::FrameType::Request,
                       .address = command == 0 ? hart::Address::polling_address(0) : hart::Address::long_address(device),
                       .command = command});
}

// Drops leading 0xFF bytes; HART-IP carries frames without preambles, as the session test checks.
// A frame made only of 0xFF gives an empty result.
Bytes without_preambles(const Bytes& frame) {
  std::size_t skip = 0;
  while (skip < frame.size() && frame[skip] == 0xFF) ++skip;
  return Bytes(frame.begin() + static_cast<std::ptrdiff_t>(skip), frame.end());
}

// The simulated transmitter served on free loopback ports, on a thread of its own.
class Served {
 public:
  // Port 0 lets the system choose a free port. The log lambda takes a mutex because the server
  // writes lines on the loop thread while the test reads them. Without a responder, the simulated
  // device answers and each request is counted. The lambda reads device_ only when called, after
  // it is set.
  explicit Served(links::HartIpServerSettings s = {}, links::Responder responder = {}) {
    s.port = 0;
    s.log = [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      log_.push_back(line);
    };
    if (!responder) {
      device_ = std::make_unique<simdevice::Device>(settings::parse_access_codes("", "defaults"));
      responder = [this](std::span<const std::uint8_t> r) {
        ++requests;
        return device_->answer(r);
      };
    }
    server_ = std::make_unique<links::HartIpServer>(loop_, s, responder);
    thread_ = std::thread([this] { loop_.run(); });
  }
  // The loop stops and its thread is joined before anything is torn down. Members are destroyed in
  // reverse order, so log_ and mutex_ would go before server_; the explicit reset keeps them alive
  // while the server logs its last lines.
  ~Served() {
    loop_.stop();
    thread_.join();
    // The server logs the sessions it closes as it stops: before the log goes.
    server_.reset();
  }
  // Clients are given this port for UDP as well as TCP.
  std::uint16_t port() const { return server_->tcp_port(); }
  std::size_t sessions() const { return server_->sessions(); }
  std::vector<std::string> log() {
    std::lock_guard lock(mutex_);
    return log_;
  }
  links::HartIpSettings client(bool udp) const {
    // The client asks for a 5 s inactivity timer and waits at most 500 ms when closing.
    return {.host = "127.0.0.1", .port = port(), .udp = udp, .inactivity_timer = 5000ms, .close_timeout = 500ms};
  }
  // Atomic because the responder increments it on the loop thread.
  std::atomic<int> requests = 0;

 private:
  links::ServerLoop loop_;
  std::unique_ptr<simdevice::Device> device_;
  std::unique_ptr<links::HartIpServer> server_;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> log_;
};

// Waits until `condition` holds, for at most a second.
bool eventually(const std::function<bool()>& condition) {
  // Up to 100 checks 10 ms apart, about one second, then a last check after the final sleep.
  for (int i = 0; i < 100; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return condition();
}

class HartIpClient : public testing::TestWithParam<bool> {
 protected:
  // The parameter is true for UDP and false for TCP.
  bool udp() const { return GetParam(); }
};

std::string transport_name(const testing::TestParamInfo<bool>& info) { return info.param ? "udp" : "tcp"; }

TEST_P(HartIpClient, SessionCarriesFramesAndEndsWithClose) {
  Served served;
  auto link = links::make_hart_ip_link(served.client(udp()));
  EXPECT_FALSE(link->is_open());
  link->open(hart::deadline_in(1s));
  EXPECT_TRUE(link->is_open());
  // The session count is already 1 when open returns, so opening waits for the server to take the
  // session.
  EXPECT_EQ(served.sessions(), 1u);
  EXPECT_NE(link->describe().find(udp() ? "(UDP)" : "(TCP)"), std::string::npos);
  EXPECT_FALSE(link->carries_preambles());
  // Preambles the master may put before a request do not travel.
  auto with_preambles = hart::encode({.type = hart::FrameType::Request, .address = hart::Address::polling_address(0)}, 5);
  auto reply = link->transfer(with_preambles, hart::deadline_in(1s));
  auto frame = hart::decode(reply);
  // The request was sent with 5 preambles, but the reply arrives with none.
  EXPECT_EQ(frame.preambles, 0u);
  EXPECT_EQ(frame.type, hart::FrameType::Reply);
  EXPECT_EQ(frame.command, 0);
  EXPECT_EQ(frame.data[0], 254);
  for (std::uint8_t c : {1, 2, 3, 13, 48}) EXPECT_EQ(hart::decode(link->transfer(command_frame(c), hart::deadline_in(1s))).command, c);
  link->close();
  EXPECT_FALSE(link->is_open());
  // The server closes the session on its own thread, so the count is polled rather than read once.
  EXPECT_TRUE(eventually([&] { return served.sessions() == 0; }));
  auto log = served.log();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const auto& l) { return l.find("session closed by the client") != std::string::npos; }));
}

TEST_P(HartIpClient, ServerSetsTheTimerAndTheClientSaysSo) {
  // The server's minimum of 2000 ms beats the 300 ms the client asks for. The client reports both
  // values in the first notice and the status it received in the second.
  Served served({.min_timer = 2000ms});
  std::vector<std::string> notices;
  auto s = served.client(udp());
  s.inactivity_timer = 300ms;
  s.notice = [&](const std::string& n) { notices.push_back(n); };
  auto link = links::make_hart_ip_link(s);
  link->open(hart::deadline_in(1s));
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_NE(notices[0].find("set the inactivity close timer to 2000 ms (asked 300 ms)"), std::string::npos) << notices[0];
  EXPECT_NE(notices[1].find("status 8"), std::string::npos) << notices[1];
}

// The server ends a session idle past its timer; the client keeps its session alive while idle,
// and without keep-alives finds it closed and opens a new one.
TEST_P(HartIpClient, IdleSessionIsKeptAliveOrEndsAtTheTimer) {
  // The server ends sessions idle past a timer of at least 100 ms; the client asks for 300 ms. The
  // 800 ms sleep outlasts that timer, so only the client's keep-alives keep the first session
  // open. Leaving the block destroys that link, which ends its session.
  Served served({.min_timer = 100ms});
  auto s = served.client(udp());
  s.inactivity_timer = 300ms;
  {
    auto link = links::make_hart_ip_link(s);
    link->open(hart::deadline_in(1s));
    std::this_thread::sleep_for(800ms);
    EXPECT_TRUE(link->is_open());
    EXPECT_NO_THROW(link->transfer(command_frame(0), hart::deadline_in(1s)));
    EXPECT_EQ(served.sessions(), 1u);
  }
  EXPECT_TRUE(eventually([&] { return served.sessions() == 0; }));
  // Without keep-alives the 600 ms sleep is past the timer. The next transfer must fail as Closed
  // and mark the link closed, and a plain open must then give a working session.
  s.keep_alive = false;
  auto link = links::make_hart_ip_link(s);
  link->open(hart::deadline_in(1s));
  std::this_thread::sleep_for(600ms);
  EXPECT_TRUE(eventually([&] { return served.sessions() == 0; }));
  try {
    link->transfer(command_frame(0), hart::deadline_in(1s));
    FAIL() << "a transfer on a session the server ended";
  } catch (const LinkError& e) {
    EXPECT_EQ(e.kind(), LinkError::Kind::Closed) << e.what();
  }
  EXPECT_FALSE(link->is_open());
  link->open(hart::deadline_in(1s));
  EXPECT_NO_THROW(link->transfer(command_frame(0), hart::deadline_in(1s)));
  auto log = served.log();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const auto& l) { return l.find("ended by its inactivity timer") != std::string::npos; }));
}

// A server whose sessions are all in use is asked again with back-off: a session freed meanwhile
// is taken; one that stays full ends in a refusal that says so first.
TEST_P(HartIpClient, SessionsPastTheMaximumAreAskedAgainThenRefusedNamingTheStatus) {
  // Only one session is allowed, so the second client is answered that all sessions are in use. It
  // asks again until sessions_full_wait (400 ms) runs out, well within its 1 s deadline. The at
  // least 300 ms taken and the at least two notices show it asked more than once.
  Served served({.max_sessions = 1});
  auto first = links::make_hart_ip_link(served.client(udp()));
  first->open(hart::deadline_in(1s));
  auto s = served.client(udp());
  s.sessions_full_wait = 400ms;
  std::vector<std::string> notices;
  s.notice = [&](const std::string& n) { notices.push_back(n); };
  auto second = links::make_hart_ip_link(s);
  const auto started = std::chrono::steady_clock::now();
  try {
    second->open(hart::deadline_in(1s));
    FAIL() << "a second session was opened";
  } catch (const LinkError& e) {
    EXPECT_EQ(e.kind(), LinkError::Kind::Refused);
    EXPECT_TRUE(std::string(e.what()).starts_with("all sessions in use: hart-ip://127.0.0.1:")) << e.what();
    EXPECT_NE(std::string(e.what()).find("with status 15 (all sessions in use)"), std::string::npos) << e.what();
  }
  EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms) << "asked again for as long as it may";
  EXPECT_GE(notices.size(), 2u);
  EXPECT_FALSE(second->is_open());
  // Freed while the second waits: it gets the session.
  s.sessions_full_wait = 5s;
  auto third = links::make_hart_ip_link(s);
  std::thread closer([&] {
    std::this_thread::sleep_for(300ms);
    first->close();
  });
  EXPECT_NO_THROW(third->open(hart::deadline_in(1s)));
  closer.join();
  EXPECT_TRUE(third->is_open());
}

// A request the device does not answer ends in a timeout at the deadline; the next one is
// answered (over UDP on the same session).
TEST_P(HartIpClient, LostReplyTimesOutAndTheRetryIsAnswered) {
  // The responder returns no bytes for the first request only, so that request gets no reply. n is
  // atomic because the responder runs on the server's thread.
  std::atomic<int> n = 0;
  auto device = std::make_shared<simdevice::Device>(settings::parse_access_codes("", "defaults"));
  Served served({}, [&](std::span<const std::uint8_t> r) { return n++ == 0 ? Bytes{} : device->answer(r); });
  auto link = links::make_hart_ip_link(served.client(udp()));
  link->open(hart::deadline_in(1s));
  const auto started = std::chrono::steady_clock::now();
  try {
    link->transfer(command_frame(0), hart::deadline_in(300ms));
    FAIL() << "answered";
  } catch (const LinkError& e) {
    EXPECT_EQ(e.kind(), LinkError::Kind::Timeout);
    EXPECT_NE(std::string(e.what()).find("no answer to the token-passing PDU (command 0) request"), std::string::npos) << e.what();
  }
  const auto waited = std::chrono::steady_clock::now() - started;
  // The timeout must come at the 300 ms deadline: not before it and not long after it.
  EXPECT_GE(waited, 290ms);
  EXPECT_LT(waited, 800ms);
  // Over TCP the link may be closed after a timeout, so it is reopened when needed before the
  // retry.
  if (!link->is_open()) link->open(hart::deadline_in(1s));
  EXPECT_EQ(hart::decode(link->transfer(command_frame(0), hart::deadline_in(1s))).command, 0);
}

INSTANTIATE_TEST_SUITE_P(Transports, HartIpClient, testing::Values(false, true), transport_name);

// ---- scripted peers ----

// A peer on a loopback socket that does what the test says with each message it gets.
class ScriptedPeer {
 public:
  using Script = std::function<void(ScriptedPeer&, const ip::Header&, const Bytes& message)>;
  // The address is left at port 0, so bind picks a free loopback port and getsockname reads it
  // back. Only a TCP socket listens. The thread starts last, once fd_ and port_ are set.
  ScriptedPeer(bool udp, Script script) : udp_(udp), script_(std::move(script)) {
    fd_ = ::socket(AF_INET, udp ? SOCK_DGRAM : SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("bind");
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    if (!udp) ::listen(fd_, 4);
    thread_ = std::thread([this] { serve(); });
  }
  // stop_ ends the serve loop within one 20 ms poll, so join returns soon. The accepted connection
  // is closed before the bound socket.
  ~ScriptedPeer() {
    stop_ = true;
    thread_.join();
    if (conn_ >= 0) ::close(conn_);
    ::close(fd_);
  }
  std::uint16_t port() const { return port_; }

  // Over UDP the reply goes to the address of the last datagram received. Over TCP it goes to the
  // accepted connection, and MSG_NOSIGNAL turns a hung-up peer into a failed send instead of
  // SIGPIPE.
  void send(const Bytes& bytes) {
    if (udp_) ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&peer_), peer_len_);
    else ::send(conn_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }
  void answer(const ip::Header& h, std::uint8_t status = 0, const Bytes& body = {}, std::optional<std::uint16_t> sequence = {}) {
    // The answer is a Response with the request's id and, unless one is given, the request's
    // sequence number.
    send(ip::encode({.type = ip::MessageType::Response, .id = h.id, .status = status, .sequence = sequence.value_or(h.sequence)}, body));
  }
  // After the connection is closed, serve polls the listening socket again and can accept the
  // client's next connection.
  void hang_up() {
    ::close(conn_);
    conn_ = -1;
  }
  // The sound answer: a session initiate accepted as asked, a frame answered by command 0's reply.
  void answer_soundly(const ip::Header& h, const Bytes& message) {
    // The header is 8 bytes, so the body starts at offset 8. A frame is answered by the simulated
    // device with its preambles stripped, and any other message has its body echoed back, which
    // accepts a session initiate as asked.
    if (h.id == ip::MessageId::TokenPassingPdu) {
      answer(h, 0, without_preambles(device.answer(Bytes(message.begin() + 8, message.end()))));
    } else {
      answer(h, 0, Bytes(message.begin() + 8, message.end()));
    }
  }
  simdevice::Device device{settings::parse_access_codes("", "defaults")};
  // Atomic because serve counts messages on the peer's thread while the test may read the count.
  std::atomic<int> messages = 0;

 private:
  // Runs on the peer's thread, and the script runs there too. TCP accepts one connection at a time
  // and reads each message as the 8-byte header with MSG_WAITALL, then the rest of byte_count. A
  // UDP datagram arrives whole in one recvfrom.
  void serve() {
    Bytes buffer(4096);
    while (!stop_) {
      pollfd p{conn_ >= 0 ? conn_ : fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      // Over TCP with no connection yet, the readable socket is the listening one, so accept and
      // poll the new connection next time.
      if (!udp_ && conn_ < 0) {
        conn_ = ::accept(fd_, nullptr, nullptr);
        continue;
      }
      ssize_t n = 0;
      if (udp_) {
        peer_len_ = sizeof peer_;
        n = ::recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&peer_), &peer_len_);
      } else {
        n = ::recv(conn_, buffer.data(), 8, MSG_WAITALL);
        if (n == 8) {
          const auto h = ip::read_header(buffer);
          if (h.byte_count > 8) n += ::recv(conn_, buffer.data() + 8, h.byte_count - 8, MSG_WAITALL);
        }
      }
      // A closed or failed TCP connection is dropped, and serve goes back to accepting.
      if (n <= 0) {
        if (!udp_) {
          ::close(conn_);
          conn_ = -1;
        }
        continue;
      }
      Bytes message(buffer.begin(), buffer.begin() + n);
      ++messages;
      script_(*this, ip::read_header(message), message);
    }
  }
  bool udp_;
  Script script_;
  // conn_ is -1 while no TCP connection is accepted.
  int fd_ = -1, conn_ = -1;
  std::uint16_t port_ = 0;
  // Sender of the last UDP datagram, where send replies.
  sockaddr_in peer_{};
  socklen_t peer_len_ = sizeof peer_;
  std::thread thread_;
  std::atomic<bool> stop_ = false;
};

links::HartIpSettings to(const ScriptedPeer& peer, bool udp) {
  // Keep-alives are off, so only the requests a test makes reach the script, and closing waits at
  // most 200 ms.
  return {.host = "127.0.0.1", .port = peer.port(), .udp = udp, .keep_alive = false, .close_timeout = 200ms};
}

class HartIpPeer : public testing::TestWithParam<bool> {
 protected:
  bool udp() const { return GetParam(); }
};

// Over UDP an answer with another sequence number (a late one) is passed over and the wait goes
// on; over TCP too, since it answers nothing that was asked.
TEST_P(HartIpPeer, AnswerWithAnotherSequenceIsPassedOver) {
  ScriptedPeer peer(udp(), [](ScriptedPeer& p, const ip::Header& h, const Bytes& m) {
    // Before the sound answer, a reply with the previous sequence number is sent. The client must
    // skip it and take the one that follows.
    if (h.id == ip::MessageId::TokenPassingPdu) p.answer(h, 0, {0x06, 0x80, 0x00, 0x02, 0x40, 0x00, 0xC4}, h.sequence - 1);
    p.answer_soundly(h, m);
  });
  auto link = links::make_hart_ip_link(to(peer, udp()));
  link->open(hart::deadline_in(1s));
  const auto reply = link->transfer(command_frame(0), hart::deadline_in(1s));
  EXPECT_EQ(hart::decode(reply).data[0], 254) << "the stale reply without data was taken: " << hart::hex(reply);
}

TEST_P(HartIpPeer, SilentPeerEndsInATimeoutNamingWhereAndWhat) {
  ScriptedPeer peer(udp(), [](ScriptedPeer&, const ip::Header&, const Bytes&) {});
  auto link = links::make_hart_ip_link(to(peer, udp()));
  const auto started = std::chrono::steady_clock::now();
  try {
    // Nothing answers the session initiate, so open must fail at the 400 ms deadline. The message
    // names the URL, the transport and the sequence number 1 of the first request.
    link->open(hart::deadline_in(400ms));
    FAIL() << "opened";
  } catch (const LinkError& e) {
    EXPECT_EQ(e.kind(), LinkError::Kind::Timeout);
    const std::string what = e.what();
    EXPECT_NE(what.find("hart-ip://127.0.0.1:" + std::to_string(peer.port()) + (udp() ? " (UDP)" : " (TCP)")), std::string::npos) << what;
    EXPECT_NE(what.find("no answer to the session initiate request (sequence 1) within"), std::string::npos) << what;
  }
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_GE(waited, 390ms);
  EXPECT_LT(waited, 900ms);
  EXPECT_FALSE(link->is_open());
}

TEST_P(HartIpPeer, PeerThatAnswersWithAnErrorMessageRefusesTheSession) {
  ScriptedPeer peer(udp(), [](ScriptedPeer& p, const ip::Header& h, const Bytes&) {
    // The answer is an Error-type message rather than a Response; open must treat it as a refusal
    // and report its status with its meaning.
    p.send(ip::encode({.type = ip::MessageType::Error, .id = h.id, .status = 14, .sequence = h.sequence}));
  });
  auto link = links::make_hart_ip_link(to(peer, udp()));
  try {
    link->open(hart::deadline_in(1s));
    FAIL() << "opened";
  } catch (const LinkError& e) {
    EXPECT_EQ(e.kind(), LinkError::Kind::Refused);
    EXPECT_NE(std::string(e.what()).find("error message, status 14 (version not supported)"), std::string::npos) << e.what();
  }
}

struct BadAnswer {
  const char* name;
  // Only TCP can hang up, so the empty case is not run over UDP.
  Bytes message;  // sent in answer to the token-passing PDU; {} = hang up (TCP) / nothing (UDP)
  // The LinkError kind expected over each transport.
  LinkError::Kind tcp, udp;
};

class HartIpBadAnswer : public testing::TestWithParam<BadAnswer> {};

TEST_P(HartIpBadAnswer, IsATypedFailure) {
  const auto& c = GetParam();
  for (bool udp : {false, true}) {
    if (c.message.empty() && udp) continue;
    ScriptedPeer peer(udp, [&](ScriptedPeer& p, const ip::Header& h, const Bytes& m) {
      // The session initiate and any other message that is not a frame are answered soundly, so
      // open succeeds and only the frame's answer is bad.
      if (h.id != ip::MessageId::TokenPassingPdu) return p.answer_soundly(h, m);
      if (c.message.empty()) return p.hang_up();
      auto bytes = c.message;
      // Bytes 4–5 get the request's sequence number, most significant byte first. Otherwise the
      // bad answer would be skipped as an answer to something else, and the case would only time
      // out.
      if (bytes.size() >= 6) {
        bytes[4] = static_cast<std::uint8_t>(h.sequence >> 8);
        bytes[5] = static_cast<std::uint8_t>(h.sequence);
      }
      p.send(bytes);
    });
    auto link = links::make_hart_ip_link(to(peer, udp));
    link->open(hart::deadline_in(1s));
    try {
      link->transfer(command_frame(0), hart::deadline_in(400ms));
      FAIL() << (udp ? "udp" : "tcp") << ": taken";
    } catch (const LinkError& e) {
      EXPECT_EQ(e.kind(), udp ? c.udp : c.tcp) << (udp ? "udp: " : "tcp: ") << e.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HartIpBadAnswer,
    testing::Values(
        BadAnswer{"byte_count_below_header", {1, 1, 3, 0, 0, 0, 0, 3}, LinkError::Kind::Malformed, LinkError::Kind::Malformed},
        BadAnswer{"version_2", {2, 1, 3, 0, 0, 0, 0, 8}, LinkError::Kind::Malformed, LinkError::Kind::Malformed},
        BadAnswer{"answer_of_another_id", {1, 1, 2, 0, 0, 0, 0, 8}, LinkError::Kind::Malformed, LinkError::Kind::Malformed},
        BadAnswer{"nak_after_the_session_ended", {1, 15, 3, 0, 0, 0, 0, 8}, LinkError::Kind::Closed, LinkError::Kind::Closed},
        BadAnswer{"no_frame", {1, 1, 3, 0, 0, 0, 0, 8}, LinkError::Kind::Timeout, LinkError::Kind::Timeout},
        BadAnswer{"hang_up_mid_exchange", {}, LinkError::Kind::Closed, LinkError::Kind::Closed}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Transports, HartIpPeer, testing::Values(false, true), transport_name);

TEST(HartIpClient, NothingListeningIsRefused) {
  // Binding to port 0 and closing the socket leaves a port that was free a moment ago with nothing
  // listening. open must report Refused over both transports.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  const auto port = ntohs(a.sin_port);
  ::close(fd);  // the port is free now: nothing listens there
  for (bool udp : {false, true}) {
    auto link = links::make_hart_ip_link({.host = "127.0.0.1", .port = port, .udp = udp});
    try {
      link->open(hart::deadline_in(1s));
      FAIL() << "opened";
    } catch (const LinkError& e) {
      EXPECT_EQ(e.kind(), LinkError::Kind::Refused) << e.what();
    }
  }
}

// ---- the server against malformed input ----

struct Malformed {
  const char* name;
  // Existing comment already covers this field.
  Bytes bytes;                           // sent on a fresh connection (or as one datagram)
  std::optional<ip::MessageType> type;   // the answer's type, if one comes
  // Status expected in the answer's header.
  std::uint8_t status = 0;
  bool tcp_closed = false;               // the server closes the connection, answering nothing
};

int connect_to(std::uint16_t port, bool udp) {
  // Connecting the UDP socket as well fixes its peer, so plain send and recv reach the server. Any
  // failure to connect throws.
  int fd = ::socket(AF_INET, udp ? SOCK_DGRAM : SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("connect");
  return fd;
}

// What comes back within the time given: the bytes, or nothing; closed when the peer hung up.
struct Answer {
  Bytes bytes;
  bool closed = false;
};
// Waits up to `within` for one recv. A timeout gives no bytes and closed false, while a zero-byte
// read or an error marks the connection closed.
Answer await_answer(int fd, std::chrono::milliseconds within) {
  Answer out;
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(within.count())) <= 0) return out;
  Bytes buffer(4096);
  auto n = ::recv(fd, buffer.data(), buffer.size(), 0);
  if (n <= 0) out.closed = true;
  else out.bytes.assign(buffer.begin(), buffer.begin() + n);
  return out;
}


class HartIpServerInput : public testing::TestWithParam<Malformed> {};

TEST_P(HartIpServerInput, IsAnsweredAndTheServerServesTheNextClient) {
  const auto& c = GetParam();
  Served served;
  for (bool udp : {false, true}) {
    int fd = connect_to(served.port(), udp);
    ::send(fd, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL);
    auto a = await_answer(fd, 300ms);
    // An expected answer is checked unless this is a case where TCP closes the connection instead.
    // Its type and status must match, and its sequence number must echo the one the bytes carried.
    // Over TCP, when the connection should stay open, a second short wait picks up any late close.
    if (c.type && !(c.tcp_closed && !udp)) {
      ASSERT_GE(a.bytes.size(), 8u) << (udp ? "udp" : "tcp") << ": no answer";
      const auto h = ip::read_header(a.bytes);
      EXPECT_EQ(h.type, *c.type) << (udp ? "udp" : "tcp");
      EXPECT_EQ(h.status, c.status) << (udp ? "udp" : "tcp");
      EXPECT_EQ(h.sequence, ip::read_header(c.bytes).sequence);
      EXPECT_EQ(h.version, 1);
      if (!udp && !c.tcp_closed) a = await_answer(fd, 100ms);
    }
    if (!udp) {
      // When TCP should close, the first wait may have returned the answer, so the close is
      // awaited once more.
      if (c.tcp_closed && !a.closed) a = await_answer(fd, 300ms);
      EXPECT_EQ(a.closed, c.tcp_closed) << "tcp";
    } else if (!c.type) {
      EXPECT_TRUE(a.bytes.empty()) << "udp: an answer to a message that gets none";
    }
    ::close(fd);
    // After each case a new client must still get a session and an answer, so bad input never
    // stops the server.
    auto link = links::make_hart_ip_link(served.client(udp));
    link->open(hart::deadline_in(1s));
    EXPECT_EQ(hart::decode(link->transfer(command_frame(0), hart::deadline_in(1s))).command, 0);
    link->close();
  }
}


// Short names that keep the table rows below on one line each.
const auto R = ip::MessageType::Response;
const auto E = ip::MessageType::Error;

// One malformed message per row, sent over both transports. The byte-count rows are the only ones
// where TCP ends with the connection closed. A response sent to the server and bytes shorter than
// a header get no answer.
INSTANTIATE_TEST_SUITE_P(
    Headers, HartIpServerInput,
    testing::Values(
        Malformed{"version_2", {2, 0, 0, 0, 0, 5, 0, 13, 1, 0, 0, 0x13, 0x88}, E, 14},
        Malformed{"unknown_message_type", {1, 7, 0, 0, 0, 5, 0, 8}, E, 2},
        Malformed{"unknown_message_id", {1, 0, 9, 0, 0, 5, 0, 8}, E, 64},
        Malformed{"short_session_initiate", {1, 0, 0, 0, 0, 5, 0, 10, 1, 0}, R, 5},
        Malformed{"host_type_7", {1, 0, 0, 0, 0, 5, 0, 13, 7, 0, 0, 0x13, 0x88}, R, 2},
        Malformed{"frame_without_session", {1, 0, 3, 0, 0, 5, 0, 11, 0x02, 0x80, 0x00}, ip::MessageType::Nak, 0},
        Malformed{"keep_alive_without_session", {1, 0, 2, 0, 0, 5, 0, 8}, ip::MessageType::Nak, 0},
        Malformed{"response_sent_to_the_server", {1, 1, 0, 0, 0, 5, 0, 8}, std::nullopt},
        Malformed{"byte_count_below_header", {1, 0, 3, 0, 0, 5, 0, 2}, E, 5, true},
        Malformed{"byte_count_beyond_any_message", {1, 0, 3, 0, 0, 5, 0xFF, 0xFF}, E, 5, true},
        Malformed{"shorter_than_a_header", {1, 0, 3}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Frames inside a session: one the device cannot read is not answered (as on the wire), one with
// a wrong check byte gets the device's communication error, and the session serves the next.
TEST(HartIpServer, GarbledFramesAndTheSessionGoesOn) {
  Served served;
  struct Row {
    const char* name;
    Bytes frame;
    // The reply's response code (first status byte) when an answer comes; empty when the request
    // must time out.
    std::optional<std::uint8_t> first_status_byte;  // the reply's, when one comes
  };
  const std::vector<Row> rows = {
      {"no_frame", {}, {}},
      {"wrong_check_byte", {0x02, 0x80, 0x00, 0x00, 0x00}, 0x88},
      {"byte_count_beyond_the_frame", {0x02, 0x80, 0x00, 0x05, 0x01, 0x87}, {}},
      {"no_delimiter", {0x47}, {}},
      {"another_polling_address", {0x02, 0x85, 0x00, 0x00, 0x87}, {}},
  };
  // One session per transport serves every row. A garbled frame that is not answered ends in a 150
  // ms timeout. After each row the link is reopened if needed and must answer command 0, so the
  // session or server goes on serving.
  for (bool udp : {false, true}) {
    auto link = links::make_hart_ip_link(served.client(udp));
    link->open(hart::deadline_in(1s));
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(udp ? "udp " : "tcp ") + row.name);
      try {
        auto reply = hart::decode(link->transfer(row.frame, hart::deadline_in(150ms)));
        ASSERT_TRUE(row.first_status_byte) << "answered";
        EXPECT_EQ(reply.response_code, *row.first_status_byte);
      } catch (const LinkError& e) {
        EXPECT_FALSE(row.first_status_byte) << e.what();
        EXPECT_EQ(e.kind(), LinkError::Kind::Timeout) << e.what();
      }
      if (!link->is_open()) link->open(hart::deadline_in(1s));
      EXPECT_EQ(hart::decode(link->transfer(command_frame(0), hart::deadline_in(1s))).command, 0);
    }
  }
}

}  // namespace
