#pragma once
// The server side of the links: a device (anything that answers a request frame) served over
// HART-IP, TCP and UDP together, and on a serial line or a pseudo-terminal. One loop runs every
// server of a process on one thread, so each request is served whole before the next.
//
// The HART-IP server keeps sessions as a gateway does: a session initiate opens one (up to a
// maximum; the inactivity timer asked for is kept within the server's bounds), keep-alives and
// requests keep it, a session close or its timer ends it. Whatever a peer sends, it serves on:
//   - a TCP stream whose header cannot frame a message (byte count below 8 or above the
//     longest message) is closed; nothing else closes a connection but the session's end;
//   - a header of another version: an error message, status 14 (version not supported);
//   - an unknown message type: an error message, status 2 (invalid selection);
//   - an unknown message id: an error message, status 64 (not implemented);
//   - a UDP datagram shorter than its byte count: an error message, status 5;
//   - a request other than a session initiate without a session: a NAK message;
//   - a session initiate on a session: status 16 (session already established); past the
//     maximum, or past the maximum of its address while none of that address's sessions has been
//     silent long enough to give up its place: status 15 (all sessions in use), and a TCP
//     connection is then closed;
//   - a session initiate with a short body: status 5; with a host type other than 0 or 1: status 2;
//   - a token-passing PDU without a frame: status 5; a frame the device does not answer: silence,
//     as on the wire;
//   - responses, publishes and errors sent to it, and datagrams shorter than a header: ignored.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "links/secure.hpp"

namespace links {

// A device: the reply to a request frame (with or without preambles; nothing when it is silent).
using Responder = std::function<std::vector<std::uint8_t>(std::span<const std::uint8_t> request)>;
// Where a server tells what it does (sessions opened and closed, refusals, malformed input).
using ServerLog = std::function<void(const std::string&)>;

class ServerLoop {
 public:
  ServerLoop();
  ~ServerLoop();
  ServerLoop(const ServerLoop&) = delete;
  ServerLoop& operator=(const ServerLoop&) = delete;

  // Serves until stop(), or until SIGINT or SIGTERM once stop_on_signals() was called.
  void run();
  void stop();  // from any thread
  // SIGINT and SIGTERM stop the loop; `on_signal` is called first, on the loop's thread.
  void stop_on_signals(std::function<void(int)> on_signal);
  // Calls `work` on the loop's thread every `period`, and at once whenever SIGHUP comes.
  void every_and_on_hangup(std::chrono::milliseconds period, std::function<void()> work);

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
  std::shared_ptr<std::function<void()>> tick_, hangup_;  // the repeating waits of every_and_on_hangup
};

struct HartIpServerSettings {
  std::string address = "127.0.0.1";
  std::uint16_t port = 5094;  // 0: a free port (the ports are told by tcp_port and udp_port)
  bool tcp = true, udp = true;
  std::size_t max_sessions = 8;
  // At most this many of them for one IP address: the others' places stay free for other
  // addresses. An address at its limit that asks for one more gets the place of its own session
  // silent longest, once that one was silent for idle_before_take_over; otherwise status 15.
  std::size_t max_sessions_per_address = 4;
  std::chrono::milliseconds idle_before_take_over{0};
  // The inactivity close timers the server accepts; one asked outside is set to the nearest and
  // answered with status 8 and the timer set. The upper bound keeps the sessions of a master that
  // went away from holding their places for long.
  std::chrono::milliseconds min_timer{1000}, max_timer{60000};
  // While no file descriptor is free for a connection, the oldest connection without a session
  // is closed for it, or, with none, accepting pauses this long at a time.
  std::chrono::milliseconds accept_pause{200};
  // How long a TCP connection may stay without a session before it is closed.
  std::chrono::milliseconds initiate_timeout{10000};
  ServerLog log = {};
  // Secured sessions: with keys, the server takes only version-2 sessions (the initiate answered
  // in the clear, then a TLS handshake over TCP, or a DTLS 1.2 handshake over UDP with a cookie
  // bound to the peer's address, with one of these identities' keys); an unsecured initiate is
  // answered with status 14. Over UDP nothing more is taken in the clear from a peer whose
  // initiate was answered.
  std::shared_ptr<const secure::Keys> keys = {};
  int tls_max_version = 13;
  std::function<void(const std::string&)> keylog = {};
  // One line for the audit log at the end of each secured session: the client's address, its
  // identity, start and end (UTC), and whether the configuration changed meanwhile (as the
  // count `configuration_changes` gives changed).
  ServerLog audit = {};
  std::function<std::uint64_t()> configuration_changes = {};
};

class HartIpServer {
 public:
  // Binds now: an address in use or not to be had raises std::runtime_error naming it.
  HartIpServer(ServerLoop& loop, HartIpServerSettings settings, Responder device);
  ~HartIpServer();
  std::uint16_t tcp_port() const;
  std::uint16_t udp_port() const;
  std::size_t sessions() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

// The devices of a multidrop line on a serial port, or on a pseudo-terminal that the server makes
// (its other side's path is the port a client opens). Each frame goes to every device; the one
// it addresses answers. Noise before the preambles, frames that break off (a gap longer than the
// gap timeout) and bytes that start no frame are dropped, as a device on the line drops them.
struct SerialServerSettings {
  std::string path = {};  // a serial port; empty with pty
  bool pty = false;
  std::chrono::milliseconds gap_timeout{60};
  ServerLog log = {};
};

class SerialServer {
 public:
  // Opens the port or makes the pseudo-terminal now; raises std::runtime_error saying why not.
  SerialServer(ServerLoop& loop, SerialServerSettings settings, std::vector<Responder> devices);
  ~SerialServer();
  // The port a client opens: the one given, or the pseudo-terminal's other side.
  std::string path() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace links
