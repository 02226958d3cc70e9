// The Junkyard boss's encounter on a headless Junkyard level: its blocks
// as built against a golden dump, the variant
// chooser by the profile's progression and the roll, the intro chain and
// its guard, hard mode's differences, the victory and the add waves. The
// room has no response documents, so every line goes on through its
// no-response event at once; the encounter builder's profile spawner is a
// probe that records each request and brings the mech as a plain actor in
// its tracked set.
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_GrimVelkMech.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/LevelLogic/BossEncounterEvents.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/CompanionValues.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/EventListener.h"
#include "Common/Tests/MinibossDump.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "Common/Actions/SessionActions.h"
#include "Common/Behaviors/AI/BehaviorTreeRegistration.h"
#include "Common/Helpers/PlayerSpawn.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/TypedValue.h"
#include "Testing/BossRoomSpawns.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <deque>
#include <utility>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
namespace G = Kiv::Gameplay;
namespace E = GrimVelkMechEncounter;
using namespace Kiv::Testing::BossRoomSpawns;

// One list feeds both halves of a buff's setup: linkMarkersWhereMissing gives each name a
// definition record and SetUp gives it a descriptor, so a name added here gets both.
const char* const kBuffs[] = {"Buff_Vonnel",
                              "Buff_Boss_Camera_Far",
                              "Buff_Boss_GrimVelkMech_AbilityLockout",
                              "Buff_EveryoneLookAtMe",
                              "Buff_Boss_GrimVelkMech_PlayIntroLoop",
                              "Buff_Boss_GrimVelkMech_PlayIntroEnd",
                              "Buff_Cinematic_LockActor",
                              "Buff_Boss_GrimVelkMech_HardMode",
                              "Buff_Boss_GrimVelkMech_Variant_Default",
                              "Buff_Boss_GrimVelkMech_Variant_A",
                              "Buff_Boss_GrimVelkMech_Variant_B",
                              "Buff_Boss_GrimVelkMech_Variant_C",
                              "Buff_BossStatRewards",
                              "Buff_Invulnerability"};

// Goes through the global definition list once per name and links a marker record only where no
// record of that name is found. The list outlives a single test, so from the second SetUp on the
// names are found and nothing is linked twice.
void linkMarkersWhereMissing()
{
    // The global list keeps pointers to these records, so they need static storage and fixed
    // addresses. A deque's push_back leaves earlier elements where they are; a vector would move
    // them on growth and leave the list with dangling pointers.
    static std::deque<G::BuffDefinitionRecord> records;
    for (const char* name : kBuffs) {
        bool linked = false;
        for (const G::BuffDefinitionRecord* r = G::getBuffDefinitionList(); r && !linked; r = r->mpNext)
            linked = std::strcmp(r->mpName, name) == 0;
        if (linked)
            continue;
        records.push_back({name, &markerBuffThunk, nullptr});
        G::linkBuffDefinition(&records.back());
    }
}


// Turns a roll in [0, 1) into the 31-bit integer draw that variantFor takes: 0.25 becomes
// 536870912 and 0.9999999 becomes 2147483433. A roll of 1.0 would give 2147483648, which no longer
// fits an int, so r must stay below 1.
int drawAt(double r) { return int(std::floor(r * 2147483648.0)); }

// The profile spawns asked for, and the mech the boss's request brings.
std::vector<uint32_t>& requests()
{
    // A registered builder is handed only the logic and can't reach the fixture, so the record
    // lives in static storage. SetUp and reset clear it, otherwise one case would see the requests
    // of the one before.
    static std::vector<uint32_t> asked;
    return asked;
}
std::vector<uint32_t>& allies()
{
    // One entry per build of the ally logic. Only the number of entries is read, their value means
    // nothing.
    static std::vector<uint32_t> started;
    return started;
}
// Does not own the mech: reset destroys the actor through spawned() and then nulls this pointer.
// While it is null the encounter has not asked for its boss.
CActor* gMech = nullptr;
// Stands in the registry where the profile spawner is looked up. The requested profile travels in
// a level variable, and only the boss's profile brings an actor; an add's request is just
// recorded.
void buildProfileProbe(G::CLevelLogic*)
{
    const auto profile = uint32_t(LevelVariables::getInt(EncounterHelperIds::kScriptVar_EncounterBuilder_Profile, 0));
    // Recorded before any early return, so a failed mech spawn shows up as a null gMech and not as
    // a missing request.
    requests().push_back(profile);
    if (profile != E::kBossProfile)
        return;
    auto* mech = G::componentAs<CActor>(G::spawnComponent(CActor::sTypeIndex, nullptr));
    G::CLevel* level = G::CLevel::findLive();
    if (!mech || !level)
        return;
    // The tests look for the encounter's buffs on the mech, and the bare actor has no buff set of
    // its own.
    G::createComponent(mech, G::CBuffSet::sTypeIndex);
    // An existing set is reused. Otherwise one is created on the level and tagged, so that the
    // next lookup by kMechSet finds it and no second set appears under the same tag.
    G::CActorSet* set = G::findTrackedSet(E::kMechSet);
    if (!set) {
        set = G::componentAs<G::CActorSet>(G::createComponent(level, G::CActorSet::sTypeIndex));
        if (set)
            G::setSlotTag(set, E::kMechSet);
    }
    if (set)
        set->add(mech);
    // This entry is what lets reset destroy the mech.
    spawned().push_back({mech, E::kBossProfile});
    gMech = mech;
}
void buildAllyProbe(G::CLevelLogic*) { allies().push_back(1); }

// The id under which SetUp registers and starts the listening logic. kTrackPlayers below is an
// event that this same logic answers by putting the living heroes into the tracked players' set.
constexpr uint32_t kProbe = 0x6e3a7711;
constexpr uint32_t kTrackPlayers = 0x6e3a7712;
constexpr uint32_t kNarrativePauseEnd = NarrativeControl::RogueEvent_OnNarrativeResume;

// Holds the level for one test. Tests that loop over cases call reset themselves at the top of
// each pass, because SetUp and TearDown run only once around the whole loop.
class GrimVelkMechTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp skips the test body, but TearDown still runs, so the cleanup
        // there has to cope with a half-built fixture.
        ASSERT_TRUE(mFlow.ready());
        // These lists and gMech are statics that outlive the fixture object, so they are emptied
        // before the test and not only after it.
        spawned().clear();
        requests().clear();
        allies().clear();
        gMech = nullptr;
        Testing::heardEvents().clear();
        linkMarkersWhereMissing();
        std::vector<Kiv::Testing::TestBuff> buffs;
        for (const char* name : kBuffs)
            buffs.push_back({name, 0, 10, false, true});
        ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors(buffs));
        // Comes after the linking and the loading, so that it runs with every record and
        // descriptor of kBuffs in place.
        G::foldBuffDefinitions();
        G::CGameSession* session = mFlow.world().addSession();
        ASSERT_NE(session, nullptr);
        session->setLevel(G::CLevel::findLive());
        // The order matters: the registry is emptied, the probes take their ids, and only then do
        // the real definitions follow. The tests rely on the earlier registration under an id
        // being the one that is built; with registerAll first, the real spawner would hold the id.
        G::LevelLogicDefinitionRegistry::clear();
        G::LevelLogicDefinitionRegistry::registerDefinition(kProbe, &buildProbe);
        G::LevelLogicDefinitionRegistry::registerDefinition(hashFnv1a(EncounterSteps::kProfileSpawnerName),
                                                            &buildProfileProbe);
        G::LevelLogicDefinitionRegistry::registerDefinition(
            hashFnv1a("EncounterBuilder_RandomAllies_QuellsynMiniboss"), &buildAllyProbe);
        G::LevelLogicDefinitionRegistry::registerAll();
        // Started by id, so it has to come after the registration of kProbe. It is not kept in
        // mLogic, which means reset leaves it alone and it goes on listening across all cases of a
        // test.
        auto* probe = G::componentAs<G::CLevelLogic>(G::createComponent(mFlow.world().mpLevel, G::CLevelLogic::sTypeIndex));
        if (probe)
            probe->start(nullptr, kProbe);
        clearProfile();
        // clearProfile does not touch this flag, so setting it once here serves every case.
        mFlow.world().setModeFlag(GameModeCompanion::kChapterCompletion, true);
    }
    // The random source and the definition registry are global. Both are put back, the registry
    // without the probes, so that later tests in the same process build the real definitions. The
    // encounter is destroyed first, while its definitions are still registered.
    void TearDown() override
    {
        Kiv::Base::setRandomSource(nullptr);
        reset();
        clearProfile();
        G::LevelLogicDefinitionRegistry::clear();
        G::LevelLogicDefinitionRegistry::registerAll();
    }
    // Brings back the profile of a first fight in an ordinary room. It also zeroes the room
    // challenge and the unlock-all variable, so a case must set its own values after this call.
    static void clearProfile()
    {
        LevelVariables::setInt(kRogueVar_CurrentRoomChallenge, 0);
        LevelVariables::setInt(GameModeHelpers::kUnlockAllVariable, 0);
        if (GameStateRecord* record = GameStateRecord::instance()) {
            std::memset(record->mLifetime.mNarrative.mBits, 0, sizeof record->mLifetime.mNarrative.mBits);
            for (uint32_t stat : {189u, 190u, 257u, 291u, 292u, 293u, 294u, 295u, 296u, 297u, 298u})
                record->mLifetime.mStats.setValue(stat, 0, 0.0f);
        }
    }
    // Writes to the game state record, which is what the variant chooser goes by. The stat helper
    // reads a hero's own statistics instead: the variant C case sets 294 to 3 here, and yet each
    // hero's 294 stands at 1 after the victory.
    static void setStat(uint32_t stat, float value)
    {
        if (GameStateRecord* record = GameStateRecord::instance())
            record->mLifetime.mStats.setValue(stat, 0, value);
    }
    static void buildProbe(G::CLevelLogic* logic)
    {
        // heard can count only what this listener is told to listen for. An event missing from the
        // list would always count 0, and a check that it was not raised would then pass without
        // proving anything.
        Testing::buildEventListener(logic, {E::kIntroBoss, E::kIntroEnd, E::kFightStart, E::kDeathLineDone,
                                            BossEvents::RogueEvent_OnBossDefeated,
                                            EncounterIds::encounterSpawner_AllEnemiesDefeated, kNarrativePauseEnd});
        // The callback and its blocks are built between open and close, with the logic's own arena
        // behind the scope.
        G::ScratchArena scope;
        G::ScratchArena::open(&scope, &logic->mArena);
        auto* track = G::createCallback<G::LevelLogicCallback_Custom>(logic, kTrackPlayers);
        // The two steps work in sequence: the first selects the living heroes, the second puts
        // that selection into the set. Swapped, there would be no selection to track.
        RogueSteps::append(track, RogueSteps::selectFiltered(&ActorQueryPresets::livingHeroes));
        RogueSteps::append(track, EncounterSteps::trackSelected(EncounterHelperIds::kTrackedPlayersSet));
        G::ScratchArena::close(&scope);
    }
    size_t heard(uint32_t event)
    {
        return size_t(std::count(Testing::heardEvents().begin(), Testing::heardEvents().end(), event));
    }
    // Ends one case and leaves the level ready for the next. The logic goes first, so it can't
    // react to its heroes and mech being destroyed. The profile is not reset here; that takes
    // clearProfile.
    void reset()
    {
        // The encounter may already have ended by itself, as it does after a victory. The weak
        // handle then resolves to null and nothing is destroyed twice.
        if (auto* old = G::componentAs<G::CLevelLogic>(mLogic.resolve()))
            old->destroy(0);
        mLogic = G::WeakHandle();
        for (CActor* hero : mHeroes)
            hero->destroy(0);
        mHeroes.clear();
        for (const Spawned& entry : spawned())
            entry.mpActor->destroy(0);
        spawned().clear();
        gMech = nullptr;
        // One frame runs between the destroying and the clearing, so that whatever the teardown
        // still raises or requests is wiped below and not counted in the next case.
        mFlow.frame(0.05f);
        Testing::heardEvents().clear();
        requests().clear();
        allies().clear();
    }
    void run(float seconds) { mFlow.run(seconds); }
    CActor* addHero()
    {
        CActor* hero = mFlow.addHero();
        // Remembered so that reset can destroy the hero; a failed creation returns null and is not
        // stored.
        if (hero)
            mHeroes.push_back(hero);
        return hero;
    }
    // Started as the chapter flow starts it: instantiated, then told so.
    void startEncounter()
    {
        mLogic = mFlow.instantiate(E::kName);
        if (auto* logic = G::componentAs<G::CLevelLogic>(mLogic.resolve())) {
            G::LevelEventArgs arguments;
            logic->fire(EncounterIds::LevelLogic_OnInstantiated, &arguments);
        }
    }
    static float stat(CActor* hero, uint32_t id)
    {
        const CPlayerInfo* info = hero ? PlayerInfo::getOrCreate(hero) : nullptr;
        // The -1 for a missing hero or player info can't be mistaken for a count, so a check
        // against 0 fails instead of passing by accident.
        return info ? info->mLifetimeStats.getValue(id, 0) : -1.0f;
    }
    static bool flag(int32_t n)
    {
        const GameStateRecord* record = GameStateRecord::instance();
        // The flags are packed eight to a byte, lowest bit first: flag 13 is in byte 1 under the
        // mask 1 << 5, or 32. Without a record each flag reads as not set.
        return record && (record->mLifetime.mNarrative.mBits[n / 8] & (1u << (n % 8))) != 0;
    }

    // Declared first and therefore destroyed last. The raw pointers in mHeroes are already dealt
    // with by then, since TearDown calls reset while this world still exists.
    Testing::RogueFlowWorld mFlow{"Junkyard", 5};
    G::WeakHandle mLogic;
    std::vector<CActor*> mHeroes;
};

// The encounter and the mech's behaviour tree share a name in two separate
// registries: each finds its own.
TEST_F(GrimVelkMechTest, TheEncounterAndTheTreeShareTheNameInSeparateRegistries)
{
    bool tree = false;
    for (uint32_t i = 0; i < kBehaviorTreeCount; ++i)
        tree = tree || std::strcmp(behaviorTreeTable()[i].mpName, E::kName) == 0;
    EXPECT_TRUE(tree);
    // Goes from the hash back to the name, so it also shows that the encounter is registered under
    // the hash of this very string.
    EXPECT_STREQ(levelLogicDefinitionName(hashFnv1a(E::kName)), E::kName);
}

// The variant by the profile's victories and the roll: a variant reached
// for the first time comes without a roll; otherwise the weights 0.1, 0.3,
// 0.3 and 0.3 of the variants unlocked, each boundary going to the lower.
TEST_F(GrimVelkMechTest, TheVariantComesFromTheProgressionAndTheRoll)
{
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, float>> stats;
        bool unlockAll;
        double roll;
        // 1 is the default, 2, 3 and 4 are the variants A, B and C.
        int32_t variant;
    };
    // As the cases use them, 294 counts the victories, 295 and 296 the wins over A and B, and 291
    // to 293 mark A to C as reached. With all three reached nothing is forced any more, even
    // though C has not been won.
    const std::vector<std::pair<uint32_t, float>> everything = {{294, 3}, {295, 1}, {296, 1}, {291, 1}, {292, 1},
                                                                {293, 1}};
    // The roll is scaled by the total weight of the unlocked variants. With only A reached, 0.2501
    // * 0.4 = 0.10004 is just past the default's 0.1 and gives A. With everything unlocked, 0.65
    // lies between 0.4 and 0.7 and gives B.
    const Case cases[] = {
        {"the first fight, a low roll", {}, false, 0.0, 1},
        {"the first fight, the highest roll", {}, false, 0.9999999, 1},
        {"one victory: A forced", {{294, 1}}, false, 0.0, 2},
        {"two victories with A won: B forced", {{294, 2}, {295, 1}, {291, 1}}, false, 0.0, 3},
        {"three victories, A and B won: C forced", {{294, 3}, {295, 1}, {296, 1}, {291, 1}, {292, 1}}, false, 0.0, 4},
        // Total 0.4: the default up to 0.1 (a roll of 0.25), then A.
        {"A reached: the default at its boundary", {{294, 1}, {291, 1}}, false, 0.25, 1},
        {"A reached: just past the default", {{294, 1}, {291, 1}}, false, 0.2501, 2},
        {"A reached: the highest roll", {{294, 1}, {291, 1}}, false, 0.9999999, 2},
        // Total 1.0: 0.1, 0.4, 0.7.
        {"all reached: the default", everything, false, 0.05, 1},
        {"all reached: A", everything, false, 0.35, 2},
        {"all reached: B", everything, false, 0.65, 3},
        {"all reached: C", everything, false, 0.75, 4},
        {"unlock all: no variant forced, B", {}, true, 0.65, 3},
        {"unlock all: the default", {}, true, 0.05, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearProfile();
        for (const auto& [id, value] : c.stats)
            setStat(id, value);
        LevelVariables::setInt(GameModeHelpers::kUnlockAllVariable, c.unlockAll ? 1 : 0);
        // The draw is passed in directly, so this test needs neither a random source nor a running
        // encounter.
        EXPECT_EQ(GrimVelkMech::variantFor(drawAt(c.roll)), c.variant);
    }
}

// The intro: the far camera and the lock, the opening line, the mech while
// the guard is 0 (a guard stops the chain there), its intro loop, 5 s of
// its intro pose, then the fight start with the default variant of a first
// fight and the bar 4 s later.
TEST_F(GrimVelkMechTest, TheIntroChainRunsToTheFightStartOnlyWhileItsGuardIsZero)
{
    for (const int32_t guard : {0, 1}) {
        SCOPED_TRACE(guard);
        reset();
        // Set before the encounter starts, because the chain consults it on the way to the mech.
        LevelVariables::setInt(E::kIntroGuard, guard);
        CActor* hero = addHero();
        startEncounter();
        run(0.2f);
        EXPECT_TRUE(holds(hero, "Buff_Boss_Camera_Far"));
        // The fallback of -1 tells a variable that was never written from one set to 0.
        EXPECT_EQ(mFlow.levelInt(kRogueVar_BossRoom_CanOpenExitPortal, -1), 0);
        EXPECT_EQ(heard(E::kIntroBoss), 0u) << "the opening line waits 1 s";
        run(1.0f);
        EXPECT_EQ(heard(E::kIntroBoss), 1u);
        EXPECT_TRUE(flag(E::kFlagMet));
        EXPECT_EQ(allies().size(), 1u) << "the ally logic outside hard mode";
        if (guard != 0) {
            // With the guard at 0 the fight starts within 7.4 s. These 10 s bring the clock to
            // 11.2 s, so silence here means that the chain has stopped and is not merely late.
            run(10.0f);
            EXPECT_TRUE(requests().empty()) << "no mech";
            EXPECT_EQ(heard(E::kIntroEnd), 0u);
            EXPECT_EQ(heard(E::kFightStart), 0u);
            continue;
        }
        ASSERT_NE(gMech, nullptr);
        // Compares the whole list, so a second request for the boss or an early add would fail as
        // well.
        EXPECT_EQ(requests(), std::vector<uint32_t>{E::kBossProfile});
        EXPECT_EQ(mFlow.levelInt(E::kBossSpawned, -1), 1);
        for (const char* buff : {"Buff_Boss_GrimVelkMech_AbilityLockout", "Buff_EveryoneLookAtMe",
                                 "Buff_Boss_GrimVelkMech_PlayIntroLoop"})
            EXPECT_TRUE(holds(gMech, buff)) << buff;
        // The clock stands at 2.3 s after this. The next two runs take it to 6.8 s and 7.4 s,
        // which brackets the fight start from both sides.
        run(1.1f);
        EXPECT_EQ(heard(E::kIntroEnd), 1u);
        EXPECT_TRUE(holds(gMech, "Buff_Boss_GrimVelkMech_PlayIntroEnd"));
        EXPECT_FALSE(holds(gMech, "Buff_Boss_GrimVelkMech_PlayIntroLoop"));
        run(4.5f);
        EXPECT_EQ(heard(E::kFightStart), 0u) << "the pose lasts 5 s";
        run(0.6f);
        EXPECT_EQ(heard(E::kFightStart), 1u);
        for (const char* buff : {"Buff_Boss_GrimVelkMech_PlayIntroEnd", "Buff_EveryoneLookAtMe",
                                 "Buff_Boss_GrimVelkMech_AbilityLockout", "Buff_Cinematic_LockActor"})
            EXPECT_FALSE(holds(gMech, buff)) << buff;
        // No random source is set: with a cleared profile only the default is unlocked, so the
        // lowest and the highest roll alike give 1.
        EXPECT_EQ(mFlow.levelInt(E::kVariant, -1), 1);
        EXPECT_TRUE(holds(gMech, "Buff_Boss_GrimVelkMech_Variant_Default"));
        EXPECT_FALSE(holds(gMech, "Buff_Boss_GrimVelkMech_HardMode"));
    }
}

// Hard mode against a variant fight: the hard flag, no ally logic, the
// hard buff instead of a variant, no reached statistic, and the hard
// victory statistic; the variant's own variable and victory statistic
// otherwise. The victory: every hero's statistics (dead ones too), the
// exit, the room's victory, the end of the adds
// and, after the death line, the encounter's end; no wave after it.
TEST_F(GrimVelkMechTest, HardModeAndTheVariantsDifferAsWrittenAndTheVictoryEndsTheEncounter)
{
    struct Case {
        const char* name;
        int32_t challenge;
        std::vector<std::pair<uint32_t, float>> stats;
        const char* buff;
        // The statistics expected on a living hero once the fight has started, and below them
        // those expected on each hero after the victory. Any id that is checked but not listed
        // must still be 0.
        std::vector<uint32_t> reached;
        std::vector<uint32_t> victory;
    };
    // No case depends on a roll: 294 at 1 forces A, and the third profile forces C. Hard mode uses
    // the same profile as variant A, so the difference between those two comes from the challenge
    // alone.
    const Case cases[] = {
        {"hard mode", 1, {{294, 1}}, "Buff_Boss_GrimVelkMech_HardMode", {}, {216, 294, 298}},
        {"variant A", 0, {{294, 1}}, "Buff_Boss_GrimVelkMech_Variant_A", {291}, {216, 294, 295}},
        {"variant C", 0, {{294, 3}, {295, 1}, {296, 1}, {291, 1}, {292, 1}}, "Buff_Boss_GrimVelkMech_Variant_C", {293},
         {216, 294, 297}},
    };
    const uint32_t counted[] = {216, 291, 292, 293, 294, 295, 296, 297, 298};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        clearProfile();
        for (const auto& [id, value] : c.stats)
            setStat(id, value);
        // Has to follow clearProfile, which sets the challenge back to 0, and precede
        // startEncounter.
        LevelVariables::setInt(kRogueVar_CurrentRoomChallenge, c.challenge);
        CActor* living = addHero();
        CActor* down = addHero();
        // This hero is dead before the encounter begins, so the victory check below covers one who
        // was down for the entire fight.
        G::changeWorldFlags(down, G::kActorFlagDead, true);
        startEncounter();
        // Just past the 7.4 s within which the intro test sees the fight start, so the variant and
        // its buff are settled.
        run(7.6f);
        ASSERT_NE(gMech, nullptr);
        EXPECT_EQ(flag(E::kFlagHard), c.challenge != 0);
        EXPECT_EQ(allies().size(), c.challenge != 0 ? 0u : 1u);
        EXPECT_TRUE(holds(gMech, c.buff));
        for (uint32_t id : {291u, 292u, 293u}) {
            const bool counts = std::find(c.reached.begin(), c.reached.end(), id) != c.reached.end();
            EXPECT_EQ(stat(living, id), counts ? 1.0f : 0.0f) << "reached " << id;
        }
        // The mech is a plain actor that nothing here can kill, so its death is played by hand.
        // The flag goes first, so that a listener which looks at the mech during the event already
        // finds it dead.
        G::changeWorldFlags(gMech, G::kActorFlagDead, true);
        const Kiv::Math::Vector3 direction{0.0f, 0.0f, 1.0f};
        Kiv::Base::gGameEventBus.publish(G::kEventOnActorDeath, gMech, static_cast<CActor*>(nullptr), int32_t(0), 0.0f,
                                         static_cast<const void*>(&direction));
        run(0.1f);
        EXPECT_EQ(mFlow.levelInt(kRogueVar_BossRoom_CanOpenExitPortal, -1), 1);
        EXPECT_EQ(heard(BossEvents::RogueEvent_OnBossDefeated), 1u);
        EXPECT_EQ(heard(EncounterIds::encounterSpawner_AllEnemiesDefeated), 1u);
        for (CActor* hero : {living, down})
            for (uint32_t id : counted) {
                // The reached statistics belong to the fight start and were checked above, before
                // the death.
                if (id >= 291 && id <= 293)
                    continue;
                const bool counts = std::find(c.victory.begin(), c.victory.end(), id) != c.victory.end();
                EXPECT_EQ(stat(hero, id), counts ? 1.0f : 0.0f) << "victory " << id;
            }
        EXPECT_TRUE(holds(living, "Buff_Invulnerability"));
        // Drops the boss's own request, which would otherwise make the check below fail.
        requests().clear();
        // The first wave needs tracked players and spawns nothing without them. Tracking the
        // living hero first means that an empty list can be put down to the victory and not to
        // missing players.
        mFlow.raiseOnAll(kTrackPlayers);
        mFlow.raiseOnAll(E::kWaveEvents[0]);
        run(0.1f);
        EXPECT_TRUE(requests().empty()) << "no wave after the victory";
        // Waits at most 200 frames of 0.05 s, or 10 s, and stops as soon as the logic is gone. An
        // encounter that never ends thus fails the check below and doesn't hang the test.
        for (int i = 0; i < 200 && mLogic.resolve(); ++i)
            mFlow.frame(0.05f);
        EXPECT_FALSE(mLogic.resolve()) << "the encounter ends after the death line";
        EXPECT_EQ(heard(E::kDeathLineDone), 1u);
    }
}

// The boss bar actions sent: shown for a boss, closed without one.
struct Bars : G::ActionDispatchObserver {
    // The queue is given this object's address, so an instance must stay in place while it
    // listens, which is why copying is deleted. The destructor sets the observer to null and not
    // to an earlier one: instances may follow each other but not nest.
    Bars() { G::ActionQueue::setDispatchObserver(this); }
    ~Bars() override { G::ActionQueue::setDispatchObserver(nullptr); }
    Bars(const Bars&) = delete;
    Bars& operator=(const Bars&) = delete;
    void onApplied(const G::GameplayAction& action) override
    {
        if (const auto* bar = dynamic_cast<const ActionHUDBossHealth*>(&action)) {
            auto boss = bar->mBoss;
            // A handle that resolves to an actor counts as a bar shown, an empty or stale one as a
            // bar closed.
            ++(boss.resolve() ? mShown : mClosed);
        }
    }
    int mShown = 0;
    int mClosed = 0;
};

// A hero becoming ready gets the bar again once the mech stands (nothing
// before); the whole party down closes it, and the encounter stays.
TEST_F(GrimVelkMechTest, TheBarIsRebuiltOnHeroReadyAndClosedWhenThePartyIsDown)
{
    CActor* hero = addHero();
    startEncounter();
    // The opening line waits 1 s and the mech comes after it, so at this point there is surely
    // none.
    run(0.5f);
    {
        Bars bars;
        PlayerSpawn::sendHeroReady(hero);
        run(0.1f);
        EXPECT_EQ(bars.mShown, 0) << "no mech yet";
    }
    // The clock reaches 1.6 s: the mech stands, but the fight start and the bar that follows it
    // are still seconds away. A bar counted in the next blocks can therefore only come from the
    // event sent there.
    run(1.0f);
    ASSERT_NE(gMech, nullptr);
    {
        Bars bars;
        PlayerSpawn::sendHeroReady(hero);
        run(0.1f);
        EXPECT_EQ(bars.mShown, 1);
    }
    {
        // A fresh observer in its own scope starts from zero, so the bar shown in the previous
        // block is not counted again.
        Bars bars;
        mFlow.raiseOnAll(EncounterIds::LevelEvent_AllVonnelsDowned);
        run(0.1f);
        EXPECT_EQ(bars.mClosed, 1);
        EXPECT_EQ(bars.mShown, 0);
    }
    EXPECT_TRUE(mLogic.resolve());
}

// The add waves: a players' entry needs tracked players, a boss's entry
// spawns near the boss that raised the wave; every entry of a plan comes
// in its order.
TEST_F(GrimVelkMechTest, TheWavesSpawnTheirPlansAroundThePlayersOrTheBoss)
{
    struct Case {
        const char* name;
        // Index into kWaveEvents, which holds the waves of all variants in one row, so hard 5 is
        // found at 23.
        size_t wave;
        bool trackPlayers;
        // The expected requests in order. An empty list means that the wave must not ask for
        // anything.
        std::vector<const char*> profiles;
    };
    const Case cases[] = {
        {"default 1, players tracked", 0, true, {"*Profile_GrimVelks_Mace*"}},
        {"default 1, nobody tracked", 0, false, {}},
        {"default 5 around the boss, nobody tracked", 19, false,
         {"*Profile_GrimVelks_Polearm*", "*Profile_GrimVelks_Polearm*"}},
        {"hard 5 around the boss", 23, false,
         {"*Profile_GrimVelks_Polearm*", "*Profile_GrimVelks_Crossbow*", "*Profile_GrimVelks_Mace*",
          "*Profile_GrimVelks_Axe*"}},
        {"default 4, players tracked", 14, true,
         {"*Profile_Nibbots_LightSupport_Grim*", "*Profile_Nibbots_LightSupport_Grim*",
          "*Profile_Nibbots_LightSupport_Grim*", "*Profile_Nibbots_HeavySupport_Grim*"}},
        {"C 3, players tracked", 18, true, {"*Profile_Nibbots_Slicer_Grim*", "*Profile_Nibbots_Pulser_Grim*"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        addHero();
        startEncounter();
        // The mech is there but the fight has not started, so a wave is answered as soon as the
        // mech stands.
        run(1.2f);
        ASSERT_NE(gMech, nullptr);
        if (c.trackPlayers)
            mFlow.raiseOnAll(kTrackPlayers);
        // Comes after the start and before the wave, so that only the wave's requests remain to be
        // compared.
        requests().clear();
        G::LevelEventArgs arguments;
        // The boss is passed in every case, also where nobody is tracked. The empty result there
        // shows that a players' entry does not fall back to the boss's position.
        arguments.mActorA = G::WeakHandle(gMech);
        G::CLevelLogic::fireOnAll(E::kWaveEvents[c.wave], &arguments);
        run(0.1f);
        std::vector<uint32_t> expected;
        // The asterisks are part of the hashed name and not wildcards.
        for (const char* profile : c.profiles)
            expected.push_back(hashFnv1a(profile));
        EXPECT_EQ(requests(), expected);
    }
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

// The whole definition as built in an ordinary and a hard room: each
// callback with its event and blocks, the 24 add-wave plans last (their
// chances, spawn entries and the five numbers of each).
TEST(GrimVelkMechPlans, TheDefinitionAndItsWavePlansMatchTheGoldenDump)
{
    std::ostringstream out;
    // This heading is compared along with the dump, so a change to its wording means writing the
    // golden file anew.
    out << "# Boss_GrimVelkMech: per room challenge each node with its kind and\n"
           "# event (or set) and its blocks, nested under LB_If and\n"
           "# LB_BehaviorList. Rewrite with KIV_WRITE_GOLDEN=1.\n";
    for (const int32_t challenge : {0, 1}) {
        // A new world for each pass keeps the ordinary room's build out of the hard one. The
        // challenge is set before the build because the definition is built differently depending
        // on it.
        Testing::EncounterWorld world;
        world.world().setLevelInt(kRogueVar_CurrentRoomChallenge, challenge);
        Testing::MinibossRecorder recorder;
        out << "== challenge " << challenge << "\n"
            << Testing::buildAndDump(world, [](G::CLevelLogic* logic) { E::build(logic); });
    }
    const std::string path = Kiv::Testing::sourcePath("Common/Tests/GrimVelkMechWaves.golden");
    // Being set is enough, whatever the value. The run then overwrites the golden file and returns
    // without comparing, so it passes and says nothing about the definition.
    if (std::getenv("KIV_WRITE_GOLDEN")) {
        std::ofstream(path) << out.str();
        return;
    }
    // If the file can't be opened, the golden text stays empty and the comparison fails with the
    // whole dump as the difference.
    std::ifstream in(path);
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(out.str(), golden.str());
}

} // namespace
} // namespace Kiv::Solvane
