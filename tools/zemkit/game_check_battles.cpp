// `zemkit check`, battle by battle: the battle file's shape, then each record's figures, the
// pictures the browser, the combat screen and the ending ask for, its weapon records and the
// characters of its names.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "platform/platform.h"
#include "tools/common/regular_file.h"
#include "tools/zemkit/battle_checks.h"
#include "tools/zemkit/game_check_parts.h"
#include "tools/zemkit/toml_support.h"
#include "viewer/battles/battle_file.h"
#include "viewer/battles/browser.h"
#include "viewer/battles/planet.h"
#include "viewer/combat/weapon_specs.h"
#include "viewer/core/battle_fields.h"
#include "viewer/core/bytes.h"

namespace zemkit::check {
namespace {

constexpr int kWeaponTypes = 10;

std::string Stop(platform::Failure failure) {
  return std::string("the viewer stops with \"") + platform::FailureMessage(failure) + "\"";
}

// Blanks and zeros are cut from the end only; a byte 0 inside the name stays and is shown by
// QuoteBytes. The number alone tells battles apart, so two battles with the same name still get
// different labels.
std::string Label(int k, const zem::BattleRecordFields& r) {
  std::string name(r.leftName.begin(), r.leftName.end());
  while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
  std::string label = "battle " + std::to_string(k);
  if (!name.empty()) label += " (" + QuoteBytes(name) + ")";
  return label;
}

// What the checks of one battle share. It holds references, so it must not outlive the record
// decoded in the same turn of CheckBattles' loop. The findings and missingTables belong to the
// whole run and gather over all battles.
struct Battle {
  GameFiles& files;
  int number;
  std::string label;
  const zem::BattleRecordFields& record;
  std::vector<Finding>& out;
  // Battles that use a weapon table that is missing, by table.
  std::map<std::string, std::vector<int>>& missingTables;

  // Files the finding under the battle file, which is right for a fault in the record. A missing
  // weapon table is reported under its own path instead, at the end of CheckBattles.
  void Add(const std::string& field, const std::string& problem, const std::string& fix) {
    out.push_back({files.battleFile, label, field, problem, fix});
  }
};

// The rules for the figures are those of BattleRecordProblems. Its findings do not stop the later
// checks, so a record with a wrong figure still has its pictures, weapons and names looked at.
void CheckFigures(Battle& b) {
  for (const auto& problem : BattleRecordProblems(b.record)) {
    b.Add(problem.field, problem.message + ", which the launcher never writes",
          "set " + problem.field + " to " + problem.wanted);
  }
}

// One drawing of a picture: the record field that chose it, its place on the screen and who draws
// it. The same picture can be asked for at several places, because fitting depends on the place.
struct PictureRequest {
  std::string field;
  int picture;
  int x, y;
  std::string where;
  std::string fix;
};

// First lists the drawings this battle leads to, then tests each with PictureProblem. `reported`
// keeps a picture that fails at two places from being reported twice.
void CheckPictures(Battle& b, std::set<std::string>& reported) {
  const zem::BattleRecordFields& r = b.record;
  GameFiles& files = b.files;
  const std::string planetField = "rightId + planetTemperature";
  const std::string shipFix = files.archiveUsable
                                  ? "a picture of 1.." + std::to_string(WholePictures(files)) +
                                        ", or add one at that number (zemkit pictures)"
                                  : "a picture of 1 or more";
  std::vector<PictureRequest> requests;
  // PlanetPicture and ChooseBattlePicture are not handed the record, so it has to be in the
  // viewer's global before either is called. CheckBattles restores the old record after the last
  // battle.
  zem::BattleRecord = r;
  const zem::i16 planet = zem::PlanetPicture();
  // As an example of the sum, rightId 9 and planetTemperature 6 give 15, and 15 modulo 13 is 2, so
  // changing either field by one already picks another picture.
  const std::string planetFix = "put a planet picture at number " + std::to_string(planet) +
                                ", or change rightId or planetTemperature (their sum modulo 13 "
                                "picks the planet's picture)";
  // In the order the viewer draws them: the browser shows the battle before it is replayed.
  zem::BrowserState state;
  zem::ChooseBattlePicture(state);
  // The browser picks a picture from the record only for a battle in which the player owns a side;
  // for the others the emblem case below applies, and only to battle 1.
  const bool owned = files.player == r.leftOwner || files.player == r.rightOwner;
  if (owned && state.shownPicture > 0) {
    // Names the field the user would have to change: the planet's two fields when the browser
    // shows the planet, otherwise the picture of the side the player owns, the left one first.
    const std::string field = state.planetLook == 1         ? planetField
                              : files.player == r.leftOwner ? "leftPicture"
                                                            : "rightPicture";
    requests.push_back({field, state.shownPicture, 250, 250, "the browser",
                        state.planetLook == 1 ? planetFix : shipFix});
  } else if (!owned && b.number == 1) {
    // The first battle shown keeps the player's emblem as its picture.
    const zem::i16 emblem = zem::PlayerEmblem(static_cast<zem::i16>(files.player));
    // An emblem below 1 was reported by CheckEmblem. A valid one is tested again because it is
    // drawn here at (250, 250), while CheckEmblem tested it at (10, 5).
    if (emblem > 0) {
      requests.push_back({"the player's emblem", emblem, 250, 250, "the browser",
                          "put the player's emblem at picture " + std::to_string(emblem)});
    }
  }
  requests.push_back({"leftPicture", r.leftPicture, 10, 250, "the combat screen", shipFix});
  // The right side is a ship for 0 and a planet for 1. For another value of isPlanet no picture is
  // asked for on that side.
  if (r.isPlanet == 0) {
    requests.push_back({"rightPicture", r.rightPicture, 330, 250, "the combat screen", shipFix});
  } else if (r.isPlanet == 1) {
    requests.push_back({planetField, planet, 330, 250, "the combat screen", planetFix});
  }
  for (const auto& request : requests) {
    // Without an archive only a number below 1 is still worth reporting, as it stops the viewer
    // whatever the archive holds. This also keeps PictureProblem from looking up sizes in a file
    // that is not there.
    if (!files.archiveUsable && request.picture >= 1) continue;  // said for the archive
    // Stands before the test for repeats, so the cut picture's list of drawers does not depend on
    // what has been reported.
    NoteDrawn(files, request.picture, "battle " + std::to_string(b.number));
    // The key has no place in it, so a leftPicture that fits neither in the browser nor on the
    // combat screen gives one finding, the browser's, which comes first in the list. It is stored
    // only on failure: a picture that fits in the browser is still tested for the combat screen.
    // The label carries the battle's number, so battles do not hide each other's findings.
    const std::string key = b.label + "\n" + request.field + "\n" + std::to_string(request.picture);
    if (reported.count(key)) continue;
    if (const auto problem =
            PictureProblem(files, request.picture, request.x, request.y, request.where)) {
      reported.insert(key);
      // Adds the two figures behind a planet's picture, as in "rightId + planetTemperature (9 +
      // 6)", since neither field alone explains the number.
      const std::string shown =
          request.field == planetField
              ? " (" + std::to_string(r.rightId) + " + " + std::to_string(r.planetTemperature) + ")"
              : "";
      b.Add(request.field + shown, *problem, request.fix);
    }
  }
}

// Tests whether the table reaches the record for `type`. Types outside 1..10 are passed over here,
// as are weapons that the battle does not use.
void CheckWeapon(Battle& b, const std::string& field, int type, bool used, const std::string& table,
                 const std::optional<std::uintmax_t>& bytes, int recordSize, const char* kind) {
  if (!used || type < 1 || type > kWeaponTypes) return;
  if (!bytes) {
    // What is there instead of a regular file is said once for the folder.
    if (tools::ProbeFile(table).kind != tools::FileKind::kMissing) return;
    // Both sides of a battle can use the same table. Battles are checked in rising order, so
    // comparing with the last number is enough to list each battle once.
    auto& battles = b.missingTables[table];
    if (battles.empty() || battles.back() != b.number) battles.push_back(b.number);
    return;
  }
  // Only whole records count. A table of three records and part of a fourth gives 3: type 3 passes
  // and type 4 is reported.
  const auto held = static_cast<int>(*bytes / static_cast<std::uintmax_t>(recordSize));
  if (type <= held) return;
  const std::string tableName = std::filesystem::path(table).filename().string();
  b.Add(field,
        std::string(kind) + " type " + std::to_string(type) + " has no record: " + tableName +
            " holds " + std::to_string(held) + " records of " + std::to_string(recordSize) +
            " bytes, so its name shows blank and its hits do no harm",
        held > 0
            ? std::string("a ") + kind + " type of 1.." + std::to_string(held) + ", or add type " +
                  std::to_string(type) + " to the weapons TOML (zemkit weapons)"
            : "write the weapon tables with zemkit weapons WEAPONS.toml -o GAME");
}

void CheckWeapons(Battle& b) {
  const zem::BattleRecordFields& r = b.record;
  const GameFiles& f = b.files;
  // Beams are read for the panel and for every shot when a side has any; torpedoes for the
  // panel when the type is above 0 (the right side's only for a ship) and for every hit.
  CheckWeapon(b, "leftBeamType", r.leftBeamType, r.leftBeamCount > 0, f.beamPath, f.beamBytes,
              zem::kBeamSpecSize, "beam");
  CheckWeapon(b, "rightBeamType", r.rightBeamType, r.rightBeamCount > 0, f.beamPath, f.beamBytes,
              zem::kBeamSpecSize, "beam");
  CheckWeapon(b, "leftTorpedoType", r.leftTorpedoType,
              r.leftTorpedoType > 0 || r.leftLauncherCount > 0, f.torpedoPath, f.torpedoBytes,
              zem::kTorpedoSpecSize, "torpedo");
  CheckWeapon(b, "rightTorpedoType", r.rightTorpedoType,
              (r.isPlanet == 0 && r.rightTorpedoType > 0) || r.rightLauncherCount > 0,
              f.torpedoPath, f.torpedoBytes, zem::kTorpedoSpecSize, "torpedo");
}

// A byte 0 with text after it: the launcher fills a name with blanks, and a reader that takes the
// name as text ends it at that byte.
void CheckNameEnd(Battle& b, const char* field, const zem::Name20& name) {
  // For "Ab", a byte 0 and "c", `zero` is at index 2, so the message says character 3 and quotes
  // "Ab". Zeros followed only by zeros or blanks are accepted, as nothing visible comes after
  // them.
  const auto zero = std::find(name.begin(), name.end(), uint8_t{0});
  const bool textAfter =
      std::any_of(zero, name.end(), [](uint8_t c) { return c != 0 && c != ' '; });
  if (zero == name.end() || !textAfter) return;
  const std::string before(name.begin(), zero);
  b.Add(field,
        "byte 0x00 at character " + std::to_string(zero - name.begin() + 1) +
            " ends the name for every reader that takes it as text (" + QuoteBytes(before) +
            "), and the viewer shows a gap there",
        "fill the name with blanks after its last character, with no byte 0 inside it");
}

// The combat screen draws the names in the glyph font, which has glyphs for codes 33..128.
void CheckName(Battle& b, const char* field, const zem::Name20& name) {
  // Runs before the font test because it looks at the bytes alone and holds even without a usable
  // font.
  CheckNameEnd(b, field, name);
  // CheckFont has already reported a font without ink, and going on would list every character as
  // blank.
  if (!b.files.fontUsable) return;
  // Sets name a repeated character once and list the codes in rising order. They are kept apart
  // because the two cases differ: a code outside the font has no glyph at all, one inside it has a
  // glyph without ink.
  std::set<int> outside, blank;
  for (const uint8_t c : name) {
    // Blanks and zeros are left out because they are not expected to show anything; they also fill
    // the name up to its full length.
    if (c == 0 || c == ' ') continue;
    if (c < 33 || c > 32 + zem::kGlyphCount) {
      outside.insert(c);
    } else if (!GlyphHasInk(b.files, c)) {
      blank.insert(c);
    }
  }
  if (outside.empty() && blank.empty()) return;
  const auto list = [](const std::set<int>& codes) {
    std::string text;
    for (int c : codes) {
      if (!text.empty()) text += ", ";
      text +=
          QuoteBytes(std::string(1, static_cast<char>(c))) + " (code " + std::to_string(c) + ")";
    }
    return text;
  };
  std::string problem = "the combat screen leaves out ";
  if (!outside.empty()) problem += list(outside) + ", which the font cannot hold (codes 33..128)";
  if (!outside.empty() && !blank.empty()) problem += ", and ";
  if (!blank.empty()) problem += list(blank) + ", blank in TECH.MOF";
  b.Add(field, problem,
        "use characters the font draws, or map them into it with zemkit font --char");
}

void CheckBattle(Battle& b, std::set<std::string>& reported) {
  CheckFigures(b);
  CheckPictures(b, reported);
  CheckWeapons(b);
  CheckName(b, "leftName", b.record.leftName);
  CheckName(b, "rightName", b.record.rightName);
}

// The count the file would need; a 16-bit count holds at most 32767.
std::string CountFix(std::size_t whole, const std::string& make) {
  // Beyond 32767 no count could name all the battles, so the advice is to have fewer of them
  // rather than a larger count.
  if (whole > static_cast<std::size_t>(INT16_MAX)) {
    return "keep at most " + std::to_string(INT16_MAX) +
           " battles in the file, which a count can name (" + make + ")";
  }
  return "count = " + std::to_string(whole) + " (" + make + ")";
}

}  // namespace

// Compares the count at the start of the file with the records that its size allows, then decodes
// and checks each battle the player can reach. It needs battleFile, the player, the font and
// archive results and the weapon tables' sizes in `files`, and the viewer's globals as
// ResolveDataAndPlayer left them.
void CheckBattles(GameFiles& files, std::vector<Finding>& out) {
  const std::string& path = files.battleFile;
  const std::string who = "player " + std::to_string(files.player);
  const std::string make = "zemkit battles BATTLES.toml -o " + path;
  const std::string emptyReplay = "P replays it and " + Stop(platform::Failure::kBadRecordNumber);
  const auto fileSize = SizeOf(path);
  if (!fileSize && FoundUnusable(path, who, out)) return;
  if (!fileSize) {
    out.push_back({path, who, "",
                   "missing: the viewer creates it empty, so " + who +
                       " has no battles; the browser shows an empty battle, and " + emptyReplay,
                   make});
    return;
  }
  // A count reaches 32767 battles at most: nothing after them is read.
  const auto reach = static_cast<std::size_t>(zem::BattleRecordOffset(INT16_MAX + 1));
  // The limit is where a battle 32768 would start, which is 2 + 32767 * 100 = 3276702 bytes. The
  // size tests below use the file's real size, so a longer file is still judged as a whole.
  const kit::Bytes bytes = ReadPrefix(path, reach);
  const auto size = static_cast<std::size_t>(*fileSize);
  // A file of a single byte gives that byte as the count, with the missing high byte taken as 0;
  // an empty one gives 0.
  const int count = bytes.size() >= zem::kBattleCountSize ? zem::LittleEndian16(bytes.data())
                                                          : (bytes.size() == 1 ? bytes[0] : 0);
  // A file of 352 bytes holds (352 - 2) / 100 = 3 whole battles, with 50 bytes left over. The size
  // is tested first because the subtraction is unsigned and would wrap round for a file shorter
  // than the count.
  const std::size_t whole =
      size >= zem::kBattleCountSize ? (size - zem::kBattleCountSize) / zem::kBattleRecordSize : 0;
  const std::size_t rest =
      size >= zem::kBattleCountSize ? (size - zem::kBattleCountSize) % zem::kBattleRecordSize : 0;
  if (size < zem::kBattleCountSize) {
    out.push_back({path, who, "size",
                   std::to_string(size) + " bytes, too short for the count of battles", make});
  } else if (rest != 0) {
    out.push_back({path, who, "size",
                   std::to_string(size) +
                       " bytes is not 2 + 100 bytes a battle: " + std::to_string(rest) +
                       " bytes follow the last whole record (battle " + std::to_string(whole) + ")",
                   make});
  }
  // This is separate from the size tests above, so one file can get a finding for each. With three
  // whole battles, a count of 5 reports battles 4..5 as zeros and a count of 2 reports battle 3 as
  // out of reach.
  if (count <= 0) {
    out.push_back({path, who, "count",
                   "count = " + std::to_string(count) + ": " + who +
                       " has no battles to step through" +
                       (whole == 0 ? "; the browser shows an empty battle, and " + emptyReplay
                                   : "; the browser shows battle 1 alone"),
                   whole == 0 ? make : CountFix(whole, make)});
  } else if (static_cast<std::size_t>(count) > whole) {
    out.push_back({path, who, "count",
                   "count = " + std::to_string(count) + " but the file holds " +
                       std::to_string(whole) + " whole battles: battles " +
                       std::to_string(whole + 1) + ".." + std::to_string(count) +
                       " read as zeros, and when one is replayed " +
                       Stop(platform::Failure::kBadRecordNumber),
                   CountFix(whole, make)});
  } else if (static_cast<std::size_t>(count) < whole) {
    out.push_back({path, who, "count",
                   "count = " + std::to_string(count) + " but the file holds " +
                       std::to_string(whole) + " battles: the browser never reaches battles " +
                       std::to_string(count + 1) + ".." + std::to_string(whole),
                   CountFix(whole, make)});
  }
  // Battles beyond the count are not shown and those beyond the file read as zeros, so neither
  // kind is checked. With a count of 0 or less the browser still shows battle 1, which is
  // therefore checked if the file holds it.
  const std::size_t checked = count >= 1 ? std::min(static_cast<std::size_t>(count), whole)
                                         : std::min<std::size_t>(1, whole);
  // Counted from the bytes actually read, which can be fewer than the size promised if the file
  // changed in between. The loop takes the smaller number, so decoding stays inside the buffer.
  const std::size_t held = bytes.size() >= zem::kBattleCountSize
                               ? (bytes.size() - zem::kBattleCountSize) / zem::kBattleRecordSize
                               : 0;
  std::map<std::string, std::vector<int>> missingTables;
  std::set<std::string> reported;
  // CheckPictures overwrites the viewer's record for each battle; the saved one is put back right
  // after the loop.
  const zem::BattleRecordFields savedRecord = zem::BattleRecord;
  for (std::size_t k = 1; k <= std::min(checked, held); ++k) {
    const zem::BattleRecordFields record =
        zem::DecodeBattleRecord(bytes.data() + zem::BattleRecordOffset(static_cast<zem::i32>(k)));
    Battle battle{files, static_cast<int>(k), Label(static_cast<int>(k), record), record,
                  out,   missingTables};
    CheckBattle(battle, reported);
  }
  zem::BattleRecord = savedRecord;
  // One finding for each missing table, with all its battles in it, as in "battles 1, 3". It waits
  // until after the loop because the list is complete only then.
  for (const auto& [table, battles] : missingTables) {
    std::string which = battles.size() == 1 ? "battle " : "battles ";
    for (std::size_t i = 0; i < battles.size(); ++i) {
      which += (i == 0 ? "" : ", ") + std::to_string(battles[i]);
    }
    // The map is keyed by path alone, so comparing with beamPath tells which weapon the table was
    // for.
    const bool beams = table == files.beamPath;
    out.push_back({table, which, "",
                   std::string("missing: the viewer creates it empty, so ") +
                       (beams ? "the beams" : "the torpedoes") +
                       " of these battles show no name and do no harm",
                   "write the weapon tables with zemkit weapons WEAPONS.toml -o GAME"});
  }
}

}  // namespace zemkit::check
