#pragma once
// One factory opens every kind of link from a URL:
//
//   sim:                          the simulated transmitter in this process, in its factory state
//   sim:FILE                      the same, its state kept in FILE (read at the start, written on every
//                                 change; no file is made until the state first changes)
//   sim:[FILE]?address=N          the same, polled at polling address N (0 to 63); FILE is all before "?"
//   hart-ip://HOST[:PORT][?udp][?psk=IDENTITY]
//                                 a HART-IP device or gateway, TCP (UDP with ?udp), port 5094 by default;
//                                 psk=IDENTITY: a secured session (HART-IP version 2, TLS with the
//                                 identity's pre-shared key from a key file)
//   serial:PATH[?rts[=low]][&rts_on=MS][&rts_off=MS][&address=N]
//                                 a HART modem on a serial port; ?rts keys the modem's transmitter with
//                                 RTS (high; rts=low for a modem keyed by RTS low), rts_on and rts_off
//                                 the turnaround delays in milliseconds (5 and 2 unless given);
//                                 address=N polls the device at polling address N (0 to 63)
//
// The link owns what it talks to. It comes back closed: the HART master opens it on its first
// transfer (or the caller does, to fail early).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "hart/link.hpp"
#include "hart/pcap.hpp"
#include "settings/access_codes.hpp"

namespace simdevice {
struct State;
}

namespace links {

// A URL that names no link this program knows; what() says what is wrong and what is accepted.
class UrlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::uint16_t kHartIpPort = 5094;

struct LinkUrl {
  enum class Scheme : std::uint8_t { Sim, HartIp, Serial };
  Scheme scheme = Scheme::Sim;
  std::string text = {};      // the URL as given
  std::string path = {};      // sim: the state file (empty: the factory state); serial: the port
  std::string host = {};      // hart-ip: a name or an address (an IPv6 address without its brackets)
  std::uint16_t port = kHartIpPort;
  bool udp = false;           // hart-ip over UDP
  std::string psk_identity = {};  // hart-ip ?psk=IDENTITY: a secured session (version 2) with this identity
  bool rts = false;           // serial: key the modem's transmitter with RTS
  bool rts_active_low = false;  // serial: ?rts=low, the transmitter keyed by RTS low
  std::optional<unsigned> rts_on_ms = {}, rts_off_ms = {};  // serial: the turnaround delays (rts_on=MS, rts_off=MS)
  std::uint8_t polling_address = 0;  // the device's polling address (sim: and serial: address=N)
};

// Parses a link URL; raises UrlError naming what is wrong.
LinkUrl parse_url(std::string_view text);

// What the links may need beyond their URL.
struct LinkOptions {
  // The access codes the simulated transmitter compares unlock codes with.
  settings::AccessCodes sim_codes = settings::parse_access_codes("", "defaults");
  // Where the link's traffic is recorded (--pcap): HART-IP as it went, the frames of a link
  // without IP wrapped as HART-IP messages. Empty: nothing is recorded.
  std::shared_ptr<hart::pcap::Capture> capture = {};
  // What a link reports beyond its failures: a server that set another inactivity timer or
  // answered with a warning, a keep-alive that failed (shown with -v).
  std::function<void(const std::string&)> notice = {};
  // Changes the simulated transmitter's state before it answers (kept in its file, if any).
  std::function<void(simdevice::State&)> prepare_sim_state = {};
  // The key file of a secured link (?psk=); empty: the default one (links/secure.hpp).
  std::string psk_file = {};
  // Told each line of a secured session's secrets in the key-log format (--keylog).
  std::function<void(const std::string&)> keylog = {};
};

// The link a URL names, not yet open. Raises UrlError for a URL that names nothing,
// hart::LinkError (Refused) for a transport this build does not have,
// simdevice::StateFileError for a sim: state file that cannot be read, and secure::KeyFileError
// for a secured link's key file that cannot be used or holds no key for its identity.
std::unique_ptr<hart::FrameLink> make_link(const LinkUrl& url, const LinkOptions& options = {});
std::unique_ptr<hart::FrameLink> make_link(std::string_view url, const LinkOptions& options = {});

// The accepted forms, for help texts and errors.
inline constexpr std::string_view kUrlForms = "sim:[FILE][?address=N], hart-ip://HOST[:PORT][?udp][&psk=IDENTITY], serial:PATH[?rts[=low]][&rts_on=MS][&rts_off=MS][&address=N]";

}  // namespace links
