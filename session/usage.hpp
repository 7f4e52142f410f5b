#pragma once
// What ddhost's commands share that is not about the command line's parsing: exit statuses, the
// usage error, host settings typed by the user, kind and language words. Apart from cli.hpp so
// that the sessions, views and tests that use these do not compile CLI11 with them.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "exit_status.hpp"
#include "host/item_model.hpp"
#include "platform/variant.hpp"

namespace ddhost {

// Which device on the link: by polling address (command 0), or by tag (command 11).
struct Addressing {
  int address = 0;
  std::string tag;  // empty: by address
};

// The longest value any option or positional takes; a longer one is refused (paths are no
// longer either: PATH_MAX).
inline constexpr std::size_t kLongestValue = 4096;

// A mistake on the command line: unknown option or name, malformed value.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Setting {
  std::string name;
  platform::Variant value;
};
// "NAME=VALUE" with VALUE as 5, 4.5 or typed (i32:5, f64:4.5, u8:3, text:abc); `option`
// names the option in the message of a malformed one.
Setting parse_setting(const std::string& text, const std::string& option = "--set");
// The item kinds by word, as the command line and the documents name them.
struct KindName {
  const char* word;
  std::int32_t code;
};
inline constexpr KindName kKindNames[] = {
    {"variable", host::kind::kVariable},        {"command", host::kind::kCommand},
    {"menu", host::kind::kMenu},                {"method", host::kind::kMethod},
    {"refresh", host::kind::kRefreshRelation}, {"unit", host::kind::kUnitRelation},
    {"array", host::kind::kArray},              {"collection", host::kind::kCollection},
};
std::int32_t parse_kind(const std::string& text);  // a kind code or word
std::string kind_word(std::int32_t kind);

// One of the languages the description's texts carry: en, de, fr, es, it, nl.
bool is_language(const std::string& tag);
inline constexpr const char* kLanguages[] = {"en", "de", "fr", "es", "it", "nl"};

// A text from a file or a device as it may be shown on a terminal: control characters (C0, DEL
// and the C1 range in UTF-8) as \xHH or \u00HH, so that no escape sequence reaches the terminal.
std::string printable_text(std::string_view text);

// A text the user typed, quoted for a message; an overlong one is cut.
std::string in_quotes(const std::string& text);

// The registered name nearest to `word` by edit distance, if near enough to be a misspelling.
std::string nearest(const std::string& word, const std::vector<std::string>& names);

}  // namespace ddhost
