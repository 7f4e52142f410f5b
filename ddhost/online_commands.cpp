// ddhost read and ddhost write.
#include <iostream>

#include "commands.hpp"
#include "online.hpp"
#include "variable_view.hpp"

namespace ddhost {

namespace {

// The simulated device, kept in a file or (empty) in its factory state.
std::optional<std::string> device_file(const std::string& path) {
  return path.empty() ? std::nullopt : std::optional<std::string>(path);
}

struct ReadOptions {
  std::vector<std::string> names;
  std::string device;
  bool frames = false;
  std::string language = "en";
};

int run_read(const std::string& library, const ReadOptions& o) {
  Session s(library);
  for (const auto& n : o.names) s.require(n, host::kind::kVariable);
  Online online(s, device_file(o.device), o.frames);
  for (const auto& n : o.names) {
    online.read(n);
    online.refresh_operands(n);
  }
  for (const auto& n : o.names) std::cout << variable_view(s, n, o.language);
  return kExitOk;
}

struct WriteOptions {
  std::vector<std::string> writes;  // NAME=VALUE
  std::string device;
  bool frames = false;
};

int run_write(const std::string& library, const WriteOptions& o) {
  std::vector<std::pair<std::string, std::string>> writes;
  for (const auto& w : o.writes) {
    auto eq = w.find('=');
    writes.emplace_back(w.substr(0, eq), w.substr(eq + 1));
  }
  Session s(library);
  // The whole command line first: a value of the wrong type is refused before anything is sent.
  std::vector<platform::Variant> values;
  for (const auto& [n, v] : writes) values.push_back(typed_value(s, n, v));
  Online online(s, device_file(o.device), o.frames);
  for (std::size_t i = 0; i < writes.size(); ++i) {
    const auto& [n, v] = writes[i];
    online.refresh_operands(n);
    online.put(n, values[i], v);
    std::cout << "wrote " << n << " = " << s.host.value(n).to_text() << "\n";
  }
  return kExitOk;
}

}  // namespace

Command add_read(CLI::App& ddhost) {
  auto o = std::make_shared<ReadOptions>();
  auto* cmd = ddhost.add_subcommand("read", "read variables from the device");
  cmd->footer(
      "Reads each variable from the simulated transmitter through the command that carries it\n"
      "(174 by parameter number for device parameters, the universal commands for the standard\n"
      "variables) and shows it as describe does.\n");
  cmd->add_option("NAME", o->names, "a variable to read")->required();
  add_device(*cmd, o->device, "the simulated device kept in FILE; without it, a device in its factory state");
  add_frames(*cmd, o->frames);
  add_language(*cmd, o->language);
  return {cmd, [o](const std::string& library) { return run_read(library, *o); }};
}

Command add_write(CLI::App& ddhost) {
  auto o = std::make_shared<WriteOptions>();
  auto* cmd = ddhost.add_subcommand("write", "write variables to the device, in the order given");
  cmd->footer(
      "Writes each value through 175 or the universal write command, in the order given, after\n"
      "checking type, range and write access as the component describes them at that moment\n"
      "(so parOperationCode=958 first opens what follows it). A value refused here is not sent;\n"
      "a value the device refuses is reported with its response code; nothing after it is sent.\n");
  cmd->add_option("ASSIGNMENT", o->writes, "a variable and the value to write, as the user types it")
      ->option_text("NAME=VALUE")
      ->required()
      ->check(assignment_value());
  add_device(*cmd, o->device, "the simulated device kept in FILE (every change replaces it atomically)");
  add_frames(*cmd, o->frames);
  return {cmd, [o](const std::string& library) { return run_write(library, *o); }};
}

}  // namespace ddhost
