// The abort sweep: every method that exchanges, aborted at every exchange in turn. Nothing is
// sent after the aborted exchange but what gives the device back its state, the body makes no
// further call of its own, and every abort method it registered runs, in the order registered,
// each with a services object of its own. (tests/table_transfer_test.cpp sweeps the transfers
// against the simulated device and checks the state it is left in.)
#include <gtest/gtest.h>

#include <algorithm>

#include "methods/method_table.hpp"
#include "support/kernel_host.hpp"

using platform::Variant;
using testing_support::KernelHost;

namespace {

// A state in which the procedures take their exchanging paths.
void prepare(KernelHost& k, std::unique_ptr<refhost::ScriptedLink> link) {
  k.host.set_value("RESETING_LOCAL", Variant::i16(3));
  k.host.set_value("parStartMappingRecord", Variant::i16(1));
  k.host.set_value("parLevelUllageMode", Variant::u8(2));
  k.host.set_value("parAcknowledgeAlarm_LOCAL", Variant::u8(1));
  k.host.set_value("parReset_LOCAL", Variant::i16(1));
  k.host.set_link(std::move(link));
}

// Whether an abort at exchange n of the method finds the device changed by it, so that its abort
// method writes the old values back: the table write once it has read the mode, a download's
// first hook once it writes the user code, its last hook at any exchange.
bool ran_restoring(const std::string& method, std::size_t n) {
  return (method == "WriteTableToDevice_StdLin" && n >= 2) || (method == "__ZEK__init_download" && n >= 3) ||
         method == "__ZEK__post_download";
}

std::size_t exchanges_of(const std::string& method) {
  KernelHost k;
  auto link = std::make_unique<refhost::ScriptedLink>();
  auto* log = &link->log;
  prepare(k, std::move(link));
  k.host.execute_method(method);
  return log->size();
}

TEST(AbortSweep, EveryMethodThatExchangesAbortedAtEveryExchange) {
  std::size_t runs = 0, methods = 0;
  for (const auto& row : kernel::kMethods) {
    const std::string name(row.name);
    const auto total = exchanges_of(name);
    if (total == 0) continue;
    ++methods;
    for (std::size_t n = 1; n <= total; ++n) {
      SCOPED_TRACE(testing::Message() << name << ", abort at exchange " << n << " of " << total);
      KernelHost k;
      auto link = std::make_unique<refhost::ScriptedLink>();
      auto* log = &link->log;
      for (std::size_t i = 1; i < n; ++i) link->script.push_back({});
      link->script.push_back({.abort = true});
      prepare(k, std::move(link));
      k.host.execute_method(name);
      // After the abort only the abort methods send: what gives the device back its state.
      if (ran_restoring(name, n)) {
        EXPECT_GT(log->size(), n) << "the device is not given back its state";
      } else {
        EXPECT_EQ(log->size(), n) << "sent after the abort";
      }
      auto calls = k.calls();
      auto abort = std::find(calls.begin(), calls.end(), "IDDBuiltins#1.AbortRequested() -> -1");
      ASSERT_NE(abort, calls.end());
      // The abort methods registered before the abort, in order.
      const std::string add = "IDDBuiltins#1.AddAbortMethod(\"";
      std::vector<std::string> registered;
      for (auto it = calls.begin(); it != abort; ++it)
        if (it->rfind(add, 0) == 0) registered.push_back(it->substr(add.size(), it->find('"', add.size()) - add.size()));
      // After the abort the body's own services object only hands out the abort methods; each
      // abort method runs with a services object of its own.
      std::vector<std::string> ran;
      for (auto it = abort + 1; it != calls.end(); ++it) {
        if (it->rfind("IDDBuiltins#1.", 0) == 0) {
          EXPECT_EQ(it->rfind("IDDBuiltins#1.AbortMethods", 0), 0u) << *it;
        }
        if (it->rfind("IDDHostModel.CreateBuiltins(", 0) == 0) {
          auto quote = it->find(", \"");
          ran.push_back(it->substr(quote + 3, it->find('"', quote + 3) - quote - 3));
        }
      }
      EXPECT_EQ(ran, registered);
      ++runs;
    }
  }
  std::printf("abort sweep: %zu aborted runs over %zu methods that exchange\n", runs, methods);
  EXPECT_GT(methods, 0u);
}

}  // namespace
