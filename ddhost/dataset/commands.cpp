// ddhost upload, download, diff, set and sheet.
#include "dataset/commands.hpp"

#include <unistd.h>

#include <iostream>
#include <map>
#include <set>

#include "files/file_lock.hpp"
#include "json_out.hpp"
#include "usage.hpp"
#include "dataset/offline_edit.hpp"
#include "dataset/recovery.hpp"
#include "dataset/transfer.hpp"
#include "online.hpp"
#include "refhost/describe.hpp"
#include "refhost/language.hpp"
#include "variable_view.hpp"

namespace ddhost::dataset {

namespace {

std::string link_name(const DeviceOptions& d) {
  return d.device ? "simulated transmitter (" + *d.device + ")" : std::string("simulated transmitter (factory state)");
}

Progress progress_on_stderr() { return Progress(&std::cerr, isatty(STDERR_FILENO) != 0); }

std::string label_of(Session& s, const std::string& name, const std::string& language) {
  auto var = s.host.compute_variable(name);
  return var->label_ ? refhost::pick_language(*var->label_, language) : std::string();
}

// Puts a data set's values into the host, as the description is computed under them.
void hold(Session& s, const DataSet& set) {
  for (const auto& [n, v] : set.values) s.host.set_value(n, v);
}

DataSet from_device(Session& s, const DeviceOptions& d) {
  Online online(s, d.device, d.frames, d.addressing);
  auto progress = progress_on_stderr();
  return upload(s, online, progress, link_name(d));
}

}  // namespace

int upload_command(const std::string& library, const std::string& file, const DeviceOptions& d) {
  // A target that cannot be written is refused before the device is asked anything.
  files::FileLock lock(file);
  Session s(library);
  auto set = from_device(s, d);
  write_data_set(file, set);
  std::cout << "wrote " << file << ": " << set.values.size() << " values of \"" << set.device.tag << "\" (device id "
            << set.device.device_id << ", device type " << set.device.device_type << ")\n";
  return kExitOk;
}

int download_command(const std::string& library, const std::string& file, const DeviceOptions& d) {
  files::FileLock lock(file);
  Session s(library);
  auto set = read_data_set(file);
  check_against_component(s, set, file);
  Online online(s, d.device, d.frames, d.addressing);
  auto progress = progress_on_stderr();
  // A record of what the device held, beside the data set, for as long as the device is open:
  // a download that is killed leaves it for `ddhost recover`.
  DownloadHooks hooks;
  const auto record = recovery_path(file);
  if (d.device) {
    if (::access(record.c_str(), F_OK) == 0)
      throw OnlineError(record + ": a download of this data set was interrupted; give the device back what it held first: ddhost recover " +
                        record);
    hooks.before_first_write = [&](const DeviceHolds& held) {
      write_recovery(record, Recovery{file, device_key(*d.device), held.access_code, held.linearisation, held.level_ullage_mode, utc_now()});
    };
    hooks.device_restored = [&] { ::unlink(record.c_str()); };
  }
  auto report = download(s, online, set, progress, hooks);
  if (!report.note.empty()) std::cout << "note: " << report.note << "\n";
  for (const auto& n : report.written) std::cout << "wrote " << n << " = " << printable_text(s.host.value(n).to_text()) << "\n";
  std::cout << report.written.size() << " value" << (report.written.size() == 1 ? "" : "s") << " written";
  if (report.written.empty()) std::cout << " (the device held the file's values, or none was open for writing)";
  std::cout << "\n";
  if (!report.not_written.empty()) {
    std::cout << "not written (the device holds other values than the file):\n";
    for (const auto& [n, why] : report.not_written) std::cout << "  " << n << ": " << why << "\n";
  }
  if (!report.refusal.empty()) {
    std::cerr << "ddhost: the download stopped: " << report.refusal << "\n";
    return report.refusal_status;
  }
  return kExitOk;
}

std::vector<Difference> compare(Session& s, const DataSet& left, const DataSet& right, bool all,
                                const std::string& language) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const auto* set : {&left, &right})
    for (const auto& [n, v] : set->values)
      if (seen.insert(n).second) names.push_back(n);
  std::vector<std::string> differ;
  for (const auto& n : names) {
    const auto *l = left.find(n), *r = right.find(n);
    if (l != nullptr && r != nullptr && *l == *r) continue;
    if (!all && is_measured(s, n)) continue;
    differ.push_back(n);
  }
  // Each side's value as it reads under that side's own units.
  auto texts = [&](const DataSet& set) {
    hold(s, set);
    std::map<std::string, std::string> out;
    for (const auto& n : differ) out[n] = set.find(n) == nullptr ? "(not in it)" : value_text(s, n, language);
    return out;
  };
  const auto lt = texts(left), rt = texts(right);
  std::vector<Difference> out;
  for (const auto& n : differ) out.push_back({n, label_of(s, n, language), lt.at(n), rt.at(n)});
  return out;
}

int diff_command(const std::string& library, const std::string& a, const std::string& b, const DeviceOptions& d,
                 bool all, const std::string& language, bool json) {
  try {
    Session s(library);
    auto load = [&](const std::string& side) {
      if (side == "device") return from_device(s, d);
      auto set = read_data_set(side);
      check_against_component(s, set, side);
      return set;
    };
    const auto left = load(a), right = load(b);
    const auto differ = compare(s, left, right, all, language);
    if (json) {
      using refhost::Json;
      Json list = Json::array();
      auto side = [&](const DataSet& set, const std::string& n, const std::string& text) {
        const auto* v = set.find(n);
        if (v == nullptr) return Json();
        return Json::object().set("value", refhost::describe_variant(*v)).set("text", text);
      };
      for (const auto& x : differ)
        list.push(Json::object()
                      .set("name", x.name)
                      .set("label", x.label)
                      .set("a", side(left, x.name, x.left))
                      .set("b", side(right, x.name, x.right)));
      std::cout << json_document("diff")
                       .set("a", a)
                       .set("b", b)
                       .set("measuredLeftOut", !all)
                       .set("equal", differ.empty())
                       .set("differences", std::move(list))
                       .dump()
                << "\n";
      return differ.empty() ? kExitOk : kExitFailure;
    }
    const auto width = std::max(a.size(), b.size());
    for (const auto& x : differ) {
      std::cout << x.name << (x.label.empty() ? "" : "  \"" + x.label + "\"") << "\n"
                << "  " << a << ":" << std::string(width - a.size() + 2, ' ') << x.left << "\n"
                << "  " << b << ":" << std::string(width - b.size() + 2, ' ') << x.right << "\n";
    }
    if (differ.empty()) return kExitOk;
    std::cout << differ.size() << " parameter" << (differ.size() == 1 ? " differs" : "s differ")
              << (all ? "" : " (measured values left out; --all shows them)") << "\n";
    return kExitFailure;
  } catch (const UsageError&) {
    throw;
  } catch (const std::exception& e) {
    if (json)
      std::cerr << error_document(kExitUsage, e.what()).dump(0) << "\n";
    else
      std::cerr << "ddhost: " << e.what() << "\n";
    return kExitUsage;  // as diff: 2 for trouble
  }
}

int set_command(const std::string& library, const std::string& file,
                const std::vector<std::pair<std::string, std::string>>& assignments) {
  // The whole read, edit and write under the file's lock: two edits at once both count.
  files::FileLock lock(file);
  Session s(library);
  auto set = read_data_set(file);
  check_against_component(s, set, file);
  auto changes = edit_offline(s, set, assignments);
  // What is written must read back: the edited file passes the same checks as any file.
  try {
    check_against_component(s, parse_data_set(to_json(set), file), file);
  } catch (const DataSetError& e) {
    throw DataSetError(std::string(e.what()) + "; the edit is refused and the file is unchanged");
  }
  write_data_set(file, set);
  for (const auto& c : changes)
    std::cout << c.name << ": " << printable_text(c.before.to_text()) << " -> " << printable_text(c.after.to_text()) << "\n";
  std::cout << "wrote " << file << ": " << changes.size() << " value" << (changes.size() == 1 ? "" : "s") << " changed\n";
  return kExitOk;
}

int recover_command(const std::string& library, const std::string& record_path, const DeviceOptions& d) {
  auto record = read_recovery(record_path);
  const std::string device = d.device ? *d.device : record.device;
  if (device_key(device) != record.device)
    throw OnlineError(record_path + " is the record of the device " + record.device + ", not of " + device_key(device));
  Session s(library);
  Online online(s, device, d.frames, d.addressing, {}, /*offer_recovery=*/false);
  const DeviceHolds held{record.access_code, record.linearisation, record.level_ullage_mode};
  auto problems = give_back(s, online, held);
  if (!problems.empty()) {
    std::cerr << "ddhost: " << problems << "; the record is kept\n";
    std::cout << "device left: " << online.left_state() << "\n";
    return kExitFailure;
  }
  ::unlink(record_path.c_str());
  std::cout << "gave the device back access code " << record.access_code << ", parLinearisation " << record.linearisation
            << ", parLevelUllageMode " << record.level_ullage_mode << " (removed " << record_path << ")\n"
            << "device left: " << online.left_state() << "\n";
  return kExitOk;
}

namespace {

// A text padded to `width` characters as a terminal shows them (UTF-8: a character is one
// lead byte and its continuation bytes).
std::string padded(std::string text, std::size_t width) {
  std::size_t characters = 0;
  for (unsigned char c : text) characters += (c & 0xC0) != 0x80 ? 1 : 0;
  if (characters < width) text.append(width - characters, ' ');
  return text;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

struct SheetWriter {
  Session& s;
  const DataSet& set;
  std::string language;
  settings::AccessCodes codes;
  std::vector<std::string> path;

  std::string label(const std::optional<std::string>& l, const std::string& name) const {
    auto text = l ? trimmed(refhost::pick_language(*l, language)) : std::string();
    return text.empty() ? name : text;
  }

  // Who may change the value: writable as the data set stands, else the least access code that
  // opens it, else nobody.
  std::string access(const std::string& name, bool listed_read_only) {
    if (listed_read_only) return "read-only";
    if (s.host.compute_variable(name)->write_.value_or(false)) return "read-write";
    const auto kept = s.host.value("parOperationCode");
    std::string out = "read-only";
    const std::pair<std::int32_t, const char*> levels[] = {
        {codes.user_code, "user code"}, {codes.service_code, "service code"}, {codes.diagnostic_code, "diagnostic code"}};
    for (const auto& [code, what] : levels) {
      s.host.set_value("parOperationCode", platform::Variant::i32(code));
      if (s.host.compute_variable(name)->write_.value_or(false)) {
        out = std::string("with the ") + what;
        break;
      }
    }
    s.host.set_value("parOperationCode", kept);
    return out;
  }

  void menu(const std::string& name, int depth) {
    auto m = s.host.compute_menu(name);
    const std::string pad(static_cast<std::size_t>(depth * 2), ' ');
    if (depth > 0) std::cout << "\n" << pad << label(m->label_, name) << "  (" << name << ")\n";
    if (std::find(path.begin(), path.end(), name) != path.end()) return;
    path.push_back(name);
    auto list = std::dynamic_pointer_cast<refhost::RefMenuItemList>(m->items_);
    for (const auto& entry : list ? list->items_ : std::vector<host::Ptr<host::IDDMenuItem>>{}) {
      auto item = std::dynamic_pointer_cast<refhost::RefMenuItem>(entry);
      if (!item || !item->ref_) continue;
      const auto ref = refhost::ref_name_of(item->ref_);
      const auto kind = refhost::ref_kind(item->ref_);
      if (kind == host::kind::kMenu) {
        menu(ref, depth + 1);
        continue;
      }
      if (kind != host::kind::kVariable) continue;
      auto var = s.host.compute_variable(ref);
      const bool ro = marked_read_only(*item);
      const auto text = label(var->label_, ref);
      const auto value = set.find(ref) != nullptr ? value_text(s, ref, language) : std::string("(not in the data set)");
      std::cout << pad << "  " << padded(text, 18) << "  " << padded(value, 22) << "  " << padded(access(ref, ro), 26)
                << ref << "\n";
    }
    path.pop_back();
  }
};

}  // namespace

int sheet_command(const std::string& library, const std::optional<std::string>& file, const DeviceOptions& d,
                  const std::string& language) {
  Session s(library);
  DataSet set;
  if (file) {
    set = read_data_set(*file);
    check_against_component(s, set, *file);
  } else {
    set = from_device(s, d);
  }
  hold(s, set);
  s.host.recorder().recording = false;
  auto& ki = *s.component.kernel_information;
  const auto& id = set.device;
  std::cout << ki.DeviceName() << "  (" << ki.ManufacturerName() << ")\n"
            << "  tag               " << printable_text(id.tag) << "\n"
            << "  device id         " << id.device_id << "\n"
            << "  device type       " << id.device_type << ", maker " << id.manufacturer_id << "\n"
            << "  revisions         universal " << id.universal_revision << ", device " << id.transmitter_revision
            << ", software " << id.software_revision << ", hardware " << id.hardware_revision << "\n"
            << "  taken             " << printable_text(set.taken_at) << " from " << printable_text(set.taken_from) << "\n";
  SheetWriter writer{s, set, language, simulator_access_codes(library), {}};
  writer.menu("root_menu", 0);
  return kExitOk;
}

}  // namespace ddhost::dataset
