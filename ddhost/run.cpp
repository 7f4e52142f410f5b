// ddhost run: runs a method body against the host's device link and shows its exchanges, the
// messages the user saw and the values it saved.
#include <iostream>

#include "commands.hpp"
#include "online.hpp"
#include "session.hpp"

namespace ddhost {

int run_method(const std::string& library, Args& args) {
  auto settings = parse_settings(args);
  auto abort_at = args.take("--abort-at");
  bool cancel = args.take_flag("--cancel");
  bool trace = args.take_flag("--trace");
  bool scripted = args.take_flag("--scripted");
  auto device = args.take("--device");
  bool frames = args.take_flag("--frames");
  auto words = args.positionals();
  if (words.size() != 1) throw UsageError("run needs exactly one method name");
  Session s(library);
  s.apply(settings);
  s.require(words[0], host::kind::kMethod);
  // The simulated transmitter by default; the scripted link answers every exchange with success
  // (and raises the abort at the N-th, with --abort-at).
  std::unique_ptr<Online> online;
  if (scripted || abort_at) {
    if (device || frames) throw UsageError("--device and --frames need the simulated device, not --scripted or --abort-at");
    auto link = std::make_unique<refhost::ScriptedLink>();
    if (abort_at) {
      int n = parse_int(*abort_at, "--abort-at");
      if (n < 1) throw UsageError("--abort-at counts exchanges from 1");
      link->script.assign(static_cast<std::size_t>(n - 1), refhost::Answer{});
      link->script.push_back(refhost::Answer{.abort = true});
    }
    s.host.set_link(std::move(link));
  } else {
    online = std::make_unique<Online>(s, device, frames);
  }
  if (cancel) s.host.cancel_acknowledge.push_back(true);
  s.host.recorder().clear();

  auto report = [&] {
    std::cout << "run " << words[0] << "\n";
    if (trace) {
      std::cout << "calls:\n";
      for (const auto& line : s.host.recorder().lines()) std::cout << "  " << line << "\n";
    }
    // The transcript holds the exchanges and what the user was shown, in order.
    std::vector<std::string> sent, shown;
    for (const auto& t : s.host.transcript) (t.rfind("Send", 0) == 0 ? sent : shown).push_back(t);
    for (const auto& m : s.host.messages()) shown.push_back("log: " + m);
    std::cout << "exchanges:" << (sent.empty() ? " (none)" : "") << "\n";
    for (std::size_t i = 0; i < sent.size(); ++i) std::cout << "  " << i + 1 << ". " << sent[i] << "\n";
    std::cout << "messages:" << (shown.empty() ? " (none)" : "") << "\n";
    for (const auto& m : shown) std::cout << "  " << m << "\n";
    std::cout << "saved:" << (s.host.saved().empty() ? " (nothing)" : "") << "\n";
    for (const auto& v : s.host.saved()) std::cout << "  " << v.name << " = " << v.value.typed_string() << "\n";
  };
  try {
    s.host.execute_method(words[0]);
  } catch (const platform::Error&) {
    report();
    throw;
  }
  report();
  return kExitOk;
}

}  // namespace ddhost
