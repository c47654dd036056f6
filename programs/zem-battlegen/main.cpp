// zem-battlegen [--mix realistic|heavy|hostile|mixed|bench-heavy|bench-realistic] [--seed S]
//               [--count N] [--any-picture] -o FILE
//
// Writes a battle file of N generated battles (default 1000, mixed, seed 1) made by the kit's
// battle generator; the same options always give the same file. Ship pictures are the demo's (5
// to 20), so the file replays in the demo's game folder; --any-picture lets hostile battles name
// missing pictures as well. The bench- mixes are the benchmarks' files.
#include <iostream>
#include <string>
#include <vector>

#include "kit/battle_generator.h"
#include "kit/battle_writer.h"
#include "tools/common/whole_number.h"

namespace {

constexpr const char* kUsage =
    "usage: zem-battlegen [--mix realistic|heavy|hostile|mixed|bench-heavy|bench-realistic]\n"
    "                     [--seed S] [--count N] [--any-picture] -o FILE\n";

bool WholeNumber(const std::string& text, long long lo, long long hi, long long& value) {
  return tools::ParseWholeNumber(text, value) && value >= lo && value <= hi;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  kit::BattleGeneratorOptions options;
  std::string output;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    long long n = 0;
    if (a == "--mix" && hasValue && kit::BattleMixFromName(args[i + 1], options.mix)) {
      ++i;
    } else if (a == "--seed" && hasValue && WholeNumber(args[i + 1], 0, UINT32_MAX, n)) {
      options.seed = static_cast<uint32_t>(n);
      ++i;
    } else if (a == "--count" && hasValue && WholeNumber(args[i + 1], 0, 32767, n)) {
      options.count = static_cast<int>(n);
      ++i;
    } else if (a == "--any-picture") {
      options.anyPicture = true;
    } else if (a == "-o" && hasValue) {
      output = args[++i];
    } else {
      std::cerr << "zem-battlegen: bad argument " << a << "\n" << kUsage;
      return 2;
    }
  }
  if (output.empty()) {
    std::cerr << "zem-battlegen: -o FILE is missing\n" << kUsage;
    return 2;
  }
  try {
    kit::WriteBattleFile(output, kit::GenerateBattles(options));
  } catch (const std::exception& e) {
    std::cerr << "zem-battlegen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
