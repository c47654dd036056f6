// `zemkit check`: what in a game folder would stop the viewer or leave it showing nothing,
// found before the viewer starts. The pictures, weapon records and glyphs a battle needs are
// found with the viewer's own rules (its picture choice, planet table, emblems, picture fit and
// file names), and the files are read without creating or changing any of them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zemkit {

struct CheckTarget {
  std::string gameDir;
  // The data folder; without it, the one the game folder's PATH.DAT names (the game folder
  // itself when there is no PATH.DAT, as for the viewer).
  std::optional<std::string> dataDir;
  // The player; without it, the one in the data folder's ZEMINIT.TMP.
  std::optional<int> player;
};

struct Finding {
  std::string file;     // the file at fault, as a path
  std::string battle;   // "battle 3 ("Vexar Lance")", or what the finding concerns otherwise
  std::string field;    // the record field or part of the file; may be empty
  std::string problem;  // what is wrong and what the viewer then does
  std::string fix;
};

// One line: "FILE: BATTLE: FIELD: PROBLEM; fix: FIX" (empty parts left out).
std::string FormatFinding(const Finding& finding);

// Every finding, folder-wide ones first, then battle by battle. A KitError when the game folder
// is not a folder.
std::vector<Finding> CheckGameFolder(const CheckTarget& target);

}  // namespace zemkit
