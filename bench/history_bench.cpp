// What recording costs a write: one write of parOutputDamping (with its intent before and its
// outcome after) against the same write unrecorded, on the in-process simulated link and over
// HART-IP on loopback, into a SQLite file and into PostgreSQL (DDHOST_BENCH_POSTGRES names a
// server; without it those rows are skipped, with a message). And the time `ddhost history`
// takes to read and format 100,000 records. Prints the ratios, measured in one run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <thread>

#include "bench_flags.hpp"
#include "served_device.hpp"
#include "history/connection.hpp"
#include "history/store.hpp"
#include "history_view.hpp"
#include "links/factory.hpp"
#include "links/hart_ip_link.hpp"
#include "links/server.hpp"
#include "loader.hpp"
#include "online.hpp"
#include "session.hpp"
#include "settings/access_codes.hpp"
#include "simdevice/device.hpp"

namespace {

namespace fs = std::filesystem;

// One temporary directory per process, made on the first call: mkdtemp replaces the six Xs in the
// writable copy of the template, which is why the template is a char array and not a string
// literal. The SQLite write rows and the 100,000-record store both live here, and main removes the
// directory after the runs.
const fs::path& folder() {
  static const fs::path dir = [] {
    char templ[] = "/tmp/history-bench-XXXXXX";
    return fs::path(mkdtemp(templ));
  }();
  return dir;
}

using Served = ddbench::ServedDevice;

// None switches the session's history off; Sqlite records into a file in folder(); Postgres
// records into the server the environment names.
enum class Recording { None, Sqlite, Postgres };

void writes(benchmark::State& state, bool hart_ip, Recording recording) {
  std::string where;
  // A missing or empty DDHOST_BENCH_POSTGRES skips the row with an error, so the reporter keeps no
  // time for it and main prints no ratio for it.
  if (recording == Recording::Postgres) {
    const char* url = std::getenv("DDHOST_BENCH_POSTGRES");
    if (url == nullptr || *url == '\0') {
      state.SkipWithError("no PostgreSQL server: DDHOST_BENCH_POSTGRES=postgresql://... names one");
      return;
    }
    where = url;
  } else if (recording == Recording::Sqlite) {
    where = (folder() / "writes.sqlite3").string();
  }
  // Declared before the session and the Online, so it is destroyed after them and the server is
  // still up while they are destroyed.
  std::unique_ptr<Served> served;
  if (hart_ip) served = std::make_unique<Served>();
  ddhost::Session s(ddhost::default_library());
  // With recording on, where holds the SQLite path or the server URL; with None it stays empty.
  s.history->off = recording == Recording::None;
  s.history->told_off = true;
  s.history->where = where;
  std::unique_ptr<ddhost::Online> online =
      hart_ip ? std::make_unique<ddhost::Online>(
                    s, links::make_hart_ip_link({.host = "127.0.0.1", .port = served->server->tcp_port()}), false)
              : std::make_unique<ddhost::Online>(s, std::nullopt, false);
  // The first write and the read of parOutputDamping happen before the loop, so they are not
  // timed.
  online->put("parOperationCode", platform::Variant::i32(958), "958");
  online->read("parOutputDamping");
  float value = 1;
  for (auto _ : state) {
    // Cycles 1, 2, ..., 100 and then back to 1, so each timed write carries a value different from
    // the one before it.
    value = value >= 100 ? 1 : value + 1;
    online->put("parOutputDamping", platform::Variant::f32(value), "damping");
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Write_Sim(benchmark::State& state) { writes(state, false, Recording::None); }
void BM_Write_Sim_Sqlite(benchmark::State& state) { writes(state, false, Recording::Sqlite); }
void BM_Write_Sim_Postgres(benchmark::State& state) { writes(state, false, Recording::Postgres); }
void BM_Write_HartIp(benchmark::State& state) { writes(state, true, Recording::None); }
void BM_Write_HartIp_Sqlite(benchmark::State& state) { writes(state, true, Recording::Sqlite); }
void BM_Write_HartIp_Postgres(benchmark::State& state) { writes(state, true, Recording::Postgres); }

// `ddhost history` over 100,000 records: read from the store and formatted as lines, or as JSON.
const std::string& hundred_thousand() {
  // Built once, by the first history row to ask, before its timed loop: 100 batches of the same
  // 1000 changes make 100,000 records. Each batch is intended and then concluded as ok, and batch
  // % 10 spreads the batches over ten device entries (batch 23 goes to entry 3, TANK-3).
  static const std::string path = [] {
    const auto p = (folder() / "100k.sqlite3").string();
    auto store = history::open_store(p);
    const history::Origin origin{"sim:", "bench", "", "ddhost write", "1", "c 1", "station", 1};
    std::vector<history::Change> changes;
    for (int i = 0; i < 1000; ++i)
      changes.push_back({"write", "parOutputDamping", "{\"type\":\"f32\",\"value\":1}", "{\"type\":\"f32\",\"value\":2}"});
    for (int batch = 0; batch < 100; ++batch) {
      const auto ids = store->intend({17, 18, batch % 10, "TANK-" + std::to_string(batch % 10)}, origin, changes);
      std::vector<std::pair<std::int64_t, history::Outcome>> outcomes;
      for (auto id : ids) outcomes.push_back({id, {"ok", 0, "{\"type\":\"f32\",\"value\":2}", ""}});
      store->conclude(outcomes);
    }
    return p;
  }();
  return path;
}

void BM_History_100k_Text(benchmark::State& state) {
  const auto& path = hundred_thousand();
  for (auto _ : state) {
    // The store is opened inside the loop, so each iteration counts opening it as well as reading
    // and formatting.
    auto store = history::open_store(path);
    benchmark::DoNotOptimize(ddhost::history_text(store->changes({})));
  }
}
void BM_History_100k_Json(benchmark::State& state) {
  const auto& path = hundred_thousand();
  for (auto _ : state) {
    auto store = history::open_store(path);
    benchmark::DoNotOptimize(ddhost::history_json(store->changes({})).dump(2));
  }
}

BENCHMARK(BM_Write_Sim)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Write_Sim_Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Write_Sim_Postgres)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Write_HartIp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Write_HartIp_Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Write_HartIp_Postgres)->Unit(benchmark::kMicrosecond);
// Three fixed iterations, each one reading and formatting all 100,000 records.
BENCHMARK(BM_History_100k_Text)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_History_100k_Json)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps each successful run's real time in its own unit (microseconds for the writes, milliseconds
// for history), keyed by benchmark name. Errored rows, such as skipped PostgreSQL ones, leave no
// entry.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) times[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  if (ddbench::wants_help(argc, argv)) {
    std::printf("usage: %s [BENCHMARK FLAGS]\nA write with its history record (SQLite, PostgreSQL when DDHOST_BENCH_POSTGRES names a server)\n"
                "against the write alone, on the simulated link and over HART-IP; history over 100,000 records.\n"
                "Prints the ratios, measured in one run.\n%s",
                argv[0], ddbench::kFlagsHelp);
    return 0;
  }
  ddbench::translate_flags(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Prints nothing when either row is missing or the baseline is not positive. For example, 60 us
  // recorded against 40 us alone prints 1.5 and a record cost of 20 us.
  auto ratio = [&](const std::string& what, const std::string& a, const std::string& b) {
    const auto x = reporter.times.find(a), y = reporter.times.find(b);
    if (x == reporter.times.end() || y == reporter.times.end() || y->second <= 0) return;
    std::cout << what << ": " << x->second / y->second << " (" << x->second << " us against " << y->second
              << " us a write; the record costs " << x->second - y->second << " us)\n";
  };
  ratio("a recorded write / the write alone, simulated link, SQLite", "BM_Write_Sim_Sqlite", "BM_Write_Sim");
  ratio("a recorded write / the write alone, HART-IP, SQLite", "BM_Write_HartIp_Sqlite", "BM_Write_HartIp");
  ratio("a recorded write / the write alone, simulated link, PostgreSQL", "BM_Write_Sim_Postgres", "BM_Write_Sim");
  ratio("a recorded write / the write alone, HART-IP, PostgreSQL", "BM_Write_HartIp_Postgres", "BM_Write_HartIp");
  for (const char* f : {"Text", "Json"})
    if (auto t = reporter.times.find(std::string("BM_History_100k_") + f); t != reporter.times.end())
      std::cout << "history over 100,000 records (" << f << "): " << t->second << " ms\n";
  benchmark::Shutdown();
  // Removes both SQLite files with the directory, after the benchmarks are done with them.
  fs::remove_all(folder());
  return 0;
}
