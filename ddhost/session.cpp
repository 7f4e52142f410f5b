#include "session.hpp"

namespace ddhost {

Session::Session(const std::string& library) : component(library) {
  host.attach(component.data_model);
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

std::vector<Setting> parse_settings(Args& args) {
  std::vector<Setting> out;
  for (const auto& s : args.take_all("--set")) out.push_back(parse_setting(s));
  return out;
}

}  // namespace ddhost
