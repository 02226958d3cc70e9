#pragma once
// Running one update phase over the used instances of a type, on the calling
// thread or, for handlers registered as parallel, split into jobs on the
// world's default concurrent queue while the calling thread waits.
#include <cstdint>

namespace Kiv::Gameplay {

struct ComponentType;

// Phase 2 to 6. The instance handler runs on every used instance in list
// order (or in parallel), then the batch handler once.
void runPhase(ComponentType* type, uint32_t phase);

} // namespace Kiv::Gameplay
