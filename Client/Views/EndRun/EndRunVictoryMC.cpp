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

Kiv::Base::WString localized(const char* key)
{
    return key && key[0] ? Kiv::Base::getLocalizedText(hashFnv1a(key)) : Kiv::Base::WString();
}

Kiv::Base::String stringOf(const char* text) { return Kiv::Base::String(text ? text : ""); }

} // namespace

EndRunVictoryMC::EndRunVictoryMC() : EndRunModel(kColour, std::make_unique<EndRunVictoryVC>(), "EndRunVictoryMC") {}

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
    const std::set<uint32_t> carried = RunDetailsPlayer::taggedBuffNames(actor, BuffKind::kArtifact);
    const G::DefinitionPools* pools = G::getDefinitionPools();
    // A null-terminated array of the listed artifact records, each starting
    // with its own name.
    const auto* entries =
        !carried.empty() && pools ? static_cast<const void* const*>(pools->find(0, kArtifactListSymbol, nullptr))
                                  : nullptr;
    for (; entries && *entries; ++entries) {
        const DesignRecord artifact(*entries, PermaUpgradeLayout::kSize);
        const char* buff = artifact.readText(PermaUpgradeLayout::kBuffName);
        if (!buff || !carried.count(hashFnv1a(buff)))
            continue;
        // The player's artifacts are held under the artifact's own symbol,
        // which for some is not the hash of the record's name.
        const ArtifactSymbol* known = artifactByBuff(hashFnv1a(buff));
        const char* name = artifact.readText(PermaUpgradeLayout::kName);
        const uint32_t id = known ? known->mSymbol : hashFnv1a(name ? name : "");
        const int32_t held = RewardHelpers::artifactLevel(actor, id);
        const int32_t level = held < 2 ? 1 : held;
        RunDetailsModifierEntry entry;
        entry.mName = localized(artifact.readText(PermaUpgradeLayout::kTitleKey));
        entry.mAtlas = stringOf(artifact.readText(PermaUpgradeLayout::kIconAtlas));
        entry.mIcon = stringOf(artifact.readText(PermaUpgradeLayout::kIconName));
        // The artifacts screen's text of the same artifact at that level.
        entry.mDescription = localized(artifact.readText(PermaUpgradeLayout::kDescriptionKey));
        expandUpgradeVariables(entry.mDescription, artifact.data(), level);
        entry.mSymbol = stringOf(buff);
        entry.mDuration = 0;
        record.mArtifact = std::move(entry);
    }
}

void EndRunVictoryMC::fillStats(EndRunPlayerRecord& record)
{
    RunSummary::fillRunStats(PlayerInfo::find(record.mActor.resolve()), record.mStats);
}

void EndRunVictoryMC::showRecord(const EndRunPlayerRecord& record)
{
    EndRunVictoryVC* own = view();
    own->setCurrencyValues(record.mStats);
    own->setHeroState(record.mHeroIndex);
    own->setPlayerInfo(record.mDisplayName, record.mPlatformFamily, record.mHeroIndex);
    own->setTimeInGame(record.mTimeText);
}

} // namespace Kiv::Solvane
