// The ship markers in the frames zem-headless --frames wrote for a replay of two ships: how many
// frames, between the first and the last that show both markers whole, lack one of them, and
// the widest each marker's colour spreads along the strip (its trail behind the marker).
//
//   marker_figures FRAMES_DIR
//
// A marker is whole when its back edge (rows 81 to 99 of one column, the corners left out: a
// beam shot starts there) and its nose, 10 pixels ahead at row 90, show in its colour: the left
// ship in 11 pointing right, the right ship in 14 pointing left.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

constexpr int kWidth = platform::kScreenWidth;

bool MarkerShows(const std::vector<uint8_t>& frame, int noseDx, int colour) {
  for (int x = 12; x <= 628; ++x) {
    bool whole = frame[90 * kWidth + x + noseDx] == colour;
    for (int y = 81; whole && y <= 99; ++y) whole = frame[y * kWidth + x] == colour;
    if (whole) return true;
  }
  return false;
}

// Columns of the marker rows (80 to 100) between the first and the last pixel of `colour`.
int Spread(const std::vector<uint8_t>& frame, int colour) {
  int first = kWidth, last = -1;
  for (int y = 80; y <= 100; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (frame[y * kWidth + x] == colour) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  return last < first ? 0 : last - first + 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: marker_figures FRAMES_DIR\n");
    return 2;
  }
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    if (entry.path().extension() == ".png") paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<bool> both(paths.size());
  std::vector<int> spread(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    platform::headless::IndexedImage image;
    std::string error;
    if (!platform::headless::ReadPng(paths[i], image, &error) ||
        image.attributes.size() != static_cast<std::size_t>(kWidth * platform::kScreenHeight)) {
      std::fprintf(stderr, "marker_figures: %s: %s\n", paths[i].c_str(), error.c_str());
      return 1;
    }
    both[i] = MarkerShows(image.attributes, 10, 11) && MarkerShows(image.attributes, -10, 14);
    spread[i] = std::max(Spread(image.attributes, 11), 0);
  }
  const auto first = std::find(both.begin(), both.end(), true);
  const auto last = std::find(both.rbegin(), both.rend(), true);
  if (first == both.end()) {
    std::printf("no frame shows both markers whole (of %zu)\n", paths.size());
    return 1;
  }
  const std::size_t from = static_cast<std::size_t>(first - both.begin());
  const std::size_t to = paths.size() - 1 - static_cast<std::size_t>(last - both.rbegin());
  int missing = 0, widest = 0;
  for (std::size_t i = from; i <= to; ++i) {
    missing += both[i] ? 0 : 1;
    widest = std::max(widest, spread[i]);
  }
  std::printf("%zu frames, %zu from the first to the last with both markers whole\n", paths.size(),
              to - from + 1);
  std::printf("frames lacking a whole marker among them: %d\n", missing);
  std::printf(
      "widest spread of the left marker's colour on its rows: %d columns (the marker is "
      "11)\n",
      widest);
  return 0;
}
