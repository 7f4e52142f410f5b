// Name look-up as the component does it (registry::find_item) against a linear chain of exact
// comparisons in registration order, a binary search over the sorted names and std::unordered_map,
// all over the same registered names, asked in the same random order: hits (registered names)
// and misses (names one character off, longer or shorter, of the same lengths). Prints the
// ratios at the end, measured in this one run.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench_flags.hpp"

#include <algorithm>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "registry/name_index.hpp"

namespace reg = kernel::registry;

namespace {

constexpr std::size_t kAsked = 4096;

const std::vector<std::string>& asked(bool hits) {
  static const auto make = [](bool hit) {
    std::mt19937 random(hit ? 20 : 21);
    std::uniform_int_distribution<std::size_t> pick(0, reg::kItemCount - 1);
    std::vector<std::string> out;
    while (out.size() < kAsked) {
      std::string name(reg::kAllItems[pick(random)].name);
      if (!hit) {
        switch (out.size() % 3) {
          case 0: name[random() % name.size()] ^= 0x20; break;  // one letter in the other case
          case 1: name += "_"; break;
          default: name.pop_back(); break;
        }
        if (reg::find_item(name)) continue;
      }
      out.push_back(std::move(name));
    }
    return out;
  };
  static const std::vector<std::string> h = make(true), m = make(false);
  return hits ? h : m;
}

int linear(std::string_view name) {
  for (std::size_t i = 0; i < reg::kItemCount; ++i)
    if (reg::kAllItems[i].name == name) return static_cast<int>(i);
  return -1;
}

int sorted(std::string_view name) {
  auto it = std::lower_bound(reg::kByName.begin(), reg::kByName.end(), name,
                             [](std::uint16_t i, std::string_view n) { return reg::kAllItems[i].name < n; });
  return it != reg::kByName.end() && reg::kAllItems[*it].name == name ? *it : -1;
}

const std::unordered_map<std::string_view, int>& hashed() {
  static const auto map = [] {
    std::unordered_map<std::string_view, int> m;
    for (std::size_t i = 0; i < reg::kItemCount; ++i) m.emplace(reg::kAllItems[i].name, static_cast<int>(i));
    return m;
  }();
  return map;
}

int unordered(std::string_view name) {
  const auto& m = hashed();
  auto it = m.find(name);
  return it == m.end() ? -1 : it->second;
}

int component(std::string_view name) {
  auto item = reg::find_item(name);
  return item ? static_cast<int>(item->ordinal) : -1;
}

template <int (*Find)(std::string_view)>
void BM_Lookup(benchmark::State& state) {
  const auto& names = asked(state.range(0) != 0);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Find(names[i]));
    i = (i + 1) & (kAsked - 1);
  }
}

// Arg 1: hits, 0: misses.
BENCHMARK_TEMPLATE(BM_Lookup, component)->Name("component")->Arg(1)->Arg(0);
BENCHMARK_TEMPLATE(BM_Lookup, linear)->Name("linear_chain")->Arg(1)->Arg(0);
BENCHMARK_TEMPLATE(BM_Lookup, sorted)->Name("sorted_binary_search")->Arg(1)->Arg(0);
BENCHMARK_TEMPLATE(BM_Lookup, unordered)->Name("unordered_map")->Arg(1)->Arg(0);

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
    std::printf("usage: %s [BENCHMARK FLAGS]\nName look-up of the component against the per-kind chain of exact comparisons, the chain over\nall names, a sorted search and std::unordered_map, for hits and misses.\nPrints the ratios, measured in one run.\n%s", argv[0], ddbench::kFlagsHelp);
    return 0;
  }
  ddbench::translate_flags(argc, argv);
  // Every asked name answers as the linear chain does.
  for (bool hit : {true, false})
    for (const auto& n : asked(hit))
      if (component(n) != (linear(n) < 0 ? -1 : reg::kAllItems[static_cast<std::size_t>(linear(n))].ordinal)) {
        std::cerr << "the look-up answers \"" << n << "\" unlike the linear chain\n";
        return 1;
      }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& t = reporter.times;
  for (const char* what : {"1", "0"}) {
    const std::string suffix = std::string("/") + what;
    const double c = t["component" + suffix];
    if (c <= 0) continue;
    std::cout << (what[0] == '1' ? "hits:  " : "misses:") << " linear chain / component "
              << t["linear_chain" + suffix] / c << ", sorted binary search / component "
              << t["sorted_binary_search" + suffix] / c << ", unordered_map / component "
              << t["unordered_map" + suffix] / c << "\n";
  }
  benchmark::Shutdown();
  return 0;
}
