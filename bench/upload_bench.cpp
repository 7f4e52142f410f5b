// A full upload of the data set from the simulated transmitter (the host's requests to the
// component, the hooks, the HART master's framing and decoding) against the bare frame
// exchanges of the same upload: the same request frames answered by a device of the same state.
// Cold: the first upload of a session (a host that has asked the component nothing yet but the
// registration); warm: the second upload of one session. Fresh: the upload as every
// `ddhost upload` runs it, the first thing of a new process, against the bare exchanges, each
// also the first thing of a new process (the fresh floor); the processes alternate and the
// medians of their CPU time are compared. Prints the ratios, measured in one run.
//
//   upload_bench [BENCHMARK FLAGS]      cold and warm, in this process
//   upload_bench --fresh [RUNS]         fresh processes (default 21 of each)
//   upload_bench --help
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>

#include "bench_flags.hpp"

#include "dataset/transfer.hpp"
#include "loader.hpp"
#include "online.hpp"
#include "session.hpp"

namespace {

std::vector<std::vector<std::uint8_t>>& frames() {
  static std::vector<std::vector<std::uint8_t>> recorded;
  return recorded;
}

ddhost::dataset::DataSet upload_once(ddhost::Session& s, bool record) {
  ddhost::Online online(s, std::nullopt, false);
  if (record)
    online.master().add_observer([](const refhost::FrameRecord& r) { frames().push_back(r.request); });
  ddhost::dataset::Progress quiet(nullptr, false);
  return ddhost::dataset::upload(s, online, quiet, "benchmark");
}

void record_frames() {
  ddhost::Session s(ddhost::default_library());
  frames().clear();
  upload_once(s, true);
}

void BM_UploadCold(benchmark::State& state) {
  if (frames().empty()) record_frames();
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<ddhost::Session>(ddhost::default_library());
    state.ResumeTiming();
    benchmark::DoNotOptimize(upload_once(*s, false));
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = static_cast<double>(frames().size());
}
BENCHMARK(BM_UploadCold)->Unit(benchmark::kMillisecond);

void BM_UploadWarm(benchmark::State& state) {
  if (frames().empty()) record_frames();
  ddhost::Session s(ddhost::default_library());
  upload_once(s, false);
  for (auto _ : state) benchmark::DoNotOptimize(upload_once(s, false));
  state.counters["frames"] = static_cast<double>(frames().size());
}
BENCHMARK(BM_UploadWarm)->Unit(benchmark::kMillisecond);

void BM_BareFrameExchanges(benchmark::State& state) {
  const auto codes = ddhost::simulator_access_codes(ddhost::default_library());
  for (auto _ : state) {
    simdevice::Device device(codes);
    for (const auto& f : frames()) benchmark::DoNotOptimize(device.answer(f));
  }
  state.counters["frames"] = static_cast<double>(frames().size());
}
BENCHMARK(BM_BareFrameExchanges)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration, to print the ratio at the end.
// Ratios of CPU time: on a loaded machine the wall clock also counts the time other processes ran.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs)
      if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedCPUTime();
  }
  std::map<std::string, double> times;
};

// ---- fresh processes ----

long long cpu_ns() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// The request frames of an upload, one a line in hex, for the bare exchanges of another process.
void save_frames(const std::string& path) {
  std::ofstream out(path);
  for (const auto& f : frames()) {
    for (auto b : f) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", b);
      out << hex;
    }
    out << "\n";
  }
}

std::vector<std::vector<std::uint8_t>> load_frames(const std::string& path) {
  std::vector<std::vector<std::uint8_t>> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::uint8_t> f;
    for (std::size_t i = 0; i + 1 < line.size(); i += 2) f.push_back(static_cast<std::uint8_t>(std::stoi(line.substr(i, 2), nullptr, 16)));
    out.push_back(std::move(f));
  }
  return out;
}

// One measured piece of work in this fresh process: the upload (the component loaded and
// registered first, as the floor of every command, and not counted), or the bare exchanges
// (the simulated device made, and its answers to the recorded frames). Prints nanoseconds.
int probe(const std::string& what, const std::string& frames_file) {
  if (what == "upload") {
    ddhost::Session s(ddhost::default_library());
    const auto start = cpu_ns();
    upload_once(s, false);
    std::printf("%lld\n", cpu_ns() - start);
    return 0;
  }
  const auto recorded = load_frames(frames_file);
  const auto codes = ddhost::simulator_access_codes(ddhost::default_library());
  const auto start = cpu_ns();
  simdevice::Device device(codes);
  for (const auto& f : recorded) benchmark::DoNotOptimize(device.answer(f));
  std::printf("%lld\n", cpu_ns() - start);
  return recorded.empty() ? 1 : 0;
}

long long run_probe(const char* self, const char* what, const std::string& frames_file) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    execl(self, self, "--probe", what, frames_file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char buf[64] = {};
  const auto n = read(fds[0], buf, sizeof buf - 1);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::atoll(buf);
}

double median(std::vector<long long> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : static_cast<double>(v[v.size() / 2]);
}

int fresh(const char* self, int runs) {
  record_frames();
  char name[] = "/tmp/upload_frames.XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return 1;
  close(fd);
  save_frames(name);
  std::vector<long long> upload, bare;
  for (int i = 0; i < runs; ++i) {
    const auto b = run_probe(self, "bare", name), u = run_probe(self, "upload", name);
    if (b < 0 || u < 0) {
      std::fprintf(stderr, "a probe failed\n");
      unlink(name);
      return 1;
    }
    bare.push_back(b);
    upload.push_back(u);
  }
  unlink(name);
  const double mu = median(upload), mb = median(bare);
  std::printf("upload in a fresh process:           median %.2f ms of CPU time over %d processes (%zu frames)\n", mu / 1e6, runs,
              frames().size());
  std::printf("bare exchanges in a fresh process:   median %.3f ms\n", mb / 1e6);
  std::printf("upload (fresh process) / bare frame exchanges (fresh process): %.1f\n", mb > 0 ? mu / mb : 0.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Uploads without their snapshot in the device's history (history_bench measures what recording
  // costs): a run of thousands of uploads is not a history anyone keeps.
  ddhost::history_settings().off = true;
  ddhost::history_settings().told_off = true;
  if (argc >= 4 && std::strcmp(argv[1], "--probe") == 0) return probe(argv[2], argv[3]);
  if (argc >= 2 && std::strcmp(argv[1], "--fresh") == 0) return fresh(argv[0], argc >= 3 ? std::max(1, std::atoi(argv[2])) : 21);
  if (ddbench::wants_help(argc, argv)) {
    std::printf(
        "usage: %s [--fresh [RUNS]] [BENCHMARK FLAGS]\n"
        "A full upload, cold (the first of a session) and warm (the second), against its bare frame\n"
        "exchanges, in this process; with --fresh, the upload and the bare exchanges each as the first\n"
        "thing of a new process, RUNS times (default 21). Prints the ratios.\n%s",
        argv[0], ddbench::kFlagsHelp);
    return 0;
  }
  ddbench::translate_flags(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto bare = reporter.times.find("BM_BareFrameExchanges");
  for (const char* which : {"Cold", "Warm"}) {
    const auto upload = reporter.times.find(std::string("BM_Upload") + which);
    if (upload != reporter.times.end() && bare != reporter.times.end() && bare->second > 0)
      std::cout << "full upload (" << (which[0] == 'C' ? "cold, first of a session" : "warm, second of a session")
                << ") / bare frame exchanges of the same upload: " << upload->second / bare->second << "\n";
  }
  benchmark::Shutdown();
  return 0;
}
