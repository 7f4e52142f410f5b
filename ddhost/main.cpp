// ddhost: the command-line host of the level transmitter's device-description component.
#include <cstdio>
#include <cstring>
#include <iostream>

#include "commands.hpp"
#include "loader.hpp"
#include "version.hpp"
#include "platform/errors.hpp"

namespace ddhost {
namespace {

const Command kCommands[] = {
    {"info", "identity, standard menu entries, resources and version",
     "usage: ddhost info [--icons DIR]\n"
     "  Shows the device identity, the menus of the host's standard menu entries 1 to 12,\n"
     "  the library's classes, resources and version block.\n"
     "  --icons DIR   also writes manufacturer.png (32 x 32) and device.png (48 x 48) into DIR\n",
     run_info},
    {"items", "registered items in registration order, with kind codes",
     "usage: ddhost items [--kind K]\n"
     "  Lists every registered item: position, kind code, kind and name.\n"
     "  --kind K   only items of kind K (variable, command, menu, method, refresh, unit,\n"
     "             array, collection, or a kind code)\n",
     run_items},
    {"describe", "attributes of items as the host holds them",
     "usage: ddhost describe [NAME...] [--kind K] [--lang L] [--unit-names] [--set NAME=VALUE]... [--json]\n"
     "  Asks the component for the attributes (and, for variables and methods, the validity)\n"
     "  of the named items, or of every item (of kind K), and shows them. A variable reads as\n"
     "  a parameter: label, value with unit and format, range, access and why, validity,\n"
     "  enumeration or bit texts, actions and help, in one language (--lang en|de|fr|es|it|nl).\n"
     "  A status byte lists its bits, the set ones marked [x] with what they mean for the\n"
     "  outputs (--set device_status=u8:80).\n"
     "  --unit-names       unit codes with their full names (\"m (Meters)\")\n"
     "  --set NAME=VALUE   sets a host value first: 958, 4.5, or typed i16:5, i32:958,\n"
     "                     f64:4.5, u8:3, bool:true, text:abc\n"
     "  --json             the JSON description instead of text\n",
     run_describe},
    {"menu", "the menu tree, in one language",
     "usage: ddhost menu [NAME] [--offline] [--lang en|de|fr|es|it|nl] [--set NAME=VALUE]...\n"
     "  Draws the menu tree from root_menu (offline_root_menu with --offline, or NAME),\n"
     "  following submenus: [menu] and [method] mark entries that are not variables,\n"
     "  [read-only] entries the host shows but does not offer to change. Labels are shown in\n"
     "  one language: its section, else the default text, else English (default: en).\n"
     "  The service menu appears while parOperationCode holds an access code or\n"
     "  PrintActivate is above 0 (--set parOperationCode=976).\n",
     run_menu},
    {"trace", "the host calls of one request",
     "usage: ddhost trace OPERATION NAME [--set NAME=VALUE]...\n"
     "  Makes one data model request for the item NAME and prints every call the component\n"
     "  made on the host's objects, one line each. OPERATION is one of ComputeVarAttrs,\n"
     "  ComputeVarType, ComputeVarValidity, ComputeCmdAttrs, ComputeMenuAttrs,\n"
     "  ComputeMethodAttrs, ComputeMethodValidity, ComputeArrayAttrs, ComputeCollectionAttrs,\n"
     "  ComputeRefreshSpecifier, ComputeUnitSpecifier, ExecuteMethodBody.\n",
     run_trace},
    {"run", "run a method body and show its exchanges and saved values",
     "usage: ddhost run METHOD [--set NAME=VALUE]... [--device FILE] [--device-set NAME=VALUE]...\n"
     "                 [--context N] [--abort-at N] [--cancel] [--scripted] [--frames] [--trace] [--json]\n"
     "  Runs the method's body against the simulated transmitter (through the host's HART master),\n"
     "  after reading the device's parameters and table rows into the host, and shows as it goes\n"
     "  each exchange with the fields sent and received, the questions and messages, status and\n"
     "  progress of the table view, the abort methods that ran, and at the end what was saved.\n"
     "  --set NAME=VALUE         a host value, set after the device's values are read\n"
     "  --device FILE            the simulated device kept in FILE (created on the first change)\n"
     "  --device-set NAME=VALUE  puts the device in a state first: a parameter (parLevelUllageMode,\n"
     "                           parOperationCode ...) or a table row (LEInputLevelManual_1_5 ...)\n"
     "  --context N              the context code the method is told (default 0)\n"
     "  --abort-at N             the N-th exchange raises the host's abort flag\n"
     "  --cancel                 the user cancels the first question the method asks\n"
     "  --scripted               a scripted link instead of the device: every exchange succeeds, no data\n"
     "  --frames                 prints every request and reply frame in hex with its decoded fields\n"
     "  --trace                  also prints every host call the body made\n"
     "  --json                   the run as one JSON object (events, saved values, abort, messages)\n",
     run_method},
    {"read", "read variables from the device",
     "usage: ddhost read NAME... [--device FILE] [--frames] [--lang L]\n"
     "  Reads each variable from the simulated transmitter through the command that carries it\n"
     "  (174 by parameter number for device parameters, the universal commands for the standard\n"
     "  variables) and shows it as describe does.\n"
     "  --device FILE  the simulated device kept in FILE; without it, a device in its factory state\n"
     "  --frames       prints every request and reply frame in hex with its decoded fields\n",
     run_read},
    {"write", "write variables to the device, in the order given",
     "usage: ddhost write NAME=VALUE... [--device FILE] [--frames]\n"
     "  Writes each value through 175 or the universal write command, in the order given, after\n"
     "  checking type, range and write access as the component describes them at that moment\n"
     "  (so parOperationCode=958 first opens what follows it). A value refused here is not sent;\n"
     "  a value the device refuses is reported with its response code; nothing after it is sent.\n"
     "  --device FILE  the simulated device kept in FILE (every change replaces it atomically)\n"
     "  --frames       prints every request and reply frame in hex with its decoded fields\n",
     run_write},
};

void usage(std::ostream& out) {
  out << "usage: ddhost [--library PATH] COMMAND [ARGS]\n"
         "       ddhost [--library PATH] --version\n"
         "  Loads the component (default: the one installed or built with this ddhost),\n"
         "  registers it, creates its classes and drives them as a host does. --version shows\n"
         "  ddhost's version and the component's identity and version block.\n\ncommands:\n";
  for (const auto& c : kCommands) out << "  " << c.name << std::string(10 - std::strlen(c.name), ' ') << c.summary << "\n";
  out << "\n'ddhost COMMAND --help' tells more. Exit status: 0 done, 1 failed, 2 wrong command line.\n";
}

int main_impl(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  Args global(words);
  std::string library = default_library();
  // Global options come before the command.
  std::size_t at = 0;
  bool version = false;
  bool library_given = false;
  while (at < words.size() && words[at].rfind("--", 0) == 0) {
    if (words[at] == "--help" || words[at] == "-h") {
      usage(std::cout);
      return kExitOk;
    }
    if (words[at] == "--library" || words[at].rfind("--library=", 0) == 0) {
      bool joined = words[at] != "--library";
      if (!joined && at + 1 >= words.size()) throw UsageError("--library needs a path");
      if (library_given) throw UsageError("--library given more than once");
      library = joined ? words[at].substr(10) : words[at + 1];
      if (library.empty()) throw UsageError("--library needs a path, not an empty text");
      library_given = true;
      at += joined ? 1 : 2;
    } else if (words[at] == "--version") {
      version = true;
      at += 1;
    } else {
      throw UsageError("unknown option " + words[at]);
    }
  }
  if (version) {
    if (at < words.size()) throw UsageError("--version takes no command");
    return run_version(library);
  }
  if (at >= words.size()) {
    usage(std::cerr);
    return kExitUsage;
  }
  const std::string name = words[at];
  for (const auto& c : kCommands) {
    if (name != c.name) continue;
    std::vector<std::string> rest(words.begin() + static_cast<long>(at) + 1, words.end());
    for (const auto& w : rest)
      if (w == "--help" || w == "-h") {
        std::cout << c.usage;
        return kExitOk;
      }
    Args args(rest);
    return c.run(library, args);
  }
  throw UsageError("unknown command \"" + name + "\"");
}

}  // namespace
}  // namespace ddhost

namespace {

// A message as it may be shown on a terminal: what the user typed comes back in it, so control
// characters are escaped and an overlong message is cut.
std::string printable(std::string_view message) {
  constexpr std::size_t kLongest = 400;
  std::string out;
  for (char ch : message.substr(0, kLongest)) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    } else {
      out += ch;
    }
  }
  if (message.size() > kLongest) out += "...";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  int status = ddhost::kExitFailure;
  try {
    status = ddhost::main_impl(argc, argv);
  } catch (const ddhost::UsageError& e) {
    std::cerr << "ddhost: " << printable(e.what()) << " (see ddhost --help)\n";
    return ddhost::kExitUsage;
  } catch (const ddhost::LoadError& e) {
    std::cerr << "ddhost: " << printable(e.what()) << "\n";
    return ddhost::kExitFailure;
  } catch (const platform::Error& e) {
    std::cerr << "ddhost: the request failed: " << printable(e.what()) << "\n";
    return ddhost::kExitFailure;
  } catch (const std::exception& e) {
    std::cerr << "ddhost: " << printable(e.what()) << "\n";
    return ddhost::kExitFailure;
  }
  // Output that could not be written (a full disk, a closed pipe) is a failure, not a success.
  std::cout.flush();
  if (!std::cout || std::fflush(stdout) != 0) {
    std::cerr << "ddhost: the output could not be written\n";
    return ddhost::kExitFailure;
  }
  return status;
}
