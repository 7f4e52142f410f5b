// Name look-up as the component does it (registry::find_item, then the kind checked) against the
// dispatch it replaces: a chain of exact comparisons of the name with every name of the asked
// kind's list, in registration order (the anchor). Beside them, the chain over all the names in
// registration order, a binary search over the sorted names and std::unordered_map. Every one
// is asked the same (name, kind) pairs in the same random order: hits (registered names with
// their kinds) and misses (names one character off, longer or shorter, with the kind of the name
// they came from). The Google Benchmark runs give each one's time; the ratios printed at the end
// come from rounds in which every look-up runs in turn over the same names (one batch each), so
// that anchor and candidate see the same state of a shared machine: each ratio is the median of
// the rounds' ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench_flags.hpp"

#include <algorithm>
#include <iostream>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "registry/name_index.hpp"

namespace reg = kernel::registry;

namespace {

constexpr std::size_t kAsked = 4096;

struct Asked {
  std::string_view name;  // into `texts`
  std::int32_t kind;
};

// The asked names, kept whole, and the pairs that point into them.
struct AskedSet {
  std::vector<std::string> texts;
  std::vector<Asked> pairs;
};

const AskedSet& asked_set(bool hits) {
  static const auto make = [](bool hit) {
    std::mt19937 random(hit ? 20 : 21);
    std::uniform_int_distribution<std::size_t> pick(0, reg::kItemCount - 1);
    AskedSet out;
    out.texts.reserve(kAsked);
    std::vector<std::int32_t> kinds;
    while (out.texts.size() < kAsked) {
      const auto& item = reg::kAllItems[pick(random)];
      std::string name(item.name);
      if (!hit) {
        switch (out.texts.size() % 3) {
          case 0: name[random() % name.size()] ^= 0x20; break;  // one letter in the other case
          case 1: name += "_"; break;
          default: name.pop_back(); break;
        }
        if (reg::find_item(name)) continue;
      }
      out.texts.push_back(std::move(name));
      kinds.push_back(item.kind);
    }
    for (std::size_t i = 0; i < kAsked; ++i) out.pairs.push_back({out.texts[i], kinds[i]});
    return out;
  };
  static const AskedSet h = make(true), m = make(false);
  return hits ? h : m;
}
const std::vector<Asked>& asked(bool hits) { return asked_set(hits).pairs; }

// The names of each kind in registration order: the lists the dispatch of each kind compares.
const std::map<std::int32_t, std::vector<std::string_view>>& kind_lists() {
  static const auto lists = [] {
    std::map<std::int32_t, std::vector<std::string_view>> by_kind;
    for (const auto& i : reg::kAllItems) by_kind[i.kind].push_back(i.name);
    return by_kind;
  }();
  return lists;
}

// Position of the name in the asked kind's list, or -1: the anchor.
int per_kind_chain(std::string_view name, std::int32_t kind) {
  static const auto& lists = kind_lists();
  const auto it = lists.find(kind);
  if (it == lists.end()) return -1;
  const auto& names = it->second;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

// The answers of the others: the position in the kind's list when the item has that kind.
int of_kind(int index, std::int32_t kind) {
  if (index < 0 || reg::kAllItems[static_cast<std::size_t>(index)].kind != kind) return -1;
  return reg::kAllItems[static_cast<std::size_t>(index)].ordinal;
}

int linear(std::string_view name, std::int32_t kind) {
  for (std::size_t i = 0; i < reg::kItemCount; ++i)
    if (reg::kAllItems[i].name == name) return of_kind(static_cast<int>(i), kind);
  return -1;
}

int sorted(std::string_view name, std::int32_t kind) {
  auto it = std::lower_bound(reg::kByName.begin(), reg::kByName.end(), name,
                             [](std::uint16_t i, std::string_view n) { return reg::kAllItems[i].name < n; });
  return it != reg::kByName.end() && reg::kAllItems[*it].name == name ? of_kind(*it, kind) : -1;
}

const std::unordered_map<std::string_view, int>& hashed() {
  static const auto map = [] {
    std::unordered_map<std::string_view, int> m;
    for (std::size_t i = 0; i < reg::kItemCount; ++i) m.emplace(reg::kAllItems[i].name, static_cast<int>(i));
    return m;
  }();
  return map;
}

int unordered(std::string_view name, std::int32_t kind) {
  const auto& m = hashed();
  auto it = m.find(name);
  return it == m.end() ? -1 : of_kind(it->second, kind);
}

int component(std::string_view name, std::int32_t kind) {
  auto item = reg::find_item(name);
  return item && item->kind == kind ? static_cast<int>(item->ordinal) : -1;
}

template <int (*Find)(std::string_view, std::int32_t)>
void BM_Lookup(benchmark::State& state) {
  const auto& names = asked(state.range(0) != 0);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Find(names[i].name, names[i].kind));
    i = (i + 1) & (kAsked - 1);
  }
}

// Arg 1: hits, 0: misses.
BENCHMARK_TEMPLATE(BM_Lookup, component)->Name("component")->Arg(1)->Arg(0);
BENCHMARK_TEMPLATE(BM_Lookup, per_kind_chain)->Name("per_kind_chain")->Arg(1)->Arg(0);
BENCHMARK_TEMPLATE(BM_Lookup, linear)->Name("linear_chain")->Arg(1)->Arg(0);
BENCHMARK_TEMPLATE(BM_Lookup, sorted)->Name("sorted_binary_search")->Arg(1)->Arg(0);
BENCHMARK_TEMPLATE(BM_Lookup, unordered)->Name("unordered_map")->Arg(1)->Arg(0);

// CPU time of this thread, in seconds: on a loaded machine the wall clock also counts the time
// other processes ran.
double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Nanoseconds per look-up of one batch: `passes` times over every asked pair, after one pass
// not timed (each look-up timed with its own tables in the caches, whichever ran before it).
template <int (*Find)(std::string_view, std::int32_t)>
double batch(const std::vector<Asked>& names, int passes) {
  for (const auto& n : names) benchmark::DoNotOptimize(Find(n.name, n.kind));
  const double start = thread_seconds();
  for (int p = 0; p < passes; ++p)
    for (const auto& n : names) benchmark::DoNotOptimize(Find(n.name, n.kind));
  return (thread_seconds() - start) * 1e9 / (static_cast<double>(passes) * static_cast<double>(names.size()));
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Rounds of one batch of each look-up in turn; the median of each one's ratio to the component's
// (and the component's median time). The fast ones take more passes, so that each batch lasts
// long enough for the clock.
void print_ratios(int rounds) {
  for (bool hit : {true, false}) {
    const auto& names = asked(hit);
    std::vector<double> component_ns, chain, all, binary, map;
    for (int r = 0; r < rounds; ++r) {
      const double c = batch<component>(names, 16);
      component_ns.push_back(c);
      chain.push_back(batch<per_kind_chain>(names, 1) / c);
      all.push_back(batch<linear>(names, 1) / c);
      binary.push_back(batch<sorted>(names, 1) / c);
      map.push_back(batch<unordered>(names, 4) / c);
    }
    std::printf("%s per-kind chain / component %.1f (chain over all names %.1f, sorted binary search %.1f, unordered_map %.1f; component %.2f ns; medians of %d interleaved rounds)\n",
                hit ? "hits:  " : "misses:", median(chain), median(all), median(binary), median(map), median(component_ns), rounds);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (ddbench::wants_help(argc, argv)) {
    std::printf("usage: %s [--rounds N] [BENCHMARK FLAGS]\nName look-up of the component against the per-kind chain of exact comparisons, the chain over\nall names, a sorted search and std::unordered_map, for hits and misses.\nPrints the ratios: medians of N rounds (default 51) of every look-up in turn, in this one run.\n%s", argv[0], ddbench::kFlagsHelp);
    return 0;
  }
  int rounds = 51;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string_view(argv[i]) == "--rounds") {
      rounds = std::max(1, std::atoi(argv[i + 1]));
      for (int j = i; j + 2 < argc; ++j) argv[j] = argv[j + 2];
      argc -= 2;
      argv[argc] = nullptr;
      break;
    }
  ddbench::translate_flags(argc, argv);
  // Every asked pair answers alike in all of them, as the per-kind chain does.
  for (bool hit : {true, false})
    for (const auto& n : asked(hit)) {
      const int want = per_kind_chain(n.name, n.kind);
      if ((want < 0) == hit || component(n.name, n.kind) != want || linear(n.name, n.kind) != want ||
          sorted(n.name, n.kind) != want || unordered(n.name, n.kind) != want) {
        std::cerr << "the look-ups answer \"" << n.name << "\" (kind " << n.kind << ") unlike the per-kind chain\n";
        return 1;
      }
    }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  print_ratios(rounds);
  return 0;
}
