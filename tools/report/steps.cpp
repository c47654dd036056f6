/*
 * Turns battles into JSON lines, one per combat step. For each battle number the step watch is
 * armed, the battle is replayed in full, and only then are the collected steps formatted and
 * written, so nothing of a battle reaches the stream while it runs. The watch is shared state that
 * holds one battle at a time, which is why arming, replaying and collecting must keep that order.
 * The caller must have started a report run beforehand, since none is started here.
 */
#include "tools/report/steps.h"

#include <ostream>
#include <sstream>

namespace report {
namespace {

// The fields are all integers, so nothing needs escaping; the result is a complete object that
// goes in unquoted as the value of "left" or "right".
std::string SideJson(const stepfigures::SideStep& s) {
  std::ostringstream out;
  out << "{\"shield\":" << s.shield << ",\"damage\":" << s.damage << ",\"crew\":" << s.crew
      << ",\"store\":" << s.store << ",\"fightersOut\":" << s.fightersOut
      << ",\"torpedoes\":" << s.torpedoes << ",\"beamShots\":" << s.beamShots
      << ",\"torpedoHits\":" << s.torpedoHits << ",\"fighterLaunches\":" << s.fighterLaunches
      << ",\"strikes\":" << s.strikes << "}";
  return out.str();
}

}  // namespace

std::string StepJson(int battle, const stepfigures::StepFigures& step) {
  std::ostringstream out;
  out << "{\"battle\":" << battle << ",\"step\":" << step.step << ",\"range\":" << step.range
      << ",\"left\":" << SideJson(step.left) << ",\"right\":" << SideJson(step.right)
      << ",\"events\":[";
  // Puts commas between events only; a step without events gives an empty array.
  bool first = true;
  for (const stepfigures::StepEvent& e : step.events) {
    out << (first ? "" : ",") << "{\"event\":" << JsonString(stepfigures::EventName(e.kind));
    // The end event carries kLeft merely as a filler, so its side is left out.
    if (e.kind != stepfigures::EventKind::kEnd) {
      out << ",\"side\":" << (e.side == zem::Side::kLeft ? "\"left\"" : "\"right\"");
    }
    // Events that count nothing hold 0 and get no key: two torpedoes launched by the left side
    // give {"event":"torpedo launch","side":"left","count":2}, a shield going down has event and
    // side alone.
    if (e.count > 0) out << ",\"count\":" << e.count;
    out << "}";
    first = false;
  }
  out << "]}";
  return out.str();
}

// An empty list of battles writes nothing and returns 0.
int RunSteps(const std::vector<uint8_t>& file, const std::vector<int>& battles, std::ostream& out) {
  for (const int k : battles) {
    stepfigures::Begin();
    const BattleSummary s = ReplayBattle(BattleAt(file, k), k, false);
    const bool fatal = !s.fatal.empty();
    // End is called after a fatal error too, because it also takes the observers off.
    for (const stepfigures::StepFigures& step : stepfigures::End(!fatal)) {
      out << StepJson(k, step) << "\n";
    }
    if (fatal) {
      out << "{\"battle\":" << k << ",\"fatal\":" << JsonString(s.fatal);
      if (!s.cause.empty()) out << ",\"cause\":" << JsonString(s.cause);
      out << ",\"inStep\":" << s.steps << "}\n";
      // The fatal error ended the run, so the remaining battles cannot be replayed in it.
      return 1;
    }
  }
  return 0;
}

// The event names and the limits quoted here (30, 35, 19) repeat those in step_figures.cpp and
// must change with them.
const char* const kStepsHelp =
    "\n"
    "--steps replays the battles as the report does and writes one JSON line per combat step,\n"
    "with the figures as the step leaves them. Step keys: battle; step (1 to the battle's\n"
    "steps); range (the distance in pixels; the screen shows hundreds of metres); left and right,\n"
    "each with shield, damage, crew, store (torpedoes or fighters in the store; fighters out are\n"
    "not in it), fightersOut (fighters in flight), torpedoes (those that flew in the step: a\n"
    "torpedo flies to its end in the step of its launch, so none is ever in flight between\n"
    "steps), beamShots (beams that fired, at the enemy or at a fighter), torpedoHits,\n"
    "fighterLaunches, strikes (fighters that struck the enemy); events, each an object with\n"
    "event, side (\"left\" or \"right\"; none for the end) and count where it counts something:\n"
    "  first beam shot   the side's first step in which a beam charge dropped (a charge grows by\n"
    "                    at most 1 a step and drops to 0 only when its beam fires)\n"
    "  torpedo launch    count launchers that stand at 1 after the step, from a count above 30\n"
    "  torpedo hit/miss  count by each torpedo's own draw (bounds 1 to 100; a hit from 35), the\n"
    "                    left side's torpedoes first: the state does not tell a hit from a miss\n"
    "  fighter launch    a fighter out at its carrier's x plus 4 towards the enemy, where only a\n"
    "                    fighter launched in the step stands (one lost in the same step's\n"
    "                    dogfight is not seen)\n"
    "  fighter strike    count outbound fighters within 19 of the enemy's x after the move,\n"
    "                    with those lost in a dogfight right after they struck\n"
    "  shield down       the shield fell from above 0 to 0 or below\n"
    "  captured          the crew fell below 1\n"
    "  destroyed         the damage reached the side's limit (100, or 151 for owner 2)\n"
    "  fighters home     (last step) count fighters still out, which the ending puts back into\n"
    "                    the store: the report's ammo is the last step's store plus this count\n"
    "  end               (last step) the battle ended\n"
    "A battle that stops with a fatal error gets the lines of its steps that ended, then one line\n"
    "with battle, fatal, cause and inStep, and the report stops.\n";

}  // namespace report
