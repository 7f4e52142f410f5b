// ddhost identify and scan: who is at the end of a link — any HART device, described here or not.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <vector>

#include "commands.hpp"
#include "hart/codec.hpp"
#include "hart/manufacturers.hpp"
#include "documents.hpp"
#include "online.hpp"
#include "scan.hpp"

namespace ddhost {

namespace {

// Implements the identify and scan commands. identify opens a link without requiring the device to
// be described and reads its command 0 identity, tag and long tag through identify_text. When the
// device was found by its tag, polling_address_of also searches for its polling address. scan
// polls addresses 0 to 15, or 0 to 63, through scan() and prints each answer or one JSON document.
// add_identify and add_scan declare the options and return each command with a runner that shares
// its options object with the parser.
struct IdentifyOptions {
  LinkChoice link;
  Addressing addressing;
  bool frames = false;
};

struct ScanOptions {
  LinkChoice link;
  bool all_addresses = false;
  bool frames = false;
  bool json = false;
  std::int64_t timeout_ms = 300;
};

// A device's text as it may be shown: trailing spaces and NULs gone, control characters as '?'.
std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  // Bytes below 0x20 and DEL become '?', so no control character reaches the terminal when the
  // text is printed.
  for (auto& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return text;
}

std::string hex_of(std::uint32_t value, int digits) {
  char text[16];
  // `digits` sets the width of the zero padding: hex_of(0x2A, 4) gives "0x002A".
  std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
  return text;
}

// The polling address of a device found by its tag (command 11 goes to the broadcast address):
// command 7 where its universal revision has it (6 on), else command 0 at each polling address
// until the device answers there. Nothing when it answers at none.
std::optional<int> polling_address_of(refhost::HartMaster& master) {
  const auto id = master.identify();
  // Command 7's first data byte holds the address in its low six bits, 0 to 63. A failed exchange
  // or an error response code falls through to the search.
  if (id.universal_revision >= 6)
    if (auto r = master.exchange(7); !r.failed && r.response_code == 0 && !r.data.empty()) return r.data[0] & 0x3F;
  refhost::HartMaster::Mute mute(master);
  // The tag, retries and timeout are saved, then cleared or shortened so that each probe goes to
  // one polling address, once, with 300 ms to answer. They are restored after the search.
  const auto tag = master.tag;
  const auto retries = master.retries;
  const auto timeout = master.reply_timeout;
  master.tag.clear();
  master.retries = 0;
  master.reply_timeout = std::chrono::milliseconds(300);
  std::optional<int> found;
  // Revision 6 and later allow addresses 0 to 63, older revisions 0 to 15. The loop stops at the
  // first address whose answer carries the same device id and device type.
  for (int address = 0; address <= (id.universal_revision >= 6 ? 63 : 15) && !found; ++address) {
    master.forget_device();
    master.polling_address = static_cast<std::uint8_t>(address);
    try {
      if (master.identify().unique.device_id == id.unique.device_id && master.identify().unique.device_type == id.unique.device_type)
        found = address;
    } catch (const hart::LinkError&) {
      // nobody there, or not this device
    }
  }
  master.forget_device();
  master.tag = tag;
  master.retries = retries;
  master.reply_timeout = timeout;
  // After the saved settings are restored, polling address 0 is set and identify is called once
  // more before returning.
  master.polling_address = 0;
  master.identify();
  return found;
}

}  // namespace

std::string identify_text(Session& s, Online& online) {
  auto& master = online.master();
  const auto id = master.identify();
  // The tag (command 13) and the long tag (command 20, universal revision 6 on) are universal:
  // every device answers them alike, described here or not.
  std::string tag, long_tag;
  // The tag needs at least 6 data bytes of packed ASCII. A failed or short reply leaves it empty,
  // and it is then shown as "".
  if (auto r = master.exchange(13); !r.failed && r.response_code == 0 && r.data.size() >= 6)
    tag = trimmed(hart::codec::unpack_ascii(std::span(r.data).first(6)));
  if (id.universal_revision >= 6)
    if (auto r = master.exchange(20); !r.failed && r.response_code == 0 && r.data.size() >= 32)
      long_tag = trimmed(hart::codec::get_latin1(std::span(r.data).first(32)));

  std::ostringstream out;
  // Each label is padded to 22 columns so that the values line up; every label used here is
  // shorter than that.
  auto line = [&out](const char* what, const std::string& value) { out << "  " << what << std::string(22 - std::string(what).size(), ' ') << value << "\n"; };
  // An empty tag means the device was reached by its polling address; otherwise the address is
  // searched for.
  if (master.tag.empty()) {
    out << "device at " << online.where() << ", polling address " << static_cast<unsigned>(master.polling_address) << "\n";
  } else {
    const auto address = polling_address_of(master);
    out << "device at " << online.where() << ", found by its tag \"" << master.tag << "\" at "
        << (address ? "polling address " + std::to_string(*address) : std::string("a polling address it does not tell")) << "\n";
  }
  line("maker", maker_text(id.manufacturer));
  // Device types get four hex digits from universal revision 7 on, and two before that.
  line("device type", std::to_string(id.device_type) + " (" + hex_of(id.device_type, id.universal_revision >= 7 ? 4 : 2) + ")");
  line("device id", std::to_string(id.device_id) + " (" + hex_of(id.device_id, 6) + ")");
  line("universal revision", std::to_string(id.universal_revision));
  line("device revision", std::to_string(id.device_revision));
  line("software revision", std::to_string(id.software_revision));
  line("hardware revision", std::to_string(id.hardware_revision));
  line("request preambles", std::to_string(id.request_preambles));
  // These fields are printed only when the identity holds them.
  if (id.response_preambles) line("response preambles", std::to_string(*id.response_preambles));
  if (id.configuration_change_counter) line("configuration changes", std::to_string(*id.configuration_change_counter));
  if (id.extended_status) line("extended status", hex_of(*id.extended_status, 2));
  if (id.private_label) line("private label", maker_text(*id.private_label));
  if (id.device_profile) line("device profile", std::to_string(*id.device_profile));
  line("tag", "\"" + tag + "\"");
  if (!long_tag.empty()) line("long tag", "\"" + long_tag + "\"");
  for (const auto& m : id.missing) line("not in its reply", m);
  // A device this component does not describe is still shown, because the link was opened with
  // require_described false.
  if (describes(s, id))
    out << "this component describes the device\n";
  else
    out << "this component does not describe the device: " << described_text(s) << "\n";
  return out.str();
}

namespace {

int run_identify(const std::string& library, const IdentifyOptions& o) {
  Session s(library);
  Online online(s, links::parse_url(o.link.url()),
                {.frames = o.frames, .addressing = o.addressing, .pcap = o.link.pcap, .require_described = false});
  const auto text = identify_text(s, online);  // the frames, if asked for, go first
  std::cout << text;
  return kExitOk;
}

// A polling address that answered command 0: the device, or why its answer could not be taken.
int run_scan(const std::string& library, const ScanOptions& o) {
  Session s(library);
  const auto url = links::parse_url(o.link.url());
  OnlineOptions options;  // (a designated initializer without the addressing trips gcc's maybe-uninitialized)
  options.frames = o.frames;
  options.pcap = o.link.pcap;
  options.require_described = false;
  Online online(s, url, options);
  // --all-addresses widens the last polled address from 15 to 63.
  const int last = o.all_addresses ? 63 : 15;
  // A link that cannot be opened or breaks ends the scan (exit status 4).
  const auto answers = scan(s, online, {std::chrono::milliseconds(o.timeout_ms), last});
  // An address counts as found when it has a decoded identity, and as damaged when it reported a
  // communication error.
  std::size_t found = 0, damaged = 0;
  for (const auto& a : answers) {
    found += a.id ? 1 : 0;
    damaged += a.comm_error != 0 ? 1 : 0;
  }
  const auto range = "polling addresses 0 to " + std::to_string(last);
  if (o.json) {
    std::cout << scan_document(answers, online.where(), last).dump() << "\n";
  } else {
    std::cout << "scan of " << online.where() << ", " << range << "\n";
    for (const auto& a : answers) {
      // Addresses below 10 get one more space, so single- and two-digit addresses stay aligned.
      std::cout << "  " << a.address << (a.address < 10 ? "   " : "  ");
      if (!a.id) {
        // Without a decoded identity, `trouble` says why: either the communication error, or why
        // the answer could not be taken.
        std::cout << (a.comm_error != 0 ? "answered with a " : "an answer that could not be taken: ") << a.trouble << "\n";
        continue;
      }
      const auto& id = *a.id;
      std::cout << maker_text(id.manufacturer) << ", device type " << id.device_type << " ("
                << hex_of(id.device_type, id.universal_revision >= 7 ? 4 : 2) << "), device id " << id.device_id << " ("
                << hex_of(id.device_id, 6) << "), universal revision " << static_cast<int>(id.universal_revision) << ": "
                << (a.described ? "described here" : "not described here") << "\n";
    }
    // For 2 devices and 1 damaged address this prints "2 devices answered, 1 address answered with
    // a communication error ...", ending with the note about silent addresses.
    std::cout << (found == 0 ? std::string("no device") : std::to_string(found) + (found == 1 ? " device" : " devices"))
              << " answered"
              << (damaged == 0 ? std::string()
                               : ", " + std::to_string(damaged) + (damaged == 1 ? " address" : " addresses") +
                                     " answered with a communication error (the request reached the device damaged)")
              << "; the other addresses were silent\n";
  }
  // A scan that found no device exits with kExitLink, the same status as a broken link.
  return found == 0 ? kExitLink : kExitOk;
}

}  // namespace

Command add_scan(CLI::App& ddhost) {
  // Shared with the runner, which reads the values CLI11 stored here during parsing.
  auto o = std::make_shared<ScanOptions>();
  auto* cmd = ddhost.add_subcommand("scan", "which polling addresses of a link answer, and with which device");
  cmd->footer(
      "Polls polling addresses 0 to 15 (0 to 63 with --all-addresses) with command 0, once each,\n"
      "waiting --timeout milliseconds for an answer, and lists each device that answers: its\n"
      "address, maker, device type, device id and universal revision, and whether this component\n"
      "describes it. Only command 0 is sent. A link that cannot be opened or breaks ends the scan\n"
      "with status 4, as does a scan that no device answered.\n");
  add_link(*cmd, o->link, "the simulated device kept in FILE");
  cmd->add_flag("--all-addresses", o->all_addresses, "polls polling addresses 0 to 63 instead of 0 to 15");
  // whole_number(20, 10000) holds --timeout to the range its description states.
  cmd->add_option("--timeout", o->timeout_ms, "how long each address is given to answer, 20 to 10000 ms (default 300)")
      ->type_name("MS")
      ->check(whole_number(20, 10000));
  add_frames(*cmd, o->frames);
  cmd->add_flag("--json", o->json, "one JSON document: each polling address that answered, with its device");
  return {cmd, [o](const std::string& library) { return run_scan(library, *o); }};
}

Command add_identify(CLI::App& ddhost) {
  // Shared with the runner, as for scan, so the parsed link, addressing and frames reach
  // run_identify.
  auto o = std::make_shared<IdentifyOptions>();
  auto* cmd = ddhost.add_subcommand("identify", "who is at the end of a link: maker, device type, revisions, tag");
  cmd->footer(
      "Finds the device with command 0 at the link's polling address and shows what it says of\n"
      "itself (decoded by its universal revision, 5 to 7), its tag (command 13) and long tag\n"
      "(command 20, revision 6 on), and whether this component describes it. Any HART device\n"
      "answers; only command 0, 13 and 20 are sent, nothing is written.\n");
  add_link(*cmd, o->link, "the simulated device kept in FILE");
  add_addressing(*cmd, o->addressing);
  add_frames(*cmd, o->frames);
  return {cmd, [o](const std::string& library) { return run_identify(library, *o); }};
}

}  // namespace ddhost
