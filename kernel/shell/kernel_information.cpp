#include "shell/kernel_information.hpp"

#include "base/identity.hpp"
#include "base/live_objects.hpp"
#include "platform/module.hpp"
#include "resources/resources.hpp"

namespace kernel {

KernelInformation::KernelInformation() { live_objects::add(); }
KernelInformation::~KernelInformation() { live_objects::remove(); }

std::string KernelInformation::DeviceDescription() { return std::string(identity::kDeviceDescription); }

host::Ptr<platform::Picture> KernelInformation::DeviceIcon() {
  return platform::Picture::load_icon(resources::table(), identity::kDeviceIconId);
}

std::string KernelInformation::DeviceName() { return std::string(identity::kDeviceName); }

// The component has no external help file.
std::string KernelInformation::ExternalHelpFile() { return std::string(identity::kExternalHelpFile); }

// The component adds no menu entries of its own.
std::string KernelInformation::ExtMenuEntry(std::int32_t) { return {}; }
void KernelInformation::GetExtMenuDescription(std::int32_t, std::int32_t&, std::string&, std::string&) {}

std::string KernelInformation::GetLocalVersion() { return std::string(identity::kLocalVersion); }

host::Ptr<platform::Picture> KernelInformation::ManufacturerIcon() {
  return platform::Picture::load_icon(resources::table(), identity::kManufacturerIconId);
}

std::string KernelInformation::ManufacturerName() { return std::string(identity::kManufacturerName); }

std::string KernelInformation::ServerName() { return std::string(identity::kServerName); }

// The directory of the loaded component file, as the platform reports it.
std::string KernelInformation::ServerPath() {
  static constexpr int kAnchor = 0;  // any object of this library locates it
  return platform::directory_of(platform::module_file(&kAnchor));
}

std::string KernelInformation::StdMenuEntry(std::int32_t menu_id) {
  return std::string(identity::standard_menu(menu_id));
}

}  // namespace kernel
