// ddhost upload, download, diff, set and sheet: the data set on the command line.
#include "commands.hpp"
#include "dataset/commands.hpp"
#include "refhost/device_profile.hpp"

namespace ddhost {

namespace {

// Registers the upload, download, recover, diff, set and sheet subcommands on the CLI11 app. Each
// subcommand gets its own DataSetOptions, held by a shared_ptr so that it outlives the add_
// function: CLI11 writes the parsed arguments into it, and the returned Command's callback reads
// it later. That callback receives the library path and hands the options to the matching function
// of dataset/commands.hpp, with link, frames, addressing and pcap gathered into DeviceOptions. Set
// and sheet reshape their arguments before the call; diff, upload, download and recover pass them
// on as parsed.
struct DataSetOptions {
  std::string file, other;
  std::vector<std::string> assignments;
  LinkChoice link;
  bool frames = false, all = false, json = false;
  std::string format = "text";
  std::string output;
  std::string language = "en";
  Addressing addressing;

  // Builds DeviceOptions in its field order (link, frames, addressing, pcap). Both the URL and the
  // capture file come from the LinkChoice that add_link filled, so the link and --pcap always
  // travel together.
  dataset::DeviceOptions device_options() const { return {link.url(), frames, addressing, link.pcap}; }
};

// Registers a required positional whose shown name and type name are both `name`, checked by
// path_value. It returns the option so a caller could chain more settings. Sheet's optional FILE
// and diff's two sides are declared by hand instead, since this helper always marks the option
// required and binds one string.
CLI::Option* add_file(CLI::App& cmd, std::string& file, const std::string& help, const std::string& name = "FILE") {
  return cmd.add_option(name, file, help)->type_name(name)->required()->check(path_value());
}

}  // namespace

Command add_upload(CLI::App& ddhost) {
  auto o = std::make_shared<DataSetOptions>();
  auto* cmd = ddhost.add_subcommand("upload", "read the device's data set into a file");
  namespace profile = refhost::profile;
  // Each hook name is wrapped in std::string so that every + in the footer joins strings. Adjacent
  // literals without a + between them are joined by the compiler.
  cmd->footer(
      "Reads every variable of the component's upload list (UploadMenuDTM) from the device through\n"
      "the command that carries it, with the upload hooks around the reads (" + std::string(profile::kInitUpload) + ",\n" +
      std::string(profile::kPreUpload) + ", which reads the linearisation table in the customer-unit modes,\n" +
      std::string(profile::kPostUpload) + ") and each variable's read actions, and writes the data set as JSON to\n"
      "FILE, replacing it atomically. Progress goes to standard error.\n");
  // The path, "-" included, reaches upload_command unchanged; this layer gives "-" no meaning of
  // its own.
  add_file(*cmd, o->file, "the data-set file to write (- for standard output)");
  add_link(*cmd, o->link, "the simulated device kept in FILE; without it, a device in its factory state");
  add_addressing(*cmd, o->addressing);
  add_frames(*cmd, o->frames);
  return {cmd, [o](const std::string& library) { return dataset::upload_command(library, o->file, o->device_options()); }};
}

Command add_download(CLI::App& ddhost) {
  auto o = std::make_shared<DataSetOptions>();
  auto* cmd = ddhost.add_subcommand("download", "write a data-set file to the device");
  namespace profile = refhost::profile;
  cmd->footer(
      "Checks the file against the component first (device type, types, ranges and enumerations\n"
      "under the file's own values; nothing is sent when it does not fit), then runs the download\n"
      "hooks (" + std::string(profile::kInitDownload) + " refuses a device in WHG mode), writes the file's values that\n"
      "differ from the device and that the component describes as writable, units and modes\n"
      "before the values that depend on them, writes the linearisation table through\n" +
      std::string(profile::kPostDownload) + ", reads the device back and lists what it does not hold, with why.\n"
      "A refusal by the device stops the download and says what was and was not written.\n");
  add_file(*cmd, o->file, "the data-set file to write to the device (- for standard input)");
  // The option's help text is the only place here that says each device change replaces FILE
  // atomically; this layer does nothing to bring that about.
  add_link(*cmd, o->link, "the simulated device kept in FILE (every change replaces it atomically)");
  add_addressing(*cmd, o->addressing);
  add_frames(*cmd, o->frames);
  return {cmd, [o](const std::string& library) { return dataset::download_command(library, o->file, o->device_options()); }};
}

Command add_recover(CLI::App& ddhost) {
  auto o = std::make_shared<DataSetOptions>();
  auto* cmd = ddhost.add_subcommand("recover", "give a device back what an interrupted download changed");
  cmd->footer(
      "A download writes RECORD (FILE.ddhost-recovery, beside the data set) before it first changes\n"
      "the device: the device's access code, parLinearisation and parLevelUllageMode as they were,\n"
      "and which device it is (a simulated device's state file; a device on a link by its identity,\n"
      "with the link and address that reach it). It removes the record once the device holds them\n"
      "again. A download that was killed leaves it behind, and every online command on that device\n"
      "says so (on a link: run from the folder that holds the record). recover reaches the device\n"
      "as the record says (--link, --device, --address or --tag in its place), checks that it is\n"
      "the one the record names, writes those values back (linearisation and mode where they\n"
      "differ, the access code last), shows what the device holds afterwards and removes the\n"
      "record.\n");
  // Passing "RECORD" as the name makes the positional's shown name and type name read RECORD,
  // although it fills the same `file` field the other commands use.
  add_file(*cmd, o->file, "the recovery record", "RECORD");
  // Without --device, device_options still yields the LinkChoice's default URL. The help text says
  // recover_command then reaches the device the record names.
  add_link(*cmd, o->link, "the simulated device kept in FILE (default: the one the record names)");
  add_addressing(*cmd, o->addressing);
  add_frames(*cmd, o->frames);
  return {cmd, [o](const std::string& library) { return dataset::recover_command(library, o->file, o->device_options()); }};
}

Command add_diff(CLI::App& ddhost) {
  auto o = std::make_shared<DataSetOptions>();
  auto* cmd = ddhost.add_subcommand("diff", "compare two data sets (files or the device)");
  cmd->footer(
      "Shows the parameters whose values differ, with their labels, and both values with units and\n"
      "enumeration texts, each read under its own side's values. A side is a data-set file, the\n"
      "word device (uploaded from the device) or history:TAG@TIME, the device's state at a past UTC\n"
      "time as its history holds it (its last upload up to then with the changes since; see\n"
      "ddhost history). Values the device measures or reports by itself\n"
      "(classes 1 and 9, status bytes) are left out unless --all.\n"
      "Exit status as diff's: 0 equal, 1 different, 2 trouble.\n");
  // A and B fill two different fields (file, other), which add_file cannot do since it takes one
  // name for both display and type. Both sides are still required and go through path_value.
  cmd->add_option("A", o->file, "a data-set file, - (standard input), device, or history:TAG@TIME")->type_name("FILE")->required()->check(path_value());
  cmd->add_option("B", o->other, "a data-set file, - (standard input), device, or history:TAG@TIME")->type_name("FILE")->required()->check(path_value());
  cmd->add_flag("--all", o->all, "also the measured values and the status bytes");
  add_link(*cmd, o->link, "the simulated device kept in FILE, for the side named device");
  add_addressing(*cmd, o->addressing);
  add_language(*cmd, o->language);
  // The flag only chooses the output shape. diff_command receives it as its last argument, while
  // `all` and `language` decide what is compared and how it reads.
  cmd->add_flag("--json", o->json, "the differences as one JSON document, each side's value typed and as text");
  return {cmd, [o](const std::string& library) {
            return dataset::diff_command(library, o->file, o->other, o->device_options(), o->all, o->language, o->json);
          }};
}

Command add_set(CLI::App& ddhost) {
  auto o = std::make_shared<DataSetOptions>();
  auto* cmd = ddhost.add_subcommand("set", "edit values of a data-set file without the device");
  cmd->footer(
      "Checks each value's type, range and enumeration as the component describes them under the\n"
      "file's own values, runs the component's edit actions as a host does offline (a change of\n"
      "parDistanceUnit between metric and imperial converts the lengths kept in millimetres,\n"
      "parLevelUllageMode sets the linearisation and customer unit, parProcessProperties the\n"
      "output damping) and replaces the file atomically; its other values stay as they are.\n");
  add_file(*cmd, o->file, "the data-set file to edit");
  // Collects one or more NAME=VALUE strings, in the order given, and assignment_value checks each
  // one before the callback runs.
  cmd->add_option("ASSIGNMENT", o->assignments, "a variable and its new value")
      ->option_text("NAME=VALUE")
      ->required()
      ->check(assignment_value());
  return {cmd, [o](const std::string& library) {
            std::vector<std::pair<std::string, std::string>> assignments;
            for (const auto& a : o->assignments) {
              // The split is at the first '=' only, so "a=b=c" becomes name "a" and value "b=c". A
              // value may itself contain '=', but a name may not.
              auto eq = a.find('=');
              assignments.emplace_back(a.substr(0, eq), a.substr(eq + 1));
            }
            // The assignments are passed in command-line order, so when a name appears twice, the
            // order in which set_command applies its values decides which one wins.
            return dataset::set_command(library, o->file, assignments);
          }};
}

Command add_sheet(CLI::App& ddhost) {
  auto o = std::make_shared<DataSetOptions>();
  auto* cmd = ddhost.add_subcommand("sheet", "the device's parameter sheet");
  cmd->footer(
      "Prints the device's identity and then every group of the menu tree (root_menu) with its\n"
      "parameters' labels, values, units and access, in one language. The values come from FILE\n"
      "(history:TAG@TIME: the device's state at a past UTC time, from its history), or, without it,\n"
      "are uploaded from the device first. The printable page (html, pdf) begins with a header:\n"
      "device, tag, date, the user who printed it, and lines for the signatures. A PDF is printed\n"
      "by headless Chromium (CHROMIUM names it, else chromium on the PATH).\n");
  // Not required, unlike add_file, because an empty `file` means "upload from the device". The
  // callback turns that empty string into std::nullopt.
  cmd->add_option("FILE", o->file, "a data-set file, or - for standard input (default: upload from the device)")->type_name("FILE")->check(path_value());
  add_link(*cmd, o->link, "the simulated device kept in FILE, when no data-set file is given");
  add_addressing(*cmd, o->addressing);
  add_language(*cmd, o->language);
  auto* format = cmd->add_option("--format", o->format,
                                 "text (default), html (a printable page), pdf (that page printed by headless Chromium), csv or json")
                     ->type_name("FORMAT")
                     ->check(one_of({"text", "html", "pdf", "csv", "json"}, "format"));
  // excludes() makes CLI11 reject --json given together with --format. The callback then sends
  // "json" whenever the flag is set, and o->format otherwise ("text" unless --format was given).
  cmd->add_flag("--json", o->json, "the same as --format json")->excludes(format);
  cmd->add_option("-o,--output", o->output, "the file the sheet is written to, whole (default: standard output)")
      ->type_name("FILE")
      ->check(path_value());
  return {cmd, [o](const std::string& library) {
            // Empty strings become std::nullopt. For example, `sheet --format pdf` with neither
            // FILE nor -o passes nullopt for both, so sheet_command uploads from the device and
            // aims at standard output.
            return dataset::sheet_command(library, o->file.empty() ? std::nullopt : std::optional<std::string>(o->file),
                                          o->device_options(), o->language, o->json ? std::string("json") : o->format,
                                          o->output.empty() ? std::nullopt : std::optional<std::string>(o->output));
          }};
}

}  // namespace ddhost
