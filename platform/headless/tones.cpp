// The headless tone generator: a log of what would have sounded.
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_state.h"

namespace platform {
namespace {

std::vector<headless::ToneRecord> tones;
bool toneLogKept = true;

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

void backend::Tone(int frequencyHz, int periods, double virtualSeconds) {
  if (!toneLogKept) return;
  tones.push_back(headless::ToneRecord{frequencyHz, periods, virtualSeconds});
}

}  // namespace platform
