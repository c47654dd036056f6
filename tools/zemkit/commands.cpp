/*
 * Dispatches to the subcommands and turns the exceptions they throw into one message on `err` and
 * an exit status. Status 2 means the command line named no known command, 1 a failure, and
 * kNotARegularFileStatus a path that is not a regular file.
 */
#include "tools/zemkit/commands.h"

#include "kit/bytes.h"
#include "tools/zemkit/kit_error.h"

namespace zemkit {
namespace {

constexpr const char* kOverview =
    "usage: zemkit COMMAND [ARGS]   (zemkit COMMAND --help for each)\n"
    "  battles   a battle file from TOML, or a battle file dumped back as TOML\n"
    "  font      TECH.MOF from a TrueType/OpenType or BDF font\n"
    "  pictures  RESOURCE.PLN from indexed PNGs, or an archive extracted to PNGs\n"
    "  art       the demo's ship, planet, emblem and wreck pictures as PNGs\n"
    "  weapons   BEAMSPEC.DAT and TORPSPEC.DAT from TOML\n"
    "  check     what in a game folder would stop the viewer or show nothing\n"
    "  launch    write PATH.DAT and ZEMINIT.TMP, check the folder and start the viewer\n";

}  // namespace

int RunZemkit(Arguments args, std::ostream& out, std::ostream& err) {
  // The emptiness test stands first so that args[0] is not read from an empty list. A bare call is
  // a mistake and prints to `err` with status 2; help that was asked for goes to `out` with 0.
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    (args.empty() ? err : out) << kOverview;
    return args.empty() ? 2 : 0;
  }
  const std::string command = args[0];
  args.erase(args.begin());
  try {
    if (command == "battles") return RunBattles(args, out);
    if (command == "font") return RunFont(args, out);
    if (command == "pictures") return RunPictures(args, out, err);
    if (command == "art") return RunArt(args, out);
    if (command == "weapons") return RunWeapons(args, out);
    if (command == "check") return RunCheck(args, out);
    if (command == "launch") return RunLaunch(args, out, err);
    err << "zemkit: unknown command '" << command << "'\n" << kOverview;
    return 2;
  } catch (const NotARegularFileError& e) {
    // Handlers are tried in order, so the types with a status of their own must stay ahead of the
    // broader ones below.
    err << "zemkit " << command << ": " << e.what() << "\n";
    return kNotARegularFileStatus;
  } catch (const kit::NotARegularFile& e) {
    err << "zemkit " << command << ": " << e.what() << "\n";
    return kNotARegularFileStatus;
  } catch (const KitError& e) {
    err << "zemkit " << command << ": " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    err << "zemkit " << command << ": " << e.what() << "\n";
    return 1;
  }
}

}  // namespace zemkit
