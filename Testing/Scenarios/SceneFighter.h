#pragma once
// A standard actor spawned into a headless actor scene as a fighter: on its
// team, with the state flags scene combatants carry and an attribute set laid
// out by the named test schema.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Testing {

class ActorScene;

Kiv::Gameplay::CActor* spawnSceneFighter(ActorScene& scene, const char* name, const Kiv::Math::Vector3& at,
                                         uint8_t team, const char* schema);

} // namespace Kiv::Testing
