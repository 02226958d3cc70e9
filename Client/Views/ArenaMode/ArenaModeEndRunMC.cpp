#include "Client/Views/ArenaMode/ArenaModeEndRunMC.h"

#include "Client/Helpers/TextTokens.h"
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
#include <set>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kArenaLevelBuff = hashFnv1a("Buff_Arena_PlayerLevel");

Kiv::Base::WString localized(const char* key)
{
    return key && key[0] ? Kiv::Base::getLocalizedText(hashFnv1a(key)) : Kiv::Base::WString();
}

// The actor's own buffs that carry the flag.
void addOwnNames(std::set<uint32_t>& names, G::CActor* actor, uint64_t flag)
{
    const G::CBuffSet* set = actor ? G::findChild<G::CBuffSet>(actor) : nullptr;
    if (!set)
        return;
    for (G::CBuff* buff : set->listBuffs())
        if (buff && (G::getWorldFlags(buff) & flag) == flag && buff->getName())
            names.insert(hashFnv1a(buff->getName()));
}

} // namespace

ArenaModeEndRunMC::ArenaModeEndRunMC() : EndRunModel(kColour, std::make_unique<ArenaModeEndRunVC>(), "ArenaModeEndRunMC")
{
    mbLogsMissingPlayer = false;
}

ArenaModeEndRunVC* ArenaModeEndRunMC::view() const { return static_cast<ArenaModeEndRunVC*>(baseView()); }

void ArenaModeEndRunMC::collectArenaModifiers(EndRunPlayerRecord& record, G::CActor* actor)
{
    std::set<uint32_t> names;
    addOwnNames(names, actor, kFirstModifierFlag);
    addOwnNames(names, actor, kSecondModifierFlag);
    if (G::CBuff::sTypeIndex == G::kNoTypeIndex)
        return;
    for (uint64_t flag : {kFirstModifierFlag, kSecondModifierFlag}) {
        G::ComponentQuery query;
        query.mFlags = G::kQueryType | G::kQueryMaskEqual;
        query.mTypeIndex = G::CBuff::sTypeIndex;
        query.mMask = flag;
        query.mValue = flag;
        G::Component* found[kModifierPassLimit];
        const uint32_t count = query.collect(found, kModifierPassLimit);
        for (uint32_t i = 0; i < count; ++i) {
            auto* buff = G::componentAs<G::CBuff>(found[i]);
            if (!buff || buff->getBearer() != actor)
                continue;
            const RewardDefinitionView definition = RewardDefinitionView::find(buff->getId());
            if (!definition.isValid() || !names.count(definition.nameHash()))
                continue;
            RunDetailsModifierEntry entry;
            entry.mName = localized(definition.titleId());
            entry.mAtlas = definition.iconAtlas() ? definition.iconAtlas() : "";
            entry.mIcon = definition.iconFrame() ? definition.iconFrame() : "";
            entry.mDescription = expandTextTokens(localized(definition.descriptionId()), definition.displayVariables(),
                                                  actor, definition.name(), uint32_t(definition.element()), 0,
                                                  Kiv::Base::WString(), 0);
            entry.mSymbol = definition.name() ? definition.name() : "";
            record.mModifiers.push_back(entry);
        }
    }
}

void ArenaModeEndRunMC::fillPlayer(EndRunPlayerRecord& record, G::CActor* actor)
{
    fillIdentity(record, actor);
    collectArenaModifiers(record, actor);
    collectPowers(record, actor);
    const G::CBuffSet* set = G::findChild<G::CBuffSet>(actor);
    record.mArenaLevel = (set ? set->getStacks(kArenaLevelBuff) : 0) + 1;
    fillStats(record);
    computeRunTime(record);
}

void ArenaModeEndRunMC::fillStats(EndRunPlayerRecord& record)
{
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
