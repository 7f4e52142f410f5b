#pragma once
// The shape of a command description: fields of a frame, transactions, response codes.
#include <cstdint>
#include <span>
#include <string_view>

namespace kernel::commands {

// Where a reference expression stands in the description source; the host is told of a
// reference that cannot be resolved by this place.
struct Location {
  std::string_view file;
  std::int32_t line = 0;
  std::int32_t column = 0;
};

enum class FieldKind : std::uint8_t { Variable, IndexItem, Constant, Reference };

struct Field {
  FieldKind kind;
  std::string_view variable = {};  // Variable, IndexItem; Reference: the array
  std::int32_t mask = 0;
  std::int16_t constant = 0;       // Constant; Reference: the index when no index variable
  std::string_view index_variable = {};
  std::string_view member = {};    // Reference: a member of the element, or none
  Location location = {};
};

constexpr Field variable(std::string_view name, std::int32_t mask = 0) {
  return {.kind = FieldKind::Variable, .variable = name, .mask = mask};
}
// The index of an indexed reference in the same command: index and info flag both set.
constexpr Field index_item(std::string_view name) { return {.kind = FieldKind::IndexItem, .variable = name}; }
constexpr Field constant(std::int16_t value) { return {.kind = FieldKind::Constant, .constant = value}; }
// array[index_variable]
constexpr Field element(std::string_view array, std::string_view index_variable, Location at) {
  return {.kind = FieldKind::Reference, .variable = array, .index_variable = index_variable, .location = at};
}
// array[index].member
constexpr Field element_member(std::string_view array, std::int16_t index, std::string_view member, Location at) {
  return {.kind = FieldKind::Reference, .variable = array, .constant = index, .member = member, .location = at};
}

struct Transaction {
  std::int32_t number;
  std::span<const Field> request;
  std::span<const Field> reply;  // after the two status bytes, which every reply begins with
};

// Response code kinds, as the description language numbers its response-code types.
namespace rc_kind {
inline constexpr std::int32_t kSuccess = 0;
inline constexpr std::int32_t kDataEntryWarning = 2;
inline constexpr std::int32_t kDataEntryError = 3;
inline constexpr std::int32_t kModeError = 4;
inline constexpr std::int32_t kMiscError = 6;
}  // namespace rc_kind

struct ResponseCode {
  std::int32_t number;
  std::int32_t kind;
  std::string_view description;
};

// Operation kinds.
namespace operation {
inline constexpr std::int32_t kRead = 0;
inline constexpr std::int32_t kWrite = 1;
inline constexpr std::int32_t kCommand = 2;
}  // namespace operation

struct Command {
  std::string_view name;
  std::int32_t number;
  std::int32_t operation;
  std::span<const Transaction> transactions;
  std::span<const ResponseCode> response_codes;
};

}  // namespace kernel::commands
