// Control of the headless backend, for tests and tools. The headless backend keeps the
// framebuffer in memory, never sleeps (the pacing clock is virtual only), takes its keys from a
// key script, records every tone (unless told not to), and ends a run by throwing RunEnded,
// which its runner catches.
//
// PlatformStartRun resets everything of a run here (key script, tone log, flags); the observer,
// the time limit and whether tones are logged are settings that stay until changed. Set the key
// script after PlatformStartRun.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::headless {

// Thrown when the run ends (PlatformExit, the end of a hand-off, the script running out with no
// quit handler, the time limit). Whoever runs the viewer headless catches it.
struct RunEnded {
  int status = 0;
};

// ---------------------------------------------------------------------------------------------
// Key script: the rules are in platform/common/key_script.h, shared with the web backend.
// ("UP DOWN P ESC", ESC@300 for the 300th poll, TAB for fast-forward.)

// Replaces the script; false (and the reason in `error`) when a token is not understood.
bool SetKeyScript(std::string_view script, std::string* error = nullptr);
// True once the viewer has waited for a key with the script used up.
bool KeyScriptRanOut();
// Keys delivered to the viewer so far (TAB tokens not counted).
int KeysDelivered();

// Called when a scripted key is about to be delivered to a viewer that waits for it, and when the
// script has run out at such a wait (before the run ends). A setting; empty to remove.
void SetKeyWaitObserver(std::function<void()> observer);

// Called at every wait of a replay held paused (platform::ReplayIdle): a test asks for its moves
// here (platform::RequestSeek). When it asks for nothing, or none is set, the key script's next
// token is taken when it is a move; else the replay is asked to go on, so that a headless run
// never stays paused. A setting; empty to remove.
void SetIdleObserver(std::function<void()> observer);

// ---------------------------------------------------------------------------------------------
// Tones: every tone and silence as the backend sounded it (frequency 0 for a silence), with the
// pacing clock at its start. While fast-forward is held every tone lasts one period.
struct ToneRecord {
  int frequencyHz = 0;
  int periods = 0;
  double startSeconds = 0;
};
const std::vector<ToneRecord>& Tones();
void ClearTones();
// Whether the log is kept (the default). A setting: a tool that never reads the log (the fuzz
// targets) turns it off, and the tones still go through the pacing clock as before.
void SetToneLogKept(bool kept);
// Called after every tone and silence is logged (so not while the log is off), once the pacing
// model has added it to the tone schedule. A setting; empty to remove.
void SetToneObserver(std::function<void()> observer);

// ---------------------------------------------------------------------------------------------
// The end of a run.

// True when the run ended by replacing the program: the program was started as a child with no
// arguments, waited for, and its exit status became the run's.
bool HandedOff();
// The path the hand-off started ("./TOKSTUB").
const std::string& HandOffProgram();

// A run whose pacing clock passes `seconds` at a frame time ends with kTimeLimitStatus; 0 means
// no limit (the default). Only the pacing model's frames check it. A setting.
constexpr int kTimeLimitStatus = 124;
void SetVirtualTimeLimit(double seconds);
bool TimeLimitReached();

// ---------------------------------------------------------------------------------------------
// PNG files of the screen: indexed images whose pixel values are the attributes 0..15 and whose
// palette is the 16 colour values shown in 8 bits ((v << 2) | (v >> 4) per 6-bit component), so
// images compare exactly by attribute.

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> attributes;    // width * height, row major
  std::array<int32_t, 16> palette{};  // colour values, 6-bit components
};

bool WritePng(const std::string& path, const uint8_t* attributes, const int32_t* palette, int width,
              int height, std::string* error = nullptr);
// The current framebuffer and palette (not the composed frame).
bool WriteScreenPng(const std::string& path, std::string* error = nullptr);
// Reads an indexed PNG of at most 16 colours back; the palette's components go back to 6 bits.
bool ReadPng(const std::string& path, IndexedImage& image, std::string* error = nullptr);

}  // namespace platform::headless
