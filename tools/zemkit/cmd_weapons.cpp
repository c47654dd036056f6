/*
 * Writes the beam and torpedo tables of one TOML document as two separate data files in a folder.
 * ReadWeaponTables reads and checks both kinds together, so a refused document leaves both files
 * untouched.
 */
#include <filesystem>

#include "kit/weapon_writer.h"
#include "tools/zemkit/commands.h"
#include "tools/zemkit/file_bytes.h"
#include "tools/zemkit/kit_error.h"
#include "tools/zemkit/toml_support.h"
#include "tools/zemkit/weapons_toml.h"

namespace zemkit {
namespace {

constexpr const char* kUsage = "zemkit weapons IN.toml -o DIR [--unchecked]";

constexpr const char* kHelp =
    "usage: zemkit weapons IN.toml -o DIR [--unchecked]\n"
    "\n"
    "Writes DIR/BEAMSPEC.DAT and DIR/TORPSPEC.DAT from [[beam]] and [[torpedo]] tables, types\n"
    "1 to 10 in order, each with name (up to 20 characters), crewKill and damage.\n"
    "Refused unless --unchecked: other than ten of a kind, a strength below 0.\n";

}  // namespace

int RunWeapons(Arguments args, std::ostream& out) {
  if (TakeFlag(args, "--help")) {
    out << kHelp;
    return 0;
  }
  const bool unchecked = TakeFlag(args, "--unchecked");
  const auto dir = TakeValue(args, "-o");
  ExpectPositional(args, 1, kUsage);
  if (!dir) throw KitError("-o DIR is missing\nusage: " + std::string(kUsage));
  const WeaponTables tables = ReadWeaponTables(ReadTomlFile(args[0]), args[0], unchecked);
  const std::filesystem::path base(*dir);
  // The two files are written one after the other: if the torpedo file fails, the new beam file is
  // already in place. Running the command again replaces both.
  WriteBytes((base / "BEAMSPEC.DAT").string(), kit::EncodeBeamSpecs(tables.beams));
  WriteBytes((base / "TORPSPEC.DAT").string(), kit::EncodeTorpedoSpecs(tables.torpedoes));
  // The counts come from the tables as read, so with --unchecked they can differ from ten.
  out << (base / "BEAMSPEC.DAT").string() << ": " << tables.beams.size() << " beams\n"
      << (base / "TORPSPEC.DAT").string() << ": " << tables.torpedoes.size() << " torpedoes\n";
  return 0;
}

}  // namespace zemkit
