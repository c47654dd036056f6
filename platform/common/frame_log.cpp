/*
 * Folds a frame's attributes and then its palette into one 64-bit value, and prints that value or
 * a tone's figures as one line of text.
 */
#include "platform/common/frame_log.h"

#include <cinttypes>
#include <cstdio>

#include "platform/platform.h"

namespace platform {
namespace {

constexpr uint64_t kOffset = 0xCBF29CE484222325ULL;
constexpr uint64_t kPrime = 0x100000001B3ULL;

// Multiplying carries a difference only towards the higher bits, so the shift brings it back down
// before the next word goes in.
uint64_t Mix(uint64_t hash, uint64_t word) {
  hash ^= word;
  hash *= kPrime;
  return hash ^ (hash >> 29);
}

}  // namespace

uint64_t FrameHash(const uint8_t* attributes, const int32_t* palette) {
  // Eight attributes a word, little-endian, then the palette's values one word each.
  constexpr int kBytes = kScreenWidth * kScreenHeight;
  static_assert(kBytes % 8 == 0);
  uint64_t hash = kOffset;
  for (int i = 0; i < kBytes; i += 8) {
    uint64_t word = 0;
    for (int b = 0; b < 8; ++b) word |= static_cast<uint64_t>(attributes[i + b]) << (8 * b);
    hash = Mix(hash, word);
  }
  for (int a = 0; a < kAttributeCount; ++a) {
    // Through uint32_t a negative value is not sign-extended: -1 goes in as 0xFFFFFFFF.
    hash = Mix(hash, static_cast<uint32_t>(palette[a]));
  }
  return hash;
}

std::string FrameLogLine(const uint8_t* attributes, const int32_t* palette, double virtualSeconds,
                         int step) {
  // Digits, blanks and the longest step take 29 characters, which leaves 50 for the seconds.
  char line[80];
  std::snprintf(line, sizeof line, "%016" PRIx64 " %.6f %d", FrameHash(attributes, palette),
                virtualSeconds, step);
  return line;
}

std::string ToneLogLine(int frequencyHz, int periods, double startSeconds) {
  char line[64];
  std::snprintf(line, sizeof line, "%d %d %.6f", frequencyHz, periods, startSeconds);
  return line;
}

}  // namespace platform
