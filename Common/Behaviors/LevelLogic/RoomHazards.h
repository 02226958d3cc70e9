#pragma once
// "HazardLogic": places one hazard set of the current room, chosen at
// random, at the room's locators and keeps the hazards in the level's
// tracked set "roomHazard"; the first room-wide end event removes them and
// the logic. Views of the room's hazard records are read where the logic is
// built.
#include "Common/DesignData/DesignRecord.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CLevelLogic;
}

namespace Kiv::Solvane {

namespace RoomHazards {

// Kind words of the spawned hazards: the primary list, then the secondary.
constexpr uint32_t kPrimaryKind = 0x6d6c42c9;
constexpr uint32_t kSecondaryKind = 0xd2a23405;

// Events that end the room's hazards, in the order their nodes are made.
constexpr uint32_t kEndEvents[] = {
    0xc13ae4d7, // every hero is down
    0xb9548ff2, // the encounter is ended without completing
    0xd967ba02, // the room is forced to end
    0x039774d9, // the second forced end
    0x43694f0e, // the players took a portal
};

constexpr const char* kTrackedSet = "roomHazard";
constexpr float kSnapRadius = 0.1f;

void buildHazardLogic(Kiv::Gameplay::CLevelLogic* logic);

} // namespace RoomHazards

} // namespace Kiv::Solvane
