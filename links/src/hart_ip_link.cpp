// hart-ip://HOST[:PORT][?udp][&psk=IDENTITY] — the HART-IP client on Asio (secured: TLS over
// TCP, DTLS over UDP). One io_context, run by whichever thread holds the link's lock: the
// master's thread for a transfer, the keep-alive thread while the session is idle. Every
// operation is asynchronous and run until its deadline, so no wait outlasts the deadline the
// caller gave.
#include "links/hart_ip_link.hpp"

#include <asio.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "hart/frame.hpp"
#include "hart/hart_ip.hpp"
#include "transports.hpp"

namespace links {

namespace {

namespace ip = hart::ip;
using hart::LinkError;
using K = LinkError::Kind;
using Clock = hart::LinkClock;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// Truncates toward zero to whole milliseconds, so 1999 microseconds reads "1 ms".
std::string millis(Clock::duration d) {
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()) + " ms";
}

template <class Endpoint>
hart::pcap::Endpoint capture_endpoint(const Endpoint& e) {
  hart::pcap::Endpoint out;
  out.port = e.port();
  if (e.address().is_v4()) {
    auto b = e.address().to_v4().to_bytes();
    std::copy(b.begin(), b.end(), out.address.begin());
  } else {
    out.v6 = true;
    auto b = e.address().to_v6().to_bytes();
    std::copy(b.begin(), b.end(), out.address.begin());
  }
  return out;
}

// "token-passing PDU (command 3)" for messages; the frame as far as it can be read.
std::string pdu_text(std::span<const std::uint8_t> frame) {
  // hart::decode may throw on a frame it cannot parse. The description then leaves out the command
  // number instead of failing the transfer.
  try {
    return "token-passing PDU (command " + std::to_string(hart::decode(frame).command) + ")";
  } catch (const hart::FrameError&) {
    return "token-passing PDU";
  }
}

// A session initiate answered "all sessions in use" (status 15): asked again by open().
struct SessionsFull {
  std::uint8_t status;
};

// A HART-IP session over one TCP connection or one connected UDP socket, optionally carried by a
// TLS or DTLS engine. mutex_ serialises use of the io_context, the sockets, rx_ and engine_
// between the caller's thread and the keep-alive thread. sequence_ numbers each request, and
// exchange() matches replies by that number.
class HartIpLink final : public hart::FrameLink {
 public:
  explicit HartIpLink(HartIpSettings s) : s_(std::move(s)), tcp_(io_), udp_(io_) {
    const bool v6 = s_.host.find(':') != std::string::npos;
    where_ = "hart-ip://" + (v6 ? "[" + s_.host + "]" : s_.host) + ":" + std::to_string(s_.port) + (s_.udp ? " (UDP)" : " (TCP)") +
             (secured() ? ", secured as \"" + s_.psk_identity + "\"" : "");
  }
  // close() joins the keep-alive thread, which has to end before the members it uses are
  // destroyed.
  ~HartIpLink() override { close(); }

  void open(hart::Deadline deadline) override {
    if (open_) return;
    // Joined before mutex_ is taken: the keep-alive thread needs mutex_ to leave its wait, so
    // joining under the lock would deadlock.
    stop_keep_alive();
    std::unique_lock lock(mutex_);
    // A server whose sessions are all in use is asked again, at doubling intervals, until the
    // later of the deadline and sessions_full_wait from now; each try has the time the first had.
    const auto started = Clock::now();
    // With a 2 s deadline and a 10 s sessions_full_wait, tries go on until 10 s after the start.
    // Each try gets 2 s of its own, and the pauses between them are 50, 100, 200, 400 and 800 ms,
    // then 1 s each.
    const auto budget = deadline - started;
    const auto full_until = std::max(deadline, started + s_.sessions_full_wait);
    auto pause = std::chrono::duration_cast<Clock::duration>(50ms);
    int full = 0;
    for (auto until = deadline;; until = Clock::now() + budget) {
      // While opening_ is set, a refused send or an Error or Nak reply is reported as K::Refused
      // rather than K::Closed.
      opening_ = true;
      try {
        connect(until);
        initiate(until);
        if (secured()) handshake(until);
        break;
      } catch (const SessionsFull& f) {
        opening_ = false;
        // Closing the sockets makes the next try connect afresh.
        drop(true);
        ++full;
        // Gives up as soon as the next pause would end at or past full_until.
        if (Clock::now() + pause >= full_until)
          throw LinkError(K::Refused, "all sessions in use: " + where_ + " answered " + std::to_string(full) +
                                          " session initiates in " + millis(Clock::now() - started) + " with status " +
                                          ip::status_text(f.status) + "; try again when another host has closed its session");
        notify("all sessions in use; asking again in " + millis(pause));
        std::this_thread::sleep_for(pause);
        pause = std::min<Clock::duration>(pause * 2, 1s);
      } catch (...) {
        opening_ = false;
        drop(true);
        throw;
      }
    }
    opening_ = false;
    open_ = true;
    udp_timeouts_ = 0;
    // period_ is half the inactivity timer agreed in initiate(). A timer of 0 or 1 ms gives a zero
    // period, and then no keep-alive thread is started.
    if (s_.keep_alive && period_ > Clock::duration::zero()) {
      stop_ = false;
      keep_alive_ = std::thread([this] { keep_alive_loop(); });
    }
  }

  void close() noexcept override {
    // The keep-alive thread is joined before the lock is taken, for the same reason as in open().
    stop_keep_alive();
    std::unique_lock lock(mutex_);
    if (open_) {
      // The session close is tried once within close_timeout and does not count as use. Any
      // failure is swallowed, so close() stays noexcept.
      try {
        exchange(ip::MessageId::SessionClose, {}, Clock::now() + s_.close_timeout, "session close", false);
      } catch (...) {
        // The session ends with the connection all the same.
      }
    }
    // Sends any close_notify and closes the sockets whether or not the session close was answered.
    drop(true);
  }

  // open_ is atomic, so it can be read here without taking mutex_.
  bool is_open() const override { return open_; }

  Bytes transfer(std::span<const std::uint8_t> request, hart::Deadline deadline) override {
    std::unique_lock lock(mutex_);
    if (!open_) throw LinkError(K::Closed, where_ + ": the session is not open");
    std::size_t skip = 0;  // HART-IP carries frames without preambles
    while (skip < request.size() && request[skip] == hart::kPreamble) ++skip;
    const auto frame = request.subspan(skip);
    const auto what = pdu_text(frame);
    // Only token-passing exchanges count as use, which resets the run of UDP timeouts that
    // read_message() counts.
    auto reply = exchange(ip::MessageId::TokenPassingPdu, frame, deadline, what, true);
    // A reply with no body means the server answered but the device did not. It is reported as a
    // timeout, and the session stays open.
    if (reply.body.empty())
      throw LinkError(K::Timeout, where_ + ": the server answered the " + what + " with status " +
                                      ip::status_text(reply.header.status) + " and no frame: the device did not answer");
    // A body under a non-success status is still returned, after a notice.
    if (reply.header.status != ip::status::kSuccess)
      notify("the server answered the " + what + " with status " + ip::status_text(reply.header.status));
    return std::move(reply.body);
  }

  Bytes receive(hart::Deadline deadline) override {
    std::unique_lock lock(mutex_);
    if (!open_) throw LinkError(K::Closed, where_ + ": the session is not open");
    for (;;) {
      // Messages other than a token-passing PDU with a body, keep-alive answers among them, are
      // read and dropped. The absolute deadline bounds the whole loop.
      auto m = read_message(deadline, "a published frame", Clock::now());
      if (m.header.id == ip::MessageId::TokenPassingPdu && !m.body.empty()) return std::move(m.body);
    }
  }

  std::string describe() const override { return where_; }

 private:
  struct Message {
    ip::Header header;
    Bytes body;
  };

  void notify(const std::string& text) {
    // Without a notice callback, notices are dropped.
    if (s_.notice) s_.notice(where_ + ": " + text);
  }

  // Runs the io_context until the operation's handler has run or the deadline has passed; on
  // the deadline the operation is cancelled and nothing comes back.
  template <class Start>
  std::optional<std::error_code> run_until(hart::Deadline deadline, Start start) {
    // start arms the operation, and its handler sets result. restart() is needed because a run
    // call leaves the context stopped once it runs out of work. On the deadline, both sockets are
    // cancelled and the context is run dry, so every handler, each holding references to the
    // caller's locals, has run before this returns.
    std::optional<std::error_code> result;
    start(result);
    io_.restart();
    // run_one_until returns 0 once the deadline passes or no work is left, which ends the loop
    // with result unset.
    while (!result && io_.run_one_until(deadline) > 0) {
    }
    if (result) return result;
    std::error_code ignored;
    tcp_.cancel(ignored);
    udp_.cancel(ignored);
    io_.restart();
    io_.run();
    return std::nullopt;
  }

  void connect(hart::Deadline deadline) {
    const auto started = Clock::now();
    const auto service = std::to_string(s_.port);
    std::error_code ec;
    auto fail = [&](K kind, const std::string& why) { throw LinkError(kind, where_ + ": " + why); };
    // Over UDP the socket is connected to the first resolved address only; over TCP, async_connect
    // tries each address in turn.
    if (s_.udp) {
      asio::ip::udp::resolver resolver(io_);
      asio::ip::udp::resolver::results_type found;
      auto r = run_until(deadline, [&](auto& result) {
        resolver.async_resolve(s_.host, service, [&](const std::error_code& e, auto results) { result = e; found = results; });
      });
      if (!r) fail(K::Timeout, "the host name was not resolved within " + millis(deadline - started));
      if (*r) fail(K::Refused, "the host is not found (" + r->message() + ")");
      const auto remote = found.begin()->endpoint();
      udp_.open(remote.protocol(), ec);
      if (!ec) udp_.connect(remote, ec);
      if (ec) fail(K::Refused, "no UDP socket to it (" + ec.message() + ")");
      // local_ and remote_ label every packet written to the capture from here on.
      local_ = capture_endpoint(udp_.local_endpoint(ec));
      remote_ = capture_endpoint(remote);
    } else {
      asio::ip::tcp::resolver resolver(io_);
      asio::ip::tcp::resolver::results_type found;
      auto r = run_until(deadline, [&](auto& result) {
        resolver.async_resolve(s_.host, service, [&](const std::error_code& e, auto results) { result = e; found = results; });
      });
      if (!r) fail(K::Timeout, "the host name was not resolved within " + millis(deadline - started));
      if (*r) fail(K::Refused, "the host is not found (" + r->message() + ")");
      asio::ip::tcp::endpoint remote;
      auto c = run_until(deadline, [&](auto& result) {
        asio::async_connect(tcp_, found, [&](const std::error_code& e, const asio::ip::tcp::endpoint& to) { result = e; remote = to; });
      });
      if (!c) {
        tcp_.close(ec);
        fail(K::Timeout, "no connection within " + millis(deadline - started) + " (nothing answered the connection request)");
      }
      if (*c) {
        tcp_.close(ec);
        fail(K::Refused, "no connection (" + c->message() + ")");
      }
      tcp_.set_option(asio::ip::tcp::no_delay(true), ec);
      local_ = capture_endpoint(tcp_.local_endpoint(ec));
      remote_ = capture_endpoint(remote);
      // The capture is told that a TCP stream opened, so later tcp_data and tcp_close calls belong
      // to it. rx_ is cleared so that no bytes of an earlier connection are framed into this one.
      if (s_.capture) s_.capture->tcp_open(local_, remote_);
      rx_.clear();
    }
  }

  void initiate(hart::Deadline deadline) {
    const ip::SessionInitiate asked{.master_type = ip::kPrimaryMaster,
                                    .inactivity_timer_ms = static_cast<std::uint32_t>(s_.inactivity_timer.count())};
    const auto body = ip::encode_session_initiate(asked);
    Message reply;
    try {
      // The initiate does not count as use and goes in the clear even on a secured link, because
      // engine_ is not made until handshake(). Only the header version marks it as version 2.
      reply = exchange(ip::MessageId::SessionInitiate, body, deadline, secured() ? "version-2 session initiate" : "session initiate", false);
    } catch (const LinkError& e) {
      // A server that requires a secured session may stay silent to an unsecured one.
      if (!secured() && e.kind() == K::Timeout)
        throw LinkError(K::Timeout, std::string(e.what()) + " (a server that requires a secured session, HART-IP version 2, "
                                                            "may ignore an unsecured one: give the link ?psk=IDENTITY)");
      throw;
    }
    const auto st = reply.header.status;
    if (st == ip::status::kAllSessionsInUse) throw SessionsFull{st};
    if (st != ip::status::kSuccess && st != ip::status::kSetToNearest)
      throw LinkError(K::Refused, where_ + ": the server refused the session: status " + ip::status_text(st) + refusal_hint(st));
    // The timer is the server's when its answer carries one, otherwise the one asked for. A 60000
    // ms timer gives a keep-alive after 30000 ms without traffic, counted from last_, which starts
    // now.
    std::uint32_t timer = asked.inactivity_timer_ms;
    if (reply.body.size() >= ip::kSessionInitiateSize) {
      timer = ip::decode_session_initiate(reply.body).inactivity_timer_ms;
      if (timer != asked.inactivity_timer_ms)
        notify("the server set the inactivity close timer to " + std::to_string(timer) + " ms (asked " +
               std::to_string(asked.inactivity_timer_ms) + " ms)");
    } else if (st == ip::status::kSuccess) {
      notify("the server's answer to the session initiate carries no timer; keeping " +
             std::to_string(asked.inactivity_timer_ms) + " ms");
    }
    if (st == ip::status::kSetToNearest) notify("the server accepted the session with a warning: status " + ip::status_text(st));
    period_ = std::chrono::milliseconds(timer / 2);
    last_ = Clock::now();
  }

  std::string refusal_hint(std::uint8_t status) const {
    // The hint depends on secured(): a secured link is told to leave out psk, an unsecured one to
    // give it.
    switch (status) {
      case ip::status::kAllSessionsInUse: return "; try again when another host has closed its session";
      case ip::status::kSessionAlreadyEstablished: return "; this host already holds a session there";
      case ip::status::kVersionNotSupported:
        return secured() ? "; the server does not take secured sessions (HART-IP version 2), and this link does not fall back "
                           "to an unsecured one (leave out ?psk= to ask for one)"
                         : "; the server requires a secured session (HART-IP version 2): give the link ?psk=IDENTITY and its key "
                           "in a key file (--psk-file)";
      default:
        return secured() ? "" : "; the server may require a secured session (HART-IP version 2): give the link ?psk=IDENTITY";
    }
  }

  bool secured() const { return !s_.psk_identity.empty(); }
  // Every message header carries this version, from the initiate on.
  std::uint8_t version() const { return secured() ? ip::kSecuredVersion : ip::kVersion; }

  // The TLS handshake on the connection the version-2 initiate went over, or the DTLS handshake
  // with the port it went to; the client speaks first. A DTLS flight not answered in time is sent
  // again (at doubling intervals) until the deadline.
  void handshake(hart::Deadline deadline) {
    const auto started = Clock::now();
    // A module that cannot be loaded throws runtime_error, which is turned here into a Refused
    // LinkError naming the link.
    const auto& m = [&]() -> const secure::Module& {
      try {
        return secure::module();
      } catch (const std::runtime_error& e) {
        throw LinkError(K::Refused, where_ + ": " + e.what());
      }
    }();
    secure::EngineOptions o{.datagram = s_.udp, .identity = s_.psk_identity, .key = s_.psk_key, .max_version = s_.tls_max_version,
                            .keylog = s_.keylog};
    const std::string what = s_.udp ? "the DTLS handshake" : "the TLS handshake";
    int sent_again = 0;
    try {
      engine_ = m.make_engine(o);
      for (;;) {
        // handshake() returns true once done. The flight produced by that last step is still sent
        // before the loop ends.
        const bool done = engine_->handshake();
        send_wire(engine_->take_outgoing(), deadline, what, started);
        if (done) break;
        // Over TLS, whatever arrives next on the stream is fed to the engine.
        if (!s_.udp) {
          engine_->put_incoming(read_raw(deadline, what, started));
          continue;
        }
        for (;;) {
          // Each wait ends at the earlier of the deadline and the engine's retransmit time. A wait
          // ended by the retransmit time sends the flight again; one ended by the deadline fails.
          const auto due = Clock::now() + engine_->retransmit_in();
          Bytes datagram;
          if (const auto r = receive_datagram(datagram, std::min<Clock::time_point>(deadline, due))) {
            if (*r) {
              // On a connected UDP socket, connection_refused reports that nothing listens at the
              // port.
              const bool refused = *r == asio::error::connection_refused;
              drop(false);
              throw LinkError(refused ? K::Refused : K::Closed, where_ + ": " + (refused ? "nothing answers there (" : "") + r->message() +
                                                                   (refused ? ")" : "") + " in " + what);
            }
            engine_->put_incoming(datagram);
            break;
          }
          if (Clock::now() >= deadline) {
            drop(false);
            throw LinkError(K::Timeout, where_ + ": no answer in " + what + " within " + millis(deadline - started) + " (its flights sent " +
                                            std::to_string(sent_again + 1) + " times)");
          }
          engine_->retransmit();
          send_wire(engine_->take_outgoing(), deadline, what, started);
          ++sent_again;
        }
      }
    } catch (const secure::SecureError& e) {
      // The sockets are left to the caller: open() drops them in its catch-all.
      engine_.reset();
      using SK = secure::SecureError::Kind;
      switch (e.kind()) {
        case SK::UnknownIdentity:
          throw LinkError(K::Refused, where_ + ": the server knows no key for the identity \"" + s_.psk_identity + "\" (" + e.what() +
                                          "); check ?psk= and the server's keys");
        case SK::WrongKey:
          throw LinkError(K::Refused, where_ + ": the key for the identity \"" + s_.psk_identity + "\" is not the server's (" +
                                          e.what() + "); check the key file");
        default: throw LinkError(K::Refused, where_ + ": no secured session: " + e.what());
      }
    }
    notify("secured: " + engine_->description() + ", handshake " + millis(Clock::now() - started) +
           (sent_again > 0 ? " (" + std::to_string(sent_again) + " flights sent again)" : ""));
    description_ = engine_->description();
  }

  // Records as they go on the wire: on the connection, or as one datagram.
  void send_wire(const Bytes& bytes, hart::Deadline deadline, const std::string& what, Clock::time_point started) {
    if (s_.udp) send_datagram(bytes, deadline, what, started);
    else send_raw(bytes, deadline, what, started);
  }

  void send_datagram(const Bytes& bytes, hart::Deadline deadline, const std::string& what, Clock::time_point started) {
    // An empty flight sends nothing and records nothing.
    if (bytes.empty()) return;
    auto r = run_until(deadline, [&](auto& result) {
      udp_.async_send(asio::buffer(bytes), [&](const std::error_code& e, std::size_t) { result = e; });
    });
    if (!r) {
      drop(false);
      throw LinkError(K::Timeout, where_ + ": " + what + " could not be sent within " + millis(deadline - started));
    }
    if (*r) {
      const bool refused = *r == asio::error::connection_refused;
      drop(false);
      // connection_refused maps to Refused only while opening; later it closes the session like
      // any other send error.
      throw LinkError(opening_ && refused ? K::Refused : K::Closed, where_ + ": " + what + " could not be sent (" + r->message() + ")");
    }
    if (s_.capture) s_.capture->udp(local_, remote_, bytes);
  }

  // The next datagram (recorded as it came); nothing when none came by `until`.
  std::optional<std::error_code> receive_datagram(Bytes& datagram, Clock::time_point until) {
    // The buffer is sized above ip::kMaxMessage, then cut back to the bytes received, or to
    // nothing on timeout or error. Only a datagram received without error is recorded.
    datagram.resize(ip::kMaxMessage + 512);
    std::size_t n = 0;
    auto r = run_until(until, [&](auto& result) {
      udp_.async_receive(asio::buffer(datagram), [&](const std::error_code& e, std::size_t len) { result = e; n = len; });
    });
    datagram.resize(r && !*r ? n : 0);
    if (r && !*r && s_.capture) s_.capture->udp(remote_, local_, datagram);
    return r;
  }

  // Bytes as they go on the wire (TLS records, or a plain message).
  void send_raw(const Bytes& bytes, hart::Deadline deadline, const std::string& what, Clock::time_point started) {
    if (bytes.empty()) return;
    auto r = run_until(deadline, [&](auto& result) {
      asio::async_write(tcp_, asio::buffer(bytes), [&](const std::error_code& e, std::size_t) { result = e; });
    });
    if (!r) {
      drop(false);
      throw LinkError(K::Timeout, where_ + ": " + what + " could not be sent within " + millis(deadline - started));
    }
    if (*r) {
      drop(false);
      throw LinkError(K::Closed, where_ + ": " + what + " could not be sent (" + r->message() + ")");
    }
    if (s_.capture) s_.capture->tcp_data(true, bytes);
  }

  // What came on the wire next (TLS records).
  Bytes read_raw(hart::Deadline deadline, const std::string& what, Clock::time_point started) {
    // One read returns whatever has arrived, up to 4096 bytes, and all of it goes to the caller.
    std::array<std::uint8_t, 4096> chunk;
    std::size_t n = 0;
    auto r = run_until(deadline, [&](auto& result) {
      tcp_.async_read_some(asio::buffer(chunk), [&](const std::error_code& e, std::size_t len) { result = e; n = len; });
    });
    if (!r) {
      drop(false);
      throw LinkError(K::Timeout, where_ + ": no answer in " + what + " within " + millis(deadline - started));
    }
    if (*r) {
      const bool eof = *r == asio::error::eof || *r == asio::error::connection_reset;
      // eof or reset means the server ended the stream, so the capture records the close as not
      // made by the client.
      if (eof && s_.capture && s_.capture->tcp_is_open()) s_.capture->tcp_close(false);
      drop(false);
      throw LinkError(K::Closed, where_ + ": " + (eof ? std::string("the server closed the connection") : r->message()) + " in " + what);
    }
    Bytes out(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    if (s_.capture) s_.capture->tcp_data(false, out);
    return out;
  }

  // One request and its response. Answers to earlier requests (another sequence number) and
  // published frames are passed over; the wait goes on until the deadline.
  Message exchange(ip::MessageId id, std::span<const std::uint8_t> body, hart::Deadline deadline, const std::string& what,
                   bool counts_as_use) {
    const auto started = Clock::now();
    // sequence_ is a 16-bit counter, so after 65535 the next request is numbered 0.
    const auto sequence = sequence_++;
    const auto bytes = ip::encode({.version = version(), .type = ip::MessageType::Request, .id = id, .sequence = sequence}, body);
    const auto request_text = "the " + what + " request (sequence " + std::to_string(sequence) + ")";
    send(bytes, deadline, request_text, started);
    for (;;) {
      auto m = read_message(deadline, request_text, started);
      // Skipped messages do not restart the wait, because read_message works to the same absolute
      // deadline.
      if (m.header.sequence != sequence || m.header.type == ip::MessageType::Publish ||
          m.header.type == ip::MessageType::Request)
        continue;
      if (m.header.type == ip::MessageType::Error || m.header.type == ip::MessageType::Nak) {
        const auto text = "the server answered " + request_text + " with an " + ip::type_name(m.header.type) +
                          " message, status " + ip::status_text(m.header.status);
        // An Error or Nak during the initiate or while opening is a refusal; after that, it ends
        // the session.
        if (id == ip::MessageId::SessionInitiate && m.header.status == ip::status::kAllSessionsInUse) throw SessionsFull{m.header.status};
        if (id == ip::MessageId::SessionInitiate || opening_) throw LinkError(K::Refused, where_ + ": " + text + refusal_hint(m.header.status));
        drop(true);
        throw LinkError(K::Closed, where_ + ": " + text + "; the session is closed");
      }
      if (m.header.id != id) {
        // Over TCP, a reply with the right sequence but the wrong id also closes the connection;
        // over UDP, the socket is kept.
        if (!s_.udp) drop(true);
        throw LinkError(K::Malformed, where_ + ": the answer to " + request_text + " is a " + ip::id_name(m.header.id) + " message");
      }
      // A version mismatch throws without dropping the session.
      if (m.header.version != version())
        throw LinkError(K::Refused, where_ + ": the server answered with HART-IP version " + std::to_string(m.header.version) +
                                        ", not " + std::to_string(version()) +
                                        (secured() ? " (no fall-back to an unsecured session)" : "; this link asks for version 1 (give ?psk= for version 2)"));
      // last_ moves on for any answered exchange, keep-alives included, which delays the next
      // keep-alive. udp_timeouts_ resets only for exchanges that count as use.
      last_ = Clock::now();
      if (counts_as_use) udp_timeouts_ = 0;
      return m;
    }
  }

  void send(const Bytes& bytes, hart::Deadline deadline, const std::string& request_text, Clock::time_point started) {
    if (engine_) {  // one message, one record
      try {
        engine_->write(bytes);
      } catch (const secure::SecureError& e) {
        drop(true);
        throw LinkError(K::Closed, where_ + ": " + request_text + " could not be sent: " + e.what());
      }
      // Through the engine, the capture records the encrypted bytes, in send_wire; without an
      // engine, it records the plain message below.
      return send_wire(engine_->take_outgoing(), deadline, request_text, started);
    }
    std::size_t written = 0;
    auto r = run_until(deadline, [&](auto& result) {
      auto done = [&](const std::error_code& e, std::size_t n) { result = e; written = n; };
      if (s_.udp) udp_.async_send(asio::buffer(bytes), done);
      else asio::async_write(tcp_, asio::buffer(bytes), done);
    });
    if (!r) {
      drop(false);
      throw LinkError(K::Timeout, where_ + ": " + request_text + " could not be sent within " + millis(deadline - started));
    }
    if (*r) {
      const bool refused = *r == asio::error::connection_refused;
      drop(false);
      throw LinkError(opening_ && refused ? K::Refused : K::Closed, where_ + ": " + request_text + " could not be sent (" + r->message() + ")");
    }
    if (s_.capture) {
      if (s_.udp) s_.capture->udp(local_, remote_, bytes);
      else s_.capture->tcp_data(true, bytes);
    }
  }

  Message read_message(hart::Deadline deadline, const std::string& request_text, Clock::time_point started) {
    // Over TCP any timeout closes the connection. Over UDP the count resets only in exchange() for
    // exchanges that count as use, so two timed-out transfers in a row end the session even if a
    // keep-alive succeeded between them.
    auto timeout = [&]() -> LinkError {
      const auto text = where_ + ": no answer to " + request_text + " within " + millis(deadline - started);
      if (!s_.udp) {
        drop(false);
      } else if (++udp_timeouts_ >= 2) {
        // Over UDP a second timeout in a row ends the session too: a server that is there but had
        // nothing to answer (no device at that address) is told, so that the session is not kept
        // until its inactivity timer.
        send_close_unanswered();
        drop(false);
      }
      return LinkError(K::Timeout, text);
    };
    auto broken = [&](const std::error_code& e) -> LinkError {
      const bool eof = e == asio::error::eof || e == asio::error::connection_reset;
      const bool refused = e == asio::error::connection_refused;
      if (eof && s_.capture && s_.capture->tcp_is_open()) s_.capture->tcp_close(false);
      drop(false);
      if (refused && opening_) return LinkError(K::Refused, where_ + ": nothing answers there (" + e.message() + ")");
      return LinkError(K::Closed, where_ + ": " + (eof ? std::string("the server closed the connection") : e.message()) +
                                      " while waiting for the answer to " + request_text);
    };
    // On plain UDP each datagram is one whole message, so nothing is buffered in rx_.
    if (s_.udp && !engine_) {
      Bytes datagram;
      auto r = receive_datagram(datagram, deadline);
      if (!r) throw timeout();
      if (*r) throw broken(*r);
      try {
        // A secured link takes either version here (the answer to its initiate, in the clear);
        // exchange() then checks the version of what it takes.
        const bool secured_answer = secured() && !datagram.empty() && datagram[0] == ip::kSecuredVersion;
        // The version byte is set to kVersion only so that ip::decode accepts the message; the
        // real version is then put back on the decoded header.
        if (secured_answer) datagram[0] = ip::kVersion;
        auto m = ip::decode(datagram);
        if (secured_answer) m.header.version = ip::kSecuredVersion;
        return {m.header, Bytes(m.body.begin(), m.body.end())};
      } catch (const ip::MessageError& e) {
        throw LinkError(K::Malformed, where_ + ": the answer to " + request_text + " is no sound HART-IP message: " + e.what());
      }
    }
    // TCP, and the plaintext of DTLS records: the header's byte count frames the message.
    auto fill = [&](std::size_t needed) {
      // With an engine, records are read and decrypted until rx_ holds enough plaintext, so the
      // plain TCP loop below then has nothing left to read.
      while (engine_ && rx_.size() < needed) {
        Bytes records;
        if (s_.udp) {
          auto r = receive_datagram(records, deadline);
          if (!r) throw timeout();
          if (*r) throw broken(*r);
        } else {
          records = read_raw(deadline, request_text, started);
        }
        try {
          engine_->put_incoming(records);
          auto plain = engine_->read();  // DTLS: nothing from a record that does not decrypt
          rx_.insert(rx_.end(), plain.begin(), plain.end());
          if (s_.udp) send_datagram(engine_->take_outgoing(), deadline, request_text, started);  // a handshake's last flight again
        } catch (const secure::SecureError& e) {
          drop(true);
          throw LinkError(e.kind() == secure::SecureError::Kind::Closed ? K::Closed : K::Malformed,
                          where_ + ": while waiting for the answer to " + request_text + ": " + e.what());
        }
      }
      while (rx_.size() < needed) {
        std::array<std::uint8_t, 2048> chunk;
        std::size_t n = 0;
        auto r = run_until(deadline, [&](auto& result) {
          tcp_.async_read_some(asio::buffer(chunk), [&](const std::error_code& e, std::size_t len) { result = e; n = len; });
        });
        if (!r) throw timeout();
        if (*r) throw broken(*r);
        rx_.insert(rx_.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
      }
    };
    // The read takes two steps: the header first, then the rest up to byte_count. byte_count
    // includes the header, since the body below starts kHeaderSize bytes in.
    fill(ip::kHeaderSize);
    const auto header = ip::read_header(rx_);
    // A secured link frames either version (a server answers a version it does not take with an
    // error message of its own); exchange() then checks the version of what it takes.
    if (auto fault = ip::header_fault(header, secured() && header.version == ip::kSecuredVersion ? ip::kSecuredVersion : ip::kVersion)) {
      // The capture gets the unframable bytes only when they are plaintext; an engine's records
      // were already recorded as they arrived.
      if (s_.capture && !engine_) s_.capture->tcp_data(false, rx_);
      drop(true);
      throw LinkError(K::Malformed, where_ + ": the answer to " + request_text + " cannot be framed (" + fault->what() +
                                        "); the connection is closed");
    }
    fill(header.byte_count);
    Bytes message(rx_.begin(), rx_.begin() + header.byte_count);
    // Bytes past byte_count stay in rx_ as the start of the next message.
    rx_.erase(rx_.begin(), rx_.begin() + header.byte_count);
    if (s_.capture && !engine_) s_.capture->tcp_data(false, message);
    return {header, Bytes(message.begin() + ip::kHeaderSize, message.end())};
  }

  // A session close sent over UDP without waiting for its answer.
  void send_close_unanswered() {
    // This close uses up a sequence number like any request, but no answer is awaited, and it goes
    // out with a blocking send.
    auto bytes = ip::encode({.version = version(), .type = ip::MessageType::Request, .id = ip::MessageId::SessionClose, .sequence = sequence_++}, {});
    if (engine_) {
      try {
        engine_->write(bytes);
      } catch (const secure::SecureError&) {
        // If the engine cannot write, the close is given up silently; the caller drops the link
        // anyway.
        return;
      }
      bytes = engine_->take_outgoing();
    }
    std::error_code e;
    udp_.send(asio::buffer(bytes), 0, e);
    if (!e && s_.capture) s_.capture->udp(local_, remote_, bytes);
  }

  // Ends the connection without a session close (it failed, or the close was sent already).
  void drop(bool by_client) {
    // The close_notify records go out with blocking writes and their errors are ignored, since the
    // connection ends either way. rx_ is cleared, open_ falls, and cv_ wakes the keep-alive thread
    // so it leaves its loop.
    std::error_code ignored;
    if (engine_ && by_client && tcp_.is_open()) {  // a close_notify before the connection ends
      engine_->shutdown();
      const auto notify_bytes = engine_->take_outgoing();
      asio::write(tcp_, asio::buffer(notify_bytes), ignored);
      if (!ignored && s_.capture) s_.capture->tcp_data(true, notify_bytes);
      ignored.clear();
    }
    if (engine_ && by_client && udp_.is_open()) {  // the DTLS close_notify
      engine_->shutdown();
      const auto notify_bytes = engine_->take_outgoing();
      if (!notify_bytes.empty()) udp_.send(asio::buffer(notify_bytes), 0, ignored);
      if (!ignored && !notify_bytes.empty() && s_.capture) s_.capture->udp(local_, remote_, notify_bytes);
      ignored.clear();
    }
    engine_.reset();
    if (tcp_.is_open()) {
      // The capture records who closed the stream: the client when by_client is set, otherwise the
      // server.
      if (s_.capture && s_.capture->tcp_is_open()) s_.capture->tcp_close(by_client);
      tcp_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
      tcp_.close(ignored);
    }
    if (udp_.is_open()) udp_.close(ignored);
    rx_.clear();
    open_ = false;
    cv_.notify_all();
  }

  void keep_alive_loop() {
    // The thread holds mutex_ except while it waits, so a keep-alive never runs during a transfer.
    std::unique_lock lock(mutex_);
    while (!stop_ && open_) {
      const auto due = last_ + period_;
      if (cv_.wait_until(lock, due, [&] { return stop_ || !open_; })) break;
      // A transfer that moved last_ during the wait pushes the due time on, and the loop waits
      // again.
      if (Clock::now() < last_ + period_) continue;  // a transfer came meanwhile
      try {
        // The keep-alive gets at most 2 s, or period_ if that is shorter.
        exchange(ip::MessageId::KeepAlive, {}, Clock::now() + std::min<Clock::duration>(period_, 2s), "keep-alive", false);
      } catch (const LinkError& e) {
        notify(std::string("the keep-alive failed (") + e.what() + "); the next request opens a new session");
        // After dropping, the thread ends but stays joinable until the next open() or close()
        // joins it.
        drop(true);
        break;
      }
    }
  }

  void stop_keep_alive() {
    {
      // stop_ is set under the lock so the waiting thread cannot miss it, and the lock is released
      // before the join.
      std::unique_lock lock(mutex_);
      stop_ = true;
      cv_.notify_all();
    }
    if (keep_alive_.joinable()) keep_alive_.join();
  }

  HartIpSettings s_;
  std::string where_;
  asio::io_context io_;
  asio::ip::tcp::socket tcp_;
  asio::ip::udp::socket udp_;
  hart::pcap::Endpoint local_, remote_;
  Bytes rx_;
  std::unique_ptr<secure::Engine> engine_;  // the secured channel, once its handshake is done
  std::string description_;
  std::uint16_t sequence_ = 1;
  std::atomic<bool> open_ = false;
  // Set only inside open()'s loop of tries.
  bool opening_ = false;
  // Timeouts in a row over UDP since the last exchange that counted as use.
  int udp_timeouts_ = 0;
  // Half the agreed inactivity timer; zero means no keep-alive.
  Clock::duration period_{};
  // When the last answered exchange came back; a keep-alive is due period_ after it.
  Clock::time_point last_{};

  std::mutex mutex_;
  std::condition_variable cv_;
  std::thread keep_alive_;
  // Guarded by mutex_. It is set by stop_keep_alive and cleared by open() before a new thread
  // starts.
  bool stop_ = false;
};

}  // namespace

std::unique_ptr<hart::FrameLink> make_hart_ip_link(HartIpSettings settings) {
  return std::make_unique<HartIpLink>(std::move(settings));
}

std::unique_ptr<hart::FrameLink> detail::make_hart_ip_link(const LinkUrl& url, const LinkOptions& options) {
  // Settings not taken from the URL or the options keep their HartIpSettings defaults.
  HartIpSettings s{.host = url.host, .port = url.port, .udp = url.udp, .capture = options.capture, .notice = options.notice};
  if (!url.psk_identity.empty()) {
    // The key comes from a key file, never from the command line.
    const auto file = options.psk_file.empty() ? secure::default_key_file() : options.psk_file;
    // A key file that cannot be used is refused before anything is sent (secure::KeyFileError).
    const auto keys = secure::read_key_file(file);
    // The key is looked up by the identity in the URL. If there is none, KeyFileError is thrown
    // and no link is made.
    const auto* key = keys.find(url.psk_identity);
    if (key == nullptr)
      throw secure::KeyFileError(file + ": the key file holds no key for the identity \"" + url.psk_identity + "\" (the link's ?psk=)");
    s.psk_identity = url.psk_identity;
    s.psk_key = *key;
    // keylog is passed on only for secured links.
    s.keylog = options.keylog;
  }
  return links::make_hart_ip_link(std::move(s));
}

}  // namespace links
