/*
 * Prepares the game and data folders, reports what looks wrong in them and hands the process over
 * to the viewer. RunLaunch validates the player number first, so nothing is written for a refused
 * one. PrepareLaunch then writes the two files, and the findings of CheckGameFolder go to err.
 * Findings do not change the outcome: with --no-start the status is still 0.
 */
#include "tools/zemkit/battle_checks.h"
#include "tools/zemkit/commands.h"
#include "tools/zemkit/game_check.h"
#include "tools/zemkit/kit_error.h"
#include "tools/zemkit/launch.h"

namespace zemkit {
namespace {

constexpr const char* kUsage =
    "zemkit launch --player N --data DIR [--game DIR] [--unchecked] [--no-start]";

constexpr const char* kHelp =
    "usage: zemkit launch --player N --data DIR [--game DIR] [--unchecked] [--no-start]\n"
    "\n"
    "The launcher. Writes PATH.DAT (DIR's absolute path with a closing '/', no line end) into\n"
    "the game folder (default: the current folder) and ZEMINIT.TMP (player N and the marker)\n"
    "into the data folder, then changes to the game folder and replaces itself with its ZEM.\n"
    "--no-start writes the two files only. N is 1..11 unless --unchecked (any 16-bit value).\n"
    "Before the viewer starts, the folder is looked through as by zemkit check; its findings go\n"
    "to stderr, and the viewer starts all the same.\n";

}  // namespace

int RunLaunch(Arguments args, std::ostream& out, std::ostream& err) {
  if (TakeFlag(args, "--help")) {
    out << kHelp;
    return 0;
  }
  const bool unchecked = TakeFlag(args, "--unchecked");
  const bool noStart = TakeFlag(args, "--no-start");
  const auto player = TakeInteger(args, "--player");
  const auto data = TakeValue(args, "--data");
  const std::string game = TakeValue(args, "--game").value_or(".");
  ExpectPositional(args, 0, kUsage);
  if (!player || !data)
    throw KitError("--player and --data are needed\nusage: " + std::string(kUsage));
  // This limit holds even with --unchecked, because the player is stored in 16 bits. So 12 passes
  // with --unchecked, while 40000 is refused either way.
  if (*player < -32768 || *player > 32767) {
    throw KitError("--player " + std::to_string(*player) + " does not fit 16 bits");
  }
  if (!unchecked && (*player < kMinPlayer || *player > kMaxPlayer)) {
    throw KitError("--player " + std::to_string(*player) +
                   " is outside 1..11; --unchecked writes it anyway");
  }
  PrepareLaunch(*player, *data, game);
  // What the check finds, or what stops it, is for the terminal: the viewer starts anyway.
  try {
    // The braces fill a CheckTarget by position: game folder, data folder, player. Reordering its
    // fields would change what is passed here.
    for (const auto& finding : CheckGameFolder({game, *data, *player})) {
      err << "zemkit launch: " << FormatFinding(finding) << "\n";
    }
  } catch (const KitError& e) {
    err << "zemkit launch: the check stopped: " << e.what() << "\n";
  }
  err.flush();
  if (noStart) return 0;
  // Both streams are flushed before StartViewer, since text still buffered would be lost when the
  // viewer takes the place of this process.
  out.flush();
  StartViewer(game);
}

}  // namespace zemkit
