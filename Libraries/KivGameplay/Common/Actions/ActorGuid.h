#pragma once
// The GUID a replicated action writes for an actor it holds: the live
// actor's world id, the GUID a reference still holds when it finds no actor,
// else 0.
#include <cstdint>

namespace Kiv::Gameplay {

class ActorReference;

uint64_t actorGuidOf(ActorReference& reference);

} // namespace Kiv::Gameplay
