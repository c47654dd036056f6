/*
 * Replays a battle once for each of the 119 starts and once more with its own seed, tallies how
 * the replays ended, and writes the tallies as JSON lines or a table. RunOdds takes the battles in
 * order: OddsOfBattle does the replays and the counting, and its result goes to OddsJson at once
 * or waits for OddsTable. The replays share the viewer's global run state, so a snapshot taken on
 * entry is restored before each of them. A run must have been started beforehand, and the own
 * replay comes last because the state it leaves is where the next battle begins.
 */
#include "tools/report/odds.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <sstream>

#include "platform/common/run_state.h"
#include "platform/headless/headless.h"
#include "tools/replay/run_snapshot.h"

namespace report {
namespace {

void (*progressObserver)(int) = nullptr;

// Replays one start from the snapshot; after a fatal error, whose run has ended, a new run is
// started and the snapshot put back into it, so that the next start finds what this one found.
BattleSummary ReplayFrom(const replay::RunSnapshot& snapshot, zem::BattleRecordFields record,
                         int battle, int player, bool pixels) {
  // Restoring comes before the replay, not after it, so whatever the previous start left behind, a
  // fresh run included, cannot reach this one.
  replay::RestoreRunSnapshot(snapshot);
  BattleSummary summary = ReplayBattle(record, battle, false);
  if (!summary.fatal.empty()) {
    try {
      StartReportRun(player, pixels);
    } catch (const platform::headless::RunEnded&) {
      // The folder changed under the report (the font is gone): the state is put back all the
      // same, and every later start meets the same error and says so.
    }
  }
  return summary;
}

// The median of sorted values: the middle one, or the lower middle one of an even count.
int Median(const std::vector<int>& sorted) {
  // The index (n - 1) / 2 is 2 for five values and 1 for four. The size is unsigned, so without
  // the empty case 0 - 1 would wrap to a huge index.
  return sorted.empty() ? 0 : sorted[(sorted.size() - 1) / 2];
}

std::string NumberList(const std::vector<int>& numbers) {
  std::string list;
  for (const int s : numbers) {
    if (!list.empty()) list += ',';
    list += std::to_string(s);
  }
  return list;
}

}  // namespace

void SetOddsProgress(void (*observer)(int startsDone)) {
  progressObserver = observer;
}

int WalkStartOfSeed(zem::i32 seed) {
  // Seeds from 119 up give 0, not their remainder: 120 gives 0, not 1.
  if (seed >= 0) return seed < kWalkStarts ? seed : 0;
  // In C++ the remainder of a negative number is zero or negative, hence the added 119: -1 becomes
  // 118. The second remainder is for exact multiples, where -119 gives 0 + 119 and must come back
  // to 0.
  return ((seed % kWalkStarts) + kWalkStarts) % kWalkStarts;
}

BattleOdds OddsOfBattle(const zem::BattleRecordFields& record, int battle, int player,
                        bool pixels) {
  BattleOdds odds;
  odds.battle = battle;
  const replay::RunSnapshot before = replay::TakeRunSnapshot();
  // The map keeps its entries in order of their key, which is the text order that the stable sort
  // below preserves between equal counts.
  std::map<std::string, OddsOutcome> byOutcome;
  // Holds the steps of the non-fatal starts alone; odds.startSteps takes all 119, so that its
  // index is the seed.
  std::vector<int> steps;
  for (int seed = 0; seed < kWalkStarts; ++seed) {
    zem::BattleRecordFields start = record;
    start.seed = seed;
    const BattleSummary s = ReplayFrom(before, start, battle, player, pixels);
    const bool fatal = !s.fatal.empty();
    // Fatal starts share the empty key, whatever their messages. No other outcome can fall on it,
    // since Outcome returns at least "time" or "escape".
    OddsOutcome& o = byOutcome[fatal ? std::string() : s.outcome];
    // No seeds yet means that the entry was just made. Its step figures start from this replay, as
    // a fewest of 0 would never be raised by std::min.
    if (o.seeds.empty()) {
      o.outcome = fatal ? "fatal" : s.outcome;
      o.winner = Winner(s);
      o.fewestSteps = o.mostSteps = s.steps;
    }
    o.seeds.push_back(seed);
    odds.startSteps.push_back(s.steps);
    // Called ahead of the fatal case's continue, so that the count reaches 119 even when starts
    // fail.
    if (progressObserver != nullptr) progressObserver(seed + 1);
    o.fewestSteps = std::min(o.fewestSteps, static_cast<int>(s.steps));
    o.mostSteps = std::max(o.mostSteps, static_cast<int>(s.steps));
    if (fatal) {
      if (odds.fatal++ == 0) {
        odds.fatalMessage = s.fatal;
        odds.fatalCause = s.cause;
      }
      // A fatal start counts for no winner and in no overall step figure, so left, right, neither
      // and fatal add up to 119.
      continue;
    }
    steps.push_back(s.steps);
    const std::string winner = Winner(s);
    if (winner == "left") ++odds.left;
    if (winner == "right") ++odds.right;
    if (winner == "neither") ++odds.neither;
  }
  std::sort(steps.begin(), steps.end());
  if (!steps.empty()) {
    odds.fewestSteps = steps.front();
    odds.medianSteps = Median(steps);
    odds.mostSteps = steps.back();
  }
  for (auto& [key, o] : byOutcome) odds.outcomes.push_back(std::move(o));
  // Groups of 50 "time", 30 "left captured" and 30 "right captured" starts keep that order, the
  // equal ones by their text; a fatal group goes last whatever its size.
  std::stable_sort(odds.outcomes.begin(), odds.outcomes.end(),
                   [](const OddsOutcome& a, const OddsOutcome& b) {
                     const bool aFatal = a.winner == "-";
                     const bool bFatal = b.winner == "-";
                     if (aFatal != bFatal) return bFatal;
                     return a.seeds.size() > b.seeds.size();
                   });

  // The battle's own replay last, so that the run goes on from where it leaves it.
  replay::RestoreRunSnapshot(before);
  // Counted here and not on entry, because the starts may have added notes of their own and a
  // restart drops the earlier ones; only what the own replay adds is copied below.
  const std::size_t notesBefore = platform::internal::TerminalNotes().size();
  // Called directly, not through ReplayFrom: after a fatal error here no new run is started, and
  // RunOdds stops on it.
  odds.own = ReplayBattle(record, battle, false);
  const std::vector<std::string>& notes = platform::internal::TerminalNotes();
  odds.notes.assign(notes.begin() + static_cast<std::ptrdiff_t>(notesBefore), notes.end());
  odds.leftName = odds.own.leftName;
  odds.rightName = odds.own.rightName;
  odds.ownSeed = record.seed;
  odds.ownStart = WalkStartOfSeed(record.seed);
  // Compared with the displayed outcome, which is "fatal" for the fatal group, and not with its
  // empty map key.
  const std::string ownKey = odds.own.fatal.empty() ? odds.own.outcome : "fatal";
  for (const OddsOutcome& o : odds.outcomes) {
    if (o.outcome == ownKey) odds.ownOutcomeStarts = static_cast<int>(o.seeds.size());
  }
  return odds;
}

std::string OddsJson(const BattleOdds& d) {
  std::ostringstream out;
  out << "{\"battle\":" << d.battle << ",\"starts\":" << kWalkStarts
      << ",\"winners\":{\"left\":" << d.left << ",\"right\":" << d.right
      << ",\"neither\":" << d.neither << "}";
  if (d.fatal > 0) {
    out << ",\"fatal\":{\"starts\":" << d.fatal << ",\"message\":" << JsonString(d.fatalMessage);
    if (!d.fatalCause.empty()) out << ",\"cause\":" << JsonString(d.fatalCause);
    out << "}";
  }
  out << ",\"outcomes\":[";
  for (std::size_t i = 0; i < d.outcomes.size(); ++i) {
    const OddsOutcome& o = d.outcomes[i];
    out << (i == 0 ? "" : ",") << "{\"outcome\":" << JsonString(o.outcome)
        << ",\"winner\":" << (o.winner == "-" ? "null" : JsonString(o.winner))
        << ",\"starts\":" << o.seeds.size() << ",\"fewestSteps\":" << o.fewestSteps
        << ",\"mostSteps\":" << o.mostSteps << ",\"seeds\":[" << NumberList(o.seeds) << "]}";
  }
  out << "],\"steps\":{\"fewest\":" << d.fewestSteps << ",\"median\":" << d.medianSteps
      << ",\"most\":" << d.mostSteps << "},\"startSteps\":[" << NumberList(d.startSteps) << "]";
  const BattleSummary& own = d.own;
  const bool ownFatal = !own.fatal.empty();
  out << ",\"own\":{\"seed\":" << d.ownSeed << ",\"start\":" << d.ownStart
      << ",\"outcome\":" << JsonString(ownFatal ? "fatal" : own.outcome)
      << ",\"winner\":" << (ownFatal ? "null" : JsonString(Winner(own)))
      << ",\"steps\":" << own.steps << ",\"asIn\":" << d.ownOutcomeStarts;
  // A fatal own replay met what its start met: the message stands once, in "fatal".
  out << "},\"leftName\":" << JsonString(d.leftName) << ",\"rightName\":" << JsonString(d.rightName)
      << "}";
  return out.str();
}

// "right captured in step 335, as in 41 of 119 starts"
static std::string OwnSentence(const BattleOdds& d) {
  const BattleSummary& own = d.own;
  // The message itself stands once, on the fatal starts' line under the row.
  const std::string how = own.fatal.empty() ? own.outcome : "stopped fatally";
  return how + " in step " + std::to_string(own.steps) + ", as in " +
         std::to_string(d.ownOutcomeStarts) + " of " + std::to_string(kWalkStarts) + " starts";
}

std::string OddsTable(const std::vector<BattleOdds>& odds) {
  constexpr std::size_t kNameWidth = 20;
  std::ostringstream out;
  char line[400];
  std::snprintf(line, sizeof line, "%-6s  %s  %s  %5s  %5s  %7s  %5s  %6s  %6s  %5s  %s\n",
                "battle", TableCell("left", kNameWidth).c_str(),
                TableCell("right", kNameWidth).c_str(), "left", "right", "neither", "fatal",
                "fewest", "median", "most", "this battle");
  out << line;
  for (const BattleOdds& d : odds) {
    // The widths repeat those of the heading above and must change with them. The names are padded
    // by TableCell because printf widths count bytes, and a name may hold two-byte characters.
    std::snprintf(line, sizeof line, "%-6d  %s  %s  %5d  %5d  %7d  %5d  %6d  %6d  %5d  %s\n",
                  d.battle, TableCell(d.leftName, kNameWidth).c_str(),
                  TableCell(d.rightName, kNameWidth).c_str(), d.left, d.right, d.neither, d.fatal,
                  d.fewestSteps, d.medianSteps, d.mostSteps, OwnSentence(d).c_str());
    out << line;
    for (const OddsOutcome& o : d.outcomes) {
      // The fatal group has one row, which shows the message of its first start even if others
      // stopped differently.
      const std::string how = o.winner == "-" ? "fatal: " + d.fatalMessage : o.outcome;
      std::snprintf(line, sizeof line, "%-6s    %-40s  %3zu starts, steps %d to %d\n", "",
                    how.c_str(), o.seeds.size(), o.fewestSteps, o.mostSteps);
      out << line;
    }
  }
  out << "\n"
         "left, right      the starts (of 119) each side won, by destroying or capturing the "
         "other\n"
         "neither          the starts in which both sides or none were lost\n"
         "fatal            the starts that stopped with a fatal error (its message is shown once)\n"
         "fewest .. most   the fewest, median and most steps over the starts that did not stop\n"
         "this battle      how the battle's own seed ended, and in how many starts it ends so\n"
         "under each row   every way the starts ended, with their count and their steps\n";
  return out.str();
}

int RunOdds(const std::vector<uint8_t>& file, const std::vector<int>& battles, int player,
            bool pixels, bool text, std::ostream& out, std::ostream& err) {
  // The start-up's notes; later ones come with each battle, as a restart forgets the earlier.
  for (const std::string& note : platform::internal::TerminalNotes()) {
    err << "zem-report: " << note << "\n";
  }
  std::vector<BattleOdds> all;
  int status = 0;
  for (const int k : battles) {
    BattleOdds odds = OddsOfBattle(BattleAt(file, k), k, player, pixels);
    for (const std::string& note : odds.notes) err << "zem-report: " << note << "\n";
    // Written battle by battle, so a fatal stop later on leaves the earlier lines in place.
    if (!text) out << OddsJson(odds) << "\n";
    const bool fatal = !odds.own.fatal.empty();
    all.push_back(std::move(odds));
    // Only the own replay's fatal error ends the loop; for starts that met one, ReplayFrom has
    // already dealt with the ended run.
    if (fatal) {
      status = 1;
      break;
    }
  }
  if (text) out << OddsTable(all);
  return status;
}

// The 119 and 118 here and in the table's legend are plain text and do not follow kWalkStarts. The
// extern declaration in odds.h gives this constant external linkage, which a const pointer lacks
// by default.
const char* const kOddsHelp =
    "\n"
    "--odds replays each battle from every one of the 119 starts of the chance walk, changing\n"
    "nothing but the seed, each from the run state in which the report's own replay of that\n"
    "battle starts. Start s is the seed s (0 to 118), whose first draw uses table entry s + 1;\n"
    "every seed from 119 up starts as seed 0 does, and a negative seed as its remainder by 119\n"
    "taken from 0 to 118 (-1 as 118). The battle's own replay follows its starts, so the next\n"
    "battle starts from the state it leaves. One JSON line per battle, or a table with --text.\n"
    "\n"
    "Odds keys: battle; starts (119); winners (left, right, neither: the starts each side won by\n"
    "destroying or capturing the other, and those where both or none were lost); fatal (only\n"
    "when some starts stopped with a fatal error: starts, message and cause of the first, said\n"
    "once); outcomes (each way the starts ended: outcome as the report says it, winner, or null\n"
    "for fatal starts, starts, fewestSteps, mostSteps, seeds); steps (fewest, median, most over\n"
    "the starts that did not stop; the lower middle value of an even count); startSteps (the\n"
    "steps of each start, by seed; where a fatal one stopped); own (the record's seed, the\n"
    "start it gives, outcome (\"fatal\" when it stopped), winner, steps, asIn: how many starts\n"
    "ended the same way); leftName, rightName. A battle whose own replay stops with a fatal\n"
    "error ends the report, as without --odds (exit status 1).\n";

}  // namespace report
