#pragma once
// The client's archetype decorators: after an archetype's builder made an
// actor, they give it its client presentation (representation with its
// skin, movement prediction, animation control, plaques, level
// presentation, camera and listener, capture-point and run-choice parts)
// from the actor's definition. Frame thread only.
#include "Common/Models/ActorDefinition.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class CPlaque;
class Component;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

// The plaque style of a definition without one.
constexpr const char* kDefaultCharacterPlaqueStyle = "plaque_solvane_character";

// The game's 19 decorators in the game's order, with the current archetype
// registry (nothing without one). Runs once per session start of a world
// that presents, after the archetypes and their extensions.
void registerClientArchetypeDecorators();

// A plaque over the actor for the definition under the key, or null when
// the definition's plaques are off or the pool is full. Without a
// definition the plaque takes the default settings.
Kiv::Gameplay::CPlaque* addCharacterPlaque(Kiv::Gameplay::CActor* actor, uint32_t definitionKey);
// The same with the settings given.
Kiv::Gameplay::CPlaque* addCharacterPlaque(Kiv::Gameplay::CActor* actor, const ActorPresentation& settings);

// The skin list a game-mode kind uses: 0 for kinds 0 and 7, 1 to 3 for
// kinds 1 to 3, 5 for kind 4, 4 for kinds 5 and 6; -1 (no variant) above 7.
int32_t skinListForModeKind(int32_t kind);
// The variant of the list drawn with `draw` (modulo the list's length);
// no variant for list -1 or an empty list.
SkinVariant chooseSkin(const ActorDefinition& definition, int32_t list, int32_t draw);

// The shared bodies of the character decorators; `record` is the spawn
// record (ActorSpawnParams). Each answers the actor, or null when the
// object is not a CActor.
Kiv::Gameplay::Component* setUpCharacter(Kiv::Gameplay::Component* object, const void* record);
Kiv::Gameplay::Component* setUpSimpleCharacter(Kiv::Gameplay::Component* object, const void* record);

} // namespace Kiv::Solvane
