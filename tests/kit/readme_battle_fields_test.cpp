// The README's table of the battle fields names every field a [[battle]] can hold, and nothing
// else, so a field added to the record cannot go undocumented.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "viewer/core/battle_fields.h"

namespace zemkit {
namespace {

// The `names` in the first cell of each row of the table in "## Make your own battles".
std::set<std::string> DocumentedFields(const std::string& path) {
  std::ifstream in(path);
  std::set<std::string> names;
  bool inSection = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) inSection = line == "## Make your own battles";
    if (!inSection || line.rfind("| `", 0) != 0) continue;
    const std::string cell = line.substr(1, line.find('|', 1) - 1);
    for (std::size_t at = cell.find('`'); at != std::string::npos;) {
      const std::size_t end = cell.find('`', at + 1);
      if (end == std::string::npos) break;
      names.insert(cell.substr(at + 1, end - at - 1));
      at = cell.find('`', end + 1);
    }
  }
  return names;
}

TEST(ReadmeBattleFields, TheTableNamesEveryFieldOfABattle) {
  std::set<std::string> fields = {"note", "expect"};
  for (const zem::BattleField& field : zem::kBattleFields) fields.insert(std::string(field.name));
  EXPECT_EQ(DocumentedFields(std::string(ZEM_SOURCE_DIR) + "/README.md"), fields);
}

}  // namespace
}  // namespace zemkit
