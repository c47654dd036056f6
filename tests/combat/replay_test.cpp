// Whole battles through RunCombat, replayed as the battle report does: repeatability, Esc, the
// ending, bad records, and the report's own output.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "kit/battle_writer.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/combat/combat_fixture.h"
#include "tests/support/fixtures.h"
#include "tests/support/screen_fixtures.h"
#include "tools/report/report_lib.h"
#include "viewer/combat/combat.h"
#include "viewer/combat/debris.h"
#include "viewer/combat/random.h"
#include "viewer/core/state.h"
#include "viewer/presentation/glyph_font.h"

namespace {

using zem::BattleRecordFields;
using zem::i16;

// The fixture set, the report run and the ship and planet records are all made for this one
// player. A record whose leftOwner is kPlayer has the player's own ship on the left, which decides
// the wording of the capture message.
constexpr int kPlayer = 3;

// Puts a fresh set of data files in a temporary directory and starts a report run before each
// test. Tests may therefore spoil the files, as the one that replaces TECH.MOF does, without
// touching the next test. They open battles.dat and TECH.MOF by bare name.
class Replay : public ::testing::Test {
 protected:
  void SetUp() override {
    zemtest::FixtureSet set;
    set.player = kPlayer;
    set.tokstub = false;
    zemtest::WriteFixtureSet(dir.path(), set);
    report::StartReportRun(kPlayer);
  }
  // A member rather than a local of SetUp, so that the directory lasts until the test body has
  // finished with its files.
  zemtest::TempDir dir;
};

// Both sides armed with everything, close enough in strength to fight for a while.
BattleRecordFields Melee() {
  // The changes below add to the ship battle: 12 fighters on 3 bays for the left, two launchers of
  // type 2 for the right. The fixed seed makes the whole walk of draws repeatable.
  BattleRecordFields r = zemtest::ShipBattle(kPlayer);
  r.seed = 23;
  r.leftBayCount = 3;
  r.leftAmmo = 12;
  r.rightLauncherCount = 2;
  r.rightTorpedoType = 2;
  return r;
}

// The left ship outguns a light right ship and destroys it.
BattleRecordFields Rout() {
  // Starts from ships that do not fight and arms the left one alone, with ten beams, so the
  // outcome does not depend on return fire. Several tests take this record and change only the
  // figures they are about.
  BattleRecordFields r = combattest::QuietShips();
  r.leftPicture = 10;
  r.rightPicture = 12;
  r.leftShield = 100;
  r.leftBeamType = 10;
  r.leftBeamCount = 10;
  r.rightMass = 0;
  r.rightCrew = 30000;  // destroyed before it could be captured
  return r;
}

// Compares the step and the bounds as well as the table index and the result, so a draw that moved
// to another step counts as a difference even where the numbers agree. The sizes are compared
// first, which keeps b[k] in range in the loop.
bool SameDraws(const std::vector<report::TraceDraw>& a, const std::vector<report::TraceDraw>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (a[k].step != b[k].step || a[k].low != b[k].low || a[k].high != b[k].high ||
        a[k].index != b[k].index || a[k].result != b[k].result) {
      return false;
    }
  }
  return true;
}

TEST_F(Replay, TwoReplaysOfOneRecordAreTheSameBattle) {
  // One ship battle and one planet battle, since the right side differs between them.
  for (const BattleRecordFields& record : {Melee(), zemtest::PlanetBattle(kPlayer)}) {
    const report::BattleSummary first = report::ReplayBattle(record, 1, true);
    // If a combat draw came from this source, the second replay would now differ from the first.
    for (int k = 0; k < 37; ++k) platform::RandomReal();  // the cosmetic source moves on
    const report::BattleSummary second = report::ReplayBattle(record, 1, true);
    ASSERT_TRUE(first.fatal.empty()) << first.fatal;
    // Guards against two empty traces passing as equal. With 119 entries in the table, more than
    // 1000 draws also means the walk has wrapped at least eight times.
    EXPECT_GT(first.draws, 1000);
    // The draw count and the trace are separate fields of the summary and must agree.
    EXPECT_EQ(first.draws, static_cast<int64_t>(first.trace.size()));
    EXPECT_TRUE(SameDraws(first.trace, second.trace));
    EXPECT_EQ(report::SummaryJson(first), report::SummaryJson(second));
  }
}

TEST_F(Replay, EscAtAStepReturnsAtOnceAndTheNextReplayStartsAfresh) {
  // The uninterrupted battle is the reference for both halves of the test: its first 150 steps for
  // the run cut short, its whole trace for the replay afterwards.
  const report::BattleSummary whole = report::ReplayBattle(Melee(), 1, true);
  // A battle that ended by step 150 would never meet the Esc, and the checks below would prove
  // nothing.
  ASSERT_GT(whole.steps, 150);

  // The delivered keys are a running total, so the test compares against the value from before the
  // battle.
  const int keysBefore = platform::headless::KeysDelivered();
  combattest::DrawLog log;
  zem::BattleRecord = Melee();
  // The script holds this one key, due at step 150. A key wait in the ending would ask for a
  // second key and run the script out, which is how the check on KeyScriptRanOut shows that the
  // ending was skipped.
  platform::headless::SetKeyScript("ESC@150");
  zem::RunCombat();
  EXPECT_TRUE(zem::combatEndedByEscape);
  EXPECT_EQ(zem::stepCount, 150);
  EXPECT_FALSE(platform::headless::KeyScriptRanOut()) << "no key wait after Esc";
  EXPECT_EQ(platform::headless::KeysDelivered(), keysBefore + 1);
  // The draws are those of the first 150 steps of the whole battle, and nothing of the ending.
  std::vector<report::TraceDraw> prefix;
  for (const report::TraceDraw& d : whole.trace) {
    // Step 150 is included: Esc takes effect after that step has made its draws.
    if (d.step <= 150) prefix.push_back(d);
  }
  ASSERT_EQ(log.draws().size(), prefix.size());
  for (std::size_t k = 0; k < prefix.size(); ++k) {
    ASSERT_EQ(log.draws()[k].index, prefix[k].index) << k;
    ASSERT_EQ(log.draws()[k].step, prefix[k].step) << k;
  }

  // The run cut short must leave nothing behind that changes the next one: the escape flag is down
  // again and the full trace matches the first replay.
  const report::BattleSummary again = report::ReplayBattle(Melee(), 1, true);
  EXPECT_FALSE(zem::combatEndedByEscape);
  EXPECT_TRUE(SameDraws(whole.trace, again.trace));
}

TEST_F(Replay, OtherKeysDuringTheBattleAreDiscarded) {
  const int keysBefore = platform::headless::KeysDelivered();
  zem::BattleRecord = Rout();
  // The first two keys fall due at steps 3 and 40 of the battle; SPACE has no step and answers the
  // final key wait. Were ENTER kept instead of discarded, it would answer that wait and SPACE
  // would stay undelivered, giving two keys rather than three.
  platform::headless::SetKeyScript("x@3 ENTER@40 SPACE");
  zem::RunCombat();
  EXPECT_FALSE(zem::combatEndedByEscape);
  EXPECT_EQ(zem::stepCount, 191);
  EXPECT_EQ(platform::headless::KeysDelivered(), keysBefore + 3);
}

TEST_F(Replay, AnEndingAgainstADestroyedShip) {
  const report::BattleSummary s = report::ReplayBattle(Rout(), 1, false);
  ASSERT_TRUE(s.fatal.empty()) << s.fatal;
  EXPECT_EQ(s.outcome, "right destroyed");
  EXPECT_GE(s.right.damage, 100);
  EXPECT_EQ(s.steps, 191);  // the first shot at the enemy destroys it
  // The wreck's panel is cleared and framed, the strip holds only the surviving left ship.
  EXPECT_EQ(platform::GetPixel(320, 300), 11);
  EXPECT_EQ(platform::GetPixel(639, 300), 11);
  EXPECT_EQ(zemtest::CountPixels(zem::rightX - 12, 70, 639 - 2, 110, -1), 0);
  // Colour 11 at these two points shows that the left ship is drawn. leftX is read after the
  // replay, so the points follow the ship to where the battle left it.
  EXPECT_EQ(platform::GetPixel(zem::leftX, 80), 11);
  EXPECT_EQ(platform::GetPixel(zem::leftX + 10, 90), 11);
}

TEST_F(Replay, CapturesFlashAndFightersComeHome) {
  BattleRecordFields r = Rout();
  // With the beams gone the 19 fighters are the only weapon. At 2 crew a strike the 6 crew are
  // lost after three strikes, when the hull has taken about 12 damage, far from the 100 that would
  // destroy the ship first.
  r.leftBeamCount = 0;
  r.leftBayCount = 20;
  r.leftAmmo = 19;
  r.rightMass = 79;  // a strike costs 2 crew and 4 hull
  r.rightCrew = 6;
  const report::BattleSummary s = report::ReplayBattle(r, 1, false);
  ASSERT_TRUE(s.fatal.empty()) << s.fatal;
  EXPECT_EQ(s.outcome, "right captured");
  EXPECT_EQ(s.right.crew, 0);
  // Every fighter still out is counted back into the store; none was lost.
  EXPECT_EQ(s.left.ammo, 19);
  // 40 flashes of two notes each, C5 then C4 (the one note no other sound of this battle has).
  int flashes = 0;
  // One of the two notes of a flash has this frequency, so counting it alone gives the number of
  // flashes.
  for (const auto& tone : platform::headless::Tones()) flashes += tone.frequencyHz == 1047;
  EXPECT_EQ(flashes, 40);
}

// The ending of a record set up as its last step left it, the ships 30 apart; the final key
// wait is answered. Returns the draws the ending made.
std::vector<combattest::Draw> EndingOf(const BattleRecordFields& record, zem::i32 seed) {
  // The set-up comes first, so that the positions and the seed given below are the ones the ending
  // sees, whatever the record says.
  combattest::SetUpBattle(record);
  zem::leftX = 305;
  zem::rightX = 335;
  zem::SeedRandom(seed);
  // The log starts after the set-up and the seeding, so it holds the draws of the ending alone.
  combattest::DrawLog log;
  platform::headless::SetKeyScript("SPACE");
  zem::ShowCombatEnding();
  return log.draws();
}

// The same debris drawn alone, in the given order, from the same walk.
std::vector<combattest::Draw> DebrisInOrder(const BattleRecordFields& record, zem::i32 seed,
                                            std::initializer_list<zem::Side> order) {
  // Repeats the set-up, positions and seed of EndingOf. They must stay the same in both functions,
  // or the two walks can no longer be compared.
  combattest::SetUpBattle(record);
  zem::leftX = 305;
  zem::rightX = 335;
  zem::SeedRandom(seed);
  combattest::DrawLog log;
  // The seed is not set again between the sides, so the second side's debris goes on from the
  // table entry where the first stopped.
  for (const zem::Side side : order) zem::DrawShipDebris(side);
  return log.draws();
}

// Leaves out the step and the result, unlike SameDraws. The result adds nothing here, as it
// follows from the table entry and the bounds.
bool SameWalk(const std::vector<combattest::Draw>& a, const std::vector<combattest::Draw>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (a[k].low != b[k].low || a[k].high != b[k].high || a[k].index != b[k].index) return false;
  }
  return true;
}

// Both destroyed: the right side's debris comes first and the left side's continues its walk.
TEST_F(Replay, BothDestroyedTheRightDebrisComesFirstAndTheLeftContinuesTheWalk) {
  BattleRecordFields r = Rout();
  r.leftDamage = 100;
  r.rightDamage = 100;
  // The walk advances before it draws, so these seeds start on entries 1, 41 and 119. The last one
  // wraps to entry 1 on its second draw.
  for (const zem::i32 seed : {0, 40, 118}) {
    const std::vector<combattest::Draw> ending = EndingOf(r, seed);
    const auto rightFirst = DebrisInOrder(r, seed, {zem::Side::kRight, zem::Side::kLeft});
    const auto leftFirst = DebrisInOrder(r, seed, {zem::Side::kLeft, zem::Side::kRight});
    // If both orders gave the same walk, a match with rightFirst would say nothing about which
    // side came first.
    ASSERT_FALSE(SameWalk(rightFirst, leftFirst)) << "seed " << seed << " cannot tell the order";
    EXPECT_TRUE(SameWalk(ending, rightFirst)) << "seed " << seed;
  }
}

// A wreck gets its debris at damage 100 whatever its owner; a wreck of owner 2 below 150 is then
// drawn again on the cleared strip.
TEST_F(Replay, AnOwnerTwoWreckBelowOneHundredFiftyIsDrawnAgainAfterItsDebris) {
  struct Case {
    i16 owner, damage;
    bool debris, drawnAfter;
  };
  // The cases sit on both limits. For owner 2, damage 99 gives no debris and 100 does, while 149
  // is still drawn again and 150 is not. Owner 1 at 100 shows that the debris does not depend on
  // the owner but the second drawing does.
  const Case cases[] = {
      {1, 100, true, false}, {2, 99, false, true},  {2, 100, true, true},
      {2, 149, true, true},  {2, 150, true, false},
  };
  for (const Case& c : cases) {
    BattleRecordFields r = Rout();
    r.leftOwner = c.owner;
    r.leftDamage = c.damage;
    const std::vector<combattest::Draw> draws = EndingOf(r, 0);
    // The debris of a wreck takes at least 480 draws, so the number of draws tells whether it was
    // drawn. Pixels could not show this, because the strip is cleared afterwards.
    EXPECT_EQ(draws.size() >= 480u, c.debris) << "owner " << c.owner << " damage " << c.damage;
    EXPECT_EQ(platform::GetPixel(zem::leftX, 80), c.drawnAfter ? 11 : 0)
        << "owner " << c.owner << " damage " << c.damage;
    EXPECT_EQ(platform::GetPixel(zem::leftX + 10, 90), c.drawnAfter ? 11 : 0)
        << "owner " << c.owner << " damage " << c.damage;
  }
}

// Both crews lost: both capture messages are drawn at the same place (the right side's last, in
// the same colour and without a background, so the strip shows both).
TEST_F(Replay, BothCrewsLostDrawBothCaptureMessagesAtOnePlace) {
  // Copies the part of the screen that holds the messages, row by row, so that whole pictures can
  // be compared with one vector comparison.
  const auto messageRows = [] {
    std::vector<uint8_t> rows;
    for (int y = 2; y <= 60; ++y) {
      for (int x = 2; x <= 638; ++x) rows.push_back(platform::GetPixel(x, y));
    }
    return rows;
  };
  // Draws one message by itself on a cleared strip, with the place, colour and styles the ending
  // is expected to use. It wipes what was on the strip and leaves the text settings changed.
  const auto alone = [&](const char* text) {
    platform::FilledBox(2, 2, 638, 199, 0);
    zem::textColour = 14;
    zem::textFrameStyle = 0;
    zem::textBackgroundStyle = 0;
    zem::DrawText(text, 150, 20);
    return messageRows();
  };
  BattleRecordFields r = Rout();
  // Makes the left ship the player's own, so its loss reads as our ship captured and the loss on
  // the right as the enemy's.
  r.leftOwner = kPlayer;
  r.leftCrew = 0;
  r.rightCrew = 0;
  EndingOf(r, 0);
  // Must be read before the calls to alone, which clear this part of the screen.
  const std::vector<uint8_t> ending = messageRows();
  const std::vector<uint8_t> ours = alone("Our ship has been captured!!!");
  const std::vector<uint8_t> theirs = alone("We have captured the enemy ship!!!");
  std::vector<uint8_t> both(ours.size());
  // Without a background a message changes only the pixels of its letters, so the later text wins
  // where it is not 0 and the earlier one shows through elsewhere.
  for (std::size_t k = 0; k < both.size(); ++k) both[k] = theirs[k] != 0 ? theirs[k] : ours[k];
  // Neither message may hide the other completely; otherwise a screen with only one of them would
  // pass the last check.
  EXPECT_NE(ours, both);
  EXPECT_NE(theirs, both);
  EXPECT_EQ(ending, both);
}

TEST_F(Replay, BadRecordsReplayWithoutHarm) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*change)(BattleRecordFields&);
  };
  const Case cases[] = {
      {"counts of 32767",
       [](BattleRecordFields& r) {
         r.leftBeamCount = r.rightBeamCount = 32767;
         r.leftLauncherCount = r.rightLauncherCount = 32767;
         r.leftBayCount = r.rightBayCount = 32767;
         r.leftAmmo = r.rightAmmo = 32767;
       }},
      {"negative counts",
       [](BattleRecordFields& r) {
         r.leftBeamCount = r.rightBeamCount = -3;
         r.leftLauncherCount = r.rightLauncherCount = -32768;
         r.leftBayCount = r.rightBayCount = -1;
         r.leftAmmo = r.rightAmmo = -7;
       }},
      {"mass -1", [](BattleRecordFields& r) { r.leftMass = r.rightMass = -1; }},
      {"isPlanet 7", [](BattleRecordFields& r) { r.isPlanet = 7; }},
      {"seed -1", [](BattleRecordFields& r) { r.seed = -1; }},
      {"seed 2147483647", [](BattleRecordFields& r) { r.seed = 2147483647; }},
      {"types 0", [](BattleRecordFields& r) { r.leftBeamType = r.leftTorpedoType = 0; }},
      {"types 11", [](BattleRecordFields& r) { r.rightBeamType = r.rightTorpedoType = 11; }},
      {"extreme figures",
       [](BattleRecordFields& r) {
         r.leftDamage = -32768;
         r.rightShield = 32767;
         r.leftCrew = 32767;
         r.rightOwner = 5;
         r.leftOwner = 2;
       }},
  };
  for (const Case& c : cases) {
    // Each case spoils a fresh copy of a battle in which both sides fight, so the bad figures
    // reach working weapons and do not add up from case to case.
    BattleRecordFields r = Melee();
    c.change(r);
    const report::BattleSummary s = report::ReplayBattle(r, 1, false);
    EXPECT_TRUE(s.fatal.empty()) << c.what << ": " << s.fatal;
    EXPECT_GE(s.steps, 1) << c.what;
    // 2000 steps is where a battle runs out of time, so a bad record may not keep one going beyond
    // it.
    EXPECT_LE(s.steps, 2000) << c.what;
    // A seed is stored as given and comes into 1 to 119 only with the first draw. For seeds -1 and
    // 2147483647 these two checks therefore also show that a draw was made.
    EXPECT_GE(s.randomIndex, 1) << c.what;
    EXPECT_LE(s.randomIndex, 119) << c.what;
  }
}

TEST_F(Replay, AQuietBattleRunsOutOfTimeWithoutADraw) {
  BattleRecordFields r = combattest::QuietShips();
  r.seed = 5;
  r.leftPicture = 10;
  r.rightPicture = 12;
  // The index is still the seed, 5, because only a draw moves the walk. The 4 passed in is just
  // the number the summary reports as the battle.
  EXPECT_EQ(report::SummaryJson(report::ReplayBattle(r, 4, false)),
            "{\"battle\":4,\"steps\":2000,\"draws\":0,\"randomIndex\":5,"
            "\"left\":{\"shield\":0,\"damage\":0,\"crew\":100,\"ammo\":0},"
            "\"right\":{\"shield\":0,\"damage\":0,\"crew\":100,\"ammo\":0,\"beamType\":0},"
            "\"outcome\":\"time\",\"leftName\":\"Left ship\",\"rightName\":\"Right ship\","
            "\"winner\":\"neither\"}");
}

// A newline at the end of the text adds no empty last line, so the size of the result is the
// number of lines printed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(Replay, TheReportReplaysTheFileInOrderAndStopsAtAFatalError) {
  BattleRecordFields broken = Rout();
  broken.leftPicture = 0;  // the combat screen cannot show it
  // The broken record is third of four: two battles must be reported before it, and the good one
  // after it must not appear.
  kit::WriteBattleFile("battles.dat", {Rout(), Melee(), broken, Rout()});

  report::ReportOptions options;
  options.file = "battles.dat";
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(report::RunReport(options, out, err), 1);
  const std::vector<std::string> lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 3u);
  // Searching backwards from position 0 can match only at the start, so a result of 0 means that
  // the line begins with this text.
  EXPECT_EQ(lines[0].rfind("{\"battle\":1,\"steps\":", 0), 0u);
  EXPECT_EQ(lines[1].rfind("{\"battle\":2,", 0), 0u);
  EXPECT_NE(lines[2].find("\"fatal\":\""), std::string::npos) << lines[2];

  // Selecting battle 2 keeps the run away from the broken third record, so this time it returns 0.
  options.battle = 2;
  options.trace = true;
  std::ostringstream traced;
  EXPECT_EQ(report::RunReport(options, traced, err), 0);
  const std::vector<std::string> traceLines = Lines(traced.str());
  ASSERT_GT(traceLines.size(), 1u);
  // Its weapon types are all in range, so alone it ends as it did in order.
  EXPECT_EQ(traceLines.back(), lines[1]);
  EXPECT_EQ(traceLines[0].rfind("{\"draw\":1,\"step\":", 0), 0u);
  // The trace has one line for each draw and then the summary line. The 8 skips the characters of
  // "draws": including its quotes and colon, and stoi stops at the comma after the number.
  EXPECT_EQ(static_cast<int>(traceLines.size()) - 1,
            std::stoi(lines[1].substr(lines[1].find("\"draws\":") + 8)));
}

TEST_F(Replay, TheReportNamesTheCombatantsAndTheWinnerInBothOutputs) {
  BattleRecordFields won = Rout();
  // A name fills its field with blanks or zero bytes; the bytes above 127 are U+0080 to U+00FF.
  won.leftName = kit::NameField("Caf\xe9 \"Noir\"");
  won.rightName = {};
  // The count of 7 copies the zero bytes too, where a copy as a C string would end after the four
  // letters.
  std::copy_n("Tail\0\0\0", 7, won.rightName.begin());
  BattleRecordFields broken = Rout();
  broken.rightPicture = 999;
  kit::WriteBattleFile("battles.dat", {won, broken});

  report::ReportOptions options;
  options.file = "battles.dat";
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(report::RunReport(options, out, err), 1);
  const std::vector<std::string> lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 2u);
  // The new keys come after the earlier ones.
  const std::string tail =
      ",\"outcome\":\"right destroyed\",\"leftName\":\"Caf\xc3\xa9 \\\"Noir\\\"\","
      "\"rightName\":\"Tail\",\"winner\":\"left\"}";
  // Compares only the end of the line. The min matters when the line is shorter than the expected
  // tail: the unsigned subtraction would wrap and substr would throw, whereas now the whole line
  // is compared and the check fails with a readable message.
  EXPECT_EQ(lines[0].substr(lines[0].size() - std::min(lines[0].size(), tail.size())), tail);
  const std::string fatalTail =
      ",\"outcome\":\"fatal\",\"fatal\":\"Illegal function call\",\"leftName\":\"Left ship\","
      "\"rightName\":\"Right ship\",\"winner\":null,\"cause\":\"battle 2 asks for picture 999 "
      "and RESOURCE.PLN holds 151\"}";
  EXPECT_EQ(lines[1].substr(lines[1].size() - std::min(lines[1].size(), fatalTail.size())),
            fatalTail);
  // Has to come before the next run, which writes to the same stream.
  EXPECT_EQ(err.str(),
            "zem-report: Illegal function call: battle 2 asks for picture 999 and RESOURCE.PLN "
            "holds 151\n");

  options.text = true;
  std::ostringstream table;
  EXPECT_EQ(report::RunReport(options, table, err), 1);
  const std::vector<std::string> rows = Lines(table.str());
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[0].rfind("battle  left                  right                 winner   ended", 0),
            0u)
      << rows[0];
  // Names padded by characters, not bytes, so the columns line up.
  EXPECT_EQ(rows[1].rfind("1       Caf\xc3\xa9 \"Noir\"           Tail                  left     "
                          "right destroyed",
                          0),
            0u)
      << rows[1];
  EXPECT_EQ(rows[2].rfind("2       Left ship             Right ship            -        fatal: "
                          "Illegal function call",
                          0),
            0u)
      << rows[2];
  // Every column has its line in the legend.
  const std::string text = table.str();
  for (const char* column :
       {"\nleft, right  ", "\nwinner  ", "\nended  ", "\nsteps  ", "\nS/D/C/A  "}) {
    EXPECT_NE(text.find(column), std::string::npos) << column;
  }
}

TEST_F(Replay, AFontTheReportCannotOpenStopsItBeforeTheFirstBattle) {
  kit::WriteBattleFile("battles.dat", {Rout()});
  // The name has to be free before a directory can take it. A directory there makes opening the
  // font fail with a permission error rather than as a missing file.
  std::filesystem::remove("TECH.MOF");
  std::filesystem::create_directory("TECH.MOF");
  report::ReportOptions options;
  options.file = "battles.dat";
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(report::RunReport(options, out, err), 1);
  // No output at all shows that the font is opened before any battle is replayed, although the
  // record itself is a good one.
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(),
            "zem-report: Permission denied: opening \"TECH.MOF\"\n"
            "zem-report: stopped before the first battle\n");
}

TEST(ReportArguments, OptionsAndErrors) {
  report::ReportOptions o;
  std::string error;
  ASSERT_TRUE(report::ParseReportArguments(
      {"--trace", "--battle", "3", "--player", "7", "--text", "ZEM7.DAT"}, o, error));
  EXPECT_TRUE(o.trace);
  EXPECT_TRUE(o.text);
  EXPECT_EQ(o.battle, 3);
  EXPECT_EQ(o.player, 7);
  EXPECT_EQ(o.file, "ZEM7.DAT");
  EXPECT_FALSE(o.help);
  // Asking for help is accepted without a file name, while an empty argument list is an error
  // below.
  for (const char* help : {"--help", "-h"}) {
    report::ReportOptions asked;
    EXPECT_TRUE(report::ParseReportArguments({"--text", help}, asked, error));
    EXPECT_TRUE(asked.help);
  }
  // In order: no file, a battle number that is not a number, battle 0 where counting starts at 1,
  // an unknown option, two files, and an option without its value.
  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{},
                                             {"--battle", "x", "f"},
                                             {"--battle", "0", "f"},
                                             {"--frob", "f"},
                                             {"a", "b"},
                                             {"--player"}}) {
    report::ReportOptions options;
    EXPECT_FALSE(report::ParseReportArguments(bad, options, error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
