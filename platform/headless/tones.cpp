// The headless tone generator: a log of what would have sounded.
#include <functional>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_state.h"

namespace platform {
namespace {

std::vector<headless::ToneRecord> tones;
bool toneLogKept = true;
std::function<void()> toneObserver;

}  // namespace

void headless::internal::ResetTones() {
  tones.clear();
}
const std::vector<headless::ToneRecord>& headless::Tones() {
  return tones;
}
void headless::ClearTones() {
  tones.clear();
}
void headless::SetToneLogKept(bool kept) {
  toneLogKept = kept;
}
void headless::SetToneObserver(std::function<void()> observer) {
  toneObserver = std::move(observer);
}

void backend::Tone(int frequencyHz, int periods, double virtualSeconds) {
  if (!toneLogKept) return;
  // Filled in place: a record built first would sit on a checked stack frame in the fuzz
  // build, paid for on every tone whether the log is kept or not.
  headless::ToneRecord& tone = tones.emplace_back();
  tone.frequencyHz = frequencyHz;
  tone.periods = periods;
  tone.startSeconds = virtualSeconds;
  if (toneObserver) toneObserver();
}

}  // namespace platform
