#pragma once
// The data set of one transmitter as a file: who the device is, when and from what the values
// were taken, and every value with its type. JSON, read and written with nlohmann-json.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/variant.hpp"

namespace ddhost::dataset {

// A file that cannot be taken: what is wrong, and where (the variable or the line).
class DataSetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kFormatName = "ddhost data set";
inline constexpr int kFormatVersion = 2;  // 1: the same members in snake_case, still read
// A data set is a few tens of kilobytes; anything far larger is not one.
inline constexpr std::uintmax_t kLargestFile = 4u << 20;

// The device the values belong to, as its command 0 and tag report it.
struct Identity {
  std::int32_t manufacturer_id = 0;
  std::int32_t device_type = 0;
  std::int32_t universal_revision = 0;
  std::int32_t transmitter_revision = 0;
  std::int32_t software_revision = 0;
  std::int32_t hardware_revision = 0;
  std::int64_t device_id = 0;
  std::string tag;
};

struct DataSet {
  Identity device;
  std::string taken_at;    // UTC, ISO 8601
  std::string taken_from;  // the device and link it was read from
  std::string taken_by;    // ddhost and component versions
  // In the order of the upload list.
  std::vector<std::pair<std::string, platform::Variant>> values;
  // Values the device held outside the bounds the component gives them when they were read,
  // with why ("above the upper bound 10 m (from parAbsMaxMessDist ...)"). A download does not
  // send them; an edit that brings one within its bounds clears its mark.
  std::vector<std::pair<std::string, std::string>> outside_bounds;

  // Why the device held `name` outside its bounds, or nullptr when it did not.
  const std::string* outside_why(std::string_view name) const;

  const platform::Variant* find(std::string_view name) const;
  platform::Variant* find(std::string_view name);
};

// The file's text; every 32-bit real written with as few digits as read back to the same value.
std::string to_json(const DataSet& set);
// Refuses malformed JSON (with line and column), another format or format version, missing or
// mistyped members, and a variable named twice. `origin` names the file in messages.
DataSet parse_data_set(std::string_view text, const std::string& origin);
// "-" as a file name: standard input where a data set is read, standard output where one is written.
inline constexpr const char* kStandardStream = "-";
// Reads a regular file (or standard input, for "-") of at most kLargestFile bytes; a UTF-8
// byte-order mark is skipped.
DataSet read_data_set(const std::string& path);
// Replaces the file atomically (files/atomic_file.hpp: a link is written through, a target that
// is not a regular file refused, mode and owner kept); "-" writes it to standard output.
void write_data_set(const std::string& path, const DataSet& set);

// The current time as the file records it.
std::string utc_now();

}  // namespace ddhost::dataset
