// The tone generator, the busy pause and the animation step, all timed by the pacing model.
#include "platform/common/pacing.h"
#include "platform/platform.h"

namespace platform {

void ToneSound(int frequencyHz, int periods) {
  pacing::Tone(frequencyHz > 0 ? frequencyHz : 0, periods);
}

void ToneSilence(int periods) {
  pacing::Tone(0, periods);
}

void BusyPause(int counts) {
  pacing::Pause(counts);
}

void AnimationStep() {
  pacing::ChargeDrawing(pacing::Work::kStep, 0);
}

}  // namespace platform
