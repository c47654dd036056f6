// The web backend: the page's canvas, its key events and Web Audio, with the browser given its
// turn at every wait. The program runs on the page's main thread; each wait yields to the
// browser (ASYNCIFY) and the program resumes when the wait is over. The run ends by handing the
// page its status and never resuming; the page starts a fresh instance for the next run.
#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <string>

#include "platform/backend.h"
#include "platform/common/frame_log.h"
#include "platform/common/key_script.h"
#include "platform/common/pacing.h"
#include "platform/common/run_state.h"
#include "platform/common/tone_schedule.h"
#include "platform/replay.h"
#include "platform/web/web_bridge.h"
#include "platform/web/web_clock.h"

namespace platform {
namespace {

// A poll that only waits sleeps until a key comes, or this long.
constexpr double kWaitingPoll_ms = 250.0;
// The browser gets a turn at least this often, even when the program is behind or unpaced.
constexpr double kMaxBusySeconds = 0.05;
// A wait shorter than this is not waited for: a timer's sleep runs late by up to a few
// milliseconds anyway, and the clock rule makes up either difference at the next wait.
constexpr double kShortestWait_ms = 1.0;

web::Settings settings;

// What the page was last told the program waits for (zem_web_waiting).
enum class Waiting { kNothing, kChoice, kBattleOver, kFatalStop };

struct RunState {
  web::WallClockAnchor anchor;
  double lastYield = 0.0;
  bool handedOff = false;
  Waiting told = Waiting::kNothing;
};
RunState run;

double Now() {
  return emscripten_get_now() / 1000.0;
}

void Yield(double milliseconds) {
  zem_web_sleep(milliseconds);
  run.lastYield = Now();
}

void YieldIfBusy() {
  if (Now() - run.lastYield >= kMaxBusySeconds) Yield(0.0);
}

// Tells the page when the program starts or stops waiting for a key, and what for, so that it can
// say so beside the screen: a fatal-error stop with its message and cause at once.
void TellWaiting(Waiting waiting) {
  if (waiting == run.told) return;
  run.told = waiting;
  zem_web_waiting(static_cast<int>(waiting), internal::ReportedFatalMessage().c_str(),
                  internal::ReportedFatalCause().c_str());
}

Waiting KeyWaitNow() {
  if (!internal::ReportedFatalMessage().empty()) return Waiting::kFatalStop;
  return internal::AnnouncedKeyWait() == KeyWait::kBattleOver ? Waiting::kBattleOver
                                                              : Waiting::kChoice;
}

KeyPress TakenKey(KeyPress key) {
  if (key.kind != KeyKind::kNone) TellWaiting(Waiting::kNothing);
  return key;
}

double WallPerVirtual() {
  return settings.speed > 0.0 ? 1.0 / settings.speed : 0.0;
}

}  // namespace

void web::Configure(const Settings& newSettings) {
  settings = newSettings;
}

void web::SetSpeed(double speed) {
  if (settings.speed <= 0.0 || speed <= 0.0 || speed == settings.speed) return;
  const double now = Now();
  const double virtualNow =
      run.anchor.virtualSeconds + (now - run.anchor.wallSeconds) / WallPerVirtual();
  settings.speed = speed;
  run.anchor = web::WallClockAnchor{now, virtualNow};
}

void backend::Init() {
  run = RunState{};
  run.anchor = web::WallClockAnchor{Now(), 0.0};
  run.lastYield = Now();
  keyscript::Reset();
  web::ScreenReset();
}

void backend::ModeSelected() {}

void backend::Present(const uint8_t* attributes, const int32_t* palette, double virtualSeconds) {
  if (settings.logging) {
    zem_web_log_frame(FrameLogLine(attributes, palette, virtualSeconds, ReplayStep()).c_str());
  }
  web::ScreenShow(attributes, palette);
}

void backend::WaitUntil(double virtualSeconds) {
  if (settings.speed <= 0.0) {
    YieldIfBusy();
    return;
  }
  for (;;) {
    const double now = Now();
    const double remaining =
        web::DueWallSeconds(run.anchor, virtualSeconds, now, WallPerVirtual()) - now;
    const double milliseconds = remaining * 1000.0;
    if (milliseconds < kShortestWait_ms) break;
    Yield(milliseconds);
  }
  YieldIfBusy();
}

KeyPress backend::PollKey(bool onlyWaiting) {
  if (onlyWaiting) TellWaiting(KeyWaitNow());
  if (settings.scripted) {
    YieldIfBusy();
    return TakenKey(keyscript::Poll(onlyWaiting));
  }
  int key = zem_web_take_key();
  if (key < 0 && onlyWaiting) {
    zem_web_wait_key(kWaitingPoll_ms);
    run.lastYield = Now();
    key = zem_web_take_key();
  } else if (key < 0) {
    YieldIfBusy();
  }
  if (key < 0) return KeyPress{};
  const KeyKind kind = key >> 16 == 2 ? KeyKind::kExtended : KeyKind::kCharacter;
  return TakenKey(KeyPress{kind, key & 0xFFFF});
}

void backend::Tone(int frequencyHz, int periods, double virtualSeconds) {
  if (settings.logging) {
    zem_web_log_tone(ToneLogLine(frequencyHz, periods, virtualSeconds).c_str());
  }
  // The page renders the sound from the schedule, which already holds this tone.
  tone_schedule::Entry entry;
  while (tone_schedule::Take(entry)) {
    zem_web_tone(static_cast<double>(entry.startTicks), static_cast<double>(entry.lengthTicks),
                 entry.frequencyHz);
  }
}

void backend::Seeked(double virtualSeconds) {
  run.anchor = web::WallClockAnchor{Now(), virtualSeconds};
  zem_web_seeked(static_cast<double>(tone_schedule::TicksAt(virtualSeconds)));
}

void backend::Idle() {
  // A test's script makes its moves at the paused wait, as the headless backend does.
  if (settings.scripted && !keyscript::TakeMove()) {
    RequestSeek(SeekRequest{SeekKind::kPause, 0});
  }
  Yield(1000.0 / 60.0);
}

bool backend::FastForward() {
  return settings.scripted ? keyscript::FastForward() : zem_web_fast_forward() != 0;
}

void backend::Exit(int status) {
  zem_web_ended(status, run.handedOff ? 1 : 0, internal::ReportedFatalMessage().c_str(),
                internal::ReportedFatalCause().c_str(), pacing::VirtualSeconds());
  for (;;) zem_web_halt();
}

Failure backend::ReplaceProgram(const char*) {
  // The companion does nothing and ends with status 0: on the page the run simply ends there.
  run.handedOff = true;
  Exit(0);
}

}  // namespace platform
