/*
 * Draws emblems and a wreck picture as arrays of colour numbers, one byte per pixel. A table pairs
 * each symbol name with a function that adds shapes to a Surface; drawing an emblem runs the
 * matching function, shades the surface and then paints the rim over the result. The name list and
 * the existence test read the same table, so a new row serves all three. The wreck starts as a
 * shaded hull too, but is then worked on pixel by pixel: cut and moved, scorched, set on fire and
 * ringed with debris, in that order.
 */
#include "tools/zemkit/art_emblems.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace zemkit::art {
namespace {

// The centre and reach shared by the symbols: a radius of 42 about (52, 46) spans x 10 to 94 and y
// 4 to 88.
constexpr float kCx = 52, kCy = 46, kR = 42;
constexpr float kPi = 3.14159265f;

using Outline = std::vector<Point>;

// Rows count downwards, so growing angles turn clockwise and -kPi / 2 points straight up:
// Polar(42, -kPi / 2) is (52, 4).
Point Polar(float radius, float angle) {
  return {kCx + radius * std::cos(angle), kCy + radius * std::sin(angle)};
}

// Alternates outer and inner corners, half a point's angle apart, starting with an outer one at
// `turn`. Eight points give 16 corners, 22.5 degrees apart.
Outline StarOutline(int points, float outer, float inner, float turn) {
  Outline star;
  for (int k = 0; k < 2 * points; ++k) {
    star.push_back(Polar(k % 2 ? inner : outer, turn + k * kPi / points));
  }
  return star;
}

Outline RegularOutline(int sides, float radius, float turn) {
  Outline shape;
  for (int k = 0; k < sides; ++k) shape.push_back(Polar(radius, turn + k * 2 * kPi / sides));
  return shape;
}

void Star(Surface& s) {
  AddPlate(s, StarOutline(8, kR, kR * 0.45f, -kPi / 2), 10, {0, 8, 0, 1});
  AddEllipse(s, kCx, kCy, 9, 9, {6, 5, 0.1f, 2});
}

void Comet(Surface& s) {
  // A head with its tail streaming behind it to the lower left.
  for (int k = 0; k < 3; ++k) {
    // The middle streak (k = 1) runs along 135 degrees at full length; its neighbours lie 0.32
    // radians to either side, shorter (0.82 of kR) and thinner at the head (9 against 11).
    const float spread = (k - 1) * 0.32f;
    const float a = kPi * 0.75f + spread;
    AddRod(s, Polar(6, a), Polar(kR * (k == 1 ? 1.0f : 0.82f), a), 11 - 2.0f * std::abs(k - 1), 2,
           {0, 5, -0.05f, static_cast<uint8_t>(1 + k)});
  }
  AddEllipse(s, kCx + 10, kCy - 10, 17, 17, {3, 12, 0.05f, 4});
}

void Delta(Surface& s) {
  const Outline outer = RegularOutline(3, kR, -kPi / 2);
  const Outline inner = RegularOutline(3, kR * 0.62f, -kPi / 2);
  // The frame of the triangle: three bars along its sides, and an orb inside.
  for (int k = 0; k < 3; ++k) {
    // The corners go forward along the outer side and back along the inner one, so the outline of
    // the bar doesn't cross itself. The remainder joins the last corner to the first.
    const Point a = outer[k], b = outer[(k + 1) % 3], c = inner[(k + 1) % 3], d = inner[k];
    AddPlate(s, {a, b, c, d}, 5, {0, 6, 0, 1});
  }
  AddEllipse(s, kCx, kCy + 4, 10, 10, {0, 9, 0.05f, 2});
}

void Compass(Surface& s) {
  // A four-pointed star over a ring, its points reaching past the ring.
  AddRing(s, kCx, kCy, kR * 0.58f, kR * 0.78f, 1.0f, {0, 5, 0, 1});
  AddPlate(s, StarOutline(4, kR, kR * 0.24f, -kPi / 2), 8, {2, 8, 0.05f, 2});
  // The small star is turned by 45 degrees to point between the large star's points; its radius of
  // 21 keeps it inside the ring, which begins at about 24.
  AddPlate(s, StarOutline(4, kR * 0.5f, kR * 0.18f, -kPi / 4), 5, {1, 6, -0.05f, 3});
}

void Hexagons(Surface& s) {
  const Outline outer = RegularOutline(6, kR, 0);
  const Outline inner = RegularOutline(6, kR * 0.72f, 0);
  for (int k = 0; k < 6; ++k) {
    AddPlate(s, {outer[k], outer[(k + 1) % 6], inner[(k + 1) % 6], inner[k]}, 4, {0, 5, 0, 1});
  }
  AddPlate(s, RegularOutline(6, kR * 0.48f, kPi / 6), 8, {1, 7, 0.05f, 2});
}

void Spiral(Surface& s) {
  // Two arms winding out from a bright core.
  for (int arm = 0; arm < 2; ++arm) {
    // The second arm starts half a turn after the first. Each arm is a chain of 30 short rods, its
    // radius growing from 6 to 42 over 3.4 radians while the rods thin from about 6 to 2.5.
    Point last = Polar(6, arm * kPi);
    for (int k = 1; k <= 30; ++k) {
      const float t = k / 30.0f;
      const Point next = Polar(6 + t * (kR - 6), arm * kPi + t * 3.4f);
      AddRod(s, last, next, 6 - t * 3.5f, 6 - t * 3.5f, {0, 5, 0, static_cast<uint8_t>(1 + arm)});
      last = next;
    }
  }
  AddEllipse(s, kCx, kCy, 11, 11, {3, 8, 0.1f, 3});
}

void Lattice(Surface& s) {
  AddPlate(s, RegularOutline(4, kR, -kPi / 2), 6, {0, 4, -0.05f, 1});
  for (int k = 0; k < 4; ++k) {
    Outline small = RegularOutline(4, 12, -kPi / 2);
    const Point at = Polar(19, k * kPi / 2);
    // The small diamond is built about the picture's centre, so moving it to `at` means adding
    // only the offset from that centre.
    for (auto& p : small) {
      p.x += at.x - kCx;
      p.y += at.y - kCy;
    }
    AddPlate(s, small, 4, {4, 5, 0.08f, static_cast<uint8_t>(2 + k)});
  }
}

void Sun(Surface& s) {
  for (int k = 0; k < 12; ++k) {
    const float a = k * kPi / 6;
    // The rays stand 30 degrees apart, and their feet at radius 21 disappear under the disc, whose
    // radius is about 23.
    AddPlate(s, {Polar(kR * 0.5f, a - 0.22f), Polar(kR, a), Polar(kR * 0.5f, a + 0.22f)}, 4,
             {0, 5, 0, static_cast<uint8_t>(1 + k % 2)});
  }
  AddEllipse(s, kCx, kCy, kR * 0.55f, kR * 0.55f, {1, 12, 0.05f, 3});
}

void Trident(Surface& s) {
  AddPlate(s, {{kCx - 5, kCy - 6}, {kCx + 5, kCy - 6}, {kCx + 5, kCy + kR}, {kCx - 5, kCy + kR}}, 3,
           {0, 5, 0, 1});
  AddPlate(s,
           {{kCx - 30, kCy - 14}, {kCx + 30, kCy - 14}, {kCx + 30, kCy - 2}, {kCx - 30, kCy - 2}},
           3, {1, 5, 0, 2});
  // The prongs are 12 wide at -24, 0 and 24, so the outer two end flush with the crossbar at -30
  // and 30. They start inside the bar, which leaves no gap.
  for (float x : {-24.0f, 0.0f, 24.0f}) {
    AddPlate(s,
             {{kCx + x - 6, kCy - 12},
              {kCx + x + 6, kCy - 12},
              {kCx + x + 6, kCy - 28},
              {kCx + x, kCy - kR},
              {kCx + x - 6, kCy - 28}},
             3, {2, 5, 0.08f, 3});
  }
}

void Shield(Surface& s) {
  Outline shield = {{kCx - 34, kCy - kR}, {kCx + 34, kCy - kR}, {kCx + 34, kCy}};
  // The lower edge is half an ellipse, traced from the right side through the bottom (y = 88) to
  // the left, which continues the clockwise order of the corners above.
  for (int k = 0; k <= 12; ++k) {
    const float a = k * kPi / 12;
    shield.push_back({kCx + 34 * std::cos(a), kCy + kR * std::sin(a)});
  }
  shield.push_back({kCx - 34, kCy});
  AddPlate(s, shield, 5, {0, 4, -0.05f, 1});
  AddPlate(s,
           {{kCx - 28, kCy - 4},
            {kCx, kCy - 28},
            {kCx + 28, kCy - 4},
            {kCx + 28, kCy + 10},
            {kCx, kCy - 14},
            {kCx - 28, kCy + 10}},
           4, {4, 5, 0.12f, 2});
}

void Atom(Surface& s) {
  for (int k = 0; k < 3; ++k) {
    // An ellipse looks the same after half a turn, so steps of 60 degrees spread the three orbits
    // evenly.
    const float turn = k * kPi / 3;
    Point last{};
    for (int j = 0; j <= 48; ++j) {
      const float a = j * 2 * kPi / 48;
      const float ex = kR * 0.95f * std::cos(a), ey = kR * 0.34f * std::sin(a);
      const Point p{kCx + ex * std::cos(turn) - ey * std::sin(turn),
                    kCy + ex * std::sin(turn) + ey * std::cos(turn)};
      // The first point only sets `last`; the point at j = 48 falls on the first again and closes
      // the orbit.
      if (j > 0)
        AddRod(s, last, p, 3.2f, 3.2f, {static_cast<float>(k), 3, 0, static_cast<uint8_t>(1 + k)});
      last = p;
    }
  }
  AddEllipse(s, kCx, kCy, 9, 9, {5, 6, 0.1f, 4});
}

// The order of the rows is the order in which EmblemSymbols lists the names. The table is built on
// the first call and kept, so references to it stay valid.
const std::vector<std::pair<std::string, std::function<void(Surface&)>>>& Symbols() {
  static const std::vector<std::pair<std::string, std::function<void(Surface&)>>> kSymbols = {
      {"star", Star},         {"comet", Comet},   {"delta", Delta},     {"compass", Compass},
      {"hexagons", Hexagons}, {"spiral", Spiral}, {"lattice", Lattice}, {"sun", Sun},
      {"trident", Trident},   {"shield", Shield}, {"atom", Atom},
  };
  return kSymbols;
}

}  // namespace

const std::vector<std::string>& EmblemSymbols() {
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names;
    for (const auto& [name, draw] : Symbols()) names.push_back(name);
    return names;
  }();
  return kNames;
}

bool EmblemSymbolExists(const std::string& symbol) {
  return std::find(EmblemSymbols().begin(), EmblemSymbols().end(), symbol) != EmblemSymbols().end();
}

// An unknown symbol matches no row and adds no shape; EmblemSymbolExists tells beforehand whether
// a name is known.
std::vector<uint8_t> DrawEmblem(const std::string& symbol) {
  Surface s = MakeSurface();
  for (const auto& [name, draw] : Symbols()) {
    if (name == symbol) draw(s);
  }
  Lighting lighting;
  // The rim of the shading is switched off because the gold one below takes its place.
  lighting.rim = false;
  std::vector<uint8_t> out = Shade(s, lighting);
  // A gold rim round every edge: the emblem stays visible before the browser has loaded any
  // picture colours into attributes 1..5.
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      if (!Covered(s, x, y)) continue;
      // The test reads the surface and not `out`, so rim pixels already written don't affect their
      // neighbours.
      if (!Covered(s, x - 1, y) || !Covered(s, x + 1, y) || !Covered(s, x, y - 1) ||
          !Covered(s, x, y + 1)) {
        out[static_cast<std::size_t>(y) * s.width + x] = 14;
      }
    }
  }
  return out;
}

// All chance comes from one generator started with `seed`, so adding, removing or reordering a
// draw changes everything drawn after it.
std::vector<uint8_t> DrawWreck(uint32_t seed) {
  // First a whole hull, lit as the ships are...
  Surface hull = MakeSurface();
  AddRod(hull, {22, 46}, {88, 46}, 11, 6, {0, 8, 0, 1});
  AddPlate(hull, {{28, 46}, {54, 46}, {46, 22}, {36, 20}}, 4, {0, 4, -0.05f, 2});
  AddPlate(hull, Mirrored({{28, 46}, {54, 46}, {46, 22}, {36, 20}}, 46), 4, {0, 4, -0.05f, 3});
  AddEllipse(hull, 60, 46, 10, 7, {7, 4, 0.1f, 4});
  for (float x : {26.0f, 40.0f, 70.0f, 84.0f}) ToneLine(hull, {x, 36}, {x, 56}, -0.3f);
  const std::vector<uint8_t> whole = Shade(hull);

  // ...then broken in three along jagged lines, the pieces drifting apart and turning.
  Random random(seed);
  float breakA[kHeight], breakB[kHeight];
  for (int y = 0; y < kHeight; ++y) {
    // The two breaks lean opposite ways, which makes the middle piece narrower towards the bottom.
    // At y = 46 the first lies between 38 and 44, the second between 65 and 71.
    breakA[y] = 41 + random.Range(-3, 3) + (y - 46) * 0.25f;
    breakB[y] = 68 + random.Range(-3, 3) - (y - 46) * 0.2f;
  }
  auto piece = [&](int x, int y) { return x < breakA[y] ? 0 : (x < breakB[y] ? 1 : 2); };
  struct Drift {
    float dx, dy, turn, cx, cy;
  };
  // Each row holds the shift, the turn in radians and the point the piece turns about.
  const Drift drifts[3] = {{-7, -5, -0.1f, 30, 46}, {0, 2, 0.06f, 54, 46}, {7, 5, 0.16f, 80, 46}};
  std::vector<uint8_t> out(whole.size(), 0);
  std::vector<uint8_t> owner(whole.size(), 0);
  for (int k = 0; k < 3; ++k) {
    const Drift& d = drifts[k];
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // Where this pixel came from before the piece drifted.
        const float rx = x + 0.5f - d.cx - d.dx, ry = y + 0.5f - d.cy - d.dy;
        // Working back from the target pixel leaves no holes in a turned piece. For the first
        // piece, pixel (23, 41) gives rx = ry = 0.5 and comes from (30, 46).
        const float sx = d.cx + rx * std::cos(d.turn) + ry * std::sin(d.turn);
        const float sy = d.cy - rx * std::sin(d.turn) + ry * std::cos(d.turn);
        // Rounding down matters left of and above the picture: a plain cast would turn -0.5 into 0
        // and pass the next test.
        const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
        if (ix < 0 || iy < 0 || ix >= kWidth || iy >= kHeight) continue;
        // The bounds test must come first, since piece() indexes the break lines by row. Where
        // moved pieces overlap, the later one wins.
        if (!Covered(hull, ix, iy) || piece(ix, iy) != k) continue;
        const std::size_t at = static_cast<std::size_t>(y) * kWidth + x;
        out[at] = whole[static_cast<std::size_t>(iy) * kWidth + ix];
        owner[at] = static_cast<uint8_t>(k + 1);
        // The torn edge: close to the break line the plating glows or is burnt away.
        const float toBreak = std::min(std::abs(ix - breakA[iy]), std::abs(ix - breakB[iy]));
        if (toBreak < 1.5f)
          out[at] = random.Unit() < 0.8f ? 12 : 14;
        else if (toBreak < 4 && random.Unit() < 0.5f)
          out[at] = 13;
      }
    }
  }
  // Scorching over the plating: the darker shades burn to 13.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t& c = out[static_cast<std::size_t>(y) * kWidth + x];
      // Empty space stays empty, and the edge colours 12 to 14 are kept.
      if (c == 0 || c >= 12) continue;
      const float soot = Bayer(x, y) + random.Range(-0.3f, 0.3f);
      // Shades 1 and 2 always burn and 5 never does. With a soot of 0.55, shade 3 burns and 4
      // stays.
      if (c <= 2 || (c == 3 && soot < 0.6f) || (c == 4 && soot < 0.25f)) c = 13;
    }
  }
  // Fires on the pieces: ragged blobs, white at the heart.
  for (int k = 0; k < 6; ++k) {
    const int x = static_cast<int>(random.Range(20, 90)),
              y = static_cast<int>(random.Range(36, 58));
    // A fire whose centre misses the plating is dropped. There is no bounds test here, so the
    // ranges above must stay inside the picture.
    if (out[static_cast<std::size_t>(y) * kWidth + x] == 0) continue;
    const float size = random.Range(1.5f, 3.2f);
    for (int dy = -3; dy <= 3; ++dy) {
      for (int dx = -3; dx <= 3; ++dx) {
        if (x + dx < 0 || x + dx >= kWidth || y + dy < 0 || y + dy >= kHeight) continue;
        uint8_t& c = out[static_cast<std::size_t>(y + dy) * kWidth + x + dx];
        if (c == 0) continue;
        const float reach =
            std::sqrt(static_cast<float>(dx * dx + dy * dy)) + random.Range(-0.8f, 0.8f);
        // With a size of 2, a reach below 0.6 gives 15, below 1.3 gives 14 and below 2 gives 12;
        // the random part frays the edge.
        if (reach < size * 0.3f)
          c = 15;
        else if (reach < size * 0.65f)
          c = 14;
        else if (reach < size)
          c = 12;
      }
    }
  }
  // Loose debris goes in after the fires, which would take any non-zero pixel for plating.
  for (int k = 0; k < 22; ++k) {
    const int x = static_cast<int>(random.Range(2, 102)), y = static_cast<int>(random.Range(4, 88));
    const std::size_t at = static_cast<std::size_t>(y) * kWidth + x;
    if (out[at] != 0) continue;
    out[at] = k % 3 == 0 ? 12 : 13;
    // Without the width test, a speck in the last column would spill into the next row.
    if (k % 2 == 0 && x + 1 < kWidth) out[at + 1] = 13;
  }
  return out;
}

}  // namespace zemkit::art
