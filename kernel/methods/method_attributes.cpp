// Method attributes: the few labels, the help text and the class flag that the description
// gives its methods. Methods without a row keep whatever the host's object holds.
#include <span>

#include "registry/name_index.hpp"
#include "texts/catalogue.hpp"
#include "shell/routines.hpp"

namespace kernel {

namespace {

struct MethodAttributes {
  std::string_view name;
  std::string_view label;
  std::string_view help = {};
  // Where given: every method class flag is cleared, then these are set.
  std::span<const std::int32_t> classes = {};
};

constexpr std::int32_t kMethodClassCount = 11;  // flags 0 to 10
constexpr std::int32_t kResetCcfClasses[] = {9};

constexpr std::array kMethodAttributes = std::to_array<MethodAttributes>({
    {.name = "syncParProcessPropertiesToParOutputDamping", .label = "parOutputDampingSync"},
    {.name = "method_parDistanceUnit_offline", .label = "method_parDistanceUnit_offline"},
    {.name = "post_edit_parLevelUllageMode_offline", .label = "post_edit_parLevelUllageMode_offline"},
    {.name = "set_isOnline", .label = "set_isOnline"},
    {.name = "Reset_Config_changed_Flag", .label = "Reset Configuration Changed Flag"},
    {.name = "Restart_Device", .label = "Restart Device"},
    {.name = "__ZEK__ResetCCFMethod",
     .label = texts::kResetCcfLabel,
     .help = texts::kResetCcfHelp,
     .classes = kResetCcfClasses},
    {.name = "m_CopyLocalToDevice_CustomerUnit", .label = "m_CopyLocalToDevice_CustomerUnit"},
    {.name = "m_CustomerUnit_CopyLocalToDevice", .label = "m_CustomerUnit_CopyLocalToDevice"},
    {.name = "abort_ReadTableFromDevice_StdLin", .label = "abort_ReadTableFromDevice_StdLin"},
    {.name = "ReadTableFromDevice_StdLin", .label = "ReadTableFromDevice_StdLin"},
    {.name = "abort_WriteTableToDevice_StdLin", .label = "WriteTableToDevice_00"},  // not its own name
    {.name = "WriteTableToDevice_StdLin", .label = "WriteTableToDevice_StdLin"},
    {.name = "m_TriggerTableModified_StdLin", .label = "Trigger table modified"},
});

constexpr auto kRowOf = registry::rows_by_ordinal<host::kind::kMethod>(kMethodAttributes);

}  // namespace

Ptr<host::IDDMethod> build_method_attributes(std::size_t ordinal, const KernelPtr&, const ModelPtr&,
                                             Ptr<host::IDDMethod>& obj) {
  if (kRowOf[ordinal] < 0) return obj;
  const auto& row = kMethodAttributes[static_cast<std::size_t>(kRowOf[ordinal])];
  if (!row.label.empty()) obj->SetLabel(row.label);
  if (!row.help.empty()) obj->SetHelp(row.help);
  if (!row.classes.empty()) {
    auto classes = obj->Classes();
    for (std::int32_t code = 0; code < kMethodClassCount; ++code) classes->SetClass(code, platform::kFalse);
    classes = obj->Classes();
    for (auto code : row.classes) classes->SetClass(code, platform::kTrue);
  }
  return obj;
}

}  // namespace kernel
