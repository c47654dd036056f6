// zemkit's subcommands. Each takes its arguments (without the program and subcommand names),
// writes its report to `out` and problems to `err`, and returns the exit status.
#pragma once

#include <ostream>

#include "tools/zemkit/command_line.h"

namespace zemkit {

// The whole program: args[0] is the subcommand.
int RunZemkit(Arguments args, std::ostream& out, std::ostream& err);

int RunBattles(Arguments args, std::ostream& out);
int RunFont(Arguments args, std::ostream& out);
int RunPictures(Arguments args, std::ostream& out, std::ostream& err);
int RunArt(Arguments args, std::ostream& out);
int RunWeapons(Arguments args, std::ostream& out);
int RunLaunch(Arguments args, std::ostream& out, std::ostream& err);
int RunCheck(Arguments args, std::ostream& out);

}  // namespace zemkit
