#pragma once
// ddhost serve's HTTP side: the page's files and the JSON API over a Service, with the token,
// Host and Origin checks, and the live events as Server-Sent Events. cpp-httplib stays inside
// server.cpp and the front (front.hpp) that holds the connections within their bounds.
#include <cstddef>
#include <memory>
#include <string>

namespace ddhost::serve {

class Service;

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8080;     // 0: any free port
  std::string token;   // empty: a random one
  std::size_t most_streams = 8;  // open event streams (each holds a worker)
  std::string language = "en";   // when a request names none
};

class Server {
 public:
  Server(Service& service, ServerOptions options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds the listening socket; returns the port. Throws when it cannot.
  int bind();
  // Serves until stop() (from another thread or a signal handler's thread).
  void run();
  void stop();
  // The page's address with the token, as printed at start.
  std::string url() const;
  const std::string& token() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// 32 hexadecimal digits from the system's random source.
std::string random_token();
// Whether a listening address reaches only this machine.
bool is_loopback(const std::string& host);

}  // namespace ddhost::serve
