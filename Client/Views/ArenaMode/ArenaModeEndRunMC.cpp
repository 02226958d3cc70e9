/*
 * Fills the end-of-run record for each arena player and passes a chosen record on to the arena's
 * view. The base model drives it through three overrides: fillPlayer gathers identity, modifiers,
 * powers, level, counts and time, with fillStats as one of its steps, and showRecord later sends
 * the finished record to the screen. The record is the only thing passed between gathering and
 * showing.
 */
#include "Client/Views/ArenaMode/ArenaModeEndRunMC.h"

#include "Client/Views/ArenaMode/ArenaModifiers.h"
#include "Client/Views/ArenaMode/ArenaModeEndRunVC.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/PlayerStats.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "Common/Helpers/RewardHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivBase/Components/ComponentQuery.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/CoreTypes.h"

#include <memory>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kArenaLevelBuff = hashFnv1a("Buff_Arena_PlayerLevel");

} // namespace

ArenaModeEndRunMC::ArenaModeEndRunMC() : EndRunModel(kColour, std::make_unique<ArenaModeEndRunVC>(), "ArenaModeEndRunMC")
{
    mbLogsMissingPlayer = false;
}

// The cast holds because the constructor gives the base exactly this view type.
ArenaModeEndRunVC* ArenaModeEndRunMC::view() const { return static_cast<ArenaModeEndRunVC*>(baseView()); }

void ArenaModeEndRunMC::fillPlayer(EndRunPlayerRecord& record, G::CActor* actor)
{
    fillIdentity(record, actor);
    ArenaModifiers::collect(actor, record.mModifiers);
    collectPowers(record, actor);
    const G::CBuffSet* set = G::findChild<G::CBuffSet>(actor);
    // Levels count from 1 while stacks count from 0: 4 stacks give level 5, and an actor without a
    // buff set is level 1.
    record.mArenaLevel = (set ? set->getStacks(kArenaLevelBuff) : 0) + 1;
    // fillStats takes the player from record.mActor and not from the actor argument, so the
    // record's identity has to be filled before this call.
    fillStats(record);
    computeRunTime(record);
}

void ArenaModeEndRunMC::fillStats(EndRunPlayerRecord& record)
{
    // Cleared before the lookup, so a player without info shows zeros and not leftovers.
    for (int32_t& stat : record.mStats)
        stat = 0;
    const CPlayerInfo* info = PlayerInfo::find(record.mActor.resolve());
    if (!info)
        return;
    // This run's balances only.
    record.mStats[0] = PlayerInfo::runCoins(*info);
    record.mStats[1] = PlayerInfo::runDarkCoins(*info);
    record.mStats[2] = PlayerInfo::runLightCoins(*info);
    record.mStats[18] = PlayerInfo::luckyDice(*info);
}

void ArenaModeEndRunMC::showRecord(const EndRunPlayerRecord& record)
{
    ArenaModeEndRunVC* own = view();
    own->setCurrencyValues(record.mStats);
    own->setPlayerInfo(record.mDisplayName, record.mPlatformFamily, record.mHeroIndex);
    own->setTimeInGame(record.mTimeText);
    // The shown player's level, not the last one gathered.
    if (own->document())
        own->setValue("Player_Arena_Level", &record.mArenaLevel, Kiv::RTTI::typeOf<uint32_t>());
}

} // namespace Kiv::Solvane
