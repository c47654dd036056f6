// What the viewer answers on its command line before it starts: --help and --version, for
// whoever runs it by hand. Any other command line is ignored, as the launcher's start gives none.
#pragma once

#include <optional>

namespace zem {

// The exit status when the command line asked for --help or --version (after the answer is
// written to standard output), or nothing when the viewer is to start. Nothing is read or
// created and the screen is not touched.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv);

}  // namespace zem
