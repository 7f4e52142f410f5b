#pragma once
// A text as a JSON string: the one writer of quoted text for every JSON file and document the
// tools write by hand (the reference host's JSON values, the simulated transmitter's state
// file). Header only, standard library only, so that tools which share nothing else can share it.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace jsontext {

// What happens to the bytes from 0x7F up: kept as they are (a UTF-8 text stays UTF-8), or
// written as \u00XX, one character per byte (a Latin-1 text, and the output is plain ASCII).
enum class High { Kept, Escaped };

namespace detail {
// The bytes every JSON string escapes: control characters, the quote and the backslash.
inline constexpr auto kEscaped = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[static_cast<std::size_t>(c)] = true;
  t['"'] = t['\\'] = true;
  return t;
}();

inline void escape(std::string& out, unsigned char c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: {
      constexpr char kHex[] = "0123456789abcdef";
      const char u[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      out.append(u, sizeof u);
    }
  }
}
}  // namespace detail

// Whether every JSON string writes this byte escaped (control characters, the quote, the backslash).
inline bool escaped(char c) { return detail::kEscaped[static_cast<unsigned char>(c)]; }

// Appends `s` to `out` between double quotes, escaped.
inline void quote_into(std::string& out, std::string_view s, High high = High::Kept) {
  out.reserve(out.size() + s.size() + 2);
  out += '"';
  // Runs of characters that need no escape are appended whole; eight bytes are tested at a time
  // (any below 0x20, a quote, a backslash, and with High::Escaped any from 0x7F) before they are
  // looked at one by one.
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
  const bool escape_high = high == High::Escaped;
  const auto clean8 = [escape_high](std::uint64_t x) {
    const auto zero_in = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    const auto below_space = (x - kOnes * 0x20) & ~x & kHighs;
    auto dirty = below_space | zero_in(x ^ (kOnes * 0x22)) | zero_in(x ^ (kOnes * 0x5C));
    if (escape_high) dirty |= (x & kHighs) | zero_in(x ^ (kOnes * 0x7F));
    return dirty == 0;
  };
  std::size_t run = 0, i = 0;
  while (i < s.size()) {
    if (s.size() - i >= 8) {
      std::uint64_t x;
      std::memcpy(&x, s.data() + i, 8);
      if (clean8(x)) {
        i += 8;
        continue;
      }
    }
    const auto end = s.size() - i < 8 ? s.size() : i + 8;
    for (; i < end; ++i) {
      const auto c = static_cast<unsigned char>(s[i]);
      if (!detail::kEscaped[c] && !(escape_high && c >= 0x7F)) continue;
      out.append(s.data() + run, i - run);
      run = i + 1;
      detail::escape(out, c);
    }
  }
  out.append(s.data() + run, s.size() - run);
  out += '"';
}

// The same, as a string of its own.
inline std::string quoted(std::string_view s, High high = High::Kept) {
  std::string out;
  quote_into(out, s, high);
  return out;
}

}  // namespace jsontext
