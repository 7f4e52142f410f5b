#pragma once
// Multi-language texts as a host reads them: an optional untagged default text followed by
// sections, each a two-letter tag between bars ("|de|") and its text up to the next tag.
#include <string>
#include <string_view>
#include <vector>

namespace refhost {

struct TextSection {
  std::string tag;  // empty for the untagged default text
  std::string text;
};

// The default text (if any) and the sections, in order.
std::vector<TextSection> split_sections(std::string_view text);
// The tags in order, "" standing for a default text: {"", "fr", "de", "kt"}.
std::vector<std::string> section_tags(std::string_view text);
// The text for one language: its section, else the default text, else the English section,
// else the first section.
std::string pick_language(std::string_view text, std::string_view language);

}  // namespace refhost
