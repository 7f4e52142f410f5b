// ddhost identify: who is at the end of a link — any HART device, described here or not.
#include <cstdio>
#include <iostream>
#include <sstream>

#include "commands.hpp"
#include "hart/codec.hpp"
#include "online.hpp"

namespace ddhost {

namespace {

struct IdentifyOptions {
  LinkChoice link;
  Addressing addressing;
  bool frames = false;
};

// A device's text as it may be shown: trailing spaces and NULs gone, control characters as '?'.
std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  for (auto& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return text;
}

std::string hex_of(std::uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
  return text;
}

}  // namespace

std::string identify_text(Session& s, Online& online) {
  auto& master = online.master();
  const auto id = master.identify();
  // The tag (command 13) and the long tag (command 20, universal revision 6 on) are universal:
  // every device answers them alike, described here or not.
  std::string tag, long_tag;
  if (auto r = master.exchange(13); !r.failed && r.response_code == 0 && r.data.size() >= 6)
    tag = trimmed(hart::codec::unpack_ascii(std::span(r.data).first(6)));
  if (id.universal_revision >= 6)
    if (auto r = master.exchange(20); !r.failed && r.response_code == 0 && r.data.size() >= 32)
      long_tag = trimmed(hart::codec::get_latin1(std::span(r.data).first(32)));

  std::ostringstream out;
  auto line = [&out](const char* what, const std::string& value) { out << "  " << what << std::string(22 - std::string(what).size(), ' ') << value << "\n"; };
  out << "device at " << online.where() << ", polling address " << static_cast<unsigned>(master.polling_address) << "\n";
  line("maker", maker_text(id.manufacturer));
  line("device type", std::to_string(id.device_type) + " (" + hex_of(id.device_type, id.universal_revision >= 7 ? 4 : 2) + ")");
  line("device id", std::to_string(id.device_id) + " (" + hex_of(id.device_id, 6) + ")");
  line("universal revision", std::to_string(id.universal_revision));
  line("device revision", std::to_string(id.device_revision));
  line("software revision", std::to_string(id.software_revision));
  line("hardware revision", std::to_string(id.hardware_revision));
  line("request preambles", std::to_string(id.request_preambles));
  if (id.response_preambles) line("response preambles", std::to_string(*id.response_preambles));
  if (id.configuration_change_counter) line("configuration changes", std::to_string(*id.configuration_change_counter));
  if (id.extended_status) line("extended status", hex_of(*id.extended_status, 2));
  if (id.private_label) line("private label", maker_text(*id.private_label));
  if (id.device_profile) line("device profile", std::to_string(*id.device_profile));
  line("tag", "\"" + tag + "\"");
  if (!long_tag.empty()) line("long tag", "\"" + long_tag + "\"");
  for (const auto& m : id.missing) line("not in its reply", m);
  if (describes(s, id))
    out << "this component describes the device\n";
  else
    out << "this component does not describe the device: " << described_text(s) << "\n";
  return out.str();
}

namespace {

int run_identify(const std::string& library, const IdentifyOptions& o) {
  Session s(library);
  Online online(s, links::parse_url(o.link.url()), o.frames, o.addressing, /*require_described=*/false);
  const auto text = identify_text(s, online);  // the frames, if asked for, go first
  std::cout << text;
  return kExitOk;
}

}  // namespace

Command add_identify(CLI::App& ddhost) {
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
