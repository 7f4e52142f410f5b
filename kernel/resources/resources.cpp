#include "resources/resources.hpp"

#include <array>

#include "base/identity.hpp"
#include "ddkernel/version.hpp"
#include "resources/icon_encoding.hpp"

namespace kernel::resources {

namespace {

constexpr auto kMakerPixels = encode_icon<32, 32>(kMakerArt, kMakerPalette);
constexpr auto kDevicePixels = encode_icon<48, 48>(kDeviceArt, kDevicePalette);

constexpr platform::IconResource kIcons[] = {
    {.id = identity::kManufacturerIconId, .width = 32, .height = 32, .bits_per_pixel = 24, .pixels = kMakerPixels},
    {.id = identity::kDeviceIconId, .width = 48, .height = 48, .bits_per_pixel = 24, .pixels = kDevicePixels},
};

constexpr platform::StringResource kStrings[] = {
    {.id = identity::kManufacturerStringId, .text = identity::kManufacturerNameCapitals},
};

// A 32-bit little-endian length (16) followed by the 16 bytes of the interface identifier.
consteval std::array<std::uint8_t, 20> interface_id_resource(const platform::Guid& id) {
  std::array<std::uint8_t, 20> out{16, 0, 0, 0};
  for (std::size_t i = 0; i < 16; ++i) out[4 + i] = id.bytes[i];
  return out;
}
constexpr auto kKernelInformationIid = interface_id_resource(identity::kKernelInformationInterfaceId);
constexpr auto kDataModelIid = interface_id_resource(identity::kDataModelInterfaceId);

constexpr platform::CustomResource kCustom[] = {
    {.type = "_IID_KERNELINFORMATION", .id = 1, .language = 0, .data = kKernelInformationIid},
    {.type = "_IID_DDDATAMODEL", .id = 1, .language = 0, .data = kDataModelIid},
};

constexpr platform::VersionString kVersionStrings[] = {
    {"CompanyName", "Quellmark"},
    {"ProductName", "Sondara M / QTR 40 / V2.00"},
    {"FileVersion", DDKERNEL_FILE_VERSION_TEXT},
    {"ProductVersion", DDKERNEL_VERSION},
    {"InternalName", "ZEKQMH_H7E550301"},
    {"OriginalFilename", "ZEKQMH_H7E550301.dll"},
    {"OLESelfRegister", ""},
};

// The numbers and the version texts above come from the build's one version (1.4.188.39).
constexpr platform::VersionBlock kVersion = {
    .file_version = ddkernel::version::kFileVersion,
    .product_version = ddkernel::version::kProductVersion,
    .strings = kVersionStrings,
};

constexpr platform::ResourceTable kTable = {
    .icons = kIcons,
    .strings = kStrings,
    .custom = kCustom,
    .version = &kVersion,
};

}  // namespace

// Asked for by the registration: hot, so that the linker places it at the front of the code,
// beside the entry points (linked first), and loading touches one stretch of the code.
[[gnu::hot]] const platform::ResourceTable& table() { return kTable; }

}  // namespace kernel::resources
