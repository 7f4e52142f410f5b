// ddhost serve: the device in a web page. ddhost checks the command line and then becomes
// ddhost-serve (exec), which serves the page.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "commands.hpp"
#include "history_recording.hpp"
#include "loader.hpp"
#include "links/factory.hpp"
#include "serve/serve_cli.hpp"

namespace ddhost {

// Splits at the last colon, so the colons of an IPv6 address stay in the host: "[::1]:8080" gives
// host "[::1]" and port 8080, and the brackets are then dropped to leave "::1".
std::pair<std::string, int> split_listen(const std::string& text) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) throw UsageError("--listen: give HOST:PORT, as 127.0.0.1:8080");
  std::string host = text.substr(0, colon);
  const auto port_text = text.substr(colon + 1);
  // The port text must be one to five digits before std::stoi sees it, so stoi never meets a sign,
  // a space or a number too big for int. "65536" passes the digit test but fails the bound, and
  // "0" is accepted.
  if (port_text.empty() || port_text.size() > 5 || port_text.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(port_text) > 65535)
    throw UsageError("--listen: the port must be a number from 0 to 65535, not \"" + port_text + "\"");
  // ":9000" has an empty host, which means loopback.
  if (host.empty()) host = "127.0.0.1";
  // Brackets are dropped only when both are there with something between them, so "[]" (two
  // characters) stays as it is.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return {host, std::stoi(port_text)};
}

// The options live in a shared_ptr that the returned runner captures, so the values CLI11 writes
// into them stay alive until the runner is called after parsing.
Command declare_serve(CLI::App& parent, ServeRunner run) {
  auto o = std::make_shared<ServeOptions>();
  auto* cmd = parent.add_subcommand("serve", "the device in a web page, served on this machine");
  cmd->footer(
      "Serves a web page and a JSON API over the device: its identity and status, the menu tree,\n"
      "parameter tables with checked edits, the access code, each procedure as a dialog, upload,\n"
      "download and comparison of data sets, a data-set file edited without the device, the\n"
      "parameter sheet as a PDF, and a live trend of the process values chosen (level, distance\n"
      "and current at first).\n"
      "It listens on loopback unless told otherwise and prints the page's address with a random\n"
      "token that every request must carry. One link is shared by all open pages; requests reach\n"
      "the device one at a time. Ctrl-C (or SIGTERM) stops it.\n");
  auto* device = add_device(*cmd, o->device, "the simulated device kept in FILE (every change replaces it atomically)");
  // Declared to exclude --device, so CLI11 refuses a command line that gives both.
  cmd->add_option("--link", o->link, "the device at the end of a link URL (sim:[FILE][?address=N], hart-ip://HOST[:PORT][?udp][&psk=IDENTITY] with the key in --psk-file or the default key file, serial:PATH[?rts[=low]][&rts_on=MS][&rts_off=MS][&address=N])")
      ->type_name("URL")
      ->excludes(device);
  cmd->add_option("--psk-file", o->psk_file,
                  "the key file of a secured link (hart-ip://...?psk=IDENTITY): one \"IDENTITY KEYHEX\" a line, readable by its "
                  "owner alone (default: $XDG_CONFIG_HOME/ddhost/psk)")
      ->type_name("FILE")
      ->check(path_value());
  add_addressing(*cmd, o->addressing);
  cmd->add_option("--listen", o->listen, "the address and port to listen on (default 127.0.0.1:8080; port 0: any free port)")
      ->type_name("HOST:PORT");
  add_language(*cmd, o->language);
  cmd->add_option("--poll", o->poll_ms, "how often the live values are read, in milliseconds (default 1000)")
      ->type_name("MS")
      ->check(whole_number(100, 60000));
  // --listen and --link are checked here, in ddhost, so a bad value is a UsageError before any
  // exec. split_listen's result is thrown away because ddhost-serve parses the text again.
  return {cmd, [o, run](const std::string& library) {
            split_listen(o->listen);
            if (!o->link.empty()) {
              try {
                links::parse_url(o->link);
              } catch (const links::UrlError& e) {
                throw UsageError(std::string("--link: ") + e.what());
              }
            }
            return run(library, *o);
          }};
}

std::vector<std::string> serve_arguments(const ServeOptions& o) {
  std::vector<std::string> words = {"serve", "--listen", o.listen, "--lang", o.language, "--poll", std::to_string(o.poll_ms)};
  if (!o.device.empty()) words.insert(words.end(), {"--device", o.device});
  if (!o.link.empty()) words.insert(words.end(), {"--link", o.link});
  if (!o.psk_file.empty()) words.insert(words.end(), {"--psk-file", o.psk_file});
  if (!o.addressing.tag.empty())
    words.insert(words.end(), {"--tag", o.addressing.tag});
  else
    words.insert(words.end(), {"--address", std::to_string(o.addressing.address)});
  return words;
}

namespace {

// ddhost-serve: beside this ddhost (in the build tree, or installed so), or where the install
// puts it relative to ddhost (DDHOST_SERVE_INSTALLED, from cmake/install.cmake).
std::string server_program() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Resolves the link to the running binary on Linux; the error_code form reports failure instead
  // of throwing.
  const fs::path self = fs::canonical("/proc/self/exe", ec);
  if (ec) throw LoadError("cannot tell where ddhost is, to start ddhost-serve beside it: " + ec.message());
  std::vector<fs::path> places = {self.parent_path() / "ddhost-serve"};
#ifdef DDHOST_SERVE_INSTALLED
  places.push_back((self.parent_path() / DDHOST_SERVE_INSTALLED).lexically_normal());
#endif
  // The places are tried in order and the first executable one wins; the error names every place,
  // joined by "nor".
  for (const auto& p : places)
    if (access(p.c_str(), X_OK) == 0) return p.string();
  std::string tried;
  for (const auto& p : places) tried += (tried.empty() ? "" : " nor ") + p.string();
  throw LoadError("the page's server ddhost-serve is not installed: it is neither " + tried);
}

// Becomes ddhost-serve with the checked options; returns only when that fails.
int exec_server(const std::string& library, const ServeOptions& o) {
  const auto program = server_program();
  std::vector<std::string> words = {program, "--library", library};
  // The history the page records in: the one ddhost's command line chose.
  if (history_settings().off) words.push_back("--no-history");
  if (!history_settings().where.empty()) words.insert(words.end(), {"--history", history_settings().where});
  for (auto& w : serve_arguments(o)) words.push_back(std::move(w));
  // argv points into the buffers of `words`, which must stay unchanged and alive until execv.
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // Both the C++ and the C buffers are flushed, because exec replaces the process image and output
  // still buffered would be lost.
  std::cout.flush();
  std::fflush(stdout);
  execv(program.c_str(), argv.data());
  // execv returns only when it fails, with errno set.
  throw LoadError("cannot start " + program + ": " + std::strerror(errno));
}

}  // namespace

// ddhost-serve declares the same command with run_server in place of exec_server.
Command add_serve(CLI::App& ddhost) { return declare_serve(ddhost, exec_server); }

}  // namespace ddhost
