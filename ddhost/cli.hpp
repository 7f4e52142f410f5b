#pragma once
// Command-line plumbing shared by the commands of ddhost.
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/variant.hpp"

namespace ddhost {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the component, the library or a host call failed
inline constexpr int kExitUsage = 2;    // the command line itself is wrong

// A mistake on the command line: unknown option or name, malformed value.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The arguments of one command: positional words and options, read in order.
class Args {
 public:
  Args(std::vector<std::string> words) : words_(std::move(words)) {}
  // Takes "--name VALUE" or "--name=VALUE"; every occurrence.
  std::vector<std::string> take_all(const std::string& name);
  std::optional<std::string> take(const std::string& name);
  bool take_flag(const std::string& name);
  // What remains: positional words. Fails on any option left over.
  std::vector<std::string> positionals() const;
  bool empty() const { return words_.empty(); }

 private:
  std::vector<std::string> words_;
};

struct Setting {
  std::string name;
  platform::Variant value;
};
// "NAME=VALUE" with VALUE as 958, 4.5 or typed (i32:958, f64:4.5, u8:3, text:abc).
Setting parse_setting(const std::string& text);
std::int32_t parse_kind(const std::string& text);  // a kind code or word
std::string kind_word(std::int32_t kind);
int parse_int(const std::string& text, const std::string& what);

// One of the languages the description's texts carry: en, de, fr, es, it, nl.
bool is_language(const std::string& tag);

}  // namespace ddhost
