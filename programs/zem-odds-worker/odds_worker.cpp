// The page's report worker: zem-report's odds and step figures, compiled for a Web Worker
// (odds_worker.js). The worker writes the game's files into the current folder of this module's
// file system (the font, the pictures, the weapon tables and the battle file) and asks for one
// battle's odds or steps; the answer is the report's own JSON lines, so that the page shows what
// zem-report --odds and zem-report --steps say.
#include <emscripten.h>

#include <sstream>
#include <string>

#include "tools/report/odds.h"
#include "tools/report/report_lib.h"

namespace {

std::string answer;

void StartsDone(int done) {
  EM_ASM({ postMessage({progress : $0}); }, done);
}

// Runs the report and keeps its answer: its exit status, its output and what it told the
// terminal, as one JSON object.
void Answer(const report::ReportOptions& options) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = report::RunReport(options, out, err);
  answer = "{\"status\":" + std::to_string(status) + ",\"out\":" + report::JsonString(out.str()) +
           ",\"err\":" + report::JsonString(err.str()) + "}";
}

// The report of battle `battle` of the battle file `file`, for player `player`.
report::ReportOptions OptionsFor(const char* file, int battle, int player) {
  report::ReportOptions options;
  options.battle = battle;
  options.player = player;
  options.file = file;
  return options;
}

}  // namespace

extern "C" {

// The odds of battle `battle` of the battle file `file` for player `player`: a JSON object with
// the report's exit status, its output (one JSON line, or none when the run could not start)
// and what it told the terminal. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* zem_odds_of_battle(const char* file, int battle, int player) {
  report::ReportOptions options = OptionsFor(file, battle, player);
  options.odds = true;
  report::SetOddsProgress(StartsDone);
  Answer(options);
  report::SetOddsProgress(nullptr);
  return answer.c_str();
}

// The figures and events of battle `battle` step by step, as zem-report --steps gives them: the
// same JSON object, whose output holds one line per step. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* zem_steps_of_battle(const char* file, int battle, int player) {
  report::ReportOptions options = OptionsFor(file, battle, player);
  options.steps = true;
  Answer(options);
  return answer.c_str();
}
}
