/*
 * Settles three small questions for content callbacks from live state. The local player's actor
 * and the session's host slot decide the first two, and a buff's stack count picks the word of a
 * design row for the third.
 */
#include "Common/Helpers/ContentHelpers.h"

#include "Common/Statics/Palette.h"
#include "Common/Statics/SessionGlobals.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cstring>

namespace Kiv::Solvane {

Kiv::Gameplay::ValueWord teamRingColour(Kiv::Gameplay::EvalContext& context)
{
    const Kiv::Gameplay::CActor* bearer = context.getBearer();
    const Kiv::Gameplay::CActor* local = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0);
    // 255 must be ruled out before the compare, or two actors without a team would match and show
    // the own colour.
    const bool own = bearer && local && local->mTeam != 255 && bearer->mTeam == local->mTeam;
    return {Palette::kColors[own ? Palette::kTeamRingOwn : Palette::kTeamRingOther], 0};
}

bool isKeptPlayer()
{
    const SessionGlobals::Slot* host = SessionGlobals::instance().slot(SessionGlobals::kHostSlot);
    // Without the empty test, an empty kept name would match an empty local id.
    return host && !host->mName.empty() && host->mName == Kiv::Gameplay::ActorHelpers::getLocalPlayerUuid(0);
}

namespace Tuning {

float floatByGrade(Kiv::Gameplay::EvalContext& context, uint32_t entryKey, uint32_t buffHash)
{
    const int32_t stacks = Kiv::Gameplay::getBuffStacks(context.getBearer(), buffHash);
    if (stacks < 1 || stacks > 3)
        return 0.0f;
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const auto* row = static_cast<const uint8_t*>(pools ? pools->find(0, entryKey, nullptr) : nullptr);
    if (!row)
        return 0.0f;
    float value = 0.0f;
    // With 2 stacks this reads bytes 72 to 75, word 18. The range check above keeps the offset
    // within words 17 to 19.
    std::memcpy(&value, row + 4 * (16 + stacks), sizeof(value));
    return value;
}

} // namespace Tuning

} // namespace Kiv::Solvane
