/*
 * Chains the PlayerSpawn steps on one actor, in an order where each needs the one before it.
 */
#include "Testing/Scenarios/JoinedPeerHero.h"

#include "Common/Helpers/PlayerSpawn.h"
#include "Common/Models/GearItem.h"
#include "KivBase/Text/WString.h"

namespace Kiv::Testing {

Kiv::Gameplay::CActor* makeJoinedPeerHero(uint32_t heroId, uint8_t team, const char* name, const char* peerUuid)
{
    namespace S = Kiv::Solvane;
    Kiv::Gameplay::CActor* actor = S::PlayerSpawn::spawnPlayerActor(heroId, team);
    if (!actor)
        return nullptr;
    S::LoadoutRecord loadout;
    // Fills the loadout that initialisePlayer takes next, so this call has to stay ahead of it.
    S::PlayerSpawn::pickRandomLoadout(heroId, loadout, true);
    S::PlayerSpawn::initialisePlayer(actor, Kiv::Base::WString(name), loadout, S::PlayerSpawn::kLocalPlayerFlags);
    S::PlayerSpawn::bringInPeerHero(actor, peerUuid);
    return actor;
}

} // namespace Kiv::Testing
