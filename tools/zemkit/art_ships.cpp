/*
 * Builds top-view ship pictures from simple shapes: each design function adds solid parts such as
 * plates, rods and ellipses to a Surface, and details such as seams, windows and engine flames.
 * DrawShip prepares the surface, runs the design whose name matches the hull and returns the
 * shaded result. Designs() holds the name-to-function table that HullNames, HullExists and
 * DrawShip all go by. Within a design the order of calls counts: Engine looks for pixels already
 * covered, so every design adds its solid parts before its engines. `v` varies details such as
 * flame length.
 */
#include "tools/zemkit/art_ships.h"

#include <cmath>
#include <functional>
#include <map>

namespace zemkit::art {
namespace {

constexpr float kAxis = 46.0f;  // the hull's centre line

using Outline = std::vector<Point>;

// A plate and its mirror image below the centre line.
void MirroredPlate(Surface& s, const Outline& upper, float bevel, const Part& part) {
  // The outlines passed in begin with points at y = 46, so the two halves share an edge on the
  // centre line. Both halves get the same Part, group number included.
  AddPlate(s, upper, bevel, part);
  AddPlate(s, Mirrored(upper, kAxis), bevel, part);
}

void MirroredRod(Surface& s, Point a, Point b, float r0, float r1, const Part& part) {
  AddRod(s, a, b, r0, r1, part);
  AddRod(s, {a.x, 2 * kAxis - a.y}, {b.x, 2 * kAxis - b.y}, r0, r1, part);
}

// A nozzle at the stern, facing left: a flame behind the hull's rearmost pixel of each row
// near `y`, white at the core, then yellow, then red. `x` is where to look from: the first part
// to the right of it on each row is the stern.
void Engine(Surface& s, float x, float y, float r, int flame) {
  for (int dy = static_cast<int>(-r); dy <= static_cast<int>(r); ++dy) {
    const int row = static_cast<int>(y) + dy;
    int stern = static_cast<int>(x);
    while (stern < s.width && !Covered(s, stern, row)) ++stern;
    // A row with nothing covered to the right of `x` has no stern to burn from and is skipped; an
    // engine drawn before the hull would leave no flame.
    if (stern >= s.width) continue;
    const float across = std::abs(dy) / std::max(r, 1.0f);
    // The flame shortens with the square of the distance from its middle row. With r = 4 and flame
    // = 10 the middle row gets 10 pixels, two rows out 10 * (1 - 0.25) = 7.5, cut to 7, and the
    // outermost row none.
    const int length = static_cast<int>(flame * (1.0f - across * across));
    for (int d = 1; d <= length; ++d) {
      // On the middle row with flame = 10, pixels 1 to 4 are white, 5 to 7 yellow and 8 to 10 red,
      // of which the dither keeps those where column plus row is even. Away from the middle
      // `across` adds to the sum, so the edges turn red sooner.
      const float along = static_cast<float>(d) / std::max(flame, 1);
      uint8_t colour = 12;
      if (along + across < 0.45f)
        colour = 15;
      else if (along + across < 0.8f)
        colour = 14;
      // The flame's tail breaks up into a dither.
      if (along > 0.7f && ((stern - d + row) & 1)) continue;
      Fix(s, stern - d, row, colour);
    }
  }
}

void MirroredEngine(Surface& s, float x, float y, float r, int flame) {
  Engine(s, x, y, r, flame);
  // A row covers y to y + 1, so its mirror is 91 - y: rows 41 and 50 both lie 4 to 5 units from
  // the axis. At y = 45.5 the mirror is 45.5 again, and the test keeps that flame from being drawn
  // twice.
  if (std::abs(y - kAxis) > 0.5f) Engine(s, x, 2 * kAxis - y - 1, r, flame);
}

// Lit windows in a row.
void Windows(Surface& s, float x0, float x1, float y, int step, uint8_t colour = 14) {
  // Both ends get a window when the step divides the span: 36 to 48 by 3 gives five. The step must
  // be above 0 or the loop never ends.
  for (float x = x0; x <= x1; x += step) Mark(s, x, y, colour);
}

void MirroredWindows(Surface& s, float x0, float x1, float y, int step, uint8_t colour = 14) {
  Windows(s, x0, x1, y, step, colour);
  Windows(s, x0, x1, 2 * kAxis - y - 1, step, colour);
}

// A gun turret: a dome with its barrel pointing forward.
void Turret(Surface& s, float x, float y, float r, float base, uint8_t group) {
  // Dome and barrel share one group, and the barrel reaches 2.2 radii from the centre, 8.8 units
  // for r = 4. Nothing is mirrored here: a design that wants a pair calls this twice with y and 92
  // - y, such as 20 and 72 in Hammer, and gives each its own group.
  AddEllipse(s, x, y, r, r, {base, r * 0.8f, 0.05f, group});
  AddRod(s, {x, y}, {x + r * 2.2f, y}, 1.1f, 1.0f, {base + r * 0.5f, 1.2f, 0.1f, group});
}

void Seam(Surface& s, float x, float halfWidth) {
  ToneLine(s, {x, kAxis - halfWidth}, {x, kAxis + halfWidth}, -0.22f);
}

void Arrow(Surface& s, uint32_t v) {
  MirroredPlate(s, {{16, 46}, {30, 46}, {92, 46}, {24, 12}, {16, 14}}, 5, {0, 3, -0.05f, 1});
  MirroredRod(s, {20, 15}, {46, 15}, 2.5f, 1.5f, {2, 3, 0.05f, 2});  // wingtip rails
  AddRod(s, {12, kAxis}, {98, kAxis}, 8, 2, {1, 7, 0.05f, 3});
  AddEllipse(s, 68, kAxis, 10, 4.5f, {6, 3, 0.15f, 4});
  for (float x : {34.0f, 48.0f}) Seam(s, x, 5);
  MirroredEngine(s, 0, 41, 3, 9 + static_cast<int>(v % 3));
  MirroredWindows(s, 62, 74, 44, 3, 15);
}

void Cruiser(Surface& s, uint32_t v) {
  // Pylons first, so the hull and nacelles lie over them.
  MirroredPlate(s, {{34, 46}, {50, 46}, {54, 23}, {42, 23}}, 3, {0, 2, -0.1f, 1});
  MirroredRod(s, {10, 22}, {62, 22}, 6, 4.5f, {1, 5, 0, 2});
  MirroredRod(s, {58, 22}, {66, 22}, 4.5f, 2, {1, 5, 0.1f, 2});
  AddRod(s, {16, kAxis}, {84, kAxis}, 10, 7, {2, 8, 0, 3});
  AddEllipse(s, 86, kAxis, 12, 8, {2, 7, 0.05f, 3});
  AddEllipse(s, 42, kAxis, 11, 7, {8, 4, 0.1f, 4});
  for (float x : {28.0f, 58.0f, 72.0f}) Seam(s, x, 8);
  MirroredEngine(s, 0, 22, 4, 10);
  Engine(s, 0, kAxis - 0.5f, 5, 8);
  Windows(s, 36, 48, 44, 3);
  // An even `v` spaces the windows 4 apart, six per side from 60 to 80; an odd one spaces them 5
  // apart, five per side.
  MirroredWindows(s, 60, 80, 40, 4 + static_cast<int>(v % 2));
}

void Saucer(Surface& s, uint32_t v) {
  MirroredRod(s, {10, 34}, {36, 40}, 5, 4, {0, 5, -0.05f, 1});  // warp nacelles
  AddRod(s, {14, kAxis}, {44, kAxis}, 9, 8, {0, 7, 0, 2});      // engineering hull
  AddEllipse(s, 64, kAxis, 36, 34, {3, 6, 0, 3});
  AddEllipse(s, 64, kAxis, 13, 12, {8, 5, 0.1f, 4});
  AddEllipse(s, 62, kAxis - 1, 5, 4, {12, 3, 0.2f, 5});
  // A ring of lit windows round the rim.
  for (int k = 0; k < 28; ++k) {
    const float a = k * 6.2832f / 28;
    // An odd `v` puts the ring at radius 30, an even one at 27. The 0.95 below flattens it to 28.5
    // or 25.65 vertically, which keeps it inside the 36 by 34 saucer.
    const float r = v % 2 ? 30 : 27;
    Mark(s, 64 + r * std::cos(a), kAxis + r * 0.95f * std::sin(a), 14);
  }
  for (int k = 0; k < 6; ++k) {
    const float a = k * 6.2832f / 6 + 0.5f;
    ToneLine(s, {64 + 14 * std::cos(a), kAxis + 13 * std::sin(a)},
             {64 + 34 * std::cos(a), kAxis + 32 * std::sin(a)}, -0.18f);
  }
  MirroredEngine(s, 0, 34, 3, 8);
}

void Hammer(Surface& s, uint32_t v) {
  AddRod(s, {14, kAxis}, {74, kAxis}, 6, 5, {0, 5, 0, 1});
  MirroredPlate(s, {{8, 46}, {24, 46}, {24, 30}, {8, 32}}, 3, {0, 6, -0.05f, 2});
  MirroredPlate(s, {{66, 46}, {88, 46}, {88, 14}, {80, 6}, {70, 6}, {66, 12}}, 5, {1, 7, 0, 3});
  Turret(s, 77, 20, 4, 8, 4);
  Turret(s, 77, 72, 4, 8, 5);
  AddEllipse(s, 80, kAxis, 6, 8, {8, 4, 0.15f, 6});
  for (float x : {30.0f, 40.0f, 50.0f, 60.0f}) Seam(s, x, 5);
  MirroredEngine(s, 0, 37, 5, 8 + static_cast<int>(v % 4));
  MirroredWindows(s, 70, 86, 30, 4, 15);
}

// This hull is lopsided, with the island on the upper side, so nothing here goes through the
// Mirrored helpers. The main plate runs from y = 30 to 64; its middle is 47, hence the deck line
// and the middle engine at 47 instead of kAxis.
void Carrier(Surface& s, uint32_t v) {
  AddPlate(s, {{8, 30}, {84, 30}, {100, 40}, {100, 58}, {84, 64}, {8, 64}}, 3, {0, 6, 0, 1});
  // The flight deck: a darker strip with a dashed centre line and the hangar mouth at the bow.
  AddPlate(s, {{16, 38}, {90, 38}, {94, 46}, {90, 56}, {16, 56}}, 1, {6, 0.5f, -0.22f, 2});
  for (int x = 20; x < 88; x += 8) ToneLine(s, {static_cast<float>(x), 47}, {x + 4.0f, 47}, 0.45f);
  for (int y = 42; y <= 52; ++y) Mark(s, 95, static_cast<float>(y), 13);
  // The island stands off the deck's edge.
  AddPlate(s, {{44, 18}, {70, 18}, {74, 24}, {74, 33}, {44, 33}}, 3, {2, 9, 0.05f, 3});
  AddEllipse(s, 62, 24, 5, 4, {11, 3, 0.15f, 4});
  Windows(s, 48, 70, 21, 3, 14);
  for (float y : {36.0f, 47.0f, 58.0f}) Engine(s, 0, y, 3, 8 + static_cast<int>(v % 3));
}

void Ring(Surface& s, uint32_t v) {
  AddRod(s, {10, kAxis}, {96, kAxis}, 5, 3, {0, 5, 0, 1});
  // Four spokes, the first at 45 degrees and the others a quarter turn apart. They end at radius
  // 30, inside the ring's band of 26 to 40, so they meet it; the window marks at 33 sit midway
  // across that band.
  for (int k = 0; k < 4; ++k) {
    const float a = 0.785f + k * 1.5708f;
    AddRod(s, {52, kAxis}, {52 + 30 * std::cos(a), kAxis + 30 * std::sin(a)}, 2.5f, 2.5f,
           {1, 3, -0.05f, 2});
  }
  AddRing(s, 52, kAxis, 26, 40, 1.0f, {2, 6, 0, 3});
  AddEllipse(s, 52, kAxis, 11, 11, {4, 7, 0.1f, 4});
  for (int k = 0; k < 16; ++k) {
    const float a = k * 6.2832f / 16;
    Mark(s, 52 + 33 * std::cos(a), kAxis + 33 * std::sin(a), k % 2 ? 14 : 15);
  }
  Engine(s, 0, kAxis - 0.5f, 4, 10 + static_cast<int>(v % 3));
}

void Trident(Surface& s, uint32_t v) {
  AddRod(s, {12, kAxis}, {70, kAxis}, 8, 6, {0, 6, 0, 1});
  MirroredPlate(s, {{58, 46}, {70, 46}, {70, 20}, {64, 16}, {58, 20}}, 3, {2, 5, 0, 2});
  MirroredRod(s, {64, 21}, {98, 21}, 4.5f, 0.8f, {3, 4, 0.05f, 3});
  AddRod(s, {64, kAxis}, {102, kAxis}, 6, 0.8f, {4, 5, 0.1f, 4});
  AddEllipse(s, 34, kAxis, 8, 5, {6, 3, 0.12f, 5});
  for (float x : {22.0f, 46.0f}) Seam(s, x, 7);
  MirroredEngine(s, 0, 41, 3, 10 + static_cast<int>(v % 2));
  MirroredWindows(s, 28, 40, 44, 3, 15);
}

void Freighter(Surface& s, uint32_t v) {
  AddRod(s, {10, kAxis}, {92, kAxis}, 3, 3, {0, 3, -0.1f, 1});
  // Four blocks start at x = 20, 36, 52 and 68, each 13 long, which leaves 3 units of the spine
  // between them. Half widths alternate 17 and 14, and groups run from 2 to 5. The tone alternates
  // too, and an odd `v` swaps which blocks get -0.1 and which 0.05.
  for (int k = 0; k < 4; ++k) {
    const float x0 = 20 + k * 16;
    const float half = k % 2 ? 14 : 17;
    AddPlate(
        s,
        {{x0, kAxis - half}, {x0 + 13, kAxis - half}, {x0 + 13, kAxis + half}, {x0, kAxis + half}},
        3, {2, 6, (k + v) % 2 ? -0.1f : 0.05f, static_cast<uint8_t>(2 + k)});
    ToneLine(s, {x0 + 2, kAxis}, {x0 + 11, kAxis}, -0.2f);
  }
  AddPlate(s, {{8, 30}, {18, 30}, {18, 62}, {8, 62}}, 3, {0, 7, 0, 7});
  AddEllipse(s, 92, kAxis, 10, 9, {3, 7, 0.05f, 8});
  Windows(s, 94, 98, 43, 2, 15);
  Windows(s, 94, 98, 48, 2, 15);
  MirroredEngine(s, 0, 36, 4, 7);
}

void Lance(Surface& s, uint32_t v) {
  MirroredPlate(s, {{6, 46}, {30, 46}, {12, 20}, {4, 20}}, 3, {0, 3, -0.05f, 1});
  AddRod(s, {6, kAxis}, {103, kAxis}, 6.5f, 0.8f, {1, 5, 0.05f, 2});
  AddEllipse(s, 52, kAxis, 4, 11, {2, 6, 0, 3});
  MirroredPlate(s, {{60, 46}, {70, 46}, {62, 38}}, 2, {3, 3, 0, 4});
  for (float x : {20.0f, 36.0f, 70.0f, 84.0f}) Seam(s, x, 5);
  Engine(s, 0, kAxis - 0.5f, 5, 11 + static_cast<int>(v % 3));
  MirroredWindows(s, 40, 48, 44, 4, 15);
}

void Crescent(Surface& s, uint32_t v) {
  Outline moon;
  // The outer arc is traced from one tip to the other and the second loop comes back along the
  // inner arc, so the 50 points form one outline that does not cross itself. On the axis the outer
  // arc reaches x = 36 + 50 = 86 and the inner one 30 + 44 = 74, a band 12 thick.
  for (int k = 0; k <= 24; ++k) {
    const float a = -1.35f + 2.7f * k / 24;
    moon.push_back({36 + 50 * std::cos(a), kAxis + 42 * std::sin(a)});
  }
  for (int k = 24; k >= 0; --k) {
    const float a = -1.2f + 2.4f * k / 24;
    moon.push_back({30 + 44 * std::cos(a), kAxis + 30 * std::sin(a)});
  }
  AddPlate(s, moon, 6, {0, 6, 0, 1});
  AddRod(s, {14, kAxis}, {66, kAxis}, 7, 5, {1, 6, 0.02f, 2});
  AddEllipse(s, 58, kAxis, 8, 6, {5, 4, 0.12f, 3});
  for (int k = 0; k < 5; ++k) {
    const float a = -1.1f + 2.2f * k / 4;
    ToneLine(s, {30 + 46 * std::cos(a), kAxis + 33 * std::sin(a)},
             {36 + 48 * std::cos(a), kAxis + 40 * std::sin(a)}, -0.25f);
  }
  Engine(s, 0, kAxis - 0.5f, 5, 9 + static_cast<int>(v % 3));
  MirroredWindows(s, 54, 62, 44, 4, 15);
}

void Twin(Surface& s, uint32_t v) {
  AddPlate(s, {{36, 30}, {66, 30}, {70, 46}, {66, 62}, {36, 62}}, 4, {0, 4, -0.05f, 1});
  MirroredRod(s, {10, 26}, {84, 26}, 8, 6, {1, 7, 0, 2});
  MirroredRod(s, {84, 26}, {98, 26}, 6, 1.5f, {1, 6, 0.05f, 2});
  AddEllipse(s, 52, kAxis, 9, 8, {4, 5, 0.12f, 3});
  for (float x : {24.0f, 40.0f, 60.0f, 74.0f}) {
    // The two hulls lie at y = 26 and 66, off the axis that Seam is tied to, so each gets its own
    // line reaching 7 units either side.
    ToneLine(s, {x, 19}, {x, 33}, -0.2f);
    ToneLine(s, {x, 59}, {x, 73}, -0.2f);
  }
  MirroredEngine(s, 0, 26, 5, 9 + static_cast<int>(v % 3));
  MirroredWindows(s, 28, 80, 24, 6);
  Windows(s, 48, 56, 44, 2, 15);
}

void Swept(Surface& s, uint32_t v) {
  MirroredPlate(s, {{30, 46}, {46, 46}, {72, 12}, {66, 8}, {58, 10}}, 4, {0, 3, -0.05f, 1});
  MirroredPlate(s, {{76, 46}, {84, 46}, {90, 34}, {86, 32}}, 2, {1, 2, 0, 2});  // canards
  MirroredPlate(s, {{8, 46}, {20, 46}, {12, 32}, {6, 32}}, 2, {0, 3, -0.1f, 3});
  AddRod(s, {8, kAxis}, {100, kAxis}, 8, 2, {1, 7, 0.05f, 4});
  AddEllipse(s, 74, kAxis, 9, 4, {6, 3, 0.18f, 5});
  MirroredRod(s, {60, 10}, {80, 10}, 1.5f, 1, {2, 2, 0.1f, 6});  // wingtip guns
  Seam(s, 30, 6);
  Engine(s, 0, kAxis - 0.5f, 6, 10 + static_cast<int>(v % 3));
  MirroredWindows(s, 70, 78, 44, 4, 15);
}

void Dreadnought(Surface& s, uint32_t v) {
  MirroredPlate(s, {{6, 46}, {102, 46}, {86, 36}, {10, 14}, {6, 16}}, 4, {0, 3, -0.05f, 1});
  MirroredPlate(s, {{14, 46}, {84, 46}, {70, 38}, {16, 24}, {14, 26}}, 3, {3, 3, 0.02f, 2});
  MirroredPlate(s, {{20, 46}, {62, 46}, {50, 40}, {22, 34}}, 3, {6, 3, 0.06f, 3});
  Turret(s, 46, 30, 4, 6, 4);
  Turret(s, 46, 62, 4, 6, 5);
  Turret(s, 70, kAxis, 4.5f, 6, 6);
  AddEllipse(s, 28, kAxis, 7, 6, {9, 4, 0.12f, 7});
  Windows(s, 24, 32, 45, 2, 15);
  MirroredEngine(s, 0, 20, 3, 7);
  MirroredEngine(s, 0, 34, 4, 9 + static_cast<int>(v % 2));
}

void Beetle(Surface& s, uint32_t v) {
  MirroredRod(s, {28, 30}, {14, 8}, 3, 2, {0, 3, -0.1f, 1});  // legs
  MirroredRod(s, {48, 28}, {54, 6}, 3, 2, {0, 3, -0.1f, 1});
  MirroredRod(s, {84, 38}, {102, 24}, 3, 1, {2, 3, 0.05f, 2});  // mandibles
  AddEllipse(s, 26, kAxis, 18, 24, {0, 9, 0, 3});
  AddEllipse(s, 50, kAxis, 14, 22, {1, 9, 0.03f, 4});
  AddEllipse(s, 70, kAxis, 12, 16, {2, 8, 0.06f, 5});
  AddEllipse(s, 84, kAxis, 8, 10, {3, 6, 0.1f, 6});
  ToneLine(s, {8, kAxis}, {92, kAxis}, -0.18f);
  FixDisc(s, 88, 41, 1.6f, 12);
  FixDisc(s, 88, 51, 1.6f, 12);
  Engine(s, 0, kAxis - 0.5f, 4, 6 + static_cast<int>(v % 3));
}

void StarFighter(Surface& s, uint32_t v) {
  MirroredPlate(s, {{26, 46}, {42, 46}, {34, 8}, {26, 6}, {20, 10}}, 3, {0, 3, -0.05f, 1});
  MirroredRod(s, {22, 9}, {64, 9}, 2, 1.2f, {2, 3, 0.08f, 2});  // wing cannons
  AddRod(s, {10, kAxis}, {100, kAxis}, 7, 2.5f, {1, 7, 0.05f, 3});
  AddEllipse(s, 66, kAxis, 8, 4, {6, 3, 0.18f, 4});
  MirroredEngine(s, 0, 14, 3, 7);
  Engine(s, 0, kAxis - 0.5f, 4, 8 + static_cast<int>(v % 3));
  MirroredWindows(s, 62, 70, 44, 4, 15);
  Seam(s, 50, 5);
}

void Scout(Surface& s, uint32_t v) {
  MirroredPlate(s, {{22, 46}, {34, 46}, {26, 28}, {20, 28}}, 2, {0, 3, -0.05f, 1});
  AddRod(s, {30, kAxis}, {84, kAxis}, 13, 2, {0, 9, 0, 2});
  AddEllipse(s, 60, kAxis, 9, 5, {7, 3, 0.2f, 3});
  AddRod(s, {20, kAxis}, {30, kAxis}, 6, 9, {1, 5, -0.05f, 4});
  Engine(s, 0, kAxis - 0.5f, 5, 10 + static_cast<int>(v % 3));
  Windows(s, 56, 64, 45, 2, 15);
}

void Manta(Surface& s, uint32_t v) {
  Outline body;
  for (int k = 0; k <= 20; ++k) {
    const float t = k / 20.0f;  // stern to bow
    const float x = 18 + 80 * t;
    // 3.1416 is slightly more than pi, so at t = 1 the sine falls just below 0. Raising a negative
    // number to 1.3 gives NaN, which would spoil the outline's bow point; the max holds it at 0.
    const float wave = std::max(0.0f, std::sin(3.1416f * std::pow(t, 0.8f)));
    const float half = 42 * std::pow(wave, 1.3f) * (1 - 0.15f * t);
    body.push_back({x, kAxis - half});
  }
  // Walks the upper edge backwards and reflects it, so the outline runs round in one direction. It
  // reads just the first 21 points while adding 21 more.
  for (int k = 20; k >= 0; --k) body.push_back({body[k].x, 2 * kAxis - body[k].y});
  AddPlate(s, body, 12, {0, 7, 0, 1});
  AddRod(s, {2, kAxis}, {30, kAxis}, 1.5f, 4, {1, 3, 0, 2});  // tail
  AddEllipse(s, 74, kAxis, 10, 6, {6, 3, 0.12f, 3});
  for (int k = 1; k <= 3; ++k) {
    const float y = 10.0f * k;
    ToneLine(s, {40, kAxis - y}, {80, kAxis - y * 0.6f}, -0.18f);
    ToneLine(s, {40, kAxis + y}, {80, kAxis + y * 0.6f}, -0.18f);
  }
  MirroredEngine(s, 0, 38, 3, 6 + static_cast<int>(v % 3));
  MirroredWindows(s, 70, 78, 44, 4, 15);
}

void Battleship(Surface& s, uint32_t v) {
  AddPlate(s, {{8, 28}, {82, 28}, {100, 46}, {82, 64}, {8, 64}}, 3, {0, 5, 0, 1});
  AddPlate(s, {{28, 36}, {58, 36}, {66, 46}, {58, 56}, {28, 56}}, 3, {5, 4, 0.05f, 2});
  Turret(s, 76, kAxis, 5, 5, 3);
  Turret(s, 18, kAxis, 5, 5, 4);
  Turret(s, 44, 32, 3.5f, 5, 5);
  Turret(s, 44, 60, 3.5f, 5, 6);
  AddEllipse(s, 44, kAxis, 7, 6, {9, 4, 0.12f, 7});
  for (float x : {24.0f, 64.0f}) Seam(s, x, 17);
  MirroredWindows(s, 30, 56, 37, 4 + static_cast<int>(v % 2));
  MirroredEngine(s, 0, 35, 4, 8);
  Engine(s, 0, kAxis - 0.5f, 4, 10);
}

// The row order here is the order HullNames reports, and one row is enough for a new hull to be
// listed and drawn. The table is built on the first call and shared by later ones.
const std::vector<std::pair<std::string, std::function<void(Surface&, uint32_t)>>>& Designs() {
  static const std::vector<std::pair<std::string, std::function<void(Surface&, uint32_t)>>>
      kDesigns = {
          {"arrow", Arrow},
          {"cruiser", Cruiser},
          {"saucer", Saucer},
          {"hammer", Hammer},
          {"carrier", Carrier},
          {"ring", Ring},
          {"trident", Trident},
          {"freighter", Freighter},
          {"lance", Lance},
          {"crescent", Crescent},
          {"twin", Twin},
          {"swept", Swept},
          {"dreadnought", Dreadnought},
          {"beetle", Beetle},
          {"starfighter", StarFighter},
          {"scout", Scout},
          {"manta", Manta},
          {"battleship", Battleship},
      };
  return kDesigns;
}

}  // namespace

const std::vector<std::string>& HullNames() {
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names;
    for (const auto& [name, draw] : Designs()) names.push_back(name);
    return names;
  }();
  return kNames;
}

bool HullExists(const std::string& name) {
  for (const auto& n : HullNames()) {
    if (n == name) return true;
  }
  return false;
}

std::vector<uint8_t> DrawShip(const std::string& hull, uint32_t variant) {
  // The designs span 0..104 across; they are drawn narrower and moved right to leave room
  // for the flames behind the stern.
  Surface s = MakeSurface();
  s.scaleX = 0.88f;
  s.offsetX = 10;
  // An unknown name matches no row and raises no error: Shade then gets a surface on which no
  // design has drawn. HullExists tells the two cases apart.
  for (const auto& [name, draw] : Designs()) {
    if (name == hull) draw(s, variant);
  }
  return Shade(s);
}

}  // namespace zemkit::art
