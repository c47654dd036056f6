// Placeholder bodies: replaced by the real operations.
#include "viewer/battles/browser.h"

namespace zem {

i16 PlayerEmblem(i16) {
  return 0;
}
void BrowseBattles() {}
void ShowBattle(BrowserState&) {}

}  // namespace zem
