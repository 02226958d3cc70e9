#pragma once
// Set-up and teardown of the process's one gameplay world: the world block
// with the definition pools, the component types and pools, the world
// tables, the bounds registry with its volume handles, the type-handler map
// and the world queues.
#include <cstdint>

namespace Kiv::Gameplay {

class ComponentRegistry;
class WorldBlock;

// Every component class registers itself with the registry.
using ComponentRegistrationCallback = void (*)(ComponentRegistry& registry);

// Builds the world (once; a world built before is torn down first). The
// first `reserved` bytes of the block belong to the definition pools when
// the block is that large, and the first pool gets `firstPoolBytes` of them.
// Answers createWorldQueues(defaultQueue).
bool initGameplayWorld(uint32_t blockSize, ComponentRegistrationCallback registration, bool defaultQueue,
                       uint32_t reserved, uint32_t firstPoolBytes);
void shutdownGameplayWorld();

// Remembers the block's used size (set-up leaves the mark at its end).
void markWorldBlock();
// Frees every component and returns every pool to its initial state, then
// rewinds the block to the mark.
void resetWorld();

// Null before set-up.
WorldBlock* getWorldBlock();

} // namespace Kiv::Gameplay
