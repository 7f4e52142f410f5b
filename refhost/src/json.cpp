/*
 * Builds and prints Json values. Objects are ordered key/value lists, arrays are plain lists, and
 * dump lays the text out through JsonWriter.
 */
#include "refhost/json.hpp"

#include "jsontext/quote.hpp"
#include "refhost/json_writer.hpp"

#include <charconv>
#include <cmath>

namespace refhost {

Json& Json::set(std::string key, Json value) {
  // Calling this on a non-object throws bad_variant_access. Keys are appended without a duplicate
  // check, so get finds the first one added.
  auto& o = std::get<Object>(v_);
  if (o.empty()) o.reserve(8);  // most objects hold a few keys: they grow without moving them
  o.emplace_back(std::move(key), std::move(value));
  return *this;
}

Json& Json::push(Json value) {
  std::get<Array>(v_).push_back(std::move(value));
  return *this;
}

const Json* Json::get(std::string_view key) const {
  if (auto o = as_object())
    for (const auto& [k, v] : *o)
      if (k == key) return &v;
  return nullptr;
}

void json_quote_into(std::string& out, std::string_view s) { jsontext::quote_into(out, s); }

std::string json_quote(std::string_view s) { return jsontext::quoted(s); }

std::string Json::dump(int indent) const {
  std::string out;
  out.reserve(1 << 16);
  JsonWriter(out, indent).tree(*this);
  return out;
}

void Json::write_real(std::string& out, double d) {
  // JSON has no literal for NaN or the infinities, so they are written as quoted strings. Finite
  // values use the shortest round-trip form of to_chars.
  if (!std::isfinite(d)) {
    json_quote_into(out, std::isnan(d) ? "NaN" : (d < 0 ? "-Infinity" : "Infinity"));
  } else {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    out.append(buf, r.ptr);
  }
}

}  // namespace refhost
