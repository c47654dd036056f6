// A battle's figures step by step, and the events worth marking on its time line, read from the
// combat state as each step leaves it: at the start of the next step (through the combat loop's
// step observer) and, for the last step, when the replay has ended. Nothing is hooked into the
// rules. What the state cannot tell, whether a torpedo hit, is read from the torpedo's own draw.
// It formats nothing: the battle report prints it, and the web page can use it as it is.
#pragma once

#include <cstdint>
#include <vector>

#include "viewer/core/state.h"

namespace stepfigures {

struct SideStep {
  int shield = 0;
  int damage = 0;
  int crew = 0;
  int store = 0;        // torpedoes or fighters in the store (fighters out not counted)
  int fightersOut = 0;  // fighter slots in flight
  int torpedoes = 0;    // torpedoes that flew in the step (each flies to its end in the step)
  int beamShots = 0;    // beams that fired in the step, at the enemy or at a fighter
  int torpedoHits = 0;
  int fighterLaunches = 0;
  int strikes = 0;  // fighters that struck the enemy combatant in the step
};

enum class EventKind {
  kFirstBeamShot,  // the side's first beam shot of the battle
  kTorpedoLaunch,  // count: torpedoes launched in the step
  kTorpedoHit,     // count: of them, those that hit
  kTorpedoMiss,    // count: those that missed
  kFighterLaunch,  // count: 1
  kFighterStrike,  // count: fighters that struck
  kShieldDown,     // the shield fell from above 0 to 0 or below
  kCaptured,       // the crew fell below 1
  kDestroyed,      // the damage reached the side's limit (100, or 151 for owner 2)
  kFightersHome,   // count: fighters in flight when the battle ended, counted into the store
  kEnd,            // the battle's last step (no side)
};

// "first beam shot", "torpedo launch", ..., "end".
const char* EventName(EventKind kind);

struct StepEvent {
  EventKind kind = EventKind::kEnd;
  zem::Side side = zem::Side::kLeft;  // not meaningful for kEnd
  int count = 0;
};

struct StepFigures {
  int step = 0;   // from 1
  int range = 0;  // distance between the combatants in pixels (the screen shows it in hundreds of
                  // metres)
  SideStep left;
  SideStep right;
  std::vector<StepEvent> events;  // in the order of the list above, the left side's first
};

// Watches the next RunCombat: call Begin before it and End after it has returned (or after a
// fatal error ended the run in it). End gives one entry per step that ended; with `ended` false
// (a fatal error) the step in which the run ended, incomplete, is left out.
void Begin();
std::vector<StepFigures> End(bool ended);

}  // namespace stepfigures
