// Describing every registered item (the attributes and the validity, as `ddhost describe` asks
// them) with the host's trace off, as a host that does not record runs, against the same with
// every host call recorded as a trace line. Prints the ratio, measured in one run.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench_flags.hpp"

#include <iostream>
#include <map>

#include "loader.hpp"
#include "session.hpp"

namespace {

void describe_all(ddhost::Session& s) {
  for (const auto& item : s.host.items().all()) {
    s.host.compute(*item);
    if (item->kind() == host::kind::kVariable) benchmark::DoNotOptimize(s.host.variable_validity(item->name()));
    if (item->kind() == host::kind::kMethod) benchmark::DoNotOptimize(s.host.method_validity(item->name()));
  }
}

void BM_DescribeEveryItem(benchmark::State& state) {
  ddhost::Session s(ddhost::default_library());
  const bool traced = state.range(0) != 0;
  s.host.recorder().recording = traced;
  for (auto _ : state) {
    describe_all(s);
    s.host.recorder().clear();
  }
  state.counters["host_calls"] = benchmark::Counter(static_cast<double>(s.host.recorder().calls()),
                                                    benchmark::Counter::kAvgIterations);
}
// Arg 0: no trace kept; 1: every host call formatted into the trace.
BENCHMARK(BM_DescribeEveryItem)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
  if (ddbench::wants_help(argc, argv)) {
    std::printf("usage: %s [BENCHMARK FLAGS]\nDescribing every item with the host's trace off against the same with every call traced.\nPrints the ratios, measured in one run.\n%s", argv[0], ddbench::kFlagsHelp);
    return 0;
  }
  ddbench::translate_flags(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double quiet = reporter.times["BM_DescribeEveryItem/0"], traced = reporter.times["BM_DescribeEveryItem/1"];
  if (quiet > 0) std::cout << "describing every item, traced / untraced host: " << traced / quiet << "\n";
  benchmark::Shutdown();
  return 0;
}
