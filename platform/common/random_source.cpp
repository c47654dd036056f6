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

// The top 24 bits: the real's numerator over 2^24.
uint32_t NumeratorOf(uint32_t bits) {
  return bits >> (32 - kRandomRealBits);
}

// The numerator fills a float's mantissa exactly, so the result is below 1.
float RealOf(uint32_t bits) {
  return static_cast<float>(NumeratorOf(bits)) * (1.0f / 16777216.0f);
}

// The next `count` outputs, each made into a value by `of`, with the state held in a register
// for the whole run and stored once.
template <typename Value, typename Of>
void TakeOutputs(Value* values, int count, Of of) {
  uint64_t held = state;
  for (int k = 0; k < count; ++k) {
    const uint64_t old = held;
    held = old * kMultiplier + kIncrement;
    values[k] = of(Output(old));
  }
  state = held;
}

}  // namespace

void internal::ResetRandomSource() {
  state = kSeed;
}

float RandomReal() {
  return RealOf(Next32());
}

void RandomReals(float* reals, int count) {
  TakeOutputs(reals, count, RealOf);
}

// The state after n steps of state x a + c is state x A + C, with A = a^n and
// C = c x (a^(n-1) + ... + a + 1): both are built from the steps of 1, 2, 4, ... that make up n,
// each the previous one applied twice, so a long skip costs a few multiplications.
void SkipRandomReals(int count) {
  uint64_t stepMultiplier = kMultiplier;
  uint64_t stepIncrement = kIncrement;
  uint64_t multiplier = 1;
  uint64_t increment = 0;
  for (auto n = static_cast<uint32_t>(count > 0 ? count : 0); n > 0; n >>= 1) {
    if ((n & 1u) != 0) {
      multiplier *= stepMultiplier;
      increment = increment * stepMultiplier + stepIncrement;
    }
    stepIncrement = (stepMultiplier + 1) * stepIncrement;
    stepMultiplier *= stepMultiplier;
  }
  state = state * multiplier + increment;
}

void RandomNumerators(uint32_t* numerators, int count) {
  TakeOutputs(numerators, count, NumeratorOf);
}

}  // namespace platform
