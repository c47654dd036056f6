#include "tools/zemkit/art_planets.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "viewer/battles/planet_colours.h"

namespace zemkit::art {
namespace {

struct Vec {
  float x, y, z;
};

float Hash(int x, int y, int z, uint32_t seed) {
  uint32_t h = seed * 374761393u + static_cast<uint32_t>(x) * 668265263u +
               static_cast<uint32_t>(y) * 2246822519u + static_cast<uint32_t>(z) * 3266489917u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / 16777215.0f;
}

float Smooth(float t) {
  return t * t * (3 - 2 * t);
}

// Value noise on a lattice, 0..1.
float Noise(Vec p, uint32_t seed) {
  const int ix = static_cast<int>(std::floor(p.x)), iy = static_cast<int>(std::floor(p.y)),
            iz = static_cast<int>(std::floor(p.z));
  const float fx = Smooth(p.x - ix), fy = Smooth(p.y - iy), fz = Smooth(p.z - iz);
  auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
  float c[2][2];
  for (int dz = 0; dz < 2; ++dz) {
    for (int dy = 0; dy < 2; ++dy) {
      c[dz][dy] = lerp(Hash(ix, iy + dy, iz + dz, seed), Hash(ix + 1, iy + dy, iz + dz, seed), fx);
    }
  }
  return lerp(lerp(c[0][0], c[0][1], fy), lerp(c[1][0], c[1][1], fy), fz);
}

float Fbm(Vec p, uint32_t seed, int octaves = 4) {
  float sum = 0, amplitude = 0.5f, total = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amplitude * Noise(p, seed + static_cast<uint32_t>(o) * 101u);
    total += amplitude;
    amplitude *= 0.5f;
    p = {p.x * 2.03f, p.y * 2.03f, p.z * 2.03f};
  }
  return sum / total;
}

Vec Scale(Vec p, float k) {
  return {p.x * k, p.y * k, p.z * k};
}

// One point of the sphere as the looks see it: its position on the unit sphere (turned by
// the planet's tilt), how much light falls on it, and its pixel for the dither.
struct Spot {
  Vec p;
  float light;
  int x, y;
  float dither;  // Bayer threshold - 0.5
};

// Chooses between two attributes by a fraction, with the ordered dither.
uint8_t Pick(float fraction, uint8_t below, uint8_t above, const Spot& at) {
  return fraction + at.dither * 0.9f > 0.5f ? above : below;
}

// Brightness 0..1 to the ramp 1..5.
uint8_t Ramp5(float value, const Spot& at) {
  const int level = std::clamp(static_cast<int>(std::floor(value * 5 + at.dither * 0.8f)), 0, 4);
  return static_cast<uint8_t>(1 + level);
}

// Temperate attributes for one spot: ocean 4, land 3/5, cloud and ice 2, night 1.
uint8_t Temperate(const Spot& at, float land, float cloud, bool ice) {
  const float l = at.light;
  if (l < 0.12f) return 1;
  const float dusk = std::clamp((l - 0.12f) / 0.2f, 0.0f, 1.0f);  // 0 at the terminator
  if (cloud > 0.5f || ice) return Pick(dusk, 1, 2, at);
  if (land > 0.5f) {
    if (l > 0.62f) return Pick(std::clamp((l - 0.62f) / 0.12f, 0.0f, 1.0f), 3, 5, at);
    return Pick(dusk, 1, 3, at);
  }
  return Pick(dusk, 1, 4, at);
}

using Look = std::function<uint8_t(const Spot&, uint32_t)>;

uint8_t Earth(const Spot& at, uint32_t seed, float sea, float cloudiness, float iceLine) {
  const float h = Fbm(Scale(at.p, 2.2f), seed);
  const float c = Fbm(Scale({at.p.x * 1.5f, at.p.y * 4.0f, at.p.z * 1.5f}, 1.6f), seed + 7);
  const bool ice = std::abs(at.p.y) > iceLine + (h - 0.5f) * 0.2f;
  return Temperate(at, h > sea ? 1.0f : 0.0f, c > cloudiness ? 1.0f : 0.0f, ice);
}

uint8_t Moon(const Spot& at, uint32_t seed, int craters, float size) {
  float albedo = 0.62f + (Fbm(Scale(at.p, 3.0f), seed) - 0.5f) * 0.5f;
  Random random(seed);
  for (int k = 0; k < craters; ++k) {
    // A crater centre on the sphere, a radius in radians.
    const float theta = random.Range(0, 6.2832f);
    const float u = random.Range(-0.95f, 0.95f);
    const float r = random.Range(0.08f, size) * (k == 0 ? 1.6f : 1.0f);
    const float s = std::sqrt(1 - u * u);
    const Vec c{s * std::cos(theta), u, s * std::sin(theta)};
    const float d = std::acos(std::clamp(at.p.x * c.x + at.p.y * c.y + at.p.z * c.z, -1.0f, 1.0f));
    if (d > r * 1.25f) continue;
    // Inside the bowl the side towards the light is in shadow; the rim catches the light.
    const float facing = (at.p.x - c.x) * -0.55f + (at.p.y - c.y) * -0.45f;
    if (d < r) {
      albedo = 0.38f + (facing > 0 ? -0.18f : 0.12f) * (d / r);
    } else {
      albedo = std::max(albedo, 0.85f);
    }
  }
  return Ramp5(at.light * albedo + 0.04f, at);
}

uint8_t Bands(const Spot& at, uint32_t seed, float frequency, bool storm) {
  const float warp = (Fbm(Scale(at.p, 3.0f), seed) - 0.5f) * 1.6f;
  float band = 0.5f + 0.5f * std::sin(at.p.y * frequency + warp);
  if (storm) {
    // The great oval: a banded eye south of the equator, facing the viewer.
    const float dx = (at.p.x + 0.25f) / 0.32f, dy = (at.p.y - 0.38f) / 0.16f;
    const float d = dx * dx + dy * dy;
    if (at.p.z > 0 && d < 1) band = d < 0.35f ? 0.95f : (d < 0.7f ? 0.25f : 0.8f);
  }
  return Ramp5(at.light * (0.45f + 0.55f * band) + 0.03f, at);
}

uint8_t Lava(const Spot& at, uint32_t seed) {
  const float n = Fbm(Scale(at.p, 2.6f), seed);
  const float ridge = std::abs(n - 0.5f);
  if (ridge < 0.018f) return 14;
  if (ridge < 0.045f) return 12;
  const float crust = 0.45f + Fbm(Scale(at.p, 6.0f), seed + 3) * 0.4f;
  return Ramp5(at.light * crust, at);
}

uint8_t Ice(const Spot& at, uint32_t seed) {
  const float n = Fbm(Scale(at.p, 2.0f), seed);
  const float crack = std::abs(Fbm(Scale(at.p, 3.5f), seed + 9) - 0.5f);
  float albedo = 0.82f + (n - 0.5f) * 0.3f;
  if (crack < 0.025f) albedo = 0.45f;
  return Ramp5(at.light * albedo + 0.08f, at);
}

uint8_t Desert(const Spot& at, uint32_t seed) {
  const float dunes =
      0.5f + 0.5f * std::sin((at.p.x + at.p.y * 0.4f) * 22 + Fbm(Scale(at.p, 2.0f), seed) * 8);
  const float canyon = std::abs(Fbm(Scale(at.p, 1.8f), seed + 4) - 0.5f);
  float albedo = 0.66f + dunes * 0.14f;
  if (canyon < 0.03f) albedo = 0.3f;
  return Ramp5(at.light * albedo + 0.03f, at);
}

uint8_t Basin(const Spot& at, uint32_t seed) {
  // One vast impact basin with rings round it, on an old grey surface.
  const Vec c{0.3f, -0.15f, 0.94f};
  const float d = std::acos(std::clamp(at.p.x * c.x + at.p.y * c.y + at.p.z * c.z, -1.0f, 1.0f));
  float albedo = 0.6f + (Fbm(Scale(at.p, 4.0f), seed) - 0.5f) * 0.4f;
  if (d < 0.55f)
    albedo = 0.42f + 0.1f * std::cos(d * 30);
  else if (d < 0.62f)
    albedo = 0.92f;
  else if (std::abs(d - 0.8f) < 0.025f)
    albedo = 0.85f;
  return Ramp5(at.light * albedo + 0.03f, at);
}

uint8_t Eyeball(const Spot& at, uint32_t seed) {
  // Locked to its star: a bright glaring pole towards the light, a dark frozen far side and a
  // band of green between them (2 under the temperate colours is the ice).
  const float facing = at.p.x * -0.6f + at.p.y * -0.5f + at.p.z * 0.62f;
  const float n = (Fbm(Scale(at.p, 3.0f), seed) - 0.5f) * 0.25f;
  if (facing + n > 0.78f) return Pick(at.light, 3, 5, at);
  if (facing + n > 0.35f) return Temperate(at, 1.0f, 0.0f, false);
  if (facing + n > 0.1f) return Temperate(at, 0.0f, 0.0f, false);
  return Temperate(at, 0.0f, 0.0f, true);
}

const std::vector<std::pair<std::string, Look>>& Looks() {
  static const std::vector<std::pair<std::string, Look>> kLooks = {
      {"earth", [](const Spot& a, uint32_t s) { return Earth(a, s, 0.52f, 0.62f, 0.8f); }},
      {"archipelago", [](const Spot& a, uint32_t s) { return Earth(a, s, 0.6f, 0.66f, 0.88f); }},
      {"continents", [](const Spot& a, uint32_t s) { return Earth(a, s, 0.45f, 0.7f, 0.7f); }},
      {"clouded", [](const Spot& a, uint32_t s) { return Earth(a, s, 0.5f, 0.5f, 0.85f); }},
      {"moon", [](const Spot& a, uint32_t s) { return Moon(a, s, 26, 0.22f); }},
      {"bands", [](const Spot& a, uint32_t s) { return Bands(a, s, 14, false); }},
      {"storm", [](const Spot& a, uint32_t s) { return Bands(a, s, 10, true); }},
      {"ringed", [](const Spot& a, uint32_t s) { return Bands(a, s, 18, false); }},
      {"lava", Lava},
      {"ice", Ice},
      {"desert", Desert},
      {"basin", Basin},
      {"eyeball", Eyeball},
  };
  return kLooks;
}

}  // namespace

const std::vector<std::string>& PlanetLooks() {
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names;
    for (const auto& [name, look] : Looks()) names.push_back(name);
    return names;
  }();
  return kNames;
}

bool PlanetLookExists(const std::string& look) {
  return std::find(PlanetLooks().begin(), PlanetLooks().end(), look) != PlanetLooks().end();
}

std::vector<uint8_t> DrawPlanet(const std::string& look, uint32_t seed) {
  const Look* draw = nullptr;
  for (const auto& [name, l] : Looks()) {
    if (name == look) draw = &l;
  }
  std::vector<uint8_t> out(static_cast<std::size_t>(kWidth) * kHeight, 0);
  if (draw == nullptr) return out;
  const bool ringed = look == "ringed";
  const bool temperate =
      look == "earth" || look == "archipelago" || look == "continents" || look == "clouded";
  const float cx = 52, cy = 46, radius = ringed ? 30.0f : 43.0f;
  const float tilt = ringed ? 0.35f : 0.2f;
  const float lx = -0.55f, ly = -0.45f, lz = 0.7f;
  const float ringInner = 36, ringOuter = 51, ringSquash = 0.32f;
  auto ringAt = [&](int x, int y, bool front) -> int {
    // The ring lies in the tilted equator plane: an ellipse whose far half is behind the ball.
    const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
    const float rx = dx * std::cos(tilt) + dy * std::sin(tilt);
    const float ry = (-dx * std::sin(tilt) + dy * std::cos(tilt)) / ringSquash;
    const float r = std::sqrt(rx * rx + ry * ry);
    if (r < ringInner || r > ringOuter) return 0;
    if ((ry > 0) != front) return 0;
    const int lane = static_cast<int>((r - ringInner) / 3);
    if (lane == 2) return 0;  // the gap between the rings
    return lane % 2 ? 4 : 3;
  };
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const float nx = (x + 0.5f - cx) / radius, ny = (y + 0.5f - cy) / radius;
      const float d2 = nx * nx + ny * ny;
      uint8_t colour = 0;
      if (d2 <= 1) {
        const float nz = std::sqrt(1 - d2);
        Spot at;
        // Turn the sphere by its tilt so bands and caps lean.
        at.p = {nx * std::cos(tilt) + ny * std::sin(tilt),
                -nx * std::sin(tilt) + ny * std::cos(tilt), nz};
        at.light = std::max(0.0f, nx * lx + ny * ly + nz * lz);
        // The limb darkens a little even on the day side.
        at.light *= 0.8f + 0.2f * nz;
        at.x = x;
        at.y = y;
        at.dither = Bayer(x, y) - 0.5f;
        colour = (*draw)(at, seed);
        // The night side falls into the fixed near-black 13, which no planet colour rule
        // touches, so every planet shows its terminator; lava keeps glowing in the dark.
        if (colour < 12) {
          if (at.light < 0.05f) {
            colour = 13;
          } else if (at.light < 0.15f) {
            colour = Pick((at.light - 0.05f) / 0.1f, 13, colour, at);
          }
        }
        // A thin bright haze on the lit limb of the worlds with air.
        if (temperate && d2 > 0.9f && colour < 12 && at.light > 0.3f) {
          colour = Pick((d2 - 0.9f) / 0.1f, colour, 2, at);
        }
      }
      if (ringed) {
        const int front = ringAt(x, y, true);
        if (front != 0)
          colour = static_cast<uint8_t>(front);
        else if (colour == 0)
          colour = static_cast<uint8_t>(ringAt(x, y, false) != 0 ? 2 : 0);
      }
      out[static_cast<std::size_t>(y) * kWidth + x] = colour;
    }
  }
  return out;
}

std::array<Rgb6, 5> PlanetOwnColours(const std::string& look) {
  if (look == "earth" || look == "archipelago" || look == "continents" || look == "clouded" ||
      look == "eyeball") {
    return PlanetColoursAt(60);
  }
  if (look == "lava") return Ramp({60, 30, 20});
  if (look == "ice") return Ramp({44, 56, 63});
  if (look == "desert") return Ramp({62, 46, 26});
  if (look == "bands" || look == "ringed" || look == "storm") return Ramp({60, 44, 30});
  return Ramp({50, 50, 52});
}

std::array<Rgb6, 5> PlanetColoursAt(int t) {
  const std::array<zem::ColourTriple, 6> rows = zem::PlanetColours(t);
  std::array<Rgb6, 5> colours{};
  for (int i = 1; i <= 5; ++i) colours[i - 1] = {rows[i].c1, rows[i].c3, rows[i].c2};
  return colours;
}

}  // namespace zemkit::art
