/*
 * Builds pictures as a height field and turns it into indexed images. A surface from MakeSurface
 * holds four arrays of one entry per pixel; the part calls work out a height at each pixel centre
 * and hand it to Lay, which keeps the highest. Tone calls brighten or darken whatever is on top at
 * that moment, so they come after the parts they decorate, while fixed marks sit in their own
 * array and outlast later parts. Shade then reads the finished surface, derives slopes from
 * neighbouring heights and gives one attribute per pixel, and ToImage pairs those attributes with
 * a palette.
 */
#include "tools/zemkit/art_raster.h"

#include <algorithm>
#include <cmath>

#include "tools/zemkit/screen_colours.h"

namespace zemkit::art {
namespace {

std::size_t At(const Surface& s, int x, int y) {
  return static_cast<std::size_t>(y) * s.width + x;
}

// Lays a part's height at a pixel when it stands above what is there.
void Lay(Surface& s, int x, int y, float height, const Part& part) {
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return;
  const std::size_t i = At(s, x, y);
  if (height <= s.z[i]) return;
  s.z[i] = height;
  s.tone[i] = part.tone;
  s.group[i] = part.group;
}

// Projects p on the segment and clamps to its ends. t comes back as the position along it, 0 at a
// and 1 at b, which AddRod uses to blend its radii. A segment of zero length gets t = 0, which
// avoids dividing by zero and measures to a.
float SegmentDistance(Point p, Point a, Point b, float& t) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float length2 = dx * dx + dy * dy;
  t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0f, 1.0f) : 0;
  const float ex = p.x - (a.x + t * dx);
  const float ey = p.y - (a.y + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

// Even-odd rule: counts the edges crossed by a ray going right from p, an odd count meaning
// inside. The first half of the test passes just for edges with ends on different sides of p.y, so
// horizontal edges drop out and the division cannot be by zero.
bool InsidePolygon(const std::vector<Point>& poly, Point p) {
  bool inside = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Point& a = poly[i];
    const Point& b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
      inside = !inside;
    }
  }
  return inside;
}

float PixelX(const Surface& s, float x) {
  return s.offsetX + s.scaleX * x;
}

}  // namespace

Surface MakeSurface(int width, int height) {
  Surface s;
  s.width = width;
  s.height = height;
  const std::size_t n = static_cast<std::size_t>(width) * height;
  s.z.assign(n, kEmpty);
  s.tone.assign(n, 0);
  s.group.assign(n, 0);
  s.fixed.assign(n, 0);
  return s;
}

bool Covered(const Surface& s, int x, int y) {
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return false;
  // Half of kEmpty serves as the threshold, far below the height of a real part, so parts with a
  // negative base still count as covered.
  return s.z[At(s, x, y)] > kEmpty / 2;
}

void AddEllipse(Surface& s, float cx, float cy, float rx, float ry, const Part& part) {
  cx = PixelX(s, cx);
  rx *= s.scaleX;
  for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry));
       ++y) {
    for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx));
         ++x) {
      const float dx = (x + 0.5f - cx) / rx;
      const float dy = (y + 0.5f - cy) / ry;
      const float d2 = dx * dx + dy * dy;
      if (d2 > 1) continue;
      // The square root makes the profile circular. With radii of 10, a pixel centre 6 to the
      // right has d2 = 0.36, so it stands 0.8 of the lift above the base.
      Lay(s, x, y, part.base + part.lift * std::sqrt(1 - d2), part);
    }
  }
}

// Only the end points go through the horizontal scale; the radii are in pixels, so a rod keeps its
// thickness on a stretched surface. The scanned box is padded by the larger radius to hold both
// round ends.
void AddRod(Surface& s, Point a, Point b, float r0, float r1, const Part& part) {
  a.x = PixelX(s, a.x);
  b.x = PixelX(s, b.x);
  const float r = std::max(r0, r1);
  const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - r));
  const int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + r));
  const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - r));
  const int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + r));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      float t = 0;
      const float d = SegmentDistance({x + 0.5f, y + 0.5f}, a, b, t);
      const float radius = r0 + (r1 - r0) * t;
      // A taper may run down to zero or below; testing the radius first keeps the division below
      // valid. From r0 = 4 to r1 = 2 the radius halfway is 3.
      if (radius <= 0 || d > radius) continue;
      const float q = d / radius;
      Lay(s, x, y, part.base + part.lift * std::sqrt(1 - q * q), part);
    }
  }
}

void AddPlate(Surface& s, const std::vector<Point>& drawn, float bevel, const Part& part) {
  if (drawn.size() < 3) return;
  // Works on a copy already converted to pixels, so that the edge distances, and with them the
  // bevel width, are measured in pixels.
  std::vector<Point> outline = drawn;
  for (auto& p : outline) p.x = PixelX(s, p.x);
  float minX = outline[0].x, maxX = minX, minY = outline[0].y, maxY = minY;
  for (const auto& p : outline) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  for (int y = static_cast<int>(std::floor(minY)); y <= static_cast<int>(std::ceil(maxY)); ++y) {
    for (int x = static_cast<int>(std::floor(minX)); x <= static_cast<int>(std::ceil(maxX)); ++x) {
      const Point p{x + 0.5f, y + 0.5f};
      if (!InsidePolygon(outline, p)) continue;
      float edge = 1e9f;
      for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        float t = 0;
        edge = std::min(edge, SegmentDistance(p, outline[j], outline[i], t));
      }
      // Rises from the base at the outline to the full lift at bevel pixels inside it. With a
      // bevel of 4, a pixel 1 from the edge has q = 0.25 and stands at half the lift. A bevel of
      // zero or less gives a flat plate with upright sides.
      const float q = bevel > 0 ? std::min(1.0f, edge / bevel) : 1.0f;
      Lay(s, x, y, part.base + part.lift * std::sqrt(q), part);
    }
  }
}

// Walks the outline backwards, which keeps the winding direction and puts the mirror of the last
// point first, so the result can follow the original as the other half of a symmetric outline.
// With axis 46, y = 40 becomes 52.
std::vector<Point> Mirrored(const std::vector<Point>& outline, float axis) {
  std::vector<Point> out;
  for (auto it = outline.rbegin(); it != outline.rend(); ++it)
    out.push_back({it->x, 2 * axis - it->y});
  return out;
}

void AddRing(Surface& s, float cx, float cy, float inner, float outer, float squash,
             const Part& part) {
  const float mid = (inner + outer) / 2;
  const float half = (outer - inner) / 2;
  for (int y = static_cast<int>(cy - outer * squash - 1);
       y <= static_cast<int>(cy + outer * squash + 1); ++y) {
    for (int x = static_cast<int>(cx - outer * s.scaleX - 1);
         x <= static_cast<int>(cx + outer * s.scaleX + 1); ++x) {
      // Dividing by the scale and the squash undoes the flattening, so the distance can be
      // compared with the radii as on a true circle. For radii 10 and 14 the crest lies at 12 and
      // the ring reaches 2 to either side.
      const float dx = (x + 0.5f - cx) / s.scaleX;
      const float dy = (y + 0.5f - cy) / squash;
      const float d = std::abs(std::sqrt(dx * dx + dy * dy) - mid);
      if (d > half) continue;
      const float q = d / half;
      Lay(s, x, y, part.base + part.lift * std::sqrt(1 - q * q), part);
    }
  }
}

void ToneDot(Surface& s, int x, int y, float delta) {
  if (!Covered(s, x, y)) return;
  s.tone[At(s, x, y)] += delta;
}

void ToneLine(Surface& s, Point a, Point b, float delta) {
  a.x = PixelX(s, a.x);
  b.x = PixelX(s, b.x);
  // The extra step keeps the count at 1 or more, so a line of no length divides safely, and makes
  // samples less than a pixel apart, leaving no gaps.
  const int steps = static_cast<int>(std::max(std::abs(b.x - a.x), std::abs(b.y - a.y))) + 1;
  int lastX = -1, lastY = -1;
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / steps;
    const int x = static_cast<int>(std::floor(a.x + (b.x - a.x) * t));
    const int y = static_cast<int>(std::floor(a.y + (b.y - a.y) * t));
    // Neighbouring samples often fall in the same pixel; without this test delta would be added
    // there twice and the line would look blotched.
    if (x == lastX && y == lastY) continue;
    ToneDot(s, x, y, delta);
    lastX = x;
    lastY = y;
  }
}

void Fix(Surface& s, int x, int y, uint8_t attribute) {
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return;
  s.fixed[At(s, x, y)] = attribute;
}

void Mark(Surface& s, float x, float y, uint8_t attribute) {
  Fix(s, static_cast<int>(std::floor(PixelX(s, x))), static_cast<int>(std::floor(y)), attribute);
}

// Only the centre is scaled; the radius is in pixels, so the disc stays round on a stretched
// surface.
void FixDisc(Surface& s, float cx, float cy, float r, uint8_t attribute) {
  cx = PixelX(s, cx);
  for (int y = static_cast<int>(std::floor(cy - r)); y <= static_cast<int>(std::ceil(cy + r));
       ++y) {
    for (int x = static_cast<int>(std::floor(cx - r)); x <= static_cast<int>(std::ceil(cx + r));
         ++x) {
      const float dx = x + 0.5f - cx;
      const float dy = y + 0.5f - cy;
      if (dx * dx + dy * dy <= r * r) Fix(s, x, y, attribute);
    }
  }
}

float Bayer(int x, int y) {
  static constexpr int kMatrix[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return kMatrix[y & 3][x & 3] / 16.0f;
}

std::vector<uint8_t> Shade(const Surface& s, const Lighting& lighting) {
  // The light comes from the upper left and somewhat from the viewer.
  const float lx = -0.52f, ly = -0.58f, lz = 0.62f;
  std::vector<uint8_t> out(s.z.size(), 0);
  // Gives a neighbour's height for the slopes. Using kEmpty itself would make the slope at a
  // silhouette enormous; with the drop of 3, a flat part's right edge has gx = -1.5 and turns away
  // from the light, while its left edge turns towards it.
  auto height = [&](int x, int y, float own) {
    // Off the parts the surface drops away: the silhouette's edges slope down.
    return Covered(s, x, y) ? s.z[At(s, x, y)] : own - 3.0f;
  };
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      const std::size_t i = At(s, x, y);
      if (!Covered(s, x, y)) {
        out[i] = s.fixed[i];
        continue;
      }
      const float z = s.z[i];
      float gx = (height(x + 1, y, z) - height(x - 1, y, z)) / 2;
      float gy = (height(x, y + 1, z) - height(x, y - 1, z)) / 2;
      // Limits the slope where one part ends high above another, so the step doesn't shade as a
      // sheer wall.
      gx = std::clamp(gx, -2.5f, 2.5f);
      gy = std::clamp(gy, -2.5f, 2.5f);
      const float length = std::sqrt(gx * gx + gy * gy + 1);
      const float nx = -gx / length, ny = -gy / length, nz = 1 / length;
      const float lambert = std::max(0.0f, nx * lx + ny * ly + nz * lz);
      // Blinn highlight with the viewer straight above.
      const float hx = lx, hy = ly, hz = lz + 1;
      const float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
      const float spec = std::pow(std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hl), 24.0f);
      float value =
          lighting.ambient + lighting.diffuse * lambert + lighting.specular * spec + s.tone[i];
      // A part's foot in the shadow of a higher neighbour towards the light.
      const int sx = x - 1, sy = y - 1;
      // Only a different group casts this shadow, so a steep slope within one part doesn't darken
      // itself. The 0.3 is one and a half of the five shades.
      if (Covered(s, sx, sy) && s.z[At(s, sx, sy)] > z + 1.5f &&
          s.group[At(s, sx, sy)] != s.group[i]) {
        value -= 0.3f;
      }
      // Flat ground under the default lighting has a value of about 0.55, or 2.75 on the scale of
      // five. The dither moves that between 2.40 and 3.06, so most pixels get attribute 3 and a
      // few get 4.
      const float dithered = value * 5 + (Bayer(x, y) - 0.5f) * lighting.dither;
      int level = static_cast<int>(std::floor(dithered));
      level = std::clamp(level, 0, 4);
      // Covered is false outside the surface too, so a part cut off by the right or lower border
      // also gets the dark edge there.
      if (lighting.rim &&
          (!Covered(s, x + 1, y) || !Covered(s, x, y + 1) || !Covered(s, x + 1, y + 1))) {
        level = std::min(level, 0);
      }
      out[i] = static_cast<uint8_t>(s.fixed[i] != 0 ? s.fixed[i] : 1 + level);
    }
  }
  return out;
}

// An xorshift step whose result is also the next state. The pictures depend on the order of calls:
// one more call in a drawing changes everything drawn after it for the same seed.
uint32_t Random::Next() {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// Keeps the upper 24 bits, which a float holds exactly, so the division by 2^24 cannot round up to
// 1.
float Random::Unit() {
  return static_cast<float>(Next() >> 8) / 16777216.0f;
}

std::array<Rgb6, 5> Ramp(Rgb6 base, float warmHighlight) {
  static constexpr float kLevels[5] = {0.24f, 0.42f, 0.62f, 0.82f, 1.0f};
  std::array<Rgb6, 5> ramp{};
  for (int i = 0; i < 5; ++i) {
    for (int c = 0; c < 3; ++c) {
      // For a base component of 40 and no warm highlight the five shades are 10, 17, 25, 37 and
      // 50.
      float v = base[c] * kLevels[i];
      // The brightest shades lean towards white, the highlight of polished plating.
      if (i >= 3) v += (63 - v) * (i == 4 ? 0.45f : 0.15f);
      if (c == 0 && i >= 3) v += warmHighlight;
      ramp[i][c] = std::clamp(static_cast<int>(std::lround(v)), 0, 63);
    }
  }
  return ramp;
}

IndexedImage ToImage(const std::vector<uint8_t>& attributes, int width, int height,
                     const std::array<Rgb6, 5>& colours) {
  std::array<zem::ColourTriple, 5> triples{};
  for (int a = 0; a < 5; ++a) {
    // The triple takes red, blue, green, whereas Rgb6 is red, green, blue, hence the swapped
    // indices.
    triples[a] = {static_cast<zem::i16>(colours[a][0]), static_cast<zem::i16>(colours[a][2]),
                  static_cast<zem::i16>(colours[a][1])};
  }
  IndexedImage image;
  image.width = width;
  image.height = height;
  image.pixels = attributes;
  const auto screen = ScreenColours(triples);
  image.palette.assign(screen.begin(), screen.end());
  return image;
}

}  // namespace zemkit::art
