#pragma once
// Command-line plumbing shared by the commands of ddhost: CLI11 declares every command's options
// and positionals; the values they take are checked here, so that a wrong command line fails
// with one line that names the option before anything runs.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "usage.hpp"

namespace ddhost {

// One command of ddhost: its CLI11 subcommand, and what runs it once the whole command line is
// parsed, with the component's path. Each command's file has
//   Command add_NAME(CLI::App& ddhost);
// which declares the subcommand with its options and positionals (filling an options struct the
// runner holds), and main.cpp lists it once.
struct Command {
  CLI::App* app;
  std::function<int(const std::string& library)> run;
};

// Checks of values, for CLI::Option::check (or transform, where they rewrite the value). Their
// messages follow the option's name: "--abort-at: must be a whole number from 1 to 100000, ...".
CLI::Validator whole_number(std::int64_t lo, std::int64_t hi);  // rewrites it in plain decimal
CLI::Validator path_value();                                    // not empty, at most kLongestValue
CLI::Validator setting_value();                                 // NAME=VALUE, as parse_setting reads it
CLI::Validator assignment_value();  // NAME=VALUE with VALUE as the user types it (write)
CLI::Validator kind_value();                                    // a kind word or code; rewritten as the code
// One of `words`; the completion script offers them.
CLI::Validator one_of(std::vector<std::string> words, std::string what);
CLI::Validator language_value();  // one_of(kLanguages)

// What every option of ddhost and its commands keeps to, once they are declared: no value longer
// than kLongestValue, no value for a flag.
void check_every_option(CLI::App& ddhost);

// "--set NAME=VALUE", repeatable, each parsed into `out` (or --device-set, with its own help).
CLI::Option* add_settings(CLI::App& command, std::vector<Setting>& out, const std::string& name = "--set",
                          const std::string& help = "sets a host value first: 5, 4.5, or typed i16:5, i32:5, "
                                                    "f64:4.5, u8:3, bool:true, text:abc");
// "--lang L", default en.
CLI::Option* add_language(CLI::App& command, std::string& out);
// "--device FILE": the simulated device kept in a file; empty when not given.
CLI::Option* add_device(CLI::App& command, std::string& path, const std::string& help);
// Where an online command goes: --link URL, or --device FILE (the short form of sim:FILE), or
// else the simulated transmitter in its factory state.
struct LinkChoice {
  std::string link;    // --link URL
  std::string device;  // --device FILE
  std::string pcap;    // --pcap FILE
  std::string url() const { return !link.empty() ? link : "sim:" + device; }
};
// "--link URL" and "--device FILE", which exclude each other, and "--pcap FILE".
void add_link(CLI::App& command, LinkChoice& choice, const std::string& device_help);
// "--pcap FILE": the session's traffic as a capture file.
CLI::Option* add_pcap(CLI::App& command, std::string& path);
// "--frames": every request and reply frame in hex.
CLI::Option* add_frames(CLI::App& command, bool& out);

// "--address N" (0 to 63) and "--tag TAG", one or the other.
void add_addressing(CLI::App& command, Addressing& out);

// What a command line says wrong, as one line that names the option or word (CLI11's own texts
// said the way ddhost says the rest); a misspelt command or option gets the nearest one named.
std::string usage_message(const CLI::App& ddhost, const CLI::ParseError& error);
// Words CLI11 left over: an unknown command or option, or an argument too many. Throws UsageError.
void refuse_leftovers(const CLI::App& ddhost);

// Help in ddhost's own layout: a usage line made from the declared options, the command's
// explanation (its footer), the options with their help.
class HelpFormatter : public CLI::FormatterBase {
 public:
  std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override;
};

// The usage line of a command, made from its declarations.
std::string usage_line(const CLI::App& command, const std::string& prefix);

// The bash completion script for ddhost, made from the same declarations: commands, their
// options, values of options and positionals that are one of a list, files and directories.
std::string bash_completion(CLI::App& ddhost);
// The hidden command "completion bash" that prints it.
Command add_completion(CLI::App& ddhost);

}  // namespace ddhost
