// The HART-IP server on Asio: TCP sessions (one per connection) and UDP sessions (one per peer
// endpoint), all on the loop's one thread; with keys, secured with TLS and DTLS. See server.hpp
// for what it answers to what.
#include <asio.hpp>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <map>
#include <optional>
#include <set>

#include "hart/frame.hpp"
#include "hart/hart_ip.hpp"
#include "links/server.hpp"
#include "server_loop.hpp"

namespace links {

namespace {

namespace ip = hart::ip;
using Bytes = std::vector<std::uint8_t>;

// What one session holds, over either transport.
struct SessionState {
  // Set by an accepted session initiate and cleared only by end_session; the server's session
  // count includes this session only while this flag is true.
  bool initiated = false;
  // The inactivity timer the initiate settled on, already clamped to the settings' bounds; it
  // stays zero until the session is initiated.
  std::chrono::milliseconds timer{0};
  std::string address;  // the peer's IP address, for the sessions each address may hold
  // Stamped on each message from the peer; take_over_idle_session compares it to pick the session
  // that has been silent longest.
  std::chrono::steady_clock::time_point last{};  // the peer's last message
};

// "2026-12-14T19:58:31Z"
std::string utc_text(std::chrono::system_clock::time_point t) {
  // to_time_t and gmtime_r give UTC fields; the 32-byte buffer leaves room for the 20-character
  // text and its terminating NUL.
  const auto seconds = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  ::gmtime_r(&seconds, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// The answer to one message, and what becomes of the session.
struct Outcome {
  // An empty reply sends nothing. The close flag can be set with or without a reply.
  std::optional<Bytes> reply;
  bool close = false;  // the connection (TCP) or the session (UDP) ends after the reply
};

std::string endpoint_text(const auto& e) {
  const auto a = e.address().to_string();
  return (e.address().is_v6() ? "[" + a + "]" : a) + ":" + std::to_string(e.port());
}

}  // namespace

// Every async handler holds a shared_ptr to this object, and each TcpSession holds one too, so the
// object lives while any operation is pending.
struct HartIpServer::Impl : std::enable_shared_from_this<HartIpServer::Impl> {
  Impl(ServerLoop& loop, HartIpServerSettings s, Responder d)
      : io(loop.impl().io), settings(std::move(s)), device(std::move(d)), acceptor(io), udp(io), accept_pause(io) {}

  asio::io_context& io;
  HartIpServerSettings settings;
  Responder device;
  asio::ip::tcp::acceptor acceptor;
  asio::ip::udp::socket udp;
  // Raised by a successful initiate in handle and lowered by end_session. It is atomic so
  // sessions() can read it.
  std::atomic<std::size_t> sessions = 0;  // established, over both transports
  // Set first by stop(); completion handlers check it so that late completions do nothing.
  bool stopped = false;
  struct TcpSession;
  // Weak pointers in the order the connections were accepted; each session is kept alive by its
  // own pending handlers. Expired entries are pruned on each accept.
  std::vector<std::weak_ptr<TcpSession>> connections;

  // An entry exists only for a peer whose session initiate was accepted; serve_datagram erases the
  // entry once its session is no longer initiated.
  struct UdpSession {
    SessionState state;
    std::unique_ptr<asio::steady_timer> timer;
    // A secured session: the DTLS engine once the version-2 initiate is answered, the wait for
    // its handshake flight's answer, and what the audit log keeps.
    std::unique_ptr<secure::Engine> engine;
    std::unique_ptr<asio::steady_timer> retransmit;
    bool handshaken = false;
    std::string identity;
    std::chrono::system_clock::time_point started{};
    std::uint64_t changes_at_start = 0;
  };
  std::map<asio::ip::udp::endpoint, UdpSession> udp_sessions;
  // Filled by async_receive_from and read by serve_datagram before the next receive is posted, so
  // one shared endpoint serves every peer.
  asio::ip::udp::endpoint udp_peer;
  // One receive buffer shared by all UDP peers and reused for each datagram.
  Bytes datagram = Bytes(ip::kMaxMessage + 512);
  asio::steady_timer accept_pause;  // while the process has no file descriptor to spare
  // Makes the pause message appear once per shortage, and lets the next good accept log the
  // recovery.
  bool out_of_descriptors = false;

  void log(const std::string& text) const {
    if (settings.log) settings.log(text);
  }

  // The audit log's line for a secured session that ends.
  void audit_session(const std::string& peer, const std::string& identity, std::chrono::system_clock::time_point started,
                     std::uint64_t changes_at_start) const {
    // Only a session whose handshake produced an identity gets an audit line; a plain session, or
    // one with an empty identity, is skipped.
    if (identity.empty() || !settings.audit) return;
    // Compares the configuration change counter now with its value at the handshake. Without a
    // counter the line always says "not changed".
    const bool changed = settings.configuration_changes && settings.configuration_changes() != changes_at_start;
    settings.audit(peer + ", identity \"" + identity + "\", from " + utc_text(started) + " to " + utc_text(std::chrono::system_clock::now()) +
                   ", configuration " + (changed ? "changed" : "not changed"));
  }

  static Bytes message(ip::MessageType type, ip::MessageId id, std::uint8_t status, std::uint16_t sequence,
                       std::span<const std::uint8_t> body = {}) {
    return ip::encode({.type = type, .id = id, .status = status, .sequence = sequence}, body);
  }
  // An error message answers a header the server cannot take; it repeats the id as it came.
  static Bytes error(const ip::Header& h, std::uint8_t status) {
    // A header alone, with no body, so its byte count is the header size.
    Bytes out(ip::kHeaderSize);
    ip::write_header({.type = ip::MessageType::Error, .id = h.id, .status = status, .sequence = h.sequence,
                      .byte_count = static_cast<std::uint16_t>(ip::kHeaderSize)},
                     out);
    return out;
  }

  // The answer to one message whose byte count framed it.
  Outcome handle(SessionState& s, const ip::Header& h, std::span<const std::uint8_t> body, const std::string& peer) {
    using K = ip::MessageError::Kind;
    // With keys only the secured version passes the check, so a version-1 client gets a version
    // error instead of a session.
    if (auto fault = ip::header_fault(h, settings.keys ? ip::kSecuredVersion : ip::kVersion)) {
      log(peer + ": " + fault->what() +
          (fault->kind() == K::Version && settings.keys ? ": an unsecured session is refused, this server takes secured sessions only" : ""));
      // Each kind of header fault maps to its own status; any other kind is answered as too few
      // bytes.
      switch (fault->kind()) {
        case K::Version: return {error(h, ip::status::kVersionNotSupported)};
        case K::Type: return {error(h, ip::status::kInvalidSelection)};
        case K::Id: return {error(h, ip::status::kNotImplemented)};
        default: return {error(h, ip::status::kTooFewBytes)};
      }
    }
    // Responses, NAKs and other non-requests from the client get no answer at all.
    if (h.type != ip::MessageType::Request) {
      log(peer + ": a " + ip::type_name(h.type) + " message sent to the server is ignored");
      return {};
    }
    const auto R = ip::MessageType::Response;
    if (h.id == ip::MessageId::SessionInitiate) {
      // A repeated initiate on a live session is refused. The reply carries the timer the session
      // already has, and the session is left unchanged.
      if (s.initiated) {
        log(peer + ": a second session initiate on its session: refused, status 16");
        const auto b = ip::encode_session_initiate({ip::kPrimaryMaster, static_cast<std::uint32_t>(s.timer.count())});
        return {message(R, h.id, ip::status::kSessionAlreadyEstablished, h.sequence, b)};
      }
      if (body.size() < ip::kSessionInitiateSize) return {message(R, h.id, ip::status::kTooFewBytes, h.sequence)};
      auto asked = ip::decode_session_initiate(body);
      // A master type above the primary master's value is not a known selection.
      if (asked.master_type > ip::kPrimaryMaster) return {message(R, h.id, ip::status::kInvalidSelection, h.sequence)};
      // The per-address limit is checked first. A take-over ends an idle session and so lowers the
      // global count, which lets the global check below pass afterwards.
      if (sessions_of(s.address) >= settings.max_sessions_per_address && !take_over_idle_session(s.address, peer)) {
        log(peer + ": session refused, all " + std::to_string(settings.max_sessions_per_address) + " sessions of " +
            s.address + " in use (status 15)");
        // The echoed initiate body and the close flag end the TCP connection, or drop the peer's
        // throwaway UDP state.
        return {message(R, h.id, ip::status::kAllSessionsInUse, h.sequence, body.first(ip::kSessionInitiateSize)), true};
      }
      if (sessions >= settings.max_sessions) {
        log(peer + ": session refused, all " + std::to_string(settings.max_sessions) + " sessions in use (status 15)");
        return {message(R, h.id, ip::status::kAllSessionsInUse, h.sequence, body.first(ip::kSessionInitiateSize)), true};
      }
      auto timer = std::chrono::milliseconds(asked.inactivity_timer_ms);
      // For example, with bounds of 1000 and 90000 ms, a request for 500 ms is set to 1000 with
      // status set-to-nearest, while a request for 30000 ms is kept and answered with success.
      const auto accepted = std::clamp(timer, settings.min_timer, settings.max_timer);
      const auto st = accepted == timer ? ip::status::kSuccess : ip::status::kSetToNearest;
      // The state is marked initiated before the reply is sent, so the caller sees the new session
      // and can start TLS or create the UDP entry.
      s.initiated = true;
      s.timer = accepted;
      ++sessions;
      log(peer + ": session opened (" + (asked.master_type == ip::kPrimaryMaster ? "primary" : "secondary") +
          " master, inactivity timer " + std::to_string(accepted.count()) + " ms" +
          (st == ip::status::kSuccess ? "" : ", asked " + std::to_string(timer.count()) + " ms") + ")");
      // The reply echoes the master type that was asked for, together with the accepted timer.
      const auto b = ip::encode_session_initiate({asked.master_type, static_cast<std::uint32_t>(accepted.count())});
      return {message(R, h.id, st, h.sequence, b)};
    }
    // Any message other than an initiate that arrives before a session is open gets a NAK with the
    // same id and sequence.
    if (!s.initiated) {
      log(peer + ": a " + ip::id_name(h.id) + " without a session: NAK");
      return {message(ip::MessageType::Nak, h.id, ip::status::kSuccess, h.sequence)};
    }
    switch (h.id) {
      case ip::MessageId::SessionClose:
        // The session is ended here, before the reply; the close flag then ends the connection or
        // the UDP entry.
        end_session(s, peer, "closed by the client");
        return {message(R, h.id, ip::status::kSuccess, h.sequence), true};
      case ip::MessageId::KeepAlive: return {message(R, h.id, ip::status::kSuccess, h.sequence)};
      case ip::MessageId::TokenPassingPdu: {
        // The device needs at least one byte to answer a token-passing request.
        if (body.empty()) return {message(R, h.id, ip::status::kTooFewBytes, h.sequence)};
        Bytes reply;
        try {
          // The device's failure is logged and no reply is sent, which matches a silent device.
          reply = device(body);
        } catch (const std::exception& e) {
          log(peer + ": the device failed on a request: " + e.what());
          return {};
        }
        if (reply.empty()) return {};  // the device is silent, as on the wire
        std::size_t skip = 0;
        while (skip < reply.size() && reply[skip] == hart::kPreamble) ++skip;
        return {message(R, h.id, ip::status::kSuccess, h.sequence, std::span(reply).subspan(skip))};
      }
      // Any other id within a session gets no reply.
      default: return {};
    }
  }

  // The sessions one address holds, over both transports.
  std::size_t sessions_of(const std::string& address) {
    std::size_t n = 0;
    // Counts only initiated sessions, over UDP entries and live, unclosed TCP connections alike.
    for (const auto& [endpoint, u] : udp_sessions) n += u.state.initiated && u.state.address == address;
    for (const auto& c : connections)
      if (auto t = c.lock(); t && !t->closed) n += t->state.initiated && t->state.address == address;
    return n;
  }

  // The oldest connection still without a session is closed first, since the list is in accept
  // order.
  bool close_oldest_without_session() {
    // One close is enough to free one descriptor; the scan stops there.
    for (const auto& c : connections)  // in the order they came
      if (auto t = c.lock(); t && !t->closed && !t->state.initiated) {
        t->close("closed without a session: its descriptor is needed for a new connection");
        return true;
      }
    return false;
  }

  // An address at its limit that asks for one more session gets the place of its own session
  // that has been silent longest, if that one has been silent for a while: a master that lost
  // its sessions (or a peer that opened many and went quiet) does not lock the address out
  // until their timers run out. Other addresses' sessions are never touched.
  bool take_over_idle_session(const std::string& address, const std::string& peer) {
    const auto now = std::chrono::steady_clock::now();
    // The search starts at this threshold, so only sessions silent for at least
    // idle_before_take_over can qualify.
    const auto silent_enough = now - settings.idle_before_take_over;
    std::optional<asio::ip::udp::endpoint> udp_oldest;
    std::shared_ptr<TcpSession> tcp_oldest;
    // For example, with a 10 s threshold and sessions last heard 12 s and 30 s ago, the 30 s one
    // wins. The 3 s one never qualifies.
    auto oldest = silent_enough;
    for (const auto& [endpoint, u] : udp_sessions)
      if (u.state.initiated && u.state.address == address && u.state.last <= oldest) {
        oldest = u.state.last;
        udp_oldest = endpoint;
      }
    // TCP is scanned after UDP. A TCP session at least as old as the UDP pick replaces it, and the
    // UDP candidate is dropped.
    for (const auto& c : connections)
      if (auto t = c.lock(); t && !t->closed && t->state.initiated && t->state.address == address && t->state.last <= oldest) {
        oldest = t->state.last;
        tcp_oldest = t;
        udp_oldest.reset();
      }
    const auto why = "ended: its place went to a new session of " + address + " (" + peer + ")";
    if (tcp_oldest) {
      // close calls end_session, which lowers the count that the caller's limit check depends on.
      tcp_oldest->close(why);
      return true;
    }
    if (udp_oldest) {
      // The map entry is erased, so the caller must look its own entry up again afterwards.
      end_udp(udp_sessions.find(*udp_oldest), why);
      return true;
    }
    return false;
  }

  void end_session(SessionState& s, const std::string& peer, const std::string& why) {
    // This makes ending a session idempotent: the count is lowered once even if both a close and a
    // timer reach here.
    if (!s.initiated) return;
    s.initiated = false;
    --sessions;
    log(peer + ": session " + why);
  }

  // ---- TCP ----

  struct TcpSession : std::enable_shared_from_this<TcpSession> {
    TcpSession(std::shared_ptr<Impl> server, asio::ip::tcp::socket socket)
        : server(std::move(server)), socket(std::move(socket)), timer(this->socket.get_executor()) {
      std::error_code ec;
      // A failure to read the remote endpoint is ignored; the peer text and address then come from
      // a default endpoint.
      const auto remote = this->socket.remote_endpoint(ec);
      peer = "tcp " + endpoint_text(remote);
      state.address = remote.address().to_string();
    }
    std::shared_ptr<Impl> server;
    asio::ip::tcp::socket socket;
    asio::steady_timer timer;
    std::string peer;
    SessionState state;
    std::array<std::uint8_t, ip::kHeaderSize> head{};
    // The whole message, header and body, as handle and serve read it.
    Bytes message;
    // Kept as a member because async_write needs its buffer to outlive the call.
    Bytes reply;
    bool closed = false;
    // A secured session: the TLS engine once the version-2 initiate is answered, the plaintext
    // not yet framed, and what the audit log keeps.
    std::unique_ptr<secure::Engine> engine;
    bool handshaken = false;
    // Decrypted bytes not yet long enough to hold a whole message; they carry over between
    // records.
    Bytes plain;
    std::array<std::uint8_t, 4096> chunk{};
    std::string identity;
    std::chrono::system_clock::time_point started{};
    std::uint64_t changes_at_start = 0;

    void arm() {
      // Before an initiate the connection gets initiate_timeout; after it, the session's own timer
      // applies.
      timer.expires_after(state.initiated ? state.timer : server->settings.initiate_timeout);
      // expires_after cancels the previous wait, whose handler then sees an error and returns, so
      // only the latest arm can close the connection.
      timer.async_wait([self = shared_from_this()](const std::error_code& e) {
        if (e || self->closed) return;
        self->close(self->state.initiated ? "ended by its inactivity timer" : "closed: no session initiate came");
      });
    }

    void start() {
      server->log(peer + ": connected");
      arm();
      read_header();
    }

    void read_header() {
      // Framing takes two reads: the fixed header first, then exactly the rest of what its byte
      // count says.
      asio::async_read(socket, asio::buffer(head), [self = shared_from_this()](const std::error_code& e, std::size_t) {
        if (e) return self->close(e == asio::error::eof ? "closed by the client" : "broken (" + e.message() + ")");
        const auto h = ip::read_header(self->head);
        // A byte count below the header size or above the maximum message cannot be framed, so the
        // connection is closed without a reply.
        if (h.byte_count < ip::kHeaderSize || h.byte_count > ip::kMaxMessage) {
          return self->close("closed: byte count " + std::to_string(h.byte_count) + " cannot frame a message");
        }
        self->message.assign(self->head.begin(), self->head.end());
        // The message keeps the header bytes already read and makes room for the body that the
        // second read fills.
        self->message.resize(h.byte_count);
        asio::async_read(self->socket, asio::buffer(self->message.data() + ip::kHeaderSize, h.byte_count - ip::kHeaderSize),
                         [self](const std::error_code& e2, std::size_t) {
                           if (e2) return self->close(e2 == asio::error::eof ? "closed by the client within a message" : "broken (" + e2.message() + ")");
                           self->serve();
                         });
      });
    }

    void serve() {
      if (server->stopped) return;
      const auto h = ip::read_header(message);
      // Once TLS is up, a message in the clear version is taken as a protocol breach and closes
      // the connection without a reply.
      if (engine && h.version != ip::kSecuredVersion) return close("closed: a version-" + std::to_string(h.version) + " message inside a secured session");
      state.last = std::chrono::steady_clock::now();
      auto outcome = server->handle(state, h, std::span(message).subspan(ip::kHeaderSize), peer);
      // Arming after handle means the timer of a just-opened session takes effect on this very
      // message.
      arm();  // every message restarts the timer, with the session's own once it has one
      if (!outcome.reply) {
        // No reply but a close still ends the connection; otherwise reading goes on.
        if (outcome.close) return close("closed");
        return next();
      }
      reply = std::move(*outcome.reply);
      if (server->settings.keys && h.version == ip::kSecuredVersion) reply[0] = ip::kSecuredVersion;  // an unsecured client is answered in its version
      // The reply is wrapped as one TLS record and replaced by the bytes to send.
      if (engine) {  // one message, one record
        try {
          engine->write(reply);
        } catch (const secure::SecureError& e) {
          return close(std::string("closed: ") + e.what());
        }
        reply = engine->take_outgoing();
      }
      // Computed before the write: with keys, no engine yet and an initiated session, this reply
      // is the answer to the first initiate, so TLS starts after it goes out.
      const bool start_tls = server->settings.keys && !engine && state.initiated;
      // The close flag and the TLS decision are captured by value, since outcome and the member
      // state may change before the write completes.
      asio::async_write(socket, asio::buffer(reply), [self = shared_from_this(), close_after = outcome.close, start_tls](const std::error_code& e, std::size_t) {
        if (e) return self->close("broken (" + e.message() + ")");
        if (close_after) return self->close("connection closed");
        // A failed start_tls has already closed the connection.
        if (start_tls && !self->start_tls()) return;
        self->next();
      });
    }

    void next() {
      // Reading continues through TLS once an engine exists, and in the clear otherwise.
      if (engine) return read_secure();
      read_header();
    }

    // After the version-2 initiate was answered in the clear: the client's TLS handshake.
    bool start_tls() {
      try {
        // The engine is built only after the clear initiate reply has been written, so the
        // client's first TLS bytes meet a ready engine.
        engine = secure::module().make_engine({.server = true,
                                               .keys = server->settings.keys,
                                               .max_version = server->settings.tls_max_version,
                                               .keylog = server->settings.keylog});
      } catch (const std::exception& e) {
        close(std::string("closed: no secured session: ") + e.what());
        return false;
      }
      return true;
    }

    // The next message of a secured session: from what was decrypted already, else from the
    // records that come (the handshake's first).
    void read_secure() {
      // A whole message already decrypted is served before any more bytes are read from the
      // socket.
      if (plain.size() >= ip::kHeaderSize) {
        const auto h = ip::read_header(plain);
        if (h.byte_count < ip::kHeaderSize || h.byte_count > ip::kMaxMessage)
          return close("closed: byte count " + std::to_string(h.byte_count) + " cannot frame a message");
        // Any bytes beyond this message stay in plain for the next turn.
        if (plain.size() >= h.byte_count) {
          message.assign(plain.begin(), plain.begin() + h.byte_count);
          plain.erase(plain.begin(), plain.begin() + h.byte_count);
          return serve();
        }
      }
      // Each chunk of ciphertext goes into the engine, which may yield handshake output,
      // plaintext, or nothing yet.
      socket.async_read_some(asio::buffer(chunk), [self = shared_from_this()](const std::error_code& e, std::size_t n) {
        if (e) return self->close(e == asio::error::eof ? "closed by the client" : "broken (" + e.message() + ")");
        Bytes out;
        try {
          self->engine->put_incoming(std::span(self->chunk).first(n));
          if (!self->handshaken) {
            // The identity, start time and change counter are recorded once, when the handshake
            // completes; the audit line uses them at close.
            self->handshaken = self->engine->handshake();
            if (self->handshaken) {
              self->identity = self->engine->identity();
              self->started = std::chrono::system_clock::now();
              self->changes_at_start = self->server->settings.configuration_changes ? self->server->settings.configuration_changes() : 0;
              self->server->log(self->peer + ": secured (" + self->engine->description() + "), identity \"" + self->identity + "\"");
            }
          }
          // The same chunk may carry application data right after the last handshake record, so
          // reading is tried as soon as the handshake is done.
          if (self->handshaken) {
            auto p = self->engine->read();
            self->plain.insert(self->plain.end(), p.begin(), p.end());
          }
          out = self->engine->take_outgoing();
        } catch (const secure::SecureError& e) {
          // The alert is written synchronously and its errors are ignored, since the connection
          // closes right after.
          self->reply = self->engine->take_outgoing();  // the alert that tells the client why
          std::error_code ignored;
          asio::write(self->socket, asio::buffer(self->reply), ignored);
          return self->close(std::string("closed: ") + e.what());
        }
        // With nothing to send, the loop goes back to framing and reading.
        if (out.empty()) return self->read_secure();
        self->reply = std::move(out);
        asio::async_write(self->socket, asio::buffer(self->reply), [self](const std::error_code& e2, std::size_t) {
          if (e2) return self->close("broken (" + e2.message() + ")");
          self->read_secure();
        });
      });
    }

    void close(const std::string& why) {
      // close can be reached from several handlers; only the first call does the work.
      if (closed) return;
      closed = true;
      // The audit comes before end_session and runs even when no session was initiated; it skips
      // sessions that have no identity.
      server->audit_session(peer, identity, started, changes_at_start);
      if (state.initiated) server->end_session(state, peer, why);
      else server->log(peer + ": " + why);
      std::error_code ec;
      // Cancelling the timer and closing the socket make pending handlers complete with errors;
      // they call close again, which returns at once.
      timer.cancel();
      socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
      socket.close(ec);
    }
  };

  void accept() {
    // Each completion posts the next accept, except after a stop or a cancel.
    acceptor.async_accept([self = shared_from_this()](const std::error_code& e, asio::ip::tcp::socket socket) {
      if (self->stopped || e == asio::error::operation_aborted) return;
      // Without a file descriptor to spare the connection waits in the backlog: accepting again
      // at once would fail again at once. Paused for a while, said once until accepts work again.
      if (e == asio::error::no_descriptors || e.value() == ENFILE || e == asio::error::no_buffer_space ||
          e == asio::error::no_memory) {
        if (!self->out_of_descriptors)
          self->log("no file descriptor to accept a connection with (" + e.message() + "): accepting paused, " +
                    std::to_string(self->settings.accept_pause.count()) +
                    " ms at a time, and connections without a session closed, oldest first, until one is free");
        self->out_of_descriptors = true;
        // A connection that never opened a session gives its descriptor to the next one.
        const bool freed = self->close_oldest_without_session();
        // When a descriptor was freed, the retry comes almost at once; otherwise it waits the
        // configured pause.
        self->accept_pause.expires_after(freed ? std::chrono::milliseconds(1) : self->settings.accept_pause);
        self->accept_pause.async_wait([self](const std::error_code& e2) {
          if (!e2 && !self->stopped) self->accept();
        });
        return;
      }
      if (!e && self->out_of_descriptors) {
        self->out_of_descriptors = false;
        self->log("accepting connections again");
      }
      if (!e) {
        auto session = std::make_shared<TcpSession>(self, std::move(socket));
        // Expired weak pointers are pruned here, so the list grows only with live connections.
        std::erase_if(self->connections, [](const auto& c) { return c.expired(); });
        self->connections.push_back(session);
        session->start();
      }
      // Other accept errors are skipped, and accepting goes on.
      self->accept();
    });
  }

  // ---- UDP ----

  void receive() {
    // The next receive is posted only after serve_datagram returns, so the shared buffer and
    // endpoint are not overwritten while they are in use.
    udp.async_receive_from(asio::buffer(datagram), udp_peer, [self = shared_from_this()](const std::error_code& e, std::size_t n) {
      if (self->stopped || e == asio::error::operation_aborted) return;
      if (!e) self->serve_datagram(n);
      self->receive();
    });
  }

  void serve_datagram(std::size_t n) {
    const auto peer = "udp " + endpoint_text(udp_peer);
    const auto bytes = std::span<const std::uint8_t>(datagram.data(), n);
    if (settings.keys) {
      // A peer with an engine gets every datagram through DTLS, whatever its first byte.
      if (auto found = udp_sessions.find(udp_peer); found != udp_sessions.end() && found->second.engine)
        return serve_secured(found, bytes);
      // Without an engine, a datagram whose first byte is 20 or more is dropped. Only first bytes
      // other than 21 are logged.
      if (n > 0 && bytes[0] >= 20) {  // a DTLS record: a HART-IP header begins with its version
        if (bytes[0] != 21) log(peer + ": DTLS records without a version-2 session initiate before them are ignored");
        return;
      }
    }
    if (n < ip::kHeaderSize) {
      log(peer + ": a datagram of " + std::to_string(n) + " bytes, shorter than a header, is ignored");
      return;
    }
    const auto h = ip::read_header(bytes);
    auto found = udp_sessions.find(udp_peer);
    // A throwaway state for a peer without a session. If handle accepts an initiate into it, it
    // becomes the peer's map entry below.
    SessionState none;
    none.address = udp_peer.address().to_string();
    SessionState& state = found != udp_sessions.end() ? found->second.state : none;
    state.last = std::chrono::steady_clock::now();
    Outcome outcome;
    // The byte count must fit inside the datagram. Bytes beyond the byte count are ignored, since
    // only that much is passed to handle.
    if (h.byte_count < ip::kHeaderSize || h.byte_count > n) {
      log(peer + ": byte count " + std::to_string(h.byte_count) + " in a datagram of " + std::to_string(n) + " bytes");
      outcome = {error(h, ip::status::kTooFewBytes)};
    } else {
      outcome = handle(state, h, bytes.subspan(ip::kHeaderSize, h.byte_count - ip::kHeaderSize), peer);
      found = udp_sessions.find(udp_peer);  // a take-over may have ended another session of this address
    }
    if (outcome.reply) {
      // With keys, a reply to a secured request carries the secured version, as in TCP's serve.
      if (settings.keys && h.version == ip::kSecuredVersion) (*outcome.reply)[0] = ip::kSecuredVersion;
      send_to(udp_peer, *outcome.reply);
    }
    // A new entry is made only when the throwaway state was initiated, that is, when an initiate
    // from this peer was accepted just now.
    if (found == udp_sessions.end() && none.initiated) {
      auto& session = udp_sessions[udp_peer];
      session.state = none;
      session.timer = std::make_unique<asio::steady_timer>(io);
      found = udp_sessions.find(udp_peer);
    }
    if (found == udp_sessions.end()) return;
    // A session closed by this message is erased without another log line; end_session has already
    // logged it.
    if (!found->second.state.initiated) {
      udp_sessions.erase(found);
      return;
    }
    // With keys the version-2 initiate was answered in the clear: the client's DTLS handshake
    // follows, and nothing more is taken in the clear from this peer.
    if (settings.keys && !found->second.engine) {
      try {
        // From here, serve_datagram sends every datagram of this peer to serve_secured, so nothing
        // more is taken in the clear.
        found->second.engine = secure::module().make_engine(
            {.server = true, .datagram = true, .peer = endpoint_text(udp_peer), .keys = settings.keys, .keylog = settings.keylog});
      } catch (const std::exception& e) {
        return end_udp(found, std::string("closed: no secured session: ") + e.what());
      }
      // The retransmit timer exists only for secured sessions.
      found->second.retransmit = std::make_unique<asio::steady_timer>(io);
    }
    arm_udp_timer(udp_peer);
  }

  void send_to(const asio::ip::udp::endpoint& to, const Bytes& bytes) {
    // An engine with nothing to send gives empty output, and nothing is sent for it.
    if (bytes.empty()) return;
    std::error_code ec;
    // The send is synchronous and its errors are ignored; a lost reply looks like a lost datagram.
    udp.send_to(asio::buffer(bytes), to, 0, ec);
  }

  // Every message from the peer restarts its session's timer.
  void arm_udp_timer(const asio::ip::udp::endpoint& endpoint) {
    // Callers arm the timer only for an endpoint that has an entry.
    auto& session = udp_sessions.at(endpoint);
    // Re-arming cancels the pending wait, so each message pushes the timeout back.
    session.timer->expires_after(session.state.timer);
    session.timer->async_wait([self = shared_from_this(), endpoint](const std::error_code& e) {
      if (e || self->stopped) return;
      // The endpoint is looked up again, since the session may have ended and been erased since
      // the timer was armed.
      if (auto it = self->udp_sessions.find(endpoint); it != self->udp_sessions.end()) self->end_udp(it, "ended by its inactivity timer");
    });
  }

  // A UDP session ends: the audit log told (a secured one), its place freed.
  void end_udp(std::map<asio::ip::udp::endpoint, UdpSession>::iterator it, const std::string& why) {
    const auto peer = "udp " + endpoint_text(it->first);
    auto& u = it->second;
    // Only a handshaken session is audited, matching the TCP rule that needs an identity.
    if (u.handshaken) audit_session(peer, u.identity, u.started, u.changes_at_start);
    if (u.state.initiated) end_session(u.state, peer, why);
    else if (!why.empty()) log(peer + ": " + why);
    // Erasing the entry invalidates the iterator and every reference into the session.
    udp_sessions.erase(it);
  }

  // A datagram of a secured session: records of the handshake, or messages, each answered in a
  // record of its own.
  void serve_secured(std::map<asio::ip::udp::endpoint, UdpSession>::iterator it, std::span<const std::uint8_t> bytes) {
    // Copied, because end_udp erases the entry that it points into.
    const auto endpoint = it->first;
    const auto peer = "udp " + endpoint_text(endpoint);
    auto& u = it->second;
    u.state.last = std::chrono::steady_clock::now();
    try {
      u.engine->put_incoming(bytes);
      if (!u.handshaken) {
        u.handshaken = u.engine->handshake();
        // Each handshake step's flight is sent at once. Until the handshake is done, the
        // retransmit and inactivity timers are armed and nothing is read.
        send_to(endpoint, u.engine->take_outgoing());
        if (!u.handshaken) {
          arm_retransmit(endpoint);
          return arm_udp_timer(endpoint);
        }
        // With the handshake done, the flight needs no more resends.
        u.retransmit->cancel();
        u.identity = u.engine->identity();
        u.started = std::chrono::system_clock::now();
        u.changes_at_start = settings.configuration_changes ? settings.configuration_changes() : 0;
        log(peer + ": secured (" + u.engine->description() + "), identity \"" + u.identity + "\"");
      }
      const auto plain = u.engine->read();
      send_to(endpoint, u.engine->take_outgoing());  // the handshake's last flight again, when the client asked for it
      // One record may hold several messages back to back; each is framed by its own byte count.
      for (std::size_t at = 0; at < plain.size();) {
        const auto rest = std::span(plain).subspan(at);
        const auto h = ip::read_header(rest);
        // A short or truncated message ends the loop, but the session goes on and its timer is
        // re-armed.
        if (rest.size() < ip::kHeaderSize || h.byte_count < ip::kHeaderSize || h.byte_count > rest.size()) {
          log(peer + ": a record of " + std::to_string(rest.size()) + " bytes holds no whole HART-IP message");
          break;
        }
        if (h.version != ip::kSecuredVersion)
          return end_udp(it, "closed: a version-" + std::to_string(h.version) + " message inside a secured session");
        // Each message is handled and answered in a record of its own, in order.
        auto outcome = handle(u.state, h, rest.subspan(ip::kHeaderSize, h.byte_count - ip::kHeaderSize), peer);
        if (outcome.reply) {
          (*outcome.reply)[0] = ip::kSecuredVersion;
          u.engine->write(*outcome.reply);
          send_to(endpoint, u.engine->take_outgoing());
        }
        // end_udp erases the entry, so the function returns at once after it.
        if (outcome.close || !u.state.initiated) return end_udp(it, u.state.initiated ? "closed" : "");  // a close says so itself
        at += h.byte_count;
      }
    } catch (const secure::SecureError& e) {
      // Any output the engine has, such as an alert, is sent before the session is erased.
      send_to(endpoint, u.engine->take_outgoing());  // the alert that tells the client why
      return end_udp(it, std::string("closed: ") + e.what());
    }
    // A datagram that did not end the session re-arms its inactivity timer.
    arm_udp_timer(endpoint);
  }

  // A handshake flight of the server not answered in time is sent again.
  void arm_retransmit(const asio::ip::udp::endpoint& endpoint) {
    auto& u = udp_sessions.at(endpoint);
    // The engine decides the delay before each resend.
    u.retransmit->expires_after(u.engine->retransmit_in());
    u.retransmit->async_wait([self = shared_from_this(), endpoint](const std::error_code& e) {
      if (e || self->stopped) return;
      auto it = self->udp_sessions.find(endpoint);
      // Retransmission stops when the session is gone, has no engine, or has finished its
      // handshake.
      if (it == self->udp_sessions.end() || !it->second.engine || it->second.handshaken) return;
      try {
        it->second.engine->retransmit();
        self->send_to(endpoint, it->second.engine->take_outgoing());
      } catch (const secure::SecureError& e2) {
        return self->end_udp(it, std::string("closed: ") + e2.what());
      }
      // Re-armed after each resend, so resends go on until the handshake completes, an error ends
      // the session, or the server stops.
      self->arm_retransmit(endpoint);
    });
  }

  void start() {
    std::error_code ec;
    // The address must be a literal IP address; names are not resolved.
    const auto address = asio::ip::make_address(settings.address, ec);
    if (ec) throw std::runtime_error("HART-IP server: \"" + settings.address + "\" is not an IP address");
    if (settings.tcp) {
      asio::ip::tcp::endpoint at(address, settings.port);
      acceptor.open(at.protocol(), ec);
      // Each step runs only if the previous one succeeded; any failure throws and names the TCP
      // endpoint.
      if (!ec) acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
      if (!ec) acceptor.bind(at, ec);
      if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
      if (ec) throw std::runtime_error("HART-IP server: TCP " + endpoint_text(at) + ": " + ec.message());
      accept();
    }
    if (settings.udp) {
      // UDP on the same port as TCP when the port was left to the system.
      const auto port = settings.tcp ? acceptor.local_endpoint().port() : settings.port;
      asio::ip::udp::endpoint at(address, port);
      udp.open(at.protocol(), ec);
      if (!ec) udp.bind(at, ec);
      if (ec) throw std::runtime_error("HART-IP server: UDP " + endpoint_text(at) + ": " + ec.message());
      receive();
    }
  }

  void stop() {
    // stopped is set before sockets close, so the aborted completions that follow do nothing.
    stopped = true;
    std::error_code ec;
    accept_pause.cancel();
    acceptor.close(ec);
    udp.close(ec);
    while (!udp_sessions.empty()) end_udp(udp_sessions.begin(), "closed: the server stops");
    // Live TCP sessions close too; closing each one logs it and ends its session.
    for (auto& c : connections)
      if (auto session = c.lock()) session->close("closed: the server stops");
    connections.clear();
  }
};

HartIpServer::HartIpServer(ServerLoop& loop, HartIpServerSettings settings, Responder device)
    : impl_(std::make_shared<Impl>(loop, std::move(settings), std::move(device))) {
  // The server starts in its constructor; a bad address or a failed bind throws from here.
  impl_->start();
}

// Stopping in the destructor ends every session; pending handlers still hold Impl until they
// complete.
HartIpServer::~HartIpServer() { impl_->stop(); }

std::uint16_t HartIpServer::tcp_port() const {
  std::error_code ec;
  // 0 when there is no TCP listener, because TCP was off or the acceptor was closed by stop.
  return impl_->acceptor.is_open() ? impl_->acceptor.local_endpoint(ec).port() : 0;
}
std::uint16_t HartIpServer::udp_port() const {
  std::error_code ec;
  return impl_->udp.is_open() ? impl_->udp.local_endpoint(ec).port() : 0;
}
// An atomic load of the count of initiated sessions over both transports.
std::size_t HartIpServer::sessions() const { return impl_->sessions; }

}  // namespace links
