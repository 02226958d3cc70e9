/*
 * Lets level logic queue and show ceremony rewards per player, and lets buffs and level logic
 * drive the room rewards. The queue block gathers each player's lists through the callbacks and
 * hands them to one action; the display block then needs only the player and a ceremony value. The
 * room blocks work apart from that path: one requests an offer for the bearer, the other two act
 * on the shared room rewards manager. Each execute returns 1, even when it had nothing to do.
 */
#include "Common/Blocks/RewardBlocks.h"

#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Actions/RewardArtifactActions.h"
#include "Common/Actions/RewardStoreActions.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane {

using Kiv::Gameplay::CActor;
using Kiv::Gameplay::LevelLogicRunContext;

uint32_t LB_QueueRewards::execute(LevelLogicRunContext& context)
{
    // The working lists are reused from player to player; each action gets
    // its own copies.
    std::vector<uint32_t> idsA;
    std::vector<uint32_t> idsB;
    std::vector<QueuedAmount> currencies;
    std::vector<QueuedAmount> materials;
    for (uint32_t i = 0; i < context.mSelection.count(); ++i) {
        CActor* player = Kiv::Gameplay::componentAs<CActor>(context.mSelection.actorAt(i));
        if (!player)
            continue;
        // All four lists are emptied before the callbacks run, because a null callback leaves its
        // list untouched and one that appends would add to the previous player's entries.
        idsA.clear();
        idsB.clear();
        currencies.clear();
        materials.clear();
        if (mParams.mpIdsA)
            mParams.mpIdsA(context, player, &idsA);
        if (mParams.mpIdsB)
            mParams.mpIdsB(context, player, &idsB);
        if (mParams.mpCurrencies)
            mParams.mpCurrencies(context, player, &currencies);
        if (mParams.mpMaterials)
            mParams.mpMaterials(context, player, &materials);
        // Runs even when all four lists are empty, so each player found gets exactly one queue
        // action.
        ActionQueueCeremonyRewards action{ActorRef(player)};
        action.mIdsA = idsA;
        action.mIdsB = idsB;
        action.mCurrencies = currencies;
        action.mMaterials = materials;
        action.execute(true);
    }
    return 1;
}

uint32_t LB_DisplayQueuedRewards::execute(LevelLogicRunContext& context)
{
    for (uint32_t i = 0; i < context.mSelection.count(); ++i) {
        CActor* player = Kiv::Gameplay::componentAs<CActor>(context.mSelection.actorAt(i));
        if (!player)
            continue;
        int32_t value = 0;
        // The flag decides, not the number: with the flag set and mValue 0 the result is 0 and the
        // callback is not called. With the flag clear, a callback returning 5 gives 5.
        if (mParams.mbUseValue)
            value = mParams.mValue;
        else if (mParams.mpCallback)
            value = mParams.mpCallback(context, player);
        ActionDisplayQueuedRewards action{ActorRef(player)};
        action.mCeremonyValue = value;
        action.execute(false);
    }
    return 1;
}

int32_t BB_RequestRoomRewards::execute(Kiv::Gameplay::EvalContext& context)
{
    CActor* bearer = context.getBearer();
    // The null test must come first. A machine that does not control the bearer makes no request.
    if (bearer && Kiv::Gameplay::ActorHelpers::isLocallyControlled(bearer))
        ActionRequestRewards(ActorRef(bearer), kRoomOffer).execute(false);
    return 1;
}

// Both manager blocks do nothing without a room rewards manager and let the
// level logic go on at once.
uint32_t LB_ResetRoomRewards::execute(Kiv::Gameplay::LevelLogicRunContext&)
{
    if (CSolvaneRoomRewardsManager* manager = CSolvaneRoomRewardsManager::find())
        manager->resetRewards();
    return 1;
}

uint32_t LB_RoomRewardsOverride::execute(Kiv::Gameplay::LevelLogicRunContext&)
{
    if (CSolvaneRoomRewardsManager* manager = CSolvaneRoomRewardsManager::find()) {
        // Only stores the pair for later offers; nothing is requested here. Both fields are
        // written each time, so a symbol from an earlier override cannot remain beside a new kind.
        manager->mRewardKindOverride = mParams.mRewardKind;
        manager->mFixedPowerChoiceSymbol = mParams.mFixedPowerChoiceSymbol;
    }
    return 1;
}

} // namespace Kiv::Solvane
