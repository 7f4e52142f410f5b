// What a user waits for: ddhost commands, each a fresh process, against the process floor (a
// program that loads the component and registers it, process_floor). The programs run in turn,
// floor first, RUNS rounds; each is timed by the wall clock and by the CPU time its process
// used (user and system, from wait4), and the medians are compared, all in this one run.
//
//   startup_bench [--runs N] [--ddhost PATH] [--floor PATH]
//   startup_bench --help
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Timing {
  double wall_ms = 0, cpu_ms = 0;
};

double ms_of(const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; }

// Runs one program with its output thrown away; its wall and CPU time, or a negative wall time
// when it failed.
Timing run_once(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  timespec start{}, end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  clock_gettime(CLOCK_MONOTONIC, &end);
  Timing t;
  t.wall_ms = static_cast<double>(end.tv_sec - start.tv_sec) * 1e3 + static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e6;
  t.cpu_ms = ms_of(usage.ru_utime) + ms_of(usage.ru_stime);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) t.wall_ms = -1;
  return t;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void usage(const char* self) {
  std::printf(
      "usage: %s [--runs N] [--ddhost PATH] [--floor PATH]\n"
      "ddhost --version, read, describe --json and upload, each in a fresh process, against the\n"
      "process floor (a program that loads the component and registers it): median wall and CPU\n"
      "time of N rounds (default 21) and their ratios to the floor's, from this one run.\n"
      "  --ddhost PATH  the ddhost to measure (default: the one of this build)\n"
      "  --floor PATH   the floor program (default: process_floor of this build)\n",
      self);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 21;
  std::string ddhost = DDBENCH_DDHOST, floor = DDBENCH_FLOOR;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      usage(argv[0]);
      return 0;
    }
    if (i + 1 < argc && a == "--runs") {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (i + 1 < argc && a == "--ddhost") {
      ddhost = argv[++i];
    } else if (i + 1 < argc && a == "--floor") {
      floor = argv[++i];
    } else {
      usage(argv[0]);
      return 2;
    }
  }
  char dir_template[] = "/tmp/startup_bench.XXXXXX";
  if (mkdtemp(dir_template) == nullptr) return 1;
  const std::string dir = dir_template;
  struct Program {
    std::string label;
    std::vector<std::string> argv;
    std::vector<double> wall, cpu;
  };
  std::vector<Program> programs = {
      {"process floor", {floor}, {}, {}},
      {"ddhost --version", {ddhost, "--version"}, {}, {}},
      {"ddhost read tag --device F", {ddhost, "read", "tag", "--device", dir + "/device.state"}, {}, {}},
      {"ddhost describe --json", {ddhost, "describe", "--json"}, {}, {}},
      {"ddhost upload FILE", {ddhost, "upload", dir + "/data-set.json"}, {}, {}},
  };
  // One round unmeasured: the files are in the page cache for all alike.
  for (auto& p : programs) run_once(p.argv);
  int failed = 0;
  for (int r = 0; r < runs && failed == 0; ++r)
    for (auto& p : programs) {
      const auto t = run_once(p.argv);
      if (t.wall_ms < 0) {
        std::fprintf(stderr, "%s failed\n", p.label.c_str());
        failed = 1;
        break;
      }
      p.wall.push_back(t.wall_ms);
      p.cpu.push_back(t.cpu_ms);
    }
  std::filesystem::remove_all(dir);
  if (failed) return 1;
  const double floor_wall = median(programs[0].wall), floor_cpu = median(programs[0].cpu);
  std::printf("%-30s %10s %8s %10s %8s   (medians of %d fresh processes)\n", "", "wall ms", "/ floor", "CPU ms", "/ floor", runs);
  for (const auto& p : programs) {
    const double w = median(p.wall), c = median(p.cpu);
    std::printf("%-30s %10.2f %8.2f %10.2f %8.2f\n", p.label.c_str(), w, floor_wall > 0 ? w / floor_wall : 0.0, c,
                floor_cpu > 0 ? c / floor_cpu : 0.0);
  }
  return 0;
}
