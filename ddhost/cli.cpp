#include "cli.hpp"

#include <charconv>

#include "host/item_model.hpp"

namespace ddhost {

std::vector<std::string> Args::take_all(const std::string& name) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < words_.size();) {
    const auto& w = words_[i];
    if (w == name) {
      if (i + 1 >= words_.size()) throw UsageError(name + " needs a value");
      out.push_back(words_[i + 1]);
      words_.erase(words_.begin() + static_cast<long>(i), words_.begin() + static_cast<long>(i) + 2);
    } else if (w.rfind(name + "=", 0) == 0) {
      out.push_back(w.substr(name.size() + 1));
      words_.erase(words_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  return out;
}

std::optional<std::string> Args::take(const std::string& name) {
  auto all = take_all(name);
  if (all.size() > 1) throw UsageError(name + " given more than once");
  if (all.empty()) return std::nullopt;
  return all.front();
}

bool Args::take_flag(const std::string& name) {
  bool found = false;
  for (std::size_t i = 0; i < words_.size();) {
    if (words_[i] == name) {
      found = true;
      words_.erase(words_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  return found;
}

std::vector<std::string> Args::positionals() const {
  for (const auto& w : words_)
    if (w.size() > 1 && w[0] == '-' && w[1] == '-') throw UsageError("unknown option " + w);
  return words_;
}

Setting parse_setting(const std::string& text) {
  auto eq = text.find('=');
  if (eq == std::string::npos || eq == 0)
    throw UsageError("malformed --set \"" + text + "\": expected NAME=VALUE");
  auto value = platform::Variant::parse(std::string_view(text).substr(eq + 1));
  if (!value)
    throw UsageError("malformed --set \"" + text +
                     "\": the value must be a number or typed, as i16:5, i32:958, f64:4.5, u8:3, text:abc");
  return {text.substr(0, eq), *value};
}

namespace {
struct KindName {
  const char* word;
  std::int32_t code;
};
constexpr KindName kKinds[] = {
    {"variable", host::kind::kVariable},        {"command", host::kind::kCommand},
    {"menu", host::kind::kMenu},                {"method", host::kind::kMethod},
    {"refresh", host::kind::kRefreshRelation}, {"unit", host::kind::kUnitRelation},
    {"array", host::kind::kArray},              {"collection", host::kind::kCollection},
};
}  // namespace

std::int32_t parse_kind(const std::string& text) {
  for (const auto& k : kKinds)
    if (text == k.word || text == std::to_string(k.code)) return k.code;
  throw UsageError("unknown kind \"" + text +
                   "\": use variable, command, menu, method, refresh, unit, array, collection or a kind code");
}

std::string kind_word(std::int32_t kind) {
  for (const auto& k : kKinds)
    if (k.code == kind) return k.word;
  return "kind " + std::to_string(kind);
}

int parse_int(const std::string& text, const std::string& what) {
  int v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size())
    throw UsageError(what + " must be an integer, not \"" + text + "\"");
  return v;
}

bool is_language(const std::string& tag) {
  for (const char* l : {"en", "de", "fr", "es", "it", "nl"})
    if (tag == l) return true;
  return false;
}

}  // namespace ddhost
