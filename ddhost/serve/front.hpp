#pragma once
// The page server's front: it listens, accepts and holds connections itself, and hands a
// connection to a worker thread only once a whole request header has come, so that clients that
// connect and send nothing, or send their header a byte at a time, hold no worker.
//
// - At most `most_connections` connections, and `most_per_address` of one client address. One
//   more from an address at its bound takes the place of that address's connection that has
//   waited longest without a request (the same for the total); with none waiting (all busy) it
//   waits up to a second for one of them to end, and is then refused with 503 and closed.
// - A request header must be whole within `header_deadline` of the connection (or of the
//   previous answer on it, which is also how long an idle connection is kept), and at most
//   `largest_header` bytes; the body must come within `body_deadline` with no pause longer than
//   `read_pause`, and at most `largest_body` bytes counted as they arrive, chunked or not.
// - Answers are written with `write_pause` as the longest wait for the client to take more.
//
// cpp-httplib parses and answers each request (through its httplib::Stream interface); the
// front never interprets more of HTTP than where a header ends.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <httplib.h>

namespace ddhost::serve {

struct FrontLimits {
  std::size_t most_connections = 128;
  std::size_t most_per_address = 32;
  std::size_t workers = 16;
  std::chrono::milliseconds header_deadline{5000};
  std::chrono::milliseconds body_deadline{10000};
  std::chrono::milliseconds read_pause{2000};
  std::chrono::milliseconds write_pause{5000};
  std::size_t largest_header = 16 * 1024;
  std::size_t largest_body = 4u << 20;
};

// What the front did to keep within its limits, since it started.
struct FrontCounts {
  std::atomic<std::uint64_t> accepted{0}, refused{0}, displaced{0}, timed_out{0}, too_large{0};
};

// One request's connection as the worker sees it: cpp-httplib reads and writes through it.
class RequestStream : public httplib::Stream {
 public:
  RequestStream(int fd, std::string buffered, std::size_t header_length, const std::string& address, int port,
                const FrontLimits& limits);
  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, std::size_t size) override;
  ssize_t write(const char* ptr, std::size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  int socket() const override { return fd_; }

  bool failed() const { return failed_; }
  bool body_too_large() const { return too_large_; }
  // What was read past this request (the start of the next one).
  std::string leftover() const { return buffer_.substr(at_); }

 private:
  bool wait(short events, std::chrono::steady_clock::time_point until) const;
  int fd_;
  std::string buffer_;
  std::size_t at_ = 0;
  std::size_t header_length_;
  std::size_t consumed_ = 0;
  std::string address_;
  int port_;
  const FrontLimits& limits_;
  std::chrono::steady_clock::time_point body_until_;
  bool failed_ = false, too_large_ = false;
};

class Front {
 public:
  // Serves one request on the stream; returns whether the connection may stay open for another.
  using Serve = std::function<bool(RequestStream&)>;
  Front(FrontLimits limits, Serve serve);
  ~Front();
  Front(const Front&) = delete;
  Front& operator=(const Front&) = delete;

  // Binds and listens; returns the port. Throws std::runtime_error when it cannot.
  int bind(const std::string& host, int port);
  int listening_socket() const;
  // Accepts and serves until stop().
  void run();
  void stop();
  const FrontCounts& counts() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ddhost::serve
