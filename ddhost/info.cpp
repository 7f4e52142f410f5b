// ddhost info: the component's identity, standard menu entries, resources and version.
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "commands.hpp"
#include "files/atomic_file.hpp"
#include "documents.hpp"
#include "loader.hpp"
#include "png.hpp"
#include "version.hpp"

namespace ddhost {

namespace {

// Encodes the picture's width, height and RGB data with encode_png, writes the bytes to dir/file
// through files::write_atomically, then reports the path and the pixel size on standard output.
void write_icon(const std::filesystem::path& dir, const char* file, const platform::Picture& picture) {
  auto bytes = encode_png(picture.width(), picture.height(), picture.rgb());
  auto path = dir / file;
  files::write_atomically(path.string(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  std::cout << "wrote " << path.string() << " (" << picture.width() << " x " << picture.height() << ")\n";
}

// Options of the info command, filled in by CLI11 while the command line is parsed and read by
// run_info only afterwards.
struct InfoOptions {
  std::string icons;  // the directory the icons are written into; empty: none
  // Set by --json; the parser refuses it together with --icons.
  bool json = false;
};

// Prints the same facts as the text form, as one JSON document: the identity strings, both icons'
// sizes, standard menu entries 1 to 12, the kernel-information and data-model classes, and the
// library, plus the version block when the resources hold one. Icons are described by size only
// and are never written here.
int info_json(Component& c) {
  using refhost::Json;
  auto& ki = *c.kernel_information;
  auto icon = [](const platform::Picture& p) {
    return Json::object().set("width", p.width()).set("height", p.height()).set("bitsPerPixel", p.bits_per_pixel());
  };
  Json menus = Json::array();
  // Ids run from 1 to 12 inclusive; each becomes {"id", "menu"} even when the entry text is empty,
  // where the text form prints "(empty)".
  for (std::int32_t id = 1; id <= 12; ++id) menus.push(Json::object().set("id", id).set("menu", ki.StdMenuEntry(id)));
  Json classes = Json::array();
  // Both class registrations are filled in by the Component constructor, kernel information first
  // and data model second.
  for (const auto* cls : {&c.kernel_information_class, &c.data_model_class})
    classes.push(Json::object()
                     .set("name", cls->name)
                     .set("classId", cls->class_id.to_string())
                     .set("threading", cls->threading)
                     .set("defaultInterface", cls->default_interface)
                     .set("defaultInterfaceId", cls->default_interface_id.to_string()));
  auto doc = json_document("info")
                 .set("deviceDescription", ki.DeviceDescription())
                 .set("deviceName", ki.DeviceName())
                 .set("manufacturer", ki.ManufacturerName())
                 .set("localVersion", ki.GetLocalVersion())
                 .set("serverName", ki.ServerName())
                 .set("serverPath", ki.ServerPath())
                 .set("externalHelpFile", ki.ExternalHelpFile())
                 .set("manufacturerIcon", icon(*ki.ManufacturerIcon()))
                 .set("deviceIcon", icon(*ki.DeviceIcon()))
                 .set("standardMenuEntries", std::move(menus))
                 .set("classes", std::move(classes))
                 .set("library", Json::object().set("name", c.server.library_name).set("libraryId", c.server.library_id.to_string()).set("file", c.server.file));
  const auto& res = *c.server.resources;
  // The version block is optional; without one, the document has no "version" member.
  if (res.version != nullptr) {
    Json strings = Json::object();
    // Each string-table key becomes a member name, with its value as text.
    for (const auto& s : res.version->strings) strings.set(std::string(s.key), std::string(s.value));
    doc.set("version", Json::object()
                           .set("file", version_text(res.version->file_version))
                           .set("product", version_text(res.version->product_version))
                           .set("strings", std::move(strings)));
  }
  std::cout << doc.dump() << "\n";
  return kExitOk;
}

// Loads the component, then prints its identity, icon sizes, menus, classes, library, resources
// and version block as aligned text; only after all of that, and only with --icons, are the two
// icons written as PNG files.
int run_info(const std::string& library, const InfoOptions& o) {
  Component c(library);
  // --json cannot be combined with --icons on the command line, so a JSON request always takes
  // this branch; only the text path below writes icons.
  if (o.json && o.icons.empty()) return info_json(c);
  auto& ki = *c.kernel_information;
  auto quoted = [](const std::string& s) { return "\"" + s + "\""; };
  std::cout << "Device description   " << quoted(ki.DeviceDescription()) << "\n"
            << "Device name          " << quoted(ki.DeviceName()) << "\n"
            << "Manufacturer         " << quoted(ki.ManufacturerName()) << "\n"
            << "Local version        " << quoted(ki.GetLocalVersion()) << "\n"
            << "Server name          " << quoted(ki.ServerName()) << "\n"
            << "Server path          " << quoted(ki.ServerPath()) << "\n"
            << "External help file   " << quoted(ki.ExternalHelpFile()) << "\n";
  // Kept so that the pictures described here are the same ones written to PNG at the end.
  auto maker = ki.ManufacturerIcon();
  auto device = ki.DeviceIcon();
  std::cout << "Manufacturer icon    " << maker->width() << " x " << maker->height() << ", "
            << maker->bits_per_pixel() << " bits per pixel\n"
            << "Device icon          " << device->width() << " x " << device->height() << ", "
            << device->bits_per_pixel() << " bits per pixel\n";
  std::cout << "\nStandard menu entries\n";
  for (std::int32_t id = 1; id <= 12; ++id) {
    auto menu = ki.StdMenuEntry(id);
    // An empty entry prints as "(empty)", so every id from 1 to 12 keeps a line of its own.
    std::printf("  %2d  %s\n", id, menu.empty() ? "(empty)" : menu.c_str());
  }
  std::cout << "\nClasses\n";
  for (const auto* cls : {&c.kernel_information_class, &c.data_model_class})
    std::cout << "  " << cls->name << "  " << cls->class_id.to_string() << "  " << cls->threading
              << "  default interface " << cls->default_interface << " " << cls->default_interface_id.to_string()
              << "\n";
  std::cout << "  library " << c.server.library_name << "  " << c.server.library_id.to_string() << "\n"
            << "  file " << c.server.file << "\n";
  const auto& res = *c.server.resources;
  std::cout << "\nResources\n";
  for (const auto& icon : res.icons)
    std::cout << "  icon group " << icon.id << "   " << icon.width << " x " << icon.height << ", "
              << icon.bits_per_pixel << " bits per pixel\n";
  for (const auto& s : res.strings) std::cout << "  string " << s.id << "      " << quoted(std::string(s.text)) << "\n";
  // Custom resources print their type, id and byte count, then every byte as two hex digits; for
  // example, bytes 10 and 26 print as " 0A 1A".
  for (const auto& cr : res.custom) {
    std::cout << "  " << cr.type << " " << cr.id << "  " << cr.data.size() << " bytes:";
    for (auto b : cr.data) {
      // Room for a space, two hex digits and the terminator.
      char buf[4];
      std::snprintf(buf, sizeof buf, " %02X", b);
      std::cout << buf;
    }
    std::cout << "\n";
  }
  if (res.version != nullptr) {
    std::cout << "  version block  file " << version_text(res.version->file_version) << ", product "
              << version_text(res.version->product_version) << "\n";
    // Keys are padded to a column 18 wide: a key of 11 characters gets 7 spaces, and any key of 17
    // or more characters gets just one, so its value still follows a space.
    for (const auto& s : res.version->strings)
      std::cout << "    " << s.key << std::string(18 - std::min<std::size_t>(17, s.key.size()), ' ')
                << quoted(std::string(s.value)) << "\n";
  }
  // The directory and any missing parents are created first; a failure throws a runtime_error
  // naming the directory and giving the system message.
  if (!o.icons.empty()) {
    std::filesystem::path dir(o.icons);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw std::runtime_error("cannot create " + dir.string() + ": " + ec.message());
    std::cout << "\n";
    write_icon(dir, "manufacturer.png", *maker);
    write_icon(dir, "device.png", *device);
  }
  return kExitOk;
}

}  // namespace

// Registers the info subcommand; its options live in a shared InfoOptions, so the returned run
// function, called after parsing, sees what CLI11 wrote into them.
Command add_info(CLI::App& ddhost) {
  auto o = std::make_shared<InfoOptions>();
  auto* cmd = ddhost.add_subcommand("info", "identity, standard menu entries, resources and version");
  cmd->footer(
      "Shows the device identity, the menus of the host's standard menu entries 1 to 12,\n"
      "the library's classes, resources and version block.\n");
  // The sizes in the help text describe the expected icons; write_icon itself writes whatever size
  // each picture has.
  cmd->add_option("--icons", o->icons, "also writes manufacturer.png (32 x 32) and device.png (48 x 48) into DIR")
      ->type_name("DIR")
      ->check(path_value());
  cmd->add_flag("--json", o->json, "the same as one JSON document (not with --icons)")->excludes("--icons");
  return {cmd, [o](const std::string& library) { return run_info(library, *o); }};
}

}  // namespace ddhost
