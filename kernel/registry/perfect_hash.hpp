#pragma once
// A perfect hash over a fixed set of names, built at compile time (hash and displace): a name's
// hash picks a bucket, the bucket's seed places each of its names in a slot of its own. A look-up
// is one hash, one slot and one comparison, hit or miss alike, and allocates nothing.
//
// The hash reads eight bytes at a time; at compile time the same bytes are assembled one by one,
// so both give the same value.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace kernel::registry {

namespace phf {

constexpr std::uint64_t kMul1 = 0x9E3779B97F4A7C15ULL, kMul2 = 0xBF58476D1CE4E5B9ULL, kMul3 = 0x94D049BB133111EBULL;

constexpr std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 31;
  h *= kMul2;
  h ^= h >> 29;
  h *= kMul3;
  h ^= h >> 32;
  return h;
}

// Up to eight bytes of s from `at`, little-endian, zeros beyond its end.
constexpr std::uint64_t chunk(std::string_view s, std::size_t at, std::size_t n) {
  if (!std::is_constant_evaluated() && n == 8) {
    std::uint64_t v;
    std::memcpy(&v, s.data() + at, 8);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
  }
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < n; ++i) v |= std::uint64_t{static_cast<unsigned char>(s[at + i])} << (8 * i);
  return v;
}

constexpr std::uint64_t hash(std::string_view s) {
  std::uint64_t h = (s.size() + 1) * kMul1;
  std::size_t at = 0;
  for (; at + 8 <= s.size(); at += 8) h = (h ^ chunk(s, at, 8)) * kMul2 + (h >> 27);
  if (at < s.size()) h = (h ^ chunk(s, at, s.size() - at)) * kMul3 + (h >> 27);
  return mix(h);
}

// The slot of a hash in a table of 2^bits slots under a bucket's seed.
constexpr std::size_t slot(std::uint64_t h, std::uint32_t seed, unsigned bits) {
  return static_cast<std::size_t>(mix(h ^ (std::uint64_t{seed} * kMul1)) >> (64 - bits));
}

}  // namespace phf

// Buckets: 2^BucketBits; slots: 2^SlotBits, at least as many as names. Entry i of the table is
// the index of the name in that slot, or Empty.
template <std::size_t N, unsigned BucketBits, unsigned SlotBits>
struct PerfectHash {
  static constexpr std::uint16_t kEmpty = 0xFFFF;
  static_assert(N < kEmpty && N <= (std::size_t{1} << SlotBits));
  std::array<std::uint32_t, std::size_t{1} << BucketBits> seeds{};
  std::array<std::uint16_t, std::size_t{1} << SlotBits> slots{};
  std::array<std::uint32_t, std::size_t{1} << SlotBits> checks{};  // the low half of the slot's name's hash

  static constexpr std::size_t bucket_of(std::uint64_t h) { return static_cast<std::size_t>(h & ((std::uint64_t{1} << BucketBits) - 1)); }

  // Index of `name` among the names it was built from, or -1; `name_at(i)` gives name i.
  template <class NameAt>
  constexpr int find(std::string_view name, NameAt name_at) const {
    const auto h = phf::hash(name);
    const auto s = phf::slot(h, seeds[bucket_of(h)], SlotBits);
    const auto i = slots[s];
    if (i == kEmpty || checks[s] != static_cast<std::uint32_t>(h) || name_at(i) != name) return -1;
    return i;
  }
};

// Builds the table: buckets from the largest down, each with the first seed that puts all its
// names into free slots. Fails to compile when two names hash alike or no seed is found.
template <std::size_t N, unsigned BucketBits, unsigned SlotBits, class Names>
constexpr PerfectHash<N, BucketBits, SlotBits> build_perfect_hash(const Names& names) {
  using Table = PerfectHash<N, BucketBits, SlotBits>;
  constexpr std::size_t kBuckets = std::size_t{1} << BucketBits;
  Table t{};
  t.slots.fill(Table::kEmpty);
  std::array<std::uint64_t, N> hashes{};
  for (std::size_t i = 0; i < N; ++i) hashes[i] = phf::hash(names[i]);
  // The names of each bucket, one after the other (a counting sort by bucket).
  std::array<std::size_t, kBuckets + 1> first{};
  for (std::size_t i = 0; i < N; ++i) ++first[Table::bucket_of(hashes[i]) + 1];
  for (std::size_t b = 0; b < kBuckets; ++b) first[b + 1] += first[b];
  std::array<std::size_t, N> members{};
  auto next = first;
  for (std::size_t i = 0; i < N; ++i) members[next[Table::bucket_of(hashes[i])]++] = i;
  constexpr std::size_t kLargest = 16;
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
          auto s = phf::slot(hashes[bucket[k]], seed, SlotBits);
          if (t.slots[s] != Table::kEmpty) placed = false;
          for (std::size_t q = 0; q < k && placed; ++q)
            if (taken[q] == s) placed = false;
          taken[k] = s;
        }
        if (placed) t.seeds[b] = seed;
      }
      if (!placed) throw "no seed places a bucket's names";
      for (std::size_t k = 0; k < count; ++k) {
        t.slots[taken[k]] = static_cast<std::uint16_t>(bucket[k]);
        t.checks[taken[k]] = static_cast<std::uint32_t>(hashes[bucket[k]]);
      }
    }
  }
  return t;
}

}  // namespace kernel::registry
