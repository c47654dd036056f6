// The drawing core of the demo pictures: parts laid on a height field, then lit from the upper
// left and cut into the five picture shades with an ordered dither. Attribute 1 is the darkest
// shade and 5 the brightest; fixed marks (windows, engine glow) are drawn in the screen's fixed
// colours 12 to 15, which keep their colour on every screen.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/zemkit/png_io.h"

namespace zemkit::art {

constexpr int kWidth = 104;
constexpr int kHeight = 92;

struct Point {
  float x = 0;
  float y = 0;
};

struct Surface {
  int width = kWidth;
  int height = kHeight;
  std::vector<float> z;        // height of the top part; kEmpty where nothing is drawn
  std::vector<float> tone;     // brightness added to the lit value (-1..1)
  std::vector<uint8_t> group;  // which part lies on top, for the seams between parts
  std::vector<uint8_t> fixed;  // 0, or an attribute drawn as it is over the shading
  // Drawing coordinates to pixels across: x_pixel = offsetX + scaleX * x. The Add* calls,
  // ToneLine, Mark and FixDisc take drawing coordinates; Fix and ToneDot take pixels.
  float scaleX = 1;
  float offsetX = 0;
};

constexpr float kEmpty = -1e9f;

Surface MakeSurface(int width = kWidth, int height = kHeight);
bool Covered(const Surface& s, int x, int y);

// How a part stands on the surface: its foot height, how high it rises over its foot (in
// pixels), its brightness and its group.
struct Part {
  float base = 0;
  float lift = 4;
  float tone = 0;
  uint8_t group = 1;
};

// A dome over an ellipse.
void AddEllipse(Surface& s, float cx, float cy, float rx, float ry, const Part& part);
// A rounded rod from (x0, y0) to (x1, y1), its radius going from r0 to r1.
void AddRod(Surface& s, Point a, Point b, float r0, float r1, const Part& part);
// A flat-topped plate with bevelled edges `bevel` pixels wide.
void AddPlate(Surface& s, const std::vector<Point>& outline, float bevel, const Part& part);
// The outline mirrored about the horizontal line y = axis.
std::vector<Point> Mirrored(const std::vector<Point>& outline, float axis);
// An annulus between radii inner and outer, rounded in its cross-section.
void AddRing(Surface& s, float cx, float cy, float inner, float outer, float squash,
             const Part& part);

// Adds `delta` to the tone of covered pixels along a line (panel seams, stripes).
void ToneLine(Surface& s, Point a, Point b, float delta);
void ToneDot(Surface& s, int x, int y, float delta);
// A fixed attribute at a pixel (drawn even off the parts: engine flames).
void Fix(Surface& s, int x, int y, uint8_t attribute);
// The same at a point in drawing coordinates.
void Mark(Surface& s, float x, float y, uint8_t attribute);
void FixDisc(Surface& s, float cx, float cy, float r, uint8_t attribute);

struct Lighting {
  float ambient = 0.1f;
  float diffuse = 0.68f;
  float specular = 0.35f;
  float dither = 0.7f;  // 0: hard steps; 1: a full step of dither
  bool rim = true;  // the silhouette's edge in the darkest shade on the side away from the light
};

// The attributes: 0 off the parts, 1..5 by light, fixed marks as they are.
std::vector<uint8_t> Shade(const Surface& s, const Lighting& lighting = {});

// The 4x4 ordered dither threshold at a pixel, 0 .. 15/16.
float Bayer(int x, int y);

// A small deterministic generator for the pictures' variety.
struct Random {
  uint32_t state;
  explicit Random(uint32_t seed) : state(seed * 2654435761u + 1u) {}
  uint32_t Next();
  float Unit();  // [0, 1)
  float Range(float low, float high) { return low + (high - low) * Unit(); }
};

// Five 6-bit (red, green, blue) shades of a base colour, darkest first.
using Rgb6 = std::array<int, 3>;
std::array<Rgb6, 5> Ramp(Rgb6 base, float warmHighlight = 0.0f);

// An indexed image of the attributes with the picture's five colours and the screen's fixed
// colours for 6..15.
IndexedImage ToImage(const std::vector<uint8_t>& attributes, int width, int height,
                     const std::array<Rgb6, 5>& colours);

}  // namespace zemkit::art
