// Placeholder bodies: replaced by the real operations.
#include "viewer/combat/status.h"

namespace zem {

void UpdateStatus() {}

}  // namespace zem
