// The free-running random source: a 32-bit permuted congruential generator with a fixed seed,
// giving reals of 24 random bits in [0, 1).
#include <cstdint>

#include "platform/common/run_state.h"
#include "platform/platform.h"

namespace platform {
namespace {

constexpr uint64_t kSeed = 0x853C49E6748FEA9BULL;
constexpr uint64_t kIncrement = 0xDA3E39CB94B95BDBULL;  // odd
constexpr uint64_t kMultiplier = 6364136223846793005ULL;

uint64_t state = kSeed;
uint64_t savedState = kSeed;

// The output of the state before a step: its high bits, permuted by a rotation.
uint32_t Output(uint64_t old) {
  const auto xorShifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
  const auto rotation = static_cast<uint32_t>(old >> 59);
  return (xorShifted >> rotation) | (xorShifted << ((32 - rotation) & 31));
}

uint32_t Next32() {
  const uint64_t old = state;
  state = old * kMultiplier + kIncrement;
  return Output(old);
}

// The top 24 bits, a numerator over 2^24: it fills a float's mantissa exactly, so the result is
// below 1.
float RealOf(uint32_t bits) {
  return static_cast<float>(bits >> 8) * (1.0f / 16777216.0f);
}

}  // namespace

void internal::ResetRandomSource() {
  state = kSeed;
}
void internal::SaveRandomSource() {
  savedState = state;
}
void internal::RestoreRandomSource() {
  state = savedState;
}

float RandomReal() {
  return RealOf(Next32());
}

}  // namespace platform
