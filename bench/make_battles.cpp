// make_battles heavy|realistic COUNT FILE: writes a battle file of COUNT battles made by the
// kit's generators from their fixed seed, for bench/report_throughput.sh.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/battle_generator.h"
#include "kit/battle_writer.h"

int main(int argc, char** argv) {
  const std::string kind = argc == 4 ? argv[1] : "";
  const int count = argc == 4 ? std::atoi(argv[2]) : 0;
  if ((kind != "heavy" && kind != "realistic") || count < 1 || count > 32767) {
    std::fprintf(stderr, "usage: make_battles heavy|realistic COUNT FILE\n");
    return 2;
  }
  constexpr uint32_t kSeed = 20240611;
  kit::WriteBattleFile(argv[3], kind == "heavy" ? kit::HeavyBattles(count, kSeed)
                                                : kit::RealisticBattles(count, kSeed));
  return 0;
}
