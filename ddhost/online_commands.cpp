// ddhost read, write and status.
#include <cstdlib>
#include <iostream>

#include <termios.h>
#include <unistd.h>

#include "commands.hpp"
#include "documents.hpp"
#include "device_session.hpp"
#include "online.hpp"
#include "refhost/describe.hpp"
#include "refhost/language.hpp"
#include "status_view.hpp"
#include "refhost/device_profile.hpp"
#include "variable_view.hpp"

namespace ddhost {

namespace {

using refhost::Json;

// The transmitter's own tag and the HART tag: shown side by side wherever one of them is.
constexpr const char* kOwnTag = "parTagNumber";
constexpr const char* kHartTag = "tag";

// An empty Variant gives empty text without calling to_text; only trailing spaces are cut, so "
// LT-101  " becomes "  LT-101".
std::string trimmed_text(const platform::Variant& v) {
  auto t = v.empty() ? std::string() : v.to_text();
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// Filled by CLI11 from add_read's options; names keeps the order in which the variables were
// given.
struct ReadOptions {
  std::vector<std::string> names;
  LinkChoice link;
  bool frames = false;
  std::string language = "en";
  bool json = false;
  Addressing addressing;
};

int run_read(const std::string& library, const ReadOptions& o) {
  Session s(library);
  // Every name is checked as a variable before the DeviceSession is created, so an unknown name
  // stops the command before any exchange is made.
  for (const auto& n : o.names) s.require(n, host::kind::kVariable);
  DeviceSession device(s, {.url = o.link.url(), .addressing = o.addressing, .pcap = o.link.pcap, .frames = o.frames});
  // device.read sets this; the footer describes it as the status of the first name that fails.
  int status = kExitOk;
  auto doc = device.read(o.names, o.language, status);
  if (o.json) {
    std::cout << doc.dump() << "\n";
    return status;
  }
  // The text view of each variable read; the other tag beside a tag.
  const auto* alongside = doc.get("alongside");
  // other is the name of the first alongside entry; when alongside is absent or empty it stays
  // empty and no tag line is printed.
  const std::string other = alongside && alongside->as_array() && !alongside->as_array()->empty()
                                ? *alongside->as_array()->front().get("name")->as_string()
                                : std::string();
  for (const auto& v : *doc.get("values")->as_array()) {
    const auto& n = *v.get("name")->as_string();
    // An entry with an error is reported on stderr and skipped, and the names after it are still
    // shown.
    if (const auto* error = v.get("error")) {
      std::cerr << "ddhost: " << *error->get("message")->as_string() << "\n";
      continue;
    }
    std::cout << variable_view(s, n, o.language);
    // After the view of parTagNumber this prints the HART tag held by the host, and after tag it
    // prints the device tag, trimmed and made printable.
    if ((n == kOwnTag || n == kHartTag) && !other.empty())
      std::cout << "  " << (n == kOwnTag ? "HART tag (tag):" : "device tag (parTagNumber):") << " \""
                << printable_text(trimmed_text(s.host.value(other))) << "\"\n";
  }
  return status;
}

// Filled by add_write; writes keeps the command-line order, which is also the order in which the
// values are sent.
struct WriteOptions {
  std::vector<std::string> writes;  // NAME=VALUE
  LinkChoice link;
  bool frames = false;
  bool json = false;
  bool dry_run = false;
  Addressing addressing;
  std::string code_from_env;  // the variable that holds the access code
  bool ask_code = false;      // the access code asked at the terminal
};

// The access code a user keeps off the command line (where the process list and the shell's
// history show it): from an environment variable, or asked at the terminal without echo.
// Empty when neither is asked for.
std::string hidden_access_code(const WriteOptions& o) {
  std::string code;
  // CLI11's excludes keeps --code-from-env and --ask-code apart, so only one of these two branches
  // can apply.
  if (!o.code_from_env.empty()) {
    const char* value = std::getenv(o.code_from_env.c_str());
    // An unset variable and an empty one are refused alike; the message names the variable and
    // never its contents.
    if (value == nullptr || *value == '\0')
      throw UsageError("--code-from-env " + o.code_from_env + ": the environment holds no such variable, or it is empty");
    code = value;
  } else if (o.ask_code) {
    // Echo can only be switched off on a terminal, so a piped standard input is refused rather
    // than read.
    if (isatty(STDIN_FILENO) == 0) throw UsageError("--ask-code asks at a terminal, and standard input is none: use --code-from-env VAR");
    termios before{};
    // The settings saved here are restored right after the line is read, which brings the
    // terminal's echo back.
    tcgetattr(STDIN_FILENO, &before);
    termios quiet = before;
    // Only ECHO is cleared; canonical mode stays on, so the code is still read as a whole line
    // ended by Enter, with line editing.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    std::cerr << "access code: " << std::flush;
    // TCSAFLUSH discards any input typed ahead before the switch, so none of it is taken as the
    // code.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    std::getline(std::cin, code);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
    // Enter was not echoed, so the newline is written here to end the prompt's line.
    std::cerr << "\n";
  } else {
    return code;
  }
  // Checked here so that no message about it ever shows it.
  if (code.empty() || code.size() > 9 || code.find_first_not_of("0123456789") != std::string::npos)
    throw UsageError("the access code given " +
                     (o.code_from_env.empty() ? std::string("at the terminal") : "in " + o.code_from_env) +
                     " is not a whole number of at most 9 digits");
  return code;
}

constexpr std::string_view kAccessCode = refhost::profile::kUnlockVariable;

// The "write" document as a person reads it.
int show_write(Session& s, const refhost::Json& doc, bool dry_run) {
  // Each entry of written gives one line, followed by its warning and the edit actions that ran
  // for it.
  for (const auto& w : *doc.get("written")->as_array()) {
    // The value as the host holds it from the device (an access code by its level).
    const auto& name = *w.get("name")->as_string();
    const auto* value = w.get("value");
    const std::string shown = value == nullptr || value->is_null() || dry_run ? *w.get("text")->as_string()
                                                                            : s.host.value(name).to_text();
    std::cout << (dry_run ? "would write " : "wrote ") << printable_text(*w.get("name")->as_string()) << " = "
              << printable_text(shown) << "\n";
    if (const auto* warning = w.get("warning")) std::cout << "  warning: " << printable_text(*warning->as_string()) << "\n";
    if (const auto* actions = w.get("actions"))
      for (const auto& a : *actions->as_array()) {
        std::string wrote;
        for (const auto& x : *a.get("wrote")->as_array()) wrote += (wrote.empty() ? "" : ", ") + *x.as_string();
        // Context 1 is labelled as an edit action and any other context as an action after the
        // write; the variables an action wrote are joined with ", ".
        std::cout << "  " << (a.get("context")->as_integer().value_or(0) == 1 ? "edit action " : "after the write ")
                  << *a.get("method")->as_string() << (wrote.empty() ? ": nothing changed" : ": " + printable_text(wrote)) << "\n";
      }
  }
  // A dry run returns here, before notes, status change and error, so its text view always exits
  // with kExitOk.
  if (dry_run) {
    std::cout << "nothing was sent (--dry-run)\n";
    return kExitOk;
  }
  for (const auto& n : *doc.get("notes")->as_array()) std::cout << "note: " << printable_text(*n.as_string()) << "\n";
  if (const auto* change = doc.get("statusChange")) std::cout << printable_text(*change->as_string()) << "\n";
  if (const auto* error = doc.get("error")) {
    std::cerr << "ddhost: " << printable_text(*error->get("message")->as_string()) << "\n";
    // The exit status comes from the error's exitStatus, or kExitFailure when that field is
    // missing.
    return static_cast<int>(error->get("exitStatus")->as_integer().value_or(kExitFailure));
  }
  return kExitOk;
}

int write_values(const std::string& library, const WriteOptions& o,
                 const std::vector<std::pair<std::string, std::string>>& writes, bool code_hidden) {
  Session s(library);
  std::vector<Assignment> assignments;
  // The assignments keep their order, so a hidden access code put first by run_write is also
  // planned first.
  for (const auto& [n, v] : writes) assignments.push_back({n, v});
  // The whole command line first: a value of the wrong type is refused before the device is opened.
  for (const auto& a : assignments) typed_value(s, a.name, a.text);
  DeviceSession device(s, {.url = o.link.url(), .addressing = o.addressing, .pcap = o.link.pcap, .frames = o.frames});
  // code_hidden tells the plan that the access code came from the environment or the terminal
  // rather than from the command line.
  const auto plan = device.plan(assignments, code_hidden);
  int status = kExitOk;
  // Writes always report in English; there is no --language option on write.
  const auto doc = o.dry_run ? device.dry_run(plan, "en") : device.apply(plan, "en", status);
  if (o.json) {
    std::cout << doc.dump() << "\n";
    return status;
  }
  return show_write(s, doc, o.dry_run);
}

struct StatusOptions {
  LinkChoice link;
  bool frames = false;
  std::string language = "en";
  bool json = false;
  Addressing addressing;
};

// status_earlier is passed to status_text alongside the session after the status read.
int run_status(const std::string& library, const StatusOptions& o) {
  Session s(library);
  DeviceSession device(s, {.url = o.link.url(), .addressing = o.addressing, .pcap = o.link.pcap, .frames = o.frames});
  const auto doc = device.status(o.language);
  if (o.json) {
    std::cout << doc.dump() << "\n";
    return kExitOk;
  }
  std::cout << status_text(s, o.language, device.status_earlier());
  return kExitOk;
}

}  // namespace

Command add_read(CLI::App& ddhost) {
  auto o = std::make_shared<ReadOptions>();
  auto* cmd = ddhost.add_subcommand("read", "read variables from the device");
  cmd->footer(
      "Reads each variable from the device (the simulated transmitter unless --link names another)\n"
      "through the command that carries it (" + std::to_string(refhost::profile::kReadParameterCommand) +
      " by parameter number for device parameters, the\n"
      "universal commands for the standard variables) and shows it as describe does, with the unit\n"
      "it follows read as well. A name that cannot be read is reported and does not stop the\n"
      "others; the exit status is then that of the first failure. parTagNumber and tag are shown\n"
      "side by side.\n");
  // One or more names are required; each is read in turn.
  cmd->add_option("NAME", o->names, "a variable to read")->required();
  add_link(*cmd, o->link, "the simulated device kept in FILE; without it, a device in its factory state");
  add_addressing(*cmd, o->addressing);
  add_frames(*cmd, o->frames);
  add_language(*cmd, o->language);
  cmd->add_flag("--json", o->json, "one JSON document: each value typed, with its text, unit and validity, or its error");
  return {cmd, [o](const std::string& library) { return run_read(library, *o); }};
}

int run_write(const std::string& library, const WriteOptions& o) {
  std::vector<std::pair<std::string, std::string>> writes;
  // The code is obtained before the assignments are split, so a bad --code-from-env or a refused
  // terminal fails before anything else.
  const auto code = hidden_access_code(o);
  if (!code.empty()) writes.emplace_back(kAccessCode, code);  // first: it opens what follows
  for (const auto& w : o.writes) {
    auto eq = w.find('=');
    writes.emplace_back(w.substr(0, eq), w.substr(eq + 1));
    // The duplicate check applies only to a hidden code; without one, an access code given as
    // NAME=VALUE is written like any other value.
    if (!code.empty() && writes.back().first == kAccessCode)
      throw UsageError(std::string(kAccessCode) + " is given twice: on the command line and " +
                       (o.code_from_env.empty() ? std::string("at the terminal") : "in " + o.code_from_env));
  }
  // Without a hidden code there is nothing to redact, and errors pass through unchanged.
  if (code.empty()) return write_values(library, o, writes, false);
  // A message that would quote the code says where it came from instead.
  auto redacted = [&](std::string text) {
    // Each occurrence is replaced in turn; the replacement holds no digits and the code holds only
    // digits, so the search cannot match again inside the text it put in. For example "4711
    // refused" becomes "(the access code) refused".
    for (auto at = text.find(code); at != std::string::npos; at = text.find(code, at)) text.replace(at, code.size(), "(the access code)");
    return text;
  };
  try {
    return write_values(library, o, writes, true);
  } catch (const UsageError& e) {
    throw UsageError(redacted(e.what()));
  } catch (const DeviceRefusal& e) {
    throw DeviceRefusal(redacted(e.what()));
  } catch (const LinkFailure& e) {
    throw LinkFailure(redacted(e.what()));
  } catch (const OnlineError& e) {
    throw OnlineError(redacted(e.what()));
  }
}

Command add_write(CLI::App& ddhost) {
  auto o = std::make_shared<WriteOptions>();
  auto* cmd = ddhost.add_subcommand("write", "write variables to the device, in the order given");
  cmd->footer(
      "Checks every value first, each under the values written before it (so an access code\n"
      "written to " + std::string(kAccessCode) + " first opens what follows it): type, enumeration (a\n"
      "label such as ft or feet is taken as well as its number), range with the bound's unit and\n"
      "source, and write access. If one is refused, nothing is sent. Then writes each through " +
      std::to_string(refhost::profile::kWriteParameterCommand) + "\n"
      "or the universal write command, in the order given, with the variable's edit actions as a\n"
      "host runs them (each action and what it wrote is shown); a value the device refuses is\n"
      "reported with its response code and nothing after it is sent, a warning of the device with\n"
      "the value it holds. A value not valid in the device's present state is written with a\n"
      "warning; a status bit that changed and a new polling address are reported.\n");
  cmd->add_option("ASSIGNMENT", o->writes, "a variable and the value to write, as the user types it")
      ->option_text("NAME=VALUE")
      ->required()
      ->check(assignment_value());
  add_link(*cmd, o->link, "the simulated device kept in FILE (every change replaces it atomically)");
  add_addressing(*cmd, o->addressing);
  add_frames(*cmd, o->frames);
  cmd->add_flag("--dry-run", o->dry_run, "checks every value and shows what would be written; sends no write");
  auto* from_env = cmd->add_option("--code-from-env", o->code_from_env,
                                   "writes " + std::string(kAccessCode) + " first from this environment variable, never shown")
                       ->type_name("VAR");
  // --ask-code and --code-from-env cannot be given together.
  cmd->add_flag("--ask-code", o->ask_code, "asks for the access code at the terminal, without echo, and writes it first")
      ->excludes(from_env);
  cmd->add_flag("--json", o->json, "one JSON document: the values written, notes, a status change, an error");
  return {cmd, [o](const std::string& library) { return run_write(library, *o); }};
}

Command add_status(CLI::App& ddhost) {
  auto o = std::make_shared<StatusOptions>();
  auto* cmd = ddhost.add_subcommand("status", "the device status and additional status in words");
  cmd->footer(
      "Reads the device's additional status (command 48), which brings the device status too,\n"
      "and shows each bit that is set in words, with its status classes and what it means for\n"
      "the outputs.\n");
  add_link(*cmd, o->link, "the simulated device kept in FILE; without it, a device in its factory state");
  add_addressing(*cmd, o->addressing);
  add_frames(*cmd, o->frames);
  add_language(*cmd, o->language);
  cmd->add_flag("--json", o->json, "one JSON document: every bit set, with its texts and classes");
  return {cmd, [o](const std::string& library) { return run_status(library, *o); }};
}

}  // namespace ddhost
