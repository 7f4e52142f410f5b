// Round trips of command 3 over HART-IP on loopback, TCP and UDP, and over secured HART-IP (TLS
// 1.3 and 1.2 with a pre-shared key against plain HART-IP over TCP, DTLS 1.2 against plain
// HART-IP over UDP), with the time a secured session takes to open (initiate and handshake)
// against a plain one on the same transport; each against a plain echo of the
// same message bytes on the same kind of socket: what the HART-IP client and server (sessions,
// framing, deadlines, the simulated transmitter's answer) cost beyond the socket itself. Prints
// the ratios, measured in one run. And a full upload of the data set over HART-IP (TCP and UDP, a
// session opened per upload) against the same upload over the in-process link: what the link costs an
// upload.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench_flags.hpp"
#include "served_device.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <iostream>
#include <map>
#include <thread>

#include "dataset/transfer.hpp"
#include "hart/frame.hpp"
#include "loader.hpp"
#include "online.hpp"
#include "session.hpp"
#include "hart/hart_ip.hpp"
#include "links/hart_ip_link.hpp"
#include "links/secure.hpp"
#include "links/server.hpp"
#include "settings/access_codes.hpp"
#include "simdevice/device.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

Bytes command_3() {
  const hart::UniqueId id{simdevice::kIdentity.manufacturer, simdevice::kIdentity.device_type, simdevice::kIdentity.device_id};
  return hart::encode({.type = hart::FrameType::Request, .address = hart::Address::long_address(id), .command = 3});
}

const Bytes kKey = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};

// The simulated transmitter served over HART-IP on free loopback ports (secured sessions only,
// TLS up to `tls`, when tls is not 0).
links::HartIpServerSettings served_settings(int tls) {
  links::HartIpServerSettings settings{.port = 0};
  if (tls != 0) {
    auto keys = std::make_shared<links::secure::Keys>();
    keys->entries.emplace_back("operator-7", links::secure::Key(kKey));
    settings.keys = keys;
    settings.tls_max_version = tls;
  }
  return settings;
}

struct Served : ddbench::ServedDevice {
  explicit Served(int tls = 0) : ServedDevice(served_settings(tls)) {}
};

void round_trips(benchmark::State& state, bool udp) {
  Served served;
  auto link = links::make_hart_ip_link({.host = "127.0.0.1", .port = served.server->tcp_port(), .udp = udp});
  link->open(hart::deadline_in(2s));
  const auto request = command_3();
  for (auto _ : state) benchmark::DoNotOptimize(link->transfer(request, hart::deadline_in(2s)));
  state.SetItemsProcessed(state.iterations());
}

void BM_Command3_HartIp_Tcp(benchmark::State& state) { round_trips(state, false); }

links::HartIpSettings secured_client(const Served& served, int tls, bool udp) {
  return {.host = "127.0.0.1", .port = served.server->tcp_port(), .udp = udp, .psk_identity = tls != 0 ? "operator-7" : "",
          .psk_key = links::secure::Key(kKey), .tls_max_version = tls == 0 ? 13 : tls};
}

void secured_round_trips(benchmark::State& state, int tls, bool udp = false) {
  Served served(tls);
  auto link = links::make_hart_ip_link(secured_client(served, tls, udp));
  link->open(hart::deadline_in(2s));
  const auto request = command_3();
  for (auto _ : state) benchmark::DoNotOptimize(link->transfer(request, hart::deadline_in(2s)));
  state.SetItemsProcessed(state.iterations());
}
void BM_Command3_HartIp_Tls13(benchmark::State& state) { secured_round_trips(state, 13); }
void BM_Command3_HartIp_Tls12(benchmark::State& state) { secured_round_trips(state, 12); }
void BM_Command3_HartIp_Dtls12(benchmark::State& state) { secured_round_trips(state, 12, true); }

// A session opened and closed: the initiate (and for a secured one the TLS or DTLS handshake).
void sessions(benchmark::State& state, int tls, bool udp = false) {
  Served served(tls);
  for (auto _ : state) {
    auto link = links::make_hart_ip_link(secured_client(served, tls, udp));
    link->open(hart::deadline_in(2s));
    link->close();
  }
}
void BM_Session_Plain(benchmark::State& state) { sessions(state, 0); }
void BM_Session_Tls13(benchmark::State& state) { sessions(state, 13); }
void BM_Session_Tls12(benchmark::State& state) { sessions(state, 12); }
void BM_Session_PlainUdp(benchmark::State& state) { sessions(state, 0, true); }
void BM_Session_Dtls12(benchmark::State& state) { sessions(state, 12, true); }
void BM_Command3_HartIp_Udp(benchmark::State& state) { round_trips(state, true); }

// A plain echo server on a loopback socket: it sends back what it gets, nothing more.
struct Echo {
  explicit Echo(bool udp) : udp(udp) {
    fd = ::socket(AF_INET, udp ? SOCK_DGRAM : SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    if (!udp) ::listen(fd, 1);
    thread = std::thread([this] { serve(); });
  }
  ~Echo() {
    stop = true;
    thread.join();
    ::close(fd);
  }
  void serve() {
    int conn = -1;
    std::uint8_t buffer[2048];
    while (!stop) {
      pollfd p{conn >= 0 ? conn : fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      if (!udp && conn < 0) {
        conn = ::accept(fd, nullptr, nullptr);
        int one = 1;
        ::setsockopt(conn, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        continue;
      }
      if (udp) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        auto n = ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n > 0) ::sendto(fd, buffer, static_cast<std::size_t>(n), 0, reinterpret_cast<sockaddr*>(&from), len);
      } else {
        auto n = ::recv(conn, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        ::send(conn, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL);
      }
    }
    if (conn >= 0) ::close(conn);
  }
  bool udp;
  int fd = -1;
  std::uint16_t port = 0;
  std::atomic<bool> stop = false;
  std::thread thread;
};

void echoes(benchmark::State& state, bool udp) {
  Echo echo(udp);
  const int fd = ::socket(AF_INET, udp ? SOCK_DGRAM : SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(echo.port);
  ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  int one = 1;
  if (!udp) ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // The bytes of the HART-IP request that carries command 3.
  const auto message = hart::ip::encode({.type = hart::ip::MessageType::Request, .id = hart::ip::MessageId::TokenPassingPdu}, command_3());
  std::uint8_t back[2048];
  for (auto _ : state) {
    ::send(fd, message.data(), message.size(), MSG_NOSIGNAL);
    std::size_t got = 0;
    while (got < message.size()) {
      auto n = ::recv(fd, back + got, sizeof back - got, 0);
      if (n <= 0) {
        state.SkipWithError("the echo failed");
        break;
      }
      got += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  state.SetItemsProcessed(state.iterations());
}

void BM_Echo_Tcp(benchmark::State& state) { echoes(state, false); }
void BM_Echo_Udp(benchmark::State& state) { echoes(state, true); }

// A warm upload (the second of a session), so that both sides ask the component alike.
ddhost::dataset::DataSet upload_once(ddhost::Session& s, std::unique_ptr<ddhost::Online> online) {
  ddhost::dataset::Progress quiet(nullptr, false);
  return ddhost::dataset::upload(s, *online, quiet, "benchmark");
}

void BM_Upload_InProcess(benchmark::State& state) {
  ddhost::Session s(ddhost::default_library());
  auto open = [&] { return std::make_unique<ddhost::Online>(s, std::nullopt, false); };
  upload_once(s, open());
  for (auto _ : state) benchmark::DoNotOptimize(upload_once(s, open()));
}

void uploads(benchmark::State& state, bool udp) {
  Served served;
  ddhost::Session s(ddhost::default_library());
  auto open = [&] {
    return std::make_unique<ddhost::Online>(
        s, links::make_hart_ip_link({.host = "127.0.0.1", .port = served.server->tcp_port(), .udp = udp}), false);
  };
  upload_once(s, open());
  for (auto _ : state) benchmark::DoNotOptimize(upload_once(s, open()));
}

void BM_Upload_HartIp_Tcp(benchmark::State& state) { uploads(state, false); }
void BM_Upload_HartIp_Udp(benchmark::State& state) { uploads(state, true); }

BENCHMARK(BM_Command3_HartIp_Tcp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Echo_Tcp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Command3_HartIp_Tls13)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Command3_HartIp_Tls12)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Session_Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Session_Tls13)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Session_Tls12)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Command3_HartIp_Udp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Echo_Udp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Command3_HartIp_Dtls12)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Session_PlainUdp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Session_Dtls12)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Upload_HartIp_Tcp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Upload_HartIp_Udp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Upload_InProcess)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs)
      if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  // Uploads without their snapshot in the device's history (history_bench measures what recording
  // costs): a run of thousands of uploads is not a history anyone keeps.
  ddhost::history_settings().off = true;
  ddhost::history_settings().told_off = true;
  if (ddbench::wants_help(argc, argv)) {
    std::printf("usage: %s [BENCHMARK FLAGS]\nCommand 3 over HART-IP (TCP, UDP) against a plain echo; over TLS and DTLS against plain HART-IP; an upload over HART-IP against in-process.\nPrints the ratios, measured in one run.\n%s", argv[0], ddbench::kFlagsHelp);
    return 0;
  }
  ddbench::translate_flags(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* what, const char* a, const char* b) {
    const auto x = reporter.times.find(a), y = reporter.times.find(b);
    if (x != reporter.times.end() && y != reporter.times.end() && y->second > 0)
      std::cout << what << ": " << x->second / y->second << " (round trips per second: " << 1e6 / x->second << " against "
                << 1e6 / y->second << ")\n";
  };
  ratio("command 3 over HART-IP / plain echo, TCP", "BM_Command3_HartIp_Tcp", "BM_Echo_Tcp");
  ratio("command 3 over HART-IP / plain echo, UDP", "BM_Command3_HartIp_Udp", "BM_Echo_Udp");
  ratio("command 3 over TLS 1.3 / over plain HART-IP, TCP", "BM_Command3_HartIp_Tls13", "BM_Command3_HartIp_Tcp");
  ratio("command 3 over TLS 1.2 / over plain HART-IP, TCP", "BM_Command3_HartIp_Tls12", "BM_Command3_HartIp_Tcp");
  ratio("a session opened over TLS 1.3 / a plain one", "BM_Session_Tls13", "BM_Session_Plain");
  ratio("a session opened over TLS 1.2 / a plain one", "BM_Session_Tls12", "BM_Session_Plain");
  ratio("command 3 over DTLS 1.2 / over plain HART-IP, UDP", "BM_Command3_HartIp_Dtls12", "BM_Command3_HartIp_Udp");
  ratio("a session opened over DTLS 1.2 / a plain one, UDP", "BM_Session_Dtls12", "BM_Session_PlainUdp");
  const auto in_process = reporter.times.find("BM_Upload_InProcess");
  for (const char* kind : {"Tcp", "Udp"}) {
    const auto over_ip = reporter.times.find(std::string("BM_Upload_HartIp_") + kind);
    if (over_ip != reporter.times.end() && in_process != reporter.times.end() && in_process->second > 0)
      std::cout << "full upload over HART-IP (" << (kind[0] == 'T' ? "TCP" : "UDP") << ") / over the in-process link: "
                << over_ip->second / in_process->second << " (" << over_ip->second << " ms against " << in_process->second
                << " ms per upload)\n";
  }
  benchmark::Shutdown();
  return 0;
}
