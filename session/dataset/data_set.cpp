/*
 * Writes a DataSet as ordered JSON and reads one back with strict checks. to_json emits the
 * identity, where and when the set was taken, every value with its type name, and the optional
 * outside-bounds marks. parse_data_set checks the text through a Reader that throws DataSetError,
 * naming the origin and the member at fault. It accepts format version 1 with snake_case keys or
 * the current version with camelCase keys. read_data_set and write_data_set treat "-" as standard
 * input or output; for any other path they use the files helpers and turn a FileError into a
 * DataSetError.
 */
#include "dataset/data_set.hpp"

#include "files/atomic_file.hpp"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace ddhost::dataset {

namespace {

using Json = nlohmann::ordered_json;
using platform::Variant;
using platform::VarType;

// A 32-bit real as the decimal with the fewest digits that reads back to it, as a double:
// 2.8f is written 2.8, not 2.799999952316284.
double shortest(float f) {
  char text[32];
  // ec is ignored because 32 characters hold the shortest form of any float; strtod then reads
  // that text back as a double.
  auto [end, ec] = std::to_chars(text, text + sizeof text, f);
  (void)ec;
  return std::strtod(std::string(text, end).c_str(), nullptr);
}

Json value_json(const Variant& v) {
  switch (v.type()) {
    // An empty value becomes JSON null, which the reader takes back only under the type "empty".
    case VarType::Empty: return nullptr;
    case VarType::U8: return v.as_u8();
    case VarType::I16: return v.as_i16();
    case VarType::I32: return v.as_i32();
    case VarType::F32:
      // JSON has no not-a-number nor infinity: they are written as texts.
      if (std::isnan(v.as_f32())) return "nan";
      if (std::isinf(v.as_f32())) return v.as_f32() > 0 ? "inf" : "-inf";
      return shortest(v.as_f32());
    case VarType::F64:
      if (std::isnan(v.as_f64())) return "nan";
      if (std::isinf(v.as_f64())) return v.as_f64() > 0 ? "inf" : "-inf";
      return v.as_f64();
    case VarType::Bool: return v.as_bool();
    case VarType::Text: return v.as_text();
  }
  return nullptr;
}

std::string shown_name(std::string_view text) {
  // Names come from the file: shown shortened, control characters escaped by the caller.
  std::string out = "\"";
  // Only the first 80 bytes of a name are shown, so a long name from the file cannot flood a
  // message.
  out += text.substr(0, 80);
  if (text.size() > 80) out += "...";
  return out + "\"";
}

class Reader {
 public:
  explicit Reader(std::string origin) : origin_(std::move(origin)) {}

  // Every failure names the origin first, as in "standard input: device has no member ...".
  [[noreturn]] void fail(const std::string& what) const { throw DataSetError(origin_ + ": " + what); }

  const Json& member(const Json& object, const char* key, const std::string& where) const {
    auto it = object.find(key);
    if (it == object.end()) fail(where + " has no member \"" + key + "\"");
    return *it;
  }
  std::int64_t integer(const Json& object, const char* key, const std::string& where, std::int64_t lowest,
                       std::int64_t highest) const {
    const auto& j = member(object, key, where);
    if (!j.is_number_integer()) fail(where + "." + key + " must be a whole number");
    // An unsigned number above INT64_MAX is clamped to INT64_MAX before the range check, so it is
    // reported as out of range rather than wrapping to a negative value.
    const auto v = j.is_number_unsigned() ? static_cast<std::int64_t>(std::min<std::uint64_t>(j.get<std::uint64_t>(), INT64_MAX))
                                          : j.get<std::int64_t>();
    if (v < lowest || v > highest)
      fail(where + "." + key + " = " + std::to_string(v) + " is outside " + std::to_string(lowest) + " to " +
           std::to_string(highest));
    return v;
  }
  std::string text(const Json& object, const char* key, const std::string& where) const {
    const auto& j = member(object, key, where);
    if (!j.is_string()) fail(where + "." + key + " must be a text");
    return j.get<std::string>();
  }

  // A value in the form {"name": N, "type": T, "value": V}.
  Variant value(const Json& entry, const std::string& name) const {
    const std::string where = "value " + shown_name(name);
    const auto type = text(entry, "type", where);
    const auto& j = member(entry, "value", where);
    auto whole = [&](std::int64_t lowest, std::int64_t highest) -> std::int64_t {
      // Unsigned values above highest are refused before the conversion to int64, so a huge
      // unsigned number cannot wrap into range; the range check then catches the rest.
      if (!j.is_number_integer()) fail(name + ": the value of a " + type + " must be a whole number");
      if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(highest))
        fail(name + ": " + j.dump() + " does not fit a " + type);
      const auto v = j.get<std::int64_t>();
      if (v < lowest || v > highest) fail(name + ": " + j.dump() + " does not fit a " + type);
      return v;
    };
    auto real = [&]() -> double {
      if (j.is_string()) {
        const auto s = j.get<std::string>();
        // NaN and the infinities arrive as the texts that value_json writes for them; any other
        // text falls through to the number check and fails.
        if (s == "nan") return std::numeric_limits<double>::quiet_NaN();
        if (s == "inf") return std::numeric_limits<double>::infinity();
        if (s == "-inf") return -std::numeric_limits<double>::infinity();
      }
      if (!j.is_number()) fail(name + ": the value of a " + type + " must be a number (or \"nan\", \"inf\", \"-inf\")");
      return j.get<double>();
    };
    // Each whole type is checked against its own range before the cast, so the cast never
    // truncates: 300 given as a u8 fails.
    if (type == "u8") return Variant::u8(static_cast<std::uint8_t>(whole(0, 255)));
    if (type == "i16") return Variant::i16(static_cast<std::int16_t>(whole(INT16_MIN, INT16_MAX)));
    if (type == "i32") return Variant::i32(static_cast<std::int32_t>(whole(INT32_MIN, INT32_MAX)));
    if (type == "f32") {
      const double d = real();
      // A finite value beyond the range of float is refused instead of becoming an infinity, while
      // nan, inf and -inf pass through unchanged.
      if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) fail(name + ": " + j.dump() + " does not fit an f32");
      return Variant::f32(static_cast<float>(d));
    }
    if (type == "f64") return Variant::f64(real());
    if (type == "bool") {
      if (!j.is_boolean()) fail(name + ": the value of a bool must be true or false");
      return Variant::boolean(j.get<bool>());
    }
    if (type == "text") {
      if (!j.is_string()) fail(name + ": the value of a text must be a JSON string");
      return Variant::text(j.get<std::string>());
    }
    if (type == "empty") {
      if (!j.is_null()) fail(name + ": the value of an empty value must be null");
      return Variant();
    }
    // fail never returns, so no value is needed after it.
    fail(name + ": unknown type " + shown_name(type) + " (u8, i16, i32, f32, f64, bool, text, empty)");
  }

 private:
  std::string origin_;
};

}  // namespace

const Variant* DataSet::find(std::string_view name) const {
  for (const auto& [n, v] : values)
    if (n == name) return &v;
  return nullptr;
}

const std::string* DataSet::outside_why(std::string_view name) const {
  for (const auto& [n, why] : outside_bounds)
    if (n == name) return &why;
  return nullptr;
}

Variant* DataSet::find(std::string_view name) {
  for (auto& [n, v] : values)
    if (n == name) return &v;
  return nullptr;
}

std::string utc_now() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  // gmtime_r breaks the time down as UTC into the caller's tm, without the shared buffer that
  // gmtime uses.
  gmtime_r(&now, &tm);
  char text[32];
  // The formatted time is 20 characters, well within the 32-byte buffer.
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

std::string to_json(const DataSet& set) {
  Json j;
  j["format"] = kFormatName;
  // Only the current version and camelCase keys are written; parse_data_set still reads version 1.
  j["formatVersion"] = kFormatVersion;
  const auto& d = set.device;
  j["device"] = {{"manufacturerId", d.manufacturer_id},         {"deviceType", d.device_type},
                 {"universalRevision", d.universal_revision},   {"transmitterRevision", d.transmitter_revision},
                 {"softwareRevision", d.software_revision},     {"hardwareRevision", d.hardware_revision},
                 {"deviceId", d.device_id},                     {"tag", d.tag}};
  j["taken"] = {{"at", set.taken_at}, {"from", set.taken_from}, {"by", set.taken_by}};
  Json values = Json::array();
  for (const auto& [name, v] : set.values)
    values.push_back({{"name", name}, {"type", std::string(platform::type_name(v.type()))}, {"value", value_json(v)}});
  j["values"] = std::move(values);
  // The member is left out when nothing is marked, which matches older files; the reader treats it
  // as optional.
  if (!set.outside_bounds.empty()) {
    Json outside = Json::array();
    for (const auto& [name, why] : set.outside_bounds) outside.push_back({{"name", name}, {"why", why}});
    j["outsideBoundsOnDevice"] = std::move(outside);
  }
  // Texts the device holds may be Latin-1: bytes that are not UTF-8 are replaced, not refused.
  return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

DataSet parse_data_set(std::string_view text, const std::string& origin) {
  Reader r(origin);
  // A byte-order mark is dropped here as well, so text from any caller parses.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // Every object's members once: the library keeps the last of a repeated member silently.
  std::vector<std::set<std::string>> keys;
  auto once = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) keys.emplace_back();
    if (event == Json::parse_event_t::object_end && !keys.empty()) keys.pop_back();
    // Example: {"a":1,"b":{"a":2}} passes because the inner a sits in its own set, while
    // {"a":1,"a":2} fails at the second key.
    if (event == Json::parse_event_t::key && !keys.empty() && !keys.back().insert(parsed.get<std::string>()).second)
      r.fail("the member " + shown_name(parsed.get<std::string>()) + " is given twice in one object");
    // Returning true keeps every parsed value; the callback only checks and never filters.
    return true;
  };
  Json j;
  try {
    j = Json::parse(text.begin(), text.end(), once);
  } catch (const Json::exception& e) {  // a syntax error, or a number too large for a double
    std::string what = e.what();
    // The library's message begins with a bracketed identifier that ends in "] "; only the text
    // after it is shown.
    if (auto at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
    r.fail("not a data-set file: " + what);
  }
  if (!j.is_object()) r.fail("not a data-set file: the top level is not an object");
  if (r.text(j, "format", "the file") != kFormatName) r.fail("not a data-set file: \"format\" is not \"" + std::string(kFormatName) + "\"");
  // Version 1 named its members in snake_case; version 2 in camelCase, as every JSON document
  // of ddhost does. Both are read.
  const bool first = j.contains("format_version");
  const auto version = r.integer(j, first ? "format_version" : "formatVersion", "the file", INT32_MIN, INT32_MAX);
  // A version other than 1 or the current one is refused before the key spelling is compared with
  // it.
  if (version != kFormatVersion && version != 1)
    r.fail("format version " + std::to_string(version) + " is not a version this ddhost reads (1 or " +
           std::to_string(kFormatVersion) + ")");
  // Example: {"formatVersion": 1} fails here because version 1 requires the snake_case key.
  if ((version == 1) != first)
    r.fail(std::string("format version ") + std::to_string(version) + " is given as \"" +
           (first ? "format_version" : "formatVersion") + "\"");
  // key picks the spelling that matches the version for each member name below; names without an
  // underscore, such as tag, are spelled the same in both versions.
  auto key = [&](const char* snake, const char* camel) { return version == 1 ? snake : camel; };
  DataSet set;
  const auto& d = r.member(j, "device", "the file");
  if (!d.is_object()) r.fail("\"device\" must be an object");
  // The identity members are range-checked: the manufacturer and device type from 0 to 0xFFFF, the
  // four revisions from 0 to 255, and the device id from 0 to 0xFFFFFF.
  set.device.manufacturer_id = static_cast<std::int32_t>(r.integer(d, key("manufacturer_id", "manufacturerId"), "device", 0, 0xFFFF));
  set.device.device_type = static_cast<std::int32_t>(r.integer(d, key("device_type", "deviceType"), "device", 0, 0xFFFF));
  set.device.universal_revision = static_cast<std::int32_t>(r.integer(d, key("universal_revision", "universalRevision"), "device", 0, 255));
  set.device.transmitter_revision = static_cast<std::int32_t>(r.integer(d, key("transmitter_revision", "transmitterRevision"), "device", 0, 255));
  set.device.software_revision = static_cast<std::int32_t>(r.integer(d, key("software_revision", "softwareRevision"), "device", 0, 255));
  set.device.hardware_revision = static_cast<std::int32_t>(r.integer(d, key("hardware_revision", "hardwareRevision"), "device", 0, 255));
  set.device.device_id = r.integer(d, key("device_id", "deviceId"), "device", 0, 0xFFFFFF);
  set.device.tag = r.text(d, "tag", "device");
  const auto& t = r.member(j, "taken", "the file");
  if (!t.is_object()) r.fail("\"taken\" must be an object");
  set.taken_at = r.text(t, "at", "taken");
  set.taken_from = r.text(t, "from", "taken");
  set.taken_by = r.text(t, "by", "taken");
  const auto& values = r.member(j, "values", "the file");
  if (!values.is_array()) r.fail("\"values\" must be an array");
  // names gathers every value name, so a repeated name is refused and each outside-bounds mark can
  // be checked against the values.
  std::set<std::string> names;
  std::size_t position = 0;
  for (const auto& entry : values) {
    // Entries are counted from 1 in messages, as a person counts them.
    ++position;
    if (!entry.is_object()) r.fail("entry " + std::to_string(position) + " of \"values\" must be an object");
    auto name = r.text(entry, "name", "entry " + std::to_string(position) + " of \"values\"");
    if (name.empty()) r.fail("entry " + std::to_string(position) + " of \"values\" has an empty name");
    if (!names.insert(name).second) r.fail(shown_name(name) + " is given twice");
    auto v = r.value(entry, name);
    set.values.emplace_back(std::move(name), std::move(v));
  }
  // Written by an upload from a device holding values outside their bounds; older files lack it.
  if (j.contains("outsideBoundsOnDevice")) {
    // The member is spelled the same in both format versions, so key is not used for it.
    const auto& outside = j["outsideBoundsOnDevice"];
    if (!outside.is_array()) r.fail("\"outsideBoundsOnDevice\" must be an array");
    std::set<std::string> marked;
    position = 0;
    for (const auto& entry : outside) {
      ++position;
      const auto where = "entry " + std::to_string(position) + " of \"outsideBoundsOnDevice\"";
      if (!entry.is_object()) r.fail(where + " must be an object");
      auto name = r.text(entry, "name", where);
      // A mark must name a value held in the file, and each value may be marked only once.
      if (!names.count(name)) r.fail(where + " names " + shown_name(name) + ", which the file holds no value of");
      if (!marked.insert(name).second) r.fail(shown_name(name) + " is marked twice in \"outsideBoundsOnDevice\"");
      set.outside_bounds.emplace_back(std::move(name), r.text(entry, "why", where));
    }
  }
  return set;
}

DataSet read_data_set(const std::string& path) {
  if (path == kStandardStream) {
    // Standard input, as far as a data set can reach: one byte more tells a larger one.
    std::string text(kLargestFile + 1, '\0');
    const auto n = std::fread(text.data(), 1, text.size(), stdin);
    if (std::ferror(stdin) != 0) throw DataSetError("standard input: cannot be read");
    if (n > kLargestFile)
      throw DataSetError("standard input: larger than a data set can be (" + std::to_string(kLargestFile) + " bytes)");
    text.resize(n);
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return parse_data_set(text, "standard input");
  }
  try {
    // read_small_file gets the same size limit and a phrase for its messages; its FileError
    // becomes a DataSetError, so callers catch a single type.
    return parse_data_set(files::read_small_file(path, kLargestFile, "a data set"), path);
  } catch (const files::FileError& e) {
    throw DataSetError(e.what());
  }
}

void write_data_set(const std::string& path, const DataSet& set) {
  if (path == kStandardStream) {
    const auto text = to_json(set);
    // A short write and a failed flush are both treated as failure; the message does not tell how
    // much reached the stream.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
      throw DataSetError("standard output: the data set could not be written whole");
    return;
  }
  try {
    files::write_atomically(path, to_json(set));
  } catch (const files::FileError& e) {
    throw DataSetError(e.what());
  }
}

}  // namespace ddhost::dataset
