#include "refhost/json.hpp"

#include "jsontext/quote.hpp"

#include <charconv>
#include <cmath>

namespace refhost {

Json& Json::set(std::string key, Json value) {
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
  write(out, indent, 0);
  return out;
}

void Json::write_real(std::string& out, double d) {
  if (!std::isfinite(d)) {
    json_quote_into(out, std::isnan(d) ? "NaN" : (d < 0 ? "-Infinity" : "Infinity"));
  } else {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    out.append(buf, r.ptr);
  }
}

void Json::write(std::string& out, int indent, int depth) const {
  auto newline = [&](int d) {
    if (indent <= 0) return;
    out += '\n';
    out.append(static_cast<std::size_t>(d * indent), ' ');
  };
  if (std::holds_alternative<std::nullptr_t>(v_)) {
    out += "null";
  } else if (auto b = std::get_if<bool>(&v_)) {
    out += *b ? "true" : "false";
  } else if (auto i = std::get_if<std::int64_t>(&v_)) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, *i);
    out.append(buf, r.ptr);
  } else if (auto d = std::get_if<double>(&v_)) {
    write_real(out, *d);
  } else if (auto s = std::get_if<std::string>(&v_)) {
    json_quote_into(out, *s);
  } else if (auto a = std::get_if<Array>(&v_)) {
    if (a->empty()) {
      out += "[]";
      return;
    }
    out += '[';
    for (std::size_t k = 0; k < a->size(); ++k) {
      if (k) out += ',';
      newline(depth + 1);
      (*a)[k].write(out, indent, depth + 1);
    }
    newline(depth);
    out += ']';
  } else if (auto o = std::get_if<Object>(&v_)) {
    if (o->empty()) {
      out += "{}";
      return;
    }
    out += '{';
    for (std::size_t k = 0; k < o->size(); ++k) {
      if (k) out += ',';
      newline(depth + 1);
      json_quote_into(out, (*o)[k].first);
      out += indent > 0 ? ": " : ":";
      (*o)[k].second.write(out, indent, depth + 1);
    }
    newline(depth);
    out += '}';
  }
}

}  // namespace refhost
