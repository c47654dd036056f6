#pragma once

namespace zem {

// The whole combat screen: strip, panels, names, pictures in their palette layout, labels.
void DrawCombatScreen();

}  // namespace zem
