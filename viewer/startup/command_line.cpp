/*
 * Matches the first argument against three exact spellings and turns a match into text on standard
 * output and status 0; everything else yields an empty result.
 */
#include "viewer/startup/command_line.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "viewer/core/terminal_notes.h"

namespace zem {

std::optional<int> AnswerCommandLine(int argc, const char* const* argv) {
  // `argv[0]` is the program's own name, so `argv[1]` may be read as an option only from a count
  // of 2 up.
  if (argc < 2) return std::nullopt;
  const std::string_view option = argv[1];
  // Built ahead of the comparisons because both answers open with this line.
  const std::string version = "ZEM " + std::string(kViewerVersion) + "\n";
  if (option == "--version") {
    std::fputs(version.c_str(), stdout);
    return 0;
  }
  if (option == "--help" || option == "-h") {
    std::fputs(version.c_str(), stdout);
    std::fputs(
        "usage: ZEM, started by its launcher in the game folder:\n"
        "  zemkit launch --player N --data DIR --game DIR\n"
        "\n"
        "Replays the space battles of the last turn for one player. The launcher writes\n"
        "PATH.DAT (the data folder) in the game folder, and ZEMINIT.TMP and the battle file\n"
        "ZEM<N>.DAT in the data folder, then starts ZEM in the game folder, which holds\n"
        "TECH.MOF, RESOURCE.PLN, BEAMSPEC.DAT, TORPSPEC.DAT and TOKSTUB. Started without those\n"
        "files, it says so and ends at once. Keys: Up and Down choose a battle, P or Enter\n"
        "replays it, Esc ends the viewer (in a replay: back to the browser).\n"
        "  --help     this text\n"
        "  --version  the version\n",
        stdout);
    return 0;
  }
  // An unknown option such as "-v" ends here without a message; empty differs from 0, which is a
  // status.
  return std::nullopt;
}

}  // namespace zem
