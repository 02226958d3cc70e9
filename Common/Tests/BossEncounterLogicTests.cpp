// The boss encounters on a headless chapter level (the final boss's own
// fight is BossMorthaneTests'): "Rogue_MirefangCinematic" answers the swamp boss's growls with three wave launchers and its ambush
// set-up with the crossing's level variables, and nothing else.
#include "Common/Behaviors/BlockFactoryOf.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/EncounterSpawner.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Mirefang.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Morthane.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_TandW.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Zorva.h"
#include "Common/DesignData/CompanionValues.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/LevelLogic/RoomEncounterLogic.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Morthane_Bossfight.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Blocks/AreaEffects.h"
#include "KivBase/Math/Random.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Actions/HudActions.h"
#include "Common/Behaviors/GameBlocks.h"
#include "Common/Helpers/BossRoomHelpers.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Helpers/PlayerSpawn.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Helpers/ShotHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/BossBarCount.h"
#include "Common/Tests/EventListener.h"
#include "Common/Tests/ResponseLines.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLevelLogicTriggerVolume.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LiveInstances.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Math::Vector3;
namespace G = Kiv::Gameplay;

// One actor that spawnPlain made on behalf of a level logic. The raw pointer is for actors a test
// knows to be alive; where a flow may have destroyed the actor itself, as Zorva's flow does with
// its guide, mHandle has to be resolved before the pointer is touched.
struct Spawned {
    CActor* mpActor;
    // The id the spawn was asked for, which the lookups compare with hashFnv1a of an actor's name.
    uint32_t mDefinition;
    Vector3 mFacing;
    G::WeakHandle mHandle; // gone once a flow destroys the actor
};
// The list is static because the spawn factory is a plain function with no fixture to write to. It
// therefore outlives a test, and the fixture empties it both before and after each one.
std::vector<Spawned>& spawned()
{
    static std::vector<Spawned> actors;
    return actors;
}

// A plain actor with a buff set where the record places it.
G::Component* spawnPlain(const uint32_t*, const void* record)
{
    const auto* params = static_cast<const G::ActorSpawnParams*>(record);
    // A spawn without a parameter record makes no actor and leaves no entry, so what the tests
    // count are spawns that named a definition and a place.
    auto* actor = params ? G::componentAs<CActor>(G::spawnComponent(CActor::sTypeIndex, nullptr)) : nullptr;
    if (!actor)
        return nullptr;
    actor->setTransformFromFacing(params->mPosition, params->mFacing);
    // The buff set has to be there before the actor is handed back: the logics give buffs to what
    // they spawn, and holds() and buffOn() look in this set.
    G::createComponent(actor, G::CBuffSet::sTypeIndex);
    // Entries are appended, so the list keeps the order of the spawns. The wall tests rely on that
    // order to tell centre actors from segment actors.
    spawned().push_back({actor, params->mDefinitionId, params->mFacing, G::WeakHandle(actor)});
    return actor;
}

// Answers false for a null actor and for an actor without a buff set, as well as for one that
// lacks the buff, so it can be called straight on the result of a lookup.
bool holds(CActor* actor, const char* buff)
{
    const G::CBuffSet* set = actor ? G::findBuffSet(actor) : nullptr;
    return set && set->hasBuff(hashFnv1a(buff));
}

// The volume's enter event for an actor destroyed before it arrives: the
// event's actor no longer resolves.
void enterDestroyed(Testing::RogueFlowWorld& flow, G::WeakHandle& volume)
{
    auto* logic = G::componentAs<G::CLevelLogic>(volume.resolve());
    // A failed ASSERT in here leaves this helper and not the test that called it; the caller goes
    // on with its own checks.
    auto* actor = G::componentAs<CActor>(G::spawnComponent(CActor::sTypeIndex, nullptr));
    ASSERT_NE(logic, nullptr);
    ASSERT_NE(actor, nullptr);
    // The actor is flagged as a hero, so that if the volume does nothing, the reason is that the
    // actor is gone and not that it was no hero.
    G::changeWorldFlags(actor, 1, true);
    G::LevelEventArgs arguments;
    // The handle is taken while the actor still exists. The event then carries a handle that was
    // good once and has gone stale, which is a different input from an event with no actor.
    arguments.mActorA.set(actor);
    actor->destroy(0);
    // The destroy shows in the handle after a frame. The assertion below makes sure of it, because
    // an event fired earlier could still reach a live actor.
    flow.frame(0.05f);
    ASSERT_EQ(arguments.mActorA.resolve(), nullptr);
    // Fired on this volume's logic alone, so other logics on the level don't hear the entry.
    logic->fire(G::CLevelLogicTriggerVolume::kOnTriggerVolumeEnter, &arguments);
    flow.frame(0.05f);
}

// A hero lying dead (the hero flag and the dead flag).
CActor* addDeadHero()
{
    auto* hero = G::componentAs<CActor>(G::spawnComponent(CActor::sTypeIndex, nullptr));
    if (!hero)
        return nullptr;
    // The set-up follows that of the living heroes, with the same team and state flags, so that
    // the dead flag added last is what sets this actor apart. The caller has to see to its
    // destruction.
    hero->mTeam = 1;
    G::createComponent(hero, G::CBuffSet::sTypeIndex);
    G::changeWorldFlags(hero, G::ActorQuery::kStateFlag0 | G::ActorQuery::kStateFlag5 | G::ActorQuery::kStateFlag17, true);
    G::changeWorldFlags(hero, G::kActorFlagDead, true);
    return hero;
}

// Returns the buff itself, for tests that read its parameters, instigator or duration. hasBuff
// writes the id of the buff it found, and that id leads to the instance; a null actor, a missing
// set or a missing buff all give null.
const G::CBuff* buffOn(CActor* actor, const char* buff)
{
    G::CBuffSet* set = actor ? G::findBuffSet(actor) : nullptr;
    uint64_t id = 0;
    if (!set || !set->hasBuff(hashFnv1a(buff), &id))
        return nullptr;
    return set->findByNetId(id);
}

void placeLocator(uint32_t name, float x, float z)
{
    // Without a live level or its locator set the call does nothing and reports nothing, so a test
    // notices only by the spawns that don't come.
    G::CLevel* level = G::CLevel::findLive();
    G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    if (!locators)
        return;
    // An identity rotation with the place in the last row: elements 12 and 14 are x and z, and the
    // height in element 13 stays 0. Locator checks can therefore compare x and z directly.
    Kiv::Math::Matrix4 at{};
    at.m[0] = at.m[5] = at.m[10] = at.m[15] = 1.0f;
    at.m[12] = x;
    at.m[14] = z;
    locators->setLocator(name, at, 0, true);
}

void placeLocator(const char* name, float x, float z) { placeLocator(hashFnv1a(name), x, z); }

// The swamp room's lanes: north-south ones 20 apart in z, east-west ones 20
// apart in x.
void placeLanes()
{
    // Lane 3, for example, runs from (6, 10) to (6, -10) in x and z. Both ends share their x, so a
    // wave sent along it faces exactly along z, which the growl test depends on.
    for (uint32_t i = 0; i < BossRoomHelpers::kNorthSouthLanes; ++i) {
        placeLocator(BossRoomHelpers::northSouthLane(i).mFirst, float(i) * 2.0f, 10.0f);
        placeLocator(BossRoomHelpers::northSouthLane(i).mSecond, float(i) * 2.0f, -10.0f);
    }
    // The same turned by a quarter: lane 3 runs from (-10, 6) to (10, 6), so its direction has no
    // z part.
    for (uint32_t i = 0; i < BossRoomHelpers::kEastWestLanes; ++i) {
        placeLocator(BossRoomHelpers::eastWestLane(i).mFirst, -10.0f, float(i) * 2.0f);
        placeLocator(BossRoomHelpers::eastWestLane(i).mSecond, 10.0f, float(i) * 2.0f);
    }
}

// The wave buffs are the swamp boss's own content; until it links them the
// test links markers of their names (once, and only where none is linked).
void linkWaveBuffsWhereMissing()
{
    // The records are static because linking puts their own addresses into the global definition
    // list, which is walked through mpNext long after this function has returned.
    static G::BuffDefinitionRecord records[] = {{"Buff_Wave_Common", &markerBuffThunk, nullptr},
                                                {"Buff_Wave_Hard", &markerBuffThunk, nullptr}};
    for (G::BuffDefinitionRecord& record : records) {
        // The walk looks for the record itself, which an earlier test may have linked, and for any
        // other record of the same name. Either one counts as linked, so running this before every
        // test adds a record at most once.
        bool linked = false;
        for (const G::BuffDefinitionRecord* r = G::getBuffDefinitionList(); r; r = r->mpNext)
            linked = linked || r == &record || std::strcmp(r->mpName, record.mpName) == 0;
        if (!linked)
            G::linkBuffDefinition(&record);
    }
}

// The base of the world fixtures here: a headless level with a session, the buffs the boss flows
// name, and spawn factories that turn every encounter spawn into a plain recorded actor. A test
// places its locators, instantiates a logic by name and then drives it with events and frames.
class BossEncounterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mFlow.ready());
        spawned().clear();
        // The descriptors make the buff names known to the world, while the linking below supplies
        // the definitions behind them. Both come before the fold and before any logic starts.
        ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors({{MorthaneFight::kPhase1, 0, 1, false, true},
                                                       {MorthaneFight::kHardMode, 0, 1, false, true},
                                                       {MorthaneFight::kAstral, 0, 1, false, true},
                                                       {"Buff_Wave_Common", 0, 1, false, true},
                                                       {"Buff_Wave_Hard", 0, 1, false, true}}));
        linkWaveBuffsWhereMissing();
        // The fold comes after the linking so that it takes in the marker records added just
        // above. A fixture that links more buffs has to fold again, as the derived ones do.
        G::foldBuffDefinitions();
        G::CGameSession* session = mFlow.world().addSession();
        ASSERT_NE(session, nullptr);
        session->setLevel(G::CLevel::findLive());
        G::ArchetypeRegistry* registry = G::getArchetypeRegistry();
        ASSERT_NE(registry, nullptr);
        // Both archetypes lead to spawnPlain, so whichever of them a logic uses for its spawns,
        // the actor ends up in the recorded list.
        registry->registerFactory(EncounterSpawner::kArchetype_EncounterEnemy, &spawnPlain);
        registry->registerFactory(Archetype::kStrictActor, &spawnPlain);
    }
    // The world is a member and goes after this call, so entries left in the static list would
    // point at actors of a world that no longer exists.
    void TearDown() override { spawned().clear(); }

    Testing::RogueFlowWorld mFlow{"Rooftops", 5};
};

TEST_F(BossEncounterTest, GrowlsSpawnThreeLaunchersWithTheirLeadTimeAndTheBossAsInstigator)
{
    // One growl: the buff its launchers must carry, the other growl's buff that they must not, and
    // the lead time in seconds expected in the buff's first float parameter.
    struct Case {
        const char* name;
        uint32_t event;
        const char* buff;
        const char* other;
        float lead;
    };
    const Case cases[] = {
        {"common", MirefangEncounter::kGrowlWavesCommon, "Buff_Wave_Common", "Buff_Wave_Hard", 0.8f},
        {"hard", MirefangEncounter::kGrowlWavesHard, "Buff_Wave_Hard", "Buff_Wave_Common", 0.6f},
    };
    placeLanes();
    // The draws are seeded so that every run of the test sees the same random choices.
    Kiv::Testing::EnemyStage::SeededDraws draws(1);
    G::WeakHandle logic = mFlow.instantiate(MirefangEncounter::kName);
    ASSERT_TRUE(logic.resolve());
    mFlow.frame(0.05f);
    // The default of -1 tells a variable that was never set from one set to 0; here the logic has
    // to have written the 0 itself.
    EXPECT_EQ(mFlow.levelInt(LevelVariables::kMirefangFlagVariable, -1), 0) << "allies are hurt from the start";
    EXPECT_TRUE(ShotHelpers::allyDamageEnabled());
    auto* boss = G::componentAs<CActor>(G::spawnComponent(CActor::sTypeIndex, nullptr));
    ASSERT_NE(boss, nullptr);
    boss->mTeam = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each growl so that the count of three below belongs to this growl and not to
        // the two together.
        spawned().clear();
        G::LevelEventArgs arguments;
        // The event's first actor is the boss who growled; the launchers' instigator id is checked
        // against him further down.
        arguments.mActorA = G::WeakHandle(boss);
        G::CLevelLogic::fireOnAll(c.event, &arguments);
        mFlow.frame(0.05f);
        ASSERT_EQ(spawned().size(), 3u);
        for (const Spawned& wave : spawned()) {
            EXPECT_EQ(wave.mDefinition, hashFnv1a(MirefangEncounter::kWaveActor));
            const G::CBuff* launcher = buffOn(wave.mpActor, c.buff);
            ASSERT_NE(launcher, nullptr);
            EXPECT_FLOAT_EQ(launcher->getFloatParam1(), c.lead);
            EXPECT_EQ(launcher->getInstigatorId(), G::getWorldId(boss));
            EXPECT_FALSE(holds(wave.mpActor, c.other));
            // Along its lane: a unit step on one ground axis.
            const Vector3 f = wave.mpActor->getForward();
            // The sum of the absolute parts is 1 only for a unit vector along one axis. A diagonal
            // of length 1 would give about 0.707 + 0.707 = 1.414 and fail.
            EXPECT_NEAR(std::fabs(f.x) + std::fabs(f.z), 1.0f, 1e-3f);
        }
    }
}

TEST_F(BossEncounterTest, TheAmbushSetUpQueuesTheAmbushOnTheBossWhoRaisedIt)
{
    G::WeakHandle logic = mFlow.instantiate(MirefangEncounter::kName);
    ASSERT_TRUE(logic.resolve());
    mFlow.frame(0.05f);
    auto* boss = G::componentAs<CActor>(G::spawnComponent(CActor::sTypeIndex, nullptr));
    // The bystander is never named in the event. He shows that the logic queues the ability on the
    // actor the event carries and not on whatever actor it finds.
    auto* bystander = G::componentAs<CActor>(G::spawnComponent(CActor::sTypeIndex, nullptr));
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(bystander, nullptr);
    // The queue takes the ability's name hash as a signed number, hence the cast; the bits are the
    // same.
    const auto ambush = static_cast<int32_t>(hashFnv1a("Mirefang_Ambush"));
    G::LevelEventArgs arguments;
    arguments.mActorA = G::WeakHandle(boss);
    G::CLevelLogic::fireOnAll(MirefangEncounter::kAmbushSetup, &arguments);
    // Asked right after the event with no frame between: the ability must be queued while the
    // event is being handled.
    EXPECT_TRUE(G::CQueuedAbility::isQueuedOrRunning(boss, ambush));
    EXPECT_FALSE(G::CQueuedAbility::isQueuedOrRunning(bystander, ambush));
}

TEST_F(BossEncounterTest, AllyDamageFollowsTheSwitchAndHoldsWithoutIt)
{
    // Asked before anything has written the variable, so this is the answer for a level that
    // doesn't know the switch at all.
    EXPECT_TRUE(ShotHelpers::allyDamageEnabled()) << "no switch";
    const struct {
        int32_t value;
        bool enabled;
    } cases[] = {{0, true}, {1, false}, {-1, false}};
    // Only 0 leaves ally damage on. The -1 is there because a test for "greater than 0" would pass
    // the other two rows and fail this one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        mFlow.world().setLevelInt(LevelVariables::kMirefangFlagVariable, c.value);
        EXPECT_EQ(ShotHelpers::allyDamageEnabled(), c.enabled);
    }
}

TEST_F(BossEncounterTest, TheLogicAnswersOnlyItsOwnEvents)
{
    G::WeakHandle logic = mFlow.instantiate(MirefangEncounter::kName);
    ASSERT_TRUE(logic.resolve());
    mFlow.frame(0.05f);
    // Events of another boss, an id hashed from the bare growl name instead of the growl's own
    // constant, and an event of Mirefang's that spawns nothing. A match on any of them would show
    // as a launcher in the spawn list.
    for (const uint32_t event : {MorthaneEncounter::kPhase2Transition, MorthaneFight::kMeditateDone,
                                 hashFnv1a("MirefangGrowlWavesCommon"), MirefangEncounter::kEnraged}) {
        mFlow.raiseOnAll(event);
        mFlow.frame(0.05f);
    }
    EXPECT_TRUE(spawned().empty());
}


namespace SewersRoom {

// Keys of level variables that belong to this test. The counter logic raises them, and the test
// sets them to 0 first.
constexpr uint32_t kVictories = 0x5e3a0001;
constexpr uint32_t kEnds = 0x5e3a0002;

// Counts the boss victories and the encounter ends every logic hears.
void buildCounter(G::CLevelLogic* logic)
{
    G::ScratchArena scope;
    // The callbacks and their steps are built while this scratch scope is open on the logic's own
    // arena, and it is closed after the last of them.
    G::ScratchArena::open(&scope, &logic->mArena);
    RogueSteps::append(G::createCallback<G::LevelLogicCallback_Custom>(logic, BossEvents::RogueEvent_OnBossDefeated),
                       RogueSteps::addLevelInt(kVictories, 1));
    RogueSteps::append(
        G::createCallback<G::LevelLogicCallback_Custom>(logic, RoomEncounterIds::RogueEvent_OnEncounterLogicEnded),
        RogueSteps::addLevelInt(kEnds, 1));
    G::ScratchArena::close(&scope);
}

} // namespace SewersRoom

TEST_F(BossEncounterTest, TheSewersRoomSpawnsMirefangAndHisDeathEndsTheFightOnce)
{
    ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors({{"Buff_Boss_Mirefang_Persistent", 0, 1, false, true},
                                                   {"Buff_Boss_Narrative_TeleportOut", 0, 1, false, true}}));
    G::LevelLogicDefinitionRegistry::registerDefinition(0x5e3a0000, &SewersRoom::buildCounter);
    auto* counter = G::componentAs<G::CLevelLogic>(G::createComponent(mFlow.world().mpLevel, G::CLevelLogic::sTypeIndex));
    ASSERT_NE(counter, nullptr);
    // The definition has to be registered before this start, which names it by the same number.
    counter->start(nullptr, 0x5e3a0000);
    // Both counts start from a written 0. Read back with a default of -1, they then tell "heard
    // nothing" from "the variable isn't there".
    mFlow.world().setLevelInt(SewersRoom::kVictories, 0);
    mFlow.world().setLevelInt(SewersRoom::kEnds, 0);
    // Placed before the logic is instantiated, and away from the origin, so that a boss who
    // ignored the locator would fail the position checks.
    placeLocator(MirefangEncounter::kBossSpawnLocator, 3.0f, 7.0f);
    mFlow.world().setModeFlag(GameModeCompanion::kChapterCompletion, true);

    G::WeakHandle logic = mFlow.instantiate(MirefangEncounter::kName);
    ASSERT_TRUE(logic.resolve());
    // He enters after the intro (1 s without lines); the room has no place
    // for the ally.
    for (int i = 0; i < 24; ++i)
        mFlow.frame(0.05f);
    // The 24 frames of 0.05 s make 1.2 s, which is past the 1 s of intro. A count of exactly one
    // also shows that nothing else was spawned through the recorded factories.
    ASSERT_EQ(spawned().size(), 1u) << "one boss, once";
    CActor* boss = spawned().front().mpActor;
    EXPECT_EQ(spawned().front().mDefinition, hashFnv1a(MirefangEncounter::kBossActor));
    EXPECT_NEAR(boss->getPosition().x, 3.0f, 1e-4f);
    EXPECT_NEAR(boss->getPosition().z, 7.0f, 1e-4f);
    // spawnPlain sets no team, so this says that the flow leaves the team alone.
    EXPECT_EQ(boss->mTeam, 0);
    EXPECT_FALSE(holds(boss, "Buff_Boss_Mirefang_Persistent")) << "his own record gives it";
    EXPECT_FALSE(holds(boss, "Buff_Boss_Narrative_TeleportOut"));
    // One more frame after he has entered, to catch a flow that would spawn him again each time it
    // runs.
    mFlow.frame(0.05f);
    EXPECT_EQ(spawned().size(), 1u);
    EXPECT_EQ(mFlow.levelInt(SewersRoom::kVictories, -1), 0);

    // His death's event, then (the slow motion, the adds' end, the victory
    // line) the end scene: the victory once (the chapter flow clears the
    // room on it; the encounter raises no end of its own) and the marker his
    // death waits for; the logic stays.
    mFlow.raiseOnAll(MirefangEncounter::kDefeated);
    for (int i = 0; i < 200; ++i)
        mFlow.frame(0.05f);
    // The 200 frames cover 10 s, enough for the whole end scene. The count is read at the end so
    // that a second victory raised late would still be seen.
    EXPECT_EQ(mFlow.levelInt(SewersRoom::kVictories, -1), 1);
    EXPECT_EQ(mFlow.levelInt(SewersRoom::kEnds, -1), 0);
    EXPECT_TRUE(holds(boss, "Buff_Boss_Narrative_TeleportOut"));
    EXPECT_TRUE(logic.resolve());
    // The running logic is stopped first, then the counter, then the boss; the last frame lets the
    // destruction take effect before the fixture goes.
    if (auto* running = G::componentAs<G::CLevelLogic>(logic.resolve()))
        running->destroy(0);
    counter->destroy(0);
    boss->destroy(0);
    mFlow.frame(0.05f);
}

TEST_F(BossEncounterTest, ASewersRoomWithoutTheBossLocatorSpawnsNothingAndWaits)
{
    G::WeakHandle logic = mFlow.instantiate(MirefangEncounter::kName);
    ASSERT_TRUE(logic.resolve());
    for (int i = 0; i < 5; ++i)
        mFlow.frame(0.05f);
    EXPECT_TRUE(spawned().empty());
    EXPECT_TRUE(logic.resolve()) << "the flow waits for a death event";
    // Pins the constant to the hash of the locator's name in the level, so a changed spelling on
    // either side fails here.
    EXPECT_EQ(MirefangEncounter::kBossSpawnLocator, hashFnv1a("MirefangBossSpawnLocator_TTZi22"));
    if (auto* running = G::componentAs<G::CLevelLogic>(logic.resolve()))
        running->destroy(0);
}


// ---- the two-boss and Zorva room flows ----------------------------------

namespace RoomFlows {

constexpr uint32_t kEnemiesDefeated = 0x5e3a0011;
constexpr uint32_t kPostFights = 0x5e3a0012;
constexpr uint32_t kPaused = 0x5e3a0013;
// Becomes 1 when a second-phase start finds kPaused already at 1. If the pause comes after the
// start, it stays at what the test wrote.
constexpr uint32_t kPausedBeforePhaseTwo = 0x5e3a0014;
constexpr uint32_t kSlideStops = 0x5e3a0015;
constexpr uint32_t kPhaseTwoStarts = 0x5e3a0016;

// Counts what the flows raise for the chapter flow and the second phase's
// starts, and notes whether the narrative pause came before the first.
void buildCounter(G::CLevelLogic* logic)
{
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    RogueSteps::append(G::createCallback<G::LevelLogicCallback_Custom>(logic, TandWEncounter::kNarrativePauseOn),
                       RogueSteps::setLevelInt(kPaused, 1));
    // Kept in a variable because two steps go onto this one callback: the check whether the pause
    // has come, then the count of the starts.
    G::LevelLogicCallback* phaseTwo =
        G::createCallback<G::LevelLogicCallback_Custom>(logic, TandWEncounter::kStartPhaseTwo);
    RogueSteps::append(
        phaseTwo,
        RogueSteps::ifThen(RogueSteps::compareLevelInt(kPaused, RogueSteps::kCompareEqual, 1),
                           (RogueSteps::StepList() << RogueSteps::setLevelInt(kPausedBeforePhaseTwo, 1)).take()));
    RogueSteps::append(phaseTwo, RogueSteps::addLevelInt(kPhaseTwoStarts, 1));
    RogueSteps::append(G::createCallback<G::LevelLogicCallback_Custom>(logic, TandWEncounter::kAllEnemiesDefeated),
                       RogueSteps::addLevelInt(kEnemiesDefeated, 1));
    RogueSteps::append(G::createCallback<G::LevelLogicCallback_Custom>(logic, TandWEncounter::kBossPostFight),
                       RogueSteps::addLevelInt(kPostFights, 1));
    RogueSteps::append(G::createCallback<G::LevelLogicCallback_Custom>(logic, TandWEncounter::kElectricSlideStop),
                       RogueSteps::addLevelInt(kSlideStops, 1));
    G::ScratchArena::close(&scope);
}

// Reads a variable of the logic instance itself, while mFlow.levelInt reads one of the level; the
// flows use both kinds. It gives -1 when the logic is gone or the variable was never written, so a
// check for 0 needs a written 0.
int32_t ownInt(G::WeakHandle handle, uint32_t key)
{
    auto* logic = G::componentAs<G::CLevelLogic>(handle.resolve());
    const void* stored = logic ? logic->mVariables.find(key, false) : nullptr;
    int32_t value = -1;
    // The store hands out untyped memory, so the value is copied out byte by byte instead of being
    // read through a cast pointer.
    if (stored)
        std::memcpy(&value, stored, sizeof value);
    return value;
}

// The nth actor spawned with this definition, counted from 0, or null.
CActor* spawnedOf(const char* actor, size_t nth = 0)
{
    // The count goes down only on a match, because the name is compared first. With nth = 1 the
    // first match sees 1, lowers it to 0 and is passed over; the second match sees 0 and is
    // returned.
    for (const Spawned& entry : spawned())
        if (entry.mDefinition == hashFnv1a(actor) && nth-- == 0)
            return entry.mpActor;
    return nullptr;
}

// Counts spawns and not living actors: an actor the flow has destroyed since still counts until
// the list is emptied.
size_t countOf(const char* actor)
{
    size_t count = 0;
    for (const Spawned& entry : spawned())
        count += entry.mDefinition == hashFnv1a(actor) ? 1 : 0;
    return count;
}

// The hero's statistic in the run's set, the one the flows count in.
float runStat(CActor* hero, uint32_t stat)
{
    const CPlayerInfo* info = hero ? PlayerInfo::getOrCreate(hero) : nullptr;
    return info ? info->mRunStats.getValue(stat, 0) : -1.0f;
}

// The flags are packed eight to a byte, lowest bit first. Flag 31 is in byte 31 / 8 = 3 at bit 31
// % 8 = 7, so its mask is 0x80.
bool narrativeFlag(int32_t n)
{
    const GameStateRecord* record = GameStateRecord::instance();
    return record && (record->mLifetime.mNarrative.mBits[n / 8] & (1u << (n % 8))) != 0;
}

void setNarrativeFlag(int32_t n, bool on)
{
    // Changes the one bit and keeps its seven neighbours. The casts bring the mask back to a byte
    // after the shift has widened it to an int. Without a game state record nothing happens.
    if (GameStateRecord* record = GameStateRecord::instance()) {
        if (on)
            record->mLifetime.mNarrative.mBits[n / 8] |= uint8_t(1u << (n % 8));
        else
            record->mLifetime.mNarrative.mBits[n / 8] &= uint8_t(~(1u << (n % 8)));
    }
}

// Descriptors for the buffs the two-boss and Zorva flows give, or that the checks ask about.
// BossRoomFlowTest loads them on top of those of its base.
const std::vector<Kiv::Testing::TestBuff> kFlowBuffs = {
    {"Buff_Vonnel", 0, 1, false, true},
    {"Buff_Boss", 0, 1, false, true},
    {"Buff_Undying", 0, 1, false, true},
    {"Buff_LockMovement", 0, 1, false, true},
    {"Buff_Boss_TW_HardMode", 0, 1, false, true},
    {"Buff_Phase2_TWFight", 0, 1, false, true},
    {"Buff_Invulnerability", 0, 1, false, true},
    {"Buff_Boss_Wendolvast_FriendDead", 0, 1, false, true},
    {"Buff_Boss_Tazlo_FriendDead", 0, 1, false, true},
    {"Buff_Boss_Narrative_TeleportOut", 0, 1, false, true},
    {"Buff_EveryoneLookAtMe", 0, 1, false, true},
    {"Buff_Zorva_Variant_Kunai", 0, 1, false, true},
    {"Buff_Zorva_Variant_Flame", 0, 1, false, true},
    {"Buff_Zorva_ShowResource", 0, 1, false, true},
    {"Buff_Zorva_HardMode_Gauntlet", 0, 1, false, true},
    {"Buff_Zorva_HardMode_RequirementsMet", 0, 1, false, true},
};

// Zorva's variant and gauntlet buffs are the boss kit's; until it links
// them the test links markers of their names (once, where none is linked).
void linkZorvaBuffsWhereMissing()
{
    // Static for the same reason as the wave records: the global list keeps pointing at them.
    static G::BuffDefinitionRecord records[] = {{"Buff_Zorva_Variant_Kunai", &markerBuffThunk, nullptr},
                                                {"Buff_Zorva_Variant_Flame", &markerBuffThunk, nullptr},
                                                {"Buff_Zorva_ShowResource", &markerBuffThunk, nullptr},
                                                {"Buff_Zorva_HardMode_Gauntlet", &markerBuffThunk, nullptr}};
    for (G::BuffDefinitionRecord& record : records) {
        bool linked = false;
        for (const G::BuffDefinitionRecord* r = G::getBuffDefinitionList(); r; r = r->mpNext)
            linked = linked || r == &record || std::strcmp(r->mpName, record.mpName) == 0;
        if (!linked)
            G::linkBuffDefinition(&record);
    }
}

} // namespace RoomFlows

// The fixture of the complete room flows. It adds a counter logic that listens for what a flow
// raises, and helpers that build the room, let time pass and end a flow. In a test the locators
// come first, then the logic, then the events, with frames in between for the flow's own delays.
class BossRoomFlowTest : public BossEncounterTest {
protected:
    void SetUp() override
    {
        BossEncounterTest::SetUp();
        ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors(RoomFlows::kFlowBuffs));
        RoomFlows::linkZorvaBuffsWhereMissing();
        // The base has folded the definitions already, but before the Zorva markers were linked,
        // so they are folded once more.
        G::foldBuffDefinitions();
        G::getArchetypeRegistry()->registerFactory(Archetype::kTriggerActor, &spawnPlain);
        G::LevelLogicDefinitionRegistry::registerDefinition(0x5e3a0010, &RoomFlows::buildCounter);
        mpCounter = G::componentAs<G::CLevelLogic>(G::createComponent(mFlow.world().mpLevel, G::CLevelLogic::sTypeIndex));
        ASSERT_NE(mpCounter, nullptr);
        // The counter runs before a test instantiates its flow, so it misses nothing, not even
        // events raised in the flow's first frame.
        mpCounter->start(nullptr, 0x5e3a0010);
        mFlow.world().setLevelInt(RoomFlows::kEnemiesDefeated, 0);
        mFlow.world().setLevelInt(RoomFlows::kPostFights, 0);
        // Tests start outside hard mode and with the chapter-completion flag on; a case that needs
        // it otherwise writes its own value before it instantiates the flow.
        mFlow.world().setLevelInt(kRogueVar_CurrentRoomChallenge, 0);
        mFlow.world().setModeFlag(GameModeCompanion::kChapterCompletion, true);
    }
    void TearDown() override
    {
        // The flow may have destroyed some of its actors by now, so the handle is asked first and
        // the raw pointer used only if it still resolves.
        for (Spawned& entry : spawned())
            if (entry.mHandle.resolve())
                entry.mpActor->destroy(0);
        // Null when SetUp stopped at one of its assertions before the counter was made.
        if (mpCounter)
            mpCounter->destroy(0);
        mFlow.frame(0.05f);
        BossEncounterTest::TearDown();
    }
    void run(float seconds)
    {
        // Time is the sum of 0.05 s frames: 0.1 s is two of them. Over a longer span the rounding
        // of the sum can add a frame, so the waits in these tests stay about 0.1 s or more away
        // from the moment they check.
        for (float t = 0.0f; t < seconds; t += 0.05f)
            mFlow.frame(0.05f);
    }
    // Ends a case's flow: its logic and the actors it spawned.
    void endFlow(G::WeakHandle& logic)
    {
        // The logic goes before its actors, so it can't react to their disappearance.
        if (auto* running = G::componentAs<G::CLevelLogic>(logic.resolve()))
            running->destroy(0);
        for (Spawned& entry : spawned())
            if (entry.mHandle.resolve())
                entry.mpActor->destroy(0);
        // Emptied so that the next case's lookups find that case's actors and not pointers to
        // these. No frame is run here; a loop that goes on to another case runs one after the
        // call.
        spawned().clear();
    }
    // The boss bars a hero who reports ready now is shown within 0.1 s.
    int barsShownWhenReady(CActor* hero, Testing::BarCount& bars)
    {
        // Set back to 0 just before the hero reports, so bars shown earlier, at the fight's start
        // for instance, don't count.
        bars.mCount = 0;
        PlayerSpawn::sendHeroReady(hero);
        // Two frames, which is enough for the flow to answer and for the queued actions to be
        // applied; the observer counts at that point.
        run(0.1f);
        return bars.mCount;
    }
    // A locator with a name of its own that is also reached by its group's name. Several members
    // can share a group, which is how a logic that spawns at a group comes to spawn more than one
    // actor.
    static void placeGroupMember(const char* name, uint32_t group, float x, float z)
    {
        placeLocator(name, x, z);
        G::CLevel* level = G::CLevel::findLive();
        if (G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr)
            locators->addAlias(hashFnv1a(name), group);
    }
    void placeTandWRoom()
    {
        using namespace TandWEncounter;
        // The bosses stand at x = -2 and x = 2, so a mix-up of their spots shows in the position
        // checks.
        placeLocator(kTazloSpawn, -2.0f, 10.0f);
        placeLocator(kWendolvastSpawn, 2.0f, 10.0f);
        placeLocator(kShieldSpotFirst, -6.0f, 16.0f);
        placeLocator(kShieldSpotSecond, 6.0f, 16.0f);
        // Two fixed shields and two of the first phase. The tests therefore expect 2
        // indestructible shields after the first frame and 4 once the layout is done.
        placeGroupMember("Test_FixedShieldA", kFixedShieldGroup, -14.0f, 16.0f);
        placeGroupMember("Test_FixedShieldB", kFixedShieldGroup, 14.0f, 16.0f);
        placeGroupMember("Test_Phase1ShieldA", kSetShieldPhase1, -9.0f, 8.0f);
        placeGroupMember("Test_Phase1ShieldB", kSetShieldPhase1, 9.0f, 8.0f);
    }
    // Frames until the flow raises the enemies' defeat (6 s at most): the
    // seconds it took.
    float runUntilEnemiesDefeated()
    {
        // The caller must have set the counter to 0, or the loop ends before its first frame. If
        // the defeat is never raised, the result is about 6 s, above every upper bound it is
        // compared with.
        float t = 0.0f;
        for (; t < 6.0f && mFlow.levelInt(RoomFlows::kEnemiesDefeated, -1) == 0; t += 0.05f)
            mFlow.frame(0.05f);
        return t;
    }
    // For events whose handler needs to know whom they are about, such as Zorva's death;
    // raiseOnAll is given nothing but the event.
    void raiseWithActor(uint32_t event, CActor* actor)
    {
        G::LevelEventArgs arguments;
        arguments.mActorA.set(actor);
        G::CLevelLogic::fireOnAll(event, &arguments);
    }

    G::CLevelLogic* mpCounter = nullptr;
};

// The two-boss flow from the intro through the phase-1 end: spawns, locks,
// the layout after the intro line, the fight start once, and a transition
// that runs only once although both bosses are injured.
TEST_F(BossRoomFlowTest, TheTwoBossIntroLayoutFightStartAndASinglePhaseOneEnd)
{
    using namespace TandWEncounter;
    // The locators have to be there first: without them the flow spawns no bosses.
    placeTandWRoom();
    G::WeakHandle logic = mFlow.instantiate(kName);
    ASSERT_TRUE(logic.resolve());
    // A single frame is enough for the bosses and the fixed shields. All that is timed comes after
    // it.
    mFlow.frame(0.05f);
    CActor* tazlo = RoomFlows::spawnedOf(kTazloActor);
    CActor* wendolvast = RoomFlows::spawnedOf(kWendolvastActor);
    ASSERT_NE(tazlo, nullptr);
    ASSERT_NE(wendolvast, nullptr);
    EXPECT_NEAR(tazlo->getPosition().x, -2.0f, 1e-4f);
    EXPECT_NEAR(wendolvast->getPosition().x, 2.0f, 1e-4f);
    EXPECT_EQ(RoomFlows::countOf(kShieldIndestructible), 2u) << "the fixed shields";
    for (CActor* boss : {tazlo, wendolvast}) {
        EXPECT_TRUE(holds(boss, "Buff_Undying"));
        EXPECT_TRUE(holds(boss, "Buff_LockMovement"));
        EXPECT_FALSE(holds(boss, "Buff_Boss_TW_HardMode"));
    }
    EXPECT_TRUE(holds(tazlo, "Buff_Boss"));
    EXPECT_FALSE(holds(wendolvast, "Buff_Boss")) << "Wendolvast gets no boss marker";
    // In this flow 1 means that the intro still runs, and the fight's start sets it to 0. Zorva's
    // flow uses the same name but reads 2 once its fight has started.
    EXPECT_EQ(RoomFlows::ownInt(logic, kIntroPending), 1);
    EXPECT_EQ(mFlow.levelInt(kRogueVar_BossRoom_CanOpenExitPortal, -1), 0);

    // No dialogue answers here: each line's end follows at once. The layout
    // 1.5 s in, the fight start 1 s later.
    run(1.6f);
    // About 1.65 s have passed, just beyond the layout at 1.5 s and still short of the fight's
    // start at 2.5 s: the two fixed shields and the two of the first phase.
    EXPECT_EQ(RoomFlows::countOf(kShieldIndestructible), 4u) << "plus the first phase's";
    EXPECT_EQ(RoomFlows::countOf(kShield), 2u);
    EXPECT_EQ(RoomFlows::countOf(kSecondTriggerActor), 1u);
    EXPECT_EQ(RoomFlows::countOf(kThirdTriggerActor), 1u);
    EXPECT_EQ(RoomFlows::ownInt(logic, kIntroPending), 1);
    run(1.1f);
    // Now at about 2.75 s, past the start at 2.5 s. The bosses' lock lasts 4 s from there, to
    // about 6.5 s, and the next wait ends at about 6.85 s.
    EXPECT_EQ(RoomFlows::ownInt(logic, kIntroPending), 0) << "the fight started";
    EXPECT_TRUE(holds(tazlo, "Buff_LockMovement")) << "the bosses wait 4 s";
    run(4.1f);
    EXPECT_FALSE(holds(tazlo, "Buff_LockMovement"));
    EXPECT_FALSE(holds(wendolvast, "Buff_LockMovement"));

    // Injured: the phase-1 end once. Without the injury's line the second
    // phase starts at once, and only after the pause: the pause's lock
    // would otherwise cancel the bosses' run to the barricade as it starts.
    EXPECT_EQ(RoomFlows::ownInt(logic, kPhaseTwoStarted), 0);
    // Both are written to 0 here, so that a pause from the intro can't pass for the one this
    // injury brings.
    mFlow.world().setLevelInt(RoomFlows::kPaused, 0);
    mFlow.world().setLevelInt(RoomFlows::kPausedBeforePhaseTwo, 0);
    mFlow.raiseOnAll(kTazloInjured);
    run(0.1f);
    EXPECT_EQ(RoomFlows::ownInt(logic, kPhaseTwoStarted), 1);
    // The counter's check ran when the second phase's start was raised. A 1 proves that the pause
    // had been heard by then; reading both variables now wouldn't show their order.
    EXPECT_EQ(mFlow.levelInt(RoomFlows::kPausedBeforePhaseTwo, -1), 1) << "the second phase started before the pause";
    for (CActor* boss : {tazlo, wendolvast}) {
        EXPECT_TRUE(holds(boss, "Buff_Phase2_TWFight"));
        EXPECT_TRUE(holds(boss, "Buff_Invulnerability"));
    }
    EXPECT_TRUE(holds(tazlo, "Buff_EveryoneLookAtMe"));
    // The same constant is the event and the key of the logic's variable. The flag is raised here
    // to serve as a probe: a second run of the transition would clear it.
    mFlow.raiseOnAll(kTazloAtBarricade);
    run(0.1f);
    EXPECT_EQ(RoomFlows::ownInt(logic, kTazloAtBarricade), 1);
    mFlow.raiseOnAll(kWendolvastInjured);
    run(0.1f);
    EXPECT_EQ(RoomFlows::ownInt(logic, kTazloAtBarricade), 1) << "a second transition would have reset it";
    // Both sides done: the joint steps, each once both are.
    mFlow.raiseOnAll(kTazloStunDone);
    run(0.1f);
    EXPECT_EQ(RoomFlows::ownInt(logic, kTazloReadyToDepart), 1);
    // Compared against 1 and not for equality with 0, because the variable may never have been
    // written, in which case ownInt gives -1.
    EXPECT_NE(RoomFlows::ownInt(logic, kWendolvastReadyToDepart), 1);
    if (auto* running = G::componentAs<G::CLevelLogic>(logic.resolve()))
        running->destroy(0);
}

// Both bosses injured one after the other, in either order: each injured
// line plays once and its end starts the second phase, but the transition
// runs only at the first.
TEST_F(BossRoomFlowTest, BothInjuredLinesPlayAndThePhaseOneEndRunsOnce)
{
    using namespace TandWEncounter;
    // The two orders in which the bosses can be injured, with the line expected for each injury.
    const struct {
        const char* mpName;
        uint32_t mFirst;
        uint32_t mFirstLine;
        uint32_t mSecond;
        uint32_t mSecondLine;
    } cases[] = {
        {"Tazlo first", kTazloInjured, kLineTazloInjured, kWendolvastInjured, kLineWendolvastInjured},
        {"Wendolvast first", kWendolvastInjured, kLineWendolvastInjured, kTazloInjured, kLineTazloInjured},
    };
    // Here the two injured lines are answered and their playing is recorded, unlike in the test
    // before, where no line has an answer and its end follows at once.
    Testing::ResponseLines lines(mFlow.world().mpLevel, {kLineTazloInjured, kLineWendolvastInjured});
    ASSERT_TRUE(lines.ready());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        placeTandWRoom();
        G::WeakHandle logic = mFlow.instantiate(kName);
        ASSERT_TRUE(logic.resolve());
        // The fight starts at about 2.5 s and the bosses' lock ends at about 6.5 s, so 7 s leaves
        // half a second to spare.
        run(7.0f); // the intro, the layout and the fight start are over
        ASSERT_EQ(RoomFlows::ownInt(logic, kIntroPending), 0);
        // What was recorded up to now is dropped, so the comparisons below see the injured lines
        // alone.
        lines.mPlayed.clear();
        mFlow.world().setLevelInt(RoomFlows::kPhaseTwoStarts, 0);

        mFlow.raiseOnAll(c.mFirst);
        run(0.2f);
        EXPECT_EQ(lines.mPlayed, std::vector<uint32_t>{c.mFirstLine});
        EXPECT_EQ(mFlow.levelInt(RoomFlows::kPhaseTwoStarts, -1), 1) << "the line's end";
        EXPECT_EQ(RoomFlows::ownInt(logic, kPhaseTwoStarted), 1);
        // Tazlo's barricade flag serves as a probe again: it stays 1 only if the second injury
        // doesn't run the transition anew.
        mFlow.raiseOnAll(kTazloAtBarricade);
        run(0.1f);
        ASSERT_EQ(RoomFlows::ownInt(logic, kTazloAtBarricade), 1);

        mFlow.raiseOnAll(c.mSecond);
        run(0.2f);
        EXPECT_EQ(lines.mPlayed, (std::vector<uint32_t>{c.mFirstLine, c.mSecondLine}));
        // The second phase's start is raised twice, once at the end of each line, although the
        // transition behind it runs once. That is why the count and the flag are checked
        // separately.
        EXPECT_EQ(mFlow.levelInt(RoomFlows::kPhaseTwoStarts, -1), 2) << "the second line's end";
        EXPECT_EQ(RoomFlows::ownInt(logic, kTazloAtBarricade), 1) << "a second transition would have reset it";
        endFlow(logic);
        mFlow.frame(0.05f);
    }
}

// A boss gone when phase 1 ends counts as done: his three flags at once.
TEST_F(BossRoomFlowTest, AMissingBossIsDoneWithThePhaseOneEndAtOnce)
{
    using namespace TandWEncounter;
    // No locators are placed, so neither boss exists when the phase ends. That is the case of the
    // missing boss for both at once.
    G::WeakHandle logic = mFlow.instantiate(kName);
    ASSERT_TRUE(logic.resolve());
    mFlow.frame(0.05f);
    EXPECT_TRUE(spawned().empty()) << "a room without the spots spawns nothing";
    mFlow.raiseOnAll(kStartPhaseTwo);
    run(0.1f);
    // Had one flag been left unset, the joint steps that wait for both sides could not go on.
    for (uint32_t flag : {kTazloAtBarricade, kTazloReadyToDepart, kTazloInFinalRoom, kWendolvastAtBarricade,
                          kWendolvastReadyToDepart, kWendolvastInFinalRoom})
        EXPECT_EQ(RoomFlows::ownInt(logic, flag), 1) << std::hex << flag;
    if (auto* running = G::componentAs<G::CLevelLogic>(logic.resolve()))
        running->destroy(0);
}

// Deaths in both orders: the first leaves his friend the friend-dead buff,
// the second raises the victory: the enemies defeated after 2 s, both
// bosses marked for teleport-out, and the exit portal only with the mode's
// post-fight flag.
TEST_F(BossRoomFlowTest, TwoBossDeathsInEitherOrderGiveTheFriendBuffAndTheVictory)
{
    using namespace TandWEncounter;
    // The order of the deaths, who survives the first one and the buff he then gets, whether the
    // mode has a post-fight, and whether the room is in hard mode.
    const struct {
        const char* mpName;
        uint32_t mFirst;
        uint32_t mSecond;
        const char* mpSurvivor;
        const char* mpFriendBuff;
        bool mbPostFight;
        bool mbHard;
    } cases[] = {
        {"Tazlo first", kTazloDied, kWendolvastDied, kWendolvastActor, "Buff_Boss_Wendolvast_FriendDead", true, false},
        {"Wendolvast first", kWendolvastDied, kTazloDied, kTazloActor, "Buff_Boss_Tazlo_FriendDead", true, false},
        {"no post-fight flag", kTazloDied, kWendolvastDied, kWendolvastActor, "Buff_Boss_Wendolvast_FriendDead",
         false, false},
        {"hard mode", kWendolvastDied, kTazloDied, kTazloActor, "Buff_Boss_Tazlo_FriendDead", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        // Clears away the bosses and shields of the case before. The frame that follows lets them
        // go before the new flow spawns its own.
        for (const Spawned& entry : spawned())
            entry.mpActor->destroy(0);
        spawned().clear();
        mFlow.frame(0.05f);
        mFlow.world().setModeFlag(GameModeCompanion::kChapterCompletion, c.mbPostFight);
        mFlow.world().setLevelInt(RoomFlows::kEnemiesDefeated, 0);
        mFlow.world().setLevelInt(RoomFlows::kPostFights, 0);
        mFlow.world().setLevelInt(RoomFlows::kSlideStops, 0);
        mFlow.world().setLevelInt(kRogueVar_CurrentRoomChallenge, c.mbHard ? 1 : 0);
        // The hero is there before the flow starts, since the start already counts the room as
        // reached for him.
        CActor* hero = mFlow.addHero();
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(PlayerInfo::getOrCreate(hero), nullptr) << "the statistics' holder";
        placeTandWRoom();
        G::WeakHandle logic = mFlow.instantiate(kName);
        ASSERT_TRUE(logic.resolve());
        mFlow.frame(0.05f);
        CActor* tazlo = RoomFlows::spawnedOf(kTazloActor);
        CActor* wendolvast = RoomFlows::spawnedOf(kWendolvastActor);
        ASSERT_TRUE(tazlo && wendolvast);
        CActor* survivor = RoomFlows::spawnedOf(c.mpSurvivor);
        run(7.0f); // the intro, the layout and the fight start are over
        mFlow.raiseOnAll(c.mFirst);
        run(0.1f);
        EXPECT_TRUE(holds(survivor, c.mpFriendBuff));
        // The first death must not count as the victory: the flag has been written, but it is
        // still 0.
        EXPECT_EQ(RoomFlows::ownInt(logic, kDefeated), 0);
        // Time slows once: each sequence raises the slow motion's guard.
        ASSERT_NE(mFlow.levelInt(SloMo::kRogueVar_SloMoActive, 0), 1);
        mFlow.raiseOnAll(c.mSecond);
        // Read straight after the event, because the guard can go up while the event is handled.
        // Waiting for the first frame would miss that start.
        int32_t active = mFlow.levelInt(SloMo::kRogueVar_SloMoActive, -1);
        int slowMotions = active == 1 ? 1 : 0;
        float elapsed = 0.0f;
        // Counts how often the guard goes from something else to 1. The values 1, 1, 0, 0 give one
        // slow motion, and 1, 0, 1 would give two. The loop ends when the defeat is raised or
        // after 6 s.
        for (; elapsed < 6.0f && mFlow.levelInt(RoomFlows::kEnemiesDefeated, -1) == 0; elapsed += 0.05f) {
            mFlow.frame(0.05f);
            const int32_t now = mFlow.levelInt(SloMo::kRogueVar_SloMoActive, -1);
            slowMotions += now == 1 && active != 1 ? 1 : 0;
            active = now;
        }
        EXPECT_EQ(slowMotions, 1);
        // The slow motion (0.003 s at 0.01, 0.1875 s at 0.125, back to 1
        // over 3 s: about 3.3 s of frames), then 2 s.
        EXPECT_GE(elapsed, 5.0f);
        // About 3.3 s and 2 s make 5.3 s, and the window leaves 0.3 s on either side. Without the
        // slow motion the time would be near 2 s; with two in a row it would be past 8 s.
        EXPECT_LE(elapsed, 5.6f);
        EXPECT_EQ(mFlow.levelInt(RoomFlows::kEnemiesDefeated, -1), 1);
        EXPECT_EQ(RoomFlows::ownInt(logic, kDefeated), 1);
        EXPECT_TRUE(holds(tazlo, "Buff_Boss_Narrative_TeleportOut"));
        EXPECT_TRUE(holds(wendolvast, "Buff_Boss_Narrative_TeleportOut"));
        // The victory stops the walls once and counts the hero's victory
        // statistics once each (the start counted the room reached), the
        // hard one only in hard mode.
        EXPECT_EQ(mFlow.levelInt(RoomFlows::kSlideStops, -1), 1);
        // Exactly 1, so a statistic counted twice fails just as one that was missed.
        for (uint32_t stat : {kStatReached, kStatVictoryAny, kStatDefeatBossAny, kStatVictory})
            EXPECT_EQ(RoomFlows::runStat(hero, stat), 1.0f) << stat;
        EXPECT_EQ(RoomFlows::runStat(hero, kStatVictoryHard), c.mbHard ? 1.0f : 0.0f);
        run(2.2f);
        // The post-fight and the portal come within these 2.2 s. Without the mode's flag both stay
        // at 0: the case wrote the first, and the flow's start the second.
        EXPECT_EQ(mFlow.levelInt(RoomFlows::kPostFights, -1), c.mbPostFight ? 1 : 0);
        EXPECT_EQ(mFlow.levelInt(kRogueVar_BossRoom_CanOpenExitPortal, -1), c.mbPostFight ? 1 : 0);
        if (auto* running = G::componentAs<G::CLevelLogic>(logic.resolve()))
            running->destroy(0);
        hero->destroy(0);
        mFlow.frame(0.05f);
    }
}

// A hero who becomes ready gets no bars during the intro, both bosses' bars
// during phase 1, none after the phase-1 end while the third phase's shield
// generators are not there, both again once they are, and none after the
// victory.
TEST_F(BossRoomFlowTest, TwoBossBarsGoToAHeroReadyOnlyInTheirStates)
{
    using namespace TandWEncounter;
    CActor* late = mFlow.addHero();
    ASSERT_NE(late, nullptr);
    placeTandWRoom();
    G::WeakHandle logic = mFlow.instantiate(kName);
    ASSERT_TRUE(logic.resolve());
    // The counter takes the action queue's observer place for as long as it lives, so no other
    // observer can be in use in this test.
    Testing::BarCount bars;
    const auto barsForTheLateHero = [&] { return barsShownWhenReady(late, bars); };
    run(0.5f);
    EXPECT_EQ(barsForTheLateHero(), 0) << "during the intro";
    // With the half second above and the 0.1 s inside the helper this comes to about 7.1 s, well
    // into phase 1.
    run(6.5f);
    EXPECT_EQ(RoomFlows::ownInt(logic, kIntroPending), 0) << "the fight started";
    EXPECT_EQ(barsForTheLateHero(), 2) << "during phase 1";
    mFlow.raiseOnAll(kTazloInjured);
    run(0.1f);
    EXPECT_EQ(RoomFlows::ownInt(logic, kPhaseTwoStarted), 1);
    EXPECT_EQ(barsForTheLateHero(), 0) << "after the phase-1 end, before the third phase's shields";

    // The last room's entry spawns the third phase's shield generators: bars
    // again until the victory.
    placeGroupMember("Test_Phase3ShieldA", TandWEncounter::kSetShieldPhase3, 0.0f, 20.0f);
    // The third phase's group got its one locator just above, so the entry adds exactly one
    // generator to the four already there, which makes the 5 checked below.
    G::WeakHandle entry = mFlow.instantiate("Boss_Bounds_LastRoom_Entry_1");
    auto* entryLogic = G::componentAs<G::CLevelLogic>(entry.resolve());
    ASSERT_NE(entryLogic, nullptr);
    G::LevelEventArgs entering;
    // The entry answers heroes, and the late hero is the one on this level.
    entering.mActorA.set(late);
    entryLogic->fire(G::CLevelLogicTriggerVolume::kOnTriggerVolumeEnter, &entering);
    run(0.1f);
    ASSERT_EQ(RoomFlows::countOf(kShieldIndestructible), 5u) << "the third phase's shield generator";
    EXPECT_EQ(barsForTheLateHero(), 2) << "with the third phase's shields";
    mFlow.raiseOnAll(kTazloDied);
    mFlow.raiseOnAll(kWendolvastDied);
    // Waits for the flow's own defeated flag and not for the raised event, because the state of
    // the flow is what decides about the bars.
    for (float t = 0.0f; t < 6.0f && RoomFlows::ownInt(logic, kDefeated) != 1; t += 0.05f)
        mFlow.frame(0.05f);
    ASSERT_EQ(RoomFlows::ownInt(logic, kDefeated), 1);
    EXPECT_EQ(barsForTheLateHero(), 0) << "after the victory";
    // The first call also destroys the actors recorded so far and empties the list; the second is
    // left with the main logic to end.
    endFlow(entry);
    endFlow(logic);
    late->destroy(0);
}

// In hard mode both bosses carry the hard-mode buff and narrative flag 31
// is set; outside it neither boss carries it and the flag ends cleared,
// whatever it was before.
TEST_F(BossRoomFlowTest, HardModeMarksBothBossesAndSetsItsFlag)
{
    using namespace TandWEncounter;
    for (const bool hard : {true, false}) {
        SCOPED_TRACE(hard ? "hard mode" : "normal");
        // The flag is first set to the opposite of what is expected. A flow that didn't touch it
        // would fail in both rounds.
        RoomFlows::setNarrativeFlag(kFlagHardMode, !hard);
        mFlow.world().setLevelInt(kRogueVar_CurrentRoomChallenge, hard ? 1 : 0);
        placeTandWRoom();
        G::WeakHandle logic = mFlow.instantiate(kName);
        mFlow.frame(0.05f);
        EXPECT_EQ(holds(RoomFlows::spawnedOf(kTazloActor), "Buff_Boss_TW_HardMode"), hard);
        EXPECT_EQ(holds(RoomFlows::spawnedOf(kWendolvastActor), "Buff_Boss_TW_HardMode"), hard);
        EXPECT_EQ(RoomFlows::narrativeFlag(kFlagHardMode), hard);
        endFlow(logic);
        mFlow.frame(0.05f);
    }
}

// The Zorva flow from the arrival to the exit portal: the guide after 4 s,
// the boss after the crossing in the Kunai variant (no progress), the fight,
// the victory and, with the post-fight flag, the teleport-out and the portal
// (no Orrisk: this player's kills are not one).
TEST_F(BossRoomFlowTest, ZorvaFromTheArrivalToTheExitPortal)
{
    using namespace ZorvaEncounter;
    placeLocator(kGuideTarget, 0.0f, 14.0f);
    placeLocator(kBossSpawn, 0.0f, 10.0f);
    G::WeakHandle logic = mFlow.instantiate(kName);
    ASSERT_TRUE(logic.resolve());
    // At 3.9 s the guide, due after 4 s, hasn't started. The next 0.4 s lead to 4.3 s, past the
    // start and the 0.2 s until its target is there.
    run(3.9f);
    EXPECT_TRUE(spawned().empty());
    run(0.4f);
    CActor* guide = RoomFlows::spawnedOf(kGuideActor);
    ASSERT_NE(guide, nullptr) << "the guide target 0.2 s after the guide start";
    EXPECT_EQ(mFlow.levelInt(kGuideActive, -1), 1);
    EXPECT_EQ(mFlow.levelInt(kRogueVar_BossRoom_CanOpenExitPortal, -1), 0);
    // Taken while the guide exists. The crossing destroys it, and after that only a handle can
    // tell.
    G::WeakHandle guideHandle(guide);

    mFlow.raiseOnAll(kIslandCrossed);
    run(0.1f);
    EXPECT_FALSE(guideHandle.resolve()) << "the guide target goes";
    // The boss isn't there 0.1 s after the crossing. One second later she is.
    EXPECT_EQ(RoomFlows::countOf(kBossActor), 0u);
    run(1.0f);
    CActor* boss = RoomFlows::spawnedOf(kBossActor);
    ASSERT_NE(boss, nullptr);
    EXPECT_NEAR(boss->getPosition().z, 10.0f, 1e-4f);
    EXPECT_TRUE(holds(boss, "Buff_Boss"));
    EXPECT_TRUE(holds(boss, "Buff_Zorva_ShowResource"));
    EXPECT_TRUE(holds(boss, "Buff_Zorva_Variant_Kunai"));
    EXPECT_FALSE(holds(boss, "Buff_Zorva_Variant_Flame"));
    EXPECT_EQ(mFlow.levelInt(kFlameVariant, -1), 0);
    run(1.1f);
    // About 2.2 s after the crossing. In this flow 2 stands for the started fight.
    EXPECT_EQ(RoomFlows::ownInt(logic, kIntroPending), 2) << "the fight started";
    EXPECT_FALSE(holds(boss, "Buff_LockMovement"));

    raiseWithActor(kDied, boss);
    // Zorva's defeat is raised as soon as the slow motion is over, without the 2 s that follow it
    // in the two-boss room: hence about 3.3 s here against 5.3 s there.
    const float elapsed = runUntilEnemiesDefeated();
    EXPECT_GE(elapsed, 3.0f) << "right after the slow motion";
    EXPECT_LE(elapsed, 3.6f);
    // The event comes before the state: the flow counts itself as defeated only about 2 s after it
    // has raised the enemies' defeat.
    EXPECT_EQ(RoomFlows::ownInt(logic, kDefeated), 0);
    run(2.1f);
    EXPECT_EQ(RoomFlows::ownInt(logic, kDefeated), 1);
    EXPECT_TRUE(holds(boss, "Buff_Boss_Narrative_TeleportOut"));
    EXPECT_FALSE(isFirstVictory());
    run(2.2f);
    EXPECT_EQ(mFlow.levelInt(RoomFlows::kPostFights, -1), 1);
    EXPECT_EQ(mFlow.levelInt(kRogueVar_BossRoom_CanOpenExitPortal, -1), 1);
    EXPECT_EQ(RoomFlows::countOf(kOrriskActor), 0u) << "Orrisk only at the first victory";
    EXPECT_TRUE(logic.resolve()) << "the instance stays";
    if (auto* running = G::componentAs<G::CLevelLogic>(logic.resolve()))
        running->destroy(0);
}

// The live level logics of the definition.
size_t liveLogics(const char* definition)
{
    size_t count = 0;
    // The search calls the function for one live logic after another until it returns true. It
    // returns false throughout, so the search visits them all and serves as a loop.
    G::findLiveInstance<G::CLevelLogic>([&](const G::CLevelLogic& logic) {
        count += G::getSlotTag(&logic) == hashFnv1a(definition) ? 1 : 0;
        return false;
    });
    return count;
}

// Hard mode: the gauntlet buff and no variant buff, the reinforcements'
// logic and the hard mode's flag; a room without the boss locator spawns
// nothing and the flow goes on.
TEST_F(BossRoomFlowTest, ZorvaHardModeAndAMissingBossLocator)
{
    using namespace ZorvaEncounter;
    // Cleared first, so that finding it set later shows that the hard-mode flow did it.
    RoomFlows::setNarrativeFlag(kFlagHardMode, false);
    // The round without the locator has to be the first: once placed, the locator stays in the
    // level's set for the rest of the test.
    for (bool locator : {false, true}) {
        SCOPED_TRACE(locator ? "hard mode" : "no boss locator");
        for (const Spawned& entry : spawned())
            entry.mpActor->destroy(0);
        spawned().clear();
        mFlow.frame(0.05f);
        // The same switch also decides the mode, so the round without a boss is a normal one and
        // the round with her is in hard mode.
        mFlow.world().setLevelInt(kRogueVar_CurrentRoomChallenge, locator ? 1 : 0);
        if (locator)
            placeLocator(kBossSpawn, 0.0f, 10.0f);
        G::WeakHandle logic = mFlow.instantiate(kName);
        run(4.3f);
        mFlow.raiseOnAll(kIslandCrossed);
        run(1.2f);
        CActor* boss = RoomFlows::spawnedOf(kBossActor);
        if (locator) {
            ASSERT_NE(boss, nullptr);
            EXPECT_TRUE(holds(boss, "Buff_Zorva_HardMode_Gauntlet"));
            EXPECT_FALSE(holds(boss, "Buff_Zorva_Variant_Kunai"));
            EXPECT_FALSE(holds(boss, "Buff_Zorva_Variant_Flame"));
            EXPECT_FALSE(holds(boss, "Buff_Zorva_ShowResource"));
            // The hard mode's reinforcements start with her, once, and its
            // narrative flag is set.
            EXPECT_EQ(liveLogics(kAddsLogic), 1u);
            EXPECT_TRUE(RoomFlows::narrativeFlag(kFlagHardMode));
        } else {
            EXPECT_EQ(boss, nullptr);
        }
        run(1.1f);
        // About 2.3 s after the crossing. The flow reaches its fight state even where no boss
        // could be spawned.
        EXPECT_EQ(RoomFlows::ownInt(logic, kIntroPending), 2) << "the flow goes on";
        if (auto* running = G::componentAs<G::CLevelLogic>(logic.resolve()))
            running->destroy(0);
        mFlow.frame(0.05f);
    }
}

// Outside hard mode the variant follows the progress read when the flow is
// built: none gives the Kunai; two Kunai victories before the Flame variant
// was ever reached give the Flame; both give an even draw; a Flame victory
// besides the two Kunai ones also meets the hard mode's requirements.
TEST_F(BossRoomFlowTest, ZorvasVariantFollowsTheProgress)
{
    using namespace ZorvaEncounter;
    // The progress before the fight, how many times the flow is run on it, and the least and most
    // Flame variants among those runs. Equal bounds mean a certain outcome; only the last row is a
    // matter of chance.
    struct Case {
        const char* mName;
        float mReachedFlame;
        float mKunaiVictories;
        float mFlameVictories;
        uint32_t mRuns;
        uint32_t mLeastFlames;
        uint32_t mMostFlames;
        bool mbRequirementsMet;
    };
    const Case cases[] = {
        {"no progress", 0.0f, 0.0f, 0.0f, 1, 0, 0, false},
        {"two Kunai victories", 0.0f, 2.0f, 0.0f, 1, 1, 1, false},
        {"two Kunai victories and a Flame one", 0.0f, 2.0f, 1.0f, 1, 1, 1, true},
        {"one Kunai victory", 0.0f, 1.0f, 0.0f, 1, 0, 0, false},
        {"two Kunai victories, the Flame variant reached", 1.0f, 2.0f, 0.0f, 40, 12, 28, false},
    };
    // With even odds, 40 runs give 20 Flames on average with a spread of about 3, so 12 to 28 is a
    // wide window. The seed makes the outcome the same each time.
    Kiv::Testing::EnemyStage::SeededDraws draws(268);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // Written before the flow is instantiated, because the flow reads the progress while it is
        // being built. A later change would come too late for this run.
        PlayerProgression::setAttribute(kStatReachedFlame, c.mReachedFlame);
        PlayerProgression::setAttribute(kStatVictoryKunai, c.mKunaiVictories);
        PlayerProgression::setAttribute(kStatVictoryFlame, c.mFlameVictories);
        uint32_t flames = 0;
        for (uint32_t run = 0; run < c.mRuns; ++run) {
            placeLocator(kBossSpawn, 0.0f, 10.0f);
            G::WeakHandle logic = mFlow.instantiate(kName);
            // The loop's counter hides the fixture's run(), so the method has to be called through
            // this.
            this->run(4.3f);
            mFlow.raiseOnAll(kIslandCrossed);
            this->run(1.2f);
            CActor* boss = RoomFlows::spawnedOf(kBossActor);
            ASSERT_NE(boss, nullptr);
            const bool flame = holds(boss, "Buff_Zorva_Variant_Flame");
            // The two answers must differ, which rules out both variants at once as well as
            // neither.
            EXPECT_NE(flame, holds(boss, "Buff_Zorva_Variant_Kunai")) << "one variant";
            EXPECT_EQ(mFlow.levelInt(kFlameVariant, -1), flame ? 1 : 0);
            EXPECT_EQ(holds(boss, "Buff_Zorva_HardMode_RequirementsMet"), c.mbRequirementsMet);
            flames += flame ? 1 : 0;
            endFlow(logic);
            mFlow.frame(0.05f);
        }
        EXPECT_GE(flames, c.mLeastFlames);
        EXPECT_LE(flames, c.mMostFlames);
    }
    // Put back to none, so that a later test which expects the Kunai isn't given this one's
    // progress.
    for (uint32_t stat : {kStatReachedFlame, kStatVictoryKunai, kStatVictoryFlame})
        PlayerProgression::setAttribute(stat, 0.0f);
}

// The victory counts the hero's statistics by the variant fought, and
// Orrisk arrives at every spot of his group only when it was the first
// victory over Zorva.
TEST_F(BossRoomFlowTest, ZorvasVictoryCountsItsVariantAndOrriskComesOnlyAtTheFirst)
{
    using namespace ZorvaEncounter;
    // The Kunai victories before the fight choose the variant, and the boss kills say whether this
    // victory is the first. The last two fields are the statistic that must count and the number
    // of Orrisks expected.
    struct Case {
        const char* mName;
        float mKunaiVictories;
        bool mbHard;
        float mBossKills;
        uint32_t mVariantStat;
        size_t mOrrisks;
    };
    // A kill count of 1 is this very defeat, so it is the first victory; 3 means two earlier ones.
    // In the second row two Kunai victories bring the Flame variant.
    const Case cases[] = {
        {"Kunai, the first victory", 0.0f, false, 1.0f, kStatVictoryKunai, 2},
        {"Flame, a later victory", 2.0f, false, 3.0f, kStatVictoryFlame, 0},
        {"hard mode, the first victory", 0.0f, true, 1.0f, kStatVictoryGauntletHard, 2},
    };
    placeLocator(kBossSpawn, 0.0f, 10.0f);
    placeGroupMember("Test_OrriskA", kOrriskSpawnGroup, -4.0f, 6.0f);
    placeGroupMember("Test_OrriskB", kOrriskSpawnGroup, 4.0f, 6.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        PlayerProgression::setAttribute(kStatVictoryKunai, c.mKunaiVictories);
        // The game's kill bookkeeping has counted this defeat already.
        if (GameStateRecord* record = GameStateRecord::instance())
            record->mLifetime.mStats.setValue(kStatBossKills, hashFnv1a(kBossActor), c.mBossKills);
        mFlow.world().setLevelInt(kRogueVar_CurrentRoomChallenge, c.mbHard ? 1 : 0);
        // The wait for the defeat ends as soon as this isn't 0, so the value from the case before
        // must not remain.
        mFlow.world().setLevelInt(RoomFlows::kEnemiesDefeated, 0);
        CActor* hero = mFlow.addHero();
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(PlayerInfo::getOrCreate(hero), nullptr);
        G::WeakHandle logic = mFlow.instantiate(kName);
        run(4.3f);
        mFlow.raiseOnAll(kIslandCrossed);
        run(1.2f);
        CActor* boss = RoomFlows::spawnedOf(kBossActor);
        ASSERT_NE(boss, nullptr);
        run(1.1f);
        raiseWithActor(kDied, boss);
        runUntilEnemiesDefeated();
        // Covers the roughly 2 s until the flow counts as defeated and the roughly 2 s more until
        // the post-fight, when Orrisk would come.
        run(4.3f);
        EXPECT_EQ(RoomFlows::ownInt(logic, kDefeated), 1);
        for (uint32_t stat : {kStatVictoryAny, kStatDefeatBossAny, c.mVariantStat})
            EXPECT_EQ(RoomFlows::runStat(hero, stat), 1.0f) << stat;
        // The other variants' statistics must stay at 0, so a victory is credited to one variant
        // alone.
        for (uint32_t stat : {kStatVictoryKunai, kStatVictoryFlame, kStatVictoryGauntletHard, kStatVictoryShadowHard}) {
            if (stat != c.mVariantStat) {
                EXPECT_EQ(RoomFlows::runStat(hero, stat), 0.0f) << stat;
            }
        }
        // The group has two spots, so the first victory brings two Orrisks.
        EXPECT_EQ(RoomFlows::countOf(kOrriskActor), c.mOrrisks);
        endFlow(logic);
        hero->destroy(0);
        mFlow.frame(0.05f);
    }
    PlayerProgression::setAttribute(kStatVictoryKunai, 0.0f);
    if (GameStateRecord* record = GameStateRecord::instance())
        record->mLifetime.mStats.setValue(kStatBossKills, hashFnv1a(kBossActor), 0.0f);
}

// A hero who becomes ready gets Zorva's bar only while the fight runs: not
// before it starts, nor after the victory.
TEST_F(BossRoomFlowTest, ZorvasBarGoesToAHeroReadyOnlyDuringTheFight)
{
    using namespace ZorvaEncounter;
    CActor* late = mFlow.addHero();
    ASSERT_NE(late, nullptr);
    placeLocator(kBossSpawn, 0.0f, 10.0f);
    G::WeakHandle logic = mFlow.instantiate(kName);
    Testing::BarCount bars;
    const auto barsForTheLateHero = [&] { return barsShownWhenReady(late, bars); };
    run(4.3f);
    // No boss exists yet at this point.
    EXPECT_EQ(barsForTheLateHero(), 0) << "on the arrival island";
    mFlow.raiseOnAll(kIslandCrossed);
    run(1.2f);
    CActor* boss = RoomFlows::spawnedOf(kBossActor);
    ASSERT_NE(boss, nullptr);
    // The boss stands in the room by now, but the fight hasn't started. The bars follow the state
    // of the flow and not her presence.
    EXPECT_EQ(barsForTheLateHero(), 0) << "before the fight starts";
    run(5.5f);
    EXPECT_EQ(RoomFlows::ownInt(logic, kIntroPending), 2) << "the fight started";
    // One bar for one boss, where the two-boss room shows two.
    EXPECT_EQ(barsForTheLateHero(), 1) << "during the fight";
    raiseWithActor(kDied, boss);
    runUntilEnemiesDefeated();
    run(2.1f);
    EXPECT_EQ(RoomFlows::ownInt(logic, kDefeated), 1);
    EXPECT_EQ(barsForTheLateHero(), 0) << "after the victory";
    if (auto* running = G::componentAs<G::CLevelLogic>(logic.resolve()))
        running->destroy(0);
    late->destroy(0);
}

namespace RoomFlows {

// The announcements dispatched and the HUD elements shown.
struct Shown : public G::ActionDispatchObserver {
    Shown()
    {
        // Takes the queue's observer place as BarCount does, so the two can't be in use at the
        // same time. The HUD elements don't come as actions but over the event bus, which needs
        // the subscription below.
        G::ActionQueue::setDispatchObserver(this);
        Kiv::Base::gGameEventBus.subscribe(this, kEventHudElementVisibility, &onHud);
    }
    ~Shown() override
    {
        G::ActionQueue::setDispatchObserver(nullptr);
        // The bus is global and was given this object's address, so the subscription must end
        // before the object does.
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
    }
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;
    void onApplied(const G::GameplayAction& action) override
    {
        // Sees every action that is applied and picks the announcements out by their type.
        if (const auto* shown = dynamic_cast<const ActionAnnounce*>(&action))
            mAnnouncements.push_back(shown->mAnnouncementId);
    }
    // The bus takes a plain function, so the object comes back as the first argument. Events that
    // hide an element are passed over, and the list keeps the order in which elements were shown.
    static void onHud(void* self, int32_t element, bool visible)
    {
        if (visible)
            static_cast<Shown*>(self)->mHudShown.push_back(element);
    }
    std::vector<uint32_t> mAnnouncements;
    std::vector<int32_t> mHudShown;
};

} // namespace RoomFlows

// The arrival locks the heroes out of their dash, special, tool and primary
// and hides their plaques for 4 s, then shows the HUD's seven elements; the
// fight's start announces the hard mode, or else the variant fought.
TEST_F(BossRoomFlowTest, ZorvasArrivalLocksTheHeroesOutAndTheFightStartAnnouncesItsMode)
{
    using namespace ZorvaEncounter;
    struct Case {
        const char* mName;
        bool mbHard;
        const char* mAnnouncement;
    };
    const Case cases[] = {
        {"Kunai", false, "Zorva_Base"},
        {"hard mode", true, "Zorva_Hard"},
    };
    // The buffs the arrival must give and take away again. Their descriptors are loaded just
    // below, as those of the fixture don't include them.
    const char* const lockOuts[] = {"Buff_HidePlaque_Duration", "Buff_PlayerFacing_DisableDash",
                                    "Buff_PlayerFacing_DisableSpecial", "Buff_PlayerFacing_DisableTool",
                                    "Buff_PlayerFacing_DisablePrimary"};
    std::vector<Kiv::Testing::TestBuff> descriptors;
    for (const char* buff : lockOuts)
        descriptors.push_back({buff, 0, 1, false, true});
    ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors(descriptors));
    placeLocator(kBossSpawn, 0.0f, 10.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        mFlow.world().setLevelInt(kRogueVar_CurrentRoomChallenge, c.mbHard ? 1 : 0);
        CActor* hero = mFlow.addHero();
        ASSERT_NE(hero, nullptr);
        // Made anew for each case and before the flow, so it starts empty and hears everything
        // from the arrival on.
        RoomFlows::Shown shown;
        G::WeakHandle logic = mFlow.instantiate(kName);
        run(0.1f);
        // Applies the actions still waiting in the queue, so that the checks below see their
        // effect now and not a frame later.
        G::ActionQueue::flush();
        for (const char* buff : lockOuts)
            EXPECT_TRUE(holds(hero, buff)) << buff;
        EXPECT_TRUE(shown.mHudShown.empty()) << "the HUD comes after the arrival line";
        run(4.2f);
        G::ActionQueue::flush();
        for (const char* buff : lockOuts)
            EXPECT_FALSE(holds(hero, buff)) << buff << " after its 4 s";
        // The comparison covers the order as well as the set: the elements have to be shown in
        // this sequence, each once.
        EXPECT_EQ(shown.mHudShown, (std::vector<int32_t>{4, 2, 3, 5, 1, 19, 18}));
        EXPECT_TRUE(shown.mAnnouncements.empty());

        mFlow.raiseOnAll(kIslandCrossed);
        run(1.2f);
        ASSERT_NE(RoomFlows::spawnedOf(kBossActor), nullptr);
        run(1.1f);
        G::ActionQueue::flush();
        EXPECT_EQ(RoomFlows::ownInt(logic, kIntroPending), 2) << "the fight started";
        // Exactly one announcement. In hard mode the variant's own must not come as well.
        EXPECT_EQ(shown.mAnnouncements, (std::vector<uint32_t>{hashFnv1a(c.mAnnouncement)}));
        endFlow(logic);
        hero->destroy(0);
        mFlow.frame(0.05f);
    }
}

// The victory's slow motion waits for nothing and slows nothing while an
// enrage's slow motion still runs (one at a time); without one it runs its
// full course before the enemies' defeat is raised.
TEST_F(BossRoomFlowTest, ZorvasVictorySlowMotionIsSkippedWhileAnEnragesRuns)
{
    using namespace ZorvaEncounter;
    // The enrage event to raise before the death, and the window in seconds in which the enemies'
    // defeat must then come.
    struct Case {
        const char* mName;
        uint32_t mEnrage; // 0: none
        float mMinSeconds;
        float mMaxSeconds;
    };
    const Case cases[] = {
        {"no enrage", 0, 3.0f, 3.6f},
        {"the enrage's", kEnrageSlowMotion, 0.0f, 0.2f},
        {"the hard enrage's", kHardEnrageSlowMotion, 0.0f, 0.2f},
    };
    placeLocator(kBossSpawn, 0.0f, 10.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // The simulation speed and the guard may still be where the case before left them, and a
        // guard left at 1 would make this case's slow motion be skipped.
        setSimulationSpeed(1.0);
        mFlow.world().setLevelInt(SloMo::kRogueVar_SloMoActive, 0);
        mFlow.world().setLevelInt(RoomFlows::kEnemiesDefeated, 0);
        G::WeakHandle logic = mFlow.instantiate(kName);
        run(4.3f);
        mFlow.raiseOnAll(kIslandCrossed);
        run(2.3f);
        CActor* boss = RoomFlows::spawnedOf(kBossActor);
        ASSERT_NE(boss, nullptr);
        if (c.mEnrage) {
            mFlow.raiseOnAll(c.mEnrage);
            run(0.1f);
            // The enrage's slow motion must really be running before the boss dies, or the case
            // would test nothing.
            ASSERT_EQ(mFlow.levelInt(SloMo::kRogueVar_SloMoActive, -1), 1);
        }
        const int32_t before = mFlow.levelInt(SloMo::kRogueVar_SloMoActive, -1);
        raiseWithActor(kDied, boss);
        // A sequence starts by raising the slow motion's guard.
        int32_t active = mFlow.levelInt(SloMo::kRogueVar_SloMoActive, -1);
        // A guard that was already 1 before the death belongs to the enrage and is no new start.
        // Only a change to 1, here or in the loop, counts as the victory's own.
        int starts = active == 1 && before != 1 ? 1 : 0;
        float elapsed = 0.0f;
        for (; elapsed < 6.0f && mFlow.levelInt(RoomFlows::kEnemiesDefeated, -1) == 0; elapsed += 0.05f) {
            mFlow.frame(0.05f);
            const int32_t now = mFlow.levelInt(SloMo::kRogueVar_SloMoActive, -1);
            starts += now == 1 && active != 1 ? 1 : 0;
            active = now;
        }
        EXPECT_GE(elapsed, c.mMinSeconds);
        // With an enrage running the defeat comes within a few frames, since the flow doesn't wait
        // for the other slow motion to end.
        EXPECT_LE(elapsed, c.mMaxSeconds);
        EXPECT_EQ(starts, c.mEnrage ? 0 : 1);
        if (c.mEnrage) {
            run(3.0f);
            EXPECT_EQ(mFlow.levelInt(SloMo::kRogueVar_SloMoActive, -1), 0) << "the enrage's ends by itself";
        }
        endFlow(logic);
        run(3.5f);
    }
    // The speed is set through a free function and not through the fixture's world, so it is put
    // back to normal for the tests that follow.
    setSimulationSpeed(1.0);
}

// ---- the two-boss room's electric walls ------------------------------------------

namespace Walls {

namespace EW = TandWEncounter::ElectricWalls;

// The wall buffs are the two-boss fight's; until it links them the test
// links markers of their names (once, where none is linked).
void linkWallBuffsWhereMissing()
{
    static G::BuffDefinitionRecord records[] = {{EW::kWallBuff, &markerBuffThunk, nullptr},
                                                {EW::kSegmentBuff, &markerBuffThunk, nullptr}};
    for (G::BuffDefinitionRecord& record : records) {
        bool linked = false;
        for (const G::BuffDefinitionRecord* r = G::getBuffDefinitionList(); r; r = r->mpNext)
            linked = linked || r == &record || std::strcmp(r->mpName, record.mpName) == 0;
        if (!linked)
            G::linkBuffDefinition(&record);
    }
}

// The strips started, by definition hash, in order.
std::vector<uint32_t>& started()
{
    static std::vector<uint32_t> list;
    return list;
}
// Called for every logic that starts. It keeps only the strips of the two lists, so the sequencer
// that lights them doesn't count as a strip.
void noteStart(G::CLevelLogic* logic)
{
    const uint32_t definition = G::getSlotTag(logic);
    for (const char* strip : EW::kMiddleStrips)
        if (definition == hashFnv1a(strip))
            started().push_back(definition);
    for (const char* strip : EW::kOuterStrips)
        if (definition == hashFnv1a(strip))
            started().push_back(definition);
}

// A fixed run of draws for the pickers, then 0.
std::vector<int>& draws()
{
    static std::vector<int> list;
    return list;
}
int nextDraw()
{
    // An empty list gives 0 instead of failing, so a test needs to list only the draws it cares
    // about.
    if (draws().empty())
        return 0;
    const int draw = draws().front();
    draws().erase(draws().begin());
    return draw;
}

} // namespace Walls

// Adds what the electric walls need: their buffs, a factory for the effect actors that stand for
// the walls, a record of the strips that start and random draws the test chooses. It keeps the
// plain boss fixture as its base, so no counter logic runs here.
class ElectricWallsTest : public BossEncounterTest {
protected:
    void SetUp() override
    {
        BossEncounterTest::SetUp();
        ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors({{Walls::EW::kWallBuff, 0, 1, false, true},
                                                       {Walls::EW::kSegmentBuff, 0, 1, false, true},
                                                       {"Buff_Intangibility", 0, 1, false, true},
                                                       {"Buff_Invulnerability", 0, 1, false, true},
                                                       {"Buff_HidePlaque", 0, 1, false, true}}));
        Walls::linkWallBuffsWhereMissing();
        G::foldBuffDefinitions();
        G::getArchetypeRegistry()->registerFactory(AreaEffects::kGenericEffectActor, &spawnPlain);
        Walls::started().clear();
        Walls::draws().clear();
        // The start observer and the random source are global hooks and have to be taken out again
        // at the end of the test.
        G::CLevelLogic::setStartObserver(&Walls::noteStart);
        Kiv::Base::setRandomSource(&Walls::nextDraw);
    }
    void TearDown() override
    {
        // Both hooks go first, before the last frame, so nothing that still starts or draws in it
        // reaches the test's lists.
        Kiv::Base::setRandomSource(nullptr);
        G::CLevelLogic::setStartObserver(nullptr);
        for (const Spawned& entry : spawned())
            entry.mpActor->destroy(0);
        mFlow.frame(0.05f);
        BossEncounterTest::TearDown();
    }
    // The same as in the room-flow fixture, except that the group is given by name and hashed
    // here.
    static void placeGroupMember(const char* name, const char* group, float x, float z)
    {
        placeLocator(name, x, z);
        G::CLevel* level = G::CLevel::findLive();
        if (G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr)
            locators->addAlias(hashFnv1a(name), hashFnv1a(group));
    }
    // Wall B: two centre locators and three segment ones.
    void placeWallB()
    {
        const TandWEncounter::ElectricWalls::Wall& wall = TandWEncounter::ElectricWalls::kWalls[1];
        placeGroupMember("Test_WallB_Centre1", wall.mpCentreGroup, -2.0f, 6.0f);
        placeGroupMember("Test_WallB_Centre2", wall.mpCentreGroup, 2.0f, 6.0f);
        // The three segments lie at x = -3, 0 and 3, all at z = 6 like the centres.
        for (int i = 0; i < 3; ++i)
            placeGroupMember(("Test_WallB_Segment" + std::to_string(i)).c_str(), wall.mpSegmentGroup,
                             -3.0f + 3.0f * float(i), 6.0f);
    }
    void run(float seconds)
    {
        // The small margin keeps rounding from adding a frame: if the sum of the steps ends a hair
        // below the wanted time, the loop still stops. The tick tests look as close as 0.1 s to a
        // tick and need it.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f)
            mFlow.frame(0.05f);
    }
    size_t effectActors() const { return RoomFlows::countOf(AreaEffects::kEffectActorDefinition); }
};

TEST_F(ElectricWallsTest, AStripLightsItsWallsCentreAndSegmentLocatorsAndAnEmptyGroupSpawnsNothing)
{
    namespace EW = TandWEncounter::ElectricWalls;
    placeWallB();
    mFlow.instantiate("Boss_TandW_ElectricSlide_StripB");
    mFlow.frame(0.05f);
    // Two centres and three segments, all lit by the first frame after the start.
    ASSERT_EQ(effectActors(), 5u);
    // The strip spawns its centres before its segments, so the first two recorded actors are the
    // centres and the next three the segments.
    for (size_t i = 0; i < 2; ++i) {
        CActor* centre = RoomFlows::spawnedOf(AreaEffects::kEffectActorDefinition, i);
        SCOPED_TRACE(i);
        for (const char* buff : {EW::kWallBuff, "Buff_Intangibility", "Buff_Invulnerability", "Buff_HidePlaque"})
            EXPECT_TRUE(holds(centre, buff)) << buff;
        EXPECT_FALSE(holds(centre, EW::kSegmentBuff));
        const G::CBuff* invulnerable = buffOn(centre, "Buff_Invulnerability");
        ASSERT_NE(invulnerable, nullptr);
    }
    for (size_t i = 2; i < 5; ++i) {
        CActor* segment = RoomFlows::spawnedOf(AreaEffects::kEffectActorDefinition, i);
        EXPECT_TRUE(holds(segment, EW::kSegmentBuff));
        EXPECT_FALSE(holds(segment, EW::kWallBuff));
        EXPECT_FALSE(holds(segment, "Buff_Intangibility"));
    }

    // Wall C has no locators in this room: nothing is spawned and nothing
    // else is touched.
    mFlow.instantiate("Boss_TandW_ElectricSlide_StripC");
    mFlow.frame(0.05f);
    EXPECT_EQ(effectActors(), 5u);

    // The same wall lit again: a second set beside the first.
    mFlow.instantiate("Boss_TandW_ElectricSlide_StripB_AfterDelay");
    mFlow.frame(0.05f);
    // The strip adds its five to the five already there. Nothing is shared or replaced when a wall
    // is lit again.
    EXPECT_EQ(effectActors(), 10u) << "the after-delay strip lights at once too";
}

TEST_F(ElectricWallsTest, TheStopBeforeTheFirstTickLightsNoneAndTheTicksComeOnTheInterval)
{
    namespace EW = TandWEncounter::ElectricWalls;
    struct Case {
        const char* mpSequencer;
        float mFirstTick;
        float mInterval;
    };
    // In both rows the first tick comes one interval plus 1 s after the start: 13.8 + 1 and 10.8 +
    // 1.
    const Case cases[] = {{"Boss_TandW_ElectricSlide", 14.8f, 13.8f},
                          {"Boss_TandW_ElectricSlide_HardMode", 11.8f, 10.8f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpSequencer);
        // Stopped just before its first tick: never a strip.
        Walls::started().clear();
        G::WeakHandle early = mFlow.instantiate(c.mpSequencer);
        run(c.mFirstTick - 0.1f);
        mFlow.raiseOnAll(TandWEncounter::kElectricSlideStop);
        // Long enough for two more intervals of even the slower sequencer, 27.6 s, so a tick that
        // survived the stop would be seen.
        run(30.0f);
        EXPECT_TRUE(Walls::started().empty());
        EXPECT_EQ(early.resolve(), nullptr) << "ended by the stop";

        // Left running: a tick at the first time, then one per interval.
        Walls::started().clear();
        Walls::draws() = {1, 1, 2, 0, 3, 1};
        G::WeakHandle running = mFlow.instantiate(c.mpSequencer);
        run(c.mFirstTick - 0.1f);
        EXPECT_TRUE(Walls::started().empty());
        // From 0.1 s before the tick to 0.1 s after it, so the first strips must start inside this
        // short span.
        run(0.2f);
        EXPECT_FALSE(Walls::started().empty());
        const size_t afterFirst = Walls::started().size();
        // Begins 0.1 s after the first tick and ends 0.1 s before the second: no strip may start
        // between them. The 0.2 s after that cross the second tick.
        run(c.mInterval - 0.2f);
        EXPECT_EQ(Walls::started().size(), afterFirst);
        run(0.2f);
        // Compared by growth and not by an exact number, because a hard-mode tick may light one
        // wall or two.
        EXPECT_GT(Walls::started().size(), afterFirst);
        mFlow.raiseOnAll(TandWEncounter::kElectricSlideStop);
        mFlow.frame(0.05f);
        EXPECT_EQ(running.resolve(), nullptr);
    }
}

TEST_F(ElectricWallsTest, TheNormalTickLightsOneMiddleWallAndTheHardTickSkipsAnOuterWallMatchingIt)
{
    namespace EW = TandWEncounter::ElectricWalls;
    // Normal: draw 6 gives index 2, D.
    Walls::draws() = {6};
    mFlow.instantiate("Boss_TandW_ElectricSlide");
    run(14.9f);
    // The run ends 0.1 s after the first tick at 14.8 s, so exactly one tick has come, and in
    // normal mode a tick lights one wall.
    ASSERT_EQ(Walls::started().size(), 1u);
    EXPECT_EQ(Walls::started()[0], hashFnv1a("Boss_TandW_ElectricSlide_StripD"));
    // Stops the normal sequencer, which would otherwise go on ticking into the hard-mode part and
    // add strips and take draws there.
    mFlow.raiseOnAll(TandWEncounter::kElectricSlideStop);

    // Hard mode with C (i = 1) and the outer draw F (j = 1): only C.
    Walls::started().clear();
    // The first draw picks the middle wall and the second the outer one: 5 gives index 1, which is
    // C, and 3 gives the odd side. For C that side means no outer wall, so one strip starts.
    Walls::draws() = {5, 3};
    mFlow.instantiate("Boss_TandW_ElectricSlide_HardMode");
    run(11.9f);
    ASSERT_EQ(Walls::started().size(), 1u);
    EXPECT_EQ(Walls::started()[0], hashFnv1a("Boss_TandW_ElectricSlide_StripC"));
    // Hard mode with B (i = 0) and the outer draw A (j = 0): B and F.
    Walls::draws() = {4, 2};
    // One interval on, which reaches the second tick at 11.8 + 10.8 = 22.6 s; about 22.7 s have
    // passed.
    run(10.8f);
    // The list wasn't emptied after the tick before: C is still at the front, and B and F follow
    // it.
    ASSERT_EQ(Walls::started().size(), 3u);
    EXPECT_EQ(Walls::started()[1], hashFnv1a("Boss_TandW_ElectricSlide_StripB"));
    EXPECT_EQ(Walls::started()[2], hashFnv1a("Boss_TandW_ElectricSlide_StripF_AfterDelay"));
    mFlow.raiseOnAll(TandWEncounter::kElectricSlideStop);
}

TEST(ElectricWallPicks, TheHardModeOuterChoiceComesOutThreeEighthsAHalfAndAnEighth)
{
    namespace EW = TandWEncounter::ElectricWalls;
    // Middle wall index, outer draw and expected outer choice, where 0 is A, 1 is F and 2 is no
    // outer wall. B always gets F, C gets A or none, and the other two get A or F by the draw.
    const struct {
        uint32_t mMiddle;
        int32_t mDraw;
        uint32_t mOuter;
    } cases[] = {{0, 0, 1}, {0, 1, 1}, {1, 0, 0}, {1, 1, 2}, {2, 0, 0}, {2, 1, 1}, {3, 0, 0}, {3, 1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(EW::outerPick(c.mMiddle, c.mDraw), c.mOuter) << c.mMiddle << " " << c.mDraw;
    EXPECT_EQ(EW::middlePick(7), 3u);

    // Over 10,000 seeded ticks.
    std::srand(1);
    uint32_t counts[3] = {};
    constexpr uint32_t kTicks = 10000;
    for (uint32_t i = 0; i < kTicks; ++i) {
        // The two draws are made in separate statements, so the middle one is surely taken first,
        // as in a tick.
        const uint32_t middle = EW::middlePick(Kiv::Base::drawRandom());
        ++counts[EW::outerPick(middle, Kiv::Base::drawRandom())];
    }
    // A comes with C on one draw of two and with D and E on one of two each: 1/8 + 1/8 + 1/8. F
    // comes with B always and with D and E on the other draw: 1/4 + 1/8 + 1/8. None is C's other
    // draw, 1/8.
    EXPECT_NEAR(counts[0] / double(kTicks), 3.0 / 8.0, 0.01);
    EXPECT_NEAR(counts[1] / double(kTicks), 1.0 / 2.0, 0.01);
    EXPECT_NEAR(counts[2] / double(kTicks), 1.0 / 8.0, 0.01);
}

// ---- the Zorva room's island exits ------------------------------------------------

namespace Islands {

namespace Z = ZorvaEncounter;

// The callers dereference the result at once, so the buff's descriptor has to be loaded before it
// is asked for here.
const G::BuffDescriptor* descriptorOf(const char* name)
{
    return static_cast<const G::BuffDescriptor*>(G::findNamedDefinition(hashFnv1a(name), "*AllBuffs*"));
}

// The buffs' queued abilities, each with its bearer and the point its
// position callback gave (the heroes here hold no leap, so a request
// ends at once): a recording form of "BB_QueueAbility".
struct Queued {
    CActor* mpBearer;
    uint32_t mAbility;
    Vector3 mAt;
};
std::vector<Queued>& queued()
{
    static std::vector<Queued> list;
    return list;
}
// Stands in for the building block under the same hash. It notes what a buff asks to be queued and
// then lets the real block do its work, so the behaviour stays the same.
class RecordingQueue : public G::BB_QueueAbility {
public:
    int32_t execute(G::EvalContext& context) override
    {
        Vector3 at = Vector3::kZero;
        // The position callback is optional. Without one the recorded point stays the origin,
        // which is no landing spot of these tests.
        if (mParams.mpfnPosition)
            mParams.mpfnPosition(G::BlockContextRef(context), context.getBearer(), at);
        queued().push_back({context.getBearer(), mParams.mAbility, at});
        return G::BB_QueueAbility::execute(context);
    }
};

// The actor's last queued leap: its target point; false when none.
bool queuedLeap(CActor* actor, Vector3& at)
{
    for (auto it = queued().rbegin(); it != queued().rend(); ++it) {
        if (it->mpBearer == actor && it->mAbility == hashFnv1a(Z::kLeapAbility)) {
            at = it->mAt;
            return true;
        }
    }
    return false;
}

void buildCrossingEar(G::CLevelLogic* logic) { Testing::buildEventListener(logic, {Z::kIslandCrossed}); }
constexpr uint32_t kCrossingEar = 0x5e3a0020;

// Counts the crossing events the listening logic has heard since its list was last emptied.
size_t crossings()
{
    size_t count = 0;
    for (uint32_t event : Testing::heardEvents())
        count += event == Z::kIslandCrossed ? 1 : 0;
    return count;
}

} // namespace Islands

// The fixture for the two exits that send heroes from island to island. A test adds heroes who
// carry a lifetime buff, fires an exit's enter event and reads from the recorded queue where each
// of them was sent.
class ZorvaIslandsTest : public BossEncounterTest {
protected:
    void SetUp() override
    {
        BossEncounterTest::SetUp();
        std::vector<Kiv::Testing::TestBuff> buffs = {{"Buff_Vonnel", 0, 1, false, true},
                                                     {"Buff_Boss_Camera_Mid", 0, 1, false, true},
                                                     {"Buff_PermaUpgrade_Artifact_013_WarStaff", 0, 1, false, true},
                                                     {Islands::Z::kIsland1ExitBuff, 0, 1, false, true},
                                                     {Islands::Z::kIsland2ExitBuff, 0, 1, false, true}};
        for (const char* name : Islands::Z::kLifetimeBuffs)
            buffs.push_back({name, 0, 1, false, true});
        for (const char* name : Islands::Z::kExitLockOuts)
            buffs.push_back({name, 0, 1, false, true});
        ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors(buffs));
        G::foldBuffDefinitions();
        // The buffs' leaps are queued where the world is simulated.
        G::setServer(true);
        Islands::queued().clear();
        // Replaces the real block for the whole registry, which is why TearDown registers the
        // original again.
        G::registerBuildingBlock(G::BB_QueueAbility::kHash, &BlockFactoryOf::buffOf<Islands::RecordingQueue>);
        // Every landing spot at a place of its own: x = 10 + row, z = island
        // (the sixth row's spots are the fifth's and the first's).
        for (uint32_t i = 0; i < 5; ++i) {
            // The coordinates name the spot: x = 13 and z = 2, say, is the fourth row's landing on
            // island 2. One look at the recorded point tells both which hero's row and which
            // island were chosen.
            placeLocator(Islands::Z::kIsland1Landings[i], 10.0f + float(i), 1.0f);
            placeLocator(Islands::Z::kIsland2Landings[i], 10.0f + float(i), 2.0f);
        }
    }
    void TearDown() override
    {
        for (CActor* hero : mHeroes)
            hero->destroy(0);
        for (CActor* other : mOthers)
            other->destroy(0);
        mHeroes.clear();
        mOthers.clear();
        mFlow.frame(0.05f);
        // Server mode and the building block are global settings and go back to what other tests
        // expect, after the frame in which the heroes were cleared away.
        G::setServer(false);
        G::registerBuildingBlock(G::BB_QueueAbility::kHash, &BlockFactoryOf::buffOf<G::BB_QueueAbility>);
        BossEncounterTest::TearDown();
    }
    // A living hero with the lifetime buff (none with null).
    CActor* addHero(const char* lifetime)
    {
        auto* hero = G::componentAs<CActor>(G::spawnComponent(CActor::sTypeIndex, nullptr));
        if (!hero)
            return nullptr;
        hero->setTransformFromFacing({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        hero->mTeam = 1;
        G::createComponent(hero, G::CBuffSet::sTypeIndex);
        G::changeWorldFlags(hero, G::ActorQuery::kStateFlag0 | G::ActorQuery::kStateFlag5 | G::ActorQuery::kStateFlag17,
                            true);
        // Every living hero here carries this buff; the lifetime buff below is what picks his
        // landing spot and can be left out.
        mFlow.world().addBuff(hero, *Islands::descriptorOf("Buff_Vonnel"), 1);
        if (lifetime)
            mFlow.world().addBuff(hero, *Islands::descriptorOf(lifetime), 1);
        // The fixture destroys what it finds in this list, and the loops over every hero use it
        // too.
        mHeroes.push_back(hero);
        return hero;
    }
    // A living actor of no team and no hero: any actor the exits answer.
    CActor* addBystander()
    {
        auto* actor = G::componentAs<CActor>(G::spawnComponent(CActor::sTypeIndex, nullptr));
        if (!actor)
            return nullptr;
        // He gets a buff set but no state flags, so he is alive without being a hero.
        G::createComponent(actor, G::CBuffSet::sTypeIndex);
        mOthers.push_back(actor);
        return actor;
    }
    void enter(G::WeakHandle& exit, CActor* actor)
    {
        auto* logic = G::componentAs<G::CLevelLogic>(exit.resolve());
        ASSERT_NE(logic, nullptr);
        G::LevelEventArgs arguments;
        arguments.mActorA.set(actor);
        // No frame is run after the event, so the checks that follow show what the exit does at
        // once.
        logic->fire(G::CLevelLogicTriggerVolume::kOnTriggerVolumeEnter, &arguments);
    }
    void run(float seconds)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f)
            mFlow.frame(0.05f);
    }
    void clearQueues() { Islands::queued().clear(); }
    // The exit buffs act at their application: ended, as their data's
    // duration ends them, before the next crossing.
    void endExitBuffs()
    {
        // Cancels both exit buffs on all the heroes, whichever exit they came through. A frame
        // then lets the end take effect before the next entry gives them again.
        for (CActor* hero : mHeroes)
            for (const char* buff : {ZorvaEncounter::kIsland1ExitBuff, ZorvaEncounter::kIsland2ExitBuff}) {
                G::CancelBuffParams cancel;
                cancel.mBuff = hashFnv1a(buff);
                cancel.mMode = 1;
                cancel.cancelOn(hero, false, 0);
            }
        mFlow.frame(0.05f);
    }
    std::vector<CActor*> mHeroes;
    std::vector<CActor*> mOthers; // the living non-heroes
};

TEST_F(ZorvaIslandsTest, TheGuidedFirstExitLeapsToIslandOneWithTheCameraAndTheSecondCrossesOnce)
{
    namespace Z = ZorvaEncounter;
    // Jexamunde has the first row and UlveyDorsk the fifth. Kettlejaw is the sixth, who borrows
    // the fifth's spot on island 1 (x = 14) and the first's on island 2 (x = 10).
    CActor* jexamunde = addHero("Buff_Jexamunde_LifetimeBuff");
    CActor* kettlejaw = addHero("Buff_Kettlejaw_LifetimeBuff");
    CActor* ulvey = addHero("Buff_UlveyDorsk_LifetimeBuff");
    CActor* nobody = addHero(nullptr);
    // While this is 1 the first exit leads to island 1. The second exit sets it to 0, and the end
    // of this test shows what the first exit does then.
    mFlow.world().setLevelInt(Z::kGuideActive, 1);
    G::WeakHandle first = mFlow.instantiate("Zorva_Island1_Exit");
    G::WeakHandle second = mFlow.instantiate("Zorva_Island2_Exit");
    mFlow.frame(0.05f);

    // An entry without a hero (any living actor) moves every hero.
    CActor* bystander = addBystander();
    ASSERT_NE(bystander, nullptr);
    enter(first, bystander);
    Vector3 at;
    ASSERT_TRUE(Islands::queuedLeap(jexamunde, at));
    EXPECT_NEAR(at.x, 10.0f, 1e-4f);
    EXPECT_NEAR(at.z, 1.0f, 1e-4f);
    ASSERT_TRUE(Islands::queuedLeap(kettlejaw, at));
    EXPECT_NEAR(at.x, 14.0f, 1e-4f) << "UlveyDorsk's island-1 spot";
    ASSERT_TRUE(Islands::queuedLeap(ulvey, at));
    EXPECT_NEAR(at.x, 14.0f, 1e-4f);
    EXPECT_FALSE(Islands::queuedLeap(nobody, at)) << "no lifetime buff: no leap";
    // The loop includes the hero without a lifetime buff: he gets the camera, the exit buff and
    // the lock-outs like the rest, and only the leap is missing.
    for (CActor* hero : mHeroes) {
        EXPECT_TRUE(holds(hero, "Buff_Boss_Camera_Mid"));
        EXPECT_TRUE(holds(hero, Z::kIsland1ExitBuff));
        for (const char* lockOut : Z::kExitLockOuts)
            EXPECT_TRUE(holds(hero, lockOut)) << lockOut;
    }
    // Forgets these leaps, so that a later lookup can't find an old target.
    clearQueues();

    // The second exit: island 2, the crossing raised and the guide off.
    Testing::heardEvents().clear();
    G::LevelLogicDefinitionRegistry::registerDefinition(Islands::kCrossingEar, &Islands::buildCrossingEar);
    auto* ear = G::componentAs<G::CLevelLogic>(G::createComponent(mFlow.world().mpLevel, G::CLevelLogic::sTypeIndex));
    ASSERT_NE(ear, nullptr);
    // The listener has to run before the second exit is entered, or the crossing would go unheard.
    ear->start(nullptr, Islands::kCrossingEar);
    enter(second, bystander);
    ASSERT_TRUE(Islands::queuedLeap(kettlejaw, at));
    EXPECT_NEAR(at.x, 10.0f, 1e-4f) << "Jexamunde's island-2 spot";
    EXPECT_NEAR(at.z, 2.0f, 1e-4f);
    EXPECT_EQ(mFlow.levelInt(Z::kGuideActive, -1), 0);
    EXPECT_EQ(Islands::crossings(), 1u);
    clearQueues();
    endExitBuffs();
    // The same exit again, after the buffs of the first crossing have been ended. The heroes move
    // a second time, but the room must be told of the crossing only once.
    enter(second, bystander);
    EXPECT_TRUE(Islands::queuedLeap(jexamunde, at)) << "a second crossing leaps again";
    EXPECT_EQ(Islands::crossings(), 1u) << "but is not raised again";
    clearQueues();
    ear->destroy(0);

    // The first exit now leads straight to island 2, without the camera.
    endExitBuffs();
    // The camera buff is still there from the first exit, so it is taken away by hand. If a hero
    // had it after the next entry, that entry would have given it.
    for (CActor* hero : mHeroes) {
        G::CancelBuffParams cancel;
        cancel.mBuff = hashFnv1a("Buff_Boss_Camera_Mid");
        cancel.mMode = 1;
        cancel.cancelOn(hero, false, 0);
    }
    enter(first, bystander);
    ASSERT_TRUE(Islands::queuedLeap(jexamunde, at));
    // z = 2 is island 2, although this is the first exit.
    EXPECT_NEAR(at.z, 2.0f, 1e-4f);
    EXPECT_FALSE(holds(jexamunde, "Buff_Boss_Camera_Mid"));
}

// Bad input: an exit entered by a dead hero or by an actor destroyed on its
// way in moves nobody; a living actor then still moves every hero.
TEST_F(ZorvaIslandsTest, AnExitEnteredByADeadOrDestroyedActorMovesNobody)
{
    CActor* jexamunde = addHero("Buff_Jexamunde_LifetimeBuff");
    CActor* dead = addDeadHero();
    ASSERT_NE(dead, nullptr);
    // Goes on the list of the others so that TearDown destroys him; the loops over the heroes must
    // not include him.
    mOthers.push_back(dead);
    CActor* bystander = addBystander();
    ASSERT_NE(bystander, nullptr);
    const char* const exits[] = {"Zorva_Island1_Exit", "Zorva_Island2_Exit"};
    for (const char* name : exits) {
        SCOPED_TRACE(name);
        G::WeakHandle exit = mFlow.instantiate(name);
        mFlow.frame(0.05f);
        Vector3 at;
        // Both bad entries come before the checks, so neither may move the living hero or give him
        // an exit buff.
        enter(exit, dead);
        enterDestroyed(mFlow, exit);
        EXPECT_FALSE(Islands::queuedLeap(jexamunde, at)) << "nobody moves";
        EXPECT_FALSE(holds(jexamunde, ZorvaEncounter::kIsland1ExitBuff));
        EXPECT_FALSE(holds(jexamunde, ZorvaEncounter::kIsland2ExitBuff));
        // The counterpart to the checks above: the same exit still works, so it stood still
        // because of who entered and not because it was broken or used up.
        enter(exit, bystander);
        EXPECT_TRUE(Islands::queuedLeap(jexamunde, at)) << "the exit still answers a living actor";
        clearQueues();
        endExitBuffs();
        if (auto* logic = exit.resolve())
            logic->destroy(0);
    }
}

TEST_F(ZorvaIslandsTest, ALateHeroLeapsAfterItsDelayOnlyInTheBossRoomsStatesTwoAndThree)
{
    namespace Z = ZorvaEncounter;
    // The room's type and state, and whether a hero who becomes ready then must leap.
    struct Case {
        int32_t mRoomType;
        int32_t mRoomState;
        bool mbLeaps;
    };
    const Case cases[] = {{6, 2, true}, {6, 3, true}, {6, 1, false}, {6, 4, false}, {3, 2, false}};
    // One exit serves all the cases. It has to be alive when the hero reports, as it is the logic
    // that answers him.
    G::WeakHandle second = mFlow.instantiate("Zorva_Island2_Exit");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mRoomType) + " " + std::to_string(c.mRoomState));
        mFlow.at({Testing::RogueFlowWorld::room(1, c.mRoomType)}, 0);
        mFlow.world().setLevelInt(kRogueVar_RoomState, c.mRoomState);
        CActor* hero = addHero("Buff_Praxton_LifetimeBuff");
        ASSERT_NE(second.resolve(), nullptr);
        Kiv::Base::gGameEventBus.publish(G::kEventOnHeroReady, hero);
        // When the leap is queued.
        float queuedAt = -1.0f;
        Vector3 at;
        // Notes the time at the end of the frame in which the leap shows up and gives up after 3
        // s. A hero who doesn't leap leaves it at -1.
        for (float t = 0.0f; t < 3.0f && queuedAt < 0.0f; t += 0.05f) {
            mFlow.frame(0.05f);
            if (Islands::queuedLeap(hero, at))
                queuedAt = t + 0.05f;
        }
        EXPECT_EQ(queuedAt >= 0.0f, c.mbLeaps);
        if (c.mbLeaps) {
            // The tolerance is a little more than one frame of 0.05 s, which is as finely as the
            // loop can measure.
            EXPECT_NEAR(queuedAt, 2.4f, 0.08f);
            // x = 13 is the fourth row and z = 2 the second island, so a late hero is taken
            // straight to where the fight is.
            EXPECT_NEAR(at.x, 13.0f, 1e-4f);
            EXPECT_NEAR(at.z, 2.0f, 1e-4f);
        }
        clearQueues();
    }
}

TEST(ZorvaLandings, WithoutALevelOrAnExitBuffTheLandingIsTheOrigin)
{
    // Without a level there is no locator: the origin.
    const Vector3 at = ZorvaEncounter::landingTarget(nullptr, 0x829ba11c);
    EXPECT_EQ(at.x, 0.0f);
    EXPECT_EQ(at.z, 0.0f);
}

// ---- the two-boss room's sections ----------------------------------------------

namespace SectionEars {

namespace S = TandWEncounter::Sections;

void buildEar(G::CLevelLogic* logic)
{
    Testing::buildEventListener(logic, {S::kSectionEntered, S::kFinalSectionEntered, TandWEncounter::kStartPhaseTwo});
}
constexpr uint32_t kEar = 0x5e3a0030;

// How many times one event was heard since the list was last emptied.
size_t heard(uint32_t event)
{
    size_t count = 0;
    for (uint32_t e : Testing::heardEvents())
        count += e == event ? 1 : 0;
    return count;
}

} // namespace SectionEars

// Built on the wall fixture because the first entry also starts the walls' sequencer, so its
// buffs, factories and chosen draws are needed here as well. It adds one hero, one non-hero and a
// logic that listens for the section events.
class TandWSectionsTest : public ElectricWallsTest {
protected:
    // The hero as the teleporter cases take him: a player hero's state flags
    // and "Buff_Vonnel", with the portal's buffs known.
    void readyHeroForTheTeleporters()
    {
        ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors({{"Buff_Vonnel", 0, 1, false, true},
                                                       {"Buff_Portal_Out", 0, 1, false, true},
                                                       {"Buff_MobilityForceLockout", 0, 1, false, true}}));
        G::foldBuffDefinitions();
        G::changeWorldFlags(mpHero,
                            G::ActorQuery::kStateFlag0 | G::ActorQuery::kStateFlag5 | G::ActorQuery::kStateFlag17,
                            true);
        mFlow.world().addBuff(mpHero, *Islands::descriptorOf("Buff_Vonnel"), 1);
    }
    void SetUp() override
    {
        ElectricWallsTest::SetUp();
        // The gauntlet's monsters and the room's trigger actors come from further archetypes,
        // which need the recording factory too.
        G::getArchetypeRegistry()->registerFactory(Archetype::kAIActor, &spawnPlain);
        G::getArchetypeRegistry()->registerFactory(Archetype::kTriggerActor, &spawnPlain);
        Testing::heardEvents().clear();
        G::LevelLogicDefinitionRegistry::registerDefinition(SectionEars::kEar, &SectionEars::buildEar);
        mpEar = G::componentAs<G::CLevelLogic>(G::createComponent(mFlow.world().mpLevel, G::CLevelLogic::sTypeIndex));
        ASSERT_NE(mpEar, nullptr);
        mpEar->start(nullptr, SectionEars::kEar);
        for (CActor** actor : {&mpHero, &mpAdd}) {
            *actor = G::componentAs<CActor>(G::spawnComponent(CActor::sTypeIndex, nullptr));
            ASSERT_NE(*actor, nullptr);
            G::createComponent(*actor, G::CBuffSet::sTypeIndex);
        }
        // The hero and the other actor are made alike, and this flag is the difference between
        // them, so whatever a volume does for one and not the other hangs on it.
        G::changeWorldFlags(mpHero, 1, true); // the hero flag
    }
    void TearDown() override
    {
        // Either pointer can still be null if SetUp stopped early.
        for (CActor* actor : {mpHero, mpAdd})
            if (actor)
                actor->destroy(0);
        if (mpEar)
            mpEar->destroy(0);
        ElectricWallsTest::TearDown();
    }
    void enter(G::WeakHandle& volume, CActor* actor)
    {
        auto* logic = G::componentAs<G::CLevelLogic>(volume.resolve());
        ASSERT_NE(logic, nullptr);
        G::LevelEventArgs arguments;
        // A null actor is allowed and gives an event whose actor resolves to nothing.
        arguments.mActorA.set(actor);
        logic->fire(G::CLevelLogicTriggerVolume::kOnTriggerVolumeEnter, &arguments);
        // Unlike the island fixture's, this helper runs a frame, so callers see the entry's queued
        // effects as well.
        mFlow.frame(0.05f);
    }

    G::CLevelLogic* mpEar = nullptr;
    CActor* mpHero = nullptr;
    CActor* mpAdd = nullptr;
};

TEST_F(TandWSectionsTest, AnEntryActsOnceAtTheFirstHeroAndANonHeroLeavesItArmed)
{
    namespace S = TandWEncounter::Sections;
    struct Case {
        const char* mpEntry;
        uint32_t mEvent;
    };
    const Case cases[] = {{"Boss_Bounds_Gauntlet_Entry_1", TandWEncounter::kStartPhaseTwo},
                          {"Boss_Bounds_Gauntlet_Entry_2", S::kSectionEntered},
                          {"Boss_Bounds_LastRoom_Entry_1", S::kFinalSectionEntered}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpEntry);
        Testing::heardEvents().clear();
        G::WeakHandle entry = mFlow.instantiate(c.mpEntry);
        mFlow.frame(0.05f);
        // A non-hero and an entry with no actor come first. They must neither set the entry off
        // nor use it up, which the hero's entry then proves.
        enter(entry, mpAdd);
        enter(entry, nullptr);
        EXPECT_EQ(SectionEars::heard(c.mEvent), 0u) << "no hero, nothing";
        enter(entry, mpHero);
        EXPECT_EQ(SectionEars::heard(c.mEvent), 1u);
        enter(entry, mpHero);
        EXPECT_EQ(SectionEars::heard(c.mEvent), 1u) << "acts once";
        if (auto* logic = entry.resolve())
            logic->destroy(0);
    }
    // The first entry started the normal walls' sequencer (not hard mode).
    mFlow.raiseOnAll(TandWEncounter::kElectricSlideStop);
    mFlow.frame(0.05f);
}

// Each shield generator's dialogue trigger removes its own marker (the
// tracked trigger actor) at the first hero and leaves the other trigger's;
// a non-hero entering removes nothing.
TEST_F(TandWSectionsTest, EachShieldTriggerRemovesOnlyItsOwnMarkerAtTheFirstHero)
{
    struct Case {
        const char* mpTrigger;
        uint32_t mOwnSet;
        uint32_t mOtherSet;
    };
    const Case cases[] = {{"GenericTandWSecondNibbotTriggerActor", TandWEncounter::kSetSecondTrigger,
                           TandWEncounter::kSetThirdTrigger},
                          {"GenericTandWThirdNibbotTriggerActor", TandWEncounter::kSetThirdTrigger,
                           TandWEncounter::kSetSecondTrigger}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpTrigger);
        G::WeakHandle markers[2];
        const uint32_t sets[2] = {c.mOwnSet, c.mOtherSet};
        for (int i = 0; i < 2; ++i) {
            auto* marker = G::componentAs<CActor>(G::spawnComponent(CActor::sTypeIndex, nullptr));
            ASSERT_NE(marker, nullptr);
            // The second case finds the sets that the first one made and uses them again, so there
            // is one set per tag on the level.
            G::CActorSet* set = G::findTrackedSet(sets[i]);
            if (!set) {
                set = G::componentAs<G::CActorSet>(G::createComponent(mFlow.world().mpLevel, G::CActorSet::sTypeIndex));
                ASSERT_NE(set, nullptr);
                G::setSlotTag(set, sets[i]);
            }
            set->add(marker);
            // The volume is expected to destroy the marker, so a handle is kept and not the
            // pointer.
            markers[i].set(marker);
        }
        G::WeakHandle trigger = mFlow.instantiate(c.mpTrigger);
        mFlow.frame(0.05f);
        enter(trigger, mpAdd);
        enter(trigger, nullptr);
        EXPECT_NE(markers[0].resolve(), nullptr) << "no hero, nothing";
        enter(trigger, mpHero);
        EXPECT_EQ(markers[0].resolve(), nullptr) << "its own marker goes";
        EXPECT_NE(markers[1].resolve(), nullptr) << "the other trigger's stays";
        for (G::WeakHandle& marker : markers)
            if (auto* actor = marker.resolve())
                actor->destroy(0);
        if (auto* logic = trigger.resolve())
            logic->destroy(0);
        mFlow.frame(0.05f);
    }
}

TEST_F(TandWSectionsTest, TheLastRoomWithoutBossesStillSwapsTheShieldGenerators)
{
    placeGroupMember("Test_Phase3ShieldA", "Boss_NibbotShield_Phase3", -4.0f, 20.0f);
    placeGroupMember("Test_Phase3ShieldB", "Boss_NibbotShield_Phase3", 4.0f, 20.0f);
    G::WeakHandle entry = mFlow.instantiate("Boss_Bounds_LastRoom_Entry_1");
    mFlow.frame(0.05f);
    enter(entry, mpHero);
    // One generator for each of the two places of the third phase. That there are no bosses on
    // this level must not stop the swap.
    EXPECT_EQ(RoomFlows::countOf(TandWEncounter::kShieldIndestructible), 2u);
    EXPECT_EQ(SectionEars::heard(TandWEncounter::Sections::kSectionEntered), 1u);
    if (auto* logic = entry.resolve())
        logic->destroy(0);
}

TEST_F(TandWSectionsTest, TheGauntletSpawnsUpToItsTotalAndCompletesOnItsKills)
{
    namespace S = TandWEncounter::Sections;
    struct Case {
        int32_t mTotal;
        size_t mSpawned;
    };
    const Case cases[] = {{0, 0}, {2, 2}};
    // The gauntlet spawns at the locators of the current room's group, so the test's single spot
    // is given that group's name.
    const uint32_t group = RoomNames::currentRoomClearingHash();
    placeLocator("Test_GauntletSpawn", 0.0f, 12.0f);
    if (G::CLocatorSet* locators = G::CLevel::findLive()->getLocatorSet())
        locators->addAlias(hashFnv1a("Test_GauntletSpawn"), group);
    placeLocator(S::kPortalBSpot, 0.0f, 30.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mTotal);
        spawned().clear();
        for (uint32_t key : {S::kGauntletCounter, S::kGauntletSpawned, S::kGauntletKilled})
            mFlow.world().setLevelInt(key, 0);
        // The limit is kept above both totals, so it is the total that stops the spawning.
        mFlow.world().setLevelInt(S::kGauntletCounterLimit, 5);
        mFlow.world().setLevelInt(S::kGauntletTotal, c.mTotal);
        G::WeakHandle gauntlet = mFlow.instantiate("Boss_TandW_ArenaEvent");
        // 14.6 s in all, enough for the 1 s start and three spans of 4.5 s. With a total of 2
        // there is time for more monsters than allowed, which is how the cap shows.
        run(1.0f + 4.5f * 3.0f + 0.1f);
        EXPECT_EQ(RoomFlows::countOf("*Nibbots_Suppressor*"), c.mSpawned);
        EXPECT_EQ(mFlow.levelInt(S::kGauntletSpawned, -1), int32_t(c.mSpawned));
        for (size_t i = 0; i < c.mSpawned; ++i) {
            // Asked before each death: the gauntlet has to stay until its last monster has fallen.
            EXPECT_NE(gauntlet.resolve(), nullptr);
            G::LevelEventArgs arguments;
            G::CLevelLogic::fireOnAll(S::kGauntletMonsterDied, &arguments);
            mFlow.frame(0.05f);
        }
        EXPECT_EQ(mFlow.levelInt(S::kGauntletKilled, -1), int32_t(c.mSpawned)) << "each death counted once";
        // The way on appears when the last kill completes the gauntlet. With a total of 0 no kill
        // ever comes, so there is no teleporter and the logic goes on living.
        EXPECT_EQ(RoomFlows::countOf("*Boss_TandW_TeleportTriggerB*"), c.mTotal > 0 ? 1u : 0u);
        EXPECT_EQ(gauntlet.resolve() == nullptr, c.mTotal > 0) << "completed, it ends";
        if (auto* logic = gauntlet.resolve())
            logic->destroy(0);
        for (const Spawned& entry : spawned())
            entry.mpActor->destroy(0);
        spawned().clear();
        mFlow.frame(0.05f);
    }
}


// Each teleporter hands every hero "Buff_Portal_Out" for 2 s with its
// destination locator as the buff's first id value, where the portal buff
// reads it (a destination given as a plain integer reaches no locator: the
// portal then has no target point); a non-hero entering sends nobody.
TEST_F(TandWSectionsTest, EachTeleporterGivesTheHeroesItsDestinationAsThePortalsFirstIdValue)
{
    // An assertion that fails in the helper leaves only the helper. This wrapper makes the test
    // stop too, where it would otherwise go on without the buffs it needs.
    ASSERT_NO_FATAL_FAILURE(readyHeroForTheTeleporters());
    struct Case {
        const char* mpTeleporter;
        const char* mpDestination;
    };
    const Case cases[] = {{"Boss_TandW_TeleportTriggerA", "Streets_Boss_Room_Section2_Entry"},
                          {"Boss_TandW_TeleportTriggerB", "Streets_Boss_Room_Section3_Entry"}};
    const uint32_t portalOut = hashFnv1a("Buff_Portal_Out");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpTeleporter);
        G::WeakHandle teleporter = mFlow.instantiate(c.mpTeleporter);
        mFlow.frame(0.05f);
        G::CBuffSet* buffs = G::findBuffSet(mpHero);
        ASSERT_NE(buffs, nullptr);
        enter(teleporter, mpAdd);
        EXPECT_EQ(buffs->findByTag(portalOut, 0), nullptr) << "a non-hero sends nobody";
        enter(teleporter, mpHero);
        const G::CBuff* buff = buffs->findByTag(portalOut, 0);
        ASSERT_NE(buff, nullptr);
        EXPECT_EQ(static_cast<uint32_t>(buff->getIntParam3()), hashFnv1a(c.mpDestination));
        // The plain integer stays 0: the destination must not have been passed there instead.
        EXPECT_EQ(buff->getIntParam1(), 0);
        EXPECT_FLOAT_EQ(buff->getDuration(), 2.0f);
        // Ends the portal buff so that the next teleporter's check can't find this one's.
        G::ActionCancelBuff(G::ActorReference(mpHero), portalOut).execute(false);
        mFlow.frame(0.05f);
        if (auto* logic = teleporter.resolve())
            logic->destroy(0);
    }
}

// The teleporter out starts the bosses' third phase on both tracked bosses:
// their second phase, their undying and their locks go and the third phase
// comes. Its queue of the ability 0xc55cab3b, which no definition has, is
// dropped and leaves nothing queued on either boss.
TEST_F(TandWSectionsTest, TheTeleporterOutStartsTheThirdPhaseAndItsUnknownAbilityQueuesNothing)
{
    // What the bosses carry out of the second phase. All of it is put on them first, so that its
    // absence afterwards means it was removed.
    const char* const gone[] = {"Buff_Phase2_TWFight", "Buff_Undying", "Buff_Boss_Movement_Lock",
                                "Buff_Boss_Abilities_Lock"};
    std::vector<Kiv::Testing::TestBuff> descriptors = {{"Buff_Vonnel", 0, 1, false, true},
                                                                 {"Buff_Portal_Out", 0, 1, false, true},
                                                                 {"Buff_MobilityForceLockout", 0, 1, false, true},
                                                                 {"Buff_Phase3_TWFight", 0, 1, false, true}};
    for (const char* buff : gone)
        descriptors.push_back({buff, 0, 1, false, true});
    ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors(descriptors));
    G::foldBuffDefinitions();
    std::array<CActor*, 2> bosses{};
    const uint32_t sets[] = {TandWEncounter::kSetTazlo, TandWEncounter::kSetWendolvast};
    for (size_t i = 0; i < bosses.size(); ++i) {
        bosses[i] = G::componentAs<CActor>(G::spawnComponent(CActor::sTypeIndex, nullptr));
        ASSERT_NE(bosses[i], nullptr);
        G::createComponent(bosses[i], G::CBuffSet::sTypeIndex);
        // The teleporter finds the bosses through the tracked sets, so each boss goes into a set
        // tagged with the key his flow would use.
        auto* set = G::componentAs<G::CActorSet>(G::createComponent(G::CLevel::findLive(), G::CActorSet::sTypeIndex));
        ASSERT_NE(set, nullptr);
        G::setSlotTag(set, sets[i]);
        set->add(bosses[i]);
        for (const char* buff : gone)
            mFlow.world().addBuff(bosses[i], *Islands::descriptorOf(buff), 1);
    }
    G::WeakHandle teleporter = mFlow.instantiate("Boss_TandW_TeleportTriggerB");
    mFlow.frame(0.05f);
    enter(teleporter, mpHero);
    for (CActor* boss : bosses) {
        for (const char* buff : gone)
            EXPECT_FALSE(holds(boss, buff)) << buff;
        EXPECT_TRUE(holds(boss, "Buff_Phase3_TWFight"));
        size_t queued = 0;
        // A queued ability is a child component of its actor, so walking the children finds one
        // whatever its id is.
        for (G::Component* child = boss->firstChild(); child; child = child->nextSibling())
            queued += G::componentAs<G::CQueuedAbility>(child) ? 1 : 0;
        EXPECT_EQ(queued, 0u);
    }
    if (auto* logic = teleporter.resolve())
        logic->destroy(0);
    for (CActor* boss : bosses)
        boss->destroy(0);
}

// Bad input: every volume of the two-boss room entered by a dead hero or by
// an actor destroyed on its way in does nothing and stays armed: a living
// hero entering after them still gets the volume's act (its event, the
// portal, or its marker gone).
TEST_F(TandWSectionsTest, AVolumeEnteredByADeadHeroOrADestroyedActorActsForNobody)
{
    namespace S = TandWEncounter::Sections;
    // Some of the volumes are teleporters, so the hero needs what they ask of him.
    ASSERT_NO_FATAL_FAILURE(readyHeroForTheTeleporters());
    CActor* dead = addDeadHero();
    ASSERT_NE(dead, nullptr);
    // The dead hero gets the same buff as the living one, which leaves being dead as the reason
    // why nothing happens.
    mFlow.world().addBuff(dead, *Islands::descriptorOf("Buff_Vonnel"), 1);
    struct Case {
        const char* mpVolume;
        uint32_t mEvent;     // the event its act raises, or 0
        bool mbPortal;       // its act sends the heroes through a portal
        uint32_t mMarkerSet; // its act removes this set's marker, or 0
    };
    const Case cases[] = {
        {"Boss_Bounds_Gauntlet_Entry_1", TandWEncounter::kStartPhaseTwo, false, 0},
        {"Boss_Bounds_Gauntlet_Entry_2", S::kSectionEntered, false, 0},
        {"Boss_Bounds_LastRoom_Entry_1", S::kFinalSectionEntered, false, 0},
        {"GenericTandWSecondNibbotTriggerActor", 0, false, TandWEncounter::kSetSecondTrigger},
        {"GenericTandWThirdNibbotTriggerActor", 0, false, TandWEncounter::kSetThirdTrigger},
        {"Boss_TandW_TeleportTriggerA", 0, true, 0},
        {"Boss_TandW_TeleportTriggerB", 0, true, 0},
    };
    const uint32_t portalOut = hashFnv1a("Buff_Portal_Out");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpVolume);
        Testing::heardEvents().clear();
        G::WeakHandle marker;
        if (c.mMarkerSet) {
            auto* actor = G::componentAs<CActor>(G::spawnComponent(CActor::sTypeIndex, nullptr));
            ASSERT_NE(actor, nullptr);
            G::CActorSet* set = G::findTrackedSet(c.mMarkerSet);
            if (!set) {
                set = G::componentAs<G::CActorSet>(G::createComponent(mFlow.world().mpLevel, G::CActorSet::sTypeIndex));
                ASSERT_NE(set, nullptr);
                G::setSlotTag(set, c.mMarkerSet);
            }
            set->add(actor);
            marker.set(actor);
        }
        // Tells whether the volume has done its work, by whichever trace this case leaves: the
        // event heard, the portal buff on the living hero, or the marker gone.
        const auto acted = [&] {
            if (c.mEvent)
                return SectionEars::heard(c.mEvent) > 0;
            if (c.mbPortal) {
                G::CBuffSet* buffs = G::findBuffSet(mpHero);
                return buffs && buffs->findByTag(portalOut, 0) != nullptr;
            }
            return marker.resolve() == nullptr;
        };
        G::WeakHandle volume = mFlow.instantiate(c.mpVolume);
        mFlow.frame(0.05f);
        enter(volume, dead);
        EXPECT_FALSE(acted()) << "a dead hero";
        // The same volume gets both bad entries, one after the other, before the good one. Had
        // either used it up, the last check would fail.
        enterDestroyed(mFlow, volume);
        EXPECT_FALSE(acted()) << "a destroyed actor";
        enter(volume, mpHero);
        EXPECT_TRUE(acted()) << "still armed for a living hero";
        // Cancelled on both heroes, so the second teleporter starts without the first one's portal
        // buff.
        G::ActionCancelBuff(G::ActorReference(mpHero), portalOut).execute(false);
        G::ActionCancelBuff(G::ActorReference(dead), portalOut).execute(false);
        if (auto* actor = marker.resolve())
            actor->destroy(0);
        if (auto* logic = volume.resolve())
            logic->destroy(0);
        mFlow.frame(0.05f);
    }
    // The first entry started the normal walls' sequencer.
    mFlow.raiseOnAll(TandWEncounter::kElectricSlideStop);
    // One frame for the stopped sequencer to end before the fixture is taken down.
    mFlow.frame(0.05f);
    dead->destroy(0);
}

} // namespace
} // namespace Kiv::Solvane
