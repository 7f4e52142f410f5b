#pragma once
// ddhost serve's command line, declared once for ddhost (which shows it in its help and
// completion and checks it) and for ddhost-serve, the program that serves the page: cpp-httplib
// and the libraries it brings (OpenSSL, brotli) are loaded by ddhost-serve alone, so that no
// other command of ddhost pays for them.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cli.hpp"

namespace ddhost {

struct ServeOptions {
  std::string device;
  std::string link;
  std::string psk_file;  // the key file of a secured link (hart-ip://...?psk=IDENTITY)
  std::string listen = "127.0.0.1:8080";
  std::string language = "en";
  Addressing addressing;
  std::int32_t poll_ms = 1000;
};

// "HOST:PORT", "[V6]:PORT" or ":PORT" (loopback); throws UsageError for anything else.
std::pair<std::string, int> split_listen(const std::string& text);

// Declares the serve command with its options on `parent`; `run` serves once the command line
// is parsed and checked.
using ServeRunner = std::function<int(const std::string& library, const ServeOptions& options)>;
Command declare_serve(CLI::App& parent, ServeRunner run);

// The words of a command line that gives these options to the serve command.
std::vector<std::string> serve_arguments(const ServeOptions& o);

}  // namespace ddhost
