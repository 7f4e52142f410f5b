// Loading the component (dlopen and registration, as a host does before its first request)
// against loading an empty library, each in a fresh process: a library is loaded once per
// process, so the runs alternate, A B A B ..., in child processes, and the medians are compared.
//
//   load_bench [RUNS]                  paired runs (default 41), prints both medians and the ratio
//   load_bench --probe LIBRARY [--register]   one load in this process; prints nanoseconds
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/errors.hpp"

namespace {

// The process's CPU time (user and system: page faults and relocation included): on a loaded
// machine the wall clock would also count the time other processes ran.
long long cpu_ns() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

int probe(const char* library, bool register_it) {
  // The platform layer is the host's (loaded with it, as in every host), not part of the load.
  if (platform::ClassRegistry::find_server("not registered")) return 1;
  const auto start = cpu_ns();
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", library, dlerror());
    return 1;
  }
  if (register_it) {
    auto* fn = reinterpret_cast<platform::RegisterServerFn*>(dlsym(handle, platform::kRegisterServerSymbol));
    if (fn == nullptr || fn() != platform::status::kOk) {
      std::fprintf(stderr, "%s: registration failed\n", library);
      return 1;
    }
  }
  std::printf("%lld\n", cpu_ns() - start);
  return 0;
}

// One probe in a child process; its nanoseconds.
long long run_child(const char* self, const char* library, bool register_it) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    if (register_it)
      execl(self, self, "--probe", library, "--register", static_cast<char*>(nullptr));
    else
      execl(self, self, "--probe", library, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char buf[64] = {};
  ssize_t n = read(fds[0], buf, sizeof buf - 1);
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

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--probe") == 0)
    return probe(argv[2], argc >= 4 && std::strcmp(argv[3], "--register") == 0);
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf(
        "usage: %s [RUNS]\n"
        "dlopen and registration of the component against dlopen of an empty library, each in a fresh\n"
        "process, RUNS pairs (default 41); prints both medians of CPU time and their ratio.\n",
        argv[0]);
    return 0;
  }
  const int runs = argc >= 2 ? std::atoi(argv[1]) : 41;
  if (runs < 1) {
    std::fprintf(stderr, "%s: RUNS must be a whole number from 1, not \"%s\" (see --help)\n", argv[0], argv[1]);
    return 2;
  }
  std::vector<long long> component, empty;
  for (int i = 0; i < runs; ++i) {
    auto e = run_child(argv[0], DDBENCH_EMPTY_LIBRARY, false);
    auto c = run_child(argv[0], DDBENCH_COMPONENT_LIBRARY, true);
    if (e < 0 || c < 0) {
      std::fprintf(stderr, "a probe failed\n");
      return 1;
    }
    empty.push_back(e);
    component.push_back(c);
  }
  const double mc = median(component), me = median(empty);
  std::printf("dlopen + registration of the component: median %.0f ns of CPU time over %d fresh processes\n", mc, runs);
  std::printf("dlopen of an empty library:              median %.0f ns\n", me);
  std::printf("component / empty library: %.2f\n", me > 0 ? mc / me : 0.0);
  return 0;
}
