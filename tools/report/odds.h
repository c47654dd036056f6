// The odds of a battle: its record replayed from every start of the chance walk, each replay from
// the run state in which the battle's own replay starts, with nothing but the seed changed.
//
// The walk has 119 starts. A seed s from 0 to 118 makes the first draw use table entry s + 1, so
// the seeds 0 to 118 give the 119 starts, and start s is replayed with the seed s written into
// the record. Every other seed starts at one of them: from 119 up the first draw uses entry 1,
// as seed 0's does (start 0), and a negative seed starts where its remainder by 119 (taken from 0
// to 118) does.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "tools/report/report_lib.h"

namespace report {

constexpr int kWalkStarts = 119;

// The start (0 to 118) whose walk the seed gives.
int WalkStartOfSeed(zem::i32 seed);

// The starts that ended one way.
struct OddsOutcome {
  std::string outcome;  // as the report says it: "right captured", "left destroyed", "time", ...
  std::string winner;   // "left", "right" or "neither"; "-" for starts that stopped fatally
  std::vector<int> seeds;
  int fewestSteps = 0;
  int mostSteps = 0;
};

struct BattleOdds {
  int battle = 0;
  std::string leftName;
  std::string rightName;
  int left = 0;  // starts won by each side, and by neither
  int right = 0;
  int neither = 0;
  int fatal = 0;  // starts that met a fatal error
  // The message and cause of the first start that met one (the seed with the lowest number).
  std::string fatalMessage;
  std::string fatalCause;
  // Most starts first, then by the outcome's text; fatal starts last.
  std::vector<OddsOutcome> outcomes;
  // Over the starts that did not stop fatally (0 when all did); the median of an even count is
  // the lower of the two middle values.
  int fewestSteps = 0;
  int medianSteps = 0;
  int mostSteps = 0;
  std::vector<int> startSteps;  // the steps each start ran, by seed (where a fatal one stopped)
  // The battle's own replay, with the record's own seed, and the start that seed gives.
  BattleSummary own;
  zem::i32 ownSeed = 0;
  int ownStart = 0;
  int ownOutcomeStarts = 0;        // starts that ended as the own replay did
  std::vector<std::string> notes;  // what the own replay told the terminal
};

// Replays the record from every start and then with its own seed, each from the run state found
// on entry; leaves the run as the own replay leaves it, so that the next battle's odds start
// where the report's plain replay of it would. A start that meets a fatal error ends the run: a
// new one is started (`player`, `pixels` as StartReportRun takes them) and the state put back.
BattleOdds OddsOfBattle(const zem::BattleRecordFields& record, int battle, int player, bool pixels);

std::string OddsJson(const BattleOdds& odds);
// A table for people: one row per battle, the outcomes under it, and a legend.
std::string OddsTable(const std::vector<BattleOdds>& odds);
extern const char* const kOddsHelp;

// The odds of the battles in order, as JSON lines or the table. The run's terminal notes (those
// of its start-up and of each battle's own replay; not those of the starts) go to `err`. Stops
// after a battle whose own replay met a fatal error, as the plain report does (status 1).
int RunOdds(const std::vector<uint8_t>& file, const std::vector<int>& battles, int player,
            bool pixels, bool text, std::ostream& out, std::ostream& err);

}  // namespace report
