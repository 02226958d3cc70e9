// The least forms of the two boss encounters on a headless chapter level:
// "Boss_Morthane" spawns and marks the final boss and answers the phase-two
// transition and the end of the meditation; "Rogue_MirefangCinematic"
// answers the swamp boss's growls with three wave launchers and its ambush
// set-up with the crossing's level variables, and nothing else.
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/EncounterSpawner.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Mirefang.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Morthane.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/LevelLogic/RoomEncounterLogic.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Morthane_Bossfight.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/BossRoomHelpers.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/ShotHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Math::Vector3;
namespace G = Kiv::Gameplay;

struct Spawned {
    CActor* mpActor;
    uint32_t mDefinition;
    Vector3 mFacing;
};
std::vector<Spawned>& spawned()
{
    static std::vector<Spawned> actors;
    return actors;
}

// A plain actor with a buff set where the record places it.
G::Component* spawnPlain(const uint32_t*, const void* record)
{
    const auto* params = static_cast<const G::ActorSpawnParams*>(record);
    auto* actor = params ? G::componentAs<CActor>(G::spawnComponent(CActor::sTypeIndex, nullptr)) : nullptr;
    if (!actor)
        return nullptr;
    actor->setTransformFromFacing(params->mPosition, params->mFacing);
    G::createComponent(actor, G::CBuffSet::sTypeIndex);
    spawned().push_back({actor, params->mDefinitionId, params->mFacing});
    return actor;
}

bool holds(CActor* actor, const char* buff)
{
    const G::CBuffSet* set = actor ? G::findBuffSet(actor) : nullptr;
    return set && set->hasBuff(hashFnv1a(buff));
}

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
    G::CLevel* level = G::CLevel::findLive();
    G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    if (!locators)
        return;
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
    for (uint32_t i = 0; i < BossRoomHelpers::kNorthSouthLanes; ++i) {
        placeLocator(BossRoomHelpers::northSouthLane(i).mFirst, float(i) * 2.0f, 10.0f);
        placeLocator(BossRoomHelpers::northSouthLane(i).mSecond, float(i) * 2.0f, -10.0f);
    }
    for (uint32_t i = 0; i < BossRoomHelpers::kEastWestLanes; ++i) {
        placeLocator(BossRoomHelpers::eastWestLane(i).mFirst, -10.0f, float(i) * 2.0f);
        placeLocator(BossRoomHelpers::eastWestLane(i).mSecond, 10.0f, float(i) * 2.0f);
    }
}

// The wave buffs are the swamp boss's own content; until it links them the
// test links markers of their names (once, and only where none is linked).
void linkWaveBuffsWhereMissing()
{
    static G::BuffDefinitionRecord records[] = {{"Buff_Wave_Common", &markerBuffThunk, nullptr},
                                                {"Buff_Wave_Hard", &markerBuffThunk, nullptr}};
    for (G::BuffDefinitionRecord& record : records) {
        bool linked = false;
        for (const G::BuffDefinitionRecord* r = G::getBuffDefinitionList(); r; r = r->mpNext)
            linked = linked || r == &record || std::strcmp(r->mpName, record.mpName) == 0;
        if (!linked)
            G::linkBuffDefinition(&record);
    }
}

class BossEncounterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mFlow.ready());
        spawned().clear();
        ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors({{MorthaneFight::kPhase1, 0, 1, false, true},
                                                       {MorthaneFight::kHardMode, 0, 1, false, true},
                                                       {MorthaneFight::kAstral, 0, 1, false, true},
                                                       {"Buff_Wave_Common", 0, 1, false, true},
                                                       {"Buff_Wave_Hard", 0, 1, false, true}}));
        linkWaveBuffsWhereMissing();
        G::foldBuffDefinitions();
        G::CGameSession* session = mFlow.world().addSession();
        ASSERT_NE(session, nullptr);
        session->setLevel(G::CLevel::findLive());
        G::ArchetypeRegistry* registry = G::getArchetypeRegistry();
        ASSERT_NE(registry, nullptr);
        registry->registerFactory(EncounterSpawner::kArchetype_EncounterEnemy, &spawnPlain);
        registry->registerFactory(Archetype::kStrictActor, &spawnPlain);
    }
    void TearDown() override { spawned().clear(); }

    Testing::RogueFlowWorld mFlow{"Rooftops", 5};
};

TEST_F(BossEncounterTest, MorthaneSpawnsAtHisStartMarkedForTheRoomsMode)
{
    placeLocator("Boss_Morthane_Start", 4.0f, -6.0f);
    struct Case {
        const char* name;
        int32_t challenge;
        bool hard;
    };
    const Case cases[] = {{"no challenge", 0, false}, {"challenge", 1, true}, {"challenge 3 is none", 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spawned().clear();
        mFlow.world().setLevelInt(kRogueVar_CurrentRoomChallenge, c.challenge);
        G::WeakHandle logic = mFlow.instantiate(MorthaneEncounter::kName);
        ASSERT_TRUE(logic.resolve());
        mFlow.frame(0.05f);
        ASSERT_EQ(spawned().size(), 1u);
        CActor* boss = spawned().front().mpActor;
        EXPECT_EQ(spawned().front().mDefinition, hashFnv1a(MorthaneEncounter::kBossActor));
        EXPECT_NEAR(boss->getPosition().x, 4.0f, 1e-4f);
        EXPECT_NEAR(boss->getPosition().z, -6.0f, 1e-4f);
        EXPECT_TRUE(holds(boss, MorthaneFight::kPhase1));
        EXPECT_EQ(holds(boss, MorthaneFight::kHardMode), c.hard);
        EXPECT_FALSE(holds(boss, MorthaneFight::kAstral));
        // The tree's phase-two transition queues the meditation.
        const auto meditate = static_cast<int32_t>(hashFnv1a(MorthaneFight::kMeditate));
        EXPECT_FALSE(G::CQueuedAbility::isQueuedOrRunning(boss, meditate));
        mFlow.raiseOnAll(MorthaneEncounter::kPhase2Transition);
        EXPECT_TRUE(G::CQueuedAbility::isQueuedOrRunning(boss, meditate));
        // The meditation's end gives the Astral attunement.
        mFlow.raiseOnAll(MorthaneFight::kMeditateDone);
        mFlow.frame(0.05f);
        EXPECT_TRUE(holds(boss, MorthaneFight::kAstral));
        if (auto* running = G::componentAs<G::CLevelLogic>(logic.resolve()))
            running->destroy(0);
        boss->destroy(0);
        mFlow.frame(0.05f);
    }
}

TEST_F(BossEncounterTest, GrowlsSpawnThreeLaunchersWithTheirLeadTimeAndTheBossAsInstigator)
{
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
    Kiv::Testing::EnemyStage::SeededDraws draws(1);
    G::WeakHandle logic = mFlow.instantiate(MirefangEncounter::kName);
    ASSERT_TRUE(logic.resolve());
    mFlow.frame(0.05f);
    EXPECT_EQ(mFlow.levelInt(LevelVariables::kMirefangFlagVariable, -1), 0) << "allies are hurt from the start";
    EXPECT_TRUE(ShotHelpers::allyDamageEnabled());
    auto* boss = G::componentAs<CActor>(G::spawnComponent(CActor::sTypeIndex, nullptr));
    ASSERT_NE(boss, nullptr);
    boss->mTeam = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spawned().clear();
        G::LevelEventArgs arguments;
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
    auto* bystander = G::componentAs<CActor>(G::spawnComponent(CActor::sTypeIndex, nullptr));
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(bystander, nullptr);
    const auto ambush = static_cast<int32_t>(hashFnv1a("Mirefang_Ambush"));
    G::LevelEventArgs arguments;
    arguments.mActorA = G::WeakHandle(boss);
    G::CLevelLogic::fireOnAll(MirefangEncounter::kAmbushSetup, &arguments);
    EXPECT_TRUE(G::CQueuedAbility::isQueuedOrRunning(boss, ambush));
    EXPECT_FALSE(G::CQueuedAbility::isQueuedOrRunning(bystander, ambush));
}

TEST_F(BossEncounterTest, AllyDamageFollowsTheSwitchAndHoldsWithoutIt)
{
    EXPECT_TRUE(ShotHelpers::allyDamageEnabled()) << "no switch";
    const struct {
        int32_t value;
        bool enabled;
    } cases[] = {{0, true}, {1, false}, {-1, false}};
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
    for (const uint32_t event : {MorthaneEncounter::kPhase2Transition, MorthaneFight::kMeditateDone,
                                 hashFnv1a("MirefangGrowlWavesCommon"), MirefangEncounter::kEnraged}) {
        mFlow.raiseOnAll(event);
        mFlow.frame(0.05f);
    }
    EXPECT_TRUE(spawned().empty());
}


namespace SewersRoom {

constexpr uint32_t kVictories = 0x5e3a0001;
constexpr uint32_t kEnds = 0x5e3a0002;

// Counts the boss victories and the encounter ends every logic hears.
void buildCounter(G::CLevelLogic* logic)
{
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    RogueSteps::append(G::createCallback<G::LevelLogicCallback_Custom>(logic, BossEvents::RogueEvent_OnBossDefeated),
                       RogueSteps::addLevelInt(kVictories, 1));
    RogueSteps::append(
        G::createCallback<G::LevelLogicCallback_Custom>(logic, RoomEncounterIds::RogueEvent_OnEncounterLogicEnded),
        RogueSteps::addLevelInt(kEnds, 1));
    G::ScratchArena::close(&scope);
}

} // namespace SewersRoom

TEST_F(BossEncounterTest, TheSewersRoomSpawnsMirefangAndHisFirstDeathEndsTheFightOnce)
{
    ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors({{"Buff_Boss_Mirefang_Persistent", 0, 1, false, true},
                                                   {"Buff_Boss_Narrative_TeleportOut", 0, 1, false, true}}));
    G::LevelLogicDefinitionRegistry::registerDefinition(0x5e3a0000, &SewersRoom::buildCounter);
    auto* counter = G::componentAs<G::CLevelLogic>(G::createComponent(mFlow.world().mpLevel, G::CLevelLogic::sTypeIndex));
    ASSERT_NE(counter, nullptr);
    counter->start(nullptr, 0x5e3a0000);
    mFlow.world().setLevelInt(SewersRoom::kVictories, 0);
    mFlow.world().setLevelInt(SewersRoom::kEnds, 0);
    placeLocator(MirefangEncounter::kBossSpawnLocator, 3.0f, 7.0f);

    G::WeakHandle logic = mFlow.instantiate(MirefangEncounter::kName);
    ASSERT_TRUE(logic.resolve());
    mFlow.frame(0.05f);
    ASSERT_EQ(spawned().size(), 1u) << "one boss, once";
    CActor* boss = spawned().front().mpActor;
    EXPECT_EQ(spawned().front().mDefinition, hashFnv1a(MirefangEncounter::kBossActor));
    EXPECT_NEAR(boss->getPosition().x, 3.0f, 1e-4f);
    EXPECT_NEAR(boss->getPosition().z, 7.0f, 1e-4f);
    EXPECT_EQ(boss->mTeam, 0);
    EXPECT_TRUE(holds(boss, "Buff_Boss_Mirefang_Persistent"));
    EXPECT_FALSE(holds(boss, "Buff_Boss_Narrative_TeleportOut"));
    mFlow.frame(0.05f);
    EXPECT_EQ(spawned().size(), 1u);
    EXPECT_EQ(mFlow.levelInt(SewersRoom::kVictories, -1), 0);

    // His death's event: the victory, the marker his death waits for, the
    // encounter's end; the logic is gone.
    mFlow.raiseOnAll(MirefangEncounter::kDefeated);
    mFlow.frame(0.05f);
    EXPECT_EQ(mFlow.levelInt(SewersRoom::kVictories, -1), 1);
    EXPECT_EQ(mFlow.levelInt(SewersRoom::kEnds, -1), 1);
    EXPECT_TRUE(holds(boss, "Buff_Boss_Narrative_TeleportOut"));
    EXPECT_FALSE(logic.resolve());
    // A second raise changes nothing.
    mFlow.raiseOnAll(MirefangEncounter::kDefeated);
    mFlow.frame(0.05f);
    EXPECT_EQ(mFlow.levelInt(SewersRoom::kVictories, -1), 1);
    EXPECT_EQ(mFlow.levelInt(SewersRoom::kEnds, -1), 1);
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
    EXPECT_EQ(MirefangEncounter::kBossSpawnLocator, hashFnv1a("MirefangBossSpawnLocator_TTZi22"));
    if (auto* running = G::componentAs<G::CLevelLogic>(logic.resolve()))
        running->destroy(0);
}

} // namespace
} // namespace Kiv::Solvane
