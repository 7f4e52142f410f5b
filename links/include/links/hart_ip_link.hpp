#pragma once
// The HART-IP client link (version 1, plain, over TCP or UDP; version 2 secured with a pre-shared
// key, TLS over TCP or DTLS 1.2 over UDP): a session initiated as primary master with an
// inactivity close timer, kept alive while it is idle, token-passing PDUs that carry one frame
// each (no preambles), and a session close at the end. Every wait ends at a deadline.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "hart/link.hpp"
#include "hart/pcap.hpp"
#include "links/secure.hpp"

namespace links {

struct HartIpSettings {
  std::string host = {};
  std::uint16_t port = 5094;
  bool udp = false;
  // The inactivity close timer asked of the server; the server may set another.
  std::chrono::milliseconds inactivity_timer{60000};
  // Keep-alive messages while the session is idle (at half the timer the server accepted).
  bool keep_alive = true;
  // How long a server that answers "all sessions in use" (status 15) is asked again, with
  // back-off, before the link gives up (when longer than the open's own deadline).
  std::chrono::milliseconds sessions_full_wait{10000};
  // How long the session close at the end waits for the server's answer.
  std::chrono::milliseconds close_timeout{1000};
  // Where the traffic is recorded, as it went (may be empty).
  std::shared_ptr<hart::pcap::Capture> capture = {};
  // What the server changed or warned about, and the keep-alives that failed (shown with -v).
  std::function<void(const std::string&)> notice = {};
  // A secured session (HART-IP version 2, TLS over TCP, DTLS over UDP) with this identity and key; an empty
  // identity: an unsecured one (version 1). A secured link never falls back to version 1.
  std::string psk_identity = {};
  secure::Key psk_key = {};
  int tls_max_version = 13;  // 12: TLS 1.2 at most (over UDP always DTLS 1.2)
  // Told each line of the session secrets in the key-log format (only when given).
  std::function<void(const std::string&)> keylog = {};
};

std::unique_ptr<hart::FrameLink> make_hart_ip_link(HartIpSettings settings);

}  // namespace links
