// Method attributes: labels, the help text and class flag of the configuration-flag method, and
// methods that have none.
#include <gtest/gtest.h>

#include "registry/item_names.hpp"
#include "support/kernel_host.hpp"

using testing_support::KernelHost;

namespace {

// The rows follow kMethodNames order. A label may be the method's own name, a different text, or
// text sectioned by language.
TEST(MethodAttributes, LabelOfEveryMethod) {
  // Empty: the method has no label and its object stays as the host holds it.
  const std::pair<const char*, const char*> expected[] = {
      {"GlobalBehavior_InvokeRefreshAfterReset", ""},
      {"GlobalBehavior_Reseting", ""},
      {"GlobalBehavior_Static_Refresh", ""},
      {"set__ZEK__DTM_is_online", ""},
      {"address_post_edit_action", ""},
      {"tag_post_edit_action", ""},
      {"syncParProcessPropertiesToParOutputDamping", "parOutputDampingSync"},
      {"writeParOutputDamping", ""},
      {"method_parDistanceUnit_offline", "method_parDistanceUnit_offline"},
      {"parDistanceUnit_post_read", ""},
      {"parDistanceUnit_pre_edit", ""},
      {"parDistanceUnit_post_edit", ""},
      {"post_edit_parAcknowledgeAlarm_LOCAL", ""},
      {"backup_restore_parOperationCode", ""},
      {"post_edit_parLevelUllageMode_offline", "post_edit_parLevelUllageMode_offline"},
      {"post_read_parStartMappingRecord", ""},
      {"set_isOnline", "set_isOnline"},
      {"post_edit_parReset_LOCAL", ""},
      {"parTagNumber_post_edit_action", ""},
      {"Reset_Config_changed_Flag", "Reset Configuration Changed Flag"},
      {"Restart_Device", "Restart Device"},
      {"__ZEK__ResetCCFMethod", "|en|Clear Configuration Changed Flag|de|Löschen des Konfigurationsmerkers"},
      {"__ZEK__init_download", ""},
      {"__ZEK__init_upload", ""},
      {"__ZEK__pre_download", ""},
      {"__ZEK__post_download", ""},
      {"m_CopyLocalToDevice_CustomerUnit", "m_CopyLocalToDevice_CustomerUnit"},
      {"m_CustomerUnit_CopyLocalToDevice", "m_CustomerUnit_CopyLocalToDevice"},
      {"abort_ReadTableFromDevice_StdLin", "abort_ReadTableFromDevice_StdLin"},
      {"ReadTableFromDevice_StdLin", "ReadTableFromDevice_StdLin"},
      {"abort_WriteTableToDevice_StdLin", "WriteTableToDevice_00"},
      {"WriteTableToDevice_StdLin", "WriteTableToDevice_StdLin"},
      {"__ZEK__pre_upload", ""},
      {"__ZEK__post_upload", ""},
      {"m_TriggerTableModified_StdLin", "Trigger table modified"},
  };
  // The table must list exactly as many methods as kMethodNames, so the index loop cannot run past
  // either one. Row i is also checked against kMethodNames[i], so the order must match as well.
  ASSERT_EQ(std::size(expected), kernel::registry::kMethodNames.size());
  KernelHost k;
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const auto& [name, label] = expected[i];
    SCOPED_TRACE(name);
    EXPECT_EQ(kernel::registry::kMethodNames[i], name);
    // The recorder is cleared for each method, so an empty recording below proves that computing a
    // method without a label made no host call at all.
    k.host.recorder().clear();
    auto method = k.host.compute_method(name);
    if (*label == '\0') {
      EXPECT_FALSE(method->label_);
      EXPECT_EQ(k.calls(), std::vector<std::string>{});
    } else {
      // Labels are compared verbatim with their sections included, for example the two-language
      // label of __ZEK__ResetCCFMethod.
      EXPECT_EQ(method->label_, label);
    }
  }
}

// Classes 0 to 10 are switched on first and the recorder is then cleared, so only the
// computation's own calls are compared. Those calls are: label, help, the classes fetched once to
// clear all eleven with 0, and fetched again to set class 9 to -1.
TEST(MethodAttributes, ResetCcfSetsLabelHelpAndOnlyClassNine) {
  KernelHost k;
  auto method = k.host.find_as<refhost::RefMethod>("__ZEK__ResetCCFMethod");
  // Whatever the flags held before, only 9 is on afterwards.
  for (int code = 0; code <= 10; ++code) method->classes_->SetClass(code, platform::kTrue);
  k.host.recorder().clear();
  k.host.compute_method("__ZEK__ResetCCFMethod");
  const std::string m = "IDDMethod<__ZEK__ResetCCFMethod>";
  std::vector<std::string> expected = {
      m + ".SetLabel(\"|en|Clear Configuration Changed Flag|de|Löschen des Konfigurationsmerkers\")",
      m + ".SetHelp(\"|en|Clear the Configuration Changed Flag of the device. It has to be cleared manually."
          "|de|Zurücksetzen des Konfigurationsmerkers (Configuration Changed Flag). Es muss vom Anwender manuell "
          "zurückgesetzt werden.\")",
      m + ".Classes() -> " + m + ".Classes"};
  // One SetClass(code, 0) for each code from 0 to 10, in rising order.
  for (int code = 0; code <= 10; ++code) expected.push_back(m + ".Classes.SetClass(" + std::to_string(code) + ", 0)");
  expected.push_back(m + ".Classes() -> " + m + ".Classes");
  expected.push_back(m + ".Classes.SetClass(9, -1)");
  EXPECT_EQ(k.calls(), expected);
  // The final state is checked as well as the calls: on() must list class 9 alone.
  EXPECT_EQ(method->classes_->codes().on(), std::vector<std::int32_t>{9});
}

}  // namespace
