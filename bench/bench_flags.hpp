#pragma once
// What every benchmark program takes alike: --help (or -h) tells what it measures and runs
// nothing; --benchmark_min_time is given as Google Benchmark 1.8 and later write it, "0.2s",
// or as a plain number of seconds, "0.2", and handed on in the form of the installed library
// (DDBENCH_MIN_TIME_SUFFIX: 1.8 and later, which want the "s").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace ddbench {

inline bool wants_help(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  return false;
}

inline constexpr const char* kFlagsHelp =
    "Google Benchmark's flags, among them:\n"
    "  --benchmark_filter=REGEX      only the benchmarks whose name matches\n"
    "  --benchmark_min_time=SECONDS  the least time each runs: 0.2 or 0.2s\n"
    "  --benchmark_repetitions=N     repeats each; --benchmark_format=console|json|csv\n";

// "--benchmark_min_time=VALUE" in the form the installed library takes; other words unchanged.
inline std::string min_time_flag(std::string word) {
  static constexpr std::string_view kFlag = "--benchmark_min_time=";
  if (word.rfind(kFlag, 0) != 0) return word;
  std::string value = word.substr(kFlag.size());
#ifdef DDBENCH_MIN_TIME_SUFFIX
  if (!value.empty() && value.back() != 's' && value.back() != 'x') value += 's';
#else
  if (!value.empty() && value.back() == 's') value.pop_back();
#endif
  return std::string(kFlag) + value;
}

// Rewrites argv in place (the words live as long as the program).
inline void translate_flags(int argc, char** argv) {
  static std::vector<std::string> words;
  words.reserve(static_cast<std::size_t>(argc));
  for (int i = 1; i < argc; ++i) {
    words.push_back(min_time_flag(argv[i]));
    argv[i] = words.back().data();
  }
}

// The whole main of a benchmark program with nothing of its own to add: `--help` prints what it
// measures (`what`, one or more lines), anything else runs the benchmarks asked for.
inline int run_benchmarks(int argc, char** argv, const char* what) {
  if (wants_help(argc, argv)) {
    std::printf("usage: %s [BENCHMARK FLAGS]\n%s%s", argv[0], what, kFlagsHelp);
    return 0;
  }
  translate_flags(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace ddbench
