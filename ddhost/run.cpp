// ddhost run: runs a method body against the simulated transmitter (or the scripted link) and
// shows what happens as it happens: each exchange with the fields sent and received, the
// questions and messages, status and progress of the table view, what was saved and which
// abort methods ran. With --json, the run as one JSON object.
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <map>

#include "commands.hpp"
#include "online.hpp"
#include "refhost/describe.hpp"
#include "refhost/device_profile.hpp"
#include "refhost/language.hpp"
#include "device_values.hpp"
#include "procedure.hpp"
#include "run_view.hpp"
#include "text_view.hpp"
#include "session.hpp"
#include "simdevice/state_file.hpp"

namespace ddhost {

namespace {

// The bounds the component gives a variable depend on other values (parEmptyCalibration's upper
// bound is parAbsMaxMessDist): each numeric setting is checked, as write checks a value, against
// the bounds the component describes with the device holding every value of the new state.
void check_value_dependent_bounds(Session& session, const simdevice::State& state,
                                  const std::map<std::string, std::int32_t>& number_of, const std::vector<Setting>& settings) {
  std::vector<std::pair<std::string, platform::Variant>> held;
  for (const auto& [name, number] : number_of) {
    const auto it = state.parameters.find(static_cast<std::uint16_t>(number));
    if (it == state.parameters.end()) continue;
    if (const auto* d = std::get_if<double>(&it->second)) held.emplace_back(name, platform::Variant::real(*d));
    else held.emplace_back(name, platform::Variant::text(std::get<std::string>(it->second)));
  }
  std::vector<std::string> numeric;
  for (const auto& s : settings)
    if (s.value.is_numeric() && number_of.contains(s.name)) numeric.push_back(s.name);
  const auto breaches = outside_bounds_under(session, held, numeric);
  if (breaches.empty()) return;
  const auto& b = breaches.front();
  const auto typed = std::find_if(settings.begin(), settings.end(), [&](const Setting& s) { return s.name == b.name; });
  throw UsageError("--device-set: " + b.name + "=" + typed->value.to_text() + " lies " +
                   (b.below ? "below its lower bound " : "above its upper bound ") + b.bound.to_text() +
                   (b.from.empty() ? "" : " (from " + b.from + ")") +
                   "; the device would hold a value that write, download and sheet refuse");
}

// Puts the simulated device in the state the user asked for: a parameter by its variable name,
// or a row of the linearisation table by one of its two variables.
void apply_device_settings(Session& session, simdevice::State& state, const std::vector<Setting>& settings) {
  // A device parameter's number is its element of the parameter array.
  std::map<std::string, std::int32_t> number_of;
  auto a = session.host.compute_array(refhost::profile::kParameterArray);
  auto list = std::dynamic_pointer_cast<refhost::RefArrayElementList>(a->elements_);
  for (const auto& e : list ? list->items_ : std::vector<host::Ptr<host::IDDArrayElement>>{})
    if (auto element = std::dynamic_pointer_cast<refhost::RefArrayElement>(e); element && element->ref_)
      number_of[refhost::ref_name_of(element->ref_)] = element->index_.value_or(0);
  for (const auto& s : settings) {
    auto row_of = [&](std::string_view prefix) -> std::optional<std::size_t> {
      if (s.name.rfind(prefix, 0) != 0) return std::nullopt;
      const auto rest = s.name.substr(prefix.size());
      if (rest.empty() || rest.size() > 2 || rest.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
      const auto n = std::stoul(rest);
      if (n >= simdevice::kTableRows) return std::nullopt;
      return n;
    };
    auto row_value = [&]() {
      const double v = s.value.is_numeric() ? s.value.to_double() : std::nan("");
      if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        throw UsageError("--device-set: " + s.name + " holds a finite single-precision real, not " + in_quotes(s.value.to_text()));
      return static_cast<float>(v);
    };
    if (auto n = row_of("LEInputLevelManual_1_")) {
      state.table[*n].x = row_value();
      continue;
    }
    if (auto n = row_of("LE_InputVolume_1_")) {
      state.table[*n].y = row_value();
      continue;
    }
    auto number = number_of.find(s.name);
    const simdevice::Parameter* found =
        number == number_of.end() ? nullptr : simdevice::find_parameter(static_cast<std::uint16_t>(number->second));
    if (found == nullptr) throw UsageError("--device-set: the device has no parameter \"" + s.name + "\"");
    if (found->kind == simdevice::Kind::Live)
      throw UsageError("--device-set: " + s.name + " is measured by the device, not kept");
    const bool text = std::holds_alternative<std::string>(state.parameters.at(found->number));
    if (text != (s.value.type() == platform::VarType::Text))
      throw UsageError("--device-set: " + s.name + (text ? " holds a text" : " holds a number"));
    const simdevice::Value value = text ? simdevice::Value(s.value.to_text()) : simdevice::Value(s.value.to_double());
    // Only what the device can keep: the state is saved and loaded again by the next command.
    if (auto why = simdevice::unfit(*found, value); !why.empty()) throw UsageError("--device-set: " + s.name + " " + why);
    state.parameters[found->number] = value;
  }
  check_value_dependent_bounds(session, state, number_of, settings);
}

}  // namespace


namespace {

// A run has some thousands of exchanges at most (a table transfer: about seventy).
constexpr std::int64_t kLastAbortAt = 100000;

struct RunOptions {
  std::string method;
  std::vector<Setting> settings;
  LinkChoice link;  // empty: the simulated transmitter in its factory state
  std::vector<Setting> device_settings;
  std::int32_t context = 0;
  std::int32_t abort_at = 0;  // 0: no abort
  bool cancel = false;
  bool scripted = false;
  bool frames = false;
  bool trace = false;
  bool json = false;
  bool yes = false;
  Addressing addressing;
};

// Whether the method asks the user anything: a trial run on the scripted link, in a session of
// its own, with every question confirmed.
bool asks_questions(const std::string& library, const std::string& method, const std::vector<Setting>& settings,
                    const std::vector<Setting>& device_settings) {
  Session trial(library);
  trial.require(method, host::kind::kMethod);
  for (const auto& d : device_settings) trial.require(d.name, host::kind::kVariable);
  auto scratch = simdevice::State::factory();
  apply_device_settings(trial, scratch, device_settings);  // a wrong --device-set is the command line's mistake
  trial.host.recorder().recording = false;
  trial.host.set_link(std::make_unique<refhost::ScriptedLink>());
  trial.apply(settings);
  try {
    trial.host.execute_method(method);
  } catch (const std::exception&) {
  }
  for (const auto& e : trial.host.events)
    if (e.kind == refhost::RunEvent::Kind::Question) return true;
  return false;
}

// A question on the terminal: its text as text, its choices, the answer read from the terminal.
// True cancels.
bool ask_on_terminal(std::string_view prompt) {
  std::cerr << "\n" << shown_text(std::string(prompt), "  ") << "\n  [O]k or [c]ancel? (default: ok) " << std::flush;
  for (;;) {
    std::string line;
    if (!std::getline(std::cin, line)) {
      std::cerr << "\n  (no answer: cancelled)\n";
      return true;
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    if (line.empty() || line == "o" || line == "O" || line == "ok" || line == "y" || line == "yes") return false;
    if (line == "c" || line == "C" || line == "cancel" || line == "n" || line == "no") return true;
    std::cerr << "  please answer o (ok) or c (cancel): " << std::flush;
  }
}

int run_method(const std::string& library, const RunOptions& o) {
  const auto& settings = o.settings;
  const auto& device_settings = o.device_settings;
  const auto url = links::parse_url(o.link.url());
  const bool simulated = url.scheme == links::LinkUrl::Scheme::Sim;
  if (!simulated && !o.device_settings.empty())
    throw UsageError("--device-set puts the simulated transmitter in a state; " + url.text + " is another link");
  const bool scripted = o.scripted, frames = o.frames, json = o.json, trace = o.trace;
  // Questions: --yes confirms each, --cancel cancels the first, a person at a terminal answers;
  // with none of them, a method that asks is refused before it starts (the trial run has a
  // session of its own, ended before the run's).
  const bool terminal = isatty(STDIN_FILENO) != 0 && isatty(STDERR_FILENO) != 0;
  if (!o.yes && !o.cancel && !terminal && asks_questions(library, o.method, settings, device_settings))
    throw OnlineError(o.method + " asks the user questions, and there is no terminal to ask on: give --yes to confirm "
                                 "each question (or --cancel to cancel the first); nothing was sent");
  Session s(library);
  s.require(o.method, host::kind::kMethod);
  for (const auto& d : device_settings) s.require(d.name, host::kind::kVariable);

  // The simulated transmitter by default, in the state of --device and --device-set; the
  // scripted link answers every exchange with success.
  std::unique_ptr<Online> online;
  if (scripted) {
    s.host.set_link(std::make_unique<refhost::ScriptedLink>());
  } else {
    std::function<void(simdevice::State&)> prepare;
    if (!device_settings.empty())
      prepare = [&](simdevice::State& state) { apply_device_settings(s, state, device_settings); };
    // Without --device the simulated state lives in memory only.
    online = std::make_unique<Online>(s, url, OnlineOptions{.frames = frames, .addressing = o.addressing, .pcap = o.link.pcap, .prepare = prepare});
    read_device_values(s, *online);
  }
  s.apply(settings);
  if (o.cancel) s.host.cancel_acknowledge.push_back(true);
  s.host.recorder().recording = trace;  // the calls are kept only to be shown
  s.host.recorder().clear();

  RunView view(s, o.method, scripted ? "scripted" : run_link_name(url.text), isatty(STDOUT_FILENO) != 0);
  ProcedureCalls calls{.context = o.context};
  if (!o.yes && terminal) calls.ask = ask_on_terminal;
  if (o.abort_at > 0) calls.raise_abort = [n = o.abort_at](int exchange) { return exchange == n; };
  if (!json) {
    std::cout << "run " << o.method << " on the "
              << (scripted ? std::string("scripted link") : simulated ? std::string("simulated transmitter") : online->where()) << "\n";
    calls.on_event = [&](const refhost::RunEvent& e) { view.print(e, std::cout); };
  }
  const auto run = run_procedure(s, o.method, scripted ? "scripted" : run_link_name(url.text), calls);
  if (json) {
    std::cout << run.document.dump() << "\n";
  } else {
    view.summary(std::cout);
    if (trace) {
      std::cout << "calls:\n";
      for (const auto& line : s.host.recorder().lines()) std::cout << "  " << line << "\n";
    }
  }
  // A run that stops says what it leaves the device holding.
  auto left = [&](std::ostream& out) {
    if (online) {
      out << "device left: " << online->left_state() << "\n";
    } else {
      out << "device left: unknown (the scripted link has no device)\n";
    }
  };
  if (!run.error.empty()) {
    left(std::cerr);
    std::rethrow_exception(run.failure);
  }
  if (run.aborted) {
    left(json ? std::cerr : std::cout);
    return kExitAborted;
  }
  return kExitOk;
}

}  // namespace

Command add_run(CLI::App& ddhost) {
  auto o = std::make_shared<RunOptions>();
  auto* cmd = ddhost.add_subcommand("run", "run a method body and show its exchanges and saved values");
  cmd->footer(
      "Runs the method's body against the simulated transmitter (through the host's HART master),\n"
      "after reading the device's parameters and table rows into the host, and shows as it goes\n"
      "each exchange with the fields sent and received, the questions and messages, status and\n"
      "progress of the table view, the abort methods that ran, and at the end what was saved.\n"
      "On a terminal, each question is asked and waits for the answer; --yes confirms them all.\n"
      "A run that ends through an abort exits with status 5.\n");
  cmd->add_option("METHOD", o->method, "the method whose body runs")->required();
  add_settings(*cmd, o->settings, "--set", "a host value, set after the device's values are read");
  add_link(*cmd, o->link, "the simulated device kept in FILE (created on the first change)");
  add_addressing(*cmd, o->addressing);
  auto* device = cmd->get_option("--device");
  auto* link = cmd->get_option("--link");
  auto* device_set = add_settings(*cmd, o->device_settings, "--device-set",
               "puts the device in a state first: a parameter (parLevelUllageMode, parOperationCode ...) "
               "or a table row (LEInputLevelManual_1_5 ...)");
  cmd->add_option("--context", o->context, "the context code the method is told (default 0)")
      ->type_name("N")
      ->check(whole_number(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  cmd->add_option("--abort-at", o->abort_at,
                  std::string("the N-th exchange raises the host's abort flag (1 to ")
                      .append(std::to_string(kLastAbortAt))
                      .append(")"))
      ->type_name("N")
      ->check(whole_number(1, kLastAbortAt));
  cmd->add_flag("--cancel", o->cancel, "the user cancels the first question the method asks");
  cmd->add_flag("--yes", o->yes, "confirms every question the method asks (for scripts); without it and without a terminal, a method that asks is refused");
  // The scripted link has no device; the JSON of a run is printed alone.
  auto* scripted = cmd->add_flag("--scripted", o->scripted,
                                 "a scripted link instead of the device: every exchange succeeds, no data "
                                 "(not with --link, --device, --device-set, --frames or --pcap)");
  auto* frames = add_frames(*cmd, o->frames);
  scripted->excludes(device)->excludes(link)->excludes(device_set)->excludes(frames)->excludes(cmd->get_option("--pcap"));
  auto* trace = cmd->add_flag("--trace", o->trace, "also prints every host call the body made");
  cmd->add_flag("--json", o->json,
                "the run as one JSON object (events, saved values, abort, messages); not with --trace or --frames")
      ->excludes(trace)
      ->excludes(frames);
  return {cmd, [o](const std::string& library) { return run_method(library, *o); }};
}

}  // namespace ddhost
