// The page's odds worker: zem-report's odds, compiled for a Web Worker (odds_worker.js). The
// worker writes the game's files into the current folder of this module's file system (the
// font, the pictures, the weapon tables and the battle file) and asks for one battle's odds;
// the answer is the report's own JSON line, so that the page shows what zem-report --odds says.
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

}  // namespace

extern "C" {

// The odds of battle `battle` of the battle file `file` for player `player`: a JSON object with
// the report's exit status, its output (one JSON line, or none when the run could not start)
// and what it told the terminal. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* zem_odds_of_battle(const char* file, int battle, int player) {
  report::ReportOptions options;
  options.odds = true;
  options.battle = battle;
  options.player = player;
  options.file = file;
  std::ostringstream out;
  std::ostringstream err;
  report::SetOddsProgress(StartsDone);
  const int status = report::RunReport(options, out, err);
  report::SetOddsProgress(nullptr);
  answer = "{\"status\":" + std::to_string(status) + ",\"out\":" + report::JsonString(out.str()) +
           ",\"err\":" + report::JsonString(err.str()) + "}";
  return answer.c_str();
}
}
