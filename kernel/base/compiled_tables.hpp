#pragma once
// The pieces of tables compiled to hold no pointers. The tables are written as rows with texts,
// lists and names; the component keeps them compiled (at compile time) into rows of numbers:
// a text is a place in one block of characters, a list a run of a pool, so that the loader has
// nothing to fix up in them when the component is loaded.
//
// A build fills pools with room to spare; the component keeps only the part a build filled
// (`first`). A list two rows share (the same table, the same condition) is kept once.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kernel::compiled {

struct Text {
  std::uint32_t at = 0, size = 0;
};
struct OptionalText {
  Text text;
  bool set = false;
};
struct Run {
  std::uint16_t at = 0, size = 0;
};
inline constexpr std::uint16_t kNoItem = 0xFFFF;
inline constexpr std::uint8_t kNoFunction = 0xFF;

template <class T, std::size_t N>
struct Pool {
  std::array<T, N> items{};
  std::size_t size = 0;

  constexpr std::uint16_t reserve(std::size_t n) {
    if (size + n > N || size + n > 0xFFFF) throw "a pool of a compiled table is too small";
    const auto at = static_cast<std::uint16_t>(size);
    size += n;
    return at;
  }
  // A function's number in a pool of functions (nullptr: kNoFunction); each function kept once.
  constexpr std::uint8_t function(T fn) {
    if (fn == nullptr) return kNoFunction;
    for (std::size_t i = 0; i < size; ++i)
      if (items[i] == fn) return static_cast<std::uint8_t>(i);
    const auto at = reserve(1);
    if (at >= kNoFunction) throw "too many functions in a compiled table";
    items[at] = fn;
    return static_cast<std::uint8_t>(at);
  }
};

template <std::size_t N>
struct Characters {
  std::array<char, N> chars{};
  std::size_t size = 0;

  constexpr Text text(std::string_view s) {
    if (size + s.size() > N) throw "the characters of a compiled table need more room";
    Text t{static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(s.size())};
    for (char c : s) chars[size++] = c;
    return t;
  }
  constexpr OptionalText text(const std::optional<std::string_view>& s) {
    if (!s) return {};
    return {text(*s), true};
  }
};

// The runs of lists already placed in a pool, by the list's place in the tables.
template <class T, std::size_t N>
struct Memo {
  struct Seen {
    const T* data = nullptr;
    std::size_t size = 0;
    Run run;
  };
  std::array<Seen, N> seen{};
  std::size_t size = 0;

  // The run of `list` in `pool`, each element made by `make`; a list met before keeps its run.
  template <class U, std::size_t M, class Make>
  constexpr Run run(std::span<const T> list, Pool<U, M>& pool, Make make) {
    if (list.empty()) return {};
    for (std::size_t i = 0; i < size; ++i)
      if (seen[i].data == list.data() && seen[i].size == list.size()) return seen[i].run;
    if (size == N) throw "a memo of a compiled table is too small";
    Run r{pool.reserve(list.size()), static_cast<std::uint16_t>(list.size())};
    for (std::size_t i = 0; i < list.size(); ++i) pool.items[r.at + i] = make(list[i]);
    seen[size++] = {list.data(), list.size(), r};
    return r;
  }
};

// The first N elements: what a build filled.
template <std::size_t N, class T, std::size_t M>
constexpr std::array<T, N> first(const std::array<T, M>& all) {
  std::array<T, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = all[i];
  return out;
}

template <class T, std::size_t N>
constexpr std::span<const T> piece(const std::array<T, N>& pool, Run r) {
  return std::span<const T>(pool).subspan(r.at, r.size);
}
template <std::size_t N>
constexpr std::string_view piece(const std::array<char, N>& chars, Text t) {
  return {chars.data() + t.at, t.size};
}

}  // namespace kernel::compiled
