// ddhost read, write and status.
#include <cstdlib>
#include <iostream>

#include <termios.h>
#include <unistd.h>

#include "commands.hpp"
#include "json_out.hpp"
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

std::string trimmed_text(const platform::Variant& v) {
  auto t = v.empty() ? std::string() : v.to_text();
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

struct ReadOptions {
  std::vector<std::string> names;
  LinkChoice link;
  bool frames = false;
  std::string language = "en";
  bool json = false;
  Addressing addressing;
};

// A name that could not be read: why, and the exit status it gives.
struct Failure {
  int status;
  std::string message;
};

int run_read(const std::string& library, const ReadOptions& o) {
  Session s(library);
  for (const auto& n : o.names) s.require(n, host::kind::kVariable);
  Online online(s, links::parse_url(o.link.url()), {.frames = o.frames, .addressing = o.addressing, .pcap = o.link.pcap});
  std::map<std::string, Failure> failed;
  // Each name on its own: one that cannot be read does not stop the others.
  auto read_one = [&](const std::string& n) {
    try {
      online.read(n);
      online.refresh_operands(n);
      // Its unit, so that a variable read alone shows it.
      if (auto unit = unit_variable(s, n); !unit.empty() && online.readable(unit) && !online.received.count(unit)) online.read(unit);
    } catch (const OnlineError& e) {
      failed.emplace(n, Failure{e.exit_status(), e.what()});
    }
  };
  for (const auto& n : o.names) read_one(n);
  // The two tags side by side.
  const bool own = std::count(o.names.begin(), o.names.end(), kOwnTag) > 0;
  const bool hart = std::count(o.names.begin(), o.names.end(), kHartTag) > 0;
  std::string other = own && !hart ? kHartTag : hart && !own ? kOwnTag : "";
  if (!other.empty()) {
    try {
      online.read(other);
    } catch (const OnlineError&) {
      other.clear();  // shown where it can be read
    }
  }
  int status = kExitOk;
  for (const auto& n : o.names)
    if (auto it = failed.find(n); it != failed.end() && status == kExitOk) status = it->second.status;
  if (o.json) {
    Json values = Json::array();
    for (const auto& n : o.names) {
      if (auto it = failed.find(n); it != failed.end())
        values.push(Json::object().set("name", n).set("error", error_entry(it->second.status, it->second.message)));
      else
        values.push(variable_json(s, n, o.language));
    }
    auto doc = json_document("read");
    doc.set("values", std::move(values));
    if (!other.empty()) doc.set("alongside", Json::array().push(variable_json(s, other, o.language)));
    std::cout << doc.dump() << "\n";
    return status;
  }
  for (const auto& n : o.names) {
    if (auto it = failed.find(n); it != failed.end()) {
      std::cerr << "ddhost: " << it->second.message << "\n";
      continue;
    }
    std::cout << variable_view(s, n, o.language);
    if ((n == kOwnTag || n == kHartTag) && !other.empty())
      std::cout << "  " << (n == kOwnTag ? "HART tag (tag):" : "device tag (parTagNumber):") << " \""
                << trimmed_text(s.host.value(other)) << "\"\n";
  }
  return status;
}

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
  if (!o.code_from_env.empty()) {
    const char* value = std::getenv(o.code_from_env.c_str());
    if (value == nullptr || *value == '\0')
      throw UsageError("--code-from-env " + o.code_from_env + ": the environment holds no such variable, or it is empty");
    code = value;
  } else if (o.ask_code) {
    if (isatty(STDIN_FILENO) == 0) throw UsageError("--ask-code asks at a terminal, and standard input is none: use --code-from-env VAR");
    termios before{};
    tcgetattr(STDIN_FILENO, &before);
    termios quiet = before;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    std::cerr << "access code: " << std::flush;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    std::getline(std::cin, code);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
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

// The variables that hold the device's polling address.
bool is_address(const std::string& name) { return name == "parCommAddress" || name == "polling_address"; }

constexpr std::string_view kAccessCode = refhost::profile::kUnlockVariable;

int write_values(const std::string& library, const WriteOptions& o,
                 const std::vector<std::pair<std::string, std::string>>& writes, bool code_hidden) {
  // The hidden access code is never shown: not in what was written, nor in JSON.
  auto hidden = [&](const std::string& name) { return code_hidden && name == kAccessCode; };
  Session s(library);
  // The whole command line first: a value of the wrong type is refused before the device is opened.
  for (const auto& [n, v] : writes) typed_value(s, n, v);
  Online online(s, links::parse_url(o.link.url()), {.frames = o.frames, .addressing = o.addressing, .pcap = o.link.pcap});
  auto& host = s.host;

  // Every value checked before any is sent, each under the values written before it in this
  // command. A bound that follows a value written earlier in the same command (a distance
  // unit, say) is checked again when its value is sent, against the device as it is then.
  struct Planned {
    std::string name, shown;
    platform::Variant value;
    std::string warning;
  };
  std::vector<Planned> plan;
  std::map<std::string, platform::Variant> kept;  // the host's values before the plan
  std::set<std::string> earlier;
  // The device's values that decide access and bounds, read once before the plan: the plan's
  // own values stand in for the device's as it goes.
  for (const auto& [n, text] : writes) online.refresh_operands(n);
  try {
    for (const auto& [n, text] : writes) {
      auto value = online.parse_value(n, text);
      // The variables its bounds follow: its unit's variable and the variables of its bounds.
      const auto [min_from, max_from] = bound_sources(s, n);
      const std::set<std::string> follows = {unit_variable(s, n), min_from, max_from};
      bool follows_earlier = false;
      for (const auto& e : earlier) follows_earlier = follows_earlier || follows.count(e) > 0;
      online.check(n, value, text, !follows_earlier);
      Planned p{n, text, value, {}};
      if (!kept.count(n)) kept[n] = host.value(n);
      host.set_value(n, value);
      if (host.variable_validity(n) == 0) {
        std::string why;
        for (const auto& op : s.operands(n)) why += (why.empty() ? "" : ", ") + op + " = " + host.value(op).to_text();
        p.warning = n + " is not valid in the device's present state" + (why.empty() ? "" : " (" + why + ")") +
                    ": the value is kept but has no effect now";
      }
      earlier.insert(n);
      plan.push_back(std::move(p));
    }
  } catch (...) {
    for (const auto& [n, v] : kept) host.set_value(n, v);
    throw;
  }
  for (const auto& [n, v] : kept) host.set_value(n, v);

  Json done = Json::array();
  auto entry = [&](const Planned& p) {
    if (hidden(p.name)) return Json::object().set("name", p.name).set("value", Json()).set("text", "(not shown)");
    Json e = Json::object().set("name", p.name).set("value", refhost::describe_variant(host.value(p.name))).set("text", value_text(s, p.name, "en"));
    if (!p.warning.empty()) e.set("warning", p.warning);
    return e;
  };
  if (o.dry_run) {
    for (const auto& p : plan) {
      host.set_value(p.name, p.value);
      if (o.json) {
        done.push(entry(p));
        continue;
      }
      std::cout << "would write " << p.name << " = " << (hidden(p.name) ? "(not shown)" : value_text(s, p.name, "en")) << "\n";
      if (!p.warning.empty()) std::cout << "  warning: " << p.warning << "\n";
    }
    for (const auto& [n, v] : kept) host.set_value(n, v);
    if (o.json) std::cout << json_document("write").set("dryRun", true).set("written", std::move(done)).dump() << "\n";
    else std::cout << "nothing was sent (--dry-run)\n";
    return kExitOk;
  }

  std::vector<std::string> notes;
  int status = kExitOk;
  std::string failure;
  for (const auto& p : plan) {
    try {
      online.refresh_operands(p.name);
      online.put(p.name, p.value, p.shown);
    } catch (const OnlineError& e) {
      status = e.exit_status();
      failure = e.what();
      break;
    }
    if (o.json) {
      done.push(entry(p));
    } else {
      std::cout << "wrote " << p.name << " = " << (hidden(p.name) ? "(not shown)" : host.value(p.name).to_text()) << "\n";
      if (!p.warning.empty()) std::cout << "  warning: " << p.warning << "\n";
    }
    if (p.name == kOwnTag || p.name == kHartTag) {
      const std::string other = p.name == kOwnTag ? kHartTag : kOwnTag;
      try {
        online.read(other);
        const bool same = trimmed_text(host.value(other)) == trimmed_text(host.value(p.name));
        notes.push_back(other + (same ? " holds the same tag" : " does not follow: it holds \"" + trimmed_text(host.value(other)) + "\""));
      } catch (const OnlineError&) {
      }
    }
    // A code given out of sight stays in the device after the command: say so, and how to lock.
    if (hidden(p.name))
      notes.push_back("the device keeps the access code given (not shown): what it opens stays open until " +
                      std::string(kAccessCode) + " is written again (ddhost write " + std::string(kAccessCode) +
                      "=0 locks it)");
    if (is_address(p.name)) {
      const int address = static_cast<int>(p.value.to_double());
      notes.push_back("the device now answers at polling address " + std::to_string(address) +
                      (address == 0 ? "" : ": add --address " + std::to_string(address) + " to the next commands") +
                      (address == 0 ? "" : " (its loop current stays at 4 mA in multidrop)"));
    }
  }
  // A status bit that changed with the writes, in one line.
  std::string changed;
  if (online.first_status && online.last_status && *online.first_status != *online.last_status)
    changed = status_change_line(s, *online.first_status, *online.last_status, "en");
  if (o.json) {
    auto doc = json_document("write").set("dryRun", false).set("written", std::move(done));
    Json n = Json::array();
    for (const auto& t : notes) n.push(t);
    doc.set("notes", std::move(n));
    if (!changed.empty()) doc.set("statusChange", changed);
    if (!failure.empty()) doc.set("error", error_entry(status, failure));
    std::cout << doc.dump() << "\n";
    return status;
  }
  for (const auto& t : notes) std::cout << "note: " << t << "\n";
  if (!changed.empty()) std::cout << changed << "\n";
  if (!failure.empty()) std::cerr << "ddhost: " << failure << "\n";
  return status;
}

struct StatusOptions {
  LinkChoice link;
  bool frames = false;
  std::string language = "en";
  bool json = false;
  Addressing addressing;
};

int run_status(const std::string& library, const StatusOptions& o) {
  Session s(library);
  Online online(s, links::parse_url(o.link.url()), {.frames = o.frames, .addressing = o.addressing, .pcap = o.link.pcap});
  online.read("xmtr_specific_status_0");  // command 48: the device status and the additional status
  if (o.json) {
    std::cout << status_json(s, o.language).dump() << "\n";
    return kExitOk;
  }
  std::cout << status_text(s, o.language);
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
  const auto code = hidden_access_code(o);
  if (!code.empty()) writes.emplace_back(kAccessCode, code);  // first: it opens what follows
  for (const auto& w : o.writes) {
    auto eq = w.find('=');
    writes.emplace_back(w.substr(0, eq), w.substr(eq + 1));
    if (!code.empty() && writes.back().first == kAccessCode)
      throw UsageError(std::string(kAccessCode) + " is given twice: on the command line and " +
                       (o.code_from_env.empty() ? std::string("at the terminal") : "in " + o.code_from_env));
  }
  if (code.empty()) return write_values(library, o, writes, false);
  // A message that would quote the code says where it came from instead.
  auto redacted = [&](std::string text) {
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
      "Checks every value first, each under the values written before it (so " + std::string(kAccessCode) + "=" +
      std::to_string(settings::kDefaultAccessCodes.user_code) + "\n"
      "first opens what follows it): type, enumeration (a label such as ft or feet is taken as\n"
      "well as its number), range with the bound's unit and source, and write access. If one is\n"
      "refused, nothing is sent. Then writes each through " + std::to_string(refhost::profile::kWriteParameterCommand) +
      " or the universal write command, in\n"
      "the order given; a value the device refuses is reported with its response code and\n"
      "nothing after it is sent. A value not valid in the device's present state is written with\n"
      "a warning; a status bit that changed and a new polling address are reported.\n");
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
