#pragma once
// A perfect hash over a fixed set of names, built at compile time (hash and displace): a name's
// hash picks a bucket, the bucket's seed displaces each of its names into a slot of its own. A slot
// holds what a look-up compares: the low half of its name's hash, the name's length and where
// the name lies in the block of names; and beside them what the look-up answers (its index among
// the names and a small value of the caller's), so that a hit reads no other table. A look-up is
// one hash, one slot and, only when hash and length agree, one comparison of the bytes, made in
// eight-byte words without a call; hit or miss alike it allocates nothing.
//
// The hash reads at most three eight-byte words of a name, whatever its length: the first, the
// middle and the last (overlapping in short names), with the length. Names that agree in all of
// them would hash alike, which the build rejects. At compile time the same bytes are assembled
// one by one, so both give the same value.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace kernel::registry {

namespace phf {

constexpr std::uint64_t kMul1 = 0x9E3779B97F4A7C15ULL, kMul2 = 0xBF58476D1CE4E5B9ULL, kMul3 = 0x94D049BB133111EBULL;

// N (4 or 8) bytes of s from `at`, little-endian.
template <std::size_t N>
constexpr std::uint64_t load(const char* s, std::size_t at) {
  if (!std::is_constant_evaluated()) {
    std::conditional_t<N == 8, std::uint64_t, std::uint32_t> v;
    std::memcpy(&v, s + at, N);
    if constexpr (std::endian::native == std::endian::big) v = N == 8 ? __builtin_bswap64(v) : __builtin_bswap32(v);
    return v;
  }
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < N; ++i) v |= std::uint64_t{static_cast<unsigned char>(s[at + i])} << (8 * i);
  return v;
}

// The words the hash reads: the first, middle and last eight bytes of a name (four bytes, or the
// bytes themselves, in names shorter than eight). Up to kWhole bytes they cover the whole name,
// so that two names of one such length are the same exactly when their words are.
struct Words {
  std::uint64_t a = 0, b = 0, c = 0;
  constexpr bool operator==(const Words&) const = default;
};
inline constexpr std::size_t kWhole = 24;

constexpr Words words(const char* s, std::size_t n) {
  Words w;
  if (n >= 8) {
    w.a = load<8>(s, 0);
    w.b = load<8>(s, (n - 8) / 2);
    w.c = load<8>(s, n - 8);
  } else if (n >= 4) {
    w.a = load<4>(s, 0);
    w.c = load<4>(s, n - 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) w.a |= std::uint64_t{static_cast<unsigned char>(s[i])} << (8 * i);
  }
  return w;
}

// Three products side by side (none waits for another), their sum folded so that the low half,
// which a slot keeps as its check, depends on the high bits too.
constexpr std::uint64_t hash(const Words& w, std::size_t n) {
  const std::uint64_t h = (w.a ^ (n * kMul1)) * kMul2 + (w.b ^ kMul1) * kMul3 + (w.c ^ kMul3) * kMul1;
  return h ^ (h >> 29);
}
constexpr std::uint64_t hash(std::string_view name) { return hash(words(name.data(), name.size()), name.size()); }

// A bucket's offset: its seed times a constant, kept multiplied.
constexpr std::uint64_t offset(std::uint32_t seed) { return seed * kMul3; }

// The slot of a hash in a table of 2^bits slots, displaced by its bucket's offset: the product
// of the hash does not wait for the offset to be read.
constexpr std::size_t slot(std::uint64_t h, std::uint64_t offset, unsigned bits) {
  return static_cast<std::size_t>((h * kMul2 + offset) >> (64 - bits));
}

// Whether the n bytes at a and b are the same, for 8 <= n <= Longest: every eight-byte word at
// 0, 8, 16, ... (those past the end moved back to end with the name) compared, a fixed number of
// them whatever n is, without a call or a branch.
template <std::size_t Longest>
inline bool same_bytes(const char* a, const char* b, std::size_t n) {
  std::uint64_t diff = 0;
  for (std::size_t k = 0; k * 8 < Longest; ++k) {
    const std::size_t at = k * 8 < n - 8 ? k * 8 : n - 8;
    diff |= load<8>(a, at) ^ load<8>(b, at);
  }
  return diff == 0;
}

struct NoValue {};

}  // namespace phf

// Buckets: 2^BucketBits; slots: 2^SlotBits, at least as many as names. Value: what a slot keeps
// of its name for the caller, besides the name's index. Longest: no name is longer.
template <std::size_t N, unsigned BucketBits, unsigned SlotBits, class Value = phf::NoValue, std::size_t Longest = 64>
struct PerfectHash {
  static_assert(N < 0xFFFF && N <= (std::size_t{1} << SlotBits) && Longest >= 8);
  struct Slot {
    std::uint32_t check = 0;  // the low half of the name's hash
    std::uint16_t at = 0;     // where the name starts in the block
    std::uint16_t size = 0;   // its length; 0: the slot is free
    std::uint16_t index = 0;  // its index among the names the table was built from
    Value value{};
  };
  std::array<std::uint64_t, std::size_t{1} << BucketBits> offsets{};  // phf::offset of each bucket's seed
  std::array<Slot, std::size_t{1} << SlotBits> slots{};

  // The bucket: the hash's high bits (the check keeps its low half).
  static constexpr std::size_t bucket_of(std::uint64_t h) { return static_cast<std::size_t>(h >> (64 - BucketBits)); }

  // The slot of `name`, or null when it is none of the names the table was built from; `block`
  // is the block the table was built over.
  constexpr const Slot* lookup(std::string_view name, const char* block) const {
    const std::size_t n = name.size();
    const auto w = phf::words(name.data(), n);
    const auto h = phf::hash(w, n);
    const Slot& s = slots[phf::slot(h, offsets[bucket_of(h)], SlotBits)];
    // One branch for both, which a hit and a miss each take the same way.
    if ((s.check != static_cast<std::uint32_t>(h)) | (s.size != n)) return nullptr;
    const char* candidate = block + s.at;
    if (std::is_constant_evaluated()) return std::string_view(candidate, n) == name ? &s : nullptr;
    // Up to kWhole bytes a name is all in its words, of which the name's are at hand; a longer
    // one is compared whole, in words.
    if (n <= phf::kWhole) return phf::words(candidate, n) == w ? &s : nullptr;
    return phf::same_bytes<Longest>(candidate, name.data(), n) ? &s : nullptr;
  }
  // Index of `name` among the names the table was built from, or -1.
  constexpr int find(std::string_view name, const char* block) const {
    const Slot* s = lookup(name, block);
    return s != nullptr ? s->index : -1;
  }
};

// Builds the table over names that lie in a block of at most 64 KiB (`at(i)`: where name i
// starts; `value(i)`: what its slot keeps for the caller): buckets from the largest down, each with the first seed that puts all its names into
// free slots. Fails to compile when two names hash alike or no seed is found. A free slot keeps
// size 0 and a check no empty name has, so that neither the empty name nor any other matches it.
template <std::size_t N, unsigned BucketBits, unsigned SlotBits, class Value = phf::NoValue, std::size_t Longest = 64,
          class Names, class At, class ValueOf = Value (*)(std::size_t)>
constexpr PerfectHash<N, BucketBits, SlotBits, Value, Longest> build_perfect_hash(
    const Names& names, At at, ValueOf value = [](std::size_t) { return Value{}; }) {
  using Table = PerfectHash<N, BucketBits, SlotBits, Value, Longest>;
  constexpr std::size_t kBuckets = std::size_t{1} << BucketBits;
  Table t{};
  for (auto& s : t.slots) s.check = ~static_cast<std::uint32_t>(phf::hash({}));
  std::array<std::uint64_t, N> hashes{};
  for (std::size_t i = 0; i < N; ++i) {
    hashes[i] = phf::hash(names[i]);
    if (names[i].empty() || names[i].size() > Longest || at(i) + names[i].size() > 0xFFFF) throw "a name the table cannot hold";
  }
  // The names of each bucket, one after the other (a counting sort by bucket).
  std::array<std::size_t, kBuckets + 1> first{};
  for (std::size_t i = 0; i < N; ++i) ++first[Table::bucket_of(hashes[i]) + 1];
  for (std::size_t b = 0; b < kBuckets; ++b) first[b + 1] += first[b];
  std::array<std::size_t, N> members{};
  auto next = first;
  for (std::size_t i = 0; i < N; ++i) members[next[Table::bucket_of(hashes[i])]++] = i;
  constexpr std::size_t kLargest = 16;
  std::array<bool, std::size_t{1} << SlotBits> used{};
  // Larger buckets first: they are the hardest to place.
  for (std::size_t want = kLargest + 1; want-- > 1;) {
    for (std::size_t b = 0; b < kBuckets; ++b) {
      const std::size_t count = first[b + 1] - first[b];
      if (count > kLargest) throw "a bucket holds too many names: use more buckets";
      if (count != want) continue;
      const std::size_t* bucket = members.data() + first[b];
      for (std::size_t k = 0; k < count; ++k)
        for (std::size_t q = 0; q < k; ++q)
          if (hashes[bucket[k]] == hashes[bucket[q]]) throw "two names have the same hash";
      bool placed = false;
      std::array<std::size_t, kLargest> taken{};
      for (std::uint32_t seed = 0; seed < 100000 && !placed; ++seed) {
        placed = true;
        for (std::size_t k = 0; k < count && placed; ++k) {
          auto s = phf::slot(hashes[bucket[k]], phf::offset(seed), SlotBits);
          if (used[s]) placed = false;
          for (std::size_t q = 0; q < k && placed; ++q)
            if (taken[q] == s) placed = false;
          taken[k] = s;
        }
        if (placed) t.offsets[b] = phf::offset(seed);
      }
      if (!placed) throw "no seed places a bucket's names";
      for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = bucket[k];
        used[taken[k]] = true;
        t.slots[taken[k]] = {.check = static_cast<std::uint32_t>(hashes[i]),
                             .at = static_cast<std::uint16_t>(at(i)),
                             .size = static_cast<std::uint16_t>(names[i].size()),
                             .index = static_cast<std::uint16_t>(i),
                             .value = value(i)};
      }
    }
  }
  return t;
}

}  // namespace kernel::registry
