// The frame every method body runs in: services per run, the abort check after an exchange,
// the nested run of the abort methods, and failures of host calls.
#include <gtest/gtest.h>

#include "support/kernel_host.hpp"

using platform::Variant;
using testing_support::KernelHost;

namespace {

// A host whose first exchange raises the abort flag, with RESETING_LOCAL at 3 so that the
// reset countdown sends, and the given abort methods already registered in the first run.
struct AbortingHost : KernelHost {
  // The hook runs for each new set of services, but the mutable first flag lets it preload the
  // abort methods only on its first call. Services created later, such as those for the nested
  // abort runs, get none from it.
  explicit AbortingHost(std::vector<std::string> abort_methods) {
    host.set_value("RESETING_LOCAL", Variant::i16(3));
    auto link = std::make_unique<refhost::ScriptedLink>();
    link->script.push_back({.abort = true});
    host.set_link(std::move(link));
    host.on_new_services = [methods = std::move(abort_methods), first = true](refhost::RefBuiltins& b) mutable {
      if (!first) return;
      first = false;
      for (const auto& m : methods) b.preload_abort_method(m);
    };
  }
  // Returns the lines after the first exact match, or an empty vector when there is none. A
  // missing SendCommand line then fails the comparison instead of reading past the end.
  std::vector<std::string> calls_after(const std::string& line) {
    auto all = calls();
    auto it = std::find(all.begin(), all.end(), line);
    return it == all.end() ? std::vector<std::string>{} : std::vector<std::string>(it + 1, all.end());
  }
};

// After SendCommand(0), the frame sees AbortRequested -1 and walks the two abort methods in list
// order. It resolves each through the model's item list and runs each with its own services, #2
// then #3, created for GlobalBehavior_Reseting. The nested m_TriggerTableModified_StdLin reads 4
// and writes 5. The list is then walked a second time, with each entry resolved by
// IDDKernel.Method.
TEST(MethodFrame, AnAbortRunsTheAbortMethodsNestedInOrderAndEndsTheBody) {
  AbortingHost k({"set_isOnline", "m_TriggerTableModified_StdLin"});
  k.host.set_value("LocalTableModified_StdLin", Variant::i16(4));
  k.host.execute_method("GlobalBehavior_Reseting");
  const std::string first = "AbortMethod<set_isOnline>", second = "AbortMethod<m_TriggerTableModified_StdLin>";
  const std::vector<std::string> expected = {
      "IDDBuiltins#1.AbortRequested() -> -1",
      "IDDBuiltins#1.AbortMethods() -> IDDBuiltins#1.AbortMethods",
      "IDDBuiltins#1.AbortMethods.Count() -> 2",
      "IDDBuiltins#1.AbortMethods.Item(1) -> " + first,
      "IDDHostModel.Items() -> IDDItemList",
      "IDDItemList.Item(" + first + ") -> IDDMethod<set_isOnline>",
      "IDDMethod<set_isOnline>.AsMethod() -> IDDMethod<set_isOnline>",
      first + ".Name() -> \"set_isOnline\"",
      "IDDHostModel.CreateBuiltins(IDDMethod<GlobalBehavior_Reseting>, \"set_isOnline\") -> IDDBuiltins#2",
      "IDDBuiltins#2.AssignInt(\"isOnline\", 1) -> -1",
      "IDDBuiltins#2.SaveValues() -> -1",
      "IDDBuiltins#1.AbortMethods.Item(2) -> " + second,
      "IDDHostModel.Items() -> IDDItemList",
      "IDDItemList.Item(" + second + ") -> IDDMethod<m_TriggerTableModified_StdLin>",
      "IDDMethod<m_TriggerTableModified_StdLin>.AsMethod() -> IDDMethod<m_TriggerTableModified_StdLin>",
      second + ".Name() -> \"m_TriggerTableModified_StdLin\"",
      "IDDHostModel.CreateBuiltins(IDDMethod<GlobalBehavior_Reseting>, \"m_TriggerTableModified_StdLin\") -> "
      "IDDBuiltins#3",
      "IDDBuiltins#3.IntValue(\"LocalTableModified_StdLin\") -> 4",
      "IDDBuiltins#3.AssignInt(\"LocalTableModified_StdLin\", 5) -> -1",
      "IDDBuiltins#3.SaveValues() -> -1",
      "IDDBuiltins#1.AbortMethods() -> IDDBuiltins#1.AbortMethods",
      "IDDBuiltins#1.AbortMethods.Count() -> 2",
      "IDDBuiltins#1.AbortMethods.Item(1) -> " + first,
      "IDDKernel.Method(" + first + ") -> IDDMethod<set_isOnline>",
      "IDDBuiltins#1.AbortMethods.Item(2) -> " + second,
      "IDDKernel.Method(" + second + ") -> IDDMethod<m_TriggerTableModified_StdLin>",
  };
  EXPECT_EQ(k.calls_after("IDDBuiltins#1.SendCommand(0) -> 0"), expected);
  // The aborted body saved nothing of its own.
  EXPECT_EQ(k.host.value("RESETING_LOCAL"), Variant::i16(3));
  // isOnline is 1 because the nested set_isOnline run saved its own values.
  EXPECT_EQ(k.host.value("isOnline"), Variant::i16(1));
}

TEST(MethodFrame, InAbortTheBodyRunsToItsEndAndRunsNoAbortMethod) {
  AbortingHost k({"set_isOnline"});
  // With the in-abort argument set, the body runs past the exchange and saves RESETING_LOCAL as 2,
  // one less than 3, and isOnline is never written.
  k.host.execute_method("GlobalBehavior_Reseting", platform::kTrue);
  EXPECT_EQ(k.host.value("RESETING_LOCAL"), Variant::i16(2));
  EXPECT_FALSE(k.host.has_value("isOnline"));
  for (const auto& line : k.calls()) EXPECT_EQ(line.find("AbortMethods"), std::string::npos) << line;
}

TEST(MethodFrame, AnUnregisteredAbortMethodFailsTheWholeCall) {
  // The unknown name is listed first, so the run fails before set_isOnline, listed second, can
  // save isOnline.
  AbortingHost k({"no_such_method", "set_isOnline"});
  EXPECT_THROW(k.host.execute_method("GlobalBehavior_Reseting"), platform::HostError);
  EXPECT_FALSE(k.host.has_value("isOnline"));
}

TEST(MethodFrame, AFailingHostCallEndsTheBodyWithThatFailure) {
  // The body's calls: CreateBuiltins, four policy calls, IntValue, SendCommand (the 7th).
  for (std::uint64_t k_th : {1u, 6u, 7u, 8u}) {
    SCOPED_TRACE(k_th);
    KernelHost k;
    k.host.set_value("RESETING_LOCAL", Variant::i16(3));
    k.host.recorder().fail_at(k_th, platform::status::kFail, "link down");
    EXPECT_THROW(k.host.execute_method("GlobalBehavior_Reseting"), platform::HostError);
    EXPECT_TRUE(k.host.saved().empty());
  }
}

// The second run's services are IDDBuiltins#2, so the numbering went on from the first run's #1. A
// new services object was created rather than the first one reused.
TEST(MethodFrame, EveryRunGetsFreshServices) {
  KernelHost k;
  k.host.execute_method("set_isOnline");
  k.host.execute_method("set_isOnline");
  auto calls = k.calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(),
                      "IDDHostModel.CreateBuiltins(IDDMethod<set_isOnline>, \"set_isOnline\") -> IDDBuiltins#2"),
            calls.end());
}

}  // namespace
