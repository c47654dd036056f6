/*
 * Runs the check subcommand: takes the options out of the arguments, passes the folder to
 * CheckGameFolder and prints the findings it returns. The options must be taken out before
 * ExpectPositional, which rejects whatever option is left over. Having findings is a normal result
 * with status 1, while an exception thrown on the way is left to RunZemkit to report.
 */
#include "tools/zemkit/commands.h"
#include "tools/zemkit/game_check.h"
#include "tools/zemkit/kit_error.h"

namespace zemkit {
namespace {

constexpr const char* kUsage = "zemkit check GAMEFOLDER [--player N] [--data DIR]";

constexpr const char* kHelp =
    "usage: zemkit check GAMEFOLDER [--player N] [--data DIR]\n"
    "\n"
    "Looks through a game folder for everything that would stop the viewer or leave it showing\n"
    "nothing, before it starts: a missing or empty TECH.MOF or RESOURCE.PLN, pictures below 1 or\n"
    "beyond the archive (the ships', the planets' through the planet table, the wreck, the\n"
    "player's emblem), weapon types without a record in BEAMSPEC.DAT or TORPSPEC.DAT, figures\n"
    "outside what the launcher writes, name characters the font does not draw, a missing\n"
    "TOKSTUB or ZEM or one that is no program, a TOKSTUB that does not end at once with status\n"
    "0 (it is started once, as the viewer starts it), a player without battles, a battle file\n"
    "that is not a whole number of records, a picture the archive ends inside, a data folder\n"
    "the launcher cannot write, a byte 0 inside a name, and a data file that is a directory, a\n"
    "FIFO, a device or a loop instead of a regular file. Files are found in any letter case, as\n"
    "the viewer finds them. Prints one finding a line: the file, the battle, the field, what is\n"
    "wrong and the fix. Exit status 0 when there is none, 1 when there are findings.\n"
    "\n"
    "The data folder is DIR, or else the one the game folder's PATH.DAT names (the game folder\n"
    "itself without PATH.DAT); the player is N, or else the one in the data folder's\n"
    "ZEMINIT.TMP. Nothing is written.\n";

}  // namespace

int RunCheck(Arguments args, std::ostream& out) {
  // Help is answered before anything else is looked at, so it needs no game folder.
  if (TakeFlag(args, "--help")) {
    out << kHelp;
    return 0;
  }
  CheckTarget target;
  // Neither value is given a default here; the fallbacks described in the help text are left to
  // CheckGameFolder.
  target.player = TakeInteger(args, "--player");
  target.dataDir = TakeValue(args, "--data");
  ExpectPositional(args, 1, kUsage);
  target.gameDir = args[0];
  const auto findings = CheckGameFolder(target);
  for (const auto& finding : findings) out << FormatFinding(finding) << "\n";
  if (findings.empty()) {
    out << target.gameDir << ": no findings\n";
    return 0;
  }
  // The summary comes after the findings, one line each, and its wording follows the count: "1
  // finding", "2 findings".
  out << target.gameDir << ": " << findings.size()
      << (findings.size() == 1 ? " finding" : " findings") << "\n";
  return 1;
}

}  // namespace zemkit
