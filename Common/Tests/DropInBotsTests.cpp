// The drop-in bots on a host: bots added one by one until the match has its
// players, a spawning bot of the largest team removed when there are too
// many, leaving avatars destroyed, failed spawns retried, and the player
// set-up helpers (random loadout, ranking, play time, world ids).
#include "Common/Helpers/PlayerRanking.h"
#include "Common/Helpers/PlayerSpawn.h"
#include "Common/Models/GearItem.h"
#include "Common/Tests/ArchetypeWorld.h"
#include "Common/Tests/MatchKeeperWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeRegistry.h"
#include "KivGameplay/Common/Components/CBehaviorTreeController.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/DesignImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace Kiv::Solvane {
namespace {

using Kiv::Gameplay::CActor;
using Testing::ActorFixture;
using Testing::MatchKeeperWorld;
using Testing::writeActor;

// Drives the keeper's bot strategy by hand: a test advances the world clock, calls update() and
// reads the outcome from a fresh census, from events or from the recorded action lines. Publishing
// this pre-spawn event reaches the strategy's removal rule without a real respawn. The later tests
// call the spawn, census and ranking helpers directly. Each test builds its own world, while the
// vectors filled by the behavior-tree builders are file-level and are cleared by the test that
// uses them.
constexpr uint32_t kOnActorPreSpawn = Kiv::Base::hashFnv1a("gameEvent_onActorPreSpawn");

// The two vectors grow together, so times[i] is the world time at which entered[i] came in.
struct BotLog {
    std::vector<CActor*> entered;
    std::vector<float> times;
    static void onBotEnter(void* self, CActor* actor)
    {
        auto* log = static_cast<BotLog*>(self);
        log->entered.push_back(actor);
        log->times.push_back(Kiv::Gameplay::getWorldTime());
    }
};

TEST(DropInBots, OneHumanGetsThreeBotsOneByOneAndASecondHumanTrimsTheNextSpawn)
{
    MatchKeeperWorld world;
    ASSERT_TRUE(world.ready());
    // The arguments are the minimum number of bots, 0, and the wanted number of players, 4; one
    // human therefore leaves room for three bots.
    CDidoStrategy* keeper = world.addKeeper(0, 4);
    ASSERT_NE(keeper, nullptr);
    world.addHuman("A");
    // A fixed seed keeps the randomly drawn delays the same from run to run.
    std::srand(5);
    BotLog log;
    Kiv::Base::gGameEventBus.subscribe(&log, Kiv::Base::hashFnv1a("onBotEnter"), &BotLog::onBotEnter);
    // 200 frames of 0.05 s make 10 s. Three bots need at most 3 * 1.5 = 4.5 s, so the remaining
    // time also shows that no fourth bot follows.
    for (int frame = 0; frame < 200; ++frame) {
        MatchKeeperWorld::advance(0.05f);
        keeper->mpBotStrategy->update();
    }
    // The bus is global and the log is a local, so the subscription has to end before the log
    // does.
    Kiv::Base::gGameEventBus.unsubscribeAll(&log);
    ASSERT_EQ(log.entered.size(), 3u);
    for (size_t i = 1; i < log.times.size(); ++i) {
        // Delays are drawn between 0.5 and 1.5 s, but a bot can only enter on a 0.05 s frame; the
        // 0.06 s margin covers one frame and rounding.
        EXPECT_GE(log.times[i] - log.times[i - 1], 0.5f - 0.06f);
        EXPECT_LE(log.times[i] - log.times[i - 1], 1.5f + 0.06f);
    }
    for (CActor* bot : log.entered) {
        // Compared with the whole mask, since a plain non-zero test would pass with only one of
        // the two flags set.
        EXPECT_EQ(Kiv::Gameplay::getWorldFlags(bot) & 0x80800u, 0x80800u);
        EXPECT_EQ(Kiv::Gameplay::getWorldFlags(bot) & CDidoStrategy::kHumanFlag, 0u);
        EXPECT_EQ(bot->getTeam(), 1);
        EXPECT_EQ(bot->mArchetypeId, PlayerSpawn::kBotArchetype);
        EXPECT_NE(Kiv::Gameplay::findChild<Kiv::Gameplay::CBehaviorTreeController>(bot), nullptr);
    }
    TeamCensus census = TeamCensus::build();
    EXPECT_EQ(census.mHumans, 1);
    EXPECT_EQ(census.mBots, 3);

    // A second human: 5 player actors. A bot of the largest team about to
    // (re)spawn is removed; a spawn with the flag set, a human or a bot of
    // another team is left alone.
    world.addHuman("B", 2);
    Testing::KeeperActions actions;
    Kiv::Base::gGameEventBus.publish(kOnActorPreSpawn, log.entered[0], uint8_t(1));
    // The flag is clear here, so it is being human that spares this actor. Adding C brings the
    // match to three humans and three bots.
    Kiv::Base::gGameEventBus.publish(kOnActorPreSpawn, world.addHuman("C", 1), uint8_t(0));
    EXPECT_TRUE(actions.mLines.empty());
    Kiv::Base::gGameEventBus.publish(kOnActorPreSpawn, log.entered[1], uint8_t(0));
    ASSERT_EQ(actions.mLines.size(), 1u);
    EXPECT_EQ(actions.mLines[0], "destroy " + std::to_string(Kiv::Gameplay::getWorldId(log.entered[1])));
    // The bot is marked for destruction but not yet freed, which is why its id and state can still
    // be read.
    EXPECT_TRUE(log.entered[1]->isPendingDestroy());
    // While the total stays at 4 or more, no bot is added.
    for (int frame = 0; frame < 60; ++frame) {
        // 60 frames make 3 s, twice the longest delay, so a wrongly added bot would have appeared
        // by the end.
        MatchKeeperWorld::advance(0.05f);
        keeper->mpBotStrategy->update();
    }
    // Three humans and two bots make 5, still above the wanted 4.
    EXPECT_EQ(TeamCensus::build().mBots, 2);
}

TEST(DropInBots, MinimumBotsAreKeptWhenHumansFillTheMatch)
{
    MatchKeeperWorld world;
    ASSERT_TRUE(world.ready());
    // No players are wanted beyond those present, so the two bots come from the minimum alone.
    CDidoStrategy* keeper = world.addKeeper(2, 0);
    ASSERT_NE(keeper, nullptr);
    for (const char* peer : {"A", "B", "C", "D"})
        world.addHuman(peer);
    // 5 s is ample for two bots at no more than 1.5 s each.
    for (int frame = 0; frame < 100; ++frame) {
        MatchKeeperWorld::advance(0.05f);
        keeper->mpBotStrategy->update();
    }
    EXPECT_EQ(TeamCensus::build().mBots, 2);
    // At the minimum, a spawning bot is never removed.
    Testing::KeeperActions actions;
    // Serves as the output buffer first; four humans and two bots fit in its eight places.
    std::vector<Kiv::Gameplay::Component*> bots(8);
    CActor* bot = nullptr;
    // The argument is evaluated before the resize, so the buffer is filled at full size and then
    // cut to the number of actors found.
    bots.resize(Kiv::Gameplay::enumerateComponents(bots.data(), 8, CActor::sTypeIndex, false));
    for (Kiv::Gameplay::Component* actor : bots)
        if (Kiv::Gameplay::getWorldFlags(actor) & TeamCensus::kBotFlag)
            bot = static_cast<CActor*>(actor);
    ASSERT_NE(bot, nullptr);
    // The clear flag is the one that got a bot removed in the first test; here the count equals
    // the minimum of 2, so the bot stays.
    Kiv::Base::gGameEventBus.publish(kOnActorPreSpawn, bot, uint8_t(0));
    EXPECT_TRUE(actions.mLines.empty());
}

TEST(DropInBots, LeavingAvatarsAreDestroyedAndFailedSpawnsRetryWithoutADelay)
{
    MatchKeeperWorld world;
    ASSERT_TRUE(world.ready());
    CDidoStrategy* keeper = world.addKeeper(0, 0);
    ASSERT_NE(keeper, nullptr);
    CActor* leaving = world.addHuman("A");
    Testing::KeeperActions actions;
    const uint64_t none = 0;
    // A zero id names no avatar, so the leave event must destroy nothing.
    Kiv::Base::gGameEventBus.publish(Kiv::Gameplay::SessionEvents::kOnPlayerLeave, "A", &none, uint8_t(0));
    EXPECT_TRUE(actions.mLines.empty());
    const uint64_t id = Kiv::Gameplay::getWorldId(leaving);
    Kiv::Base::gGameEventBus.publish(Kiv::Gameplay::SessionEvents::kOnPlayerLeave, "A", &id, uint8_t(0));
    ASSERT_EQ(actions.mLines.size(), 1u);
    EXPECT_EQ(actions.mLines[0], "destroy " + std::to_string(id));

    // A full actor pool: the spawn yields null, no delay is drawn, and the
    // next frame tries again.
    keeper->mMinBots = 1;
    // Remembers each filler actor so that places can be given back one at a time.
    std::vector<Kiv::Gameplay::Component*> filler;
    // Ends when spawning yields null, so it relies on the actor pool having a fixed capacity.
    while (Kiv::Gameplay::Component* actor = Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr))
        filler.push_back(actor);
    ASSERT_FALSE(filler.empty());
    const float before = keeper->mpBotStrategy->mNextBotTime;
    keeper->mpBotStrategy->update();
    // Exact equality is meant: a failed spawn must leave the stored time untouched, not merely
    // close.
    EXPECT_EQ(keeper->mpBotStrategy->mNextBotTime, before);
    EXPECT_EQ(TeamCensus::build().mBots, 0);
    // Frees exactly one place. The clock has not moved since the failed try, so a bot made by the
    // next update proves that the retry did not wait.
    Kiv::Gameplay::freeComponentNow(filler.back());
    keeper->mpBotStrategy->update();
    EXPECT_EQ(TeamCensus::build().mBots, 1);
    EXPECT_GT(keeper->mpBotStrategy->mNextBotTime, before);
    // This actor was already freed above; it has to leave the list before the loop frees the rest.
    filler.pop_back();
    for (Kiv::Gameplay::Component* actor : filler)
        Kiv::Gameplay::freeComponentNow(actor);

    // With no hero list to draw from, a bot plays the shipped Zevrakin.
    if (CActor* bot = keeper->mpBotStrategy->spawnBot(1, "X"))
        EXPECT_EQ(bot->mDefinitionId, Kiv::Base::hashFnv1a("*Zevrakin*"));
    else
        ADD_FAILURE() << "no bot was made";

    // Without a level no actor can be made either.
    keeper->mMinBots = 2;
    // Takes away what actors are spawned into, so both the direct call and the strategy's own
    // attempt must fail.
    world.mpSession->setLevel(nullptr);
    EXPECT_EQ(keeper->mpBotStrategy->spawnBot(1, "X"), nullptr);
    // 2 s is longer than the longest delay, so the next update really is due and its unchanged
    // time comes from a failed spawn, not from waiting.
    MatchKeeperWorld::advance(2.0f);
    const float waiting = keeper->mpBotStrategy->mNextBotTime;
    keeper->mpBotStrategy->update();
    EXPECT_EQ(keeper->mpBotStrategy->mNextBotTime, waiting);
    EXPECT_EQ(TeamCensus::build().mBots, 0); // the level took its bot along

    // Scheduling needs no successful spawn: it marks the strategy as started and draws a time 0.5
    // to 1.5 s from now, even with no level.
    keeper->mpBotStrategy->scheduleNextBot();
    EXPECT_EQ(keeper->mpBotStrategy->mbStarted, 1);
    EXPECT_GE(keeper->mpBotStrategy->mNextBotTime, Kiv::Gameplay::getWorldTime() + 0.5f);
    EXPECT_LE(keeper->mpBotStrategy->mNextBotTime, Kiv::Gameplay::getWorldTime() + 1.5f);
}

// File-level because the tree builder below is a lambda without captures and has nowhere else to
// write.
std::vector<std::string> gPersonalities;

TEST(DropInBots, PersonalitiesComeFromTheModesListOrTheNeutralOne)
{
    MatchKeeperWorld world;
    ASSERT_TRUE(world.ready());
    // The game registers no tree of the bots' name; here one records the
    // personality it is built with.
    Kiv::Gameplay::BehaviorTreeRegistry::add(
        DidoBotStrategy::kBehaviorTree,
        [](Kiv::Gameplay::BehaviorTreeBuilder&, const char* argument) { gPersonalities.push_back(argument); });
    gPersonalities.clear();
    CDidoStrategy* keeper = world.addKeeper(0, 0);
    ASSERT_NE(keeper, nullptr);
    // Both lists end with a null entry, which is the only mark of their length.
    const char* const plain[] = {"Plain", nullptr};
    const char* const teamed[] = {"TeamA", "TeamB", nullptr};
    keeper->mpBotPersonalities = plain;
    keeper->mpTeamModeBotPersonalities = teamed;
    struct Case {
        uint8_t teamMode;
        uint8_t playerTeam;
        bool lists;
        std::vector<std::string> allowed;
    };
    // The team list applies only when team mode is on and the player team is 1; the second row has
    // team mode on but falls back to the plain list for team 2. The row without lists must stay
    // last, because the loop sets the plain list to null and does not restore it.
    const Case cases[] = {
        {1, 1, true, {"TeamA", "TeamB"}},
        {1, 2, true, {"Plain"}},
        {0, 1, true, {"Plain"}},
        {0, 1, false, {DidoBotStrategy::kDefaultPersonality}},
    };
    int32_t wanted = 0;
    for (const Case& c : cases) {
        keeper->mTeamMode = c.teamMode;
        keeper->mPlayerTeam = c.playerTeam;
        if (!c.lists)
            keeper->mpBotPersonalities = nullptr;
        // Raising the minimum by one makes exactly one more bot per case, so the last recorded
        // personality belongs to this case.
        keeper->mMinBots = ++wanted;
        // Longer than the longest delay, so the next bot is due at once.
        MatchKeeperWorld::advance(2.0f);
        keeper->mpBotStrategy->update();
        ASSERT_EQ(gPersonalities.size(), size_t(wanted));
        // A list may yield any of its entries, so the check is for membership and not for one
        // name.
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), gPersonalities.back()), c.allowed.end())
            << gPersonalities.back();
    }
}

// Holds one line per tree built, the tree's name followed by its personality.
std::vector<std::string> gBuiltTrees;

TEST(DropInBots, ABotWhoseTreeIsNotRegisteredRunsItsHerosTreeElseTheFightingOne)
{
    MatchKeeperWorld world;
    ASSERT_TRUE(world.ready());
    // Two heroes: one whose record names the support tree, one naming none.
    Kiv::Testing::DesignImage image;
    ActorFixture support;
    support.name = "DropIn_SupportHero";
    support.behavior = "Unified_Support";
    writeActor(image, support);
    ActorFixture plain;
    plain.name = "DropIn_PlainHero";
    // No behavior is set on this fixture, which makes it the hero whose record offers no tree of
    // its own.
    writeActor(image, plain);
    ASSERT_TRUE(image.load());
    // Each tree notes its name and the personality it is built with.
    Kiv::Gameplay::BehaviorTreeRegistry::add("Unified_Combat", [](Kiv::Gameplay::BehaviorTreeBuilder&, const char* p) {
        gBuiltTrees.push_back(std::string("Unified_Combat ") + p);
    });
    Kiv::Gameplay::BehaviorTreeRegistry::add("Unified_Support", [](Kiv::Gameplay::BehaviorTreeBuilder&, const char* p) {
        gBuiltTrees.push_back(std::string("Unified_Support ") + p);
    });
    struct Case {
        const char* hero;
        const char* tree;
        const char* built;
    };
    // The first three rows need the bots' usual tree to be unregistered, so a registration from
    // another test must not last into this one. The choice then runs from the requested tree to
    // the hero's own and last to Unified_Combat, which also serves a hero that has no record.
    const Case cases[] = {
        {"DropIn_SupportHero", DidoBotStrategy::kBehaviorTree, "Unified_Support P"},
        {"DropIn_PlainHero", DidoBotStrategy::kBehaviorTree, "Unified_Combat P"},
        {"DropIn_NoSuchHero", DidoBotStrategy::kBehaviorTree, "Unified_Combat P"},
        // A registered tree of the given name is the one built.
        {"DropIn_SupportHero", "Unified_Combat", "Unified_Combat P"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hero);
        gBuiltTrees.clear();
        // Spawns directly, without a keeper, so no delay or bot count plays a part.
        Kiv::Gameplay::CActor* bot = PlayerSpawn::spawnBotActor(Kiv::Base::hashFnv1a(c.hero), 1, c.tree, "P");
        ASSERT_NE(bot, nullptr);
        EXPECT_NE(Kiv::Gameplay::findChild<Kiv::Gameplay::CBehaviorTreeController>(bot), nullptr);
        // Exactly one build shows that the fallback is settled before building, not by building
        // one tree after another.
        ASSERT_EQ(gBuiltTrees.size(), 1u);
        EXPECT_EQ(gBuiltTrees[0], c.built);
    }
}

TEST(DropInBots, CensusCountsRealTeamsAndNamesTheLargest)
{
    MatchKeeperWorld world;
    ASSERT_TRUE(world.ready());
    world.addHuman("A", 2);
    world.addHuman("B", 2);
    world.addHuman("C", 1);
    world.addHuman("D", 7);   // no CTeam 7: totals only
    world.addHuman("E", 255); // no team: not counted
    // A snapshot: F, added below, does not change it.
    const TeamCensus census = TeamCensus::build();
    EXPECT_EQ(census.mHumans, 4);
    ASSERT_EQ(census.mTeams.size(), 2u);
    // Team 2 has A and B and team 1 has C, which makes 3. D counts only in the total of 4, and E
    // in neither.
    EXPECT_EQ(census.mTeams[0].mHumans + census.mTeams[1].mHumans, 3);
    EXPECT_EQ(census.largestTeam(), 2);
    // F brings both teams to two players; a tie goes to the team listed first.
    world.addHuman("F", 1);
    EXPECT_EQ(TeamCensus::build().largestTeam(), census.mTeams[0].mTeam);
}

TEST(PlayerRanking, RanksByFieldOrKeyWithFilters)
{
    MatchKeeperWorld world;
    ASSERT_TRUE(world.ready());
    CPlayerInfo* infos[3] = {};
    world.addHuman("A", 1, &infos[0]);
    world.addHuman("B", 2, &infos[1]);
    world.addHuman("C", 1, &infos[2]);
    const float scores[3] = {5.0f, 9.0f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        infos[i]->mInfoFields[1] = scores[i];
        // Gives A, B and C the keyed values 10, 20 and 30, an order unlike that of the scores, so
        // mixing up the two sources would show.
        infos[i]->setKeyedField(0x77, (i + 1) * 10);
    }
    // C is the dead player, so the cases that skip the dead lose the score 1.
    Kiv::Gameplay::changeWorldFlags(Kiv::Gameplay::findActor(infos[2]), CDidoStrategy::kDeadFlag, true);
    // Reduces a ranking to its values, which differ between players and so show the order.
    auto order = [](const std::vector<PlayerRanking::RankedPlayer>& ranked) {
        std::vector<float> values;
        for (const PlayerRanking::RankedPlayer& entry : ranked)
            values.push_back(entry.mValue);
        return values;
    };
    struct Case {
        uint32_t field;
        uint32_t key;
        bool skipDead;
        uint8_t team;
        bool ascending;
        std::vector<float> values;
    };
    // Team 255 means no team filter. The key matters for field 3 only: 0x77 gives the values set
    // above, while 0x99 was never set and ranks as 0 instead of dropping the player. In that last
    // case C is dead and B is on team 2, so A alone remains.
    const Case cases[] = {
        {1, 0, false, 255, true, {1.0f, 5.0f, 9.0f}},  {1, 0, false, 255, false, {9.0f, 5.0f, 1.0f}},
        {1, 0, true, 255, true, {5.0f, 9.0f}},         {1, 0, false, 1, false, {5.0f, 1.0f}},
        {3, 0x77, false, 255, false, {30.0f, 20.0f, 10.0f}}, {3, 0x99, true, 1, true, {0.0f}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(order(PlayerRanking::rankByInfoField(c.field, c.key, c.skipDead, c.team, c.ascending)), c.values)
            << c.field << " " << c.team;
    EXPECT_EQ(PlayerRanking::rankByInfoField(1, 0, false, 2, true)[0].mpInfo, infos[1]);

    // Play time: the match end wins; else the real time since joining, at
    // least 0.01.
    infos[0]->mJoinTime = PlayerInfo::realTime() + 100.0f;
    // Joining 100 s in the future would give -100, which is raised to the floor of 0.01.
    EXPECT_FLOAT_EQ(PlayerInfo::elapsedTime(*infos[0]), 0.01f);
    infos[0]->mJoinTime = PlayerInfo::realTime() - 12.0f;
    // The clock is read again inside the call, hence the wider tolerance.
    EXPECT_NEAR(PlayerInfo::elapsedTime(*infos[0]), 12.0f, 1e-3f);
    infos[0]->mMatchEndTime = 42.0f;
    // The join time still says 12 s, so 42 can only come from the match end.
    EXPECT_FLOAT_EQ(PlayerInfo::elapsedTime(*infos[0]), 42.0f);

    // The handle of a player info is the world id of the actor that owns it; null gives 0.
    EXPECT_EQ(ActorHelpers::entityHandle(infos[1]), Kiv::Gameplay::getWorldId(Kiv::Gameplay::findActor(infos[1])));
    EXPECT_EQ(ActorHelpers::entityHandle(nullptr), 0u);
}

TEST(PlayerSpawn, RandomLoadoutLeavesTheLoadoutWithoutEntries)
{
    MatchKeeperWorld world;
    ASSERT_TRUE(world.ready());
    LoadoutRecord loadout;
    // A marker value: if either call below wrote to the slot, 99 would be gone.
    loadout.mSlots[0].mItem.mDefinitionSymbol = 99;
    // Called with both values of the last argument, since neither may touch the loadout when there
    // are no entries to pick from.
    PlayerSpawn::pickRandomLoadout(0x1234, loadout, true);
    PlayerSpawn::pickRandomLoadout(0x1234, loadout, false);
    EXPECT_EQ(loadout.mSlots[0].mItem.mDefinitionSymbol, 99u);
    // A player actor of the player archetype on its team; set up without a
    // game mode it gets its flags and no buffs.
    CActor* player = PlayerSpawn::spawnPlayerActor(0x1234, 2);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->mArchetypeId, PlayerSpawn::kPlayerArchetype);
    EXPECT_EQ(player->getTeam(), 2);
    PlayerSpawn::initialisePlayer(player, Kiv::Base::WString("Ann"), loadout, PlayerSpawn::kLocalPlayerFlags);
    // Both flags of the mask have to be set, not just one of them.
    EXPECT_EQ(Kiv::Gameplay::getWorldFlags(player) & 0x40800u, 0x40800u);
    // Neither call with a null actor has a result to check; the test passes if they return.
    PlayerSpawn::initialisePlayer(nullptr, Kiv::Base::WString(), loadout, 1);
    PlayerSpawn::sendHeroReady(nullptr);
}

} // namespace
} // namespace Kiv::Solvane
