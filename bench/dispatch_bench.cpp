// Name dispatch: the compile-time sorted index against the plain comparison of the requested
// name with every name of the kind's list in registration order, which it must equal.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench_flags.hpp"

#include <string>
#include <vector>

#include "registry/name_index.hpp"

namespace reg = kernel::registry;

namespace {

// Variable names a host asks for: first, middle, last, and one that is not there.
const std::vector<std::string>& requests() {
  static const std::vector<std::string> names = {std::string(reg::kVariableNames.front()),
                                                 std::string(reg::kVariableNames[153]),
                                                 std::string(reg::kVariableNames.back()), "parNotAVariable"};
  return names;
}

int linear_ordinal(const std::string& name) {
  for (std::size_t i = 0; i < reg::kVariableNames.size(); ++i)
    if (reg::kVariableNames[i] == name) return static_cast<int>(i);
  return -1;
}

int indexed_ordinal(const std::string& name) {
  auto item = reg::find_item(name);
  return item && item->kind == host::kind::kVariable ? item->ordinal : -1;
}

void BM_LinearComparison(benchmark::State& state) {
  const auto& name = requests()[static_cast<std::size_t>(state.range(0))];
  for (auto _ : state) benchmark::DoNotOptimize(linear_ordinal(name));
}

void BM_SortedIndex(benchmark::State& state) {
  const auto& name = requests()[static_cast<std::size_t>(state.range(0))];
  for (auto _ : state) benchmark::DoNotOptimize(indexed_ordinal(name));
}

// Arg: 0 first variable, 1 middle, 2 last, 3 unknown name.
BENCHMARK(BM_LinearComparison)->DenseRange(0, 3);
BENCHMARK(BM_SortedIndex)->DenseRange(0, 3);

}  // namespace

int main(int argc, char** argv) {
  return ddbench::run_benchmarks(argc, argv,
                                 "Name dispatch: the sorted index against the comparison with every name of the kind's list,\nmeasured in this one run.\n");
}
