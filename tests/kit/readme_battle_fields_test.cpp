// The README's table of the battle fields names every field a [[battle]] can hold, and nothing
// else, so a field added to the record cannot go undocumented.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "tools/zemkit/battle_checks.h"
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

// The last cell of the table's row that names `field`, or "" when no row does.
std::string DocumentedRange(const std::string& path, const std::string& field) {
  std::ifstream in(path);
  bool inSection = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) inSection = line == "## Make your own battles";
    if (!inSection || line.rfind("| `", 0) != 0) continue;
    const std::string first = line.substr(1, line.find('|', 1) - 1);
    if (first.find("`" + field + "`") == std::string::npos) continue;
    const std::size_t end = line.find_last_of('|');
    const std::size_t start = line.find_last_of('|', end - 1);
    std::string cell = line.substr(start + 1, end - start - 1);
    return cell.substr(1, cell.size() - 2);
  }
  return "";
}

// The ranges the kit checks (and the page's editor shows) are the ones the README gives.
TEST(ReadmeBattleFields, TheTableGivesTheRangesTheKitChecks) {
  for (const FieldRange& range : BattleFieldRanges()) {
    const std::string high =
        range.high == 2147483646L ? "2^31 \u2212 2" : std::to_string(range.high);
    const std::string low = std::to_string(range.low);
    const std::string wanted = range.high == kNoUpperBound   ? low + " or more"
                               : range.high == range.low + 1 ? low + " or " + high
                                                             : low + " to " + high;
    const std::string cell =
        DocumentedRange(std::string(ZEM_SOURCE_DIR) + "/README.md", range.field);
    EXPECT_NE(cell.find(wanted), std::string::npos)
        << range.field << ": the README says \"" << cell << "\", the kit checks " << wanted;
  }
}

}  // namespace
}  // namespace zemkit
