// The side hub with the game's real blocks on a headless level: the hero
// spawn spots handed out in turn (1, 2, 3, 4, then 1 again) and the arriving
// heroes placed at them; the hub's start (transitions, machine, way back,
// statistics viewer, the three portals); the trophies of complete biomes,
// once per visit; the progress lines by the profile's arena wins; the portal
// volumes' button for the host and notice for the others; the departures
// into a biome's run and back into the lair of the profile's stage.
#include "Common/Behaviors/LevelLogic/HudButtonBuffs.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_LairCharacters.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Room_Lair.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_SubLair.h"
#include "Common/Behaviors/LevelLogic/PortalLogic.h"
#include "Common/Components/ComponentTriggers.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/ArchetypeWorld.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "Common/Tests/GameBlockRegistration.h"
#include "Common/Tests/LiveWorld.h"
#include "Common/Tests/SwitchListener.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/DesignImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// The zero is literal text in front of a single digit: 4 gives "Vonnel_Spawn_04", while 10 would
// give "Vonnel_Spawn_010". Numbers must therefore stay between 1 and 9; the tests use 1 to 4. The
// result is the hash by which locators are set and level variables are compared.
uint32_t spawnSpot(int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "Vonnel_Spawn_0%d", number);
    return hashFnv1a(name);
}

// The nine arena stats of the profile, docks 345-347, sewers 348-350, city
// 351-353 (1 won, 0 not).
void setArenaWins(const std::vector<uint32_t>& won)
{
    // The lifetime stats belong to a singleton and outlive a single test.
    auto& stats = GameStateRecord::instance()->mLifetime.mStats;
    // All nine go to 0 before the wins are written, so a call replaces the previous set of wins
    // instead of adding to it. An empty list is therefore the way to reset the profile.
    for (uint32_t id = 345; id <= 353; ++id)
        stats.setValue(id, 0, 0.0f);
    for (uint32_t id : won)
        stats.setValue(id, 0, 1.0f);
}

// ---- the helpers ----------------------------------------------------------------------

TEST(SubLairHelpers, TheSpawnSpotsGoRoundOneToFourAndOnAcrossVisits)
{
    // The counter is shared state that lives outside any hub, so the first number is 1 only after
    // this reset, whichever test ran before.
    SubLair::resetSpawnCounter();
    const int32_t expected[] = {1, 2, 3, 4, 1, 2, 3, 4, 1};
    for (int32_t number : expected)
        EXPECT_EQ(SubLair::takeSpawnNumber(), number);
    // The hash of the filled format, from where the counter stands (2).
    EXPECT_EQ(SubLair::takeSpawnLocator(), spawnSpot(2));
    // The nine numbers above ended on 1, the locator just taken was spot 2, and taking it moved
    // the counter on, which leaves spot 3 as the next one.
    EXPECT_EQ(SubLair::nextSpawnLocator().mBits, spawnSpot(3));
    // Ties the test's own helper to a literal name. Without it, a wrong format shared by the
    // helper and the hub would still pass the comparisons above.
    EXPECT_EQ(spawnSpot(1), hashFnv1a("Vonnel_Spawn_01"));
    SubLair::resetSpawnCounter();
}

TEST(SubLairHelpers, BiomesAreCompleteWithAllThreeChallengesWon)
{
    // The stat ids run docks, sewers, city, but the flags run docks, city, sewers, so wins in 348
    // to 350 show up at index 2. The row with one win per biome keeps the two counts apart: three
    // challenges are won, yet no biome is complete.
    const struct {
        const char* what;
        std::vector<uint32_t> won;
        bool complete[3]; // docks, city, sewers
        int32_t biomes;
        int32_t challenges;
    } rows[] = {
        {"nothing won", {}, {false, false, false}, 0, 0},
        {"docks one and two", {345, 346}, {false, false, false}, 0, 2},
        {"docks one to three", {345, 346, 347}, {true, false, false}, 1, 3},
        {"one of each biome", {345, 348, 351}, {false, false, false}, 0, 3},
        {"sewers and city", {348, 349, 350, 351, 352, 353}, {false, true, true}, 2, 6},
        {"all nine", {345, 346, 347, 348, 349, 350, 351, 352, 353}, {true, true, true}, 3, 9},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        setArenaWins(row.won);
        const SubLair::ArenaProgress progress = SubLair::arenaProgress();
        // The trophy in the message names the right biome only while kBiomes and mbComplete keep
        // the same order.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(progress.mbComplete[i], row.complete[i]) << SubLair::kBiomes[i].mpTrophy;
        EXPECT_EQ(progress.mCompleteBiomes, row.biomes);
        EXPECT_EQ(progress.mWonChallenges, row.challenges);
    }
    // A stat exactly 0 or below is not a win.
    setArenaWins({});
    // Zero is already covered by the rows, since setArenaWins writes it for each stat not won. The
    // negative value shows that a win needs a value above zero, not merely one that differs from
    // it.
    GameStateRecord::instance()->mLifetime.mStats.setValue(345, 0, -1.0f);
    EXPECT_EQ(SubLair::arenaProgress().mWonChallenges, 0);
    setArenaWins({});
}

TEST(SubLairHelpers, TheProgressLinesFollowTheBiomesCompleteAndTheChallengesWon)
{
    // The expected concepts stand in the order of kProgressLines, biome lines before challenge
    // lines. With 345 to 347 won, one biome and three challenges give one line of the first kind
    // and two of the second; a fourth win in 348 adds the last challenge line without completing
    // another biome.
    const struct {
        const char* what;
        std::vector<uint32_t> won;
        std::vector<uint32_t> concepts;
    } rows[] = {
        {"nothing won", {}, {}},
        // Three won, none complete: the first two challenge lines, not the
        // one that needs more than three.
        {"three challenges", {345, 348, 351}, {0xFB39EA4Du, 0x4288A513u}},
        {"one biome complete", {345, 346, 347}, {0xA87F0598u, 0xFB39EA4Du, 0x4288A513u}},
        {"four challenges", {345, 346, 347, 348}, {0xA87F0598u, 0xFB39EA4Du, 0x4288A513u, 0x04A272B8u}},
        {"all nine",
         {345, 346, 347, 348, 349, 350, 351, 352, 353},
         {0xA87F0598u, 0xAF261A74u, 0xEB1B3645u, 0xFB39EA4Du, 0x4288A513u, 0x04A272B8u}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        setArenaWins(row.won);
        const SubLair::ArenaProgress progress = SubLair::arenaProgress();
        std::vector<uint32_t> offered;
        // Offers are collected in table order and compared as a whole vector, so a reordered table
        // fails here just as a wrong condition does.
        for (const SubLair::ProgressLine& line : SubLair::kProgressLines)
            if (SubLair::offers(line, progress))
                offered.push_back(line.mConcept);
        EXPECT_EQ(offered, row.concepts);
    }
    setArenaWins({});
}

TEST(SubLairHelpers, TheWayBackLeadsIntoTheLairOfTheStoryStage)
{
    // The stage is stored as a float and has to become one of the lairs 0 to 8. 2.6 leads to lair
    // 3, so the fraction is not simply cut off; 12 is held at 8 and -4 at 0.
    const struct {
        float stat;
        const char* mode;
    } rows[] = {{0.0f, "*GameMode_HomeLair_0*"}, {3.0f, "*GameMode_HomeLair_3*"}, {2.6f, "*GameMode_HomeLair_3*"},
                {8.0f, "*GameMode_HomeLair_8*"}, {12.0f, "*GameMode_HomeLair_8*"}, {-4.0f, "*GameMode_HomeLair_0*"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stat);
        // wayBackMode takes no argument and reads the stage from the profile, so stat 257 has to
        // be written before each call.
        GameStateRecord::instance()->mLifetime.mStats.setValue(257, 0, row.stat);
        EXPECT_STREQ(SubLair::wayBackMode(), row.mode);
    }
    GameStateRecord::instance()->mLifetime.mStats.setValue(257, 0, 0.0f);
}

// ---- the hub on a level -----------------------------------------------------------------

Kiv::Math::Matrix4 at(float x, float z) { return Kiv::Solvane::Testing::placedAt(x, z); }

// The buff names handed to the mode session of the test world. The vector holds bare pointers, so
// each entry must be a string that outlives the call, as literals do.
std::vector<const char*> hubBuffs()
{
    std::vector<const char*> buffs = {"Buff_Vonnel",
                                      "Buff_Intangibility",
                                      "Buff_Invulnerability",
                                      "Buff_LairNPC",
                                      "Buff_HasDialog",
                                      "Buff_Rogue_Interactable_Npc",
                                      "Buff_Shop_Effect",
                                      "Buff_Rogue_Portal_Exit",
                                      "Buff_Rogue_Pseudo_Portal",
                                      "Buff_Rogue_GuideToBestower",
                                      "Buff_InHomeLair",
                                      "Buff_HomeLair_NarrativeSpawnEffect",
                                      "Buff_HideHeroIndicator",
                                      "Buff_HideMesh",
                                      "Buff_Transition_Fade",
                                      "Buff_Rogue_Portal_PreventPortalUsage",
                                      "Buff_PlayerFacing_DisableDash",
                                      "Buff_PlayerFacing_DisableSpecial",
                                      "Buff_PlayerFacing_DisableTool",
                                      "Buff_PlayerFacing_DisablePrimary",
                                      "Buff_HidePlaque",
                                      "Buff_LockMovement",
                                      "Buff_QueueRoomTransitionAbility",
                                      "Buff_QueueRoomTransitionAbilityAnimationMarker"};
    // The button buffs are taken from the rows themselves, so a row added there reaches the test
    // world without a change here.
    for (const HudButtonBuffs::Row& row : HudButtonBuffs::kRows)
        buffs.push_back(row.mpName);
    return buffs;
}

// The side hub: its locators (the spawn spots east of the others), the
// actors it spawns, and the heroes, arriving dead, the first the local
// player's.
class Hub {
public:
    // Builds everything up to the point where a rule set could start, but starts none: each test
    // picks its definitions with start(). With authority false the world plays the part of a
    // client. Wins and stage are left as they are, so a test sets them between construction and
    // start().
    explicit Hub(int heroes = 1, bool authority = true)
    {
        // This flag is global rather than part of the world, and it is set for client hubs too;
        // those differ in mbAuthority alone. The destructor takes it back.
        G::setServer(true);
        mWorld.mbAuthority = authority;
        EXPECT_TRUE(mWorld.addModeSession(hubBuffs()));
        Kiv::Testing::DesignImage image;
        std::vector<const char*> spawned = {SubLair::kMachine, SubLair::kStatViewer, SubLair::kPortal};
        // Each biome contributes two actors, the one standing at its portal spot and its trophy.
        // Both need a definition in the image before it is loaded.
        for (const SubLair::Biome& biome : SubLair::kBiomes) {
            spawned.push_back(biome.mpTriggerActor);
            spawned.push_back(biome.mpTrophy);
        }
        for (const char* name : spawned) {
            Testing::ActorFixture actor;
            actor.name = name;
            Testing::writeActor(image, actor);
        }
        EXPECT_TRUE(image.load());
        // A constructor cannot use the fatal ASSERT macros, so a missing level or locator set is
        // recorded as a failure and the block below is skipped instead of using a null pointer.
        G::CLocatorSet* locators = mWorld.mpLevel ? mWorld.mpLevel->getLocatorSet() : nullptr;
        EXPECT_NE(locators, nullptr);
        if (locators) {
            // The order of this array fixes the positions the tests expect: x grows by 3 before
            // each use, giving 3 for the machine, 6 for the viewer, 9 for the way back and 12, 15
            // and 18 for the biome portals. Inserting a spot shifts all that follow.
            const uint32_t spots[] = {SubLair::kMachineSpot,          SubLair::kStatViewerSpot,
                                      hashFnv1a(SubLair::kWayBackSpot), SubLair::kBiomes[0].mPortalSpot,
                                      SubLair::kBiomes[1].mPortalSpot,  SubLair::kBiomes[2].mPortalSpot};
            float x = 0.0f;
            for (uint32_t spot : spots)
                locators->setLocator(spot, at(x += 3.0f, 10.0f), 0, true);
            // The spawn spots lie at x 10, 20, 30 and 40. None of these equals an x used above, so
            // a test can tell the spot from x alone.
            for (int number = 1; number <= 4; ++number)
                locators->setLocator(spawnSpot(number), at(float(10 * number), -5.0f), 0, true);
        }
        // The registries are shared between hubs, so they are emptied before the blocks are
        // registered again. The blocks come before the buff definitions are folded and the level
        // logic definitions are registered.
        Testing::clearRegistries();
        Testing::registerGameLevelAndBuffBlocks();
        G::foldBuffDefinitions();
        G::LevelLogicDefinitionRegistry::registerAll();
        for (int i = 0; i < heroes; ++i) {
            // Heroes begin at x -20, -19 and so on with z -20, away from all the locators, so
            // standing at a spawn spot proves that the arrival moved them.
            G::CActor* hero = mWorld.addActor(0, {-20.0f + float(i), 0.0f, -20.0f});
            G::changeWorldFlags(hero, G::ActorQuery::kStateFlag0 | G::ActorQuery::kStateFlag5, true);
            Testing::applyListedBuff(hero, "Buff_Vonnel");
            // Dead is the state before arrival. The arrival test checks that the ready event
            // clears this flag; tests that need no arrival use bringIntoPlay() instead.
            G::changeWorldFlags(hero, G::kActorFlagDead, true);
            // Carries the run stats, which the arrival test fills and then expects to find at 0.
            G::createComponent(hero, CPlayerInfo::sTypeIndex);
            mHeroes.push_back(hero);
        }
        if (!mHeroes.empty()) {
            // The first hero becomes local player 0 both in the helper's table and by its own
            // flag. The guard allows a hub without heroes.
            G::ActorHelpers::setLocalPlayerActor(mHeroes[0], 0, 0);
            G::changeWorldFlags(mHeroes[0], G::kActorFlagLocalPlayer, true);
        }
        // Makes the next start hand out spots from 1.
        SubLair::resetSpawnCounter();
    }
    // Puts back the shared state that the constructor and the tests change, which is what lets a
    // loop build a fresh hub for each row. The body runs before the members are destroyed, so
    // mWorld still exists while the registries are cleared.
    ~Hub()
    {
        G::setServer(false);
        G::ActorHelpers::clearLocalPlayers();
        Testing::clearRegistries();
        SubLair::resetSpawnCounter();
        setArenaWins({});
        GameStateRecord::instance()->mLifetime.mStats.setValue(257, 0, 0.0f);
    }
    // A copy would point at heroes in the first hub's world, and its destructor would reset the
    // shared state while the first hub is still in use.
    Hub(const Hub&) = delete;
    Hub& operator=(const Hub&) = delete;

    // Each call asks the level for another logic component, so two definitions can run side by
    // side, as stations and portals do. The result is null when no component could be made, hence
    // the assertions at the callers. Flushing carries out the queued actions, so a test can look
    // at the outcome at once.
    G::CLevelLogic* start(const char* definition)
    {
        auto* logic = G::componentAs<G::CLevelLogic>(G::createComponent(mWorld.mpLevel, G::CLevelLogic::sTypeIndex));
        if (logic)
            logic->start(nullptr, hashFnv1a(definition));
        G::ActionQueue::flush();
        return logic;
    }
    // Stands in for a player's arrival. The flush lets the placement be checked without running
    // the world.
    void ready(G::CActor* hero)
    {
        Kiv::Base::gGameEventBus.publish(G::kEventOnHeroReady, hero);
        G::ActionQueue::flush();
    }
    void raise(uint32_t event)
    {
        ComponentTriggers::raiseOnAll(event, nullptr);
        G::ActionQueue::flush();
    }
    // Fires at one given logic, unlike raise(), which names none. The arguments live on this stack
    // frame and stay valid through the flush; with a null logic nothing is fired.
    void volume(G::CLevelLogic* logic, uint32_t event, G::CActor* actor)
    {
        G::LevelEventArgs arguments;
        arguments.mActorA = G::WeakHandle(actor);
        if (logic)
            logic->fire(event, &arguments);
        G::ActionQueue::flush();
    }
    void runFor(float seconds) { Kiv::Solvane::Testing::runWorldFor(seconds); }
    // The heroes alive and in play, as after their arrival.
    void bringIntoPlay()
    {
        // Sets the flags directly instead of publishing the ready event, so no spawn spot is
        // taken, nobody is moved and no arrival logic has to be running.
        for (G::CActor* hero : mHeroes) {
            G::changeWorldFlags(hero, G::kActorFlagDead, false);
            G::changeWorldFlags(hero, G::kActorFlagSpawned, true);
        }
    }
    static std::vector<G::CActor*> actorsOf(const char* definition)
    {
        return Kiv::Solvane::Testing::liveActorsOf(definition);
    }
    // A negative count is turned into 0, so a check for no stacks does not depend on how the
    // lookup reports a missing buff.
    static int32_t stacks(G::CActor* actor, const char* buff)
    {
        const int32_t count = G::getBuffStacks(actor, hashFnv1a(buff));
        return count < 0 ? 0 : count;
    }
    // Null means that the actor has no buff set or does not carry the buff. The buff belongs to
    // the set, so the pointer is for immediate reading.
    static const G::CBuff* buff(G::CActor* actor, const char* name)
    {
        G::CBuffSet* set = G::findBuffSet(actor);
        return set ? set->findByTag(hashFnv1a(name), 0) : nullptr;
    }
    // An unset variable reads as -1 and so differs from a stored 0. A test that expects -1 as a
    // real value must first store something else.
    static int32_t variable(uint32_t key) { return LevelVariables::getInt(key, -1); }
    static bool dead(G::CActor* actor) { return (G::getWorldFlags(actor) & G::kActorFlagDead) != 0; }

    Testing::ContentWorld mWorld;
    // Plain pointers to actors that live in mWorld; nothing is freed through them.
    std::vector<G::CActor*> mHeroes;
};

TEST(SubLair, TheStartSetsTheTransitionsAndPlacesTheMachineAndTheWayBack)
{
    Hub hub;
    ASSERT_NE(hub.start(SubLair::kRuleSet), nullptr);
    // The four entries take the next four spawn spots; every exit slot
    // names the hub's single exit.
    const uint32_t entries[] = {kScriptVar_Transitions_CurrentRoom_NamedEntry1, kScriptVar_Transitions_CurrentRoom_NamedEntry2,
                                kScriptVar_Transitions_CurrentRoom_NamedEntry3, kScriptVar_Transitions_CurrentRoom_NamedEntry4};
    // Level variables are signed integers while locator hashes are unsigned, hence the cast. The
    // constructor reset the counter, so entry 1 gets spot 1 and entry 4 gets spot 4.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(uint32_t(Hub::variable(entries[i])), spawnSpot(i + 1)) << i;
    // Three of the exit slots stand for the rest: a start, an end and a hard end, with different
    // numbers.
    for (uint32_t exit : {kScriptVar_Transitions_CurrentRoom_NamedExitStart1, kScriptVar_Transitions_CurrentRoom_NamedExitEnd2,
                          kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd4})
        EXPECT_EQ(uint32_t(Hub::variable(exit)), SubLair::kExitSpot);
    EXPECT_EQ(Hub::variable(LairSetup::kScriptVar_FlowStarted), 1);
    EXPECT_EQ(Hub::variable(LairSetup::kScriptVar_LairEntered), 1);

    // The machine: a protected lair character.
    const std::vector<G::CActor*> machines = Hub::actorsOf(SubLair::kMachine);
    ASSERT_EQ(machines.size(), 1u);
    EXPECT_FLOAT_EQ(machines[0]->getPosition().x, 3.0f);
    for (const char* protection : {"Buff_Intangibility", "Buff_Invulnerability", "Buff_LairNPC"})
        EXPECT_EQ(Hub::stacks(machines[0], protection), 1) << protection;
    // The machine and the way back must not share their setup: the machine has no exit buff, and
    // the portal below has no lair character buff.
    EXPECT_EQ(Hub::buff(machines[0], "Buff_Rogue_Portal_Exit"), nullptr);
    // The way back: a portal of type 25 into "ArenaModePortal".
    const std::vector<G::CActor*> portals = Hub::actorsOf(SubLair::kPortal);
    ASSERT_EQ(portals.size(), 1u);
    EXPECT_FLOAT_EQ(portals[0]->getPosition().x, 9.0f);
    const G::CBuff* exit = Hub::buff(portals[0], "Buff_Rogue_Portal_Exit");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->getIntParam1(), 25);
    EXPECT_EQ(uint32_t(exit->getIntParam3()), hashFnv1a("ArenaModePortal"));
    EXPECT_EQ(Hub::stacks(portals[0], "Buff_LairNPC"), 0);
}

TEST(SubLair, TheViewerAndTheThreePortalsStandAtTheirSpots)
{
    Hub hub;
    ASSERT_NE(hub.start(SubLair::kStations), nullptr);
    ASSERT_NE(hub.start(SubLair::kPortals), nullptr);
    const std::vector<G::CActor*> viewers = Hub::actorsOf(SubLair::kStatViewer);
    ASSERT_EQ(viewers.size(), 1u);
    EXPECT_FLOAT_EQ(viewers[0]->getPosition().x, 6.0f);
    // These are the fourth to sixth positions from the hub's constructor, in the order of kBiomes.
    // The portal types follow the same order.
    const float xs[] = {12.0f, 15.0f, 18.0f};
    const int32_t types[] = {22, 23, 24};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(SubLair::kBiomes[i].mpTriggerActor);
        const std::vector<G::CActor*> portal = Hub::actorsOf(SubLair::kBiomes[i].mpTriggerActor);
        ASSERT_EQ(portal.size(), 1u);
        EXPECT_FLOAT_EQ(portal[0]->getPosition().x, xs[i]);
        const G::CBuff* pseudo = Hub::buff(portal[0], "Buff_Rogue_Pseudo_Portal");
        ASSERT_NE(pseudo, nullptr);
        EXPECT_EQ(pseudo->getIntParam1(), types[i]);
        EXPECT_EQ(Hub::stacks(portal[0], "Buff_Rogue_GuideToBestower"), 1);
    }
}

TEST(SubLair, ArrivingHeroesTakeTheSpawnSpotsInTurnAndStartWithoutCoins)
{
    // Five heroes for four spots make the counter wrap. The start has used up 1 to 4, so the first
    // hero stands at x 10 again and so does the fifth.
    Hub hub(5);
    ASSERT_NE(hub.start(SubLair::kRuleSet), nullptr); // its start takes spots 1 to 4
    const float xs[] = {10.0f, 20.0f, 30.0f, 40.0f, 10.0f};
    for (size_t i = 0; i < hub.mHeroes.size(); ++i) {
        SCOPED_TRACE(i);
        G::CActor* hero = hub.mHeroes[i];
        // The stat must hold something before the arrival, or the 0 expected afterwards would
        // prove nothing. A missing component is passed over here and fails at the assertion
        // further down.
        if (CPlayerInfo* info = PlayerInfo::find(hero))
            info->mRunStats.setValue(0, 0, 25.0f);
        hub.ready(hero);
        EXPECT_FALSE(Hub::dead(hero));
        EXPECT_FLOAT_EQ(hero->getPosition().x, xs[i]);
        EXPECT_EQ(Hub::variable(LairHelpers::kScriptVar_HeroesPresent), int32_t(i + 1));
        EXPECT_EQ(Hub::stacks(hero, "Buff_InHomeLair"), 1);
        const CPlayerInfo* info = PlayerInfo::find(hero);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->mRunStats.getValue(0, 0), 0.0f);
    }
}

// A player who leaves is no longer counted; on the authority nobody else is
// sent away.
TEST(SubLair, ALeavingPlayerIsCountedOut)
{
    Hub hub(2);
    ASSERT_NE(hub.start(SubLair::kRuleSet), nullptr);
    for (G::CActor* hero : hub.mHeroes)
        hub.ready(hero);
    EXPECT_EQ(Hub::variable(LairHelpers::kScriptVar_HeroesPresent), 2);
    // A marker: a departure sets this index to -1, so finding 3 afterwards shows that none was
    // begun.
    LevelVariables::setInt(kRogueVar_CurrentRoomSequenceIndex, 3);
    // The event takes the id by address, so it is kept in a local that outlives both the publish
    // and the flush.
    const uint64_t id = G::getWorldId(hub.mHeroes[1]);
    Kiv::Base::gGameEventBus.publish(G::SessionEvents::kOnPrePlayerLeave, "uuid", &id, uint8_t(0));
    G::ActionQueue::flush();
    // The second hero's actor is still in the world; the count drops because of the event alone.
    EXPECT_EQ(Hub::variable(LairHelpers::kScriptVar_HeroesPresent), 1);
    EXPECT_EQ(Hub::variable(kRogueVar_CurrentRoomSequenceIndex), 3) << "the host has not left";
    EXPECT_EQ(Hub::stacks(hub.mHeroes[0], "Buff_Vonnel"), 1);
}

TEST(SubLair, TrophiesOfCompleteBiomesStandOncePerVisit)
{
    const struct {
        const char* what;
        std::vector<uint32_t> won;
        std::vector<const char*> trophies;
    } rows[] = {
        {"nothing won", {}, {}},
        {"docks one and two", {345, 346}, {}},
        {"docks one to three", {345, 346, 347}, {"*Sublair_Setpiece_Zorva*"}},
        {"all nine", {345, 346, 347, 348, 349, 350, 351, 352, 353},
         {"*Sublair_Setpiece_Zorva*", "*Sublair_Setpiece_Sewers*", "*Sublair_Setpiece_City*"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A new hub for each row is a new visit, so trophies of one row cannot satisfy or spoil
        // the next.
        Hub hub;
        setArenaWins(row.won); // read when the rule set is built
        ASSERT_NE(hub.start(SubLair::kRuleSet), nullptr);
        hub.raise(SubLair::LogicEvent_SubLairSetpieces);
        // The second raise must add nothing, which the count of one per trophy below confirms.
        hub.raise(SubLair::LogicEvent_SubLairSetpieces);
        size_t total = 0;
        for (const SubLair::Biome& biome : SubLair::kBiomes) {
            const std::vector<G::CActor*> trophies = Hub::actorsOf(biome.mpTrophy);
            // The names are compared as text, because equal strings in the two tables need not
            // share an address.
            const bool expected = std::find_if(row.trophies.begin(), row.trophies.end(), [&](const char* name) {
                                      return std::string(name) == biome.mpTrophy;
                                  }) != row.trophies.end();
            EXPECT_EQ(trophies.size(), expected ? 1u : 0u) << biome.mpTrophy;
            for (G::CActor* trophy : trophies)
                EXPECT_FLOAT_EQ(trophy->getPosition().x, 10.0f) << "at the first spawn spot";
            total += trophies.size();
        }
        // Catches an expected trophy that belongs to no biome: the loop above would never look for
        // it, but the total would then fall short.
        EXPECT_EQ(total, row.trophies.size());
    }
}

// The portal volume, on the authority and on a client: which of the two
// heroes gets the biome's button and which the waiting notice; leaving the
// volume takes it away at once, and standing still in it keeps it.
TEST(SubLair, APortalVolumeGivesTheHostItsButtonAndTheOthersTheNotice)
{
    // The hero column is an index into the hub's heroes, with 2 standing for the stranger. On the
    // authority the second hero gets the button as well, so the notice appears in a single case,
    // the client looking at another player's hero.
    const struct {
        const char* what;
        bool authority;
        int hero;
        const char* gets;
    } rows[] = {
        {"authority, the host's hero", true, 0, "button"},
        {"authority, another hero (local player 0 is in play)", true, 1, "button"},
        {"client, its own hero", false, 0, "button"},
        {"client, another player's hero", false, 1, "notice"},
        {"an actor that is no hero", true, 2, "nothing"},
    };
    for (const SubLair::Biome& biome : SubLair::kBiomes)
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(biome.mpInteractable) + ": " + row.what);
            Hub hub(2, row.authority);
            // A bare actor without the hero's buff, flags or player info, so neither the button
            // nor the notice may land on it.
            G::CActor* stranger = hub.mWorld.addActor(0, {5.0f, 0.0f, 5.0f});
            hub.bringIntoPlay();
            G::CActor* actor = row.hero < 2 ? hub.mHeroes[size_t(row.hero)] : stranger;
            G::CLevelLogic* logic = hub.start(biome.mpInteractable);
            ASSERT_NE(logic, nullptr);
            const std::string gets = row.gets;
            // Five overlaps 0.1 s apart span 0.5 s, longer than the button's 0.2 s, so it survives
            // only by being renewed. The single stack expected below also shows that renewing does
            // not pile it up.
            for (int overlap = 0; overlap < 5; ++overlap) {
                hub.volume(logic, G::LevelEvents::kOnVolumeInside, actor);
                hub.runFor(0.1f);
            }
            EXPECT_EQ(Hub::stacks(actor, biome.mpButtonBuff), gets == "button" ? 1 : 0);
            EXPECT_EQ(Hub::stacks(actor, SubLair::kWaitingBuff), gets == "notice" ? 1 : 0);
            hub.volume(logic, G::LevelEvents::kOnVolumeExit, actor);
            EXPECT_EQ(Hub::stacks(actor, biome.mpButtonBuff), 0);
            EXPECT_EQ(Hub::stacks(actor, SubLair::kWaitingBuff), 0);
            // Without further overlaps the button runs out after 0.2 s.
            hub.volume(logic, G::LevelEvents::kOnVolumeInside, actor);
            hub.runFor(0.3f);
            EXPECT_EQ(Hub::stacks(actor, biome.mpButtonBuff), 0);
            EXPECT_EQ(Hub::stacks(actor, SubLair::kWaitingBuff), 0);
        }
}

TEST(SubLair, ADepartureLocksTheHeroesAndSwitchesIntoTheBiomesRun)
{
    for (const SubLair::Biome& biome : SubLair::kBiomes) {
        SCOPED_TRACE(biome.mpRunLogic);
        Hub hub(2);
        hub.bringIntoPlay();
        // Listens from before the start, so a switch made too early would be recorded and fail the
        // check for an empty list.
        Testing::SwitchListener switches;
        // Needed because an unset index also reads as -1; from 4, the -1 below can only come from
        // the departure. It is checked before any time has passed.
        LevelVariables::setInt(kRogueVar_CurrentRoomSequenceIndex, 4);
        ASSERT_NE(hub.start(biome.mpRunLogic), nullptr);
        EXPECT_EQ(Hub::variable(kRogueVar_CurrentRoomSequenceIndex), -1);
        hub.runFor(0.6f);
        for (G::CActor* hero : hub.mHeroes) {
            EXPECT_EQ(Hub::stacks(hero, "Buff_LockMovement"), 1);
            EXPECT_EQ(Hub::stacks(hero, "Buff_Rogue_Portal_PreventPortalUsage"), 1);
            const G::CBuff* lock = Hub::buff(hero, "Buff_Rogue_Portal_PreventPortalUsage");
            ASSERT_NE(lock, nullptr);
            // The hold reads 2 s, longer than the 0.8 s in which the switch has to come.
            EXPECT_NEAR(lock->getDuration(), 2.0f, 1e-4f);
            for (const char* held : {"Buff_LockMovement", "Buff_PlayerFacing_DisableDash",
                                     "Buff_QueueRoomTransitionAbility"})
                EXPECT_EQ(Hub::stacks(hero, held), 1) << held;
        }
        EXPECT_TRUE(switches.mModes.empty()) << "the fade comes first";
        // Together with the 0.6 s above this brackets the switch: not yet at 0.6 s, exactly one by
        // 0.8 s.
        hub.runFor(0.2f);
        ASSERT_EQ(switches.mModes.size(), 1u);
        EXPECT_EQ(switches.mModes[0], biome.mpRunMode);
    }
}

TEST(SubLair, TheWayBackLeadsIntoTheLairOfTheProfilesStageAndEndsTheRuleSet)
{
    // One stage inside the range and one beyond it, so the limit at lair 8 is also shown through a
    // real departure.
    for (const auto& [stat, mode] : {std::pair{3.0f, "*GameMode_HomeLair_3*"}, std::pair{12.0f, "*GameMode_HomeLair_8*"}}) {
        SCOPED_TRACE(mode);
        Hub hub;
        Testing::SwitchListener switches;
        // Written for each pass, since the previous hub's destructor set the stage back to 0.
        GameStateRecord::instance()->mLifetime.mStats.setValue(257, 0, stat);
        ASSERT_NE(hub.start(SubLair::kRuleSet), nullptr);
        hub.raise(RoguePortals::LogicEvent_Transition_HomeLair);
        hub.runFor(0.6f);
        EXPECT_TRUE(switches.mModes.empty());
        hub.runFor(0.2f);
        ASSERT_EQ(switches.mModes.size(), 1u);
        EXPECT_EQ(switches.mModes[0], mode);
        // A second request after the switch. The full second that follows is longer than the 0.8 s
        // the first departure needed, so another switch would have shown up by then.
        hub.raise(RoguePortals::LogicEvent_Transition_HomeLair);
        hub.runFor(1.0f);
        EXPECT_EQ(switches.mModes.size(), 1u) << "the rule set has ended";
    }
}

} // namespace
} // namespace Kiv::Solvane
