/*
 * Prints ddhost's own version first, then loads the component and prints its identity: file,
 * library name and id, device, manufacturer, description and local version. After that it prints
 * the version block from the component's resources: file and product versions plus its key/value
 * strings.
 */
#include "version.hpp"

#include <iostream>

#include "ddkernel/version.hpp"
#include "loader.hpp"

namespace ddhost {

std::string version_text(const std::array<std::uint16_t, 4>& v) {
  return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." + std::to_string(v[3]);
}

int run_version(const std::string& library) {
  std::cout << "ddhost " << ddkernel::version::kText << std::endl;
  // A component that does not load fails the command after ddhost's own version is out.
  Component c(library);
  auto& ki = *c.kernel_information;
  auto quoted = [](const std::string& s) { return "\"" + s + "\""; };
  // Pads each key to column 17, so "library" (7 characters) gets 10 spaces; a key of 17 or more
  // characters gets a single space.
  auto line = [](const std::string& key) { return "  " + key + std::string(key.size() < 17 ? 17 - key.size() : 1, ' '); };
  std::cout << "component " << c.server.file << "\n"
            << line("library") << c.server.library_name << "  " << c.server.library_id.to_string() << "\n"
            << line("device") << quoted(ki.DeviceName()) << "\n"
            << line("manufacturer") << quoted(ki.ManufacturerName()) << "\n"
            << line("description") << quoted(ki.DeviceDescription()) << "\n"
            << line("local version") << quoted(ki.GetLocalVersion()) << "\n";
  // With no resources or no version block, it reports "(none)" and still exits 0.
  const auto* block = c.server.resources != nullptr ? c.server.resources->version : nullptr;
  if (block == nullptr) {
    std::cout << line("version block") << "(none)\n";
    return 0;
  }
  std::cout << line("file version") << version_text(block->file_version);
  // A component from another build than this ddhost's says so.
  if (block->file_version != ddkernel::version::kFileVersion)
    std::cout << "  (ddhost was built with " << ddkernel::version::kText << ")";
  std::cout << "\n" << line("product version") << version_text(block->product_version) << "\n";
  // Each string of the block prints with its key padded and its value quoted.
  for (const auto& s : block->strings) std::cout << line(std::string(s.key)) << quoted(std::string(s.value)) << "\n";
  return 0;
}

}  // namespace ddhost
