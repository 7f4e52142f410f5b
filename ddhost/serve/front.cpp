/*
 * A small HTTP front end: one thread polls the listening socket and the connections still waiting
 * for a request header, while a pool of workers answers each complete header through the Serve
 * callback. run alone touches waiting, parked, per_address and open; jobs, returned and busy are
 * shared under mutex, and workers hand connections back through returned plus a byte on the wake
 * pipe. Connections are bounded per address and in total, by displacing the longest-idle one,
 * parking briefly or refusing with 503, and headers are bounded in size and time. RequestStream
 * gives a worker deadline-bound reads and writes with a cap on the body. bind must come before
 * run, and stop ends run from another thread.
 */
#include "serve/front.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace ddhost::serve {

namespace {

using Clock = std::chrono::steady_clock;

// Where a request header ends (its length with the blank line), or 0 while it goes on.
std::size_t header_end(const std::string& bytes) {
  const auto crlf = bytes.find("\r\n\r\n");
  const auto lf = bytes.find("\n\n");
  if (crlf == std::string::npos && lf == std::string::npos) return 0;
  // The earlier end wins: for "A\r\n\r\n" the CRLF form is found at 1, giving 5, and no bare
  // "\n\n" occurs.
  return std::min(crlf == std::string::npos ? std::string::npos : crlf + 4, lf == std::string::npos ? std::string::npos : lf + 2);
}

// A short answer to a connection that is not served, written if the socket takes it now.
void refuse(int fd, const char* status_line) {
  // Sent without blocking: if the socket cannot take it at once the answer is lost, and the
  // descriptor is closed either way.
  std::string text = std::string("HTTP/1.1 ") + status_line +
                     "\r\nConnection: close\r\nContent-Length: 0\r\nCache-Control: no-store\r\n\r\n";
  (void)!::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  ::close(fd);
}

// Any family but AF_INET6 is read as IPv4; the port comes back through the out-parameter.
std::string address_of(const sockaddr_storage& a, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (a.ss_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&a);
    ::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
    port = ntohs(in6->sin6_port);
  } else {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&a);
    ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    port = ntohs(in->sin_port);
  }
  return text;
}

}  // namespace

// ---- one request's stream ----------------------------------------------------------------------

RequestStream::RequestStream(int fd, std::string buffered, std::size_t header_length, const std::string& address, int port,
                             const FrontLimits& limits)
    : fd_(fd),
      buffer_(std::move(buffered)),
      header_length_(header_length),
      address_(address),
      port_(port),
      limits_(limits),
      body_until_(Clock::now() + limits.body_deadline) {}

// Polls in slices of at most one second, so EINTR and the deadline are rechecked; false once the
// deadline has passed or poll fails for another reason.
bool RequestStream::wait(short events, Clock::time_point until) const {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{.fd = fd_, .events = events, .revents = 0};
    const int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000)));
    if (n > 0) return true;  // ready, or hung up: the read or write says which
    if (n < 0 && errno != EINTR) return false;
  }
}

bool RequestStream::is_readable() const {
  // Bytes already buffered make the stream readable without polling; otherwise the wait is
  // read_pause but never past the body deadline.
  return at_ < buffer_.size() || wait(POLLIN, std::min(body_until_, Clock::now() + limits_.read_pause));
}

bool RequestStream::is_writable() const { return !failed_ && wait(POLLOUT, Clock::now() + limits_.write_pause); }

ssize_t RequestStream::read(char* ptr, std::size_t size) {
  if (failed_) return -1;
  // The buffer is refilled only when used up, so the first reads return the bytes the front
  // already read, header included.
  if (at_ == buffer_.size()) {
    buffer_.clear();
    at_ = 0;
    if (!wait(POLLIN, std::min(body_until_, Clock::now() + limits_.read_pause))) {
      failed_ = true;
      return -1;
    }
    char chunk[16 * 1024];
    ssize_t n;
    do n = ::recv(fd_, chunk, sizeof chunk, 0);
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
      failed_ = true;
      // End of stream returns 0 but still marks the stream failed, so the connection is not kept.
      return n == 0 ? 0 : -1;
    }
    buffer_.assign(chunk, static_cast<std::size_t>(n));
  }
  const auto n = std::min(size, buffer_.size() - at_);
  // Everything past the header is body (a chunked body with its framing): counted as it comes.
  if (consumed_ + n > header_length_ + limits_.largest_body) {
    // too_large_ tells the worker that the failure was the body's size, so it is counted.
    failed_ = too_large_ = true;
    return -1;
  }
  std::memcpy(ptr, buffer_.data() + at_, n);
  at_ += n;
  consumed_ += n;
  return static_cast<ssize_t>(n);
}

ssize_t RequestStream::write(const char* ptr, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    // Each chunk waits at most write_pause for room; a partial send loops for the rest.
    if (failed_ || !wait(POLLOUT, Clock::now() + limits_.write_pause)) {
      failed_ = true;
      return -1;
    }
    const auto n = ::send(fd_, ptr + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    // EAGAIN after poll reported room just waits again.
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) {
      failed_ = true;
      return -1;
    }
    done += static_cast<std::size_t>(n);
  }
  // The whole size, or -1 with the stream failed; never a short count.
  return static_cast<ssize_t>(size);
}

void RequestStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  ip = address_;
  port = port_;
}

void RequestStream::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage a{};
  socklen_t length = sizeof a;
  // On failure ip and port are left as the caller passed them.
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length) == 0) ip = address_of(a, port);
}

// ---- the front -----------------------------------------------------------------------------------

struct Front::Impl {
  // A connection as the front's thread holds it; buffer keeps every byte read so far, including
  // what a worker left over.
  struct Connection {
    int fd = -1;
    std::string address;
    int port = 0;
    std::string buffer;
    Clock::time_point since;     // accepted, or handed back after an answer
    Clock::time_point deadline;  // for a whole request header
  };
  struct Returned {
    Connection connection;
    // Whether serve asked to keep the connection open and the stream did not fail.
    bool keep = false;
  };

  FrontLimits limits;
  Serve serve;
  FrontCounts counts;
  int listener = -1;
  // Workers and stop write a byte to wake[1] so that run's poll returns.
  int wake[2] = {-1, -1};
  std::atomic<bool> stopping{false};

  // The front's thread alone: connections waiting for a request, and every open connection's
  // address (busy ones too).
  std::vector<Connection> waiting;
  // Accepted while their address was at its bound with every connection busy: they wait a
  // moment for one of those to end (answers take milliseconds), then are refused.
  std::deque<Connection> parked;
  // Open connections per address, waiting or busy; parked ones are not counted, and an entry is
  // erased at zero.
  std::map<std::string, std::size_t> per_address;
  std::map<int, std::string> busy;  // descriptor -> address, while a worker has it
  // Admitted connections not yet closed, wherever they are: waiting, queued, with a worker or
  // handed back.
  std::size_t open = 0;
  // Until this time the listener is left out of the poll.
  Clock::time_point accept_again{};

  // Handed to the workers and back.
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<Connection> jobs;
  std::vector<Returned> returned;
  std::vector<std::thread> workers;

  Impl(FrontLimits l, Serve s) : limits(l), serve(std::move(s)) {
    // Non-blocking so that poke never blocks and the drain loop in run ends when the pipe is
    // empty.
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot make the server's wake-up pipe");
  }
  ~Impl() {
    if (listener >= 0) ::close(listener);
    ::close(wake[0]);
    ::close(wake[1]);
  }

  void poke() {
    // If the pipe is full the byte is dropped, but the bytes already there wake run anyway.
    const char c = 1;
    (void)!::write(wake[1], &c, 1);
  }

  // Undoes admit's counting; only for connections that were admitted.
  void close_connection(const Connection& c) {
    ::close(c.fd);
    if (auto it = per_address.find(c.address); it != per_address.end() && --it->second == 0) per_address.erase(it);
    --open;
  }

  // Makes room for one more connection from `address`: the longest-waiting connection of that
  // address (or of any, for the total) gives up its place. False when none waits.
  bool make_room(const std::string& address) {
    // Closes the waiting connection with the oldest since, of this address alone or of any
    // address.
    auto displace = [&](bool same_address) {
      auto oldest = waiting.end();
      for (auto it = waiting.begin(); it != waiting.end(); ++it)
        if ((!same_address || it->address == address) && (oldest == waiting.end() || it->since < oldest->since)) oldest = it;
      if (oldest == waiting.end()) return false;
      close_connection(*oldest);
      waiting.erase(oldest);
      ++counts.displaced;
      return true;
    };
    const auto it = per_address.find(address);
    // With most_per_address 4 and four from this address, one of them that is idle is displaced;
    // if all four are busy, false, and the newcomer is parked.
    if (it != per_address.end() && it->second >= limits.most_per_address && !displace(true)) return false;
    if (open >= limits.most_connections && !displace(false)) return false;
    return true;
  }

  void accept_all() {
    // At most 64 accepts per pass, so waiting connections are not starved; a listener still
    // readable makes the next poll return at once.
    for (int i = 0; i < 64; ++i) {
      sockaddr_storage a{};
      socklen_t length = sizeof a;
      const int fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&a), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        // Out of descriptors or memory, accepting pauses 100 ms; EAGAIN just ends the pass.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
          accept_again = Clock::now() + std::chrono::milliseconds(100);  // no descriptor: wait, do not spin
        return;
      }
      Connection c;
      c.fd = fd;
      c.address = address_of(a, c.port);
      c.since = Clock::now();
      const int on = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      if (!admit(c)) {
        // The parked queue is bounded by most_connections; past that a newcomer is refused at
        // once.
        if (parked.size() >= limits.most_connections) {
          ++counts.refused;
          refuse(fd, "503 Service Unavailable");
          continue;
        }
        // Parked connections count neither in open nor in per_address until admitted.
        c.deadline = c.since + kParkedWait;
        parked.push_back(std::move(c));
      }
    }
  }

  static constexpr auto kParkedWait = std::chrono::milliseconds(1000);

  // Takes the connection in when there is room (made by displacing a waiting one if need be).
  bool admit(Connection& c) {
    if (!make_room(c.address)) return false;
    ++counts.accepted;
    ++per_address[c.address];
    ++open;
    // The header deadline starts at admission, so time spent parked does not count against it.
    c.deadline = Clock::now() + limits.header_deadline;
    waiting.push_back(std::move(c));
    return true;
  }

  // Parked connections in the order they came: taken in while there is room, refused at their
  // deadline.
  void admit_parked() {
    const auto now = Clock::now();
    // Each is tried in turn, so a later connection from another address may get in while an
    // earlier one still waits.
    for (auto it = parked.begin(); it != parked.end();) {
      if (admit(*it)) {
        it = parked.erase(it);
      } else if (it->deadline <= now) {
        ++counts.refused;
        refuse(it->fd, "503 Service Unavailable");
        it = parked.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Reads what a waiting connection sent; true when it stays waiting.
  bool take_bytes(Connection& c) {
    char chunk[4096];
    for (;;) {
      const auto n = ::recv(c.fd, chunk, sizeof chunk, 0);
      if (n < 0 && errno == EINTR) continue;
      // The socket is non-blocking, so EAGAIN means everything sent so far has been read.
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      // Zero is the peer closing; any other error also closes.
      if (n <= 0) {
        close_connection(c);
        return false;
      }
      c.buffer.append(chunk, static_cast<std::size_t>(n));
      if (c.buffer.size() > limits.largest_header) break;
    }
    // A complete header goes to a worker with all bytes read so far; busy is filled under the lock
    // so stop can shut the socket.
    if (header_end(c.buffer) != 0) {
      std::lock_guard lock(mutex);
      busy[c.fd] = c.address;
      jobs.push_back(std::move(c));
      ready.notify_one();
      return false;
    }
    // Reached only when no header end was found; refuse closes the descriptor, so the counts are
    // undone here rather than through close_connection.
    if (c.buffer.size() > limits.largest_header) {
      ++counts.too_large;
      refuse(c.fd, "431 Request Header Fields Too Large");
      c.fd = -1;
      if (auto it = per_address.find(c.address); it != per_address.end() && --it->second == 0) per_address.erase(it);
      --open;
      return false;
    }
    return true;
  }

  void take_back() {
    std::vector<Returned> back;
    {
      std::lock_guard lock(mutex);
      // Swapped so the lock is held only for the exchange and the busy erasures.
      back.swap(returned);
      for (const auto& r : back) busy.erase(r.connection.fd);
    }
    for (auto& r : back) {
      // While stopping, even kept connections are closed.
      if (!r.keep || stopping) {
        close_connection(r.connection);
        continue;
      }
      r.connection.since = Clock::now();
      r.connection.deadline = r.connection.since + limits.header_deadline;
      waiting.push_back(std::move(r.connection));
      // take_bytes reads anything new; when it queues or closes the connection, the moved-from or
      // closed entry is removed.
      if (!take_bytes(waiting.back())) waiting.pop_back();  // pipelined: the next request is here
    }
  }

  void work() {
    for (;;) {
      Connection c;
      {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return stopping || !jobs.empty(); });
        // While stopping, a worker still takes queued jobs and returns only once the queue is
        // empty.
        if (jobs.empty()) return;
        c = std::move(jobs.front());
        jobs.pop_front();
      }
      bool keep = false;
      std::string leftover;
      {
        // The header length is found again on the buffer; the stream takes the bytes and is
        // destroyed before the connection is handed back.
        const auto length = header_end(c.buffer);
        RequestStream stream(c.fd, std::move(c.buffer), length, c.address, c.port, limits);
        try {
          // Any exception from serve, or a failed stream, closes the connection.
          keep = serve(stream) && !stream.failed();
        } catch (...) {
          keep = false;
        }
        if (stream.body_too_large()) ++counts.too_large;
        leftover = stream.leftover();
      }
      // The stream's leftover becomes the buffer that take_back scans for the next header.
      c.buffer = std::move(leftover);
      {
        std::lock_guard lock(mutex);
        returned.push_back({std::move(c), keep});
      }
      // Wakes run so that it takes the connection back without waiting out its poll.
      poke();
    }
  }

  void run() {
    // Workers start here, not in the constructor, and are joined before run returns.
    for (std::size_t i = 0; i < limits.workers; ++i) workers.emplace_back([this] { work(); });
    std::vector<pollfd> fds;
    while (!stopping) {
      take_back();
      admit_parked();
      const auto now = Clock::now();
      // Connections whose header did not come in time are closed.
      for (auto it = waiting.begin(); it != waiting.end();) {
        if (it->deadline <= now) {
          ++counts.timed_out;
          close_connection(*it);
          it = waiting.erase(it);
        } else {
          ++it;
        }
      }
      fds.clear();
      fds.push_back({.fd = wake[0], .events = POLLIN, .revents = 0});
      const bool accepting = now >= accept_again;
      // poll ignores a negative descriptor, so the listener is skipped until accept_again.
      fds.push_back({.fd = accepting ? listener : -1, .events = POLLIN, .revents = 0});
      auto next = now + std::chrono::seconds(1);
      if (!accepting) next = std::min(next, accept_again);
      for (const auto& c : waiting) {
        fds.push_back({.fd = c.fd, .events = POLLIN, .revents = 0});
        next = std::min(next, c.deadline);
      }
      for (const auto& c : parked) next = std::min(next, c.deadline);
      // One millisecond is added to round up: a deadline 2.4 ms away gives 2, then 3, so it has
      // passed on waking.
      const auto wait_ms = std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1);
      const int n = ::poll(fds.data(), fds.size(), static_cast<int>(wait_ms));
      // A poll error other than EINTR ends the loop and shuts the front down.
      if (n < 0 && errno != EINTR) break;
      if (n <= 0) continue;
      if (fds[0].revents != 0) {
        char drain[64];
        // Drained until the non-blocking read finds the pipe empty.
        while (::read(wake[0], drain, sizeof drain) > 0) {
        }
      }
      // The waiting connections first (their slots may be needed by new ones), newest accepts last.
      std::vector<int> readable;
      // Indexes 0 and 1 are the wake pipe and the listener.
      for (std::size_t i = 2; i < fds.size(); ++i)
        if (fds[i].revents != 0) readable.push_back(fds[i].fd);
      for (int fd : readable) {
        // Descriptors are gathered first because take_bytes may erase from waiting and shift its
        // entries.
        auto it = std::find_if(waiting.begin(), waiting.end(), [&](const Connection& c) { return c.fd == fd; });
        if (it == waiting.end()) continue;
        if (!take_bytes(*it)) waiting.erase(it);
      }
      if (fds[1].revents != 0) accept_all();
    }
    // Stopping: the workers' connections are shut so that their reads and writes end.
    {
      std::lock_guard lock(mutex);
      // shutdown rather than close, so a worker's descriptor stays valid while its reads and
      // writes fail.
      for (const auto& [fd, address] : busy) ::shutdown(fd, SHUT_RDWR);
    }
    ready.notify_all();
    for (auto& w : workers) w.join();
    workers.clear();
    // Once the workers are joined, whatever is left is closed directly, without updating the
    // counts.
    for (const auto& c : jobs) ::close(c.fd);
    jobs.clear();
    for (const auto& r : returned) ::close(r.connection.fd);
    returned.clear();
    for (const auto& c : waiting) ::close(c.fd);
    waiting.clear();
    for (const auto& c : parked) ::close(c.fd);
    parked.clear();
  }
};

Front::Front(FrontLimits limits, Serve serve) : impl_(std::make_unique<Impl>(limits, std::move(serve))) {}
Front::~Front() = default;

// Tries each address getaddrinfo returns until one binds and listens; returns the port actually
// bound, so port 0 yields the one the system chose.
int Front::bind(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const auto service = std::to_string(port);
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr)
    throw std::runtime_error("cannot listen on " + host + " (not an address of this machine)");
  int fd = -1;
  for (auto* a = found; a != nullptr && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0) continue;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, 128) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  ::freeaddrinfo(found);
  if (fd < 0) throw std::runtime_error("cannot listen on " + host + ":" + service + " (in use, or not an address of this machine)");
  sockaddr_storage a{};
  socklen_t length = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  int bound = 0;
  (void)address_of(a, bound);
  impl_->listener = fd;
  return bound;
}

int Front::listening_socket() const { return impl_->listener; }

void Front::run() { impl_->run(); }

void Front::stop() {
  impl_->stopping = true;
  impl_->poke();
  // Notified under the mutex, so a worker between checking its predicate and waiting cannot miss
  // the stop.
  std::lock_guard lock(impl_->mutex);
  impl_->ready.notify_all();
}

const FrontCounts& Front::counts() const { return impl_->counts; }

}  // namespace ddhost::serve
