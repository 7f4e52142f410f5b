// What every front end and the device session share: texts as they may be shown, host settings
// typed by the user, kind and language words.
#include "usage.hpp"

#include <algorithm>
#include <cstdio>

#include "host/item_model.hpp"

namespace ddhost {

std::string printable_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    char escaped[12];
    if (c < 0x20 || c == 0x7f) {
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(text[i + 1]));
      out += escaped;
      // The second byte of the pair has just been written as part of the escape, so it is skipped.
      ++i;
    } else if (c >= 0x80 && c <= 0x9F) {
      // A lone C1 byte (Latin-1 from a device): some terminals take it as a control too.
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string in_quotes(const std::string& text) {
  constexpr std::size_t kShown = 60;
  // Texts of up to 60 bytes are quoted whole. A longer one keeps its first 60 bytes and then gives
  // its full length, e.g. a 100-byte text ends in ...\" (100 characters).
  if (text.size() <= kShown) return std::string("\"").append(text).append("\"");
  return std::string("\"").append(text, 0, kShown).append("...\" (").append(std::to_string(text.size())).append(
      " characters)");
}

Setting parse_setting(const std::string& text, const std::string& option) {
  auto eq = text.find('=');
  // A text with no '=', or with '=' first (an empty name), is refused. The value is everything
  // after the first '=', so it may itself contain '='.
  if (eq == std::string::npos || eq == 0)
    throw UsageError(option + ": malformed " + in_quotes(text) + ": expected NAME=VALUE");
  auto value = platform::Variant::parse(std::string_view(text).substr(eq + 1));
  // A value Variant::parse cannot read becomes a usage error naming the option, never a default
  // value.
  if (!value)
    throw UsageError(option + ": malformed " + in_quotes(text) +
                     ": the value must be a number or typed, as i16:5, i32:5, f64:4.5, u8:3, text:abc");
  return {text.substr(0, eq), *value};
}


std::int32_t parse_kind(const std::string& text) {
  // A kind matches either by its word or by its code written in decimal.
  for (const auto& k : kKindNames)
    if (text == k.word || text == std::to_string(k.code)) return k.code;
  throw UsageError(std::string("unknown kind ")
                       .append(in_quotes(text))
                       .append(": use variable, command, menu, method, refresh, unit, array, collection or a kind code"));
}

std::string kind_word(std::int32_t kind) {
  for (const auto& k : kKindNames)
    if (k.code == kind) return k.word;
  // An unknown code still yields words, e.g. "kind 42", rather than an error.
  return "kind " + std::to_string(kind);
}

bool is_language(const std::string& tag) {
  return std::find(std::begin(kLanguages), std::end(kLanguages), tag) != std::end(kLanguages);
}

}  // namespace ddhost
