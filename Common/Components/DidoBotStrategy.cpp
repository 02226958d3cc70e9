/*
 * Keeps a match filled with bots by recounting the actors each time a decision is due, so no
 * running totals can drift. update compares a fresh TeamCensus with the keeper's minimums and
 * spawns at most one bot per call, while onActorPreSpawn uses the same limits to turn away a
 * surplus one. The keeper supplies the limits and personality lists; without it both do nothing.
 * The census reads component pools through one shared scratch buffer, so it must not be built on
 * two threads at once.
 */
#include "Common/Components/DidoBotStrategy.h"

#include "Common/Components/CDidoStrategy.h"
#include "Common/Helpers/ContentPredicates.h"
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

#include <algorithm>
#include <iterator>
#include <vector>

namespace Kiv::Solvane {

using namespace Kiv::Gameplay;

namespace {

constexpr uint32_t kOnBotEnter = Kiv::Base::hashFnv1a("onBotEnter");

// The live instances of a type, in list order, in a buffer reused from
// call to call (frame thread only).
uint32_t liveOfType(uint32_t typeIndex, std::vector<Component*>& out)
{
    const ComponentType* type = typeIndex == kNoTypeIndex ? nullptr : getComponentType(typeIndex);
    if (!type)
        return 0;
    // The buffer only grows, and slots past the returned count may hold stale pointers from an
    // earlier call.
    if (out.size() < type->capacity())
        out.resize(type->capacity());
    return enumerateComponents(out.data(), type->capacity(), typeIndex, false);
}

std::vector<Component*>& scratch()
{
    static std::vector<Component*> buffer;
    return buffer;
}

} // namespace

TeamCensus TeamCensus::build()
{
    TeamCensus census;
    std::vector<Component*>& found = scratch();
    uint32_t count = liveOfType(CTeam::sTypeIndex, found);
    // The teams are copied into the census here because the actor enumeration below overwrites the
    // same buffer.
    for (uint32_t i = 0; i < count; ++i) {
        const auto* team = static_cast<const CTeam*>(found[i]);
        if (CTeam::isRealTeam(team->mTeam))
            census.mTeams.push_back({team->mTeam, 0, 0});
    }
    // The entry of each team byte, for a direct count per actor.
    int16_t entryOf[256];
    std::fill(std::begin(entryOf), std::end(entryOf), int16_t(-1));
    // Runs backwards so that the first entry wins when a team byte occurs twice: with bytes 3, 5,
    // 3, entryOf[3] becomes 2 and then 0.
    for (size_t i = census.mTeams.size(); i-- > 0;)
        entryOf[census.mTeams[i].mTeam] = static_cast<int16_t>(i);
    count = liveOfType(CActor::sTypeIndex, found);
    for (uint32_t i = 0; i < count; ++i) {
        const Component* component = found[i];
        const uint64_t flags = getWorldFlags(component);
        const int32_t human = (flags & kHumanFlag) != 0;
        const int32_t bot = (flags & kBotFlag) != 0;
        // An actor with neither flag is no player actor; one carrying both would count once as
        // human and once as bot.
        if (!(human | bot))
            continue;
        const uint8_t teamByte = static_cast<const CActor*>(component)->mTeam;
        if (!CTeam::isRealTeam(teamByte))
            continue;
        census.mHumans += human;
        census.mBots += bot;
        if (const int16_t entry = entryOf[teamByte]; entry >= 0) {
            census.mTeams[size_t(entry)].mHumans += human;
            census.mTeams[size_t(entry)].mBots += bot;
        }
    }
    return census;
}

int32_t TeamCensus::largestTeam() const
{
    int32_t best = -1;
    // Starting below zero lets a team with no actors win, so -1 comes back only when there are no
    // entries.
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
    // The list ends with a null pointer; a missing or empty list leaves the count at 0, which also
    // keeps the modulo below from dividing by zero.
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
    // Both minimums must be met. With mMinBots 4 and mExtraPlayers 2, four bots and one human make
    // 5, below 6, so a fifth bot is added; with two humans none is.
    if (census.mBots >= minBots && census.mHumans + census.mBots >= minBots + mpKeeper->mExtraPlayers)
        return;
    const char* personality = pickPersonality();
    // The time moves on only after a successful spawn; after a failure the next update tries
    // again.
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
    // Both limits must be exceeded, so a bot that update added to reach the total is kept: with
    // limits 4 and 6, five bots and one human stay, but five bots and two humans are too many.
    if (census.mBots <= minBots || census.mHumans + census.mBots <= minBots + mpKeeper->mExtraPlayers)
        return;
    const int32_t largest = census.largestTeam();
    if (largest >= 0 && (actor->getTeam() & 0xff) == largest)
        ActionActorDestroy(getWorldId(actor), false).execute(false);
}

uint32_t DidoBotStrategy::fallbackHero()
{
    return HeroPredicates::symbolsOf(HeroPredicates::Hero::kZevrakin).mPrimary;
}

CActor* DidoBotStrategy::spawnBot(uint8_t team, const char* personality)
{
    // Set first so that an empty pick from the hero list still leaves a valid id.
    uint32_t heroId = fallbackHero();
    if (const void* hero = HeroList::pickRandom())
        heroId = Kiv::Base::hashFnv1a(HeroList::nameOf(hero));
    CActor* actor = PlayerSpawn::spawnBotActor(heroId, team, kBehaviorTree, personality);
    if (!actor)
        return nullptr;
    LoadoutRecord loadout;
    PlayerSpawn::pickRandomLoadout(heroId, loadout, true);
    // kBotFlag is the bit by which TeamCensus recognises bots. The loadout must be filled before
    // this call, and the event goes out last, when set-up is done.
    PlayerSpawn::initialisePlayer(actor, Kiv::Base::WString(), loadout, TeamCensus::kBotFlag | 0x800);
    ActionHeroReady(actor).execute(false);
    Kiv::Base::gGameEventBus.publish(kOnBotEnter, actor);
    return actor;
}

} // namespace Kiv::Solvane
