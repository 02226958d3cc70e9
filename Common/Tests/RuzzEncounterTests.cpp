// Ruzz's mini-boss encounter with the game's real blocks on a Junkyard
// level: the intro's length by the player's defeats of Ruzz, the variant
// picker (hard mode, the default flag, the progress each variant needs and
// its roll), the post-boss boosts and the intro on the boss, the late
// hero's bar, the adds each request spawns, the GrimVelk fighters' odds,
// the defeat's statistics and the end, and what a missing profile or a
// boss gone early leaves.
#include "Common/Behaviors/LevelLogic/LevelLogic_Miniboss_Ruzz.h"

#include "Common/Actions/SessionActions.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/EncounterSpawner.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Ruzz.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Helpers/PlayerSpawn.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/EventListener.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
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
#include "Testing/BossRoomSpawns.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
namespace G = Kiv::Gameplay;
namespace R = RuzzEncounter;
using namespace Kiv::Testing::BossRoomSpawns;

// SetUp loads one test descriptor per name here and then folds them, so a buff that a new test
// wants to see applied or held should be added to this list first. The five entries of
// kVariantBuffs must stay in it too.
const char* const kBuffs[] = {"Buff_Vonnel",
                              "Buff_Boss_Camera_Mid",
                              "Buff_EveryoneLookAtMe",
                              "Buff_Boss_Ruzz_PlayIntro",
                              "Buff_Boss_Ruzz_HardMode",
                              "Buff_Boss_Ruzz_Variant_Default",
                              "Buff_Boss_Ruzz_Variant_A",
                              "Buff_Boss_Ruzz_Variant_B",
                              "Buff_Boss_Ruzz_Variant_C",
                              "Buff_Boss_Ruzz_PostZorva",
                              "Buff_Boss_Ruzz_PostTW",
                              "Buff_Boss_Ruzz_PostMorthane",
                              "Buff_Boss_Narrative_TeleportOut",
                              "Buff_BossStatRewards",
                              "Buff_Invulnerability",
                              "Buff_HidePlaque",
                              "Buff_Miniboss",
                              "Buff_Undying"};
// The order matters to readers of failures only: variantBuffs() reports what Ruzz holds in this
// order. The tests compare its result with a list of one name, so a second variant buff left on
// him fails as surely as a wrong one.
const char* const kVariantBuffs[] = {"Buff_Boss_Ruzz_HardMode", "Buff_Boss_Ruzz_Variant_Default",
                                     "Buff_Boss_Ruzz_Variant_A", "Buff_Boss_Ruzz_Variant_B",
                                     "Buff_Boss_Ruzz_Variant_C"};


// One spawn the encounter asked the profile spawner for: the ring's numbers
// only for a spawn around the players.
struct Request {
    // The hash of the profile's name as the level variable carries it, which is why ring() hashes
    // its name before comparing.
    uint32_t mProfile;
    int32_t mCount;
    // The four ring numbers default to zero so that a request without ring placement equals the
    // short form {profile, count}, as the boss's own request and the variants' elites are written
    // in the tests.
    float mNear = 0.0f;
    float mFar = 0.0f;
    float mArc = 0.0f;
    float mDelay = 0.0f;
    // Floats are compared exactly, with no tolerance. That holds because the expected values are
    // written as the same float literals that are expected to come back out of the level
    // variables.
    bool operator==(const Request&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Request& r)
{
    // Lets a failed comparison of requests print readable values. The switch back to decimal is
    // needed because hex is sticky on a stream and would otherwise also change the count and
    // whatever is printed next.
    return out << std::hex << r.mProfile << std::dec << " x" << r.mCount << " (" << r.mNear << ", " << r.mFar << ", "
               << r.mArc << ", " << r.mDelay << ")";
}
Request ring(const char* profile, int32_t count, float near, float far, float arc, float delay)
{
    return {hashFnv1a(profile), count, near, far, arc, delay};
}

std::vector<Request>& requests()
{
    // Kept in a function-local static because the builders are registered as plain function
    // pointers and cannot carry a fixture with them. It outlives each test, so both SetUp and
    // reset() empty it.
    static std::vector<Request> asked;
    return asked;
}
std::map<uint32_t, int>& started()
{
    // Reading a missing key through operator[] inserts a zero, so a test can ask for a definition
    // that was never started and simply compare with 0.
    static std::map<uint32_t, int> counts;
    return counts;
}
// The Ruzz spawned last, or null when the probe has not run for his profile. It does not own him:
// reset() destroys him through spawned() and then clears this pointer.
CActor* gRuzz = nullptr;

// Stands in for the profile spawner: notes the request, brings a plain
// Ruzz into his set for his profile, and ends at its start.
void buildProfileProbe(G::CLevelLogic* logic)
{
    using namespace EncounterSpawner;
    // The numbers are read while the logic is being built, so the encounter must have written its
    // level variables before it starts the spawner. A variable never set is recorded as 0.
    Request request{uint32_t(LevelVariables::getInt(EncounterHelperIds::kScriptVar_EncounterBuilder_Profile, 0)),
                    LevelVariables::getInt(EncounterHelperIds::kScriptVar_EncounterBuilder_SpawnCount, 0)};
    // Ring numbers are read only when ring placement is 1; otherwise they stay 0. The fallback of
    // -1 makes a forgotten variable stand out, since no expected request uses a negative number.
    if (LevelVariables::getInt(kScriptVar_EncounterBuilder_RingPlacement, 0) == 1) {
        request.mNear = LevelVariables::getFloat(kScriptVar_EncounterBuilder_RingMinDistance, -1.0f);
        request.mFar = LevelVariables::getFloat(kScriptVar_EncounterBuilder_RingMaxDistance, -1.0f);
        request.mArc = LevelVariables::getFloat(kScriptVar_EncounterBuilder_RingArc, -1.0f);
        request.mDelay = LevelVariables::getFloat(EncounterHelperIds::kScriptVar_EncounterBuilder_SpawnDelay, -1.0f);
    }
    requests().push_back(request);
    {
        // The scratch arena must be open on this logic's own arena while its callbacks and steps
        // are created, and it is closed again before anything is spawned.
        G::ScratchArena scope;
        G::ScratchArena::open(&scope, &logic->mArena);
        RogueSteps::append(G::createCallback<G::LevelLogicCallback_Start>(logic), RogueSteps::destroyThis());
        G::ScratchArena::close(&scope);
    }
    // Every profile is noted, but only the boss's brings an actor. Requests for adds therefore
    // leave no actors behind, and a test judges them by the recorded numbers alone.
    if (request.mProfile != R::kBossProfile)
        return;
    auto* ruzz = G::componentAs<CActor>(G::spawnComponent(CActor::sTypeIndex, nullptr));
    G::CLevel* level = G::CLevel::findLive();
    if (!ruzz || !level)
        return;
    ruzz->mTeam = 2;
    G::createComponent(ruzz, G::CBuffSet::sTypeIndex);
    // The set is looked up by its tag first, so a second Ruzz joins the existing one; only when
    // there is none is a set created on the level and tagged.
    G::CActorSet* set = G::findTrackedSet(R::kSetRuzz);
    if (!set) {
        set = G::componentAs<G::CActorSet>(G::createComponent(level, G::CActorSet::sTypeIndex));
        if (set)
            G::setSlotTag(set, R::kSetRuzz);
    }
    if (set)
        set->add(ruzz);
    // Registers him for cleanup: reset() destroys each entry of this list, so an actor listed here
    // must not be destroyed elsewhere without also being taken off it.
    spawned().push_back({ruzz, R::kBossProfile});
    gRuzz = ruzz;
}
template <uint32_t Name>
void buildCounter(G::CLevelLogic*)
{
    // The hash is a template parameter because a registered builder receives nothing but the
    // logic. Each instantiation thus knows which entry to count, and the count rises when the
    // definition is built.
    ++started()[Name];
}

constexpr uint32_t kAddsA = hashFnv1a("Rogue_EncounterBuilder_Boss_SpawnAdds_A");
constexpr uint32_t kAllies = hashFnv1a("EncounterBuilder_RandomAllies_QuellsynMiniboss");
constexpr uint32_t kProbe = 0x6e3a7721;
constexpr uint32_t kTrackPlayers = 0x6e3a7722;

// The buffs applied and the boss bars shown or closed while it lives.
struct Sent : G::ActionDispatchObserver {
    // There is one observer slot, and the destructor sets it to null rather than to a previous
    // observer. Two of these must not overlap: when the first ended, the second would go deaf.
    // Tests that need fresh counts therefore put each one in its own block.
    Sent() { G::ActionQueue::setDispatchObserver(this); }
    ~Sent() override { G::ActionQueue::setDispatchObserver(nullptr); }
    // A copy would clear the observer slot when it was destroyed while the original still expected
    // to hear actions.
    Sent(const Sent&) = delete;
    Sent& operator=(const Sent&) = delete;
    void onApplied(const G::GameplayAction& action) override
    {
        if (const auto* apply = dynamic_cast<const G::ActionApplyBuff*>(&action)) {
            G::ActorReference target = apply->mTarget;
            // The target is resolved at the moment of dispatch and kept as a bare address. It is
            // only compared later, never followed, so an entry may outlast its actor.
            mApplies.push_back({apply->mBuffHash, target.resolve()});
        }
        if (const auto* bar = dynamic_cast<const ActionHUDBossHealth*>(&action)) {
            auto boss = bar->mBoss;
            // One action type serves both directions: a bar whose boss resolves counts as shown,
            // one whose boss resolves to nothing counts as closed.
            ++(boss.resolve() ? mShown : mClosed);
        }
    }
    // The buff went to the actor.
    bool applied(const char* buff, CActor* actor) const
    {
        // Answers whether the buff was ever sent to the actor while this observer lived, even if
        // it has been removed since. Use holds() to ask whether he still has it; the intro test
        // needs both answers.
        return std::any_of(mApplies.begin(), mApplies.end(),
                           [&](const auto& a) { return a.first == hashFnv1a(buff) && a.second == actor; });
    }
    std::vector<std::pair<uint32_t, CActor*>> mApplies;
    int mShown = 0;
    int mClosed = 0;
};

// Draws from a queue, then the fallback.
std::deque<int>& queuedDraws()
{
    static std::deque<int> draws;
    return draws;
}
// The draw used once the queue is empty. reset() does not restore it, so a value set in one case
// stays for the next until the test or SetUp writes it again.
int gFallbackDraw = 0;
// A free function with no state of its own, because the random source is installed as a plain
// function. Queued draws are used up in the order of the calls, so whoever fills the queue must
// know which rolls come next.
int queuedDraw()
{
    if (queuedDraws().empty())
        return gFallbackDraw;
    const int draw = queuedDraws().front();
    queuedDraws().pop_front();
    return draw;
}
// A draw whose roll r = 1 - draw / 2^31 is r.
int drawForRoll(double r) { return int((1.0 - r) * 2147483648.0); }
// Low draws mean high rolls. For example a roll of 0.5 is the draw 1073741824, and kFail gives 256
// / 2^31, about 0.00000012, which is below any minimum tested here. A roll of 0 has no draw: it
// would need 2^31, one more than an int can hold.
constexpr int kPass = 0;          // r = 1
constexpr int kFail = 0x7fffff00; // r close to 0

class RuzzEncounterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test's body but still run TearDown, which
        // is why the cleanup below checks its handles before using them.
        ASSERT_TRUE(mFlow.ready());
        spawned().clear();
        requests().clear();
        started().clear();
        gRuzz = nullptr;
        Testing::heardEvents().clear();
        std::vector<Kiv::Testing::TestBuff> buffs;
        for (const char* name : kBuffs)
            buffs.push_back({name, 0, 10, false, true});
        ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors(buffs));
        G::foldBuffDefinitions();
        G::CGameSession* session = mFlow.world().addSession();
        ASSERT_NE(session, nullptr);
        session->setLevel(G::CLevel::findLive());
        // The registry is emptied and the test's own builders go in before registerAll(). The
        // tests depend on those builders still answering to their names once the game's
        // definitions have been added.
        G::LevelLogicDefinitionRegistry::clear();
        G::LevelLogicDefinitionRegistry::registerDefinition(kProbe, &buildProbe);
        G::LevelLogicDefinitionRegistry::registerDefinition(hashFnv1a(EncounterSteps::kProfileSpawnerName),
                                                            &buildProfileProbe);
        G::LevelLogicDefinitionRegistry::registerDefinition(kAddsA, &buildCounter<kAddsA>);
        G::LevelLogicDefinitionRegistry::registerDefinition(kAllies, &buildCounter<kAllies>);
        G::LevelLogicDefinitionRegistry::registerAll();
        auto* probe =
            G::componentAs<G::CLevelLogic>(G::createComponent(mFlow.world().mpLevel, G::CLevelLogic::sTypeIndex));
        if (probe)
            probe->start(nullptr, kProbe);
        // Held weakly, so TearDown can tell whether the probe still exists. Unlike the encounter,
        // the probe stays alive through reset() and serves all cases of a test.
        mProbe = G::WeakHandle(probe);
        clearProfile();
        // The tuning is a shared, writable value and some tests change it, so it is put back to
        // the constant both before and after each test.
        R::tuning() = R::kTuning;
        queuedDraws().clear();
        gFallbackDraw = kPass;
        Kiv::Base::setRandomSource(&queuedDraw);
    }
    void TearDown() override
    {
        // The random source is removed first, so that nothing done during the cleanup draws from
        // the test's queue.
        Kiv::Base::setRandomSource(nullptr);
        reset();
        clearProfile();
        R::tuning() = R::kTuning;
        if (auto* probe = G::componentAs<G::CLevelLogic>(mProbe.resolve()))
            probe->destroy(0);
        // Leaves the registry with the game's definitions alone, since it is shared by the whole
        // process and a later test must not meet these builders.
        G::LevelLogicDefinitionRegistry::clear();
        G::LevelLogicDefinitionRegistry::registerAll();
    }
    static void clearProfile()
    {
        LevelVariables::setInt(kRogueVar_CurrentRoomChallenge, 0);
        if (GameStateRecord* record = GameStateRecord::instance()) {
            // Both the narrative flags and the statistics have to go: the encounter sets flags
            // such as kFlagMet itself, so without this a later case would find them set by an
            // earlier one.
            std::memset(record->mLifetime.mNarrative.mBits, 0, sizeof record->mLifetime.mNarrative.mBits);
            // These are the statistics the cases write as progress: 189, 190 and 257 for the
            // bosses beaten earlier, 285 for Ruzz's defeats, 286 to 288 for the wins against
            // variants A to C. A new case that sets another one must add it here, or its value
            // leaks into the cases after it.
            for (uint32_t stat : {189u, 190u, 257u, 285u, 286u, 287u, 288u})
                record->mLifetime.mStats.setValue(stat, 0, 0.0f);
        }
    }
    static void setStat(uint32_t stat, float value)
    {
        // Writes the record the encounter reads its progress from, not the hero's own counters
        // that stat() reads. Without a record nothing is written.
        if (GameStateRecord* record = GameStateRecord::instance())
            record->mLifetime.mStats.setValue(stat, 0, value);
    }
    static void buildProbe(G::CLevelLogic* logic)
    {
        // heard() can count only the events listed here; for any other event it returns 0 however
        // often that event is raised.
        Testing::buildEventListener(logic, {R::kIntroDone, R::kNarrativePauseOn, R::kNarrativePauseOff, R::kDefeated,
                                            R::kEncounterEnded, EncounterIds::encounterSpawner_AllEnemiesDefeated});
        G::ScratchArena scope;
        G::ScratchArena::open(&scope, &logic->mArena);
        // Tests that start the encounter untold raise this event to fill the tracked players' set
        // that the adds are placed around. The selection is made when the event arrives, so the
        // heroes must be added before it, and it must come before the step that tracks what was
        // selected.
        auto* track = G::createCallback<G::LevelLogicCallback_Custom>(logic, kTrackPlayers);
        RogueSteps::append(track, RogueSteps::selectFiltered(&ActorQueryPresets::livingHeroes));
        RogueSteps::append(track, EncounterSteps::trackSelected(EncounterHelperIds::kTrackedPlayersSet));
        G::ScratchArena::close(&scope);
    }
    size_t heard(uint32_t event)
    {
        return size_t(std::count(Testing::heardEvents().begin(), Testing::heardEvents().end(), event));
    }
    void reset()
    {
        // The encounter goes first, before the heroes and Ruzz it works with. It may have ended by
        // itself already, in which case the weak handle resolves to nothing.
        if (auto* old = G::componentAs<G::CLevelLogic>(mLogic.resolve()))
            old->destroy(0);
        mLogic = G::WeakHandle();
        for (CActor* hero : mHeroes)
            hero->destroy(0);
        mHeroes.clear();
        for (const Spawned& entry : spawned())
            entry.mpActor->destroy(0);
        spawned().clear();
        gRuzz = nullptr;
        // One frame passes between the destruction and the clearing of the lists, so that events
        // or requests this frame still produces are not counted for the next case.
        mFlow.frame(0.05f);
        Testing::heardEvents().clear();
        requests().clear();
        started().clear();
    }
    void run(float seconds) { mFlow.run(seconds); }
    CActor* addHero()
    {
        CActor* hero = mFlow.addHero();
        // Remembered so that reset() can destroy him. Each case thus starts with new heroes.
        if (hero)
            mHeroes.push_back(hero);
        return hero;
    }
    // Instantiated as the room's mini-boss step does it, and told so when
    // `told`.
    void startEncounter(bool told = true)
    {
        mLogic = mFlow.instantiate(R::kName);
        if (auto* logic = G::componentAs<G::CLevelLogic>(mLogic.resolve()); logic && told) {
            G::LevelEventArgs arguments;
            // Fired on this logic alone rather than raised on all. Without it the encounter asks
            // for no boss and plays no intro, but it does answer requests for adds, which is what
            // the tests passing false want.
            logic->fire(EncounterIds::LevelLogic_OnInstantiated, &arguments);
        }
    }
    static float stat(CActor* hero, uint32_t id)
    {
        // These are the hero's own counters, which start at 0 with a new hero. A case may
        // therefore set 285 to 3 in the record and still expect 1 here after one defeat. The
        // result -1 for a missing hero or info matches no expected value.
        const CPlayerInfo* info = hero ? PlayerInfo::getOrCreate(hero) : nullptr;
        return info ? info->mLifetimeStats.getValue(id, 0) : -1.0f;
    }
    static bool flag(int32_t n)
    {
        const GameStateRecord* record = GameStateRecord::instance();
        // Eight flags to a byte, lowest bit first: flag 13 is bit 5 of byte 1, tested with the
        // mask 0x20. Without a record the flag counts as not set.
        return record && (record->mLifetime.mNarrative.mBits[n / 8] & (1u << (n % 8))) != 0;
    }
    static void killRuzz()
    {
        // The flag is set before the event, so a listener that checks him during the publish
        // already finds him dead.
        G::changeWorldFlags(gRuzz, G::kActorFlagDead, true);
        const Kiv::Math::Vector3 direction{0.0f, 0.0f, 1.0f};
        // The casts fix the argument types that the publish is instantiated with. The direction is
        // passed as the address of a local, so it is valid only until the publish returns.
        Kiv::Base::gGameEventBus.publish(G::kEventOnActorDeath, gRuzz, static_cast<CActor*>(nullptr), int32_t(0), 0.0f,
                                         static_cast<const void*>(&direction));
    }
    // The boss's variant and hard-mode buffs he carries.
    static std::vector<std::string> variantBuffs()
    {
        std::vector<std::string> held;
        for (const char* buff : kVariantBuffs)
            if (holds(gRuzz, buff))
                held.push_back(buff);
        return held;
    }

    // Declared first and so destroyed last, after the handles and the hero list below. GoogleTest
    // builds a new fixture for each test, so each test also gets its own world.
    Testing::RogueFlowWorld mFlow{"Junkyard", 5};
    G::WeakHandle mLogic;
    G::WeakHandle mProbe;
    std::vector<CActor*> mHeroes;
};

TEST_F(RuzzEncounterTest, TheEncounterIsLinkedUnderItsName)
{
    // A definition that was not linked in fails here as a mismatch rather than a crash, because
    // EXPECT_STREQ accepts a null pointer.
    EXPECT_STREQ(levelLogicDefinitionName(hashFnv1a(R::kName)), R::kName);
}

// The first four encounters play the long intro: Ruzz looks at everyone,
// the narrative pauses, and a second later he plays his intro until the
// line is over (at once here: no line matches); later ones play the short
// intro on him and go straight on. Either way the intro ends with the pause
// lifted, both buffs cancelled and the variant picked.
TEST_F(RuzzEncounterTest, TheIntroIsLongForTheFirstFourEncountersAndShortAfter)
{
    struct Case {
        float defeats;
        bool longIntro;
    };
    // 3 and 4 are the two sides of the limit; 0 and 9 lie well away from it.
    for (const Case& c : {Case{0.0f, true}, Case{3.0f, true}, Case{4.0f, false}, Case{9.0f, false}}) {
        SCOPED_TRACE(c.defeats);
        reset();
        clearProfile();
        setStat(R::kStatDefeats, c.defeats);
        EXPECT_EQ(R::introIsLong(), c.longIntro);
        addHero();
        Sent sent;
        startEncounter();
        // Long enough for Ruzz to appear, but well short of the second that the long intro waits,
        // so the two lengths can be told apart here. After the next run 1.2 seconds have passed
        // and both are over.
        run(0.1f);
        ASSERT_NE(gRuzz, nullptr);
        // front() is valid because gRuzz is not null: the probe notes a request before it spawns
        // him.
        EXPECT_EQ(requests().front(), (Request{R::kBossProfile, 1}));
        EXPECT_TRUE(flag(R::kFlagMet));
        EXPECT_EQ(sent.applied("Buff_EveryoneLookAtMe", gRuzz), c.longIntro);
        EXPECT_EQ(heard(R::kNarrativePauseOn), c.longIntro ? 1u : 0u);
        EXPECT_EQ(sent.applied("Buff_Boss_Ruzz_PlayIntro", gRuzz), !c.longIntro);
        EXPECT_EQ(variantBuffs().empty(), c.longIntro) << "the long intro waits a second";
        run(1.1f);
        EXPECT_TRUE(sent.applied("Buff_Boss_Ruzz_PlayIntro", gRuzz)) << "the intro plays on Ruzz himself";
        // The buff was sent to him but is no longer on him, which together show that the intro was
        // played and then cancelled.
        EXPECT_FALSE(holds(gRuzz, "Buff_Boss_Ruzz_PlayIntro"));
        EXPECT_FALSE(holds(gRuzz, "Buff_EveryoneLookAtMe"));
        // Expected once in both cases: the short intro lifts the pause too, although it never
        // switched it on.
        EXPECT_EQ(heard(R::kNarrativePauseOff), 1u);
        EXPECT_EQ(variantBuffs(), std::vector<std::string>{"Buff_Boss_Ruzz_Variant_Default"});
    }
}

// The picker: hard mode instead of any variant; with the default flag set
// the default whatever the progress; with it cleared the first variant
// whose flag, roll and progress pass (A one defeat; B two and an A win; C
// three and A and B wins), else the default. A roll of exactly the minimum
// passes. The variant counts its start, marks its variable (the others
// reset), and a hard room also starts two adds spawners and the allies.
TEST_F(RuzzEncounterTest, ThePickerFollowsHardModeTheDefaultFlagTheProgressAndTheRolls)
{
    struct Case {
        const char* name;
        int32_t challenge;
        bool defaultFlag;
        std::vector<std::pair<uint32_t, float>> stats;
        std::vector<int> draws; // the rolls, in order (then passes)
        const char* buff;
        uint32_t startStat; // 0: none
        uint32_t variable;  // 0: none
        bool enableA = true;
    };
    const std::vector<std::pair<uint32_t, float>> all = {{285, 3}, {286, 1}, {287, 1}};
    // The draw whose roll is the minimum itself, and the next one.
    const int exactly = drawForRoll(double(R::kTuning.mVariants[0].mMinimumRoll));
    // Pins the minimum to 0.33f and shows that the draw hits it without rounding. 0.33f times 2^31
    // is the whole number 708669632, so the draw is 1438814016 and 1 - draw / 2^31 gives 0.33f
    // back. One draw higher lowers the roll by 2^-31, the smallest step there is, and must fail.
    ASSERT_EQ(1.0 - double(exactly) * 0x1p-31, double(0.33f));
    // To trace one row: with two defeats and an A win, the queued kFail rejects A, the queue is
    // then empty, and the fallback gives B a roll of 1, so B is picked. With only A won and three
    // defeats, both queued rolls fail, and C is refused for lack of a B win.
    const Case cases[] = {
        {"hard mode", 1, false, all, {}, "Buff_Boss_Ruzz_HardMode", 0, 0},
        {"hard mode with the default flag", 1, true, {}, {}, "Buff_Boss_Ruzz_HardMode", 0, 0},
        {"the default flag set, everything won", 0, true, all, {}, "Buff_Boss_Ruzz_Variant_Default", 0, 0},
        {"cleared: no defeat yet", 0, false, {}, {}, "Buff_Boss_Ruzz_Variant_Default", 0, 0},
        {"cleared: one defeat", 0, false, {{285, 1}}, {}, "Buff_Boss_Ruzz_Variant_A", 282, R::kVariantAPlayed},
        {"cleared: one defeat, A's roll fails", 0, false, {{285, 1}}, {kFail}, "Buff_Boss_Ruzz_Variant_Default", 0, 0},
        {"cleared: one defeat, A disabled", 0, false, {{285, 1}}, {}, "Buff_Boss_Ruzz_Variant_Default", 0, 0, false},
        {"cleared: a roll of exactly 0.33", 0, false, {{285, 1}}, {exactly}, "Buff_Boss_Ruzz_Variant_A", 282,
         R::kVariantAPlayed},
        {"cleared: a roll just below 0.33", 0, false, {{285, 1}}, {exactly + 1}, "Buff_Boss_Ruzz_Variant_Default", 0,
         0},
        {"cleared: two defeats and an A win, A's roll fails", 0, false, {{285, 2}, {286, 1}}, {kFail},
         "Buff_Boss_Ruzz_Variant_B", 283, R::kVariantBPlayed},
        {"cleared: two defeats without an A win", 0, false, {{285, 2}}, {kFail}, "Buff_Boss_Ruzz_Variant_Default", 0,
         0},
        {"cleared: three defeats, A and B won, A's and B's rolls fail", 0, false, all, {kFail, kFail},
         "Buff_Boss_Ruzz_Variant_C", 284, R::kVariantCPlayed},
        {"cleared: three defeats, only A won", 0, false, {{285, 3}, {286, 1}}, {kFail, kFail},
         "Buff_Boss_Ruzz_Variant_Default", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        clearProfile();
        for (const auto& [id, value] : c.stats)
            setStat(id, value);
        // reset() does not touch the tuning, so both values are written for each case, also where
        // they are the defaults.
        R::tuning().mbDefaultVariant = c.defaultFlag;
        R::tuning().mVariants[0].mbEnabled = c.enableA;
        LevelVariables::setInt(kRogueVar_CurrentRoomChallenge, c.challenge);
        // All three start at 1, so a 0 afterwards proves that the picker reset the variable and
        // did not merely leave it alone.
        for (uint32_t played : {R::kVariantAPlayed, R::kVariantBPlayed, R::kVariantCPlayed})
            LevelVariables::setInt(played, 1);
        CActor* hero = addHero();
        startEncounter();
        // With at most three defeats the intro is the long one, and the pick comes about a second
        // after the start. The queue is filled at half a second, between the two, so that draws
        // made during the start use the fallback and cannot consume the rolls meant for the
        // picker.
        run(0.5f);
        queuedDraws().assign(c.draws.begin(), c.draws.end());
        run(1.0f);
        ASSERT_NE(gRuzz, nullptr);
        EXPECT_EQ(variantBuffs(), std::vector<std::string>{c.buff});
        for (const char* buff : kVariantBuffs)
            EXPECT_FALSE(holds(hero, buff)) << "the hero counted the start and keeps no " << buff;
        // A startStat of 0 equals none of the three numbers, so for hard mode and the default
        // variant all three are expected to stay 0.
        for (uint32_t id : {282u, 283u, 284u})
            EXPECT_EQ(stat(hero, id), id == c.startStat ? 1.0f : 0.0f) << "started " << id;
        for (uint32_t played : {R::kVariantAPlayed, R::kVariantBPlayed, R::kVariantCPlayed})
            EXPECT_EQ(mFlow.levelInt(played, -1), played == c.variable ? 1 : 0) << std::hex << played;
        // The counting builders stand in for these spawners, so what is checked is how often each
        // was started, not what it would bring.
        EXPECT_EQ(started()[kAddsA], c.challenge ? 2 : 0);
        EXPECT_EQ(started()[kAllies], c.challenge ? 1 : 0);
    }
}

// The boosts for the bosses beaten earlier go on Ruzz himself, also in
// hard mode.
TEST_F(RuzzEncounterTest, RuzzCarriesTheBoostsOfTheBossesBeatenEarlier)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> beaten;
        int32_t challenge;
        std::vector<const char*> boosts;
    };
    const Case cases[] = {
        {"none beaten", {}, 0, {}},
        {"Zorva and Morthane", {189, 257}, 0, {"Buff_Boss_Ruzz_PostZorva", "Buff_Boss_Ruzz_PostMorthane"}},
        {"all three, hard mode", {189, 190, 257}, 1,
         {"Buff_Boss_Ruzz_PostZorva", "Buff_Boss_Ruzz_PostTW", "Buff_Boss_Ruzz_PostMorthane"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        clearProfile();
        for (uint32_t id : c.beaten)
            setStat(id, 1.0f);
        LevelVariables::setInt(kRogueVar_CurrentRoomChallenge, c.challenge);
        addHero();
        startEncounter();
        // No defeats are set, so this is the long intro and the time covers its waiting second as
        // well.
        run(1.5f);
        ASSERT_NE(gRuzz, nullptr);
        // All three boosts are checked in each case, so one that is there without its boss having
        // been beaten fails as well.
        for (const char* boost : {"Buff_Boss_Ruzz_PostZorva", "Buff_Boss_Ruzz_PostTW", "Buff_Boss_Ruzz_PostMorthane"}) {
            const bool expected = std::find_if(c.boosts.begin(), c.boosts.end(), [&](const char* b) {
                                      // The names are compared by content, because two equal
                                      // string literals need not share an address.
                                      return std::strcmp(b, boost) == 0;
                                  }) != c.boosts.end();
            EXPECT_EQ(holds(gRuzz, boost), expected) << boost;
        }
    }
}

// A hero ready late gets Ruzz's bar while he lives, none once he is down;
// the party down closes the bar and leaves the encounter running.
TEST_F(RuzzEncounterTest, ALateHeroGetsTheBarWhileRuzzLivesAndThePartyDownClosesIt)
{
    CActor* hero = addHero();
    startEncounter();
    run(1.5f);
    ASSERT_NE(gRuzz, nullptr);
    {
        // The observer starts only after the intro, so the bar shown at the boss's own start is
        // not counted and the one expected here is the answer to the hero.
        Sent sent;
        PlayerSpawn::sendHeroReady(hero);
        run(0.1f);
        EXPECT_EQ(sent.mShown, 1);
    }
    {
        Sent sent;
        mFlow.raiseOnAll(R::kCloseHealthBar);
        run(0.1f);
        // The two checks together say that exactly one bar action was sent and that it was a
        // close.
        EXPECT_EQ(sent.mShown + sent.mClosed, 1);
        EXPECT_EQ(sent.mShown, 0);
        EXPECT_TRUE(mLogic.resolve());
    }
    {
        // Only the flag is set and no death is published, unlike killRuzz(). The defeat is not
        // what this step tests, only the check of the boss's state when a hero becomes ready.
        G::changeWorldFlags(gRuzz, G::kActorFlagDead, true);
        Sent sent;
        PlayerSpawn::sendHeroReady(hero);
        run(0.1f);
        EXPECT_EQ(sent.mShown, 0) << "no bar for a dead boss";
    }
}

// Each request spawns its profiles around the tracked players with its
// numbers (count, nearest, farthest, arc, delay); the even chances take
// their first branch on a low draw and their last on a high one; the
// variants' starts bring their elite at the first mini-boss spot.
TEST_F(RuzzEncounterTest, EachRequestSpawnsItsProfilesWithItsNumbers)
{
    using namespace Ruzz;
    // The farthest distance of 10 and the full arc of 360 are common to these profiles; only the
    // nearest distance and the delay vary.
    const auto nibbots = [](const char* p, int32_t n, float near = 4.0f, float delay = 0.0f) {
        return ring(p, n, near, 10.0f, 360.0f, delay);
    };
    const auto fighter = [](const char* p) { return ring(p, 1, 9.0f, 11.0f, 120.0f, 0.0f); };
    const auto soldier = [](const char* p) { return ring(p, 1, 7.0f, 8.0f, 120.0f, 0.0f); };
    const std::vector<Request> four = {nibbots("*Profile_Nibbots_MiniMine_Punk*", 1, 4.0f, 3.0f),
                                       nibbots("*Profile_Nibbots_Scout_Punk*", 1, 4.0f, 2.0f),
                                       nibbots("*Profile_Nibbots_RiotGuard_Punk*", 1, 4.0f, 2.0f),
                                       nibbots("*Profile_Nibbots_MegaMine_Punk*", 1)};
    // Starts as a copy of the four because the last request is expected to bring the same four in
    // the same order, with the two rats after them.
    std::vector<Request> rats = four;
    rats.push_back(nibbots("*Profile_Rats_Carrier*", 1));
    rats.push_back(nibbots("*Profile_Rats_Feral*", 1));
    struct Case {
        const char* name;
        uint32_t request;
        int draw;
        std::vector<Request> spawns;
    };
    // A draw of 0 is a roll of 1 and selects the first branch of an even chance, 0x7fffffff is the
    // lowest roll and selects the last. For requests without a choice the draw has no influence.
    const Case cases[] = {
        {"Nibbot pack, low", kAddsNibbotPack, 0, {nibbots("*Profile_Nibbots_MiniMine_Punk*", 2)}},
        {"Nibbot pack, high", kAddsNibbotPack, 0x7fffffff, {nibbots("*Profile_Nibbots_MegaMine_Punk*", 3)}},
        {"mine or scout, low", kAddsMiniMineScout, 0, {nibbots("*Profile_Nibbots_MiniMine_Punk*", 1)}},
        {"mine or scout, high", kAddsMiniMineScout, 0x7fffffff, {nibbots("*Profile_Nibbots_Scout_Punk*", 1)}},
        {"riot guard", kAddsRiotGuard, 0, {nibbots("*Profile_Nibbots_RiotGuard_Punk*", 1, 8.0f, 4.0f)}},
        {"mega mines", kAddsMegaMines, 0, {nibbots("*Profile_Nibbots_MegaMine_Punk*", 3)}},
        {"riot guard support", kAddsRiotGuardSupport, 0,
         {nibbots("*Profile_Nibbots_RiotGuard_Punk*", 1, 4.0f, 2.0f),
          nibbots("*Profile_Nibbots_HeavySupport_Punk*", 1, 8.0f, 4.0f)}},
        {"GrimVelk melee, low", kAddsGrimVelkMelee, 0, {fighter("*Profile_GrimVelks_Polearm*")}},
        {"GrimVelk melee, high", kAddsGrimVelkMelee, 0x7fffffff, {fighter("*Profile_GrimVelks_Axe*")}},
        {"GrimVelk crossbow", kAddsGrimVelkCrossbow, 0, {fighter("*Profile_GrimVelks_Crossbow*")}},
        {"super soldier, low", kAddsSuperSoldier, 0, {soldier("*Profile_SuperSoldier_Vanguard_Punk*")}},
        {"super soldier, high", kAddsSuperSoldier, 0x7fffffff, {soldier("*Profile_SuperSoldier_Mark2_Punk*")}},
        {"variant B's start", kVariantBStarted, 0, {{R::kVariantBProfile, 1}}},
        {"variant C's start", kVariantCStarted, 0, {{R::kVariantCProfile, 1}}},
        {"unraised wave", R::kUnraisedRequests[0], 0,
         {nibbots("*Profile_Nibbots_MiniMine_Punk*", 5, 4.0f, 3.0f),
          nibbots("*Profile_Nibbots_Scout_Punk*", 3, 4.0f, 8.0f),
          nibbots("*Profile_Nibbots_Pulser_Punk*", 3, 8.0f, 12.0f),
          nibbots("*Profile_Nibbots_Slicer_Punk*", 5, 8.0f, 20.0f)}},
        {"unraised light support", R::kUnraisedRequests[1], 0,
         {nibbots("*Profile_Nibbots_LightSupport_Punk*", 1, 8.0f, 4.0f)}},
        {"unraised mine, high", R::kUnraisedRequests[2], 0x7fffffff, {nibbots("*Profile_Nibbots_MiniMine_Punk*", 1)}},
        {"unraised four", R::kUnraisedRequests[3], 0, four},
        {"unraised four and rats", R::kUnraisedRequests[4], 0, rats},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        addHero();
        // The encounter is not told of its start, so no boss request gets in and the recorded list
        // holds the adds alone.
        startEncounter(false);
        mFlow.raiseOnAll(kTrackPlayers);
        run(0.1f);
        // Changed only after the start and the tracking have run, so that the chosen draw affects
        // just the request raised next.
        gFallbackDraw = c.draw;
        mFlow.raiseOnAll(c.request);
        // Delays are passed on as numbers and not waited for by the encounter: the entry with a
        // delay of 20 must also be recorded within this 0.6 seconds. The comparison below covers
        // the order of the requests too.
        run(0.6f);
        EXPECT_EQ(requests(), c.spawns);
    }
}

// Over 10,000 seeded requests for a GrimVelk fighter the Polearm comes half
// the time, the Mace and the Axe a quarter each; two requests may bring the
// same fighter.
TEST_F(RuzzEncounterTest, TheGrimVelkFightersComeHalfPolearmAndAQuarterEachMaceAndAxe)
{
    // Static so that the lambda can use it without a capture; only a lambda without captures
    // converts to a plain function pointer.
    static std::minstd_rand engine;
    // The fixed seed makes each run draw the same sequence, so the shares below cannot fail by
    // chance from one run to the next.
    engine.seed(1);
    Kiv::Base::setRandomSource([] { return int(engine() & 0x7fffffff); });
    addHero();
    startEncounter(false);
    mFlow.raiseOnAll(kTrackPlayers);
    run(0.1f);
    constexpr int kRequests = 10000;
    std::map<uint32_t, int> counts;
    for (int i = 0; i < kRequests; ++i) {
        // Cleared each time so that the size check proves one fighter per request, not just the
        // right total.
        requests().clear();
        mFlow.raiseOnAll(Ruzz::kAddsGrimVelkMelee);
        mFlow.frame(0.05f);
        ASSERT_EQ(requests().size(), 1u);
        ++counts[requests().front().mProfile];
    }
    // Must come before the lookups below: operator[] would insert an entry for a fighter that
    // never came, and the count would then hide it.
    EXPECT_EQ(counts.size(), 3u);
    // With 10000 requests the tolerance of 0.02 accepts 4800 to 5200 Polearms. The spread to
    // expect at one half is about 50, so this is four times that, while a share of a third would
    // clearly fail.
    EXPECT_NEAR(counts[hashFnv1a("*Profile_GrimVelks_Polearm*")] / double(kRequests), 0.5, 0.02);
    EXPECT_NEAR(counts[hashFnv1a("*Profile_GrimVelks_Mace*")] / double(kRequests), 0.25, 0.02);
    EXPECT_NEAR(counts[hashFnv1a("*Profile_GrimVelks_Axe*")] / double(kRequests), 0.25, 0.02);
}

// The defeat: every hero's defeat counts (dead heroes too) and the win of
// the variant played or of hard mode, the bar closed, the beaten flag; when
// the outro is over the room's mini-boss end, the boss let go with the
// marker his death waits for, the encounter's end, and no answer to later
// requests.
TEST_F(RuzzEncounterTest, TheDefeatCountsTheWinAndTheOutroLetsRuzzGoAndEndsTheEncounter)
{
    struct Case {
        const char* name;
        int32_t challenge;
        std::vector<std::pair<uint32_t, float>> stats;
        uint32_t won; // 0: none
    };
    const Case cases[] = {
        {"the default variant", 0, {}, 0},
        {"variant A", 0, {{285, 1}}, 286},
        {"variant B", 0, {{285, 2}, {286, 1}}, 287},
        {"variant C", 0, {{285, 3}, {286, 1}, {287, 1}}, 288},
        {"hard mode", 1, {{285, 3}, {286, 1}, {287, 1}}, 289},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        clearProfile();
        for (const auto& [id, value] : c.stats)
            setStat(id, value);
        R::tuning().mbDefaultVariant = false;
        LevelVariables::setInt(kRogueVar_CurrentRoomChallenge, c.challenge);
        CActor* living = addHero();
        CActor* down = addHero();
        // He is down before the encounter starts and stays so, which makes the checks below cover
        // a hero who is dead at the moment of the defeat.
        G::changeWorldFlags(down, G::kActorFlagDead, true);
        startEncounter();
        run(0.5f);
        // A fails, B fails: the variant the progress allows last.
        if (c.won == 287)
            queuedDraws().assign({kFail});
        // As in the picker's test, the rolls are queued after the start and before the pick. Two
        // failures pass over A and B and leave C to the fallback; the case for B queues only one.
        if (c.won == 288)
            queuedDraws().assign({kFail, kFail});
        run(1.0f);
        ASSERT_NE(gRuzz, nullptr);
        mFlow.raiseOnAll(kTrackPlayers);
        Sent sent;
        // The intro has already lifted the pause once. Clearing the list here means that the
        // single lift expected below belongs to the outro.
        Testing::heardEvents().clear();
        killRuzz();
        run(5.0f);
        for (CActor* hero : {living, down})
            for (uint32_t id : {217u, 285u, 286u, 287u, 288u, 289u}) {
                // 217 and 285 rise with each defeat, and of the wins only the one for this case.
                // In hard mode the progress would allow all three variants, yet only 289 may
                // count. A won of 0 matches no number, so the default variant counts no win.
                const bool counts = id == 217 || id == 285 || id == c.won;
                EXPECT_EQ(stat(hero, id), counts ? 1.0f : 0.0f) << "statistic " << id;
            }
        EXPECT_TRUE(flag(R::kFlagBeaten));
        EXPECT_GE(sent.mClosed, 1);
        EXPECT_EQ(heard(R::kDefeated), 2u) << "at the defeat and after the outro";
        EXPECT_EQ(heard(EncounterIds::encounterSpawner_AllEnemiesDefeated), 1u);
        EXPECT_EQ(heard(R::kEncounterEnded), 1u);
        EXPECT_EQ(heard(R::kNarrativePauseOff), 1u);
        EXPECT_TRUE(sent.applied("Buff_Boss_Narrative_TeleportOut", gRuzz)) << "the dead boss is let go";
        EXPECT_TRUE(holds(living, "Buff_Invulnerability"));
        EXPECT_FALSE(mLogic.resolve()) << "the encounter destroyed itself";
        // Emptied first, so that anything found afterwards can only be an answer to the two
        // requests raised here.
        requests().clear();
        mFlow.raiseOnAll(Ruzz::kAddsGrimVelkCrossbow);
        mFlow.raiseOnAll(Ruzz::kVariantBStarted);
        run(0.2f);
        EXPECT_TRUE(requests().empty()) << "no answer after the end";
    }
}

// With the game's own spawner a profile missing from the data spawns
// nothing and says which; a boss gone before the intro is over leaves the
// picker nobody to mark and a late hero no bar, and nothing ends early.
TEST_F(RuzzEncounterTest, AMissingProfileAndABossGoneEarlyLeaveClearTraces)
{
    {
        // The registry is rebuilt without the recording spawner, so the encounter started next
        // uses the game's own. The probe was started in SetUp and keeps running.
        G::LevelLogicDefinitionRegistry::clear();
        G::LevelLogicDefinitionRegistry::registerDefinition(kProbe, &buildProbe);
        G::LevelLogicDefinitionRegistry::registerAll();
        addHero();
        startEncounter(false);
        mFlow.raiseOnAll(kTrackPlayers);
        run(0.1f);
        // Drops earlier log lines so that the count of exactly one warning belongs to this
        // request.
        mFlow.clearRecords();
        mFlow.raiseOnAll(Ruzz::kAddsGrimVelkCrossbow);
        run(0.2f);
        // The finished message has 83 characters, so it fits with its terminator; a text cut short
        // by snprintf would match no warning.
        char line[128];
        std::snprintf(line, sizeof line,
                      "Profile spawner: spawn profile 0x%08x is not in the design data; nothing spawns",
                      hashFnv1a("*Profile_GrimVelks_Crossbow*"));
        const std::vector<std::string> warnings = mFlow.lines(Kiv::Base::kLogWarning);
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), line), 1) << line;
        EXPECT_TRUE(mLogic.resolve());
    }
    reset();
    G::LevelLogicDefinitionRegistry::clear();
    G::LevelLogicDefinitionRegistry::registerDefinition(kProbe, &buildProbe);
    // The recording spawner is put back because the second half needs it to bring a Ruzz and set
    // gRuzz.
    G::LevelLogicDefinitionRegistry::registerDefinition(hashFnv1a(EncounterSteps::kProfileSpawnerName),
                                                        &buildProfileProbe);
    G::LevelLogicDefinitionRegistry::registerAll();
    CActor* hero = addHero();
    Sent sent;
    startEncounter();
    // Half a second lies inside the long intro, after Ruzz has appeared and before the pick that
    // would mark him.
    run(0.5f);
    ASSERT_NE(gRuzz, nullptr);
    CActor* gone = gRuzz;
    // The list must be emptied before he is destroyed by hand, or reset() in TearDown would
    // destroy him a second time through a dangling pointer.
    spawned().clear();
    gone->destroy(0);
    gRuzz = nullptr;
    run(1.0f);
    EXPECT_EQ(heard(R::kNarrativePauseOff), 1u) << "the intro still ends";
    for (const char* buff : kVariantBuffs)
        EXPECT_FALSE(std::any_of(sent.mApplies.begin(), sent.mApplies.end(),
                                 [&](const auto& a) { return a.first == hashFnv1a(buff); }))
            << buff;
    PlayerSpawn::sendHeroReady(hero);
    run(0.1f);
    EXPECT_EQ(sent.mShown, 0);
    // He was destroyed without a death event, and that must not count as a defeat: the encounter
    // has not announced its end.
    EXPECT_EQ(heard(R::kEncounterEnded), 0u);
}

} // namespace
} // namespace Kiv::Solvane
