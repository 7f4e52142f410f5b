// ddhost: the command-line host of the level transmitter's device-description component.
#include <algorithm>
#include <cstdio>
#include <iostream>

#include "commands.hpp"
#include "hart/link.hpp"
#include "documents.hpp"
#include "loader.hpp"
#include "online.hpp"
#include "history_recording.hpp"
#include "version.hpp"
#include "platform/errors.hpp"

namespace ddhost {
namespace {

// Whether `name` is an option of ddhost or of one of its commands that takes a value.
bool takes_value(CLI::App& app, const std::string& name) {
  if (auto* o = app.get_option_no_throw(name); o != nullptr && o->get_items_expected_max() > 0) return true;
  for (auto* command : app.get_subcommands([](CLI::App*) { return true; }))
    if (takes_value(*command, name)) return true;
  return false;
}

// The words of the command line, as CLI11 takes them (from the back). "--name=" gives an empty
// value, as "--name ''" does; CLI11 would take the next word instead.
std::vector<std::string> words_of(CLI::App& app, int argc, char** argv) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    std::string w = argv[i];
    if (w.size() > 3 && w.rfind("--", 0) == 0 && w.find('=') == w.size() - 1 &&
        takes_value(app, w.substr(0, w.size() - 1))) {
      w.pop_back();
      words.push_back(w);
      words.emplace_back();
    } else {
      words.push_back(std::move(w));
    }
  }
  std::reverse(words.begin(), words.end());
  return words;
}

int main_impl(int argc, char** argv) {
  CLI::App app(
      "Loads the component (default: the one installed or built with this ddhost),\n"
      "registers it, creates its classes and drives them as a host does. --version shows\n"
      "ddhost's version and the component's identity and version block.\n",
      "ddhost");
  app.formatter(std::make_shared<HelpFormatter>());
  app.allow_extras();              // left-over words are refused by refuse_leftovers, with a suggestion
  app.require_subcommand(0, 1);    // one command; words after it are its own
  std::string library;
  bool version = false;
  app.add_option("--library", library, "loads the component from PATH instead of the default")
      ->type_name("PATH")
      ->check(path_value());
  app.add_flag("--version", version, "shows ddhost's version and the component's identity and version block");
  std::string history_where;
  bool no_history = false;
  auto* history = app.add_option("--history", history_where,
                                 "records the device's changes in FILE (SQLite) or on a PostgreSQL server "
                                 "(postgresql://...) instead of $DDHOST_HISTORY or the user's data folder")
                      ->type_name("FILE|URL")
                      ->check(path_value());
  app.add_flag("--no-history", no_history, "changes devices without recording them in their history, and says so")
      ->excludes(history);

  // The commands, each declared in its own file; a new one is one more line here.
  const std::vector<Command> commands = {
      add_info(app), add_items(app), add_describe(app), add_menu(app), add_methods(app),
      add_trace(app), add_run(app),  add_read(app),     add_write(app), add_status(app),
      add_upload(app), add_download(app), add_recover(app), add_diff(app), add_set(app), add_sheet(app), add_simulate(app), add_serve(app), add_identify(app), add_scan(app),
      add_history(app),
      add_completion(app),
  };
  check_every_option(app);
  // After the commands: they would take it over.
  app.footer("'ddhost COMMAND --help' tells more.\n\n" + exit_status_table());

  auto words = words_of(app, argc, argv);
  try {
    app.parse(words);
  } catch (const CLI::CallForHelp&) {
    if (app.get_subcommands().empty()) refuse_leftovers(app);  // ddhost desribe --help
    std::cout << app.help();
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    throw UsageError(usage_message(app, e));
  }
  refuse_leftovers(app);
  history_settings().where = history_where;
  history_settings().off = no_history;
  history_settings().request = request_without_secrets(argc, argv);

  const auto given = app.get_subcommands();
  if (version) {
    if (!given.empty()) throw UsageError("--version: takes no command");
    return run_version(library.empty() ? default_library() : library);
  }
  if (given.empty()) {
    std::cerr << app.help();
    return kExitUsage;
  }
  for (const auto& c : commands)
    if (c.app == given.front()) return c.run(library.empty() ? default_library() : library);
  return kExitUsage;
}

}  // namespace
}  // namespace ddhost

namespace {

// A message as it may be shown on a terminal: what the user typed comes back in it, so control
// characters are escaped and an overlong message is cut.
std::string printable(std::string_view message) {
  constexpr std::size_t kLongest = 1200;  // room for a failure with what the device is left holding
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

// Whether the command line asks for JSON: errors then go to standard error as a JSON document.
bool wants_json(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view w = argv[i];
    if (w == "--") break;
    if (w == "--json" || w == "--format=json" || (w == "--format" && i + 1 < argc && std::string_view(argv[i + 1]) == "json"))
      return true;
  }
  return false;
}

int main(int argc, char** argv) {
  const bool json = wants_json(argc, argv);
  auto fail = [&](int status, const std::string& prefix, const std::string& message, const char* suffix = "") {
    if (json)
      std::cerr << ddhost::error_document(status, prefix + message).dump(0) << "\n";  // one line
    else
      std::cerr << "ddhost: " << prefix << printable(message) << suffix << "\n";
    return status;
  };
  int status = ddhost::kExitFailure;
  try {
    status = ddhost::main_impl(argc, argv);
  } catch (const std::exception& e) {
    const auto f = ddhost::failure_of(e);
    return fail(f.status, "", f.message, f.status == ddhost::kExitUsage ? " (see ddhost --help)" : "");
  }
  // Output that could not be written (a full disk, a closed pipe) is a failure, not a success.
  std::cout.flush();
  if (!std::cout || std::fflush(stdout) != 0) {
    std::cerr << "ddhost: the output could not be written\n";
    return ddhost::kExitFailure;
  }
  if (ddhost::capture_unwritten() && status == ddhost::kExitOk) return ddhost::kExitFailure;
  return status;
}
