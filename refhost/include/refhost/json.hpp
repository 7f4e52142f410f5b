#pragma once
// A small JSON value with ordered object keys, and its text.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace refhost {

class Json {
 public:
  using Array = std::vector<Json>;
  using Object = std::vector<std::pair<std::string, Json>>;

  Json() : v_(nullptr) {}
  Json(std::nullptr_t) : v_(nullptr) {}
  Json(bool b) : v_(b) {}
  Json(int i) : v_(static_cast<std::int64_t>(i)) {}
  Json(std::int64_t i) : v_(i) {}
  Json(double d) : v_(d) {}
  Json(const char* s) : v_(std::string(s)) {}
  Json(std::string s) : v_(std::move(s)) {}
  Json(Array a) : v_(std::move(a)) {}
  Json(Object o) : v_(std::move(o)) {}
  static Json object() { return Json(Object{}); }
  static Json array() { return Json(Array{}); }

  // Appends a key to an object (keys keep the order in which they were set).
  Json& set(std::string key, Json value);
  // Appends to an array.
  Json& push(Json value);
  bool is_null() const { return std::holds_alternative<std::nullptr_t>(v_); }
  const Object* as_object() const { return std::get_if<Object>(&v_); }
  const Array* as_array() const { return std::get_if<Array>(&v_); }
  const std::string* as_string() const { return std::get_if<std::string>(&v_); }
  std::optional<bool> as_bool() const {
    if (const auto* b = std::get_if<bool>(&v_)) return *b;
    return std::nullopt;
  }
  std::optional<std::int64_t> as_integer() const {
    if (const auto* i = std::get_if<std::int64_t>(&v_)) return *i;
    return std::nullopt;
  }
  // A member of an object, or nothing.
  const Json* get(std::string_view key) const;

  std::string dump(int indent = 2) const;

 private:
  friend class JsonWriter;
  friend class JsonBuilder;
  // A real as JSON text: the shortest form that reads back to the same number; NaN and the
  // infinities, which JSON has no number for, as quoted words.
  static void write_real(std::string& out, double d);
  std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Object> v_;
};

std::string json_quote(std::string_view s);
// The same, appended to `out`.
void json_quote_into(std::string& out, std::string_view s);

}  // namespace refhost
