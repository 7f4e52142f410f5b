#pragma once
// Who the component is: names, maker, version, identifiers and the menus that fill the host's
// standard menu entries.
#include <array>
#include <cstdint>
#include <string_view>

#include "ddkernel/version.hpp"
#include "platform/object.hpp"

namespace kernel::identity {

inline constexpr std::string_view kLibraryName = "ZEKQMH_H7E550301";
inline constexpr std::string_view kKernelInformationClass = "ZEKQMH_H7E550301.KernelInformation";
inline constexpr std::string_view kDataModelClass = "ZEKQMH_H7E550301.DDDataModel";

inline constexpr std::string_view kDeviceDescription = "Level (Guided Microwave)";
inline constexpr std::string_view kDeviceName = "Sondara M / QTR 40 / V2.00";
inline constexpr std::string_view kManufacturerName = "Quellmark";
inline constexpr std::string_view kManufacturerNameCapitals = "QUELLMARK";

// The maker's and the device's registered HART identifiers: command 0 replies with them,
// `manufacturer_id` and `device_type` describe them, and the maker's entry of
// `company_identification_code` is this code with the maker's name.
inline constexpr std::int32_t kManufacturerIdCode = 17;
inline constexpr std::int32_t kDeviceTypeCode = 18;
inline constexpr std::string_view kDeviceTypeName = "QTR4x";
inline constexpr std::string_view kServerName = "ZEKQMH_H7E550301.dll";
// The file version (the build's one version, " 1.4.188.39"); the leading space belongs to it.
inline constexpr std::string_view kLocalVersion = " " DDKERNEL_VERSION;
inline constexpr std::string_view kExternalHelpFile = "";

// Identifiers stay the same from build to build of one release.
inline constexpr platform::Guid kLibraryId = platform::guid("78553eb1-a1b2-4162-b871-26dab14a58d9");
inline constexpr platform::Guid kKernelInformationClassId = platform::guid("aac0cc5d-fe3f-4e90-9ebb-6863f7d49854");
inline constexpr platform::Guid kDataModelClassId = platform::guid("5f3233a7-43d9-4df3-a5d7-2e69fde60673");
inline constexpr platform::Guid kKernelInformationInterfaceId = platform::guid("7b6607c2-8d2d-4007-a05f-e93682bd1812");
inline constexpr platform::Guid kDataModelInterfaceId = platform::guid("d0561d9e-a734-4602-a1a2-99d79dab21b3");

// Resource numbers.
inline constexpr std::int32_t kManufacturerIconId = 100;
inline constexpr std::int32_t kDeviceIconId = 101;
inline constexpr std::int32_t kManufacturerStringId = 1000;

// The menu of each of the host's standard menu entries 1 to 12; empty: the entry stays empty.
// "__ZEK__status_display" is the host frame's own and not a menu of this description.
inline constexpr std::array<std::string_view, 12> kStandardMenus = {
    "UploadMenuDTM",           // 1
    "menu_Print_Offline",      // 2
    "menu_Print_Online",       // 3
    "menuObserveTrend",        // 4
    "menuObserveTrend",        // 5
    "__ZEK__status_display",   // 6
    "",                        // 7
    "",                        // 8
    "",                        // 9
    "",                        // 10
    "menu_Simulation",         // 11
    "__ZEK__connection_menu",  // 12
};

constexpr std::string_view standard_menu(std::int32_t menu_id) {
  if (menu_id < 1 || menu_id > static_cast<std::int32_t>(kStandardMenus.size())) return {};
  return kStandardMenus[static_cast<std::size_t>(menu_id - 1)];
}

}  // namespace kernel::identity
