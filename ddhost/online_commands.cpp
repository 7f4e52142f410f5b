// ddhost read and ddhost write.
#include <iostream>

#include "commands.hpp"
#include "online.hpp"
#include "variable_view.hpp"

namespace ddhost {

int run_read(const std::string& library, Args& args) {
  auto device = args.take("--device");
  const bool frames = args.take_flag("--frames");
  auto language = args.take("--lang").value_or("en");
  if (!is_language(language)) throw UsageError("unknown language \"" + language + "\"");
  auto names = args.positionals();
  if (names.empty()) throw UsageError("read needs at least one variable name");
  Session s(library);
  for (const auto& n : names) s.require(n, host::kind::kVariable);
  Online online(s, device, frames);
  for (const auto& n : names) {
    online.read(n);
    online.refresh_operands(n);
  }
  for (const auto& n : names) std::cout << variable_view(s, n, language);
  return kExitOk;
}

int run_write(const std::string& library, Args& args) {
  auto device = args.take("--device");
  const bool frames = args.take_flag("--frames");
  auto words = args.positionals();
  if (words.empty()) throw UsageError("write needs at least one NAME=VALUE");
  std::vector<std::pair<std::string, std::string>> writes;
  for (const auto& w : words) {
    auto eq = w.find('=');
    if (eq == std::string::npos || eq == 0) throw UsageError("malformed \"" + w + "\": expected NAME=VALUE");
    writes.emplace_back(w.substr(0, eq), w.substr(eq + 1));
  }
  Session s(library);
  for (const auto& [n, v] : writes) s.require(n, host::kind::kVariable);
  Online online(s, device, frames);
  for (const auto& [n, v] : writes) {
    online.write(n, v);
    std::cout << "wrote " << n << " = " << s.host.value(n).to_text() << "\n";
  }
  return kExitOk;
}

}  // namespace ddhost
