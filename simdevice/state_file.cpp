/*
 * Writes a simulated transmitter's kept state as a line-based text file and reads it back with
 * strict checks. state_text writes a header line, one NAME = VALUE line per kept parameter, table
 * row and fixed field, then a checksum line over everything before it. parse_state walks the lines
 * with a Reader that tracks the line number for its errors. It refuses duplicates, unknown keys,
 * out-of-range values and anything after the checksum, then requires every entry to be there.
 * load_state and StateFile fall back to the factory state when no file exists, and StateFile::keep
 * writes only when the state has changed.
 */
#include "simdevice/state_file.hpp"

#include "files/atomic_file.hpp"
#include "jsontext/quote.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace simdevice {

namespace {

// parse_state refuses any file whose first line differs from this text in any way.
constexpr const char* kHeader = "simulated transmitter state, format 1";

// FNV-1a over the text before the checksum line.
std::uint32_t checksum(std::string_view text) {
  // Unsigned arithmetic wraps modulo 2^32, so the multiply cannot overflow; the sum is written and
  // compared as eight uppercase hex digits.
  std::uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

// A text as a JSON string; its bytes are Latin-1 characters, those from 0x7F written as \u00XX,
// so that the file stays plain ASCII.
std::string quoted(const std::string& bytes) { return jsontext::quoted(bytes, jsontext::High::Escaped); }

// Nine significant digits are enough for any float to read back unchanged, e.g. 0.1 gives "0.1"
// and 1e20 gives "1e+20".
std::string number_text(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.9g", v);
  return buffer;
}

// source is held by reference, so the name must outlive the Reader; line is the 1-based number of
// the current line and is put into every failure message.
struct Reader {
  const std::string& source;
  std::size_t line = 0;
  [[noreturn]] void fail(const std::string& what) const {
    throw StateFileError(source + ":" + std::to_string(line) + ": " + what + " (the file is damaged; it was left as it is)");
  }
  // strtod must use up the whole text, set no errno and give a finite value, so "", "1x", "1e999"
  // (out of range), "nan" and "inf" all fail.
  double number(std::string_view text) const {
    std::string s(text);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    if (s.empty() || end != s.c_str() + s.size() || errno != 0 || !std::isfinite(v)) fail("\"" + s + "\" is not a number");
    return v;
  }
  // Also refuses negatives, fractions and values above max: "3.0" and "3e0" give 3, while "3.5"
  // fails.
  std::uint32_t whole(std::string_view text, std::uint32_t max) const {
    const double v = number(text);
    if (v < 0 || v > max || std::floor(v) != v) fail(std::string("\"").append(text) + "\" is not a whole number from 0 to " + std::to_string(max));
    return static_cast<std::uint32_t>(v);
  }
  // A JSON string of Latin-1 characters (\u0000 to \u00ff); \xHH, which files written before
  // the JSON escapes used, is read as well.
  std::string text(std::string_view q) const {
    // A lone '"' has size 1 and fails here rather than being read as an empty text.
    if (q.size() < 2 || q.front() != '"' || q.back() != '"') fail("a text is written between double quotes");
    std::string out;
    const auto body = q.substr(1, q.size() - 2);
    for (std::size_t i = 0; i < body.size(); ++i) {
      if (body[i] != '\\') {
        out += body[i];
        continue;
      }
      // A backslash at the very end gives '\0', which no branch accepts, so it falls to the
      // failure below.
      const char e = i + 1 < body.size() ? body[i + 1] : '\0';
      const auto simple = std::string_view("\"\\/bfnrt").find(e);
      if (e != '\0' && simple != std::string_view::npos) {
        // Both strings list the escapes in the same order, so the index maps a letter to its
        // character, e.g. 'n' at index 5 gives '\n'.
        out += "\"\\/\b\f\n\r\t"[simple];
        i += 1;
      } else if (e == 'u' && i + 6 <= body.size()) {
        const unsigned v = whole_hex(body.substr(i + 2, 4));
        if (v > 0xFF) fail("a text holds characters from \\u0000 to \\u00ff only");
        out += static_cast<char>(v);
        i += 5;
      } else if (e == 'x' && i + 4 <= body.size()) {
        out += static_cast<char>(whole_hex(body.substr(i + 2, 2)));
        i += 3;
      } else {
        fail("a backslash in a text is followed by one of \" \\ / b f n r t, by uXXXX or by xHH");
      }
    }
    return out;
  }
  // Shifts in four bits per digit; any non-hex character fails instead of being skipped.
  unsigned whole_hex(std::string_view h) const {
    unsigned v = 0;
    for (char c : h) {
      v <<= 4;
      if (c >= '0' && c <= '9') v |= static_cast<unsigned>(c - '0');
      else if (c >= 'A' && c <= 'F') v |= static_cast<unsigned>(c - 'A' + 10);
      else if (c >= 'a' && c <= 'f') v |= static_cast<unsigned>(c - 'a' + 10);
      else fail("\\u and \\x are followed by hexadecimal digits");
    }
    return v;
  }
};

}  // namespace

// Lines come out in a fixed order: parameters, then table rows numbered from kFirstTableRow, then
// the fixed fields. The checksum covers the header through the newline ending the fixed_current
// line.
std::string state_text(const State& s) {
  std::ostringstream out;
  out << kHeader << "\n";
  for (const auto& [n, v] : s.parameters) {
    out << "parameter." << n << " = ";
    if (std::holds_alternative<std::string>(v))
      out << quoted(std::get<std::string>(v));
    else
      out << number_text(std::get<double>(v));
    out << "\n";
  }
  for (std::size_t i = 0; i < s.table.size(); ++i)
    out << "table." << (kFirstTableRow + i) << " = " << number_text(s.table[i].x) << " " << number_text(s.table[i].y) << "\n";
  out << "tag = " << quoted(s.tag) << "\n";
  out << "descriptor = " << quoted(s.descriptor) << "\n";
  out << "message = " << quoted(s.message) << "\n";
  out << "date = " << hart::codec::date_text(s.date) << "\n";
  out << "final_assembly_number = " << s.final_assembly_number << "\n";
  // int{} makes the 8-bit fields print as numbers rather than as characters.
  out << "burst_command_number = " << int{s.burst_command_number} << "\n";
  out << "burst_mode = " << int{s.burst_mode} << "\n";
  out << "config_changed = " << (s.config_changed ? 1 : 0) << "\n";
  out << "cold_start = " << (s.cold_start ? 1 : 0) << "\n";
  out << "fixed_current = " << number_text(s.fixed_current) << "\n";
  auto text = out.str();
  char sum[32];
  std::snprintf(sum, sizeof sum, "checksum = %08X\n", checksum(text));
  return text + sum;
}

State parse_state(const std::string& text, const std::string& source) {
  Reader r{source};
  State s;
  std::set<std::string> seen;
  std::size_t at = 0;
  bool summed = false;
  while (at < text.size()) {
    auto end = text.find('\n', at);
    // Text that does not end in a newline fails, and the line number reported is that of the
    // unfinished line.
    if (end == std::string::npos) {
      r.line++;
      r.fail("the last line is cut short");
    }
    const std::string_view line(text.data() + at, end - at);
    const std::size_t line_start = at;
    at = end + 1;
    r.line++;
    // The checksum must be the last line, so even an empty line after it fails.
    if (summed) r.fail("nothing may follow the checksum");
    if (r.line == 1) {
      if (line != kHeader) r.fail("this is not a simulated transmitter's state file");
      continue;
    }
    // Only the first " = " splits the line, so a quoted value may itself contain " = ".
    const auto eq = line.find(" = ");
    if (eq == std::string_view::npos) r.fail("expected NAME = VALUE");
    const std::string key(line.substr(0, eq));
    const auto value = line.substr(eq + 3);
    // Every key, including checksum, is recorded; the size of seen is compared at the end to prove
    // nothing is missing.
    if (!seen.insert(key).second) r.fail("\"" + key + "\" appears twice");
    if (key == "checksum") {
      char sum[16];
      // Sums the text up to this line's start, just as state_text did; the comparison is textual,
      // so lowercase hex digits fail.
      std::snprintf(sum, sizeof sum, "%08X", checksum(std::string_view(text).substr(0, line_start)));
      if (value != sum) r.fail("the checksum does not match the content");
      summed = true;
    } else if (key.rfind("parameter.", 0) == 0) {
      // The digits follow "parameter."; "parameter.x" and "parameter.70000" fail here.
      const auto n = r.whole(std::string_view(key).substr(10), 65535);
      const auto* p = find_parameter(static_cast<std::uint16_t>(n));
      if (p == nullptr || p->kind == Kind::Live) r.fail("the device keeps no parameter " + std::to_string(n));
      // The parameter's wire type decides whether the value must be a quoted text or a bare
      // number.
      Value v = is_text(p->wire) ? Value(r.text(value)) : Value(r.number(value));
      // A value the device could not keep: the file was not written by it.
      if (auto why = unfit(*p, v); !why.empty()) r.fail("parameter " + std::to_string(n) + " (" + std::string(p->name) + ") " + why);
      s.parameters[p->number] = std::move(v);
    } else if (key.rfind("table.", 0) == 0) {
      const auto n = r.whole(std::string_view(key).substr(6), 65535);
      if (n < kFirstTableRow || n >= kFirstTableRow + kTableRows) r.fail("the table has no row " + std::to_string(n));
      const auto space = value.find(' ');
      if (space == std::string_view::npos) r.fail("a table row is a level and a volume");
      const double x = r.number(value.substr(0, space)), y = r.number(value.substr(space + 1));
      // The largest finite float; anything larger would become infinity when cast below.
      if (std::fabs(x) > 3.4028234663852886e38 || std::fabs(y) > 3.4028234663852886e38) r.fail("a table row holds single-precision reals");
      s.table[n - kFirstTableRow] = {static_cast<float>(x), static_cast<float>(y)};
    } else if (key == "tag" || key == "descriptor" || key == "message") {
      auto t = r.text(value);
      // pack_ascii throws when the text does not fit the field's 8, 16 or 32 places; its result is
      // discarded, so the call serves only as a check.
      const std::size_t places = key == "tag" ? 8 : key == "descriptor" ? 16 : 32;
      try {
        hart::codec::pack_ascii(t, places);
      } catch (const hart::codec::CodecError& e) {
        r.fail(e.what());
      }
      (key == "tag" ? s.tag : key == "descriptor" ? s.descriptor : s.message) = t;
    } else if (key == "date") {
      try {
        s.date = hart::codec::parse_date(value);
      } catch (const hart::codec::CodecError& e) {
        r.fail(e.what());
      }
    } else if (key == "final_assembly_number") {
      s.final_assembly_number = r.whole(value, 0xFFFFFF);
    } else if (key == "burst_command_number") {
      s.burst_command_number = static_cast<std::uint8_t>(r.whole(value, 255));
    } else if (key == "burst_mode") {
      s.burst_mode = static_cast<std::uint8_t>(r.whole(value, 1));
    } else if (key == "config_changed" || key == "cold_start") {
      (key == "config_changed" ? s.config_changed : s.cold_start) = r.whole(value, 1) == 1;
    } else if (key == "fixed_current") {
      const double mA = r.number(value);
      // 0 means no fixed current; any other value must lie within the loop range.
      if (mA != 0 && (mA < kLowestCurrent || mA > kHighestCurrent))
        r.fail("a fixed loop current is 0 (none) or from " + number_text(kLowestCurrent) + " to " + number_text(kHighestCurrent) + " mA");
      s.fixed_current = static_cast<float>(mA);
    } else {
      r.fail("unknown entry \"" + key + "\"");
    }
  }
  // A file with only a header, or one whose entries end without a checksum, fails here.
  if (!summed) {
    r.line++;
    r.fail("the checksum line is missing");
  }
  // Every entry the device keeps must be there.
  std::size_t expected = 0;
  // Each parameter that is not Live must be in the file.
  for (const auto& p : kParameters) expected += p.kind == Kind::Live ? 0 : 1;
  if (s.parameters.size() != expected)
    throw StateFileError(source + ": " + std::to_string(expected - s.parameters.size()) +
                         " parameters are missing (the file is damaged; it was left as it is)");
  // The 11 covers tag, descriptor, message, date, final_assembly_number, burst_command_number,
  // burst_mode, config_changed, cold_start, fixed_current and checksum. Unknown and repeated keys
  // already failed, so a shorter count means a missing entry.
  if (seen.size() != expected + kTableRows + 11)
    throw StateFileError(source + ": entries are missing (the file is damaged; it was left as it is)");
  return s;
}

namespace {
// The state the file holds; nothing when there is no file.
std::optional<State> read_state_file(const std::string& path) {
  struct stat st{};
  // stat only separates a missing file (no state) from other errors, which throw with the system's
  // message.
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::nullopt;
    throw StateFileError(path + ": " + std::strerror(errno));
  }
  try {
    // File errors become StateFileError, so callers catch one error type.
    return parse_state(files::read_small_file(path, kLargestStateFile, "a device state file"), path);
  } catch (const files::FileError& e) {
    throw StateFileError(e.what());
  }
}
}  // namespace

// A missing file gives the factory state; a damaged one throws instead of being replaced.
State load_state(const std::string& path) { return read_state_file(path).value_or(State::factory()); }

void save_state(const std::string& path, const State& state) {
  try {
    files::write_atomically(path, state_text(state));
  } catch (const files::FileError& e) {
    throw StateFileError(e.what());
  }
}

// Reads the file once; exists_ records whether one was found.
StateFile::StateFile(std::string path) : path_(std::move(path)) {
  auto read = read_state_file(path_);
  exists_ = read.has_value();
  kept_ = read ? std::move(*read) : State::factory();
}

// When no file exists yet, a state that differs from the factory one only in cold_start is not
// written. kept_ and exists_ change only after save_state returns, so a failed write leaves them
// as they were, and the next keep writes again.
void StateFile::keep(const State& state) {
  if (state == kept_) return;
  if (!exists_) {
    auto fresh = state;
    fresh.cold_start = kept_.cold_start;
    if (fresh == kept_) return;
  }
  save_state(path_, state);
  kept_ = state;
  exists_ = true;
}

}  // namespace simdevice
