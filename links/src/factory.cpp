/*
 * Turns the text of a link URL into a LinkUrl, and a LinkUrl into a working FrameLink. parse_url
 * picks the scheme by its prefix and passes the rest to hart_ip, simulated or serial. These split
 * off the query with options_of, check numbers with number, and refuse anything they do not accept
 * by throwing UrlError through refuse. make_link then asks the transport for the link and, for sim
 * and serial links, wraps it with capture_frames when the options carry a capture.
 */
#include "links/factory.hpp"

#include <charconv>
#include <vector>

#include "links/capture.hpp"
#include "transports.hpp"

namespace links {

namespace {

// Marked noreturn so that callers need no return value after it; the message starts with the whole
// URL.
[[noreturn]] void refuse(std::string_view url, const std::string& why) {
  throw UrlError(std::string(url) + ": " + why);
}

// Accepts only text that is all digits of a value that fits in Int: "12" gives 12, while "",
// "12x", "+1", "-1" for an unsigned Int, and a number too large all give false.
template <class Int>
bool number(std::string_view text, Int& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// "a&b=c" into its options; each option once.
std::vector<std::pair<std::string, std::string>> options_of(std::string_view url, std::string_view query) {
  std::vector<std::pair<std::string, std::string>> out;
  // An empty part is refused wherever it falls, so "a&&b", "&a" and a trailing "a&" all fail. A
  // part without "=" gets an empty value, the same as "a=".
  for (bool more = true; more;) {
    const auto amp = query.find('&');
    auto part = query.substr(0, amp);
    more = amp != std::string_view::npos;
    query = more ? query.substr(amp + 1) : std::string_view();
    if (part.empty()) refuse(url, "an empty option");
    const auto eq = part.find('=');
    std::string name(part.substr(0, eq)), value(eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1));
    // A repeated name is refused even when both give the same value.
    for (const auto& [n, v] : out)
      if (n == name) refuse(url, "the option \"" + name + "\" is given twice");
    out.emplace_back(std::move(name), std::move(value));
  }
  return out;
}

// The option "address=N": the polling address the device is found at, 0 to 63.
std::uint8_t polling_address(std::string_view url, const std::string& value) {
  // "63" passes and "64" is refused; a sign or a space fails number() and is refused with the same
  // message.
  unsigned a = 0;
  if (!number(std::string_view(value), a) || a > 63) refuse(url, "the polling address \"" + value + "\" is not 0 to 63");
  return static_cast<std::uint8_t>(a);
}

// Rebuilds an option for error messages. An empty value prints as the bare name, so "psk=" reads
// back as "psk".
std::string option_text(const std::string& name, const std::string& value) { return name + (value.empty() ? "" : "=" + value); }

LinkUrl hart_ip(std::string_view url, std::string_view rest) {
  LinkUrl u{.scheme = LinkUrl::Scheme::HartIp, .text = std::string(url)};
  const auto q = rest.find('?');
  const auto authority = rest.substr(0, q);
  if (q != std::string_view::npos)
    for (const auto& [name, value] : options_of(url, rest.substr(q + 1))) {
      // udp is accepted only bare, so "udp=1" falls through to the last refusal. A psk value
      // shorter than 8 characters, the empty one included, is refused.
      if (name == "udp" && value.empty())
        u.udp = true;
      else if (name == "psk" && value.size() >= 8)
        u.psk_identity = value;
      else if (name == "psk")
        refuse(url, "psk= names the identity of a pre-shared key, at least 8 characters (the key itself goes in a key file)");
      else
        refuse(url, "a hart-ip link takes the options \"udp\" and \"psk=IDENTITY\", not \"" + option_text(name, value) + "\"");
    }
  // Without brackets or a colon, the whole authority is the host and u.port keeps the value
  // LinkUrl gives it.
  std::string_view host = authority, port;
  // "[::1]:5094" gives host "::1" and port "5094", while "[::1]" alone gives no port. Anything
  // after "]" other than ":PORT" is refused.
  if (!authority.empty() && authority.front() == '[') {  // [IPv6]:port
    const auto close = authority.find(']');
    if (close == std::string_view::npos) refuse(url, "the address in brackets is not closed");
    host = authority.substr(1, close - 1);
    const auto after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') refuse(url, "after the bracketed address only \":PORT\" may follow");
      port = after.substr(1);
      if (port.empty()) refuse(url, "the port is empty");
    }
  } else if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
    // A second colon marks an unbracketed IPv6 address, which would otherwise be split at its last
    // colon, so it is refused.
    if (authority.find(':') != colon) refuse(url, "an IPv6 address goes in brackets: hart-ip://[ADDRESS]:PORT");
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
    if (port.empty()) refuse(url, "the port is empty");
  }
  if (host.empty()) refuse(url, "no host: hart-ip://HOST[:PORT][?udp]");
  if (host.find('/') != std::string_view::npos) refuse(url, "a hart-ip link names a host and a port, no path");
  if (!port.empty()) {
    unsigned p = 0;
    // Port 0 and anything over 65535 are refused, so the cast below never truncates.
    if (!number(port, p) || p == 0 || p > 65535) refuse(url, "the port \"" + std::string(port) + "\" is not 1 to 65535");
    u.port = static_cast<std::uint16_t>(p);
  }
  u.host = std::string(host);
  return u;
}

// sim:[FILE][?address=N]: the file is everything before the first "?".
LinkUrl simulated(std::string_view url, std::string_view rest) {
  LinkUrl u{.scheme = LinkUrl::Scheme::Sim, .text = std::string(url)};
  const auto q = rest.find('?');
  // An empty file name, as in "sim:" or "sim:?address=3", is kept as it is.
  u.path = std::string(rest.substr(0, q));
  if (q != std::string_view::npos)
    for (const auto& [name, value] : options_of(url, rest.substr(q + 1))) {
      if (name == "address")
        u.polling_address = polling_address(url, value);
      else
        refuse(url, "a sim link takes the option \"address=N\" alone, not \"" + option_text(name, value) + "\"");
    }
  return u;
}

LinkUrl serial(std::string_view url, std::string_view rest) {
  LinkUrl u{.scheme = LinkUrl::Scheme::Serial, .text = std::string(url)};
  const auto q = rest.find('?');
  u.path = std::string(rest.substr(0, q));
  if (u.path.empty()) refuse(url, "no port: serial:PATH[?rts[=low]][&rts_on=MS][&rts_off=MS][&address=N]");
  if (q != std::string_view::npos)
    for (const auto& [name, value] : options_of(url, rest.substr(q + 1))) {
      // Bare "rts" and "rts=high" both key the modem with RTS high; only "rts=low" sets
      // rts_active_low.
      if (name == "rts" && (value.empty() || value == "high" || value == "low")) {
        u.rts = true;
        u.rts_active_low = value == "low";
      } else if (name == "rts") {
        refuse(url, "rts takes \"high\" or \"low\" (the level that keys the modem's transmitter), not \"" + value + "\"");
      } else if (name == "rts_on" || name == "rts_off") {
        unsigned ms = 0;
        if (!number(std::string_view(value), ms) || ms > 1000)
          refuse(url, "the turnaround delay " + name + "=\"" + value + "\" is not 0 to 1000 milliseconds");
        (name == "rts_on" ? u.rts_on_ms : u.rts_off_ms) = ms;
      } else if (name == "address") {
        u.polling_address = polling_address(url, value);
      } else {
        refuse(url, "a serial link takes the options \"rts[=low]\", \"rts_on=MS\", \"rts_off=MS\" and \"address=N\", not \"" +
                        option_text(name, value) + "\"");
      }
    }
  // Only a nonzero delay needs rts: "rts_on=0" without rts is accepted, but "rts_on=5" without it
  // is refused. The check runs after all options are read, so their order in the query does not
  // matter.
  if ((u.rts_on_ms || u.rts_off_ms) && !u.rts) refuse(url, "rts_on and rts_off are the delays of a modem keyed with RTS: give ?rts too");
  return u;
}

}  // namespace

LinkUrl parse_url(std::string_view text) {
  constexpr std::string_view sim = "sim:", hart_ip_scheme = "hart-ip://", serial_scheme = "serial:";
  // The prefixes are case-sensitive. "hart-ip:" without the two slashes is tested after the full
  // form, so it gets its own message instead of the generic one.
  if (text.starts_with(sim)) return simulated(text, text.substr(sim.size()));
  if (text.starts_with(hart_ip_scheme)) return hart_ip(text, text.substr(hart_ip_scheme.size()));
  if (text.starts_with(serial_scheme)) return serial(text, text.substr(serial_scheme.size()));
  if (text.starts_with("hart-ip:")) refuse(text, "a HART-IP link is written hart-ip://HOST[:PORT][?udp]");
  refuse(text, "not a link this program knows; it takes " + std::string(kUrlForms));
}

// Each scheme parse_url produces has a case. The refusal after the switch is reached only by a
// LinkUrl whose scheme holds some other value.
std::unique_ptr<hart::FrameLink> make_link(const LinkUrl& url, const LinkOptions& options) {
  switch (url.scheme) {
    case LinkUrl::Scheme::Sim: {
      auto link = detail::make_sim_link(url, options);
      return options.capture ? capture_frames(std::move(link), options.capture) : std::move(link);
    }
    case LinkUrl::Scheme::HartIp: return detail::make_hart_ip_link(url, options);  // records its own messages
    case LinkUrl::Scheme::Serial: {
      auto link = detail::make_serial_link(url, options);
      return options.capture ? capture_frames(std::move(link), options.capture) : std::move(link);
    }
  }
  refuse(url.text, "not a link this program knows");
}

std::unique_ptr<hart::FrameLink> make_link(std::string_view url, const LinkOptions& options) {
  return make_link(parse_url(url), options);
}

}  // namespace links
