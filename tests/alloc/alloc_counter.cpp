// A preloaded heap counter that tells the component's own allocations from everyone else's.
//
//   LD_PRELOAD=alloc_counter.so DDALLOC_COMPONENT=ZEKQMH_H7E550301.so DDALLOC_REPORT=out.txt ddhost ...
//
// Every malloc, calloc, realloc and aligned allocation walks the call stack (through the unwind
// tables, so no frame pointers are needed) out to the first frame that lies in either the
// component's loaded image or the host's executable; the allocation belongs to that one. Frames of
// the C and C++ runtime in between are skipped: std::string's growth inside libstdc++ called from
// the component is the component's, while anything the host does in a call the component makes on
// it is the host's, and so is what the platform layer (libddplatform, the host's operating platform,
// loaded with it) allocates in a call of the component: a picture it makes, a path it returns.
// Allocations made inside the component's exported entry points (registration and
// the class objects a host asks for once per load) are counted apart as loading: they are no
// request's. At exit the report file gets "component N loading L host M", and one line per distinct
// allocating place of the component (its frames' offsets in the library, for addr2line) with its count.
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {

struct Range {
  std::uintptr_t lo = 0, hi = 0;
};
constexpr int kMaxRanges = 8;
struct Image {
  Range ranges[kMaxRanges];
  int count = 0;
  std::uintptr_t base = 0;
  bool contains(std::uintptr_t a) const {
    for (int i = 0; i < count; ++i)
      if (a >= ranges[i].lo && a < ranges[i].hi) return true;
    return false;
  }
};

Image g_component, g_host, g_platform;
unsigned long long g_adds_seen = ~0ULL;
std::atomic<unsigned long long> g_component_count{0}, g_loading_count{0}, g_host_count{0};
thread_local bool t_inside = false;
bool g_ready = false;

constexpr int kMaxSites = 256;
constexpr int kSiteDepth = 4;
struct Site {
  std::uintptr_t offsets[kSiteDepth];  // the first frames in the component, innermost first
  unsigned long long count;
};
Site g_sites[kMaxSites];
int g_site_count = 0;

const char* component_name() {
  const char* n = std::getenv("DDALLOC_COMPONENT");
  return n != nullptr && *n != '\0' ? n : "ZEKQMH_H7E550301.so";
}

void fill(Image& image, dl_phdr_info* info) {
  image.count = 0;
  image.base = info->dlpi_addr;
  for (int i = 0; i < info->dlpi_phnum && image.count < kMaxRanges; ++i) {
    const auto& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD || (ph.p_flags & PF_X) == 0) continue;
    image.ranges[image.count++] = {info->dlpi_addr + ph.p_vaddr, info->dlpi_addr + ph.p_vaddr + ph.p_memsz};
  }
}

int visit(dl_phdr_info* info, size_t, void*) {
  const char* name = info->dlpi_name != nullptr ? info->dlpi_name : "";
  if (*name == '\0' && g_host.count == 0) {
    fill(g_host, info);
  } else {
    const char* slash = std::strrchr(name, '/');
    const char* base = slash != nullptr ? slash + 1 : name;
    if (std::strcmp(base, component_name()) == 0) fill(g_component, info);
    if (std::strncmp(base, "libddplatform.so", 16) == 0) fill(g_platform, info);
  }
  return 0;
}

// The loaded images change only with dlopen/dlclose; look again when they did.
void refresh_images() {
  unsigned long long adds = 0;
  dl_iterate_phdr([](dl_phdr_info* info, size_t, void* out) -> int {
    *static_cast<unsigned long long*>(out) = info->dlpi_adds + info->dlpi_subs;
    return 1;
  }, &adds);
  if (adds == g_adds_seen) return;
  g_adds_seen = adds;
  g_component.count = 0;
  g_platform.count = 0;
  dl_iterate_phdr(visit, nullptr);
}

void note_site(void* const* frames, int n) {
  Site site{};
  int depth = 0;
  for (int i = 0; i < n && depth < kSiteDepth; ++i) {
    auto a = reinterpret_cast<std::uintptr_t>(frames[i]);
    if (g_component.contains(a)) site.offsets[depth++] = a - g_component.base;
  }
  for (int i = 0; i < g_site_count; ++i)
    if (std::memcmp(g_sites[i].offsets, site.offsets, sizeof site.offsets) == 0) {
      ++g_sites[i].count;
      return;
    }
  site.count = 1;
  if (g_site_count < kMaxSites) g_sites[g_site_count++] = site;
}

// Whether one of the frames lies in an exported entry point of the component (dladdr names only
// exported symbols, each within its own size).
bool in_entry_point(void* const* frames, int n) {
  for (int i = 0; i < n; ++i) {
    if (!g_component.contains(reinterpret_cast<std::uintptr_t>(frames[i]))) continue;
    Dl_info info{};
    if (dladdr(frames[i], &info) != 0 && info.dli_sname != nullptr && std::strncmp(info.dli_sname, "Component", 9) == 0)
      return true;
  }
  return false;
}

void attribute() {
  if (!g_ready || t_inside) return;
  t_inside = true;
  refresh_images();
  if (g_component.count > 0) {
    void* frames[64];
    int n = backtrace(frames, 64);
    for (int i = 1; i < n; ++i) {
      auto a = reinterpret_cast<std::uintptr_t>(frames[i]);
      if (g_component.contains(a)) {
        if (in_entry_point(frames + i, n - i)) {
          ++g_loading_count;
        } else {
          ++g_component_count;
          note_site(frames + i, n - i);
        }
        break;
      }
      if (g_host.contains(a) || g_platform.contains(a)) {
        ++g_host_count;
        break;
      }
    }
  } else {
    ++g_host_count;
  }
  t_inside = false;
}

__attribute__((constructor)) void start() {
  t_inside = true;
  void* frames[4];
  backtrace(frames, 4);  // loads the unwinder now, not inside a counted allocation
  t_inside = false;
  g_ready = true;
}

__attribute__((destructor)) void finish() {
  g_ready = false;
  const char* path = std::getenv("DDALLOC_REPORT");
  FILE* out = path != nullptr && *path != '\0' ? std::fopen(path, "w") : stderr;
  if (out == nullptr) return;
  std::fprintf(out, "component %llu loading %llu host %llu\n", g_component_count.load(), g_loading_count.load(),
               g_host_count.load());
  for (int i = 0; i < g_site_count; ++i) {
    std::fprintf(out, "site %llu", g_sites[i].count);
    for (auto o : g_sites[i].offsets)
      if (o != 0) std::fprintf(out, " 0x%lx", static_cast<unsigned long>(o));
    std::fprintf(out, "\n");
  }
  if (out != stderr) std::fclose(out);
}

}  // namespace

extern "C" {

void* malloc(size_t n) noexcept {
  attribute();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) noexcept {
  attribute();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) noexcept {
  attribute();
  return __libc_realloc(p, n);
}
void* memalign(size_t alignment, size_t n) noexcept {
  attribute();
  return __libc_memalign(alignment, n);
}
void* aligned_alloc(size_t alignment, size_t n) noexcept {
  attribute();
  return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n) noexcept {
  attribute();
  void* p = __libc_memalign(alignment, n);
  if (p == nullptr) return 12;  // ENOMEM
  *out = p;
  return 0;
}
void free(void* p) noexcept { __libc_free(p); }

}  // extern "C"
