// The page's API as a browser uses it: ddhost serve started as its own process, then one
// connection kept alive for every call, as a browser keeps it. Each call is timed from the
// request's first byte out to the answer's last byte in; the median of each API call is printed
// (a call that waits for the delayed acknowledgement of the other side takes some 40 ms).
//
//   page_bench [--calls N] [--ddhost PATH]
//   page_bench --help
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

double now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

bool write_all(int fd, const std::string& s) {
  std::size_t at = 0;
  while (at < s.size()) {
    const auto n = ::write(fd, s.data() + at, s.size() - at);
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

// One answer on the connection: its status, or -1. Reads the headers, then Content-Length bytes;
// `closing` tells whether the server closes the connection after it.
int read_answer(int fd, std::string& pending, bool& closing) {
  std::size_t end;
  char buf[65536];
  while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
    const auto n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return -1;
    pending.append(buf, static_cast<std::size_t>(n));
  }
  const std::string head = pending.substr(0, end);
  std::size_t length = 0;
  for (const char* key : {"Content-Length: ", "content-length: "})
    if (auto at = head.find(key); at != std::string::npos) length = std::strtoul(head.c_str() + at + std::strlen(key), nullptr, 10);
  while (pending.size() < end + 4 + length) {
    const auto n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return -1;
    pending.append(buf, static_cast<std::size_t>(n));
  }
  pending.erase(0, end + 4 + length);
  closing = head.find("Connection: close") != std::string::npos || head.find("connection: close") != std::string::npos;
  return head.size() > 12 ? std::atoi(head.c_str() + 9) : -1;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void usage(const char* self) {
  std::printf(
      "usage: %s [--calls N] [--ddhost PATH]\n"
      "Starts ddhost serve on a free port and calls its API N times per route (default 30) on one\n"
      "kept-alive connection; prints the median milliseconds per call.\n"
      "  --ddhost PATH  the ddhost to measure (default: the one of this build)\n",
      self);
}

}  // namespace

int main(int argc, char** argv) {
  int calls = 30;
  std::string ddhost = DDBENCH_DDHOST;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      usage(argv[0]);
      return 0;
    }
    if (i + 1 < argc && a == "--calls") {
      calls = std::max(1, std::atoi(argv[++i]));
    } else if (i + 1 < argc && a == "--ddhost") {
      ddhost = argv[++i];
    } else {
      usage(argv[0]);
      return 2;
    }
  }
  int out[2];
  if (pipe(out) != 0) return 1;
  const pid_t server = fork();
  if (server == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execl(ddhost.c_str(), ddhost.c_str(), "serve", "--listen", "127.0.0.1:0", "--poll", "60000", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  // "open http://127.0.0.1:PORT/?token=TOKEN"
  std::string said;
  char c;
  int port = 0;
  std::string token;
  while (::read(out[0], &c, 1) == 1) {
    said += c;
    const auto at = said.find("open http://127.0.0.1:");
    const auto nl = at == std::string::npos ? std::string::npos : said.find('\n', at);
    if (nl != std::string::npos) {
      const std::string line = said.substr(at, nl - at);
      port = std::atoi(line.c_str() + std::strlen("open http://127.0.0.1:"));
      token = line.substr(line.find("token=") + 6);
      break;
    }
  }
  auto stop = [&] {
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
  };
  if (port <= 0 || token.empty()) {
    std::fprintf(stderr, "ddhost serve did not say where it listens\n");
    stop();
    return 1;
  }
  // A connection as a browser opens it: its requests go out at once. The server ends a connection
  // after some requests; the browser then opens another, and so does this.
  auto connect_to = [&] {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
      close(fd);
      return -1;
    }
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
  };
  int fd = connect_to();
  if (fd < 0) {
    std::fprintf(stderr, "cannot connect to ddhost serve\n");
    stop();
    return 1;
  }
  const std::string host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\nX-Ddhost-Token: " + token + "\r\nConnection: keep-alive\r\n";
  auto get = [&](const std::string& path) { return "GET " + path + " HTTP/1.1\r\n" + host + "\r\n"; };
  auto post = [&](const std::string& path, const std::string& body) {
    return "POST " + path + " HTTP/1.1\r\n" + host + "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
  };
  struct Route {
    const char* label;
    std::string request;
    std::vector<double> ms;
  };
  std::vector<Route> routes = {
      {"GET /api/identity", get("/api/identity"), {}},
      {"GET /api/menu", get("/api/menu"), {}},
      {"POST /api/read", post("/api/read", R"({"names":["parMeasuredValue","tag"]})"), {}},
      {"GET /api/trend", get("/api/trend"), {}},
  };
  std::string pending;
  int status = 0;
  for (int round = 0; round <= calls && status == 0; ++round)
    for (auto& r : routes) {
      bool closing = false;
      const double start = now_ms();
      const int answer = write_all(fd, r.request) ? read_answer(fd, pending, closing) : -1;
      const double took = now_ms() - start;
      if (closing) {
        close(fd);
        pending.clear();
        fd = connect_to();
      }
      if (answer != 200) {
        std::fprintf(stderr, "%s answered %d\n", r.label, answer);
        status = 1;
        break;
      }
      if (round > 0) r.ms.push_back(took);  // the first round fills the caches
    }
  close(fd);
  stop();
  if (status != 0) return status;
  double worst = 0;
  for (const auto& r : routes) {
    std::printf("%-20s median %7.2f ms per call on one kept-alive connection (%d calls)\n", r.label, median(r.ms), calls);
    worst = std::max(worst, median(r.ms));
  }
  std::printf("slowest API call: %.2f ms\n", worst);
  return 0;
}
