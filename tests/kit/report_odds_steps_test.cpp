// zem-report --odds and --steps, run as programs on the demo's battles and on generated ones, and
// checked against the plain report, against records with a start's seed written in, and against
// the trace of the battle's draws.
#include <gtest/gtest.h>

#if defined(ZEM_DEMO_GAME_DIR) && defined(ZEM_REPORT_PATH) && defined(ZEM_BATTLEGEN_PATH) && \
    defined(ZEMKIT_PATH)

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fixtures.h"
#include "viewer/core/battle_fields.h"

namespace {

// What one run of the report program left behind. The status stays -1 unless the run exits
// normally, the lines carry no line ends, and the error text is kept whole so that failed checks
// can print it and messages can be counted in it.
struct ReportRun {
  int status = -1;
  std::vector<std::string> lines;  // standard output
  std::string err;
};

// Wraps a path for the shell so that spaces and most special characters pass unchanged. The text
// must hold no single quote itself, since that would end the quoting.
std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

// The report run in the demo's game folder (its weapon files, font and pictures).
ReportRun Report(const std::string& arguments) {
  zemtest::TempDir scratch;
  const std::string out = scratch.File("out.txt");
  const std::string err = scratch.File("err.txt");
  // The change of folder happens in the shell that std::system starts, so the test program's own
  // working folder stays put. It also means that a relative path in the arguments would be looked
  // up in the game folder. The arguments go in unquoted because they hold several words; callers
  // quote the file path themselves.
  const std::string command = "cd " + Quoted(ZEM_DEMO_GAME_DIR) + " && " + Quoted(ZEM_REPORT_PATH) +
                              " " + arguments + " > " + Quoted(out) + " 2> " + Quoted(err);
  const int status = std::system(command.c_str());
  ReportRun run;
  // std::system returns a wait status, not an exit code, so it must be unpacked before tests can
  // compare it with 0, 1 or 2. A shell ended by a signal gives -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(out);
  for (std::string line; std::getline(in, line);) run.lines.push_back(line);
  std::ifstream errIn(err);
  std::ostringstream errText;
  errText << errIn.rdbuf();
  run.err = errText.str();
  return run;
}

// The text after "key": in `json` (from `from` on): a number, a string with its quotes, or an
// object or array with its brackets.
std::string Value(const std::string& json, const std::string& key, std::size_t from = 0) {
  // The search is plain text and takes the first match at any depth, so callers narrow to an inner
  // object first, as in Value(own, "outcome"). The closing quote and colon are part of the marker,
  // which keeps "outcome" from matching "outcomes". The JSON must have no space around the colon.
  const std::string marker = "\"" + key + "\":";
  const std::size_t at = json.find(marker, from);
  // A missing key gives an empty text, which is how the tests ask whether a line has a "fatal" or
  // a "draw" at all.
  if (at == std::string::npos) return "";
  const std::size_t start = at + marker.size();
  if (start >= json.size()) return "";
  std::size_t end = start;
  if (json[start] == '"') {
    // The text ends at the next quote, so this relies on values without escaped quotes. Both
    // quotes stay in the result, which is why the tests compare with texts such as "\"end\"".
    end = json.find('"', start + 1) + 1;
  } else if (json[start] == '{' || json[start] == '[') {
    // Braces and brackets share one depth count. In {"a":[1,2]} it goes 1, 2, 1, 0 and the loop
    // stops on the last brace. Brackets inside strings would count too.
    int depth = 0;
    for (; end < json.size(); ++end) {
      if (json[end] == '{' || json[end] == '[') ++depth;
      if (json[end] == '}' || json[end] == ']') --depth;
      if (depth == 0) break;
    }
    // The loop stops on the closing bracket, so one more step takes it into the result.
    ++end;
  } else {
    while (end < json.size() && json[end] != ',' && json[end] != '}') ++end;
  }
  return json.substr(start, end - start);
}

// For whole numbers only: std::stoi throws when the key is missing (an empty text), or when the
// value is null or a quoted string. Check optional keys with Value first.
int Int(const std::string& json, const std::string& key) {
  return std::stoi(Value(json, key));
}

// The objects of a JSON array of objects, as texts.
std::vector<std::string> Objects(const std::string& array) {
  std::vector<std::string> objects;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < array.size(); ++i) {
    // Only a brace that opens at depth 0 starts an object, so nested ones stay inside their
    // parent's text: [{"a":{"b":1}},{"c":2}] gives {"a":{"b":1}} and {"c":2}. An empty array or an
    // empty text gives no objects, and loops over the result then do nothing.
    if (array[i] == '{' && depth++ == 0) start = i;
    if (array[i] == '}' && --depth == 0) objects.push_back(array.substr(start, i - start + 1));
  }
  return objects;
}

// Picks out every run of digits with its sign, whatever stands between them: [3,-1,40] gives 3, -1
// and 40. It suits flat arrays of whole numbers; a decimal would fall apart into two.
std::vector<int> Numbers(const std::string& array) {
  std::vector<int> numbers;
  const std::regex number("-?[0-9]+");
  for (auto it = std::sregex_iterator(array.begin(), array.end(), number);
       it != std::sregex_iterator(); ++it) {
    numbers.push_back(std::stoi(it->str()));
  }
  return numbers;
}

// A generated battle file in a scratch folder that outlives the test's runs.
std::string Generated(zemtest::TempDir& dir, const std::string& mix, int seed, int count,
                      const std::string& options = "") {
  // The name comes from the mix and seed alone, so a second call with the same two in one folder
  // writes over the first file, even if the count or options differ.
  const std::string file = dir.File(mix + std::to_string(seed) + ".DAT");
  const std::string command = Quoted(ZEM_BATTLEGEN_PATH) + " --mix " + mix + " --seed " +
                              std::to_string(seed) + " --count " + std::to_string(count) + " " +
                              options + " -o " + Quoted(file);
  // This must be an EXPECT: the ASSERT macros return without a value and so cannot be used in a
  // function that returns a string. A failed generator is recorded here, and the path is returned
  // all the same.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return file;
}

// A copy of the file with battle k's seed set to `seed`.
std::string WithSeed(zemtest::TempDir& dir, const std::string& file, int k, int32_t seed) {
  std::vector<uint8_t> bytes = zemtest::ReadFileBytes(file);
  // The seed is the first four bytes of a battle's record, so the record's offset is also the
  // seed's.
  const std::size_t at = zem::BattleRecordOffset(k);
  // A file that ends before the seed is filled up with zeros, so the four writes below stay inside
  // the buffer.
  if (bytes.size() < at + 4) bytes.resize(at + 4, 0);
  const auto u = static_cast<uint32_t>(seed);
  // The seed is stored lowest byte first: 119 becomes 77 00 00 00 in hex, and -1 becomes ff ff ff
  // ff. The shifts work on the unsigned copy so that negative seeds split into plain bits.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(u >> (8 * i));
  // Each call in the same folder writes this same name, so a copy has to be used before the next
  // one is made. The callers hand the path straight to Report, which returns only when its run is
  // over.
  const std::string copy = dir.File("seeded.DAT");
  // The stream is a temporary that closes at the end of the statement, so the file is complete on
  // disk before its path is returned.
  std::ofstream(copy, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return copy;
}

// A battle file to test with. An empty mix stands for the demo's own file, and the seed and count
// then have no effect.
struct FileCase {
  const char* what;
  std::string mix;  // "" for the demo's battle file
  int seed = 0;
  int count = 0;
};

// The generated files hold twelve battles because the tests below ask for battles up to number 12
// in every one of these files.
const std::vector<FileCase> kFiles = {
    {"the demo", "", 0, 0},
    {"realistic battles", "realistic", 3, 12},
    {"mixed battles", "mixed", 11, 12},
};

// The demo's file is used where it lies, not copied, so tests that need other bytes must go
// through WithSeed, which leaves its source alone.
std::string FileOf(zemtest::TempDir& dir, const FileCase& c) {
  return c.mix.empty() ? std::string(ZEM_DEMO_GAME_DIR) + "/data/ZEM1.DAT"
                       : Generated(dir, c.mix, c.seed, c.count);
}

TEST(ReportOdds, EveryBattleCountsItsStartsAndItsOwnSeedEndsAsThePlainReport) {
  for (const FileCase& c : kFiles) {
    zemtest::TempDir dir;
    const std::string file = FileOf(dir, c);
    const ReportRun plain = Report(Quoted(file));
    const ReportRun odds = Report("--odds " + Quoted(file));
    // Equal status and equal line counts come first, because the loop below pairs the two reports
    // line by line.
    ASSERT_EQ(odds.status, plain.status) << c.what << odds.err;
    ASSERT_EQ(odds.lines.size(), plain.lines.size()) << c.what;
    for (std::size_t i = 0; i < odds.lines.size(); ++i) {
      const std::string& line = odds.lines[i];
      const std::string& summary = plain.lines[i];
      SCOPED_TRACE(std::string(c.what) + ": " + line.substr(0, 200));
      EXPECT_EQ(Int(line, "battle"), Int(summary, "battle"));
      EXPECT_EQ(Int(line, "starts"), 119);
      const std::string winners = Value(line, "winners");
      const std::string fatal = Value(line, "fatal");
      // The "fatal" object is there only when some start stopped fatally, and Int would throw on
      // the empty text, so its absence is turned into 0 here.
      const int fatalStarts = fatal.empty() ? 0 : Int(fatal, "starts");
      // Each of the 119 starts must fall in exactly one group: won by left, won by right, won by
      // neither, or stopped fatally.
      EXPECT_EQ(
          Int(winners, "left") + Int(winners, "right") + Int(winners, "neither") + fatalStarts,
          119);
      int counted = 0;
      const std::string own = Value(line, "own");
      const std::string ownOutcome = Value(own, "outcome");
      // Set only when the battle's own start appears among the seeds listed for its own outcome.
      // If no group has that outcome, it stays false and the check after the loop fails.
      bool ownStartListed = false;
      for (const std::string& o : Objects(Value(line, "outcomes"))) {
        const std::vector<int> seeds = Numbers(Value(o, "seeds"));
        EXPECT_EQ(static_cast<int>(seeds.size()), Int(o, "starts"));
        counted += Int(o, "starts");
        if (Value(o, "outcome") == ownOutcome) {
          EXPECT_EQ(Int(own, "asIn"), Int(o, "starts"));
          for (const int s : seeds) ownStartListed = ownStartListed || s == Int(own, "start");
        }
      }
      EXPECT_EQ(counted, 119);
      EXPECT_TRUE(ownStartListed) << "the own seed's start ends another way";
      // Both texts still carry their JSON quotes, so they compare directly.
      EXPECT_EQ(ownOutcome, Value(summary, "outcome"));
      EXPECT_EQ(Value(own, "winner"), Value(summary, "winner"));
      EXPECT_EQ(Int(own, "steps"), Int(summary, "steps"));
      EXPECT_EQ(Value(line, "leftName"), Value(summary, "leftName"));
    }
  }
}

// Starts picked across the walk, and seeds outside 0..118 that start where one of them does.
TEST(ReportOdds, AStartReplaysAsTheRecordWithItsSeedWrittenIn) {
  // Pairs of a seed and the start it must lead to. The mapping is not a plain remainder:
  // 2147483646 % 119 is 7, yet start 0 is expected, and -1 is expected to lead to 118.
  const std::vector<std::pair<int32_t, int>> seeds = {
      {0, 0}, {1, 1}, {58, 58}, {118, 118}, {119, 0}, {2147483646, 0}, {-1, 118}};
  for (const FileCase& c : kFiles) {
    zemtest::TempDir dir;
    const std::string file = FileOf(dir, c);
    // Each battle here costs one run for all the starts and then two more for each of the seven
    // seeds, 15 in all.
    for (const int k : {2, 4, 12}) {
      const ReportRun odds = Report("--odds --battle " + std::to_string(k) + " " + Quoted(file));
      ASSERT_EQ(odds.lines.size(), 1u) << c.what << " battle " << k << odds.err;
      // The checks below look up an ending for each start, so a battle with fatal starts is passed
      // over.
      if (!Value(odds.lines[0], "fatal").empty()) continue;
      const std::vector<int> startSteps = Numbers(Value(odds.lines[0], "startSteps"));
      ASSERT_EQ(startSteps.size(), 119u);
      // The odds line turned round for lookup: from a start to its outcome, and from an outcome to
      // the fewest and most steps it took.
      std::map<int, std::string> outcomeOfStart;
      std::map<std::string, std::pair<int, int>> stepsOf;
      for (const std::string& o : Objects(Value(odds.lines[0], "outcomes"))) {
        for (const int s : Numbers(Value(o, "seeds"))) outcomeOfStart[s] = Value(o, "outcome");
        stepsOf[Value(o, "outcome")] = {Int(o, "fewestSteps"), Int(o, "mostSteps")};
      }
      for (const auto& [seed, start] : seeds) {
        SCOPED_TRACE(std::string(c.what) + " battle " + std::to_string(k) + " seed " +
                     std::to_string(seed));
        const ReportRun plain =
            Report("--battle " + std::to_string(k) + " " + Quoted(WithSeed(dir, file, k, seed)));
        ASSERT_EQ(plain.lines.size(), 1u);
        const std::string outcome = Value(plain.lines[0], "outcome");
        // A start that no outcome listed reads as an empty text from the map, which cannot equal a
        // quoted outcome, so a gap in the lists fails here too.
        EXPECT_EQ(outcome, outcomeOfStart[start]);
        EXPECT_GE(Int(plain.lines[0], "steps"), stepsOf[outcome].first);
        EXPECT_LE(Int(plain.lines[0], "steps"), stepsOf[outcome].second);
        // The exact check: startSteps is indexed by start, so seed 119 is compared with entry 0
        // and seed -1 with entry 118.
        EXPECT_EQ(Int(plain.lines[0], "steps"), startSteps.at(start));
        const ReportRun seeded = Report("--odds --battle " + std::to_string(k) + " " +
                                        Quoted(WithSeed(dir, file, k, seed)));
        ASSERT_EQ(seeded.lines.size(), 1u);
        EXPECT_EQ(Int(Value(seeded.lines[0], "own"), "start"), start);
      }
    }
  }
}

// Hostile records that name missing pictures stop with a fatal error in every start.
TEST(ReportOdds, ABattleThatStopsFatallySaysSoOnceAndEndsTheReport) {
  zemtest::TempDir dir;
  const std::string file = Generated(dir, "hostile", 7, 40, "--any-picture");
  int fatalBattle = 0;
  for (int k = 1; k <= 40 && fatalBattle == 0; ++k) {
    // Exit status 1 is the report's sign of a fatal stop. The search ends at the first such
    // battle, and fatalBattle stays 0 if there is none.
    if (Report("--battle " + std::to_string(k) + " " + Quoted(file)).status == 1) fatalBattle = k;
  }
  ASSERT_GT(fatalBattle, 0) << "no battle of the file stops fatally";
  const ReportRun odds =
      Report("--odds --battle " + std::to_string(fatalBattle) + " " + Quoted(file));
  EXPECT_EQ(odds.status, 1);
  ASSERT_EQ(odds.lines.size(), 1u);
  const std::string& line = odds.lines[0];
  const std::string fatal = Value(line, "fatal");
  ASSERT_FALSE(fatal.empty()) << line;
  const std::string message = Value(fatal, "message");
  // The message is searched for with its quotes, so only a whole JSON string counts. It must
  // appear once for the battle, not once for each start.
  std::size_t said = 0;
  for (std::size_t at = line.find(message); at != std::string::npos;
       at = line.find(message, at + 1)) {
    ++said;
  }
  EXPECT_EQ(said, 1u) << line;
  EXPECT_EQ(Value(Value(line, "own"), "outcome"), "\"fatal\"");
  EXPECT_EQ(Value(Value(line, "own"), "winner"), "null");
  // Drops the JSON quotes at both ends, since the error output and the table are searched for the
  // bare message.
  const std::string unquoted = message.substr(1, message.size() - 2);
  std::size_t toldTerminal = 0;
  for (std::size_t at = odds.err.find(unquoted); at != std::string::npos;
       at = odds.err.find(unquoted, at + 1)) {
    ++toldTerminal;
  }
  EXPECT_EQ(toldTerminal, 1u) << odds.err;

  // The table says it once too.
  const ReportRun table =
      Report("--odds --text --battle " + std::to_string(fatalBattle) + " " + Quoted(file));
  std::string tableText;
  for (const std::string& row : table.lines) tableText += row + "\n";
  // The first and the last place found are equal when the message occurs once, but also when it is
  // absent and both are npos. The next check rules out the second case.
  EXPECT_EQ(tableText.find(unquoted), tableText.rfind(unquoted)) << tableText;
  EXPECT_NE(tableText.find(unquoted), std::string::npos) << tableText;

  // Step by step: the steps that ended, then one line that says so.
  const ReportRun steps =
      Report("--steps --battle " + std::to_string(fatalBattle) + " " + Quoted(file));
  EXPECT_EQ(steps.status, 1);
  ASSERT_FALSE(steps.lines.empty());
  const std::string& stop = steps.lines.back();
  EXPECT_EQ(Value(stop, "fatal"), message) << stop;
  // A stop in step 5 leaves four finished steps and the stop line, five lines in all, so the count
  // equals inStep. A stop before the first step has inStep 0 and still prints its own line, hence
  // the lower limit of 1.
  EXPECT_EQ(static_cast<int>(steps.lines.size()), std::max(Int(stop, "inStep"), 1)) << stop;

  // Over the whole file the report stops after the same battle as without --odds.
  const ReportRun plain = Report(Quoted(file));
  const ReportRun all = Report("--odds " + Quoted(file));
  EXPECT_EQ(all.status, plain.status);
  EXPECT_EQ(all.lines.size(), plain.lines.size());
}

// The draws of a traced battle, by step, before the ending's debris: the torpedoes' draws are the
// ones with bounds 1 and 100.
std::map<int, int> TorpedoDrawsByStep(const std::vector<std::string>& trace) {
  std::map<int, int> byStep;
  for (const std::string& line : trace) {
    // Trace lines that are not draws lack the bounds, and Int would throw on them.
    if (Value(line, "draw").empty()) continue;
    // A draw with bounds 2 and 6 marks the start of the ending's debris, and nothing after it is
    // counted.
    if (Int(line, "low") == 2 && Int(line, "high") == 6) break;
    // Steps without a torpedo draw get no entry, so the caller must read a missing step as 0.
    if (Int(line, "low") == 1 && Int(line, "high") == 100) ++byStep[Int(line, "step")];
  }
  return byStep;
}

TEST(ReportSteps, OneLinePerStepWhoseLastFiguresAndEventsAreTheReplays) {
  for (const FileCase& c : kFiles) {
    zemtest::TempDir dir;
    const std::string file = FileOf(dir, c);
    for (int k = 1; k <= 12; ++k) {
      SCOPED_TRACE(std::string(c.what) + " battle " + std::to_string(k));
      const std::string battle = "--battle " + std::to_string(k) + " " + Quoted(file);
      const ReportRun plain = Report(battle);
      const ReportRun steps = Report("--steps " + battle);
      ASSERT_EQ(steps.status, plain.status) << steps.err;
      // A battle that stops fatally has no end figures to compare, so only the matching status is
      // checked.
      if (plain.status != 0) continue;
      const std::string& summary = plain.lines.at(0);
      const int stepCount = Int(summary, "steps");
      ASSERT_EQ(static_cast<int>(steps.lines.size()), stepCount);
      // A battle without steps prints no lines, and the calls to back() and front() below need at
      // least one.
      if (stepCount == 0) continue;
      const std::map<int, int> torpedoDraws = TorpedoDrawsByStep(Report("--trace " + battle).lines);
      std::map<std::string, int> torpedoesLaunched;
      for (int n = 1; n <= stepCount; ++n) {
        const std::string& line = steps.lines[n - 1];
        ASSERT_EQ(Int(line, "step"), n);
        const std::string left = Value(line, "left");
        const std::string right = Value(line, "right");
        const auto drawn = torpedoDraws.find(n);
        // The draws are counted by step and not by side, so both sides' torpedoes are added up
        // before the comparison: one draw for each torpedo.
        EXPECT_EQ(Int(left, "torpedoes") + Int(right, "torpedoes"),
                  drawn == torpedoDraws.end() ? 0 : drawn->second)
            << "step " << n;
        torpedoesLaunched["left"] += Int(left, "torpedoes");
        torpedoesLaunched["right"] += Int(right, "torpedoes");
        for (const std::string& e : Objects(Value(line, "events"))) {
          // These two events belong to the ending, so they may appear in the last step's line and
          // in no earlier one.
          EXPECT_TRUE(n == stepCount ||
                      (Value(e, "event") != "\"end\"" && Value(e, "event") != "\"fighters home\""))
              << line;
        }
      }
      // The last step's figures are the report's end figures, the fighters counted home aside.
      const std::string& last = steps.lines.back();
      EXPECT_NE(last.find("{\"event\":\"end\"}"), std::string::npos) << last;
      for (const char* side : {"left", "right"}) {
        const std::string figures = Value(last, side);
        const std::string end = Value(summary, side);
        for (const char* figure : {"shield", "damage", "crew"}) {
          EXPECT_EQ(Int(figures, figure), Int(end, figure)) << side << " " << figure;
        }
        // Fighters that come home at the end are reported as an event and are not yet in the
        // step's store. A store of 12 with 5 fighters home must match an end ammo of 17. Without
        // the event, home stays 0.
        int home = 0;
        for (const std::string& e : Objects(Value(last, "events"))) {
          if (Value(e, "event") == "\"fighters home\"" &&
              Value(e, "side") == "\"" + std::string(side) + "\"") {
            home = Int(e, "count");
          }
        }
        EXPECT_EQ(Int(figures, "store") + home, Int(end, "ammo")) << side;
        // A side destroyed or captured in a step is marked so in that step, the last one. (A
        // planet keeps the crew it starts with: one that starts without a crew counts as
        // captured and is never marked.)
        const std::string outcome = Value(summary, "outcome");
        for (const char* how : {"captured", "destroyed"}) {
          const std::string event =
              "{\"event\":\"" + std::string(how) + "\",\"side\":\"" + side + "\"}";
          const bool lost = outcome.find(std::string(side) + " " + how) != std::string::npos;
          // Read from the first step's line, the earliest figures this output gives.
          const bool crewAtFirst = Int(Value(steps.lines.front(), side), "crew") >= 1;
          // Decides whether a loss must show up as an event. Destruction always must. A capture
          // must if the side still had crew in the first line, or if the battle lasted one step:
          // that single line already shows the crew after the capture, so a 0 there says nothing
          // about how the side began.
          const bool markable =
              lost && (std::string(how) == "destroyed" || crewAtFirst || stepCount == 1);
          // Counts the lines that hold the event. Together with the check on the last line, this
          // proves that the loss is marked once and not repeated or reported early.
          int marked = 0;
          for (const std::string& line : steps.lines) {
            marked += line.find(event) != std::string::npos;
          }
          EXPECT_EQ(marked, markable ? 1 : 0) << side << " " << how;
          if (markable) {
            EXPECT_NE(last.find(event), std::string::npos) << side << " " << how;
          }
        }
      }
    }
  }
}

// The demo's second battle: a torpedo boat that fires its whole store of 30 and captures its
// enemy in the last step.
TEST(ReportSteps, TheDemoTorpedoBattleLaunchesItsStoreAndCapturesAtTheEnd) {
  const std::string file = std::string(ZEM_DEMO_GAME_DIR) + "/data/ZEM1.DAT";
  const ReportRun steps = Report("--steps --battle 2 " + Quoted(file));
  ASSERT_EQ(steps.status, 0);
  int launched = 0;
  int hits = 0;
  int misses = 0;
  int firstLaunch = 0;
  // -1 means that no line has been read yet. The first step is left out of the store check because
  // the store before it is not in the output.
  int storeBefore = -1;
  for (const std::string& line : steps.lines) {
    const std::string left = Value(line, "left");
    if (storeBefore >= 0) {
      EXPECT_EQ(Int(left, "store"), storeBefore - Int(left, "torpedoes"));
    }
    storeBefore = Int(left, "store");
    launched += Int(left, "torpedoes");
    if (firstLaunch == 0 && Int(left, "torpedoes") > 0) firstLaunch = Int(line, "step");
    for (const std::string& e : Objects(Value(line, "events"))) {
      if (Value(e, "event") == "\"torpedo hit\"") hits += Int(e, "count");
      if (Value(e, "event") == "\"torpedo miss\"") misses += Int(e, "count");
    }
  }
  EXPECT_EQ(launched, 30);
  // Every torpedo launched must be accounted for as a hit or a miss by the end of the battle.
  EXPECT_EQ(hits + misses, 30);
  // Two ships 580 apart close by 2 a step: torpedoes can first fly in step 141.
  EXPECT_GE(firstLaunch, 141);
  EXPECT_NE(steps.lines.back().find("{\"event\":\"captured\",\"side\":\"right\"}"),
            std::string::npos);
}

// A carrier with a single fighter against a hulk without weapons, so heavy that every strike
// adds exactly 1 to its damage and takes no crew: the store falls only when the fighter is
// launched, and the hulk's damage rises only when the fighter strikes.
struct CarrierCase {
  // One battle for the fighter test. The text holds the record's fields alone; the test writes the
  // [[battle]] header and the seed in front of it.
  const char* what;
  const char* carrier;  // the side with the fighter
  const char* toml;
};

// The same duel with the carrier on the left, on the right, and as a planet, which takes the right
// side. Each carrier has a store of exactly 1, and the checks on launches and on fighters in
// flight depend on that.
const CarrierCase kCarriers[] = {
    {"a left carrier", "left", R"(
leftName = "Carrier"
leftMass = 100
leftCrew = 100
leftOwner = 1
leftPicture = 1
leftBayCount = 20
leftAmmo = 1
leftShield = 50
rightName = "Hulk"
rightMass = 30000
rightCrew = 30000
rightOwner = 3
rightPicture = 2
)"},
    {"a right carrier", "right", R"(
leftName = "Hulk"
leftMass = 30000
leftCrew = 30000
leftOwner = 1
leftPicture = 1
rightName = "Carrier"
rightMass = 100
rightCrew = 100
rightOwner = 3
rightPicture = 2
rightBayCount = 20
rightAmmo = 1
rightShield = 50
)"},
    {"a planet's fighter", "right", R"(
isPlanet = 1
planetTemperature = 50
leftName = "Hulk"
leftMass = 30000
leftCrew = 30000
leftOwner = 1
leftPicture = 1
rightName = "Outpost"
rightPicture = 1
rightMass = 100
rightCrew = 100
rightOwner = 3
rightBayCount = 20
rightAmmo = 1
rightShield = 50
)"},
};

TEST(ReportSteps, AFightersLaunchesAndStrikesAreTheStoresAndTheTargetsChanges) {
  for (const CarrierCase& c : kCarriers) {
    SCOPED_TRACE(c.what);
    zemtest::TempDir dir;
    std::ofstream(dir.File("carrier.toml")) << "[[battle]]\nseed = 7\n" << c.toml;
    const std::string file = dir.File("carrier.DAT");
    // The kit turns the text into a battle file. Its exit status is asserted because every check
    // below reads the file it writes.
    ASSERT_EQ(std::system((Quoted(ZEMKIT_PATH) + " battles " + Quoted(dir.File("carrier.toml")) +
                           " -o " + Quoted(file) + " > /dev/null")
                              .c_str()),
              0);
    const ReportRun steps = Report("--steps " + Quoted(file));
    ASSERT_EQ(steps.status, 0) << steps.err;
    ASSERT_FALSE(steps.lines.empty());
    const std::string carrier = c.carrier;
    const std::string target = carrier == "left" ? "right" : "left";
    int launches = 0;
    int strikes = 0;
    // Starts at the carrier's ammo of 1, so that a launch in the very first step is noticed as
    // well.
    int storeBefore = 1;
    int damageBefore = 0;
    for (const std::string& line : steps.lines) {
      const std::string mine = Value(line, carrier);
      const std::string theirs = Value(line, target);
      // The store also rises again when the fighter returns, and that must not count: going from 1
      // to 0 gives 1 launch, while going from 0 to 1 gives a difference of -1 and so 0 launches.
      const int launched = storeBefore - Int(mine, "store") > 0 ? 1 : 0;
      EXPECT_EQ(Int(mine, "fighterLaunches"), launched) << line;
      // Each strike adds exactly 1 damage, so the rise since the line before is the number of
      // strikes in this step.
      EXPECT_EQ(Int(mine, "strikes"), Int(theirs, "damage") - damageBefore) << line;
      EXPECT_EQ(line.find("fighter launch") != std::string::npos, launched == 1) << line;
      EXPECT_EQ(line.find("fighter strike") != std::string::npos, Int(mine, "strikes") > 0) << line;
      // The single fighter is either in the store or in flight at the end of every step, never
      // lost and never counted twice.
      EXPECT_EQ(Int(mine, "store") + Int(mine, "fightersOut"), 1) << line;
      launches += launched;
      strikes += Int(mine, "strikes");
      storeBefore = Int(mine, "store");
      damageBefore = Int(theirs, "damage");
    }
    // The hulk is destroyed by a hundred strikes, over several sorties.
    EXPECT_EQ(strikes, 100);
    EXPECT_GT(launches, 3);
    EXPECT_NE(steps.lines.back().find("{\"event\":\"destroyed\",\"side\":\"" + target + "\"}"),
              std::string::npos);
  }
}

TEST(ReportSteps, TheLongestDemoBattleHasAllItsSteps) {
  const ReportRun steps =
      Report("--steps --battle 11 " + Quoted(std::string(ZEM_DEMO_GAME_DIR) + "/data/ZEM1.DAT"));
  // Asserted first because back() needs a line to read; the last line's own number then confirms
  // the count.
  ASSERT_EQ(steps.lines.size(), 2000u);
  EXPECT_EQ(Int(steps.lines.back(), "step"), 2000);
}

TEST(ReportOddsAndSteps, TheyGoOneAtATime) {
  const std::string file = Quoted(std::string(ZEM_DEMO_GAME_DIR) + "/data/ZEM1.DAT");
  // Each pair ends in a space, which separates it from the quoted file name. A refused pair exits
  // with 2, apart from the 1 of a fatal battle, and prints nothing to standard output.
  for (const char* arguments : {"--odds --steps ", "--odds --trace ", "--steps --text "}) {
    const ReportRun run = Report(std::string(arguments) + file);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_TRUE(run.lines.empty()) << arguments;
  }
}

}  // namespace

#endif
