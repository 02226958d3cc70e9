#include "Common/Components/DidoBotStrategy.h"

#include "Common/Components/CDidoStrategy.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/PlayerSpawn.h"
#include "Common/Models/GearItem.h"
#include "Common/Models/HeroList.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionHeroReady.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <vector>

namespace Kiv::Solvane {

using namespace Kiv::Gameplay;

namespace {

constexpr uint32_t kOnBotEnter = Kiv::Base::hashFnv1a("onBotEnter");

// The live instances of a type, in list order.
uint32_t liveOfType(uint32_t typeIndex, std::vector<Component*>& out)
{
    const ComponentType* type = typeIndex == kNoTypeIndex ? nullptr : getComponentType(typeIndex);
    if (!type) {
        out.clear();
        return 0;
    }
    out.resize(type->capacity());
    out.resize(enumerateComponents(out.data(), static_cast<uint32_t>(out.size()), typeIndex, false));
    return static_cast<uint32_t>(out.size());
}

} // namespace

TeamCensus TeamCensus::build()
{
    TeamCensus census;
    std::vector<Component*> found;
    liveOfType(CTeam::sTypeIndex, found);
    for (Component* component : found) {
        const auto* team = static_cast<const CTeam*>(component);
        if (CTeam::isRealTeam(team->mTeam))
            census.mTeams.push_back({team->mTeam, 0, 0});
    }
    liveOfType(CActor::sTypeIndex, found);
    for (Component* component : found) {
        const uint64_t flags = getWorldFlags(component);
        const bool human = (flags & kHumanFlag) != 0;
        const bool bot = (flags & kBotFlag) != 0;
        if (!human && !bot)
            continue;
        const int32_t teamByte = static_cast<const CActor*>(component)->getTeam() & 0xff;
        if (!CTeam::isRealTeam(teamByte))
            continue;
        census.mHumans += human;
        census.mBots += bot;
        for (Team& entry : census.mTeams) {
            if (entry.mTeam == teamByte) {
                entry.mHumans += human;
                entry.mBots += bot;
                break;
            }
        }
    }
    return census;
}

int32_t TeamCensus::largestTeam() const
{
    int32_t best = -1;
    int32_t bestCount = -1;
    for (const Team& entry : mTeams) {
        const int32_t count = entry.mHumans + entry.mBots;
        if (count > bestCount) {
            bestCount = count;
            best = entry.mTeam;
        }
    }
    return best;
}

const char* DidoBotStrategy::pickPersonality() const
{
    const CDidoStrategy* keeper = mpKeeper;
    const char* const* list = nullptr;
    if (keeper)
        list = keeper->mTeamMode && keeper->mPlayerTeam == 1 ? keeper->mpTeamModeBotPersonalities
                                                             : keeper->mpBotPersonalities;
    int count = 0;
    while (list && list[count])
        ++count;
    if (count == 0)
        return kDefaultPersonality;
    return list[GameRandom::draw() % count];
}

void DidoBotStrategy::update()
{
    if (!mpKeeper || getWorldTime() < mNextBotTime)
        return;
    const TeamCensus census = TeamCensus::build();
    const int32_t minBots = mpKeeper->mMinBots;
    if (census.mBots >= minBots && census.mHumans + census.mBots >= minBots + mpKeeper->mExtraPlayers)
        return;
    const char* personality = pickPersonality();
    if (spawnBot(1, personality))
        mNextBotTime = getWorldTime() + 0.5f + GameRandom::unit();
}

void DidoBotStrategy::scheduleNextBot()
{
    mbStarted = 1;
    mNextBotTime = getWorldTime() + 0.5f + GameRandom::unit();
}

void DidoBotStrategy::onPlayerLeave(const char*, uint64_t avatarId)
{
    if (avatarId != 0)
        ActionActorDestroy(avatarId, false).execute(false);
}

void DidoBotStrategy::onActorPreSpawn(CActor* actor, uint8_t flag)
{
    if (!mpKeeper || !actor || flag || !(getWorldFlags(actor) & TeamCensus::kBotFlag))
        return;
    const TeamCensus census = TeamCensus::build();
    const int32_t minBots = mpKeeper->mMinBots;
    if (census.mBots <= minBots || census.mHumans + census.mBots <= minBots + mpKeeper->mExtraPlayers)
        return;
    const int32_t largest = census.largestTeam();
    if (largest >= 0 && (actor->getTeam() & 0xff) == largest)
        ActionActorDestroy(getWorldId(actor), false).execute(false);
}

CActor* DidoBotStrategy::spawnBot(uint8_t team, const char* personality)
{
    uint32_t heroId = kFallbackHero;
    if (const void* hero = HeroList::pickRandom())
        heroId = Kiv::Base::hashFnv1a(HeroList::nameOf(hero));
    CActor* actor = PlayerSpawn::spawnBotActor(heroId, team, kBehaviorTree, personality);
    if (!actor)
        return nullptr;
    LoadoutRecord loadout;
    PlayerSpawn::pickRandomLoadout(heroId, loadout, true);
    PlayerSpawn::initialisePlayer(actor, Kiv::Base::WString(), loadout, TeamCensus::kBotFlag | 0x800);
    ActionHeroReady(actor).execute(false);
    Kiv::Base::gGameEventBus.publish(kOnBotEnter, actor);
    return actor;
}

} // namespace Kiv::Solvane
