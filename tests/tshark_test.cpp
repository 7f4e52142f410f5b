// The capture of a HART-IP session (TCP and UDP) against the simulated transmitter's server,
// decoded by tshark, a decoder that is not ours: every HART-IP header field and every HART field
// it shows must equal what the host sent and decoded; a frame it marks malformed, or a field it
// shows that this test does not check, fails.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "hart/codec.hpp"
#include "hart/frame.hpp"
#include "hart/hart_ip.hpp"
#include "links/capture.hpp"
#include "links/hart_ip_link.hpp"
#include "links/secure.hpp"
#include "links/server.hpp"
#include "settings/access_codes.hpp"
#include "simdevice/device.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// Runs command through the shell and returns all it wrote to standard output. A failed popen also
// gives an empty string, so callers that test for "" cannot tell a failed launch from a silent
// command: the tshark presence check and the malformed-packet filter both rely on "".
std::string run(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  // fread returns 0 at end of output or on error, which ends the loop; only the n bytes each call
  // delivered are appended.
  char buffer[4096];
  while (auto n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
  ::pclose(p);
  return out;
}

// The fields asked of tshark with -e, in this order. Column 3 + i of each output line is
// kFields[i]. The JSON check at the end of check_decoded fails on any hart_ip field tshark shows
// that is missing here, so a field the decoder starts showing must be added both here and to
// expected().
const std::vector<std::string> kFields = {
    "hart_ip.version", "hart_ip.message_type", "hart_ip.message_id", "hart_ip.status", "hart_ip.transaction_id",
    "hart_ip.msg_length", "hart_ip.session_init.master_type", "hart_ip.session_init.inactivity_close_timer",
    "hart_ip.pt.delimiter", "hart_ip.pt.short_addr", "hart_ip.pt.long_address", "hart_ip.pt.command", "hart_ip.pt.length",
    "hart_ip.pt.response_code", "hart_ip.pt.device_status", "hart_ip.pt.checksum", "hart_ip.pt.payload",
    "hart_ip.pt.rsp.expansion_code", "hart_ip.pt.rsp.expanded_device_type", "hart_ip.pt.rsp.req_min_preambles",
    "hart_ip.pt.rsp.hart_univ_rev", "hart_ip.pt.rsp.device_rev", "hart_ip.pt.rsp.software_rev",
    "hart_ip.pt.rsp.hardrev_and_physical_signal", "hart_ip.pt.rsp.flags", "hart_ip.pt.rsp.device_id",
    "hart_ip.pt.rsp.pv_units", "hart_ip.pt.rsp.pv", "hart_ip.pt.rsp.pv_loop_current", "hart_ip.pt.rsp.pv_percent_range",
    "hart_ip.pt.rsp.tag", "hart_ip.pt.rsp.descriptor", "hart_ip.pt.rsp.day", "hart_ip.pt.rsp.month", "hart_ip.pt.rsp.year",
    "hart_ip.pt.rsp.device_sp_status", "hart_ip.data",
};

// Two lowercase hex digits per byte with no separator, the form tshark prints bytes fields in:
// {0x0A, 0xFF} gives "0aff", and empty input gives "".
std::string hex_of(std::span<const std::uint8_t> b) {
  std::string out;
  char t[3];
  for (auto x : b) {
    // The buffer holds two digits and the terminating null, which sizeof t bounds.
    std::snprintf(t, sizeof t, "%02x", x);
    out += t;
  }
  return out;
}

// Drops trailing spaces only, so a space-padded text such as "LT-7    " compares as "LT-7";
// leading spaces stay.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The value tshark should show for a field of a message, from the message's bytes as our codecs
// read them; nothing when the field is not one this message carries.
std::optional<std::string> expected(const std::string& field, const Bytes& message) {
  // A secured session's messages carry version 2; the rest reads as in version 1.
  Bytes as_version_1 = message;
  // The version byte is overwritten with kVersion before decoding so that a secured session's
  // version-2 messages decode like version 1. The next line but one puts the real byte back, so
  // hart_ip.version is still compared with what went on the wire.
  as_version_1[0] = hart::ip::kVersion;
  auto m = hart::ip::decode(as_version_1);
  m.header.version = message[0];
  const auto& h = m.header;
  // Formats an integer as decimal text; same() then compares it with tshark's decimal or
  // 0x-prefixed value.
  auto num = [](long v) { return std::optional<std::string>(std::to_string(v)); };
  if (field == "hart_ip.version") return num(h.version);
  if (field == "hart_ip.message_type") return num(static_cast<int>(h.type));
  if (field == "hart_ip.message_id") return num(static_cast<int>(h.id));
  if (field == "hart_ip.status") return num(h.status);
  if (field == "hart_ip.transaction_id") return num(h.sequence);
  if (field == "hart_ip.msg_length") return num(h.byte_count);
  // A message without a body (session close, keep-alive): tshark tells the data is missing.
  if (field == "hart_ip.data") return m.body.empty() ? std::optional<std::string>("<MISSING>") : std::optional<std::string>(hex_of(m.body));
  // A session-initiate body yields only the master type and the inactivity timer. Any other field
  // tshark shows for it gets nullopt, and check_decoded's ASSERT_TRUE then fails.
  if (h.id == hart::ip::MessageId::SessionInitiate) {
    const auto s = hart::ip::decode_session_initiate(m.body);
    if (field == "hart_ip.session_init.master_type") return num(s.master_type);
    if (field == "hart_ip.session_init.inactivity_close_timer") return num(s.inactivity_timer_ms);
    return std::nullopt;
  }
  // Any other message id besides the token-passing PDU carries no HART fields at all.
  if (h.id != hart::ip::MessageId::TokenPassingPdu) return std::nullopt;
  // f.data is the frame's data without response code and device status; the pt.length computed
  // below adds those two bytes back for frames with status.
  const auto f = hart::decode(m.body);
  const auto d = f.data;
  // The delimiter is read straight from the first byte of the body and the checksum from its last
  // byte, not from the decoded frame.
  if (field == "hart_ip.pt.delimiter") return num(m.body[0]);
  if (field == "hart_ip.pt.short_addr" && !f.address.is_long) return num(f.address.polling);
  // The five long-address bytes follow the delimiter at body offsets 1 to 5, given in hex like
  // tshark's bytes field.
  if (field == "hart_ip.pt.long_address" && f.address.is_long) return hex_of(std::span(m.body).subspan(1, 5));
  if (field == "hart_ip.pt.command") return num(f.command);
  // The byte count tshark shows includes response code and device status when has_status holds: a
  // reply with 22 data bytes gives 24, a request with no data gives 0.
  if (field == "hart_ip.pt.length") return num(static_cast<long>(d.size() + (hart::has_status(f.type) ? 2 : 0)));
  if (field == "hart_ip.pt.checksum") return num(m.body.back());
  // Response code and device status exist only for frame types where has_status holds; for others
  // these fields fall through to nullopt.
  if (hart::has_status(f.type)) {
    if (field == "hart_ip.pt.response_code") return num(f.response_code);
    if (field == "hart_ip.pt.device_status") return num(f.device_status);
  }
  // Only a reply with response code 0 is taken apart field by field. A field name that a command's
  // case does not handle breaks out of the switch and can still match pt.payload below.
  if (f.type == hart::FrameType::Reply && f.response_code == 0) {
    switch (f.command) {
      case 0:
        if (field == "hart_ip.pt.rsp.expansion_code") return num(d[0]);
        // The expanded device type is big-endian across data bytes 1 and 2: 0x12, 0x34 gives 4660.
        if (field == "hart_ip.pt.rsp.expanded_device_type") return num((d[1] << 8) | d[2]);
        if (field == "hart_ip.pt.rsp.req_min_preambles") return num(d[3]);
        if (field == "hart_ip.pt.rsp.hart_univ_rev") return num(d[4]);
        if (field == "hart_ip.pt.rsp.device_rev") return num(d[5]);
        if (field == "hart_ip.pt.rsp.software_rev") return num(d[6]);
        if (field == "hart_ip.pt.rsp.hardrev_and_physical_signal") return num(d[7]);
        if (field == "hart_ip.pt.rsp.flags") return num(d[8]);
        // The device id is the three bytes at offsets 9 to 11, compared as hex.
        if (field == "hart_ip.pt.rsp.device_id") return hex_of(d.subspan(9, 3));
        break;
      case 1:
        if (field == "hart_ip.pt.rsp.pv_units") return num(d[0]);
        // std::to_string prints six decimals while tshark prints its own rounding, so same()
        // compares these float fields numerically, not as text.
        if (field == "hart_ip.pt.rsp.pv") return std::to_string(hart::codec::get_float(d.subspan(1, 4)));
        break;
      case 2:
        if (field == "hart_ip.pt.rsp.pv_loop_current") return std::to_string(hart::codec::get_float(d.subspan(0, 4)));
        if (field == "hart_ip.pt.rsp.pv_percent_range") return std::to_string(hart::codec::get_float(d.subspan(4, 4)));
        break;
      case 13:
        // A command 13 reply lays out the tag in 6 packed bytes, the descriptor in 12, then day,
        // month and year at offsets 18, 19 and 20. This is the same layout the first test writes
        // with command 18.
        if (field == "hart_ip.pt.rsp.tag") return trimmed(hart::codec::unpack_ascii(d.subspan(0, 6)));
        if (field == "hart_ip.pt.rsp.descriptor") return trimmed(hart::codec::unpack_ascii(d.subspan(6, 12)));
        if (field == "hart_ip.pt.rsp.day") return num(d[18]);
        if (field == "hart_ip.pt.rsp.month") return num(d[19]);
        if (field == "hart_ip.pt.rsp.year") return num(d[20]);
        break;
      case 48:
        // At most 6 bytes of device-specific status are taken, fewer when the data is shorter, so
        // a short reply is not read past its end.
        if (field == "hart_ip.pt.rsp.device_sp_status") return hex_of(d.subspan(0, std::min<std::size_t>(6, d.size())));
        break;
      default: break;
    }
  }
  // A frame whose data tshark does not take apart: the data as they are.
  if (field == "hart_ip.pt.payload") return hex_of(d);
  // A command 18 request carries the command 13 layout, and tshark shows it under the same rsp
  // field names. A pt.payload query for it has already returned above.
  if (f.type == hart::FrameType::Request && f.command == 18) {
    if (field == "hart_ip.pt.rsp.tag") return trimmed(hart::codec::unpack_ascii(d.subspan(0, 6)));
    if (field == "hart_ip.pt.rsp.descriptor") return trimmed(hart::codec::unpack_ascii(d.subspan(6, 12)));
    if (field == "hart_ip.pt.rsp.day") return num(d[18]);
    if (field == "hart_ip.pt.rsp.month") return num(d[19]);
    if (field == "hart_ip.pt.rsp.year") return num(d[20]);
  }
  // nullopt means the message does not carry the field; check_decoded fails if tshark shows a
  // value for it anyway.
  return std::nullopt;
}

bool same(const std::string& field, const std::string& shown, const std::string& want) {
  // For the float fields the difference may be up to 1e-5 of the expected value, or 1e-5 absolute
  // below 1. So "12.5" shown against "12.500000" wanted is equal.
  if (field.ends_with(".pv") || field.ends_with("loop_current") || field.ends_with("percent_range")) {
    const double a = std::stod(shown), b = std::stod(want);
    return std::fabs(a - b) <= 1e-5 * std::max(1.0, std::fabs(b));
  }
  // When the wanted value is a plain decimal and tshark shows decimal or 0x hex, shown is parsed
  // with base 0 so the prefix is honoured: "0x1a" against "26" is equal. Address, device id,
  // payload and specific-status fields are hex byte strings, so they are kept out of this branch
  // and compared as text.
  if (!want.empty() && std::isdigit(static_cast<unsigned char>(want[0])) && want.find_first_not_of("0123456789") == std::string::npos &&
      !shown.empty() && (shown.rfind("0x", 0) == 0 || std::isdigit(static_cast<unsigned char>(shown[0]))) &&
      shown.find_first_not_of("0123456789abcdefx") == std::string::npos && field.find("address") == std::string::npos &&
      field.find("device_id") == std::string::npos && field.find("payload") == std::string::npos &&
      field.find("sp_status") == std::string::npos)
    return std::stoul(shown, nullptr, 0) == std::stoul(want);
  // Everything else compares as text, with tshark's trailing spaces removed.
  return trimmed(shown) == want;
}

// Every HART-IP and HART field tshark shows of the capture in `file` is what the message's bytes
// carry; `messages` messages with data, `commands` of them token-passing PDUs.
void check_decoded(const std::string& file, const std::string& port, bool udp, int messages_want, int commands_want) {
  // The base tshark command: it reads the file, decodes the given port on the chosen transport as
  // HART-IP, and drops stderr. The field query, the malformed filter and the JSON dump all extend
  // it.
  const std::string tshark = "tshark -r " + file + " -d " + (udp ? "udp" : "tcp") + ".port==" + port + ",hart_ip 2>/dev/null";

  // The messages as they went, in order: the payloads of the packets that carry data.
  std::string command = tshark + " -T fields -E separator=/t -E occurrence=f -e " + std::string(udp ? "udp.payload" : "tcp.payload") +
                        " -e _ws.malformed -e _ws.expert.severity";
  // Each -e adds one column after payload, malformed and severity, so the columns line up with
  // kFields.
  for (const auto& f : kFields) command += " -e " + f;
  std::istringstream lines(run(command));
  std::string line;
  int messages = 0, commands_seen = 0;
  bool initiate_seen = false;  // a secured session's initiate goes in the clear, before the records
  // The fields tshark showed with a value at least once, checked for coverage after the loop.
  std::set<std::string> checked;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::stringstream cut(line);
    std::string cell;
    while (std::getline(cut, cell, '\t')) cells.push_back(cell);
    // getline drops empty columns after the last tab, so the cells are padded to the full count.
    // That keeps every index valid, and a field left out reads as empty.
    cells.resize(3 + kFields.size());
    // A packet whose payload cell is empty does not count as a message.
    if (cells[0].empty()) continue;  // a TCP segment without data
    ++messages;
    Bytes message;
    // Hex pairs become bytes; an odd trailing digit is dropped by the i + 1 bound.
    for (std::size_t i = 0; i + 1 < cells[0].size(); i += 2) message.push_back(static_cast<std::uint8_t>(std::stoul(cells[0].substr(i, 2), nullptr, 16)));
    SCOPED_TRACE("message " + hart::hex(message));
    // The _ws.malformed column is filled only for packets tshark marks malformed.
    EXPECT_TRUE(cells[1].empty()) << "tshark marks it malformed";
    // Only the header is read here, to count token-passing PDUs and to note whether an initiate
    // was in the capture.
    if (hart::ip::read_header(message).id == hart::ip::MessageId::TokenPassingPdu) ++commands_seen;
    if (hart::ip::read_header(message).id == hart::ip::MessageId::SessionInitiate) initiate_seen = true;
    // For each field, an empty cell means tshark left it out and it is skipped. A shown value that
    // expected() has no answer for stops the test through ASSERT_TRUE. Any other shown value is
    // compared and recorded as checked.
    for (std::size_t i = 0; i < kFields.size(); ++i) {
      const auto& shown = cells[3 + i];
      const auto want = expected(kFields[i], message);
      if (shown.empty()) {
        // Fields tshark leaves out: the data of a message without a body, the parts of a frame it does not know.
        continue;
      }
      ASSERT_TRUE(want) << "tshark shows " << kFields[i] << " = " << shown << ", which the message does not carry";
      EXPECT_TRUE(same(kFields[i], shown, *want)) << kFields[i] << ": tshark shows \"" << shown << "\", the host sent/decoded \"" << *want << "\"";
      checked.insert(kFields[i]);
    }
  }
  // The counts are of packets carrying data and of token-passing PDUs among them; the caller
  // derives both from the session it ran.
  EXPECT_EQ(messages, messages_want);
  EXPECT_EQ(commands_seen, commands_want);
  // These fields must each have been compared at least once, so a decoder that stops showing one
  // of them is caught; the session-initiate field is excused only when the capture holds no
  // initiate, as in the decrypted capture of a secured session.
  for (const char* f : {"hart_ip.version", "hart_ip.transaction_id", "hart_ip.session_init.inactivity_close_timer", "hart_ip.pt.rsp.pv",
                        "hart_ip.pt.rsp.tag", "hart_ip.pt.rsp.expanded_device_type", "hart_ip.pt.long_address"})
    EXPECT_TRUE(checked.count(f) || (!initiate_seen && std::string(f).starts_with("hart_ip.session_init"))) << f << " was not shown";
  // No packet that tshark marks malformed or warns of.
  EXPECT_EQ(run(tshark + " -Y '_ws.malformed || _ws.expert.severity >= 0x00600000'"), "");
  // Every HART-IP field tshark shows is one this test compares.
  const auto json = run(tshark + " -T json");
  // Every key of the JSON dump that starts with hart_ip. is collected, whether it is a field or a
  // subtree.
  std::set<std::string> shown_fields;
  const std::regex key("\"(hart_ip\\.[a-z0-9_.]+)\"");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), key); it != std::sregex_iterator(); ++it) shown_fields.insert((*it)[1]);
  // An empty set means nothing decoded as HART-IP. Without this check the comparison loop below
  // would pass with nothing in it.
  ASSERT_FALSE(shown_fields.empty());
  shown_fields.erase("hart_ip.data.none");  // the expert note "No data" of a message without a body
  std::erase_if(shown_fields, [](const std::string& f) { return f.ends_with("_tree"); });  // subtrees, not fields
  for (const auto& f : shown_fields)
    EXPECT_TRUE(std::find(kFields.begin(), kFields.end(), f) != kFields.end()) << "tshark shows " << f << ", which this test does not compare";
}


// The parameter is true for UDP and false for TCP.
class TsharkDecodes : public testing::TestWithParam<bool> {};

TEST_P(TsharkDecodes, EveryFieldItShowsIsWhatWasSent) {
  const bool udp = GetParam();
  // command -v prints nothing when tshark is not on the path, and run() then returns "".
  ASSERT_NE(run("command -v tshark"), "") << "tshark is not installed (scripts/setup.sh installs it)";
  // The session: reads of commands 0, 1, 2, 3, 13, 48, a write (18) and command 38.
  simdevice::Device device(settings::parse_access_codes("", "defaults"));
  links::ServerLoop loop;
  // With port 0 the system picks the port; tcp_port() reads it back, and it is used for the UDP
  // link and the tshark port rule too.
  links::HartIpServer server(loop, {.port = 0}, [&](std::span<const std::uint8_t> r) { return device.answer(r); });
  // The loop runs on its own thread until loop.stop() below, before the jthread's destructor joins
  // it.
  std::jthread thread([&] { loop.run(); });
  // The capture is shared with the link, which records the session's packets into it; the file is
  // written only after the link is closed.
  auto capture = std::make_shared<hart::pcap::Capture>();
  {
    auto link = links::make_hart_ip_link({.host = "127.0.0.1", .port = server.tcp_port(), .udp = udp, .capture = capture});
    link->open(hart::deadline_in(2s));
    const hart::UniqueId id{simdevice::kIdentity.manufacturer, simdevice::kIdentity.device_type, simdevice::kIdentity.device_id};
    // The command-0 read goes to polling address 0, because the long address is not yet known to
    // the request.
    link->transfer(hart::encode({.address = hart::Address::polling_address(0)}), hart::deadline_in(2s));
    // The other reads use the long address built from the simulated device's identity.
    for (std::uint8_t c : {1, 2, 3, 13, 48})
      link->transfer(hart::encode({.address = hart::Address::long_address(id), .command = c}), hart::deadline_in(2s));
    // The 21 bytes hold the tag in 6 packed bytes, the descriptor in 12 and the date in 3, the
    // layout expected() reads back for command 18 requests.
    Bytes write(21);
    hart::codec::pack_ascii(std::span(write).first(6), "LT-7");
    hart::codec::pack_ascii(std::span(write).subspan(6, 12), "LEVEL TANK 7");
    hart::codec::put_date(std::span(write).subspan(18, 3), {.day = 2, .month = 5, .year = 2025});
    link->transfer(hart::encode({.address = hart::Address::long_address(id), .command = 18, .data = write}), hart::deadline_in(2s));
    link->transfer(hart::encode({.address = hart::Address::long_address(id), .command = 38}), hart::deadline_in(2s));
    link->close();
  }
  loop.stop();
  const std::string file = testing::TempDir() + (udp ? "session_udp.pcap" : "session_tcp.pcap");
  links::write_capture(*capture, file);
  // The session is the initiate, 8 exchanges (0, 1, 2, 3, 13, 48, 18, 38) and the close: 10
  // requests and 10 replies make 20 messages, and the 8 exchanges give 16 token-passing PDUs.
  check_decoded(file, std::to_string(server.tcp_port()), udp, 20, 16);  // initiate, 8 exchanges and close, each with its response
}

// The test names end in tcp or udp.
INSTANTIATE_TEST_SUITE_P(Transports, TsharkDecodes, testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("udp") : std::string("tcp"); });

// A secured session (TLS 1.3 and 1.2 over TCP, DTLS 1.2 over UDP), decrypted by tshark with the
// session's key log: its records hold exactly the messages that went after the initiate (requests
// and replies, in order), and every field tshark decodes of them is what they carry.
struct Secured {
  // The highest TLS version allowed, 13 or 12, passed to both server and link as tls_max_version.
  int tls_max;
  bool udp;
  const char* name;
};

class TsharkDecrypts : public testing::TestWithParam<Secured> {};

TEST_P(TsharkDecrypts, ASecuredSessionWithItsKeyLog) {
  ASSERT_NE(run("command -v tshark"), "") << "tshark is not installed (scripts/setup.sh installs it)";
  // A 16-byte pre-shared key, given to the server under the identity "operator-7" and to the link
  // with that same identity.
  const Bytes key = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  auto keys = std::make_shared<links::secure::Keys>();
  keys->entries.emplace_back("operator-7", links::secure::Key(key));
  simdevice::Device device(settings::parse_access_codes("", "defaults"));
  links::ServerLoop loop;
  const auto [tls_max, udp, name] = GetParam();
  links::HartIpServer server(loop, {.port = 0, .keys = keys, .tls_max_version = tls_max},
                             [&](std::span<const std::uint8_t> r) { return device.answer(r); });
  std::jthread thread([&] { loop.run(); });
  auto capture = std::make_shared<hart::pcap::Capture>();
  // Gathers the link's key-log lines, one per line, for tshark's tls.keylog_file option.
  std::string keylog;
  std::vector<Bytes> sent, got;  // the frames, without preambles
  {
    auto link = links::make_hart_ip_link({.host = "127.0.0.1",
                                          .port = server.tcp_port(),
                                          .udp = udp,
                                          .capture = capture,
                                          .psk_identity = "operator-7",
                                          .psk_key = links::secure::Key(key),
                                          .tls_max_version = tls_max,
                                          .keylog = [&](const std::string& line) { keylog += line + "\n"; }});
    link->open(hart::deadline_in(2s));
    const hart::UniqueId id{simdevice::kIdentity.manufacturer, simdevice::kIdentity.device_type, simdevice::kIdentity.device_id};
    // Keeps each encoded request and the reply transfer returned, to compare with the decrypted
    // records.
    auto exchange = [&](const hart::Frame& f) {
      sent.push_back(hart::encode(f));
      got.push_back(link->transfer(sent.back(), hart::deadline_in(2s)));
    };
    exchange({.address = hart::Address::polling_address(0)});
    // With the command-0 read this makes 7 exchanges; this session has no write.
    for (std::uint8_t c : {1, 2, 3, 13, 48, 38}) exchange({.address = hart::Address::long_address(id), .command = c});
    link->close();
  }
  loop.stop();
  // Without a key log tshark cannot decrypt, and the message count below would fail with less to
  // tell.
  ASSERT_FALSE(keylog.empty());
  // The parameter's name prefixes the files, so the three runs do not overwrite each other's
  // files.
  const std::string dir = testing::TempDir() + name + "_";
  links::write_capture(*capture, dir + "session.pcap");
  std::ofstream(dir + "keys.log") << keylog;
  const auto port = std::to_string(server.tcp_port());
  const std::string transport = udp ? "udp" : "tcp", secured = udp ? "dtls" : "tls";
  // The port is decoded as TLS or DTLS, and the decrypted content on that port as raw data. -Y
  // data keeps only packets with decrypted data, printing the source port and the data.data bytes.
  const auto fields = run("tshark -r " + dir + "session.pcap -o tls.keylog_file:" + dir + "keys.log -d " + transport + ".port==" + port +
                          "," + secured + " -d " + secured + ".port==" + port + ",data -Y data -T fields -E separator=/t -e " + transport +
                          ".srcport -e data.data 2>/dev/null");
  // The decrypted messages, with who sent them.
  std::vector<std::pair<bool, Bytes>> messages;
  std::istringstream lines(fields);
  std::string line;
  while (std::getline(lines, line)) {
    const auto tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    // A record is from the client when its source port is not the server's.
    const bool from_client = line.substr(0, tab) != port;
    std::stringstream records(line.substr(tab + 1));
    std::string hex;
    // A packet holding several records lists their hex comma-separated, one message each.
    while (std::getline(records, hex, ',')) {
      Bytes m;
      for (std::size_t i = 0; i + 1 < hex.size(); i += 2) m.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
      messages.emplace_back(from_client, m);
    }
  }
  // The 16 messages are 8 requests and 8 replies; the initiate went in the clear before the
  // records, so it is not among them.
  ASSERT_EQ(messages.size(), 16u) << "7 exchanges and the close, each with its response:\n" << fields;
  // Messages alternate request and reply. Only the 7 exchanges in sent are compared here; the
  // close pair at positions 14 and 15 is left to check_decoded.
  for (std::size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE("exchange " + std::to_string(i + 1));
    const auto& [req_from_client, request] = messages[2 * i];
    const auto& [rep_from_client, reply] = messages[2 * i + 1];
    EXPECT_TRUE(req_from_client);
    EXPECT_FALSE(rep_from_client);
    ASSERT_GT(request.size(), hart::ip::kHeaderSize);
    EXPECT_EQ(request[0], hart::ip::kSecuredVersion);
    // The bytes after the HART-IP header must be the frame that was sent, byte for byte; the reply
    // likewise must be what transfer returned.
    EXPECT_EQ(Bytes(request.begin() + hart::ip::kHeaderSize, request.end()), sent[i]) << "the request frame as it was sent";
    EXPECT_EQ(Bytes(reply.begin() + hart::ip::kHeaderSize, reply.end()), got[i]) << "the reply frame as the link took it";
  }
  // The same messages in the clear, for tshark's HART-IP decoder.
  hart::pcap::Capture plain;
  // The client port is arbitrary. The host port is the server's, so the port rule in
  // check_decoded's tshark command matches this capture.
  hart::pcap::Endpoint client{.address = {127, 0, 0, 1}, .port = 49152}, host{.address = {127, 0, 0, 1}, .port = server.tcp_port()};
  if (udp) {
    for (const auto& [from_client, m] : messages) plain.udp(from_client ? client : host, from_client ? host : client, m);
  } else {
    plain.tcp_open(client, host);
    // The flag of each tcp_data call gives the direction: true for client to host.
    for (const auto& [from_client, m] : messages) plain.tcp_data(from_client, m);
    plain.tcp_close(true);
  }
  links::write_capture(plain, dir + "decrypted.pcap");
  // The 16 messages hold 14 token-passing PDUs, from the 7 exchanges; the close and its reply
  // carry none. With no initiate in this capture, the session-init field is excused.
  check_decoded(dir + "decrypted.pcap", port, udp, 16, 14);
}

// Each case names its own test and its file prefix.
INSTANTIATE_TEST_SUITE_P(Tls, TsharkDecrypts,
                         testing::Values(Secured{13, false, "tls13"}, Secured{12, false, "tls12"}, Secured{12, true, "dtls12"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
