// Settings of the web backend, made by the page's entry before a run starts.
#pragma once

#include <string>

namespace platform::web {

struct Settings {
  // Wall seconds per virtual second divided into 1: 1 for the player; a test may run faster.
  // 0 or less: no waiting at all (the browser still gets a turn now and then).
  double speed = 1.0;
  // Keys from a key script (platform/common/key_script.h) instead of the page.
  bool scripted = false;
  // Hand every frame and tone to the page's test log.
  bool logging = false;
};

void Configure(const Settings& settings);

// The pace of the run from now on (the player's speed, 1 for real time): the wall clock goes on
// from the time it stands at, so that nothing jumps. A run configured without waiting keeps
// running so; a pace of 0 or less is not taken.
void SetSpeed(double speed);

// Shows a frame in the canvas (web_screen.cpp): only the rectangle that changed since the
// frame before is converted and put.
void ScreenReset();
void ScreenShow(const uint8_t* attributes, const int32_t* palette);

}  // namespace platform::web
