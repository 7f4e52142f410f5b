#pragma once
#include "host/component.hpp"

namespace kernel {

// The identity object: every member answers with a constant, or with a value derived from the
// location of the component's file.
class KernelInformation final : public host::IKernelInformation {
 public:
  KernelInformation();
  ~KernelInformation() override;

  std::string DeviceDescription() override;
  host::Ptr<platform::Picture> DeviceIcon() override;
  std::string DeviceName() override;
  std::string ExternalHelpFile() override;
  std::string ExtMenuEntry(std::int32_t index) override;
  void GetExtMenuDescription(std::int32_t index, std::int32_t& application_id, std::string& name,
                             std::string& description) override;
  std::string GetLocalVersion() override;
  host::Ptr<platform::Picture> ManufacturerIcon() override;
  std::string ManufacturerName() override;
  std::string ServerName() override;
  std::string ServerPath() override;
  std::string StdMenuEntry(std::int32_t menu_id) override;
};

}  // namespace kernel
