/*
 * Splits text into sections marked by tags of the form |xx|, made of two lowercase letters, and
 * picks the section for a language.
 */
#include "refhost/language.hpp"

namespace refhost {

namespace {
bool is_tag_at(std::string_view text, std::size_t pos) {
  return pos + 3 < text.size() && text[pos] == '|' && text[pos + 3] == '|' && text[pos + 1] >= 'a' &&
         text[pos + 1] <= 'z' && text[pos + 2] >= 'a' && text[pos + 2] <= 'z';
}
}  // namespace

std::vector<TextSection> split_sections(std::string_view text) {
  std::vector<TextSection> out;
  std::size_t pos = 0;
  std::string current_tag;
  std::string current;
  bool in_section = false;
  while (pos < text.size()) {
    if (is_tag_at(text, pos)) {
      // Text before the first tag is kept, untagged, only if it is non-empty, while a tagged
      // section is kept even when empty. "Hi|de|Hallo" gives {"", "Hi"} and {"de", "Hallo"}.
      if (in_section || !current.empty()) out.push_back({current_tag, current});
      current_tag = std::string(text.substr(pos + 1, 2));
      current.clear();
      in_section = true;
      pos += 4;
    } else {
      current += text[pos++];
    }
  }
  if (in_section || !current.empty()) out.push_back({current_tag, current});
  return out;
}

std::vector<std::string> section_tags(std::string_view text) {
  std::vector<std::string> out;
  for (const auto& s : split_sections(text)) out.push_back(s.tag);
  return out;
}

std::string pick_language(std::string_view text, std::string_view language) {
  // The fallback order is the exact tag, then untagged text, then en, then the first section. Text
  // with no sections gives an empty string.
  auto sections = split_sections(text);
  for (const auto& s : sections)
    if (s.tag == language) return s.text;
  for (const auto& s : sections)
    if (s.tag.empty()) return s.text;
  for (const auto& s : sections)
    if (s.tag == "en") return s.text;
  return sections.empty() ? std::string() : sections.front().text;
}

}  // namespace refhost
