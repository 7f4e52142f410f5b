#pragma once
// A perfect hash over a fixed set of names, built at compile time (hash and displace): a name's
// hash picks a bucket, the bucket's displacement moves each of its names into a slot of its own.
// A slot holds the name itself as the look-up compares it: the first, middle and last eight bytes
// of the name (its "words") and its length; beside them what the look-up answers (its index among
// the names and a small value of the caller's), so that a look-up reads one slot and, for a name
// the words do not cover whole (longer than kWhole), the rest of that one name.
//
// A look-up is three loads of the name, one multiplication, the bucket's displacement, the slot,
// and one comparison of words and length, all without a call; hit or miss alike it allocates
// nothing. The hash mixes the words with a rotation chosen at build time: the first of a few that
// lets every bucket be placed, so that a change of names that defeats one rotation still builds.
// Two names longer than kWhole that agree in length and words hash alike whatever the rotation,
// which the build rejects.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

namespace kernel::registry {

namespace phf {

constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ULL;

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

// The words of a name: its first, middle and last eight bytes (overlapping in names shorter than
// 24), or its first and last four bytes in names of 4 to 7, or its bytes in shorter ones. Up to
// kWhole bytes they cover the whole name, so that two names of one such length are the same
// exactly when their words are.
struct Words {
  std::uint64_t a = 0, b = 0, c = 0;
  constexpr bool operator==(const Words&) const = default;
};
inline constexpr std::size_t kWhole = 24;

constexpr Words words(const char* s, std::size_t n) {
  Words w;
  if (n >= 8) [[likely]] {
    w.a = load<8>(s, 0);
    w.b = load<8>(s, n / 2 - 4);  // (n - 8) / 2, the 4 folded into the load
    w.c = load<8>(s, n - 8);
  } else if (n >= 4) {
    w.a = load<4>(s, 0);
    w.c = load<4>(s, n - 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) w.a |= std::uint64_t{static_cast<unsigned char>(s[i])} << (8 * i);
  }
  return w;
}

// The words and the length folded into one word and multiplied: the product's high bits, which
// pick bucket and slot, depend on every bit of the words.
template <unsigned Rotation>
constexpr std::uint64_t hash(const Words& w, std::size_t n) {
  return ((w.a + n) ^ std::rotl(w.b, static_cast<int>(Rotation)) ^ w.c) * kMul;
}

// Whether the n bytes at a and b are the same, for kWhole < n <= Longest, knowing that their words
// are: up to 56 bytes the two gaps the words leave, [8, n/2 - 4) and [n/2 + 4, n - 8), each at
// most 16 bytes, compared in two words each; beyond, every eight-byte word at 8, 16, ... (the
// last moved back to end with the name).
template <std::size_t Longest>
inline bool same_rest(const char* a, const char* b, std::size_t n) {
  if constexpr (Longest <= 56) {
    const std::size_t half = n / 2;
    return ((load<8>(a, 8) ^ load<8>(b, 8)) | (load<8>(a, half - 12) ^ load<8>(b, half - 12)) |
            (load<8>(a, half + 4) ^ load<8>(b, half + 4)) | (load<8>(a, n - 16) ^ load<8>(b, n - 16))) == 0;
  } else {
    std::uint64_t diff = 0;
    for (std::size_t k = 1; k * 8 < Longest; ++k) {
      const std::size_t at = k * 8 < n - 8 ? k * 8 : n - 8;
      diff |= load<8>(a, at) ^ load<8>(b, at);
    }
    return diff == 0;
  }
}

// The rotations a build tries, in order.
inline constexpr std::array<unsigned, 12> kRotations = {29, 13, 37, 43, 19, 53, 7, 23, 31, 41, 47, 59};

struct NoValue {};

}  // namespace phf

// Buckets: 2^BucketBits; slots: 2^SlotBits, at least as many as names. Rotation: the hash's (one
// of phf::kRotations). Value: what a slot keeps of its name for the caller, besides the name's
// index, at most four bytes. Longest: no name is longer.
template <std::size_t N, unsigned BucketBits, unsigned SlotBits, unsigned Rotation, class Value = phf::NoValue,
          std::size_t Longest = 64>
struct PerfectHash {
  static_assert(N < 0xFFFF && N <= (std::size_t{1} << SlotBits) && Longest >= 8 && Longest < 0xFFFF);
  static_assert(BucketBits + SlotBits + 5 <= 64);
  struct Slot {
    phf::Words words{~std::uint64_t{0}, 0, 0};  // a free slot's match no name's: see build_perfect_hash
    std::uint16_t size = 0;   // the name's length; 0: the slot is free
    std::uint16_t index = 0;  // its index among the names the table was built from
    Value value{};
  };
  static_assert(sizeof(Slot) == 32, "a slot is 32 bytes: a Value of at most four");
  static constexpr std::size_t kSlots = std::size_t{1} << SlotBits;
  // A displacement is kept as a multiple of 32 and added to the hash's slot bits shifted to the
  // same scale, so that the slot's place is a byte offset without a multiplication.
  static constexpr unsigned kSlotShift = 64 - BucketBits - SlotBits - 5;
  static constexpr std::uint64_t kSlotMask = (kSlots - 1) << 5;

  std::array<Slot, kSlots> slots{};
  std::array<std::uint16_t, std::size_t{1} << BucketBits> displacements{};  // times 32

  // The bucket: the hash's high bits; the slot: the bits below them, displaced.
  static constexpr std::size_t bucket_of(std::uint64_t h) { return static_cast<std::size_t>(h >> (64 - BucketBits)); }
  static constexpr std::size_t slot_of(std::uint64_t h, std::uint64_t displacement) {
    return static_cast<std::size_t>(((h >> kSlotShift) + displacement) & kSlotMask) >> 5;
  }

  // The slot of `name`, or null when it is none of the names the table was built from;
  // `name_of(i)` gives the characters of name i (read only for a name longer than phf::kWhole).
  template <class NameOf>
  constexpr const Slot* lookup(std::string_view name, NameOf name_of) const {
    const std::size_t n = name.size();
    const auto w = phf::words(name.data(), n);
    const std::uint64_t h = phf::hash<Rotation>(w, n);
    const std::uint64_t d = displacements[bucket_of(h)];
    // At run time the slot's byte offset is used as it is (slots are 32 bytes apart).
    const Slot* slot = nullptr;
    if (std::is_constant_evaluated())
      slot = &slots[slot_of(h, d)];
    else
      slot = reinterpret_cast<const Slot*>(reinterpret_cast<const char*>(slots.data()) + (((h >> kSlotShift) + d) & kSlotMask));
    const Slot& s = *slot;
    // Words and length in one comparison, which a hit and a miss each take the same way.
    if (((w.a ^ s.words.a) | (w.b ^ s.words.b) | (w.c ^ s.words.c) | (n ^ s.size)) != 0) return nullptr;
    if (n <= phf::kWhole) return &s;
    // A longer name: the rest of it (its length is a name's, so at most Longest).
    if (std::is_constant_evaluated()) return std::string_view(name_of(s.index), n) == name ? &s : nullptr;
    return phf::same_rest<Longest>(name_of(s.index), name.data(), n) ? &s : nullptr;
  }
  // Index of `name` among the names the table was built from, or -1.
  template <class NameOf>
  constexpr int find(std::string_view name, NameOf name_of) const {
    const Slot* s = lookup(name, name_of);
    return s != nullptr ? s->index : -1;
  }
};

namespace phf {

// Places the names (`value(i)`: what name i's slot keeps for the caller) with the hash of that
// rotation: buckets from the largest down, each at the first displacement that puts all its names
// into free slots. False when some bucket fits nowhere (two of its names share their slot bits).
// A free slot keeps length 0, which only the empty name has, and a first word the empty name's is
// not (0), so that no name matches it.
template <class Table, unsigned Rotation, std::size_t N, class Names, class ValueOf>
constexpr bool place(Table& t, const Names& names, ValueOf value) {
  constexpr std::size_t kBuckets = sizeof(t.displacements) / sizeof(t.displacements[0]);
  std::array<std::uint64_t, N> hashes{};
  for (std::size_t i = 0; i < N; ++i) hashes[i] = hash<Rotation>(words(names[i].data(), names[i].size()), names[i].size());
  // The names of each bucket, one after the other (a counting sort by bucket).
  std::array<std::size_t, kBuckets + 1> first{};
  for (std::size_t i = 0; i < N; ++i) ++first[Table::bucket_of(hashes[i]) + 1];
  for (std::size_t b = 0; b < kBuckets; ++b) first[b + 1] += first[b];
  std::array<std::size_t, N> members{};
  auto next = first;
  for (std::size_t i = 0; i < N; ++i) members[next[Table::bucket_of(hashes[i])]++] = i;
  constexpr std::size_t kLargest = 16;
  std::array<bool, Table::kSlots> used{};
  // Larger buckets first: they are the hardest to place.
  for (std::size_t want = kLargest + 1; want-- > 1;) {
    for (std::size_t b = 0; b < kBuckets; ++b) {
      const std::size_t count = first[b + 1] - first[b];
      if (count > kLargest) return false;
      if (count != want) continue;
      const std::size_t* bucket = members.data() + first[b];
      bool placed = false;
      std::array<std::size_t, kLargest> taken{};
      for (std::size_t d = 0; d < Table::kSlots && !placed; ++d) {
        placed = true;
        for (std::size_t k = 0; k < count && placed; ++k) {
          const auto s = Table::slot_of(hashes[bucket[k]], d << 5);
          if (used[s]) placed = false;
          for (std::size_t q = 0; q < k && placed; ++q)
            if (taken[q] == s) placed = false;
          taken[k] = s;
        }
        if (placed) t.displacements[b] = static_cast<std::uint16_t>(d << 5);
      }
      if (!placed) return false;
      for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = bucket[k];
        used[taken[k]] = true;
        t.slots[taken[k]] = {.words = words(names[i].data(), names[i].size()),
                             .size = static_cast<std::uint16_t>(names[i].size()),
                             .index = static_cast<std::uint16_t>(i),
                             .value = value(i)};
      }
    }
  }
  return true;
}

}  // namespace phf

// The first rotation of phf::kRotations with which every name can be placed in 2^SlotBits slots
// from 2^BucketBits buckets; fails to compile when none can (use more slots or buckets).
template <std::size_t N, unsigned BucketBits, unsigned SlotBits, class Names>
consteval unsigned placeable_rotation(const Names& names) {
  unsigned found = 0;
  auto none = [](std::size_t) { return phf::NoValue{}; };
  [&]<std::size_t... K>(std::index_sequence<K...>) {
    (void)((found == 0 && [&] {
              PerfectHash<N, BucketBits, SlotBits, phf::kRotations[K]> t{};
              if (phf::place<decltype(t), phf::kRotations[K], N>(t, names, none)) found = phf::kRotations[K];
              return found != 0;
            }()) || ...);
  }(std::make_index_sequence<phf::kRotations.size()>{});
  if (found == 0) throw "no rotation places every name: use more slots or buckets";
  return found;
}

// Builds the table over names (each non-empty, at most Longest long; `value(i)`: what name i's
// slot keeps for the caller) with a rotation that placeable_rotation found.
template <std::size_t N, unsigned BucketBits, unsigned SlotBits, unsigned Rotation, class Value = phf::NoValue,
          std::size_t Longest = 64, class Names, class ValueOf = Value (*)(std::size_t)>
constexpr PerfectHash<N, BucketBits, SlotBits, Rotation, Value, Longest> build_perfect_hash(
    const Names& names, ValueOf value = [](std::size_t) { return Value{}; }) {
  using Table = PerfectHash<N, BucketBits, SlotBits, Rotation, Value, Longest>;
  for (std::size_t i = 0; i < N; ++i)
    if (names[i].empty() || names[i].size() > Longest) throw "a name the table cannot hold";
  Table t{};
  if (!phf::place<Table, Rotation, N>(t, names, value)) throw "the rotation does not place every name";
  return t;
}

}  // namespace kernel::registry
