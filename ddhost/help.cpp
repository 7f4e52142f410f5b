// ddhost's help and its messages about the command line, made from the CLI11 declarations of its
// commands.
#include <algorithm>
#include <optional>
#include <sstream>

#include "cli.hpp"

namespace ddhost {

namespace {

// Builds ddhost's help text and its command-line error messages from the CLI11 declarations of its
// commands. HelpFormatter::make_help lays out either the root help (usage, commands, options,
// footer) or a command's help (usage, footer, options), using ordered, shown, wrap and
// option_lines. After parsing, usage_message rewrites CLI11's ParseError texts into shorter ones.
// refuse_leftovers turns the first word CLI11 left unconsumed into a UsageError. Where it can, it
// proposes a close name, which nearest picks by optimal string alignment distance.
constexpr std::size_t kWidth = 100;  // help lines are wrapped to this many columns

// rfind starting at position 0 can only match at the very start, so this is a prefix test that
// never searches further into the string.
bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }
// The size check comes first so that s.size() - suffix.size() cannot wrap below zero.
bool ends_with(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// An option's value as its help shows it: "K", "NAME=VALUE" (validators add their own
// descriptions after a colon).
std::string value_name(const CLI::Option& o) {
  // CLI11's type name may carry validator descriptions after a colon; cutting at the first ':'
  // keeps only the name, and when there is no colon, npos makes substr keep the whole name.
  auto type = o.get_type_name();
  return type.substr(0, type.find(':'));
}

// An option that takes no items is a flag. One allowed to take more than one item is repeatable,
// and its help shows a trailing "...".
bool is_flag(const CLI::Option& o) { return o.get_items_expected_max() == 0; }
bool repeatable(const CLI::Option& o) { return o.get_items_expected_max() > 1; }

// A positional as usage and help show it: "NAME...", "METHOD".
std::string positional_name(const CLI::Option& o) {
  // An option text set on the positional takes precedence over its own name.
  std::string name = o.get_option_text().empty() ? o.get_name(true) : o.get_option_text();
  return repeatable(o) ? name + "..." : name;
}

// "NAME...", "[NAME]", "[--set NAME=VALUE]..." ...
std::string shown(const CLI::Option& o) {
  // Required positionals are shown bare and optional ones in brackets. Every non-positional is
  // bracketed whether required or not.
  if (o.get_positional()) return o.get_required() ? positional_name(o) : std::string("[").append(positional_name(o)).append("]");
  std::string text = o.get_name();
  if (!is_flag(o)) text.append(" ").append(value_name(o));
  return "[" + text + "]" + (repeatable(o) ? "..." : "");
}

// The options of a command in the order declared, positionals first and help last.
std::vector<const CLI::Option*> ordered(const CLI::App& app) {
  auto all = app.get_options();
  // stable_partition moves the positionals to the front and keeps declaration order within both
  // groups, so usage lists arguments before options. The help option is then dropped from the
  // list; option_lines adds its row back at the end.
  std::stable_partition(all.begin(), all.end(), [](const CLI::Option* o) { return o->get_positional(); });
  all.erase(std::remove(all.begin(), all.end(), app.get_help_ptr()), all.end());
  return all;
}

// Words of `text` after `first`, wrapped to kWidth; continuation lines start with `indent`.
std::string wrap(const std::string& first, const std::string& text, std::size_t indent) {
  // `column` tracks the width of the current line. `start` is true while nothing has been written
  // since the last break, so the first word of a line gets no leading space and is placed even if
  // it alone exceeds kWidth. The words therefore follow `first` with no space, and the caller's
  // prefix must end with its own.
  std::string out = first, word;
  std::size_t column = first.size();
  std::istringstream words(text);
  bool start = true;
  while (words >> word) {
    // With column at 97 and a 3-letter word, 97 + 1 + 3 = 101 > 100, so the word starts a new line
    // indented by `indent`.
    if (!start && column + 1 + word.size() > kWidth) {
      out.append("\n").append(indent, ' ');
      column = indent;
      start = true;
    }
    if (!start) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    start = false;
  }
  // Empty text still yields `first` followed by a newline.
  return out + "\n";
}

// Lines of explanation, each indented by two.
std::string indented(const std::string& text) {
  std::string out;
  std::istringstream lines(text);
  // Blank lines stay empty instead of getting two spaces of indent.
  for (std::string line; std::getline(lines, line);) out.append(line.empty() ? "" : "  ").append(line).append("\n");
  return out;
}

// Builds the two-column option table. Options without a description are left out, and the help
// option, when given, comes last with fixed wording.
std::string option_lines(const std::vector<const CLI::Option*>& options, const CLI::Option* help) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const auto* o : options) {
    if (o->get_description().empty()) continue;
    std::string left = o->get_positional() ? positional_name(*o) : o->get_name();
    if (!o->get_positional() && !is_flag(*o)) left.append(" ").append(value_name(*o));
    rows.emplace_back(left, o->get_description());
  }
  if (help != nullptr) rows.emplace_back("-h, --help", "shows this help");
  std::size_t column = 0;
  for (const auto& [left, right] : rows) column = std::max(column, left.size());
  // The description column is the longest left side, capped at 24, plus 4. If no left side is
  // longer than 10 characters it is 14, and "--tag TAG" (9) gets its two-space indent plus 14 - 2
  // - 9 = 3 spaces of padding.
  column = std::min<std::size_t>(column, 24) + 4;
  std::string out;
  for (const auto& [left, right] : rows) {
    // This holds only when some left side exceeds 24, making column 28. That left side goes on a
    // line of its own, and its description starts on the next line at the column.
    if (left.size() + 4 > column) {
      out.append("  ").append(left).append("\n");
      out += wrap(std::string(column, ' '), right, column);
    } else {
      out += wrap("  " + left + std::string(column - 2 - left.size(), ' '), right, column);
    }
  }
  return out;
}

// CLI11 hides a subcommand whose group is empty, so only those with a group are listed or offered
// as close names.
std::vector<const CLI::App*> visible_commands(const CLI::App& ddhost) {
  return ddhost.get_subcommands([](const CLI::App* c) { return !c->get_group().empty(); });
}

// The command given on the command line, if any.
const CLI::App* given_command(const CLI::App& ddhost) {
  // Without a filter CLI11 returns the subcommands that were parsed; only the first is taken.
  auto given = ddhost.get_subcommands();
  return given.empty() ? nullptr : given.front();
}

// Optimal string alignment distance: insertions, deletions, substitutions and transpositions of
// neighbours each count one.
std::size_t distance(const std::string& a, const std::string& b) {
  // d[i][j] is the distance between the first i characters of a and the first j characters of b.
  // The edges count pure deletions and insertions.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Transposition case: "jsno" against "json" costs 1 here, where substitutions alone would
      // cost 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

std::string unknown_option(const CLI::App& app, const std::string& word, const CLI::App& ddhost) {
  // Only the part before '=' names the option, so "--kind=x" is looked up as "--kind".
  const std::string name = word.substr(0, word.find('='));
  // A parent means `app` is a command. An option of ddhost itself given after a command is then
  // explained instead of called unknown: a flag is told to stand alone, and a valued option is
  // shown in front of the command.
  const bool command = app.get_parent() != nullptr;
  if (const auto* global = ddhost.get_option_no_throw(name); command && global != nullptr)
    return is_flag(*global) ? name + ": an option of ddhost alone: ddhost " + name
                            : name + ": goes before the command: ddhost " + name + " " + value_name(*global) + " " +
                                  app.get_name() + " ...";
  std::vector<std::string> names;
  // Only the non-positional option names of this app are candidates for a close name.
  for (const auto* o : app.get_options())
    if (!o->get_positional()) names.push_back(o->get_name());
  std::string message = std::string("unknown option ").append(name.size() > 60 ? in_quotes(name) : name);
  if (command) message.append(" for ").append(app.get_name());
  if (auto near = nearest(name, names); !near.empty()) message.append("; did you mean ").append(near).append("?");
  return message;
}

// A lone "-" does not count as an option word.
bool option_word(const std::string& w) { return w.size() > 1 && w[0] == '-'; }

// The first word CLI11 left over for `app`, and whether it is an argument rather than an option:
// after "--" (which CLI11 keeps among them) every word is one.
struct Left {
  std::string word;
  bool argument;
};
// Only the first "--" is skipped; a second one is returned as an argument. With nothing left, the
// result is nullopt.
std::optional<Left> first_left(const CLI::App& app) {
  bool after_marker = false;
  for (const auto& w : app.remaining()) {
    if (w == "--" && !after_marker) {
      after_marker = true;
      continue;
    }
    return Left{w, after_marker || !option_word(w)};
  }
  return std::nullopt;
}

}  // namespace

std::string nearest(const std::string& word, const std::vector<std::string>& names) {
  // Words over 64 characters get no proposal, which keeps the distance table small.
  if (word.size() > 64) return {};
  // A name is proposed only within word.size()/3 edits, and at least 1. "--jsno" (6 characters)
  // allows 2, so best_distance starts at 3 and "--json" at distance 1 is chosen. On ties the
  // earlier name stays, because only a strictly smaller distance replaces it.
  const std::size_t limit = std::max<std::size_t>(1, word.size() / 3);
  std::string best;
  std::size_t best_distance = limit + 1;
  for (const auto& n : names) {
    auto d = distance(word, n);
    if (d < best_distance) {
      best = n;
      best_distance = d;
    }
  }
  return best;
}

std::string usage_line(const CLI::App& command, const std::string& prefix) {
  std::string words;
  // Continuation lines line up under the first word after the prefix.
  for (const auto* o : ordered(command)) words.append(words.empty() ? "" : " ").append(shown(*o));
  return wrap(prefix, words, prefix.size());
}

std::string HelpFormatter::make_help(const CLI::App* app, std::string name, CLI::AppFormatMode) const {
  std::string out;
  // The root help shows one usage line with every valued option. It then adds one line per flag of
  // ddhost, with that flag in the place of a command.
  if (app->get_parent() == nullptr) {
    // ddhost itself: the command, or one of its flags alone.
    std::string options;
    for (const auto* o : ordered(*app))
      if (!is_flag(*o)) options.append(" ").append(shown(*o));
    out.append("usage: ").append(name).append(options).append(" COMMAND [ARGS]\n");
    for (const auto* o : ordered(*app))
      if (is_flag(*o)) out.append("       ").append(name).append(options).append(" ").append(o->get_name()).append("\n");
    out += indented(app->get_description());
    out += "\ncommands:\n";
    std::size_t column = 0;
    // `column` is the longest visible command name. Each name is padded to column + 2, and wrapped
    // descriptions continue at column + 4, which includes the two-space indent.
    for (const auto* c : visible_commands(*app)) column = std::max(column, c->get_name().size());
    for (const auto* c : visible_commands(*app))
      out += wrap("  " + c->get_name() + std::string(column + 2 - c->get_name().size(), ' '), c->get_description(), column + 4);
    out.append("\noptions:\n").append(option_lines(ordered(*app), app->get_help_ptr()));
    return out.append("\n").append(app->get_footer()).append("\n");
  }
  // A command's footer serves as its explanation, placed between the usage and the options.
  out += usage_line(*app, "usage: " + name + " ");
  out += indented(app->get_footer());
  out += option_lines(ordered(*app), app->get_help_ptr());
  return out;
}

std::string usage_message(const CLI::App& ddhost, const CLI::ParseError& error) {
  std::string text = error.what();
  const CLI::App* command = given_command(ddhost);
  const std::string prefix = command != nullptr ? command->get_name() + ": " : std::string();
  // Many CLI11 messages begin with the option or positional name followed by ": ". `named` is that
  // name and `rest` is what follows; without such a colon, `rest` is the whole text.
  auto colon = text.find(": ");
  const std::string named = colon == std::string::npos ? std::string() : text.substr(0, colon);
  const std::string rest = colon == std::string::npos ? text : text.substr(colon + 2);
  // A positional's message names the command instead ("trace: unknown operation ...").
  if (command != nullptr && !named.empty() && !option_word(named))
    for (const auto* o : command->get_options())
      if (o->get_positional() && o->get_name(true) == named)
        return prefix + (starts_with(rest, "longer than") ? named + " " : std::string()) + rest;
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && !named.empty()) {
    // "--kind: At Most 1 required but received 2", "--kind: 1 required K missing"
    if (starts_with(rest, "At Most ")) return named + ": given more than once";
    if (ends_with(rest, " missing")) {
      // For "--kind: 1 required K missing", the text after " required " (10 characters) is "K
      // missing". Cutting off the 8 characters of " missing", or stopping earlier at a validator's
      // ':', leaves "K", so the message becomes "--kind: needs a value (--kind K)".
      auto type = rest.substr(rest.find(" required ") + 10);
      type = type.substr(0, std::min(type.find(':'), type.size() - 8));
      return named + ": needs a value (" + named + " " + type + ")";
    }
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr &&
      ends_with(text, " was given a disallowed flag override")) {
    // CLI11 may name the flag without dashes, in which case "--" is added back.
    auto flag = text.substr(0, text.find(' '));
    return (starts_with(flag, "-") ? flag : "--" + flag) + ": takes no value";
  }
  // The text before " excludes " names one option, and the text after its 10 characters names the
  // other.
  if (auto at = text.find(" excludes "); dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr && at != std::string::npos)
    return text.substr(0, at) + ": not together with " + text.substr(at + 10);
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr && ends_with(text, " is required")) {
    // Drops the 12 characters of " is required". A positional's name is replaced by its shown
    // form, such as "NAME..." for a repeatable one.
    std::string missing = text.substr(0, text.size() - 12);
    if (command != nullptr)
      for (const auto* o : command->get_options())
        if (o->get_positional() && o->get_name(true) == missing) missing = positional_name(*o);
    return prefix + "needs " + missing;
  }
  // Any other error keeps CLI11's own text.
  return text;
}

// Checks ddhost's own leftovers before those of each parsed command and throws a UsageError at the
// first leftover word. Returning normally means nothing was left over.
void refuse_leftovers(const CLI::App& ddhost) {
  if (auto left = first_left(ddhost)) {
    const auto& word = left->word;
    if (!left->argument) throw UsageError(unknown_option(ddhost, word, ddhost));
    std::vector<std::string> names;
    for (const auto* c : visible_commands(ddhost)) names.push_back(c->get_name());
    // A command name after "--" counts as an argument for CLI11, so it arrives here instead of
    // selecting the command.
    if (std::find(names.begin(), names.end(), word) != names.end())
      throw UsageError(word + ": a command goes before \"--\", not after it");
    std::string message = std::string("unknown command ").append(in_quotes(word));
    // Without a close name, the message lists every visible command.
    if (auto near = nearest(word, names); !near.empty()) {
      message.append("; did you mean '").append(near).append("'?");
    } else {
      message += "; one of ";
      for (std::size_t i = 0; i < names.size(); ++i) message.append(i == 0 ? "" : ", ").append(names[i]);
    }
    throw UsageError(message);
  }
  for (const auto* command : ddhost.get_subcommands()) {
    auto left = first_left(*command);
    if (!left) continue;
    const auto& word = left->word;
    if (!left->argument) throw UsageError(unknown_option(*command, word, ddhost));
    // A command with positionals has already taken what they can hold, so a leftover word is one
    // too many. A command without positionals takes no words at all.
    const bool takes_words = !command->get_options([](const CLI::Option* o) { return o->get_positional(); }).empty();
    throw UsageError(command->get_name() + (takes_words ? ": one argument too many: " : ": takes no arguments, not ") +
                     in_quotes(word));
  }
}

}  // namespace ddhost
