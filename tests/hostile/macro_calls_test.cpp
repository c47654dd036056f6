// The macro runners implement only part of their languages. Every call of a runner in the
// viewer's sources hands it a literal, or a named constant of the same file, that the runner's
// own check accepts; a drawing string never goes to the music runner or the other way round.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "viewer/presentation/macros.h"

namespace zem {
namespace {

namespace fs = std::filesystem;

std::string WithoutComments(const std::string& text) {
  std::string out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const auto comment = line.find("//");
    if (comment != std::string::npos) line.erase(comment);
    out += line + "\n";
  }
  return out;
}

struct Call {
  std::string file;
  std::string runner;
  std::string argument;  // the text between the call's parentheses
};

// The argument of every call RunDrawingMacro(...) / PlayMusicMacro(...), definitions left out.
std::vector<Call> RunnerCalls(const std::string& file, const std::string& text) {
  std::vector<Call> calls;
  const std::regex call(R"((RunDrawingMacro|PlayMusicMacro)\(([^;]*)\);)");
  for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m) {
    const std::string argument = (*m)[2];
    if (argument.find("std::string_view") != std::string::npos) continue;  // the definition
    calls.push_back({file, (*m)[1], argument});
  }
  return calls;
}

std::map<std::string, std::string> NamedConstants(const std::string& text) {
  std::map<std::string, std::string> constants;
  const std::regex constant(R"re(constexpr\s+std::string_view\s+(\w+)\s*=\s*"([^"]*)")re");
  for (std::sregex_iterator m(text.begin(), text.end(), constant), end; m != end; ++m) {
    constants[(*m)[1]] = (*m)[2];
  }
  return constants;
}

TEST(HostileMacroCalls, EveryRunnerGetsStringsItsCheckAccepts) {
  int literals = 0;
  for (const auto& entry :
       fs::recursive_directory_iterator(std::string(ZEM_SOURCE_DIR) + "/viewer")) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = WithoutComments(buffer.str());
    const auto constants = NamedConstants(text);
    for (const Call& c : RunnerCalls(entry.path().filename(), text)) {
      SCOPED_TRACE(c.file + ": " + c.runner + "(" + c.argument + ")");
      const auto valid = [&](const std::string& s) {
        return c.runner == "RunDrawingMacro" ? IsValidDrawingMacro(s) : IsValidMusicMacro(s);
      };
      // Each piece of the argument: a literal, a constant of the file, or a parameter of a
      // helper that forwards what its own callers pass (a plain lower-case name).
      const std::regex piece(R"re("([^"]*)"|\b([A-Za-z_]\w*)\b)re");
      const std::string& a = c.argument;
      for (std::sregex_iterator m(a.begin(), a.end(), piece), end; m != end; ++m) {
        if ((*m)[1].matched) {
          ++literals;
          EXPECT_TRUE(valid((*m)[1])) << "\"" << (*m)[1] << "\"";
        } else if (const auto k = constants.find((*m)[2]); k != constants.end()) {
          ++literals;
          EXPECT_TRUE(valid(k->second)) << (*m)[2] << " = \"" << k->second << "\"";
        } else {
          EXPECT_TRUE(std::islower(static_cast<unsigned char>((*m)[2].str()[0])))
              << (*m)[2] << " is neither a literal, a constant of the file, nor a parameter";
        }
      }
    }
  }
  // The viewer draws and sounds through literals: the scan must have found them.
  EXPECT_GE(literals, 20);
}

}  // namespace
}  // namespace zem
