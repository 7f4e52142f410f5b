// The global behaviours and the value copies: what each body reads, sends and saves.
#include <gtest/gtest.h>

#include "support/kernel_host.hpp"

using platform::Variant;
using testing_support::KernelHost;

namespace {

// Renders each entry of host.saved() as "name=typed text", in the order the host gives them, so
// that a case can spell its saves out as plain strings such as "parCommAddress=u8:7".
std::vector<std::string> saved(const refhost::RefHost& host) {
  std::vector<std::string> out;
  for (const auto& s : host.saved()) out.push_back(s.name + "=" + s.value.typed_string());
  return out;
}

// Each case seeds its `before` values, runs one method and expects exactly its listed saves, no
// exchange on the scripted link and no recorded call that sets a status policy.
TEST(ValueCopies, EachBodyCopiesOrSetsOneValueAndSaves) {
  struct Case {
    const char* method;
    std::vector<std::pair<const char*, Variant>> before;
    std::vector<std::string> saved;
  };
  const Case cases[] = {
      {"set__ZEK__DTM_is_online", {}, {"__ZEK__DTM_is_online=i16:1"}},
      {"parDistanceUnit_post_read", {}, {"__ZEK__DTM_is_online=i16:1"}},
      {"set_isOnline", {}, {"isOnline=i16:1"}},
      {"GlobalBehavior_InvokeRefreshAfterReset", {}, {"RESETING_LOCAL=i16:1"}},
      {"address_post_edit_action", {{"polling_address", Variant::u8(7)}}, {"parCommAddress=u8:7"}},
      {"tag_post_edit_action", {{"tag", Variant::text("LT-101")}}, {"parTagNumber=text:\"LT-101\""}},
      {"parTagNumber_post_edit_action", {{"parTagNumber", Variant::text("LT-102")}}, {"tag=text:\"LT-102\""}},
      {"parDistanceUnit_pre_edit", {{"parDistanceUnit", Variant::u8(45)}}, {"parDistanceUnit_cache=u8:45"}},
      {"m_CopyLocalToDevice_CustomerUnit", {{"parLocalCustomerUnit_StdLin", Variant::u8(57)}}, {"parCustomerUnit=u8:57"}},
      {"m_CustomerUnit_CopyLocalToDevice", {{"parCustomerUnit", Variant::u8(49)}}, {"parLocalCustomerUnit_StdLin=u8:49"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    // A fresh host for each case, so that saves and values from one case never show up in the
    // next.
    KernelHost k;
    for (const auto& [name, value] : c.before) k.host.set_value(name, value);
    k.host.execute_method(c.method);
    EXPECT_EQ(saved(k.host), c.saved);
    // The reference cast throws std::bad_cast if the host's link is not a ScriptedLink, which ends
    // the case instead of reading a wrong log.
    auto& link = dynamic_cast<refhost::ScriptedLink&>(k.host.link());
    EXPECT_TRUE(link.log.empty());
    // No status policy is set by a value copy.
    for (const auto& line : k.calls()) EXPECT_EQ(line.find("Action("), std::string::npos) << line;
  }
}

TEST(TriggerTableModified, CountsUpAndWrapsAt255) {
  struct Case {
    std::int16_t before;
    const char* saved;
  };
  // 0 becomes 1 and 254 becomes 255, but 255 becomes 0: the counter wraps at 255 rather than
  // running on into the rest of the i16 range.
  for (const auto& c : {Case{0, "i16:1"}, Case{254, "i16:255"}, Case{255, "i16:0"}}) {
    SCOPED_TRACE(c.before);
    KernelHost k;
    k.host.set_value("LocalTableModified_StdLin", Variant::i16(c.before));
    k.host.execute_method("m_TriggerTableModified_StdLin");
    EXPECT_EQ(saved(k.host), std::vector<std::string>{std::string("LocalTableModified_StdLin=") + c.saved});
  }
}

// The four policy calls that the reset behaviours make first; tests compare them with recorded
// calls 1 to 4, after the call at position 0.
const std::vector<std::string> kResetPolicy = {
    "IDDBuiltins#1.SetCommStatusAction(127, 1)", "IDDBuiltins#1.SetLinkErrorAction(1)",
    "IDDBuiltins#1.SetResponseCodesAction(0)", "IDDBuiltins#1.SetDeviceStatusAction(255, 0)"};

TEST(GlobalBehaviorReseting, CountsDownWhileTheDeviceAnswers) {
  struct Case {
    std::int16_t reseting;
    bool sends;
    std::vector<std::string> saved;
  };
  // A counter of 0 or below sends nothing and saves nothing. At 1, one exchange is made, the
  // invoke id is set to -2 and the counter reaches 0. At 3, one exchange is made and the counter
  // is saved as 2.
  const Case cases[] = {
      {0, false, {}},
      {-4, false, {}},
      {1, true, {"__ZEK__INVOKEFUNCTIONID=i16:-2", "RESETING_LOCAL=i16:0"}},
      {3, true, {"RESETING_LOCAL=i16:2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reseting);
    KernelHost k;
    k.host.set_value("RESETING_LOCAL", Variant::i16(c.reseting));
    k.host.execute_method("GlobalBehavior_Reseting");
    auto calls = k.calls();
    // Guards the slice below: with fewer than five calls, calls.begin() + 5 would pass the end.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 1, calls.begin() + 5), kResetPolicy);
    auto& link = dynamic_cast<refhost::ScriptedLink&>(k.host.link());
    ASSERT_EQ(link.log.size(), c.sends ? 1u : 0u);
    if (c.sends) {
      EXPECT_EQ(link.log[0].command, 0);
    }
    EXPECT_EQ(saved(k.host), c.saved);
    // With nothing sent, the last recorded call must be the read of the counter, so the body stops
    // right after checking it.
    if (!c.sends) {
      EXPECT_EQ(calls.back(), "IDDBuiltins#1.IntValue(\"RESETING_LOCAL\") -> " + std::to_string(c.reseting));
    }
  }
}

TEST(GlobalBehaviorReseting, AnAbortAfterTheSendWritesNothing) {
  KernelHost k;
  k.host.set_value("RESETING_LOCAL", Variant::i16(3));
  auto link = std::make_unique<refhost::ScriptedLink>();
  // The one scripted answer aborts the exchange, so the decrement that would follow it must not
  // happen: the counter stays at 3.
  link->script.push_back({.abort = true});
  k.host.set_link(std::move(link));
  k.host.execute_method("GlobalBehavior_Reseting");
  EXPECT_TRUE(k.host.saved().empty());
  EXPECT_EQ(k.host.value("RESETING_LOCAL"), Variant::i16(3));
}

TEST(GlobalBehaviorReseting, ACommunicationErrorAbortsUnderItsPolicyButADeviceStatusDoesNot) {
  struct Case {
    const char* what;
    refhost::Answer answer;
    bool saves;
  };
  // A comm status of 0x10 or a link error stops the body before it saves. A response code of 6 or
  // a device status of 0xFF does not, so the count-down is still saved.
  const Case cases[] = {{"comm status", {.comm_status = 0x10}, false},
                        {"link error", {.link_error = true}, false},
                        {"response code", {.response_code = 6}, true},
                        {"device status", {.device_status = 0xFF}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KernelHost k;
    k.host.set_value("RESETING_LOCAL", Variant::i16(3));
    auto link = std::make_unique<refhost::ScriptedLink>();
    link->script.push_back(c.answer);
    k.host.set_link(std::move(link));
    k.host.execute_method("GlobalBehavior_Reseting");
    EXPECT_EQ(!k.host.saved().empty(), c.saves);
  }
}

TEST(GlobalBehaviorStaticRefresh, CountsDownWithoutAnExchange) {
  struct Case {
    std::int16_t reseting;
    std::vector<std::string> saved;
  };
  // The same count-down with no exchange. At 1, only the invoke id is saved. At 2, the counter
  // becomes 1. At 0 or below, it restarts at 25.
  const Case cases[] = {
      {1, {"__ZEK__INVOKEFUNCTIONID=i16:-2"}},  // RESETING_LOCAL stays at 1
      {2, {"RESETING_LOCAL=i16:1"}},
      {0, {"RESETING_LOCAL=i16:25"}},
      {-5, {"RESETING_LOCAL=i16:25"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reseting);
    KernelHost k;
    k.host.set_value("RESETING_LOCAL", Variant::i16(c.reseting));
    k.host.execute_method("GlobalBehavior_Static_Refresh");
    auto calls = k.calls();
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 1, calls.begin() + 5), kResetPolicy);
    EXPECT_EQ(saved(k.host), c.saved);
    EXPECT_TRUE(dynamic_cast<refhost::ScriptedLink&>(k.host.link()).log.empty());
  }
}

}  // namespace
