// The Sewers boss's encounter on a headless Sewers level: the start, the
// intro with and without the ally, the boss's entrance, the variant drawn at
// the fight start from the profile's progression (read when the definition
// builds) and the room challenge, and the hero-ready answers. The room has
// no response documents, so every line goes on through its no-response
// event at once.
#include "Common/Actions/SessionActions.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/EncounterSpawner.h"
#include "Common/DesignData/CompanionValues.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Mirefang.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Mirefang.h"
#include "Common/Behaviors/LevelLogic/BossEncounterEvents.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Helpers/PlayerSpawn.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/BossBarCount.h"
#include "Common/Tests/EventListener.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "Testing/RecordingSessionDelegate.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LiveInstances.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "Testing/BossRoomSpawns.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
namespace G = Kiv::Gameplay;
namespace F = MirefangEncounter;

using namespace Kiv::Testing::BossRoomSpawns;

// Gives -1 without a hero or his player info, a value that no expected count of 0 or 1 can match
// by accident.
float lifetimeStat(CActor* hero, uint32_t stat)
{
    const CPlayerInfo* info = hero ? PlayerInfo::getOrCreate(hero) : nullptr;
    return info ? info->mLifetimeStats.getValue(stat, 0) : -1.0f;
}

// The flags lie eight to a byte, lowest bit first: flag 13 is bit 5 of byte 1. Without a game
// state record each flag reads as false.
bool narrativeBit(int32_t n)
{
    const GameStateRecord* record = GameStateRecord::instance();
    return record && (record->mLifetime.mNarrative.mBits[n / 8] & (1u << (n % 8))) != 0;
}

// Sets the one bit and leaves the other seven of its byte as they are. For flag 13 the mask is
// 0x20 in byte 1. Without a record nothing happens.
void setNarrativeBit(int32_t n)
{
    if (GameStateRecord* record = GameStateRecord::instance())
        record->mLifetime.mNarrative.mBits[n / 8] |= uint8_t(1u << (n % 8));
}

// SetUp uses this list twice, for the definitions and for the descriptors. A buff that a test adds
// or looks for on an actor belongs in it.
const char* const kFightBuffs[] = {"Buff_Vonnel",
                                   "Buff_EnemyActor",
                                   "Buff_WaveMember",
                                   "Buff_Undying",
                                   "Buff_EveryoneLookAtMe",
                                   "Buff_Boss_Camera_Mid",
                                   "Buff_Cinematic_LockActor",
                                   "Buff_Boss_NarrativeWait",
                                   "Buff_Invulnerability",
                                   "Buff_Intangibility",
                                   "Buff_Boss_Mirefang_HardMode",
                                   "Buff_Boss_Mirefang_Phase1",
                                   "Buff_Boss_Mirefang_RangeSuppressor",
                                   "Buff_Boss_Mirefang_Variant_GrimVelks",
                                   "Buff_Boss_Mirefang_Variant_Waves",
                                   "Buff_Boss_Mirefang_PostZorva",
                                   "Buff_Boss_Mirefang_PostTW",
                                   "Buff_Boss_Mirefang_PostMorthane",
                                   "Buff_Boss_Narrative_TeleportOut",
                                   "Buff_GracefulDespawn"};

void linkMarkersWhereMissing()
{
    // The linked list keeps the address of each record, so the records must neither move nor die.
    // A deque leaves its elements in place on push_back, and the static outlives the call.
    static std::deque<G::BuffDefinitionRecord> records;
    for (const char* name : kFightBuffs) {
        // Walks the whole definition list for each name. One that is already linked, be it by its
        // own definition or by an earlier test, keeps that record and gets no second one.
        bool linked = false;
        for (const G::BuffDefinitionRecord* r = G::getBuffDefinitionList(); r && !linked; r = r->mpNext)
            linked = std::strcmp(r->mpName, name) == 0;
        if (linked)
            continue;
        records.push_back({name, &markerBuffThunk, nullptr});
        G::linkBuffDefinition(&records.back());
    }
}

// Callers dereference the result at once, so the name must be among those SetUp has loaded.
const G::BuffDescriptor* descriptorOf(const char* name)
{
    return static_cast<const G::BuffDescriptor*>(G::findNamedDefinition(hashFnv1a(name), "*AllBuffs*"));
}

// The default is the largest value a draw can have, a uniform just under 1, which fails a chance
// such as 0.33, while 0 passes it. drawAt(0.5) gives 1073741824. Its argument must stay below 1,
// since 1.0 would give 2^31, one more than an int holds.
int gDraw = 0x7fffffff;
int fixedDraw() { return gDraw; }
// The draw that is a uniform r (r * 2^31, rounded down).
int drawAt(double r) { return int(std::floor(r * 2147483648.0)); }

using Testing::BarCount;

// The encounter builder's pieces started by the ambush: the boss adds A and
// B, and the profile spawner (with the profile the entries asked for).
std::vector<std::string>& started()
{
    static std::vector<std::string> names;
    return names;
}
// The probes are registered under the ids of the real pieces. They build nothing and only note
// that they were started, so a test can compare the names in order.
void buildAddsAProbe(G::CLevelLogic*) { started().push_back("adds A"); }
void buildAddsBProbe(G::CLevelLogic*) { started().push_back("adds B"); }
// The profile spawns asked for: the profile, the start delay and the
// test's clock when asked.
struct Request {
    // mDelay is -1 when no delay had been set, which sets it apart from an asked delay of 0.
    uint32_t mProfile;
    float mDelay;
    float mAt;
};
std::vector<Request>& requests()
{
    static std::vector<Request> asked;
    return asked;
}
// Advanced by run() alone. Frames played through mFlow.frame() do not count, so a test that
// compares times has to let them pass in run().
float gClock = 0.0f;
// Reads the level variables during the build itself. Two spawners asked for in the same step go
// through the same variables, so a later read would show the second one's values for both.
void buildProfileProbe(G::CLevelLogic*)
{
    const auto profile = uint32_t(LevelVariables::getInt(EncounterHelperIds::kScriptVar_EncounterBuilder_Profile, 0));
    started().push_back(profile == hashFnv1a("*Profile_Rats_Carrier*") ? "rat carrier" : "another profile");
    requests().push_back(
        {profile, LevelVariables::getFloat(EncounterHelperIds::kScriptVar_EncounterBuilder_SpawnDelay, -1.0f), gClock});
}

// Ids of the tests' own: kProbe names the listening level logic, and kTrackPlayers is the event
// that makes it track the heroes.
constexpr uint32_t kProbe = 0x5e3a7711;
constexpr uint32_t kTrackPlayers = 0x5e3a7712;
constexpr uint32_t kCharacter = hashFnv1a("*Zevrakin*");
constexpr uint32_t kNarrativePauseStart = NarrativeControl::RogueEvent_OnNarrativePause;
constexpr uint32_t kNarrativePauseEnd = NarrativeControl::RogueEvent_OnNarrativeResume;
constexpr uint32_t kCinematicLock = NarrativeControl::RogueEvent_OnNarrativeLock;
constexpr uint32_t kEncounterStart = BossEvents::RogueMusicEvent_StateNormal;
// The next two are keys of the encounter's own variables, read with own(). level() would look
// among the level's variables and not find them.
constexpr uint32_t kIntroActive = 0x2314ba27;
constexpr uint32_t kBossDefeatedVar = 0xc79cea26;

// Plays the encounter in a small Sewers world and watches it through lists that live outside the
// fixture: the events heard, the actors spawned, the pieces started and the profiles requested. A
// test adds its heroes, instantiates a definition by name and lets time pass. Tests with several
// cases call reset() between them, as the world stays the same for all.
class MirefangFightTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mFlow.ready());
        // These lists are shared by the whole process, so what an earlier test left in them has to
        // go first.
        spawned().clear();
        Testing::heardEvents().clear();
        linkMarkersWhereMissing();
        std::vector<Kiv::Testing::TestBuff> buffs;
        for (const char* name : kFightBuffs)
            buffs.push_back({name, 0, 10, false, true});
        // Links, descriptors and fold come in this order, so that the fold finds a definition for
        // each name in the list.
        ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors(buffs));
        G::foldBuffDefinitions();
        G::CGameSession* session = mFlow.world().addSession();
        ASSERT_NE(session, nullptr);
        session->setLevel(G::CLevel::findLive());
        G::ArchetypeRegistry* registry = G::getArchetypeRegistry();
        ASSERT_NE(registry, nullptr);
        // Both archetypes now make their actors with spawnPlain, and the tests read the result
        // from spawned().
        registry->registerFactory(EncounterSpawner::kArchetype_EncounterEnemy, &spawnPlain);
        registry->registerFactory(Archetype::kStrictActor, &spawnPlain);
        // The clear comes before the probes, or it would take them along. registerAll then adds
        // the definitions under test, among them the encounter that the tests start by name.
        G::LevelLogicDefinitionRegistry::clear();
        G::LevelLogicDefinitionRegistry::registerDefinition(kProbe, &buildProbe);
        G::LevelLogicDefinitionRegistry::registerDefinition(hashFnv1a("Rogue_EncounterBuilder_Boss_SpawnAdds_A"),
                                                            &buildAddsAProbe);
        G::LevelLogicDefinitionRegistry::registerDefinition(hashFnv1a("Rogue_EncounterBuilder_Boss_SpawnAdds_B"),
                                                            &buildAddsBProbe);
        G::LevelLogicDefinitionRegistry::registerDefinition(hashFnv1a(EncounterSteps::kProfileSpawnerName),
                                                            &buildProfileProbe);
        started().clear();
        requests().clear();
        gClock = 0.0f;
        G::LevelLogicDefinitionRegistry::registerAll();
        // The probe runs on the level beside the encounter. The events it answers are what heard()
        // counts.
        auto* probe = G::componentAs<G::CLevelLogic>(G::createComponent(mFlow.world().mpLevel, G::CLevelLogic::sTypeIndex));
        if (probe)
            probe->start(nullptr, kProbe);
        // The two numbers are x and z. The boss's place is z = 10 and the ally's is x = 4, the
        // coordinates the intro test checks.
        if (mbLocators) {
            placeLocator(F::kBossSpawnLocator, 0.0f, 10.0f);
            placeLocator(F::kAllySpawnLocator, 4.0f, 2.0f);
        }
        clearProfile();
        // The chapter flow is on by default. The test of the death turns it off for one of its
        // cases.
        mFlow.world().setModeFlag(GameModeCompanion::kChapterCompletion, true);
    }
    void TearDown() override
    {
        // The draw functions belong to this file, so the source is taken back before anything else
        // can draw from it.
        Kiv::Base::setRandomSource(nullptr);
        reset();
        clearProfile();
        // Takes the probes out and puts the plain definitions back, so tests that run later in the
        // same process do not start a probe.
        G::LevelLogicDefinitionRegistry::clear();
        G::LevelLogicDefinitionRegistry::registerAll();
    }
    // Returns the profile to a player who has done nothing: no challenge, no unlock, no narrative
    // flag and no progression. reset() does not do this, so a test whose cases differ in
    // progression calls both.
    static void clearProfile()
    {
        mFlowLevelInt(kRogueVar_CurrentRoomChallenge, 0);
        mFlowLevelInt(GameModeHelpers::kUnlockAllVariable, 0);
        if (GameStateRecord* record = GameStateRecord::instance()) {
            std::memset(record->mLifetime.mNarrative.mBits, 0, sizeof record->mLifetime.mNarrative.mBits);
            // Holds the progression statistics that the cases set. A case that sets another one
            // must add it here, or its value stays for the cases after it.
            for (uint32_t stat : {187u, 188u, 189u, 190u, 220u, 247u, 248u, 249u, 257u})
                record->mLifetime.mStats.setValue(stat, 0, 0.0f);
            // The kill count is stored under the boss's own key, so clearing key 0 as above would
            // leave it standing.
            record->mLifetime.mStats.setValue(F::kStatBossKills, hashFnv1a(F::kBossActor), 0.0f);
        }
    }
    static void mFlowLevelInt(uint32_t key, int32_t value) { LevelVariables::setInt(key, value); }
    // Writes to the profile's record, which the encounter reads for its progression.
    // lifetimeStat() reads a hero's own count, which is a different store.
    static void setStat(uint32_t stat, float value, uint32_t key = 0)
    {
        if (GameStateRecord* record = GameStateRecord::instance())
            record->mLifetime.mStats.setValue(stat, key, value);
    }
    // Only the events named here are recorded. heard() gives 0 for another event however often it
    // is raised, so a new check needs its event in this list first.
    static void buildProbe(G::CLevelLogic* logic)
    {
        Testing::buildEventListener(logic, {F::kIntroHulvo, F::kIntroSkipped, F::kIntroBoss, F::kLineDone,
                                            F::kStormStart, F::kGrimVelkAmbushAdds, kNarrativePauseStart, kNarrativePauseEnd, kCinematicLock,
                                            kEncounterStart, BossEvents::RogueEvent_OnBossDefeated,
                                            EncounterIds::encounterSpawner_AllEnemiesDefeated,
                                            EncounterIds::encounterSpawner_GracefulEndEncounter,
                                            F::kGrowlWavesCommon, F::kGrowlWavesHard, F::kDanceNextWave});
        // The chapter flow's tracked players, on request.
        G::ScratchArena scope;
        // The callback and its blocks are made on the level logic's own arena, and the scope must
        // be open around all of it.
        G::ScratchArena::open(&scope, &logic->mArena);
        // Nothing runs until a test raises kTrackPlayers. Then the heroes alive at that moment are
        // selected and tracked, so they have to be added beforehand.
        auto* track = G::createCallback<G::LevelLogicCallback_Custom>(logic, kTrackPlayers);
        RogueSteps::append(track, RogueSteps::selectFiltered(&ActorQueryPresets::livingHeroes));
        RogueSteps::append(track, EncounterSteps::trackSelected(EncounterHelperIds::kTrackedPlayersSet));
        G::ScratchArena::close(&scope);
    }
    size_t heard(uint32_t event)
    {
        return size_t(std::count(Testing::heardEvents().begin(), Testing::heardEvents().end(), event));
    }
    // Clears the room between cases while the world goes on. It leaves the profile, the clock and
    // the lists of started pieces and requests alone, so a test that needs those fresh resets them
    // itself.
    void reset()
    {
        // The encounter goes first, so that it cannot answer the removal of the actors below.
        if (auto* old = G::componentAs<G::CLevelLogic>(mLogic.resolve()))
            old->destroy(0);
        mLogic = G::WeakHandle();
        for (CActor* hero : mHeroes)
            hero->destroy(0);
        mHeroes.clear();
        // Each entry must still be a living actor. A test in which the encounter has already
        // removed one takes that entry out before it comes here.
        for (const Spawned& entry : spawned())
            entry.mpActor->destroy(0);
        spawned().clear();
        // One frame lets the removals take effect. The heard events are cleared after it, so
        // whatever that frame raised does not count for the next case.
        mFlow.frame(0.05f);
        Testing::heardEvents().clear();
    }
    // Plays whole frames of 0.05 s until the time is reached, so it can overshoot: run(0.12f)
    // plays three frames, 0.15 s. The checks keep some distance from the moment they test for that
    // reason.
    void run(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.05f) {
            mFlow.frame(0.05f);
            gClock += 0.05f;
        }
    }
    // Builds a bare actor with the marks the encounter goes by: team, definition, state flags and
    // buff. It is kept in mHeroes, through which reset() destroys it.
    CActor* addHero()
    {
        auto* hero = G::componentAs<CActor>(G::spawnComponent(CActor::sTypeIndex, nullptr));
        if (!hero)
            return nullptr;
        hero->setTransformFromFacing({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        hero->mTeam = 1;
        hero->mDefinitionId = kCharacter;
        // The buff set has to exist before addBuff below has anywhere to put the buff.
        G::createComponent(hero, G::CBuffSet::sTypeIndex);
        G::changeWorldFlags(hero, G::ActorQuery::kStateFlag0 | G::ActorQuery::kStateFlag5 | G::ActorQuery::kStateFlag17,
                            true);
        mFlow.world().addBuff(hero, *descriptorOf("Buff_Vonnel"), 1);
        mHeroes.push_back(hero);
        return hero;
    }
    // Reads one of the encounter's own variables. -1 means that the encounter is gone or never
    // stored the key, since the lookup is told not to create it. The value is copied out of raw
    // storage, hence the memcpy.
    int32_t own(uint32_t key)
    {
        auto* logic = G::componentAs<G::CLevelLogic>(mLogic.resolve());
        const void* stored = logic ? logic->mVariables.find(key, false) : nullptr;
        int32_t value = -1;
        if (stored)
            std::memcpy(&value, stored, sizeof value);
        return value;
    }
    // The fallback of -1 keeps a variable that was never set apart from one set to 0.
    int32_t level(uint32_t key) { return mFlow.levelInt(key, -1); }

    Testing::RogueFlowWorld mFlow{"Sewers", 5};
    // Read in SetUp, so a derived fixture has to change it in its constructor.
    bool mbLocators = true;
    // A weak handle, so it resolves to nothing once the encounter has destroyed itself. Several
    // tests use this to see that a definition has ended.
    G::WeakHandle mLogic;
    std::vector<CActor*> mHeroes;
};

// The encounter listens for the values the boss's abilities and buffs
// raise.
TEST_F(MirefangFightTest, ListenersMeetTheValuesTheirRaisersSend)
{
    // The two names in a row are declared in different headers. Nothing but this table would show
    // a value changed on one side, as the raise would simply find no listener.
    struct Row {
        const char* name;
        uint32_t listened;
        uint32_t raised;
    };
    const Row rows[] = {
        {"death", F::kDefeated, Mirefang::kDeathEvent},
        {"charge bite", F::kChargeBite, Mirefang::kChaseLungeStarted},
        {"common waves", F::kGrowlWavesCommon, Mirefang::kGrowlWavesCommon},
        {"hard waves", F::kGrowlWavesHard, Mirefang::kGrowlWavesHard},
        {"slow motion", F::kEnraged, Mirefang::kEnraged},
        {"auto waves common", F::kAutoWavesCommon, Mirefang::kAutoWavesCommon},
        {"auto waves hard", F::kAutoWavesHard, Mirefang::kAutoWavesHard},
        {"auto waves dance", F::kAutoWavesDanceDanceEvolution, Mirefang::kAutoWavesDanceDanceEvolution},
        {"small rat", F::kRatSmallDefeated, Mirefang::kRatKilledSmall},
        {"large rat", F::kRatLargeDefeated, Mirefang::kRatKilledLarge},
        {"massive rat", F::kRatMassiveDefeated, Mirefang::kRatKilledMassive},
        {"penta", F::kMultiKillPenta, Mirefang::kRatMultiKillPenta},
        {"deca", F::kMultiKillDeca, Mirefang::kRatMultiKillDeca},
        {"ambush stage (the tree raises it by name)", F::kAmbushStageStart,
         hashFnv1a("LevelEvent_Mirefang_AmbushStage_Start")},
        {"ambush dive (by name)", F::kAmbushDiveNarrative, hashFnv1a("LevelEvent_Mirefang_AmbushDiveNarrative")},
    };
    // Uses EXPECT, so one run reports every pair that has come apart.
    for (const Row& row : rows)
        EXPECT_EQ(row.listened, row.raised) << row.name;
}

// Without lines: the pause, the mid camera 0.5 s in, the ally as victim
// (the boss was never beaten), the boss's entrance in the narrative wait,
// his start line 1 s later and the fight start.
TEST_F(MirefangFightTest, TheIntroWithoutLinesBringsTheVictimThenTheBossThenTheFight)
{
    CActor* hero = addHero();
    mLogic = mFlow.instantiate(F::kName);
    // The stops lie between the beats: 0.3 s is before the camera at 0.5 s, 0.6 s after it, 1.2 s
    // has both actors standing while the start line still waits, and 2.3 s is past the fight
    // start.
    run(0.3f);
    EXPECT_EQ(own(kIntroActive), 1);
    EXPECT_EQ(own(kBossDefeatedVar), 0);
    EXPECT_EQ(level(F::kScriptVar_Mirefang_GrimVelkChosen), 0);
    EXPECT_EQ(level(kRogueVar_BossRoom_CanOpenExitPortal), 0);
    EXPECT_EQ(heard(kNarrativePauseStart), 1u);
    EXPECT_FALSE(holds(hero, "Buff_Boss_Camera_Mid"));
    run(0.3f);
    EXPECT_TRUE(holds(hero, "Buff_Boss_Camera_Mid"));
    EXPECT_EQ(spawned().size(), 0u);
    run(0.6f);
    // The two events are the two ways through the intro. Without a line for the ally the skipping
    // one runs, and it must be the only one.
    EXPECT_EQ(heard(F::kIntroSkipped), 1u);
    EXPECT_EQ(heard(F::kIntroHulvo), 0u);
    // An assertion, because the checks below index the first two entries. The order matters too:
    // ally first, boss second.
    ASSERT_EQ(spawned().size(), 2u) << "the ally, then the boss";
    EXPECT_EQ(spawned()[0].mDefinition, hashFnv1a(F::kAllyActor));
    EXPECT_EQ(spawned()[0].mpActor->mTeam, 1);
    EXPECT_NEAR(spawned()[0].mpActor->getPosition().x, 4.0f, 1e-4f);
    EXPECT_FALSE(holds(spawned()[0].mpActor, "Buff_EveryoneLookAtMe")) << "only the ally's line looks at him";
    CActor* boss = spawnedOf(F::kBossActor);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(spawned()[1].mpActor->mTeam, 0);
    EXPECT_NEAR(boss->getPosition().z, 10.0f, 1e-4f);
    // The look-at and the wait buff belong to the entrance and must be gone at the fight start.
    // The loop further down checks that.
    for (const char* buff : {"Buff_EveryoneLookAtMe", "Buff_EnemyActor", "Buff_Boss_NarrativeWait", "Buff_WaveMember"})
        EXPECT_TRUE(holds(boss, buff)) << buff;
    EXPECT_FALSE(holds(boss, "Buff_Boss_Mirefang_HardMode"));
    EXPECT_EQ(lifetimeStat(hero, F::kStatReached), 1.0f);
    EXPECT_EQ(heard(kCinematicLock), 1u);
    EXPECT_EQ(heard(F::kLineDone), 0u) << "the start line waits 1 s";
    run(1.1f);
    EXPECT_EQ(heard(F::kLineDone), 1u);
    EXPECT_TRUE(narrativeBit(F::kFlagMet));
    EXPECT_EQ(heard(kNarrativePauseEnd), 1u);
    EXPECT_EQ(heard(kEncounterStart), 1u);
    EXPECT_EQ(own(kIntroActive), 0);
    EXPECT_TRUE(holds(boss, "Buff_Undying"));
    EXPECT_TRUE(holds(boss, "Buff_Boss_Mirefang_Phase1"));
    EXPECT_TRUE(holds(boss, "Buff_Boss_Mirefang_RangeSuppressor"));
    for (const char* buff : {"Buff_EveryoneLookAtMe", "Buff_Boss_NarrativeWait"})
        EXPECT_FALSE(holds(boss, buff)) << buff;
    // The bar 4 s after the fight start.
    BarCount bars;
    // The counter starts here, just after the fight start. 3.5 s on the bar is still due, and at
    // 4.2 s it has come once.
    run(3.5f);
    EXPECT_EQ(bars.mCount, 0);
    run(0.7f);
    EXPECT_EQ(bars.mCount, 1);
    EXPECT_EQ(heard(F::kLineDone), 1u) << "the fight start runs once";
}

// A boss beaten before and no opening line: no ally.
TEST_F(MirefangFightTest, NoVictimWhenTheBossWasBeatenAndTheOpeningLineIsMissing)
{
    struct Case {
        const char* name;
        float kills;
        bool ally;
    };
    // The kill count is a float. 0.4 still counts as never beaten, 1 ends that, and
    // bossBeatenOnce() holds for exactly 1, so neither 0.4 nor 4 passes it.
    const Case cases[] = {{"never beaten", 0.0f, true}, {"beaten once", 1.0f, false}, {"beaten often", 4.0f, false},
                          {"a kill count just under one", 0.4f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        // Set before the encounter starts, as that is when the profile is read. reset() keeps
        // statistics, but each case writes this one anew.
        setStat(F::kStatBossKills, c.kills, hashFnv1a(F::kBossActor));
        EXPECT_EQ(Mirefang::bossNeverBeaten(), c.ally);
        EXPECT_EQ(Mirefang::bossBeatenOnce(), c.kills == 1.0f);
        addHero();
        mLogic = mFlow.instantiate(F::kName);
        // Far enough for the entrance, so a missing ally at this point means that he was left out
        // and is not just late.
        run(1.3f);
        EXPECT_EQ(spawnedOf(F::kAllyActor) != nullptr, c.ally);
        EXPECT_NE(spawnedOf(F::kBossActor), nullptr);
    }
}

// The variant of the fight, by the room challenge and the profile's
// progression; every chance is drawn at the case's draw.
TEST_F(MirefangFightTest, TheFightStartPlaysTheVariantItsProgressionAndChanceGive)
{
    // stats are pairs of a statistic and its value in the profile. draw is the answer to every
    // chance of the case, and the last three fields are the variants that should come of it.
    struct Case {
        const char* name;
        int32_t challenge;
        std::vector<std::pair<uint32_t, float>> stats;
        bool unlockAll;
        int draw;
        bool grimVelks;
        bool waves;
        bool storm;
    };
    const int never = 0x7fffffff;
    // Each variant needs its progression: 187 at 90 for the GrimVelks, 188 at 3 for the waves, 220
    // at 2 for the storm. One not fought yet comes even at the highest draw. Once 249, 248 or 247
    // is 1, a chance decides, with 0.33 passing and 0.34 failing for the GrimVelks and the storm,
    // and 0.4 and 0.41 for the waves. The GrimVelks shut out the waves, the storm goes with
    // either, and a challenge shuts out all three.
    const Case cases[] = {
        {"base", 0, {}, false, never, false, false, false},
        {"hard mode over everything", 1, {{187, 90}, {188, 3}, {220, 2}}, false, 0, false, false, false},
        {"very hard mode", 2, {{187, 95}}, false, 0, false, false, false},
        {"GrimVelks never fought", 0, {{187, 90}}, false, never, true, false, false},
        {"GrimVelks at 89 defeated", 0, {{187, 89}}, false, 0, false, false, false},
        {"GrimVelks fought, draw at 0.33", 0, {{187, 90}, {249, 1}}, false, drawAt(0.33), true, false, false},
        {"GrimVelks fought, draw at 0.34", 0, {{187, 90}, {249, 1}}, false, drawAt(0.34), false, false, false},
        {"GrimVelks over the waves", 0, {{187, 90}, {188, 3}}, false, never, true, false, false},
        {"waves never fought", 0, {{188, 3}}, false, never, false, true, false},
        {"two victories: no waves", 0, {{188, 2}}, false, 0, false, false, false},
        {"waves fought, draw at 0.4", 0, {{188, 3}, {248, 1}}, false, drawAt(0.4), false, true, false},
        {"waves fought, draw at 0.41", 0, {{188, 3}, {248, 1}}, false, drawAt(0.41), false, false, false},
        {"storm never fought", 0, {{220, 2}}, false, never, false, false, true},
        {"storm fought, draw at 0.33", 0, {{220, 2}, {247, 1}}, false, drawAt(0.33), false, false, true},
        {"storm fought, draw at 0.34", 0, {{220, 2}, {247, 1}}, false, drawAt(0.34), false, false, false},
        {"storm with GrimVelks", 0, {{187, 90}, {220, 2}}, false, never, true, false, true},
        {"storm with the waves", 0, {{188, 3}, {220, 2}}, false, never, false, true, true},
        {"one lightning room: no storm", 0, {{220, 1}}, false, 0, false, false, false},
        {"unlock all, low draw", 0, {}, true, 0, true, false, true},
        {"unlock all, high draw", 0, {}, true, never, false, false, false},
    };
    // Gives the same number at each call, so the outcome does not depend on how many draws are
    // made or in which order.
    Kiv::Base::setRandomSource(&fixedDraw);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        clearProfile();
        // Both flags are set beforehand, so a pass shows that the start writes them itself: the
        // GrimVelk flag to the choice made, the hard flag to false.
        setNarrativeBit(F::kFlagGrimVelk);
        setNarrativeBit(F::kFlagHard);
        for (const auto& [stat, value] : c.stats)
            setStat(stat, value);
        mFlowLevelInt(kRogueVar_CurrentRoomChallenge, c.challenge);
        mFlowLevelInt(GameModeHelpers::kUnlockAllVariable, c.unlockAll ? 1 : 0);
        // Progression, challenge and draw are all in place before the encounter is instantiated,
        // since it makes its choice as it starts.
        gDraw = c.draw;
        CActor* hero = addHero();
        mLogic = mFlow.instantiate(F::kName);
        // 0.1 s is enough for the choice but far before the entrance. The two runs together reach
        // 2.5 s, which is inside the fight.
        run(0.1f);
        const bool hard = c.challenge != 0;
        EXPECT_EQ(level(F::kScriptVar_Mirefang_GrimVelkChosen), c.grimVelks ? 1 : 0) << "chosen at the start";
        EXPECT_EQ(narrativeBit(F::kFlagGrimVelk), c.grimVelks);
        EXPECT_FALSE(narrativeBit(F::kFlagHard)) << "cleared at the start";
        run(2.4f);
        CActor* boss = spawnedOf(F::kBossActor);
        ASSERT_NE(boss, nullptr);
        EXPECT_EQ(narrativeBit(F::kFlagHard), hard) << "set at the entrance";
        EXPECT_EQ(holds(boss, "Buff_Boss_Mirefang_HardMode"), hard);
        EXPECT_TRUE(holds(boss, "Buff_Boss_Mirefang_Phase1"));
        // The suppressor is the opposite of hard mode: a boss with one goes without the other.
        EXPECT_EQ(holds(boss, "Buff_Boss_Mirefang_RangeSuppressor"), !hard);
        EXPECT_EQ(level(F::kMirefangGrimVelks), c.grimVelks ? 1 : 0);
        EXPECT_EQ(holds(boss, "Buff_Boss_Mirefang_Variant_GrimVelks"), c.grimVelks);
        // Each hero is new in his case, so his count is 1 for the variant played and 0 for the
        // ones that were not.
        EXPECT_EQ(lifetimeStat(hero, F::kStatReachedGrimVelks), c.grimVelks ? 1.0f : 0.0f);
        EXPECT_EQ(level(F::kMirefangWaves), c.waves ? 1 : 0);
        EXPECT_EQ(holds(boss, "Buff_Boss_Mirefang_Variant_Waves"), c.waves);
        EXPECT_EQ(lifetimeStat(hero, F::kStatReachedWaves), c.waves ? 1.0f : 0.0f);
        EXPECT_EQ(level(F::kScriptVar_Mirefang_StormActive), c.storm ? 1 : 0);
        // The storm shows in a level variable, an event and a statistic. All three have to agree,
        // also when there is none.
        EXPECT_EQ(heard(F::kStormStart), c.storm ? 1u : 0u);
        EXPECT_EQ(lifetimeStat(hero, F::kStatReachedStorm), c.storm ? 1.0f : 0.0f);
        // Unlock all passes the three earlier victories too.
        for (const char* buff : {"Buff_Boss_Mirefang_PostZorva", "Buff_Boss_Mirefang_PostTW",
                                 "Buff_Boss_Mirefang_PostMorthane"})
            EXPECT_EQ(holds(boss, buff), c.unlockAll) << buff;
    }
}

// A hero becoming ready: the camera and the lock during the intro, the bar
// during the fight, nothing once the boss is defeated.
TEST_F(MirefangFightTest, AHeroReadyGetsTheIntroCameraOrTheBar)
{
    addHero();
    mLogic = mFlow.instantiate(F::kName);
    // At 1.3 s the boss stands and the intro still runs. The camera buff went out at 0.5 s to
    // those present, so a hero who comes now does not have it.
    run(1.3f);
    ASSERT_EQ(own(kIntroActive), 1);
    CActor* late = addHero();
    ASSERT_FALSE(holds(late, "Buff_Boss_Camera_Mid"));
    {
        // The entrance has already raised this event, so the check below compares with the count
        // taken here and not with 1.
        const size_t locks = heard(kCinematicLock);
        // Lives in its own block, as do the two later ones, so each phase counts its bars from 0.
        BarCount bars;
        PlayerSpawn::sendHeroReady(late);
        run(0.1f);
        EXPECT_TRUE(holds(late, "Buff_Boss_Camera_Mid"));
        EXPECT_EQ(heard(kCinematicLock), locks + 1);
        EXPECT_EQ(bars.mCount, 0);
    }
    // Brings the time to about 2.6 s. The fight has begun, but its own bar is due 4 s after the
    // start, so the one bar counted below comes from the hero being ready.
    run(1.2f);
    ASSERT_EQ(own(kIntroActive), 0);
    {
        const size_t locks = heard(kCinematicLock);
        BarCount bars;
        PlayerSpawn::sendHeroReady(late);
        run(0.1f);
        EXPECT_EQ(bars.mCount, 1);
        EXPECT_EQ(heard(kCinematicLock), locks);
    }
    // Writes the encounter's variable directly, creating it if needed. That tests the answer to a
    // ready hero alone, without the events of a real death.
    if (auto* logic = G::componentAs<G::CLevelLogic>(mLogic.resolve())) {
        const int32_t defeated = 1;
        if (void* stored = logic->mVariables.find(kBossDefeatedVar, true))
            std::memcpy(stored, &defeated, sizeof defeated);
    }
    {
        BarCount bars;
        PlayerSpawn::sendHeroReady(late);
        run(0.1f);
        EXPECT_EQ(bars.mCount, 0) << "after the death";
    }
}

// The death: the clean-up, the victory statistics by the variant fought,
// the adds' end 2 s later, the victory line and, under the chapter flow,
// the end scene's exit: the teleport-out, the room's victory and, 2 s
// later, the exit portal.
TEST_F(MirefangFightTest, TheDeathCountsTheVictoryAndTheEndSceneOpensTheExit)
{
    // progression goes into the profile beforehand. stats are those that the victory must raise,
    // and the others among counted must stay at 0.
    struct Case {
        const char* name;
        int32_t challenge;
        std::vector<std::pair<uint32_t, float>> progression;
        bool chapterFlow;
        std::vector<uint32_t> stats;
    };
    // 188, 216 and 60 rise with each victory here. Hard mode adds 61, the waves add 239, and the
    // GrimVelks with the storm add 154 and 240. The hard case has the progression for every
    // variant and still gets none of their statistics.
    const Case cases[] = {
        {"GrimVelks with the storm", 0, {{187, 90}, {220, 2}}, true, {188, 216, 60, 154, 240}},
        {"hard mode", 1, {{187, 90}, {188, 3}, {220, 2}}, true, {188, 216, 60, 61}},
        {"the waves", 0, {{188, 3}}, true, {188, 216, 60, 239}},
        {"base without the chapter flow", 0, {}, false, {188, 216, 60}},
    };
    const uint32_t counted[] = {60, 61, 154, 188, 216, 239, 240};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        clearProfile();
        for (const auto& [stat, value] : c.progression)
            setStat(stat, value);
        mFlowLevelInt(kRogueVar_CurrentRoomChallenge, c.challenge);
        mFlow.world().setModeFlag(GameModeCompanion::kChapterCompletion, c.chapterFlow);
        CActor* hero = addHero();
        mLogic = mFlow.instantiate(F::kName);
        // The defeat is raised during the fight, after the variant has been settled and the boss
        // has his buffs.
        run(2.5f);
        CActor* boss = spawnedOf(F::kBossActor);
        ASSERT_NE(boss, nullptr);
        mFlow.raiseOnAll(F::kDefeated);
        run(0.1f);
        EXPECT_EQ(heard(EncounterIds::encounterSpawner_GracefulEndEncounter), 1u);
        for (uint32_t stat : counted) {
            const bool expected = std::find(c.stats.begin(), c.stats.end(), stat) != c.stats.end();
            // Reads the hero's own count, not the profile that setStat() fills: in the waves case
            // the profile has 188 at 3 while the hero's is 1.
            EXPECT_EQ(lifetimeStat(hero, stat), expected ? 1.0f : 0.0f) << "stat " << stat;
        }
        run(1.0f);
        EXPECT_EQ(heard(EncounterIds::encounterSpawner_AllEnemiesDefeated), 0u) << "2 s after, in slow motion";
        EXPECT_EQ(own(kBossDefeatedVar), 0);
        // Slow motion stretches the 2 s, so the loop waits for the event itself. It stops at the
        // first one and gives up after 200 frames, 10 s, where the check below then fails.
        for (int i = 0; i < 200 && heard(EncounterIds::encounterSpawner_AllEnemiesDefeated) == 0; ++i)
            mFlow.frame(0.05f);
        EXPECT_EQ(heard(EncounterIds::encounterSpawner_AllEnemiesDefeated), 1u);
        run(0.1f);
        EXPECT_EQ(own(kBossDefeatedVar), 1);
        EXPECT_TRUE(narrativeBit(F::kFlagBeaten));
        // The events have not been cleared since the start, so this is the total of the intro and
        // the victory.
        EXPECT_EQ(heard(F::kLineDone), 2u) << "the start line's and the victory line's";
        EXPECT_EQ(holds(boss, "Buff_Boss_Narrative_TeleportOut"), c.chapterFlow);
        EXPECT_EQ(heard(BossEvents::RogueEvent_OnBossDefeated), c.chapterFlow ? 1u : 0u);
        EXPECT_EQ(level(kRogueVar_BossRoom_CanOpenExitPortal), 0) << "2 s after the victory";
        // The portal variable was just checked to be 0, so a 1 after these 3 s comes from the wait
        // after the victory.
        run(3.0f);
        EXPECT_EQ(level(kRogueVar_BossRoom_CanOpenExitPortal), c.chapterFlow ? 1 : 0);
        EXPECT_TRUE(mLogic.resolve()) << "the encounter stays for the room's life";
    }
}

// The end scene: after the first victory the intro's ally gives way to one
// at each outro place, untouchable, posing and framed by the heroes' scene
// events; the review prompt is asked for 2 s after the room's victory in a
// local game only.
TEST_F(MirefangFightTest, TheEndSceneBringsTheAllyAfterTheFirstVictoryAndTheReviewPromptInALocalGame)
{
    // The kill count is set twice, once for the intro to read and once for the end scene. local is
    // the only field that changes the number of prompts.
    struct Case {
        const char* name;
        float killsAtStart;
        float killsAtTheEnd;
        bool local;
        bool introAlly;
        bool outroAllies;
        int prompts;
    };
    // The outro needs the count to have gone from 0 to 1. From 1 to 2 neither ally appears, and
    // from 0 to 0 the intro's ally stays where he is.
    const Case cases[] = {
        {"the first victory, local", 0.0f, 1.0f, true, true, true, 1},
        {"the first victory, online", 0.0f, 1.0f, false, true, true, 0},
        {"a second victory", 1.0f, 2.0f, true, false, false, 1},
        {"no kill counted", 0.0f, 0.0f, true, true, false, 1},
    };
    // SetUp replaces two other archetypes. This one is needed as well for the outro's allies to
    // show up in spawned().
    G::getArchetypeRegistry()->registerFactory(Archetype::kTriggerActor, &spawnPlain);
    placeLocator(0x6e1a0001, -3.0f, 5.0f);
    placeLocator(0x6e1a0002, 3.0f, 5.0f);
    // Both places get the same alias, so a search for the outro's locators finds two of them and
    // the scene brings one ally to each.
    G::CLocatorSet* locators = G::CLevel::findLive()->getLocatorSet();
    locators->addAlias(0x6e1a0001, F::kAllyOutroLocators);
    locators->addAlias(0x6e1a0002, F::kAllyOutroLocators);
    struct Prompts {
        int mCount = 0;
        static void heard(void* self) { ++static_cast<Prompts*>(self)->mCount; }
    } prompts;
    // The bus keeps a plain pointer to prompts, which is a local, so the test unsubscribes it at
    // the end.
    Kiv::Base::gClientEventBus.subscribe(&prompts, Mirefang::kAttemptPromptForReview, &Prompts::heard);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        clearProfile();
        prompts.mCount = 0;
        static_cast<Kiv::Testing::RecordingSessionDelegate*>(G::CGameSession::findLive()->getDelegate())
            ->setLocalSession(c.local);
        setStat(F::kStatBossKills, c.killsAtStart, hashFnv1a(F::kBossActor));
        addHero();
        mLogic = mFlow.instantiate(F::kName);
        run(2.5f);
        CActor* introAlly = spawnedOf(F::kAllyActor);
        EXPECT_EQ(introAlly != nullptr, c.introAlly);
        // Taken while the ally lives. Afterwards the handle tells whether he still does, where the
        // bare pointer could not.
        G::WeakHandle introHandle = introAlly ? G::WeakHandle(introAlly) : G::WeakHandle();
        // Changed between the intro and the defeat, in place of the count a real kill would add.
        // The intro has already read the old value.
        setStat(F::kStatBossKills, c.killsAtTheEnd, hashFnv1a(F::kBossActor));
        // Marks where the intro's spawns end, so the loop below takes only the allies that came
        // after the defeat.
        const size_t before = spawned().size();
        mFlow.raiseOnAll(F::kDefeated);
        for (int i = 0; i < 200 && heard(EncounterIds::encounterSpawner_AllEnemiesDefeated) == 0; ++i)
            mFlow.frame(0.05f);
        run(0.4f);
        std::vector<CActor*> outro;
        for (size_t i = before; i < spawned().size(); ++i)
            if (spawned()[i].mDefinition == hashFnv1a(F::kAllyActor))
                outro.push_back(spawned()[i].mpActor);
        ASSERT_EQ(outro.size(), c.outroAllies ? 2u : 0u);
        if (c.outroAllies) {
            EXPECT_FALSE(introHandle.resolve()) << "the intro's ally is gone";
            // The encounter has already destroyed this actor. Its entry must go, or reset() would
            // destroy it a second time. Only the pointer's value is compared here.
            std::erase_if(spawned(), [&](const Spawned& entry) { return entry.mpActor == introAlly; });
            EXPECT_NEAR(outro[0]->getPosition().x, -3.0f, 1e-4f);
            EXPECT_NEAR(outro[1]->getPosition().x, 3.0f, 1e-4f);
            for (CActor* ally : outro) {
                // The outro's ally is on team 0, while the one of the intro is on team 1.
                EXPECT_EQ(ally->mTeam, 0);
                EXPECT_TRUE(holds(ally, "Buff_Intangibility"));
                EXPECT_TRUE(holds(ally, "Buff_Invulnerability"));
            }
        } else if (c.introAlly) {
            EXPECT_TRUE(introHandle.resolve()) << "no scene: the intro's ally stays";
        }
        // By now only 0.4 s have passed since the adds' end, so a prompt here would have come too
        // early.
        EXPECT_EQ(prompts.mCount, 0) << "2 s after the room's victory";
        run(3.0f);
        EXPECT_EQ(prompts.mCount, c.prompts);
        EXPECT_EQ(level(kRogueVar_BossRoom_CanOpenExitPortal), 1);
    }
    Kiv::Base::gClientEventBus.unsubscribeAll(&prompts);
}

// An ambush stage: the GrimVelk adds in their variant, the builder's boss
// adds A and B otherwise, and in a hard room a rat carrier 4 s later.
TEST_F(MirefangFightTest, AnAmbushStageBringsItsAdds)
{
    // first is what has started 0.1 s after the stage begins, and later is the whole list after
    // about 4.2 s, so it repeats the entries of first.
    struct Case {
        const char* name;
        int32_t challenge;
        bool grimVelks;
        std::vector<std::string> first;
        std::vector<std::string> later;
        size_t grimVelkEvents;
    };
    const Case cases[] = {
        {"base", 0, false, {"adds A", "adds B"}, {"adds A", "adds B"}, 0},
        // The variant's own spawner answers with its pair of fighters.
        {"GrimVelks", 0, true, {"another profile", "another profile"}, {"another profile", "another profile"}, 1},
        {"hard", 1, false, {"adds A", "adds B"}, {"adds A", "adds B", "rat carrier"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        clearProfile();
        if (c.grimVelks)
            setStat(187, 90);
        mFlowLevelInt(kRogueVar_CurrentRoomChallenge, c.challenge);
        // Neither reset() nor clearProfile() touches this variable, so the 1 of one case would
        // otherwise hide a failure in the next.
        mFlowLevelInt(F::kScriptVar_BossAmbushStarted, 0);
        addHero();
        mLogic = mFlow.instantiate(F::kName);
        run(2.5f);
        // Raised well into the fight, so the hero is tracked before the adds are asked for.
        mFlow.raiseOnAll(kTrackPlayers);
        // The GrimVelk variant has already asked for a fighter at the fight start. Clearing leaves
        // only what the stage brings.
        started().clear();
        mFlow.raiseOnAll(F::kAmbushStageStart);
        run(0.1f);
        EXPECT_EQ(level(F::kScriptVar_BossAmbushStarted), 1);
        EXPECT_EQ(started(), c.first);
        EXPECT_EQ(heard(F::kGrimVelkAmbushAdds), c.grimVelkEvents);
        // Reaches 3.6 s, short of the carrier's 4 s. The 0.6 s after that leads past it.
        run(3.5f);
        EXPECT_EQ(started(), c.first) << "before 4 s";
        run(0.6f);
        EXPECT_EQ(started(), c.later);
    }
}

// The rats' and the multi-kills' statistics go to every hero.
TEST_F(MirefangFightTest, RatsAndMultiKillsCountTheirStatistics)
{
    struct Case {
        const char* name;
        uint32_t event;
        std::vector<uint32_t> stats;
    };
    // A rat raises 250 as well as the statistic of its size, while a multi-kill raises just its
    // own.
    const Case cases[] = {{"penta", F::kMultiKillPenta, {244}},       {"deca", F::kMultiKillDeca, {245}},
                          {"small rat", F::kRatSmallDefeated, {250, 241}}, {"large rat", F::kRatLargeDefeated, {250, 242}},
                          {"massive rat", F::kRatMassiveDefeated, {250, 243}}};
    const uint32_t all[] = {241, 242, 243, 244, 245, 250};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        // Two heroes, because a count that went to one of them alone would pass with a single
        // hero.
        CActor* first = addHero();
        CActor* second = addHero();
        mLogic = mFlow.instantiate(F::kName);
        run(0.1f);
        mFlow.raiseOnAll(c.event);
        run(0.1f);
        // Goes through all six, so a statistic raised by the wrong event is noticed too.
        for (uint32_t stat : all) {
            const float expected = std::find(c.stats.begin(), c.stats.end(), stat) != c.stats.end() ? 1.0f : 0.0f;
            EXPECT_EQ(lifetimeStat(first, stat), expected) << stat;
            EXPECT_EQ(lifetimeStat(second, stat), expected) << stat;
        }
    }
}

// The paced wave sets: the wave event at once and every interval, none
// after the boss's death; the whole party's death ends them but not the
// dance loop.
TEST_F(MirefangFightTest, ThePacedWaveSetsRaiseTheirWavesUntilTheBossOrThePartyDies)
{
    // end is the event that should stop the waves, so each set is tried once with the boss's death
    // and once with the party's.
    struct Case {
        const char* name;
        const char* definition;
        uint32_t event;
        float interval;
        uint32_t end;
    };
    const Case cases[] = {
        {"common, the boss dies", F::kAutoWavesCommonName, F::kGrowlWavesCommon, 6.0f, F::kDefeated},
        {"hard, the boss dies", F::kAutoWavesHardName, F::kGrowlWavesHard, 3.0f, F::kDefeated},
        {"common, the party dies", F::kAutoWavesCommonName, F::kGrowlWavesCommon, 6.0f,
         EncounterIds::LevelEvent_AllVonnelsDowned},
        {"hard, the party dies", F::kAutoWavesHardName, F::kGrowlWavesHard, 3.0f,
         EncounterIds::LevelEvent_AllVonnelsDowned},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        mLogic = mFlow.instantiate(c.definition);
        run(0.1f);
        EXPECT_EQ(heard(c.event), 1u) << "at the start";
        // Stops 0.2 s before the second wave is due, and the next run stops 0.2 s after it. For an
        // interval of 6 s the checks fall at 0.1, 5.8, 6.2 and 12.2 s.
        run(c.interval - 0.3f);
        EXPECT_EQ(heard(c.event), 1u);
        run(0.4f);
        EXPECT_EQ(heard(c.event), 2u) << "one interval on";
        run(c.interval);
        EXPECT_EQ(heard(c.event), 3u) << "two intervals on";
        // Picks the other set's event, which must not have been raised at all.
        EXPECT_EQ(heard(c.event == F::kGrowlWavesCommon ? F::kGrowlWavesHard : F::kGrowlWavesCommon), 0u);
        mFlow.raiseOnAll(c.end);
        // Three intervals would bring three more waves if the set were still running.
        run(3.0f * c.interval);
        EXPECT_EQ(heard(c.event), 3u) << "none after the end";
        EXPECT_FALSE(mLogic.resolve());
    }
    reset();
    mLogic = mFlow.instantiate(F::kDanceLoop);
    run(0.1f);
    EXPECT_EQ(heard(F::kDanceNextWave), 1u);
    mFlow.raiseOnAll(EncounterIds::LevelEvent_AllVonnelsDowned);
    // A short wait is enough, as only the loop's survival is tested here and not its next pattern.
    run(0.1f);
    EXPECT_TRUE(mLogic.resolve()) << "the dance goes on while the party is down";
    mFlow.raiseOnAll(F::kDefeated);
    run(0.1f);
    EXPECT_FALSE(mLogic.resolve());
}

// The boss room's 26 lane ends: the west and east ends of lanes A-F at
// x = -/+10, the north and south ends of lanes A-G at z = +/-10; lane n
// lies 2n along the other axis.
void placeLanes()
{
    const char* const sides[] = {"West", "East", "North", "South"};
    for (int side = 0; side < 4; ++side) {
        // Two sides with six lanes and two with seven make the 26 ends.
        const int lanes = side < 2 ? 6 : 7;
        for (int lane = 0; lane < lanes; ++lane) {
            const std::string name = std::string("ch1BossRoom_") + sides[side] + "_Out_" + char('A' + lane);
            const float along = 2.0f * float(lane);
            // West and north have the even indices and get -10. For north and south the sign is
            // turned when the locator is placed, so north lies at z = 10. East lane B comes to x =
            // 10, z = 2, and south lane D to x = 6, z = -10.
            const float across = side % 2 == 0 ? -10.0f : 10.0f;
            if (side < 2)
                placeLocator(hashFnv1a(name.c_str()), across, along);
            else
                placeLocator(hashFnv1a(name.c_str()), along, -across);
        }
    }
}

std::deque<int>& queuedDraws()
{
    static std::deque<int> draws;
    return draws;
}
// Hands out the draws of the case in order, and 0 once they run out. The test checks that the
// queue is empty after the build, so too few draws would show.
int nextDraw()
{
    if (queuedDraws().empty())
        return 0;
    const int draw = queuedDraws().front();
    queuedDraws().pop_front();
    return draw;
}

// One dance pattern, drawn when its creator builds: the centre lane, then
// outward one lane to each side per 0.6 s beat (a step with nothing to
// spawn costs no time), all from the same side, then 4 s and the next
// pattern's request; the boss's death mid-pattern ends it.
TEST_F(MirefangFightTest, ADancePatternSpreadsFromItsCentreLaneOneBeatAtATime)
{
    struct Wave {
        char mLane;
        float mAt;
    };
    // steps holds the lanes of each beat in the order they spawn. deathAt is the time of the
    // boss's death, with 0 for a case in which he lives.
    struct Case {
        const char* name;
        std::vector<int> draws; // axis, direction, centre
        bool eastWest;
        bool fromSecondEnd; // the east or the south ends
        std::vector<std::vector<char>> steps;
        float next;
        float deathAt;
    };
    // The results fit remainders. An even first draw gives east-west and an odd second draw the
    // far end. The centre is the third draw over the number of lanes: 12 over six leaves 0, lane
    // A, and 10 over seven leaves 3, lane D. From D the higher lane of each pair comes first, and
    // from A or F there is only one side to go to.
    const Case cases[] = {
        {"east-west, centre A", {4, 6, 12}, true, false, {{'A'}, {'B'}, {'C'}, {'D'}, {'E'}, {'F'}}, 7.7f, 0.0f},
        {"north-south, centre D, from the south", {3, 1, 10}, false, true,
         {{'D'}, {'E', 'C'}, {'F', 'B'}, {'G', 'A'}}, 6.5f, 0.0f},
        {"east-west, centre F, from the east", {0, 1, 5}, true, true, {{'F'}, {'E'}, {'D'}, {'C'}, {'B'}, {'A'}},
         7.7f, 0.0f},
        {"the boss dies after the second step", {3, 0, 3}, false, false, {{'D'}, {'E', 'C'}}, 0.0f, 0.9f},
    };
    placeLanes();
    Kiv::Base::setRandomSource(&nextDraw);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        // The queue must be filled before the creator is instantiated, because it draws while it
        // builds.
        queuedDraws().assign(c.draws.begin(), c.draws.end());
        gClock = 0.0f;
        mLogic = mFlow.instantiate(F::kDanceWaveCreator);
        EXPECT_TRUE(queuedDraws().empty()) << "three draws when it builds";
        std::vector<std::pair<CActor*, float>> waves;
        size_t seen = 0;
        // 200 frames of 0.05 s make 10 s, enough for the longest pattern and the wait behind it.
        for (int frame = 0; frame < 200; ++frame) {
            // Half a frame on either side lets exactly one frame match, though the clock is a sum
            // of floats. 0.9 s lies between the second step at 0.7 s and the third at 1.3 s.
            if (c.deathAt > 0.0f && std::fabs(gClock - c.deathAt) < 0.025f)
                mFlow.raiseOnAll(F::kDefeated);
            run(0.05f);
            // Gives each new actor the time of the frame that brought it, which is why this loop
            // steps one frame at a time.
            for (; seen < spawned().size(); ++seen)
                waves.push_back({spawned()[seen].mpActor, gClock});
        }
        EXPECT_EQ(level(kScriptVar_MirefangWaveIsEastWest), c.eastWest ? 1 : 0);
        size_t index = 0;
        for (size_t step = 0; step < c.steps.size(); ++step) {
            for (char lane : c.steps[step]) {
                SCOPED_TRACE(std::string("lane ") + lane);
                ASSERT_LT(index, waves.size());
                const Kiv::Math::Vector3 at = waves[index].first->getPosition();
                const float along = 2.0f * float(lane - 'A');
                const float end = c.fromSecondEnd ? 10.0f : -10.0f;
                EXPECT_NEAR(c.eastWest ? at.z : at.x, along, 1e-3f);
                // z is negated for the north and south lanes to undo the turned sign in
                // placeLanes(). An end of 10 thus means east on one axis and south on the other.
                EXPECT_NEAR(c.eastWest ? at.x : -at.z, end, 1e-3f) << "every wave from the same side";
                // The first step shows at 0.1 s and the second at 0.7 s. The tolerance is a little
                // more than one frame.
                EXPECT_NEAR(waves[index].second, 0.1f + 0.6f * float(step), 0.06f);
                ++index;
            }
        }
        // index now equals the number of lanes expected, so an extra wave fails here.
        EXPECT_EQ(waves.size(), index) << "no other wave";
        if (c.deathAt > 0.0f) {
            EXPECT_FALSE(mLogic.resolve());
            EXPECT_EQ(heard(F::kDanceNextWave), 0u);
        } else {
            EXPECT_TRUE(mLogic.resolve()) << "idle until the boss's death";
            EXPECT_EQ(heard(F::kDanceNextWave), 1u);
        }
    }
}

// The callback returns false each time, so the search never settles on an instance and passes over
// them all, counting.
uint32_t liveLevelLogics()
{
    uint32_t count = 0;
    G::findLiveInstance<G::CLevelLogic>([&](const G::CLevelLogic&) {
        ++count;
        return false;
    });
    return count;
}

// A ten-minute dance phase: one idle wave creator more per pattern, all
// within the level logics' pool, patterns coming to the end, and all gone
// at the boss's death.
TEST_F(MirefangFightTest, ATenMinuteDanceStaysWithinTheLevelLogicPool)
{
    placeLanes();
    // The baseline already includes the listening probe, so the last check asks for a return to
    // this number and not to 0.
    const uint32_t before = liveLevelLogics();
    const G::ComponentType* type = G::getComponentType(G::CLevelLogic::sTypeIndex);
    ASSERT_NE(type, nullptr);
    mLogic = mFlow.instantiate(F::kDanceLoop);
    uint32_t most = 0;
    size_t patternsBefore = 0;
    // 6000 frames of 0.1 s are the ten minutes, and the count at frame 5900 marks the last 10 s.
    // No draw function is set here, so the patterns vary and the checks below use bounds.
    for (int frame = 0; frame < 6000; ++frame) {
        if (frame == 5900)
            patternsBefore = heard(F::kDanceNextWave);
        mFlow.frame(0.1f);
        most = std::max(most, liveLevelLogics());
    }
    const size_t patterns = heard(F::kDanceNextWave);
    // At the slowest pace of 8 s, 600 s hold 75 patterns.
    EXPECT_GT(patterns, 75u) << "one pattern every 5 to 8 s";
    EXPECT_GT(patterns, patternsBefore) << "patterns still come in the last 10 s";
    EXPECT_LT(most, type->capacity());
    // A creator stays alive after its pattern, so the number only grows. With 100 patterns the
    // peak would be the baseline plus 101.
    EXPECT_EQ(most, before + 1 + uint32_t(patterns)) << "the loop and one creator per pattern";
    mFlow.raiseOnAll(F::kDefeated);
    // Two frames give the raised event and the removals it causes time to finish before the count.
    mFlow.frame(0.1f);
    mFlow.frame(0.1f);
    EXPECT_EQ(liveLevelLogics(), before);
}

// The GrimVelk variant's fighters: a Polearm at the fight start, an ambush
// stage's pair at 3 s and 10 s in the drawn order, one Mace or Axe every 23
// to 27 s, and at the boss's defeat every enemy's despawn and the
// spawner's end.
TEST_F(MirefangFightTest, TheGrimVelkVariantBringsItsFightersAndClearsTheEnemiesAtTheDefeat)
{
    // draw decides every choice of the case, so 0.5 and 0.51 stand on the two sides of an even
    // chance. timedDelay is the delay the timed fighter is asked for with, 1 s for the Mace and 0
    // for the Axe.
    struct Case {
        const char* name;
        int draw;
        const char* ambushFirst;
        const char* ambushSecond;
        const char* timed;
        float timedDelay;
    };
    const Case cases[] = {
        {"low draws", drawAt(0.5), "*Profile_GrimVelks_Polearm*", "*Profile_GrimVelks_Crossbow*",
         "*Profile_GrimVelks_Mace*", 1.0f},
        {"high draws", drawAt(0.51), "*Profile_GrimVelks_Crossbow*", "*Profile_GrimVelks_Polearm*",
         "*Profile_GrimVelks_Axe*", 0.0f},
    };
    Kiv::Base::setRandomSource(&fixedDraw);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        clearProfile();
        setStat(187, 90);
        gDraw = c.draw;
        requests().clear();
        addHero();
        run(0.05f);
        // The heroes are tracked before the encounter starts, since the first fighter is already
        // asked for at the fight start.
        mFlow.raiseOnAll(kTrackPlayers);
        mLogic = mFlow.instantiate(F::kName);
        run(2.5f);
        ASSERT_EQ(level(F::kMirefangGrimVelks), 1);
        ASSERT_EQ(requests().size(), 1u);
        EXPECT_EQ(requests()[0].mProfile, hashFnv1a("*Profile_GrimVelks_Polearm*"));
        EXPECT_EQ(requests()[0].mDelay, 0.0f);
        // The time of the first request serves as the start of the fight, from which the wait for
        // the timed fighter is measured.
        const float fightStart = requests()[0].mAt;
        mFlow.raiseOnAll(F::kAmbushStageStart);
        run(0.1f);
        ASSERT_EQ(requests().size(), 3u) << "both at once";
        EXPECT_EQ(requests()[1].mProfile, hashFnv1a(c.ambushFirst));
        // Both spawners start at once, and the gap between the two fighters lies in the delay each
        // is given.
        EXPECT_EQ(requests()[1].mDelay, 3.0f);
        EXPECT_EQ(requests()[2].mProfile, hashFnv1a(c.ambushSecond));
        EXPECT_EQ(requests()[2].mDelay, 10.0f);
        // Takes off the time already played, so this ends 22 s after the fight start. The 5.2 s
        // that follow lead past the latest moment, 27 s, and stay far from a second timed fighter,
        // due at 46 s at the earliest.
        run(22.0f - (gClock - fightStart));
        EXPECT_EQ(requests().size(), 3u) << "no timed fighter before 23 s";
        run(5.2f);
        ASSERT_EQ(requests().size(), 4u) << "one timed fighter by 27 s";
        EXPECT_EQ(requests()[3].mProfile, hashFnv1a(c.timed));
        EXPECT_EQ(requests()[3].mDelay, c.timedDelay);

        // An enemy this spawner did not bring, and the boss's defeat.
        auto* other = G::componentAs<CActor>(G::spawnComponent(CActor::sTypeIndex, nullptr));
        ASSERT_NE(other, nullptr);
        G::createComponent(other, G::CBuffSet::sTypeIndex);
        G::changeWorldFlags(other, G::ActorQuery::kStateFlag0 | G::ActorQuery::kStateFlag5 | G::ActorQuery::kStateFlag17,
                            true);
        mFlow.world().addBuff(other, *descriptorOf("Buff_EnemyActor"), 1);
        // Entered by hand so that reset() destroys it with the others. The definition id of 0
        // matches no actor a test looks for.
        spawned().push_back({other, 0});
        mFlow.raiseOnAll(EncounterIds::encounterSpawner_AllEnemiesDefeated);
        run(0.1f);
        EXPECT_TRUE(holds(other, "Buff_GracefulDespawn"));
        // Tries the spawner in both ways after its end: the ambush event asks it directly, and 30
        // s are longer than its longest interval.
        mFlow.raiseOnAll(F::kGrimVelkAmbushAdds);
        run(30.0f);
        EXPECT_EQ(requests().size(), 4u) << "the spawner is gone";
    }
}

// The boss's death during the intro (before he even stands): the victory
// runs at once, the intro's chain still reaches the fight start, and the
// end scene opens the exit; nothing runs twice.
TEST_F(MirefangFightTest, ADeathDuringTheIntroStillEndsInTheVictoryAndTheExit)
{
    addHero();
    mLogic = mFlow.instantiate(F::kName);
    // At 0.3 s neither the camera nor the boss has come, so the defeat meets an intro with all its
    // steps still ahead.
    run(0.3f);
    mFlow.raiseOnAll(F::kDefeated);
    // 15 s leave room for the slowed wait, the rest of the intro and the end scene.
    for (int i = 0; i < 300; ++i)
        mFlow.frame(0.05f);
    // Each count is exactly 1, which rules out both a step that was lost and one that ran twice.
    EXPECT_EQ(heard(EncounterIds::encounterSpawner_AllEnemiesDefeated), 1u);
    EXPECT_EQ(heard(kEncounterStart), 1u);
    EXPECT_EQ(own(kBossDefeatedVar), 1);
    EXPECT_EQ(heard(BossEvents::RogueEvent_OnBossDefeated), 1u);
    EXPECT_EQ(level(kRogueVar_BossRoom_CanOpenExitPortal), 1);
}

// A room without the boss's and the ally's locators: nothing spawns and the
// chain still reaches the fight start.
class MirefangBareRoomTest : public MirefangFightTest {
protected:
    // Set in the constructor because the test framework calls SetUp after it, and SetUp is where
    // the locators are placed.
    MirefangBareRoomTest() { mbLocators = false; }
};

TEST_F(MirefangBareRoomTest, ARoomWithoutItsLocatorsStillReachesTheFightStart)
{
    addHero();
    mLogic = mFlow.instantiate(F::kName);
    // The same 2.5 s that bring a furnished room into the fight, so a missing spawn must not hold
    // the chain up either.
    run(2.5f);
    EXPECT_TRUE(spawned().empty());
    EXPECT_EQ(heard(kEncounterStart), 1u);
    EXPECT_EQ(own(kIntroActive), 0);
}

} // namespace
} // namespace Kiv::Solvane
