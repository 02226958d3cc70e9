/*
 * Finds the live component of a team number by comparing one byte, so 257 matches a team stored as
 * 1.
 */
#include "KivGameplay/Common/Components/CTeam.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LiveInstances.h"

namespace Kiv::Gameplay {

uint32_t CTeam::sTypeIndex = kNoTypeIndex;

CTeam* CTeam::findByTeam(int32_t team)
{
    // Cut to its low byte, -1 would become 255, the value an unset mTeam holds.
    if (team == -1)
        return nullptr;
    const uint8_t wanted = static_cast<uint8_t>(team & 0xff);
    return findLiveInstance<CTeam>([wanted](const CTeam& candidate) { return candidate.mTeam == wanted; });
}

} // namespace Kiv::Gameplay
