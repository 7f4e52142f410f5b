// A full upload of the data set from the simulated transmitter (the host's requests to the
// component, the hooks, the HART master's framing and decoding) against the bare frame
// exchanges of the same upload: the same request frames answered by a device of the same state.
// Cold: the first upload of a session (a host that has asked the component nothing yet but the
// registration); warm: the second upload of one session. Prints the ratios, measured in one run.
#include <benchmark/benchmark.h>

#include <iostream>
#include <map>
#include <memory>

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

}  // namespace

int main(int argc, char** argv) {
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
