#pragma once
// The buffs of a departure through a portal: the queued teleport that holds
// a hero still for the instant of the transition, the applicator a chosen
// portal gives itself and the marker it spreads to the actors around it
// (which hides their hero indicator while it lasts), and the arrival effect
// of an actor teleported through a portal (applied by name by whatever
// teleports it).
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Solvane::RoguePortals {

inline constexpr uint32_t kBuffQueueTeleport = Kiv::Base::hashFnv1a("Buff_Rogue_Portal_QueueTeleport");
inline constexpr uint32_t kBuffReadyToMoveApplicator =
    Kiv::Base::hashFnv1a("Buff_Rogue_Portal_Logic_ReadyToMove_Applicator");
inline constexpr uint32_t kBuffReadyToMoveMarker = Kiv::Base::hashFnv1a("Buff_Rogue_Portal_Logic_ReadyToMove_Marker");
inline constexpr uint32_t kBuffActorTeleported = Kiv::Base::hashFnv1a("Buff_Rogue_Portal_ActorTeleported");
inline constexpr uint32_t kBuffHideHeroIndicator = Kiv::Base::hashFnv1a("Buff_HideHeroIndicator");

// The applicator's reach around the chosen portal.
inline constexpr float kReadyToMoveRadius = 6.0f;

} // namespace Kiv::Solvane::RoguePortals
