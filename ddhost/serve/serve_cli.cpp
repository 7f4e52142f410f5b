// ddhost serve: the device in a web page.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <iostream>
#include <thread>

#include "commands.hpp"
#include "links/factory.hpp"
#include "serve/server.hpp"
#include "serve/service.hpp"

namespace ddhost {

namespace {

struct ServeOptions {
  std::string device;
  std::string link;
  std::string listen = "127.0.0.1:8080";
  std::string language = "en";
  Addressing addressing;
  std::int32_t poll_ms = 1000;
};

// "HOST:PORT", "[V6]:PORT" or ":PORT" (loopback).
std::pair<std::string, int> split_listen(const std::string& text) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) throw UsageError("--listen: give HOST:PORT, as 127.0.0.1:8080");
  std::string host = text.substr(0, colon);
  const auto port_text = text.substr(colon + 1);
  if (port_text.empty() || port_text.size() > 5 || port_text.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(port_text) > 65535)
    throw UsageError("--listen: the port must be a number from 0 to 65535, not \"" + port_text + "\"");
  if (host.empty()) host = "127.0.0.1";
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return {host, std::stoi(port_text)};
}

int run_serve(const std::string& library, const ServeOptions& o) {
  auto [host, port] = split_listen(o.listen);
  // Signals are taken by one thread of ours, so that the server's threads never see them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  if (!o.link.empty()) {
    try {
      links::parse_url(o.link);
    } catch (const links::UrlError& e) {
      throw UsageError(std::string("--link: ") + e.what());
    }
  }
  serve::ServiceOptions service_options;
  service_options.library = library;
  if (!o.device.empty()) service_options.device_file = o.device;
  if (!o.link.empty()) service_options.link = o.link;
  service_options.poll = std::chrono::milliseconds(o.poll_ms);
  service_options.addressing = o.addressing;
  serve::Service service(service_options);
  serve::ServerOptions so;
  so.host = host;
  so.port = port;
  so.language = o.language;
  serve::Server server(service, so);
  server.bind();
  if (!serve::is_loopback(host))
    std::cerr << "ddhost serve: warning: listening on " << host
              << ", which other machines may reach; the token is all that keeps them from the device\n";
  std::string url = server.url();
  if (o.language != "en") url += "&lang=" + o.language;
  std::cout << "ddhost serve: "
            << (!o.link.empty()      ? "the device at " + o.link
                : o.device.empty() ? std::string("the simulated transmitter (factory state)")
                                   : "the simulated transmitter in " + o.device)
            << "\nopen " << url << "\n(Ctrl-C stops the server)" << std::endl;
  service.start_polling();

  std::atomic<bool> done{false};
  std::thread waiter([&] {
    const timespec tick{0, 200'000'000};
    while (!done) {
      if (sigtimedwait(&signals, nullptr, &tick) > 0) {
        server.stop();
        return;
      }
    }
  });
  server.run();
  done = true;
  waiter.join();
  std::cout << "ddhost serve: stopped" << std::endl;
  return kExitOk;
}

}  // namespace

Command add_serve(CLI::App& ddhost) {
  auto o = std::make_shared<ServeOptions>();
  auto* cmd = ddhost.add_subcommand("serve", "the device in a web page, served on this machine");
  cmd->footer(
      "Serves a web page and a JSON API over the device: its identity and status, the menu tree,\n"
      "parameter tables with checked edits, the access code, each procedure as a dialog, upload,\n"
      "download and comparison of data sets, and a live trend of level, distance and current.\n"
      "It listens on loopback unless told otherwise and prints the page's address with a random\n"
      "token that every request must carry. One link is shared by all open pages; requests reach\n"
      "the device one at a time. Ctrl-C (or SIGTERM) stops it.\n");
  auto* device = add_device(*cmd, o->device, "the simulated device kept in FILE (every change replaces it atomically)");
  cmd->add_option("--link", o->link, "the device at the end of a link URL (sim:[FILE][?address=N], hart-ip://HOST[:PORT][?udp][&psk=IDENTITY] with the key in the default key file, serial:PATH[?rts[=low]][&rts_on=MS][&rts_off=MS][&address=N])")
      ->type_name("URL")
      ->excludes(device);
  add_addressing(*cmd, o->addressing);
  cmd->add_option("--listen", o->listen, "the address and port to listen on (default 127.0.0.1:8080; port 0: any free port)")
      ->type_name("HOST:PORT");
  add_language(*cmd, o->language);
  cmd->add_option("--poll", o->poll_ms, "how often the live values are read, in milliseconds (default 1000)")
      ->type_name("MS")
      ->check(whole_number(100, 60000));
  return {cmd, [o](const std::string& library) { return run_serve(library, *o); }};
}

}  // namespace ddhost
