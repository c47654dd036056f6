#include "tools/report/report_lib.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "platform/common/run_state.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tools/common/whole_number.h"
#include "viewer/combat/combat.h"
#include "viewer/combat/random.h"
#include "viewer/core/battle_fields.h"
#include "viewer/core/bytes.h"
#include "viewer/startup/fresh_run.h"

namespace report {
namespace {

// The battle being replayed, as the draw observer sees it.
int64_t drawsMade = 0;
std::vector<TraceDraw>* traceSink = nullptr;

void CountDraw(zem::i16 low, zem::i16 high, zem::i32 index, zem::i16 result) {
  ++drawsMade;
  if (traceSink != nullptr) {
    traceSink->push_back({drawsMade, zem::stepCount, low, high, index, result});
  }
}

SideFigures Figures(zem::i16 shield, zem::i16 damage, zem::i16 crew, zem::i16 ammo) {
  return {shield, damage, crew, ammo};
}

std::string Outcome(const zem::BattleRecordFields& r) {
  std::vector<std::string> parts;
  if (r.leftDamage >= zem::leftDamageLimit) parts.push_back("left destroyed");
  if (r.rightDamage >= zem::rightDamageLimit) parts.push_back("right destroyed");
  if (r.leftCrew < 1) parts.push_back("left captured");
  if (r.rightCrew < 1) parts.push_back("right captured");
  if (parts.empty()) return zem::combatEndedByEscape ? "escape" : "time";
  std::string joined;
  for (const std::string& p : parts) joined += (joined.empty() ? "" : ", ") + p;
  return joined;
}

bool Lost(const BattleSummary& s, const char* side) {
  const std::string destroyed = std::string(side) + " destroyed";
  const std::string captured = std::string(side) + " captured";
  return s.outcome.find(destroyed) != std::string::npos ||
         s.outcome.find(captured) != std::string::npos;
}

std::string Winner(const BattleSummary& s) {
  if (!s.fatal.empty()) return "-";
  const bool leftLost = Lost(s, "left");
  const bool rightLost = Lost(s, "right");
  if (leftLost == rightLost) return "neither";
  return leftLost ? "right" : "left";
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string SideJson(const SideFigures& f) {
  std::ostringstream out;
  out << "\"shield\":" << f.shield << ",\"damage\":" << f.damage << ",\"crew\":" << f.crew
      << ",\"ammo\":" << f.ammo;
  return out.str();
}

}  // namespace

void StartReportRun(int player) {
  zem::StartFreshRun({.player = static_cast<zem::i16>(player)});
}

BattleSummary ReplayBattle(const zem::BattleRecordFields& record, int battle, bool trace) {
  BattleSummary summary;
  summary.battle = battle;
  drawsMade = 0;
  traceSink = trace ? &summary.trace : nullptr;
  zem::randomDrawObserver = CountDraw;
  zem::BattleRecord = record;
  // One key for the final key wait; the steps' polls never wait, so they do not take it.
  platform::headless::SetKeyScript("SPACE");
  try {
    zem::RunCombat();
  } catch (const platform::headless::RunEnded& ended) {
    summary.fatal = platform::internal::ReportedFatalMessage();
    if (summary.fatal.empty()) {
      summary.fatal = "the run ended with status " + std::to_string(ended.status);
    }
  }
  zem::randomDrawObserver = nullptr;
  traceSink = nullptr;

  const zem::BattleRecordFields& r = zem::BattleRecord;
  summary.steps = zem::stepCount;
  summary.draws = drawsMade;
  summary.randomIndex = zem::randomIndex;
  summary.left = Figures(r.leftShield, r.leftDamage, r.leftCrew, r.leftAmmo);
  summary.right = Figures(r.rightShield, r.rightDamage, r.rightCrew, r.rightAmmo);
  summary.rightBeamType = r.rightBeamType;
  summary.outcome = summary.fatal.empty() ? Outcome(r) : "fatal";
  return summary;
}

int BattleCount(const std::vector<uint8_t>& file) {
  uint8_t word[zem::kBattleCountSize] = {0, 0};
  std::copy_n(file.begin(), std::min<std::size_t>(zem::kBattleCountSize, file.size()), word);
  return zem::LittleEndian16(word);
}

zem::BattleRecordFields BattleAt(const std::vector<uint8_t>& file, int k) {
  uint8_t bytes[zem::kBattleRecordSize] = {};
  const int64_t start = zem::BattleRecordOffset(k);
  for (int i = 0; i < zem::kBattleRecordSize; ++i) {
    const int64_t at = start + i;
    if (at >= 0 && at < static_cast<int64_t>(file.size())) bytes[i] = file[at];
  }
  return zem::DecodeBattleRecord(bytes);
}

std::string SummaryJson(const BattleSummary& s) {
  std::ostringstream out;
  out << "{\"battle\":" << s.battle << ",\"steps\":" << s.steps << ",\"draws\":" << s.draws
      << ",\"randomIndex\":" << s.randomIndex << ",\"left\":{" << SideJson(s.left) << "}"
      << ",\"right\":{" << SideJson(s.right) << ",\"beamType\":" << s.rightBeamType << "}"
      << ",\"outcome\":" << JsonString(s.outcome);
  if (!s.fatal.empty()) out << ",\"fatal\":" << JsonString(s.fatal);
  out << "}";
  return out.str();
}

std::string TraceJson(const TraceDraw& d) {
  std::ostringstream out;
  out << "{\"draw\":" << d.draw << ",\"step\":" << d.step << ",\"low\":" << d.low
      << ",\"high\":" << d.high << ",\"index\":" << d.index << ",\"result\":" << d.result << "}";
  return out.str();
}

std::string SummaryTable(const std::vector<BattleSummary>& summaries) {
  std::ostringstream out;
  char line[200];
  std::snprintf(line, sizeof line, "%-6s  %-7s  %5s  %-32s  %-23s  %-23s\n", "battle", "winner",
                "steps", "ended", "left S/D/C/A", "right S/D/C/A");
  out << line;
  for (const BattleSummary& s : summaries) {
    char left[40];
    char right[40];
    std::snprintf(left, sizeof left, "%d/%d/%d/%d", s.left.shield, s.left.damage, s.left.crew,
                  s.left.ammo);
    std::snprintf(right, sizeof right, "%d/%d/%d/%d", s.right.shield, s.right.damage, s.right.crew,
                  s.right.ammo);
    const std::string ended = s.fatal.empty() ? s.outcome : "fatal: " + s.fatal;
    std::snprintf(line, sizeof line, "%-6d  %-7s  %5d  %-32s  %-23s  %-23s\n", s.battle,
                  Winner(s).c_str(), s.steps, ended.c_str(), left, right);
    out << line;
  }
  return out.str();
}

bool ParseReportArguments(const std::vector<std::string>& args, ReportOptions& options,
                          std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--trace") {
      options.trace = true;
    } else if (a == "--text") {
      options.text = true;
    } else if (a == "--battle" || a == "--player") {
      int value = 0;
      if (i + 1 >= args.size() || !tools::ParseWholeNumber(args[i + 1], value)) {
        error = a + " needs a whole number";
        return false;
      }
      ++i;
      if (a == "--battle") {
        if (value < 1 || value > 32767) {
          error = "--battle must be 1 to 32767";
          return false;
        }
        options.battle = value;
      } else {
        if (value < -32768 || value > 32767) {
          error = "--player must be a signed 16-bit number";
          return false;
        }
        options.player = value;
      }
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      error = "unknown option " + a;
      return false;
    } else if (options.file.empty()) {
      options.file = a;
    } else {
      error = "only one battle file may be given";
      return false;
    }
  }
  if (options.file.empty()) {
    error = "no battle file given";
    return false;
  }
  return true;
}

int RunReport(const ReportOptions& options, std::ostream& out, std::ostream& err) {
  std::ifstream in(options.file, std::ios::binary);
  if (!in) {
    err << "zem-report: cannot read " << options.file << "\n";
    return 2;
  }
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  std::vector<int> battles;
  if (options.battle) {
    battles.push_back(*options.battle);
  } else {
    for (int k = 1; k <= BattleCount(file); ++k) battles.push_back(k);
  }

  StartReportRun(options.player);
  std::vector<BattleSummary> summaries;
  int status = 0;
  for (const int k : battles) {
    BattleSummary s = ReplayBattle(BattleAt(file, k), k, options.trace && !options.text);
    if (!options.text) {
      for (const TraceDraw& d : s.trace) out << TraceJson(d) << "\n";
      out << SummaryJson(s) << "\n";
    }
    const bool fatal = !s.fatal.empty();
    // The kept summaries hold no draws: clear() alone would keep every battle's room for them,
    // gigabytes over a large file.
    s.trace = {};
    summaries.push_back(std::move(s));
    if (fatal) {
      // The viewer's run has ended; battles after this one would never be shown.
      status = 1;
      break;
    }
  }
  if (options.text) out << SummaryTable(summaries);
  return status;
}

}  // namespace report
