// The player's window: 640x480 palette attributes shown through one streaming texture, kept at
// 4:3 with black bars and scaled with nearest-neighbour sampling.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/sdl_internal.h"

namespace platform::sdl {
namespace {

// Frames closer together than this (fast-forward) are held back and only the latest is shown.
constexpr double kMinFrameSpacingSeconds = 1.0 / 75.0;

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
bool fullscreen = false;

std::vector<uint32_t> pixels(kScreenWidth* kScreenHeight, 0xFF000000u);
std::vector<uint8_t> shownAttributes(kScreenWidth* kScreenHeight, 0);
std::array<int32_t, kAttributeCount> shownPalette{};
bool framePending = false;
double lastShownSeconds = -1.0;

uint32_t Argb(int32_t colourValue) {
  const backend::ShownRgb rgb = backend::ShownColour(colourValue);
  return 0xFF000000u | (uint32_t{rgb.red} << 16) | (uint32_t{rgb.green} << 8) | rgb.blue;
}

// The multiple of 640x480 the window opens at: ZEM_WINDOW_SCALE when set to a positive number,
// otherwise the largest that fits the usable desktop, at least 1.
int WindowScale() {
  if (const char* forced = std::getenv("ZEM_WINDOW_SCALE")) {
    const int scale = std::atoi(forced);
    if (scale >= 1 && scale <= 16) return scale;
  }
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return std::max(1, std::min(usable.w / kScreenWidth, usable.h / kScreenHeight));
}

void Render() {
  SDL_UpdateTexture(texture, nullptr, pixels.data(), kScreenWidth * sizeof(uint32_t));
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  framePending = false;
  lastShownSeconds = ClockNow();
}

}  // namespace

bool WindowOpen() {
  if (window != nullptr) return true;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const int scale = WindowScale();
  // Made for OpenGL from the start where it is there, so the renderer need not make the window
  // again (which would show as a flicker and give it a new identity).
  constexpr Uint32 kFlags[] = {SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL, SDL_WINDOW_RESIZABLE};
  for (const Uint32 flags : kFlags) {
    window = SDL_CreateWindow("ZEM", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              kScreenWidth * scale, kScreenHeight * scale, flags);
    if (window != nullptr) break;
  }
  if (window == nullptr) return false;
  renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) return false;
  SDL_RenderSetLogicalSize(renderer, kScreenWidth, kScreenHeight);
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              kScreenWidth, kScreenHeight);
  if (texture == nullptr) return false;
  std::fill(pixels.begin(), pixels.end(), 0xFF000000u);
  std::fill(shownAttributes.begin(), shownAttributes.end(), 0);
  shownPalette.fill(0);
  fullscreen = false;
  Render();
  return true;
}

bool WindowIsOpen() {
  return window != nullptr;
}

void WindowClose() {
  if (texture != nullptr) SDL_DestroyTexture(texture);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  if (window != nullptr) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
  framePending = false;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowShow(const uint8_t* attributes, const int32_t* palette) {
  if (window == nullptr) return;
  const std::size_t count = shownAttributes.size();
  const bool samePalette = std::equal(shownPalette.begin(), shownPalette.end(), palette);
  const bool sameAttributes = std::memcmp(shownAttributes.data(), attributes, count) == 0;
  if (samePalette && sameAttributes) {
    // Nothing changed, unless a held-back frame is still to be shown.
    if (framePending && ClockNow() - lastShownSeconds >= kMinFrameSpacingSeconds) Render();
    return;
  }
  std::array<uint32_t, kAttributeCount> colours;
  for (int i = 0; i < kAttributeCount; ++i) colours[i] = Argb(palette[i]);
  for (std::size_t i = 0; i < count; ++i) pixels[i] = colours[attributes[i] & 15];
  std::memcpy(shownAttributes.data(), attributes, count);
  std::copy(palette, palette + kAttributeCount, shownPalette.begin());
  framePending = true;
  if (ClockNow() - lastShownSeconds >= kMinFrameSpacingSeconds) Render();
}

void WindowFlush() {
  if (window != nullptr && framePending) Render();
}

void WindowRedraw() {
  if (window != nullptr) Render();
}

void WindowToggleFullscreen() {
  if (window == nullptr) return;
  fullscreen = !fullscreen;
  SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  Render();
}

}  // namespace platform::sdl
