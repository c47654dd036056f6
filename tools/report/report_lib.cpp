/*
 * Replays battles through the viewer's own combat code without a screen and turns what they leave
 * in its global state into JSON lines or a table. RunReport reads the file, starts a run and hands
 * the battles to RunOdds, to RunSteps or to its own loop. That loop and the odds both use
 * ReplayBattle, which stores the record in zem::BattleRecord, calls zem::RunCombat and reads the
 * result back from globals. StartReportRun must come first, and the order of the battles matters
 * since state carries over. Fatal errors arrive as RunEnded exceptions and become text in the
 * summary and exit status 1.
 */
#include "tools/report/report_lib.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "platform/common/run_state.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tools/common/whole_number.h"
#include "tools/report/odds.h"
#include "tools/report/steps.h"
#include "viewer/combat/combat.h"
#include "viewer/combat/random.h"
#include "viewer/core/battle_fields.h"
#include "viewer/core/bytes.h"
#include "viewer/core/terminal_notes.h"
#include "viewer/startup/fresh_run.h"

namespace report {
namespace {

// The battle being replayed: the draw count where it started, and the trace when one is asked
// for (the observer is set only then).
int64_t drawsBefore = 0;
// Points into the summary that ReplayBattle is filling, and is null whenever no trace is being
// taken. TraceDrawMade does not check it, so the observer may be installed only while this is set.
std::vector<TraceDraw>* traceSink = nullptr;

// The battle file RunReport replays, for the terminal's account of a battle past its end.
std::string reportFile;
// Capped at INT32_MAX for larger files. It has meaning only while reportFile is not empty;
// RunReport sets both together and clears the name before it returns.
zem::i32 reportFileLength = 0;

void TraceDrawMade(zem::i16 low, zem::i16 high, zem::i32 index, zem::i16 result) {
  traceSink->push_back(
      {zem::randomDrawsMade - drawsBefore, zem::stepCount, low, high, index, result});
}

SideFigures Figures(zem::i16 shield, zem::i16 damage, zem::i16 crew, zem::i16 ammo) {
  return {shield, damage, crew, ammo};
}

// Several parts can hold at once: left damage at its limit and a right crew of 0 give "left
// destroyed, right captured". Lost searches for these exact words, so a changed wording has to be
// changed there too.
std::string Outcome(const zem::BattleRecordFields& r) {
  std::vector<std::string> parts;
  if (r.leftDamage >= zem::leftDamageLimit) parts.push_back("left destroyed");
  if (r.rightDamage >= zem::rightDamageLimit) parts.push_back("right destroyed");
  if (r.leftCrew < 1) parts.push_back("left captured");
  if (r.rightCrew < 1) parts.push_back("right captured");
  // Reached when nobody lost. Both texts are non-empty, so the result is never empty, which
  // OddsOfBattle needs because it keeps the empty key for the fatal starts.
  if (parts.empty()) return zem::combatEndedByEscape ? "escape" : "time";
  std::string joined;
  for (const std::string& p : parts) joined += (joined.empty() ? "" : ", ") + p;
  return joined;
}

// A name field without the fill after it (blanks or zero bytes), its bytes taken as the
// characters U+0000 to U+00FF, as the kit's battle sources write them.
std::string NameText(const zem::Name20& name) {
  // Only the end is trimmed; blanks inside a name stay, and a name of nothing but fill gives an
  // empty text.
  std::size_t length = name.size();
  while (length > 0 && (name[length - 1] == ' ' || name[length - 1] == 0)) --length;
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    const uint8_t c = name[i];
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else {
      // Writes the two-byte UTF-8 form: 0xE9 becomes 0xC3 0xA9. JsonString passes such bytes on
      // unchanged, so they must be valid UTF-8 by now.
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

}  // namespace

// For the table: control characters shown as '?', and blanks added up to `width` characters.
std::string TableCell(std::string_view text, std::size_t width) {
  std::string cell;
  std::size_t characters = 0;
  for (const char ch : text) {
    // As a signed char, a byte from 0x80 up would be negative and count as a control character
    // below.
    const auto c = static_cast<unsigned char>(ch);
    cell += c < 0x20 || c == 0x7F ? '?' : ch;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so a two-byte letter counts once and
    // takes one column.
    if ((c & 0xC0) != 0x80) ++characters;
  }
  // Longer text is left whole and pushes the columns after it to the right. The test also keeps
  // the unsigned difference from wrapping.
  if (characters < width) cell.append(width - characters, ' ');
  return cell;
}

namespace {

bool Lost(const BattleSummary& s, const char* side) {
  const std::string destroyed = std::string(side) + " destroyed";
  const std::string captured = std::string(side) + " captured";
  return s.outcome.find(destroyed) != std::string::npos ||
         s.outcome.find(captured) != std::string::npos;
}

}  // namespace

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

namespace {

// The braces are left to SummaryJson, which adds beamType to the right side's object.
std::string SideJson(const SideFigures& f) {
  std::ostringstream out;
  out << "\"shield\":" << f.shield << ",\"damage\":" << f.damage << ",\"crew\":" << f.crew
      << ",\"ammo\":" << f.ammo;
  return out.str();
}

// What the viewer's code told the terminal during the report's run, said by the report.
void PassOnNotes(std::ostream& err) {
  for (const std::string& note : platform::internal::TerminalNotes()) {
    err << "zem-report: " << note << "\n";
  }
}

// The viewer's lines for the terminal go to the report's own error stream while it runs.
class NotesScope {
 public:
  NotesScope() : echo_(platform::internal::SetTerminalEcho(false)) {}
  ~NotesScope() { platform::internal::SetTerminalEcho(echo_); }
  NotesScope(const NotesScope&) = delete;
  NotesScope& operator=(const NotesScope&) = delete;

 private:
  bool echo_;
};

}  // namespace

const char* const kReportUsage =
    "usage: zem-report [--odds | --steps] [--trace] [--battle K] [--player N] [--text] [--pixels]"
    " FILE\n";

const char* const kReportHelp =
    "\n"
    "Replays the battles of the battle file FILE (a player's ZEM<n>.DAT) with the viewer's own\n"
    "combat code, without a screen or sound, and writes one JSON line per battle. It runs in\n"
    "the current folder, which holds TECH.MOF, RESOURCE.PLN, BEAMSPEC.DAT and TORPSPEC.DAT as\n"
    "for the viewer. The battles are replayed in order as one run of the viewer, so weapon\n"
    "records and the music state carry over from one battle to the next.\n"
    "  --battle K   replay battle K alone (1 to 32767)\n"
    "  --player N   the player watching (default 1): which side is the player's own\n"
    "  --trace      before each battle's line, one JSON line per random draw of the battle\n"
    "  --text       a table for people instead of JSON lines, with a legend of its columns\n"
    "  --pixels     keep the screen's pixels as the viewer does (slower; the output is the same)\n"
    "  --odds       each battle's odds over the 119 starts of the chance walk (see below)\n"
    "  --steps      each battle's figures and events, one JSON line per step (see below)\n"
    "  --help       this text\n"
    "\n"
    "JSON keys: battle, steps, draws, randomIndex, left and right (shield, damage, crew, ammo at\n"
    "the end; right also beamType), outcome, fatal (only after a fatal error), leftName,\n"
    "rightName, winner (\"left\", \"right\", \"neither\", or null after a fatal error) and cause\n"
    "(only after a fatal error: which file, which number).\n"
    "\n"
    "Exit status: 0; 1 when the viewer's code met a fatal error (the report stops there); 2 when\n"
    "the command line is wrong or FILE cannot be read.\n";

std::string Winner(const BattleSummary& s) {
  // Without this line a fatal battle would count as "neither", since its outcome names no loser.
  if (!s.fatal.empty()) return "-";
  const bool leftLost = Lost(s, "left");
  const bool rightLost = Lost(s, "right");
  // Equal means both lost or none did: "left destroyed, right captured" has no winner, while
  // "right captured" alone gives "left".
  if (leftLost == rightLost) return "neither";
  return leftLost ? "right" : "left";
}

// RunReport and ReplayFrom catch the RunEnded that a failed start-up throws. The player fits the
// cast because ParseReportArguments refuses numbers outside 16 bits.
void StartReportRun(int player, bool keepPixels) {
  platform::SetPixelsKept(keepPixels);
  zem::StartFreshRun({.player = static_cast<zem::i16>(player)});
}

// Needs a run already started. What RunCombat changed stays in the globals for the next replay,
// unless the caller restores a snapshot as the odds do. A run that ends during the combat is
// reported in the summary, not thrown on to the caller.
BattleSummary ReplayBattle(const zem::BattleRecordFields& record, int battle, bool trace) {
  BattleSummary summary;
  summary.battle = battle;
  // The total runs on over the battles, so each one's draws are the difference from this mark.
  drawsBefore = zem::randomDrawsMade;
  traceSink = trace ? &summary.trace : nullptr;
  zem::randomDrawObserver = trace ? TraceDrawMade : nullptr;
  summary.leftName = NameText(record.leftName);
  summary.rightName = NameText(record.rightName);
  zem::NoteBattleShown(static_cast<zem::i16>(battle), reportFile,
                       reportFile.empty() ? INT32_MAX : reportFileLength);
  // RunCombat works on this global copy; the caller's record stays as it was, and the end figures
  // are read from the global below.
  zem::BattleRecord = record;
  // The tone log of a run that plays many battles would only grow.
  platform::headless::ClearTones();
  // One key for the final key wait; the steps' polls never wait, so they do not take it.
  platform::headless::SetKeyScript("SPACE");
  try {
    zem::RunCombat();
  } catch (const platform::headless::RunEnded& ended) {
    summary.fatal = platform::internal::ReportedFatalMessage();
    summary.cause = platform::internal::ReportedFatalCause();
    // A run can end without a reported fatal message. Callers take an empty text for a finished
    // battle, so the status fills it in.
    if (summary.fatal.empty()) {
      summary.fatal = "the run ended with status " + std::to_string(ended.status);
    }
  }
  // Reached after a normal end and after RunEnded alike; left set, the observer would later write
  // into a trace that is gone.
  zem::randomDrawObserver = nullptr;
  traceSink = nullptr;

  const zem::BattleRecordFields& r = zem::BattleRecord;
  summary.steps = zem::stepCount;
  summary.draws = zem::randomDrawsMade - drawsBefore;
  summary.randomIndex = zem::randomIndex;
  summary.left = Figures(r.leftShield, r.leftDamage, r.leftCrew, r.leftAmmo);
  summary.right = Figures(r.rightShield, r.rightDamage, r.rightCrew, r.rightAmmo);
  summary.rightBeamType = r.rightBeamType;
  // An interrupted battle must not go through Outcome, which could call it "time" if nobody had
  // lost yet.
  summary.outcome = summary.fatal.empty() ? Outcome(r) : "fatal";
  return summary;
}

int BattleCount(const std::vector<uint8_t>& file) {
  uint8_t word[zem::kBattleCountSize] = {0, 0};
  // Bytes that a short file lacks stay zero, so an empty file counts 0 battles and RunReport
  // replays none.
  std::copy_n(file.begin(), std::min<std::size_t>(zem::kBattleCountSize, file.size()), word);
  return zem::LittleEndian16(word);
}

zem::BattleRecordFields BattleAt(const std::vector<uint8_t>& file, int k) {
  uint8_t bytes[zem::kBattleRecordSize] = {};
  const int64_t start = zem::BattleRecordOffset(k);
  for (int i = 0; i < zem::kBattleRecordSize; ++i) {
    const int64_t at = start + i;
    // Bytes beyond the end of the file stay zero: a record that is cut off keeps what is there,
    // and a battle past the end is decoded from zeros instead of failing.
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
  out << ",\"leftName\":" << JsonString(s.leftName) << ",\"rightName\":" << JsonString(s.rightName)
      << ",\"winner\":" << (s.fatal.empty() ? JsonString(Winner(s)) : "null");
  if (!s.fatal.empty() && !s.cause.empty()) out << ",\"cause\":" << JsonString(s.cause);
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
  constexpr std::size_t kNameWidth = 20;
  std::ostringstream out;
  char line[200];
  std::snprintf(line, sizeof line, "%-6s  %s  %s  %-7s  %-32s  %5s  %-23s  %s\n", "battle",
                TableCell("left", kNameWidth).c_str(), TableCell("right", kNameWidth).c_str(),
                "winner", "ended", "steps", "left S/D/C/A", "right S/D/C/A");
  out << line;
  for (const BattleSummary& s : summaries) {
    char left[40];
    char right[40];
    std::snprintf(left, sizeof left, "%d/%d/%d/%d", s.left.shield, s.left.damage, s.left.crew,
                  s.left.ammo);
    std::snprintf(right, sizeof right, "%d/%d/%d/%d", s.right.shield, s.right.damage, s.right.crew,
                  s.right.ammo);
    const std::string ended = s.fatal.empty() ? s.outcome : "fatal: " + s.fatal;
    std::snprintf(line, sizeof line, "%-6d  %s  %s  %-7s  %-32s  %5d  %-23s  %s\n", s.battle,
                  TableCell(s.leftName, kNameWidth).c_str(),
                  TableCell(s.rightName, kNameWidth).c_str(), Winner(s).c_str(), ended.c_str(),
                  s.steps, left, right);
    out << line;
  }
  out << "\n"
         "left, right  the combatants' names; the right one may be a planet\n"
         "winner       the side that destroyed or captured the other; neither when both or none\n"
         "             were lost; - after a fatal error\n"
         "ended        who was destroyed (damage at its limit, 100 or 151 for owner 2) or "
         "captured\n"
         "             (crew below 1); time after 2000 steps; fatal and the error that stopped it\n"
         "steps        combat steps run\n"
         "S/D/C/A      each side at the end: shield, damage in percent, crew, and ammunition\n"
         "             (torpedoes or fighters carried)\n";
  return out.str();
}

bool ParseReportArguments(const std::vector<std::string>& args, ReportOptions& options,
                          std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Help wins at once, so no file is needed with it; a wrong argument that stands before it
    // still gives its error.
    if (a == "--help" || a == "-h") {
      options.help = true;
      return true;
    } else if (a == "--trace") {
      options.trace = true;
    } else if (a == "--text") {
      options.text = true;
    } else if (a == "--pixels") {
      options.pixels = true;
    } else if (a == "--odds") {
      options.odds = true;
    } else if (a == "--steps") {
      options.steps = true;
    } else if (a == "--battle" || a == "--player") {
      int value = 0;
      // The bounds test has to come first, as the option may be the last argument.
      if (i + 1 >= args.size() || !tools::ParseWholeNumber(args[i + 1], value)) {
        error = a + " needs a whole number";
        return false;
      }
      ++i;
      if (a == "--battle") {
        // The upper limit lets ReplayBattle cast the number to 16 bits without changing it.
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
  // Refuses any two of the three: --steps --trace fails on the first part of the bracket, --odds
  // --steps on the second. --trace alone passes.
  if ((options.odds || options.steps) && (options.trace || (options.odds && options.steps))) {
    error = "--odds, --steps and --trace go one at a time";
    return false;
  }
  if (options.steps && options.text) {
    error = "--steps writes JSON lines only";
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
  // Opened before the start-up, whose notes would otherwise go straight to the terminal.
  NotesScope notes;
  reportFile = options.file;
  reportFileLength = static_cast<zem::i32>(std::min<std::size_t>(file.size(), INT32_MAX));
  std::vector<int> battles;
  if (options.battle) {
    battles.push_back(*options.battle);
  } else {
    // Battles are numbered from 1, and a count of 0 leaves the list empty. A battle named by the
    // option is not compared with the count.
    for (int k = 1; k <= BattleCount(file); ++k) battles.push_back(k);
  }

  // Reads the setting before StartReportRun changes it and puts it back on every way out,
  // exceptions included.
  struct PixelSettingScope {
    bool kept = platform::PixelsKept();
    ~PixelSettingScope() { platform::SetPixelsKept(kept); }
  } pixelSetting;
  try {
    StartReportRun(options.player, options.pixels);
  } catch (const platform::headless::RunEnded&) {
    // The start-up met a fatal error (a font that cannot be opened): no battle can be shown.
    PassOnNotes(err);
    err << "zem-report: stopped before the first battle\n";
    reportFile.clear();
    return 1;
  }
  if (options.odds) {
    // The odds pass the run's notes on themselves: a start that ends the run forgets them.
    const int status =
        RunOdds(file, battles, options.player, options.pixels, options.text, out, err);
    reportFile.clear();
    return status;
  }
  if (options.steps) {
    const int status = RunSteps(file, battles, out);
    PassOnNotes(err);
    reportFile.clear();
    return status;
  }
  std::vector<BattleSummary> summaries;
  int status = 0;
  for (const int k : battles) {
    // The table shows no draws, so with --text none are collected even if --trace was given.
    BattleSummary s = ReplayBattle(BattleAt(file, k), k, options.trace && !options.text);
    if (!options.text) {
      for (const TraceDraw& d : s.trace) out << TraceJson(d) << "\n";
      out << SummaryJson(s) << "\n";
    }
    const bool fatal = !s.fatal.empty();
    // The kept summaries hold no draws. Neither clear() nor assigning {} gives their room back,
    // gigabytes over a large file.
    std::vector<TraceDraw>().swap(s.trace);
    summaries.push_back(std::move(s));
    if (fatal) {
      // The viewer's run has ended; battles after this one would never be shown.
      status = 1;
      break;
    }
  }
  // Written after an early stop too, with the fatal battle as its last row.
  if (options.text) out << SummaryTable(summaries);
  PassOnNotes(err);
  reportFile.clear();
  return status;
}

}  // namespace report
