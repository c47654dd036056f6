#include "tools/report/step_figures.h"

#include <array>
#include <cstdlib>

#include "viewer/combat/combat.h"
#include "viewer/combat/random.h"
#include "viewer/combat/sides.h"

namespace stepfigures {
namespace {

// What a step leaves of one side.
struct SideState {
  int shield = 0;
  int damage = 0;
  int crew = 0;
  int ammo = 0;
  int x = 0;
  int heading = 1;
  int beams = 0;
  int launchers = 0;
  int bays = 0;
  int damageLimit = 100;
  std::array<zem::i16, zem::kBeamSlots + 1> beamCharge{};
  std::array<zem::i16, zem::kLauncherSlots + 1> launcherCharge{};
  std::array<zem::i16, zem::kFighterSlots + 1> fighterState{};
  std::array<zem::i16, zem::kFighterSlots + 1> fighterX{};
};

struct State {
  int distance = 0;
  std::array<SideState, 2> sides;  // left, right
};

State ReadState() {
  State state;
  state.distance = zem::distance;
  for (const zem::Side side : zem::kBothSides) {
    const zem::SideView& me = zem::SideOf(side);
    SideState& s = state.sides[side == zem::Side::kLeft ? 0 : 1];
    s.shield = me.shield;
    s.damage = me.damage;
    s.crew = me.crew;
    s.ammo = me.ammo;
    s.x = me.x;
    s.heading = me.heading;
    s.beams = zem::CountInTable(me.beamCount, zem::kBeamSlots);
    s.launchers = zem::CountInTable(me.launcherCount, zem::kLauncherSlots);
    s.bays = me.bayCount;
    s.damageLimit = side == zem::Side::kLeft ? zem::leftDamageLimit : zem::rightDamageLimit;
    s.beamCharge = me.beamCharge;
    s.launcherCharge = me.launcherCharge;
    s.fighterState = me.fighterState;
    s.fighterX = me.fighterX;
  }
  return state;
}

struct Watch {
  int lastStarted = 0;  // the step whose start was seen last
  State before;         // as the step before it (or the set-up) left it
  std::array<bool, 2> beamsFired{};
  std::vector<int> torpedoDraws;  // of the step now running, in order
  std::vector<StepFigures> steps;
};
Watch watch;

int FightersOut(const SideState& s) {
  int out = 0;
  for (int slot = 1; slot <= zem::kFighterSlots; ++slot) out += s.fighterState[slot] > 0;
  return out;
}

// A side launches at most one fighter a step. It leaves the carrier's x and moves 4 towards the
// enemy in the same step, where no outbound fighter launched earlier stands; one lost in that
// step's dogfight stays there, free. Where a free slot there may tell of something else (a
// fighter shot down before it moved, one lost on its way home), the store tells: it loses the
// torpedoes and the launch and gains the landings, which are the returning fighters that were
// beyond their carrier (all of them, unless an enemy beam shot one down first).
int FighterLaunches(const SideState& was, const SideState& is, int torpedoes) {
  const int launchX = is.x + 4 * is.heading;
  bool unclear = false;
  int landings = 0;
  for (int slot = 1; slot <= zem::kFighterSlots; ++slot) {
    const int state = is.fighterState[slot];
    const int x = is.fighterX[slot];
    if (x == launchX && state == 1) return 1;
    if (x == launchX && state == 0) {
      // Otherwise a fighter stood there before the step, or was shot down there before it
      // moved, or was lost there on its way home.
      const bool stood = x == was.fighterX[slot];
      const bool homeward = was.fighterState[slot] == 2 && x == was.fighterX[slot] - 4 * is.heading;
      if (!stood && !homeward) return 1;
      unclear = true;
    }
    const bool beyond = is.heading > 0 ? was.fighterX[slot] < is.x : was.fighterX[slot] > is.x;
    landings += was.fighterState[slot] == 2 && beyond && state == 0 && x == was.fighterX[slot];
  }
  if (!unclear) return 0;
  const int fromStore = landings - torpedoes - (is.ammo - was.ammo);
  return fromStore == 1 ? 1 : 0;
}

// The figures and events of one side, from the state before the step and after it. `draws` are
// the torpedo draws of the step not yet given to a side: the left side's come first.
SideStep SideFigures(zem::Side side, const SideState& was, const SideState& is,
                     const SideState& enemy, std::vector<int>::const_iterator& draws,
                     std::vector<int>::const_iterator drawsEnd, std::vector<StepEvent>& events) {
  SideStep f;
  f.shield = is.shield;
  f.damage = is.damage;
  f.crew = is.crew;
  f.store = is.ammo;
  f.fightersOut = FightersOut(is);
  // A charge only grows, by at most 1 a step, and drops to 0 when its beam fires.
  for (int i = 1; i <= is.beams; ++i) f.beamShots += is.beamCharge[i] < was.beamCharge[i];
  // A launcher fires only from a count above 30 and then stands at 1 after the step; one that
  // does not fire grows by 1 or, passed over with the store empty, keeps its count.
  for (int i = 1; i <= is.launchers; ++i) {
    f.torpedoes += is.launcherCharge[i] == 1 && was.launcherCharge[i] > 30;
  }
  int misses = 0;
  for (int t = 0; t < f.torpedoes && draws != drawsEnd; ++t, ++draws) {
    if (*draws >= 35) {
      ++f.torpedoHits;
    } else {
      ++misses;
    }
  }
  f.fighterLaunches = FighterLaunches(was, is, f.torpedoes);
  for (int slot = 1; slot <= zem::kFighterSlots; ++slot) {
    const int state = is.fighterState[slot];
    const int x = is.fighterX[slot];
    // An outbound fighter within 19 of the enemy after its move strikes; one lost in a dogfight
    // afterwards has moved on from where it was (it did not turn) and keeps its last x.
    const bool near = std::abs(x - enemy.x) < 20;
    const bool struckAndLost =
        state == 0 && was.fighterState[slot] == 1 && x == was.fighterX[slot] + 4 * is.heading;
    if (near && (state == 1 || struckAndLost)) ++f.strikes;
  }

  auto mark = [&](EventKind kind, int count = 0) { events.push_back({kind, side, count}); };
  const std::size_t at = side == zem::Side::kLeft ? 0 : 1;
  if (f.beamShots > 0 && !watch.beamsFired[at]) {
    watch.beamsFired[at] = true;
    mark(EventKind::kFirstBeamShot);
  }
  if (f.torpedoes > 0) mark(EventKind::kTorpedoLaunch, f.torpedoes);
  if (f.torpedoHits > 0) mark(EventKind::kTorpedoHit, f.torpedoHits);
  if (misses > 0) mark(EventKind::kTorpedoMiss, misses);
  if (f.fighterLaunches > 0) mark(EventKind::kFighterLaunch, f.fighterLaunches);
  if (f.strikes > 0) mark(EventKind::kFighterStrike, f.strikes);
  if (was.shield > 0 && is.shield <= 0) mark(EventKind::kShieldDown);
  if (was.crew >= 1 && is.crew < 1) mark(EventKind::kCaptured);
  if (was.damage < was.damageLimit && is.damage >= is.damageLimit) mark(EventKind::kDestroyed);
  return f;
}

void CloseStep(const State& is) {
  StepFigures figures;
  figures.step = watch.lastStarted;
  figures.range = is.distance;
  auto draws = watch.torpedoDraws.cbegin();
  const auto drawsEnd = watch.torpedoDraws.cend();
  figures.left = SideFigures(zem::Side::kLeft, watch.before.sides[0], is.sides[0], is.sides[1],
                             draws, drawsEnd, figures.events);
  figures.right = SideFigures(zem::Side::kRight, watch.before.sides[1], is.sides[1], is.sides[0],
                              draws, drawsEnd, figures.events);
  watch.steps.push_back(std::move(figures));
  watch.torpedoDraws.clear();
}

// A torpedo's draw is the only one with the bounds 1 and 100 in a step; the ending's debris,
// which draws with those bounds too, starts with draws of 2 to 6, and the watch stops there.
void DrawMade(zem::i16 low, zem::i16 high, zem::i32, zem::i16 result) {
  if (low == 1 && high == 100) watch.torpedoDraws.push_back(result);
  if (low == 2 && high == 6) zem::randomDrawObserver = nullptr;
}

void StepStarts(zem::i16 step) {
  const State now = ReadState();
  if (watch.lastStarted > 0) CloseStep(now);
  watch.before = now;
  watch.lastStarted = step;
  zem::randomDrawObserver = DrawMade;
}

}  // namespace

const char* EventName(EventKind kind) {
  switch (kind) {
    case EventKind::kFirstBeamShot:
      return "first beam shot";
    case EventKind::kTorpedoLaunch:
      return "torpedo launch";
    case EventKind::kTorpedoHit:
      return "torpedo hit";
    case EventKind::kTorpedoMiss:
      return "torpedo miss";
    case EventKind::kFighterLaunch:
      return "fighter launch";
    case EventKind::kFighterStrike:
      return "fighter strike";
    case EventKind::kShieldDown:
      return "shield down";
    case EventKind::kCaptured:
      return "captured";
    case EventKind::kDestroyed:
      return "destroyed";
    case EventKind::kFightersHome:
      return "fighters home";
    case EventKind::kEnd:
      return "end";
  }
  return "";
}

void Begin() {
  watch = Watch{};
  zem::stepStartObserver = StepStarts;
}

std::vector<StepFigures> End(bool ended) {
  zem::stepStartObserver = nullptr;
  if (zem::randomDrawObserver == DrawMade) zem::randomDrawObserver = nullptr;
  if (ended && watch.lastStarted > 0) {
    // The ending counted every fighter still in flight into its side's store and changed
    // nothing else of the figures: taken off again, the store is as the last step left it.
    State last = ReadState();
    std::array<int, 2> home{};
    for (std::size_t at = 0; at < 2; ++at) {
      SideState& s = last.sides[at];
      if (s.bays > 0) home[at] = FightersOut(s);
      s.ammo -= home[at];
    }
    CloseStep(last);
    StepFigures& figures = watch.steps.back();
    for (std::size_t at = 0; at < 2; ++at) {
      const zem::Side side = at == 0 ? zem::Side::kLeft : zem::Side::kRight;
      if (home[at] > 0) figures.events.push_back({EventKind::kFightersHome, side, home[at]});
    }
    figures.events.push_back({EventKind::kEnd, zem::Side::kLeft, 0});
  }
  return std::move(watch.steps);
}

}  // namespace stepfigures
