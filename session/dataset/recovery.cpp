/*
 * Keeps a download's recovery record as text: a fixed header line, then one "NAME = VALUE" line
 * per entry. write_recovery flattens line breaks and writes the whole text through
 * files::write_atomically. read_recovery refuses a wrong header, a malformed or unknown line, a
 * missing required entry and held values that are not whole numbers. Records name their device by
 * a key: the state file's real path (device_key) or "HART device MAKER/TYPE/ID" (identity_key).
 * recoveries_for and recoveries_for_identity list the files ending in the record suffix, in the
 * given folders, whose record parses and names that key.
 */
#include "dataset/recovery.hpp"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>

#include <set>

#include "dataset/data_set.hpp"
#include "files/atomic_file.hpp"
#include "platform/module.hpp"

namespace ddhost::dataset {

namespace {

constexpr const char* kHeader = "ddhost download recovery, format 1";
constexpr const char* kSuffix = ".ddhost-recovery";

// "a/b.state" gives "a", "/b.state" gives "/", and "b.state" gives ".".
std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// One line per entry; values have no line breaks (they are paths, numbers and times).
std::string flat(const std::string& v) {
  std::string out;
  // A line break would split an entry into a second line, which read_recovery would take as an
  // entry of its own.
  for (char c : v) out += c == '\n' || c == '\r' ? ' ' : c;
  return out;
}

}  // namespace

std::string recovery_path(const std::string& data_set) { return data_set + kSuffix; }

std::string device_key(const std::string& device_file) {
  // A state file not made yet (its device has not changed) is known by the file it will be.
  if (::access(device_file.c_str(), F_OK) != 0 && errno == ENOENT) {
    // Only the folder is resolved and the file's name is appended. A folder that resolves to "/"
    // becomes "", so the key reads "/x.state" rather than "//x.state". Any error other than ENOENT
    // falls through to real_file on the file itself.
    const auto folder = platform::real_file(folder_of(device_file));
    return (folder == "/" ? "" : folder) + "/" + device_file.substr(device_file.rfind('/') + 1);
  }
  return platform::real_file(device_file);
}

std::string identity_key(const hart::Identity& id) {
  return "HART device " + std::to_string(id.manufacturer) + "/" + std::to_string(id.device_type) + "/" +
         std::to_string(id.device_id);
}

void write_recovery(const std::string& path, const Recovery& r) {
  std::string text = std::string(kHeader) + "\n";
  text += "data_set = " + flat(r.data_set) + "\n";
  text += "device = " + flat(r.device) + "\n";
  // How a device on a link was reached (absent for a simulated device's state file).
  if (!r.link.empty()) text += "link = " + flat(r.link) + "\n";
  // The optional entries are left out when empty. The required ones are always written, even
  // empty, and read_recovery then refuses an empty held value.
  if (!r.polling_address.empty()) text += "polling_address = " + flat(r.polling_address) + "\n";
  if (!r.tag.empty()) text += "tag = " + flat(r.tag) + "\n";
  text += "access_code = " + flat(r.access_code) + "\n";
  text += "linearisation = " + flat(r.linearisation) + "\n";
  text += "level_ullage_mode = " + flat(r.level_ullage_mode) + "\n";
  text += "started = " + flat(r.started) + "\n";
  files::write_atomically(path, text);
}

Recovery read_recovery(const std::string& path) {
  const auto text = files::read_small_file(path, 64 * 1024, "a download's recovery record");
  Recovery r;
  std::size_t at = 0, line = 0;
  std::set<std::string> seen;
  // The text is split at each '\n'. A last line without one is still read, and a final '\n' adds
  // no empty line; an empty line in the middle lacks " = " and is refused.
  while (at < text.size()) {
    auto end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string l = text.substr(at, end - at);
    at = end + 1;
    if (++line == 1) {
      if (l != kHeader) throw DataSetError(path + ": not a download's recovery record");
      continue;
    }
    // Only the first " = " splits the line, so a value may itself contain " = ".
    const auto eq = l.find(" = ");
    if (eq == std::string::npos) throw DataSetError(path + ":" + std::to_string(line) + ": expected NAME = VALUE");
    const auto key = l.substr(0, eq), value = l.substr(eq + 3);
    // A repeated entry is accepted; its last value wins.
    seen.insert(key);
    if (key == "data_set") r.data_set = value;
    else if (key == "device") r.device = value;
    else if (key == "link") r.link = value;
    else if (key == "polling_address") r.polling_address = value;
    else if (key == "tag") r.tag = value;
    else if (key == "access_code") r.access_code = value;
    else if (key == "linearisation") r.linearisation = value;
    else if (key == "level_ullage_mode") r.level_ullage_mode = value;
    else if (key == "started") r.started = value;
    else throw DataSetError(path + ":" + std::to_string(line) + ": unknown entry");
  }
  // data_set and started may be absent.
  for (const char* key : {"device", "access_code", "linearisation", "level_ullage_mode"})
    if (!seen.count(key)) throw DataSetError(path + ": the record has no " + key);
  // At most five digits, so "65535" passes and "123456" is refused. Signs, spaces and empty values
  // are refused.
  for (const auto* v : {&r.access_code, &r.linearisation, &r.level_ullage_mode})
    if (v->empty() || v->find_first_not_of("0123456789") != std::string::npos || v->size() > 5)
      throw DataSetError(path + ": the record holds a value that is not a whole number");
  // Length and digits are checked before std::stoi, so stoi cannot throw here; "64" passes those
  // checks but is refused by the bound.
  if (!r.polling_address.empty() &&
      (r.polling_address.size() > 2 || r.polling_address.find_first_not_of("0123456789") != std::string::npos ||
       std::stoi(r.polling_address) > 63))
    throw DataSetError(path + ": the record's polling address is not one of 0 to 63");
  // A key made by identity_key must come with the link that reached the device.
  if (r.device.starts_with("HART device ") && r.link.empty())
    throw DataSetError(path + ": the record names a device on a link but not the link");
  return r;
}

namespace {

// The records in these folders that name the device `key`.
std::vector<std::string> records_naming(const std::string& key, const std::set<std::string>& folders) {
  std::vector<std::string> out;
  for (const auto& folder : folders) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) continue;
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      // A name must be longer than the suffix, so a file called only ".ddhost-recovery" is
      // skipped.
      if (name.size() <= std::string(kSuffix).size() || name.compare(name.size() - std::string(kSuffix).size(), std::string::npos, kSuffix) != 0)
        continue;
      const auto path = folder == "." ? name : folder + "/" + name;
      // Every candidate is parsed whole; a file that fails to read or parse is dropped from the
      // list rather than stopping the search.
      try {
        if (read_recovery(path).device == key) out.push_back(path);
      } catch (const std::exception&) {
        // not a record of ours, or not readable: not offered
      }
    }
    ::closedir(dir);
  }
  return out;
}

}  // namespace

std::vector<std::string> recoveries_for(const std::string& device_file) {
  const auto key = device_key(device_file);
  // A std::set, so the device file's folder is scanned once when it is "." as well.
  std::set<std::string> folders = {".", folder_of(key)};
  // The current folder is "." already.
  if (const auto here = platform::real_file("."); here != ".") folders.erase(here);
  return records_naming(key, folders);
}

// Link records are only looked for in the current folder, where plan_recovery puts them by their
// relative identity file name.
std::vector<std::string> recoveries_for_identity(const std::string& key) { return records_naming(key, {"."}); }

}  // namespace ddhost::dataset
