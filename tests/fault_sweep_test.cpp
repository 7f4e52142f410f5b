// Fault injection over the whole description: for every request of every registered item (and
// every method run), host call k fails, for every k up to the request's length. The same error
// reaches the host, the calls made before it are exactly those of a request that does not fail
// (nothing undone, nothing reordered), and nothing crashes or leaks (the sanitizer build runs
// this too).
#include <gtest/gtest.h>

#include <functional>

#include "platform/errors.hpp"
#include "support/kernel_host.hpp"

using testing_support::KernelHost;

namespace {

constexpr const char* kInjected = "injected by the sweep";

struct Request {
  std::string label;
  std::function<void(refhost::RefHost&)> run;
  bool changes_values = false;  // a method run: the host's values are put back before each run
};

std::vector<Request> requests_of(const refhost::RefItem& item) {
  const std::string name = item.name();
  std::vector<Request> out;
  out.push_back({"attributes of " + name, [name](refhost::RefHost& h) { h.compute(*h.find(name)); }});
  if (item.kind() == host::kind::kVariable)
    out.push_back({"validity of " + name, [name](refhost::RefHost& h) { h.variable_validity(name); }});
  if (item.kind() == host::kind::kMethod) {
    out.push_back({"validity of " + name, [name](refhost::RefHost& h) { h.method_validity(name); }});
    out.push_back({"run of " + name, [name](refhost::RefHost& h) {
                     try {
                       h.execute_method(name);
                     } catch (const platform::ComponentError&) {
                       // a procedure this component does not hold fails before any host call
                     }
                   },
                   true});
  }
  return out;
}

TEST(FaultSweep, EveryHostCallOfEveryRequestFailsCleanly) {
  KernelHost probe;
  std::vector<std::pair<std::string, std::int32_t>> items;
  for (const auto& item : probe.host.items().all()) items.emplace_back(item->name(), item->kind());
  std::size_t points = 0;
  for (const auto& [name, kind] : items) {
    KernelHost k;
    std::vector<std::pair<std::string, platform::Variant>> values;
    for (const auto& item : k.host.items().all())
      if (item->kind() == host::kind::kVariable) values.emplace_back(item->name(), k.host.value(item->name()));
    auto restore = [&] {
      for (const auto& [n, v] : values) k.host.set_value(n, v);
    };
    for (const auto& request : requests_of(*k.host.find(name, kind))) {
      SCOPED_TRACE(request.label);
      auto& rec = k.host.recorder();
      if (request.changes_values) restore();
      request.run(k.host);  // the first request also computes the items the host looks up
      rec.clear();
      k.host.restart_numbering();
      if (request.changes_values) restore();
      auto before = rec.calls();
      request.run(k.host);
      const auto clean = k.calls();
      const auto length = rec.calls() - before;
      for (std::uint64_t at = 1; at <= length; ++at) {
        rec.clear();
        k.host.restart_numbering();
        if (request.changes_values) restore();
        rec.fail_at(at, platform::status::kFail, kInjected);
        try {
          request.run(k.host);
          ADD_FAILURE() << "call " << at << " of " << length << " failed, the request succeeded";
        } catch (const platform::HostError& e) {
          EXPECT_EQ(e.description(), kInjected) << "call " << at;
        }
        // The calls up to the failing one are those of the clean request.
        auto got = k.calls();
        ASSERT_FALSE(got.empty());
        ASSERT_LE(got.size(), clean.size()) << "call " << at;
        for (std::size_t i = 0; i + 1 < got.size(); ++i) ASSERT_EQ(got[i], clean[i]) << "call " << at;
        ++points;
      }
    }
  }
  std::printf("fault injection: %zu injection points over %zu items\n", points, items.size());
  EXPECT_GT(points, 0u);
}

}  // namespace
