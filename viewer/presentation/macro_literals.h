// Every figure and sound of the viewer: the drawing- and music-macro literals, each named once.
// The drawing literals are read into their moves when they are compiled. The checks at the end
// hold each to the part of its language the runners implement exactly, when it is compiled.
#pragma once

#include <array>
#include <string_view>

#include "viewer/presentation/drawing_moves.h"
#include "viewer/presentation/macro_check.h"

namespace zem::literals {

// --- drawing macros; each but the outer picture frame brings the pen back to its start ---

// Ships: a triangle with its back edge from the start point (x, 100) up to (x, 80), its nose 10
// to the front.
inline constexpr DrawingMacro kLeftShip{"c11u20f10g10"};
inline constexpr DrawingMacro kLeftShipEraser{"c0u20f10g10"};
inline constexpr DrawingMacro kRightShip{"c14u20g10f10"};
inline constexpr DrawingMacro kRightShipEraser{"c0u20g10f10"};
// The planet's eight rays from its centre, drawn inside its two circles.
inline constexpr DrawingMacro kPlanetRays{"c14nu15nd15nr15nl15ne10nf10ng10nh10"};
// Fighters: a small triangle, back edge 6 up from the start point, nose 3 to the right or left.
inline constexpr DrawingMacro kFighterRightward11{"c11u6f3g3"};
inline constexpr DrawingMacro kFighterRightward14{"c14u6f3g3"};
inline constexpr DrawingMacro kFighterRightwardEraser{"c0u6f3g3"};
inline constexpr DrawingMacro kFighterLeftward11{"c11u6g3f3"};
inline constexpr DrawingMacro kFighterLeftward14{"c14u6g3f3"};
inline constexpr DrawingMacro kFighterLeftwardEraser{"c0u6g3f3"};
// Torpedoes: two crosses the flight alternates, each drawn and at once erased.
inline constexpr DrawingMacro kTorpedoA{"c12nu7nd7nl7nr7c15ne3nf3ng3nh3"};
inline constexpr DrawingMacro kTorpedoAEraser{"c0nu7nd7nl7nr7ne3nf3ng3nh3"};
inline constexpr DrawingMacro kTorpedoB{"c12ne5nf5ng5nh5c15nu3nd3nl3nr3"};
inline constexpr DrawingMacro kTorpedoBEraser{"c0ne5nf5ng5nh5nu3nd3nl3nr3"};
// A picture's bevelled frame, inner rectangle then outer; the outer one leaves the pen at
// (x + 1, y - 4).
inline constexpr DrawingMacro kPictureFrameInner{"c7r105c15d93l105c7u93"};
inline constexpr DrawingMacro kPictureFrameOuter{"bu4c15r109c7d101l113c15u101r5"};

// --- music macros ---

inline constexpr std::string_view kBeamShotSound = "l64t255o4ab";
// Played when a hit finds the shield down.
inline constexpr std::string_view kShieldDownAlarm = "l64t255o0ababgfgfgfabgabbabcgbagcb";
// Sets staccato for every later note of the run.
inline constexpr std::string_view kTorpedoLaunchSound = "l64t255mso3f";
inline constexpr std::string_view kFighterStrikeSound = "l64t255o5cg";
inline constexpr std::string_view kCaptureAlarmHigh = "t255l64o5c";
inline constexpr std::string_view kCaptureAlarmLow = "t255l64o4c";
// Names no octave: it plays in the octave the string before it left.
inline constexpr std::string_view kDestructionMusic = "t255l64fgfgfbfgfbfgfbabcbgcbfcgbcgcbgcb";

inline constexpr std::array kDrawingMacros = {
    &kLeftShip,
    &kLeftShipEraser,
    &kRightShip,
    &kRightShipEraser,
    &kPlanetRays,
    &kFighterRightward11,
    &kFighterRightward14,
    &kFighterRightwardEraser,
    &kFighterLeftward11,
    &kFighterLeftward14,
    &kFighterLeftwardEraser,
    &kTorpedoA,
    &kTorpedoAEraser,
    &kTorpedoB,
    &kTorpedoBEraser,
    &kPictureFrameInner,
    &kPictureFrameOuter,
};

// Their texts.
inline constexpr auto kDrawingLiterals = [] {
  std::array<std::string_view, kDrawingMacros.size()> texts{};
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = kDrawingMacros[i]->text();
  return texts;
}();

inline constexpr std::array kMusicLiterals = {
    kBeamShotSound,    kShieldDownAlarm, kTorpedoLaunchSound, kFighterStrikeSound,
    kCaptureAlarmHigh, kCaptureAlarmLow, kDestructionMusic,
};

template <std::size_t N>
constexpr bool AllValid(const std::array<std::string_view, N>& macros,
                        bool (*valid)(std::string_view)) {
  for (const std::string_view m : macros) {
    if (!valid(m)) return false;
  }
  return true;
}

static_assert(AllValid(kDrawingLiterals, IsValidDrawingMacro),
              "a drawing literal leaves the subset the drawing runner implements");
static_assert(AllValid(kMusicLiterals, IsValidMusicMacro),
              "a music literal leaves the subset the music runner implements");

}  // namespace zem::literals
