/*
 * Builds the CLI11 validators and option declarations that ddhost's commands share, so that a
 * wrong value is refused with a one-line message before any command runs. Each validator is a
 * lambda that returns an empty string to accept a value or a message to refuse it, and CLI11 puts
 * the option's name in front of that message. The add_ functions bind options to fields of the
 * caller's structs or to callbacks, attach these validators, and set which options exclude each
 * other. check_every_option is meant to run once every command is declared: it then gives each
 * option it finds, in every subcommand, a length check or a no-value rule.
 */
#include "cli.hpp"

#include "links/factory.hpp"
#include "online.hpp"

#include <algorithm>
#include <charconv>

#include "host/item_model.hpp"

namespace ddhost {


namespace {

// Empty means the text is within the limit. Every validator that bounds length calls this, so the
// refusal reads the same everywhere: "longer than N characters (M)", with M the actual size.
std::string too_long(const std::string& text) {
  if (text.size() <= kLongestValue) return {};
  return std::string("longer than ")
      .append(std::to_string(kLongestValue))
      .append(" characters (")
      .append(std::to_string(text.size()))
      .append(")");
}

// The message of a UsageError without the option's name that starts it: CLI11 puts it there.
std::string without_option(const std::string& message) {
  // Only the text after the first ": " is kept, and a message without one comes back whole. For
  // example, "--set: bad" becomes "bad".
  auto colon = message.find(": ");
  return colon == std::string::npos ? message : message.substr(colon + 2);
}
}  // namespace


// The range text is built once and captured, so the help description and both refusal messages
// name the same bounds.
CLI::Validator whole_number(std::int64_t lo, std::int64_t hi) {
  const std::string range = std::to_string(lo) + " to " + std::to_string(hi);
  return CLI::Validator(
      [lo, hi, range](std::string& text) -> std::string {
        std::int64_t v = 0;
        // from_chars reads only an optional minus sign and decimal digits. The tests that follow
        // also require that the whole text was read and that it equals v printed back. That
        // refuses leading zeros, a plus sign and "-0": "007" reads as 7 but prints as "7", so it
        // fails. Twenty characters is the most an int64 prints with its sign, so any longer text
        // is refused before it is compared.
        auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        // Plain decimal only: CLI11 itself would read 010 as octal and 0x10 as hexadecimal.
        if (text.size() > 20 || r.ec != std::errc() || r.ptr != text.data() + text.size() || std::to_string(v) != text)
          return "must be a whole number from " + range + ", not " + in_quotes(text);
        // The bounds are tested only on a number that parsed. Accepted text stays as typed, which
        // the test above already forces into plain decimal. With 0 to 63, "64" gives "must be from
        // 0 to 63, not 64".
        if (v < lo || v > hi) return "must be from " + range + ", not " + text;
        return {};
      },
      "a whole number from " + range, "whole number");
}

CLI::Validator path_value() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // The empty case needs its own test, because the length check alone would accept it.
        if (text.empty()) return "needs a path, not an empty text";
        return too_long(text);
      },
      "a path", "path");
}

CLI::Validator setting_value() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // Length is tested before parsing, so an overlong setting gets the common length message
        // rather than a parse error.
        if (auto e = too_long(text); !e.empty()) return e;
        try {
          (void)parse_setting(text);
        } catch (const UsageError& e) {
          // The option name that starts parse_setting's message is cut off, because CLI11 puts the
          // option's name before whatever the validator returns.
          return without_option(e.what());
        }
        return {};
      },
      "NAME=VALUE", "setting");
}

CLI::Validator assignment_value() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        auto eq = text.find('=');
        // Only the shape is checked: an '=' must be present and not first. So "=5" and "x" are
        // refused, while "x=" passes with an empty value, and the value itself is left to whoever
        // reads the assignment.
        if (eq == std::string::npos || eq == 0)
          return std::string("malformed ").append(in_quotes(text)).append(": expected NAME=VALUE");
        return {};
      },
      "NAME=VALUE", "assignment");
}

CLI::Validator kind_value() {
  std::string words;
  // The space-separated kind words become the validator's description. Under the validator name
  // "one of", that list is what the completion script offers.
  for (const auto& k : kKindNames) words.append(words.empty() ? "" : " ").append(k.word);
  return CLI::Validator(
      [](std::string& text) -> std::string {
        try {
          // The text is replaced by the number parse_kind returns, so the bound value receives the
          // code whether a word or a code was typed. parse_kind's message is passed on unchanged.
          text = std::to_string(parse_kind(text));
        } catch (const UsageError& e) {
          return e.what();
        }
        return {};
      },
      words, "one of");
}

CLI::Validator one_of(std::vector<std::string> words, std::string what) {
  std::string listed;
  for (const auto& w : words) listed.append(listed.empty() ? "" : " ").append(w);
  return CLI::Validator(
      [words, what](std::string& text) -> std::string {
        // Only an exact, case-sensitive match is accepted.
        if (std::find(words.begin(), words.end(), text) != words.end()) return {};
        std::string message = std::string("unknown ").append(what).append(" ").append(in_quotes(text));
        if (auto near = nearest(text, words); !near.empty()) return message.append("; did you mean '").append(near).append("'?");
        message += ": use ";
        // The full list is given only when nearest finds no close word. The words are joined with
        // commas and a final "or": for {en, de, fr}, index 1 gets ", " and index 2 gets " or ",
        // giving "en, de or fr".
        for (std::size_t i = 0; i < words.size(); ++i)
          message.append(i == 0 ? "" : i + 1 == words.size() ? " or " : ", ").append(words[i]);
        return message;
      },
      listed, "one of");
}

CLI::Validator language_value() {
  return one_of(std::vector<std::string>(std::begin(kLanguages), std::end(kLanguages)), "language");
}

void check_every_option(CLI::App& app) {
  for (auto* o : app.get_options()) {
    if (o == app.get_help_ptr()) continue;
    // A flag takes at most zero items, so giving it a value is made an error rather than read as
    // an override of the flag.
    if (o->get_items_expected_max() == 0) {
      o->disable_flag_override();  // --json=yes is a mistake, not a way to say --json
    } else {
      // Every option that takes values gets the shared length limit. The empty description keeps
      // this check from adding anything to the option's type name in help.
      o->check(CLI::Validator([](std::string& text) { return too_long(text); }, "", "length"));
    }
  }
  // Only options already declared when this runs are covered, so it has to follow every command's
  // declaration. The filter accepts every subcommand, hidden ones included.
  for (auto* command : app.get_subcommands([](CLI::App*) { return true; })) check_every_option(*command);
}

CLI::Option* add_settings(CLI::App& command, std::vector<Setting>& out, const std::string& name,
                          const std::string& help) {
  return command
      .add_option_function<std::vector<std::string>>(
          name,
          [&out, name](const std::vector<std::string>& texts) {
            // Runs once CLI11 has the option's values, after setting_value accepted each one. out
            // is captured by reference and must outlive parsing, and the option's name is passed
            // along with each text.
            for (const auto& t : texts) out.push_back(parse_setting(t, name));
          },
          help)
      ->type_name("NAME=VALUE")
      ->allow_extra_args(false)  // one NAME=VALUE each time the option is given
      ->check(setting_value());
}

CLI::Option* add_language(CLI::App& command, std::string& out) {
  return command.add_option("--lang", out, "the language of labels and texts: en (default), de, fr, es, it or nl")
      ->type_name("L")
      ->check(language_value());
}

CLI::Option* add_device(CLI::App& command, std::string& path, const std::string& help) {
  return command.add_option("--device", path, help)->type_name("FILE")->check(path_value());
}

void add_link(CLI::App& command, LinkChoice& choice, const std::string& device_help) {
  // The link text is parsed as a URL during validation, after the common length check. A malformed
  // link therefore fails at parse time with the URL parser's own message.
  auto* link = command
                   .add_option("--link", choice.link,
                               "the device's link: sim: (the simulated transmitter, the default), sim:FILE[?address=N], "
                               "hart-ip://HOST[:PORT][?udp][&psk=IDENTITY], serial:PATH[?rts[=low]][&rts_on=MS][&rts_off=MS][&address=N]")
                   ->type_name("URL")
                   ->check(CLI::Validator(
                       [](std::string& text) -> std::string {
                         if (auto e = too_long(text); !e.empty()) return e;
                         try {
                           (void)links::parse_url(text);
                         } catch (const links::UrlError& e) {
                           return e.what();
                         }
                         return {};
                       },
                       "URL", "link"));
  // Each of --device and --link excludes the other. With neither given, LinkChoice::url() yields
  // "sim:", the simulated transmitter.
  auto* device = add_device(command, choice.device, device_help + " (the short form of --link sim:FILE)");
  device->excludes(link);
  link->excludes(device);
  add_pcap(command, choice.pcap);
  // Secured links (?psk=IDENTITY): where the key is, and where the session secrets may go.
  command
      .add_option_function<std::string>(
          "--psk-file", [](const std::string& path) { secure_link_files().psk_file = path; },
          "the key file of a secured link (hart-ip://...?psk=IDENTITY): one \"IDENTITY KEYHEX\" a line, readable by its "
          "owner alone (default: $XDG_CONFIG_HOME/ddhost/psk)")
      ->type_name("FILE")
      ->check(path_value());
  // Like --psk-file and --keylog, this writes through a callback into secure_link_files() or
  // link_notices_shown() rather than into choice, and it does so while the command line is parsed.
  command.add_flag_callback(
      "-v,--verbose", [] { link_notices_shown() = true; },
      "also tells what the link reports beyond its failures: a server's warning, the inactivity timer it set, all "
      "sessions in use, the secured session's cipher suite");
  command
      .add_option_function<std::string>(
          "--keylog", [](const std::string& path) { secure_link_files().keylog = path; },
          "writes the secured sessions' secrets to FILE (mode 0600) in the key-log format Wireshark and tshark read; "
          "whoever holds FILE can read the sessions' captures")
      ->type_name("FILE")
      ->check(path_value());
}

CLI::Option* add_pcap(CLI::App& command, std::string& path) {
  return command
      .add_option("--pcap", path,
                  "writes the session's traffic to FILE as a pcap capture (HART-IP as it went; a serial or simulated "
                  "link's frames as HART-IP messages), also when the command fails")
      ->type_name("FILE")
      ->check(path_value());
}

CLI::Option* add_frames(CLI::App& command, bool& out) {
  return command.add_flag("--frames", out, "prints every request and reply frame in hex with its decoded fields");
}

void add_addressing(CLI::App& command, Addressing& out) {
  // Accepts plain decimal from 0 to 63 only, through whole_number.
  auto* address = command.add_option("--address", out.address, "the device's polling address, 0 (default) to 63")
                      ->type_name("N")
                      ->check(whole_number(0, 63));
  auto* tag = command
                  .add_option("--tag", out.tag, "finds the device by its HART tag (command 11) instead of its address")
                  ->type_name("TAG")
                  ->check(CLI::Validator(
                      [](std::string& text) -> std::string {
                        // The tag is rewritten in place: lowercase letters become capitals before
                        // the range test, so "tt-1" is stored as "TT-1". Any character outside
                        // 0x20 to 0x5f, 64 characters in all, is refused, and so is every byte
                        // above 0x7f whether char is signed or not.
                        if (text.empty() || text.size() > 8) return "a tag has 1 to 8 characters, not " + in_quotes(text);
                        for (char& c : text) {
                          if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');  // packed ASCII holds capitals
                          if (c < 0x20 || c > 0x5f) return "a tag holds capitals, digits and signs, not " + in_quotes(text);
                        }
                        return {};
                      },
                      "a tag", "tag"));
  // The address and the tag are declared exclusive, so a device is chosen by one of them only.
  address->excludes(tag);
}

}  // namespace ddhost
