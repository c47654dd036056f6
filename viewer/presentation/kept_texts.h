// A small table of what was worked out from literal texts that are used over and over (the
// music macro strings), so that a text is read once. An entry is found by where its
// text lies and confirmed by the text itself, in its text's home slot or the few after it, so
// that two texts used in turn whose homes meet do not put each other out on every call.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zem {

// Whether the n bytes at a and b are the same: eight at a time, the last eight overlapping the
// ones before (four and four for a shorter text), in place of a library call that costs more
// than the comparing for short texts.
inline bool SameBytes(const char* a, const char* b, std::size_t n) {
  const auto half = [](const char* at) {
    uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
  };
  if (n < 4) {
    for (std::size_t k = 0; k < n; ++k) {
      if (a[k] != b[k]) return false;
    }
    return true;
  }
  if (n < 8) return half(a) == half(b) && half(a + n - 4) == half(b + n - 4);
  const auto word = [](const char* at) {
    uint64_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
  };
  for (std::size_t k = 0; k + 8 < n; k += 8) {
    if (word(a + k) != word(b + k)) return false;
  }
  return word(a + n - 8) == word(b + n - 8);
}

// The text an entry was worked out from; an entry derives from it. An entry with no address is
// free.
template <std::size_t kLongestText>
struct KeptText {
  static constexpr std::size_t kLongest = kLongestText;
  const char* address = nullptr;
  std::size_t length = 0;
  std::array<char, kLongestText> text{};

  bool Holds(std::string_view wanted) const {
    return address != nullptr && address == wanted.data() && length == wanted.size() &&
           SameBytes(text.data(), wanted.data(), wanted.size());
  }
  // `wanted` is at most kLongest characters; a text at address null leaves the entry free.
  void KeepText(std::string_view wanted) {
    address = wanted.data();
    length = wanted.size();
    std::copy(wanted.begin(), wanted.end(), text.begin());
  }
};

template <typename Entry, std::size_t kSlots>
class KeptTexts {
 public:
  // The entry that holds the text and that `accept` takes, or null.
  template <typename Accept>
  const Entry* Find(std::string_view text, Accept accept) const {
    const std::size_t home = HomeOf(text);
    for (std::size_t probe = 0; probe < kProbedSlots; ++probe) {
      const Entry& entry = entries_[(home + probe) % kSlots];
      if (entry.Holds(text) && accept(entry)) return &entry;
    }
    return nullptr;
  }

  // Where a new entry for the text goes: the first free slot from its home, or its home.
  Entry& SlotFor(std::string_view text) {
    const std::size_t home = HomeOf(text);
    for (std::size_t probe = 0; probe < kProbedSlots; ++probe) {
      Entry& entry = entries_[(home + probe) % kSlots];
      if (entry.address == nullptr) return entry;
    }
    return entries_[home];
  }

 private:
  static constexpr std::size_t kProbedSlots = 4;

  static std::size_t HomeOf(std::string_view text) {
    const auto address = reinterpret_cast<std::uintptr_t>(text.data());
    return ((address >> 3) ^ (address >> 11) ^ text.size()) % kSlots;
  }

  std::array<Entry, kSlots> entries_{};
};

}  // namespace zem
