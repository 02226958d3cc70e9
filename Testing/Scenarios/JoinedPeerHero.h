#pragma once
// A joined peer's hero as the server makes it from the peer's set-up: a
// player actor of the hero on the team, named, with a loadout of the game
// mode's list and the mode's start buffs, brought into the match bound to
// the peer (spawned, ready and revived where it stands).
#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Testing {

// Null when the actor could not be made.
Kiv::Gameplay::CActor* makeJoinedPeerHero(uint32_t heroId, uint8_t team, const char* name, const char* peerUuid);

} // namespace Kiv::Testing
