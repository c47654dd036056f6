// The battle report: replays the battles of a battle file with the viewer's own RunCombat on the
// headless backend, with pacing off, and sums up each battle. The replays of one report are one
// run of the viewer: the weapon records read last, the torpedo shape toggles and the music state
// carry over from one battle to the next, as they do when a player watches them in order.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/core/state.h"

namespace report {

struct SideFigures {
  int shield = 0;
  int damage = 0;
  int crew = 0;
  int ammo = 0;
};

// One RandomDraw: its number in the battle (from 1), the combat step it was made in (0 during
// the set-up, the last step's number during the ending), its bounds, the table entry and result.
struct TraceDraw {
  int64_t draw = 0;
  int step = 0;
  int low = 0;
  int high = 0;
  int32_t index = 0;
  int result = 0;
};

struct BattleSummary {
  int battle = 0;
  int steps = 0;      // stepCount when the loop ended
  int64_t draws = 0;  // RandomDraw calls from the set-up to the end of the ending
  int32_t randomIndex = 0;
  SideFigures left;
  SideFigures right;
  int rightBeamType = 0;
  // How the battle ended, from the final figures: "left destroyed", "right captured", ... joined
  // by ", ", or "time" when neither side was destroyed or captured.
  std::string outcome;
  // The fatal-error stop's message when the viewer's code stopped during this battle, and the
  // cause it gave (which file, which number).
  std::string fatal;
  std::string cause;
  // The combatants' names as the record holds them, without the fill after them.
  std::string leftName;
  std::string rightName;
  std::vector<TraceDraw> trace;  // only when asked for
};

// Starts a run as the viewer's start-up leaves it, in the current directory, without the
// launcher's files: a fresh platform run with pacing off, the global state reset, PlayerNumber,
// the graphics screen, the built-in palette and the glyph font TECH.MOF. Without `keepPixels` the
// screen keeps no pixels (platform::SetPixelsKept), which changes nothing of the summaries or
// traces and saves most of the work; the setting stays for later runs until changed.
void StartReportRun(int player, bool keepPixels = true);

// Loads the record into BattleRecord as the browser does and plays it with RunCombat; the
// final key wait is answered at once. After a fatal error the run has ended: start a new one
// before replaying again.
BattleSummary ReplayBattle(const zem::BattleRecordFields& record, int battle, bool trace);

// Record k (from 1) of a battle file's bytes, and its count; bytes past the end read as zero,
// as the viewer reads them.
int BattleCount(const std::vector<uint8_t>& file);
zem::BattleRecordFields BattleAt(const std::vector<uint8_t>& file, int k);

// "left" or "right" when that side destroyed or captured the other, "neither" when both sides or
// none were lost, "-" after a fatal error.
std::string Winner(const BattleSummary& summary);

// One JSON object. The names, the winner (null after a fatal error) and the fatal error's cause
// come after the figures, so that readers of the earlier keys read on as before.
std::string SummaryJson(const BattleSummary& summary);
std::string TraceJson(const TraceDraw& draw);
// A JSON string of the text; for tables, the text with control characters shown as '?' and
// blanks added up to `width` characters.
std::string JsonString(std::string_view text);
std::string TableCell(std::string_view text, std::size_t width);
// A table for people: names, winner, how it ended, steps, final figures, and a legend.
std::string SummaryTable(const std::vector<BattleSummary>& summaries);

// The usage line and the options, for --help and after a wrong command line.
extern const char* const kReportUsage;
extern const char* const kReportHelp;

struct ReportOptions {
  bool help = false;
  bool trace = false;
  bool text = false;
  std::optional<int> battle;
  int player = 1;
  bool pixels = false;  // keep the screen's pixels, as the viewer does (slower, the same output)
  bool odds = false;    // each battle's odds over every start of the chance walk
  bool steps = false;   // each battle's figures and events step by step
  std::string file;
};

// Parses the command line (without the program name); false with a message on an error.
bool ParseReportArguments(const std::vector<std::string>& args, ReportOptions& options,
                          std::string& error);

// The whole report: replays battles 1 to count in order (or battle K alone) and writes one
// JSON line per battle, each preceded by its trace lines when asked, or the table. A fatal error
// ends the viewer's run, so the report stops after the battle that met it; one during the run's
// start-up (a font that cannot be opened) stops it before the first battle. What the viewer's
// code tells the terminal (causes, warnings about data files) goes to `err`. Returns the exit
// status: 0, 1 after a fatal error, 2 when the file cannot be read. The pixel setting is put back
// as it was.
int RunReport(const ReportOptions& options, std::ostream& out, std::ostream& err);

}  // namespace report
