// Helpers for the tests of what the viewer draws: a run in a scratch directory, pixel probes,
// small pictures and fonts made with the kit writers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/font_writer.h"
#include "kit/picture_writer.h"
#include "tests/support/fixtures.h"
#include "viewer/core/state.h"

namespace zemtest {

// A fresh run in its own temporary directory, which is the current directory while the object
// lives: platform state started, viewer state reset. The directory is removed afterwards.
class ScratchRun {
 public:
  ScratchRun();
  ScratchRun(const ScratchRun&) = delete;
  ScratchRun& operator=(const ScratchRun&) = delete;

  const std::string& dir() const { return dir_.path(); }
  std::string Path(std::string_view name) const { return dir_.File(name); }

 private:
  TempDir dir_;
};

// How a run of the viewer's code ended when it left through the platform's exit.
struct RunEnd {
  bool exited = false;
  int status = 0;
  std::string fatalMessage;  // the fatal-error stop's message, empty for any other ending
};
RunEnd RunUntilExit(const std::function<void()>& body);

// Pixels of `colour` in the inclusive rectangle; colour -1 counts every non-zero pixel.
int CountPixels(int x1, int y1, int x2, int y2, int colour);
// Every pixel of the rectangle has `colour`.
bool AllPixels(int x1, int y1, int x2, int y2, int colour);

// What the text cells from (row, column) on show, one character per cell, read back from the
// pixels; a blank cell reads as a space and a cell matching no character as '\x7f'.
std::string CellText(int row, int column, int count);
// The highest attribute in a cell: its text colour when it shows a character, else 0.
int CellColour(int row, int column);

// A picture whose pixel (x, y) is pattern(x, y), with five distinct colours from `seed`.
kit::Picture MakePicture(int width, int height, const std::function<uint8_t(int, int)>& pattern,
                         int seed);
// An archive holding the given pictures at their numbers (the others all zero).
void WriteArchive(const std::string& path,
                  const std::vector<std::pair<int, kit::Picture>>& pictures);

// A font of solid blocks: glyph of code c is `width(c)` columns wide and rows 1..8 high.
kit::GlyphRows BlockFont(const std::function<int(int)>& width);
// A legible font for screenshots: the platform's text characters, one pixel bolder.
kit::GlyphRows ScreenshotFont();

// Pictures for screenshots, by number: planets at the planet numbers, emblems at the emblem
// numbers, a wreck at 51 and a ship everywhere else, each with a palette of its own.
kit::Picture ShowcasePicture(int number);

// Weapon records 1..10 named `prefix` + " " + the type ("Beam 1" ... "Beam 10").
std::vector<zem::WeaponSpec> NamedWeaponSpecs(std::string_view prefix);

// The five colour values a picture's palette gives attributes 1..5.
std::vector<int32_t> PaletteValues(const kit::Picture& picture);

}  // namespace zemtest
