/*
 * Loads the component from the library, attaches the reference host to its data model and
 * registers every item. The other methods then look names up in that host. operands records the
 * component's calls while it computes one variable.
 */
#include "session.hpp"

namespace ddhost {

Session::Session(const std::string& library) : component(library) {
  host.attach(component.data_model);
  // Registration runs unrecorded, and the recorder is then emptied, so any later recording holds
  // only what follows.
  host.recorder().recording = false;
  host.register_all();
  host.recorder().recording = true;
  host.recorder().clear();
  host.restart_numbering();
}

void Session::apply(const std::vector<Setting>& settings) {
  for (const auto& s : settings) {
    if (!host.find(s.name, host::kind::kVariable)) throw UsageError("--set: unknown variable \"" + s.name + "\"");
    host.set_value(s.name, s.value);
  }
}

host::Ptr<refhost::RefItem> Session::require(const std::string& name, std::int32_t kind) {
  auto item = host.find(name, kind);
  if (item) return item;
  if (kind >= 0 && host.find(name)) throw UsageError("\"" + name + "\" is not a " + kind_word(kind));
  throw UsageError("unknown item \"" + name + "\"");
}

std::set<std::string> Session::operands(const std::string& name) {
  host.recorder().recording = true;
  host.recorder().clear();
  host.compute_variable(name);
  auto lines = host.recorder().lines();
  host.recorder().clear();
  host.recorder().recording = false;
  std::set<std::string> out;
  const std::string prefix = "IDDVariable<", marker = ">.Value()";
  for (const auto& l : lines) {
    auto m = l.find(marker);
    // A recorded line "IDDVariable<level>.Value()" yields "level"; a line without the prefix at
    // its start, or without the marker, is skipped.
    if (l.rfind(prefix, 0) == 0 && m != std::string::npos) out.insert(l.substr(prefix.size(), m - prefix.size()));
  }
  out.erase(name);
  return out;
}

}  // namespace ddhost
