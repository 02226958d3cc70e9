/*
 * Supplies the victory screen's part of the end-of-run model. The base gathers the players and
 * calls fillPlayer for each record, then showRecord for the one on display. Filling writes to the
 * record, and showing reads only from it, so a player can be shown again without being collected
 * again.
 */
#include "Client/Views/EndRun/EndRunVictoryMC.h"

#include "Client/Helpers/TextTokens.h"
#include "Client/Views/EndRunVictory/EndRunVictoryVC.h"
#include "Client/Views/RunDetails/RunDetailsPlayer.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/Artifacts.h"
#include "Common/Helpers/BuffDefinition.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Models/ProgressionRecords.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CActor.h"

#include <memory>
#include <set>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

// A null or empty key gives an empty text without a lookup.
Kiv::Base::WString localized(const char* key)
{
    return key && key[0] ? Kiv::Base::getLocalizedText(hashFnv1a(key)) : Kiv::Base::WString();
}

Kiv::Base::String stringOf(const char* text) { return Kiv::Base::String(text ? text : ""); }

} // namespace

EndRunVictoryMC::EndRunVictoryMC() : EndRunModel(kColour, std::make_unique<EndRunVictoryVC>(), "EndRunVictoryMC") {}

// Modifiers are appended in two steps, rewards before portals, and the pages keep that order. The
// stats and the run time resolve record.mActor instead of using the parameter, so the caller must
// set it first.
void EndRunVictoryMC::fillPlayer(EndRunPlayerRecord& record, G::CActor* actor)
{
    fillIdentity(record, actor);
    collectRewardModifiers(record, actor);
    RunDetailsPlayer::appendPortalModifiers(actor, record.mModifiers);
    collectPowers(record, actor);
    collectArtifact(record, actor);
    fillStats(record);
    computeRunTime(record);
}

void EndRunVictoryMC::collectRewardModifiers(EndRunPlayerRecord& record, G::CActor* actor)
{
    // These are the name hashes of the tagged buffs; a listed reward counts when its own name hash
    // is among them. Walking the list, not the set, gives the entries the list's order.
    const std::set<uint32_t> carried = RunDetailsPlayer::taggedBuffNames(actor, kModifierBuffTag);
    if (carried.empty())
        return;
    for (const char* symbol : DesignRows::listedNames(0, kModifierRewardList)) {
        const RewardDefinitionView reward = RewardDefinitionView::find(hashFnv1a(symbol));
        if (!reward.isValid() || !carried.count(reward.nameHash()))
            continue;
        RunDetailsModifierEntry& entry = record.mModifiers.emplace_back();
        entry.mName = localized(reward.titleId());
        entry.mAtlas = stringOf(reward.iconAtlas());
        entry.mIcon = stringOf(reward.iconFrame());
        entry.mDescription = expandTextTokens(localized(reward.descriptionId()), reward.displayVariables(), actor,
                                              reward.name(), 0, 0, Kiv::Base::WString(), 0);
        entry.mSymbol = stringOf(reward.name());
        entry.mDuration = 0;
    }
}

void EndRunVictoryMC::collectArtifact(EndRunPlayerRecord& record, G::CActor* actor)
{
    RunDetailsPlayer::carriedArtifact(actor, record.mArtifact);
}

void EndRunVictoryMC::fillStats(EndRunPlayerRecord& record)
{
    // Looks the player info up again on each call, so the base can also use this to refresh the
    // counts of a record filled earlier.
    RunSummary::fillRunStats(PlayerInfo::find(record.mActor.resolve()), record.mStats);
}

void EndRunVictoryMC::showRecord(const EndRunPlayerRecord& record)
{
    // Pages, slot powers and the artifact are not pushed here; the base's updatePlayerData does
    // that around this call.
    EndRunVictoryVC* own = view();
    own->setCurrencyValues(record.mStats);
    own->setHeroState(record.mHeroIndex);
    own->setPlayerInfo(record.mDisplayName, record.mPlatformFamily, record.mHeroIndex);
    own->setTimeInGame(record.mTimeText);
}

} // namespace Kiv::Solvane
