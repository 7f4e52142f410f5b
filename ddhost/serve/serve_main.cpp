// ddhost-serve: the page of `ddhost serve` and its JSON API, on cpp-httplib. ddhost checks the
// command line of `ddhost serve` and becomes this program, which takes the same options:
//   ddhost-serve [--library PATH] serve [OPTIONS]
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <iostream>
#include <thread>

#include "documents.hpp"
#include "history_recording.hpp"
#include "loader.hpp"
#include "online.hpp"
#include "serve/serve_cli.hpp"
#include "serve/server.hpp"
#include "serve/service.hpp"

namespace ddhost {
namespace {

int run_server(const std::string& library, const ServeOptions& o) {
  // The text was already checked by ddhost, so this parse does not fail for it.
  auto [host, port] = split_listen(o.listen);
  // Signals are taken by one thread of ours, so that the server's threads never see them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Blocked before the service and server create any thread: new threads inherit the mask, so only
  // the sigtimedwait below receives SIGINT or SIGTERM.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  serve::ServiceOptions service_options;
  service_options.library = library;
  if (!o.device.empty()) service_options.device_file = o.device;
  if (!o.link.empty()) service_options.link = o.link;
  // Set in a process-wide setting, not in the service's options.
  secure_link_files().psk_file = o.psk_file;
  service_options.poll = std::chrono::milliseconds(o.poll_ms);
  service_options.addressing = o.addressing;
  service_options.recent_file = serve::RecentConnections::default_file();
  serve::Service service(service_options);
  serve::ServerOptions so;
  so.host = host;
  so.port = port;
  so.language = o.language;
  serve::Server server(service, so);
  // Bound before url() is built, because with port 0 the real port is known only after binding.
  server.bind();
  if (!serve::is_loopback(host))
    std::cerr << "ddhost serve: warning: listening on " << host
              << ", which other machines may reach; the token is all that keeps them from the device\n";
  std::string url = server.url();
  // The address already carries "?token=", so the language is appended with "&".
  if (o.language != "en") url += "&lang=" + o.language;
  std::cout << "ddhost serve: "
            << (!o.link.empty()      ? "the device at " + o.link
                : o.device.empty() ? std::string("the simulated transmitter (factory state)")
                                   : "the simulated transmitter in " + o.device)
            << "\nopen " << url << "\n(Ctrl-C stops the server)" << std::endl;
  service.start_polling();

  std::atomic<bool> done{false};
  // Wakes every 200 ms to check `done`, so it also ends when run() returns without a signal; on a
  // signal it calls stop(), which makes run() return.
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
  // Set once run() returns; the waiter sees it within one tick and can be joined.
  done = true;
  waiter.join();
  std::cout << "ddhost serve: stopped" << std::endl;
  return kExitOk;
}

int main_impl(int argc, char** argv) {
  CLI::App app("The page of ddhost serve: started by ddhost serve, with its options.", "ddhost-serve");
  std::string library;
  app.add_option("--library", library, "loads the component from PATH instead of the default")->type_name("PATH");
  // --history and --no-history write straight into the process-wide history settings.
  app.add_option("--history", history_settings().where, "records the changes the page makes in FILE or URL")->type_name("FILE|URL");
  app.add_flag("--no-history", history_settings().off, "records no change the page makes");
  // Exactly one subcommand, and serve is the only one declared.
  app.require_subcommand(1, 1);
  const auto serve = declare_serve(app, run_server);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    throw UsageError(usage_message(app, e));
  }
  // An empty --library means the default library.
  return serve.run(library.empty() ? default_library() : library);
}

}  // namespace
}  // namespace ddhost

int main(int argc, char** argv) {
  try {
    return ddhost::main_impl(argc, argv);
  } catch (const std::exception& e) {
    // Every exception becomes a message and an exit status; usage failures also point to ddhost's
    // help.
    const auto f = ddhost::failure_of(e);
    std::cerr << "ddhost: " << f.message << (f.status == ddhost::kExitUsage ? " (see ddhost --help)" : "") << "\n";
    return f.status;
  }
}
