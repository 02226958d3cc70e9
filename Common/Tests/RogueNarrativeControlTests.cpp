// Narrative pauses lock heroes and enemies and release them; the slow-motion
// sequences run on the clock, one at a time.
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/PortalLogic.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Testing::RogueFlowWorld;

// Plays narrative pauses and slow-motion block lists against a world with two heroes and an enemy.
// The fixture builds the actors, and its step() and frame() advance the world and then flush the
// action queue, so queued buffs are applied before a test looks. Results are read from two sides:
// AppliedBuffs keeps a history of applications, while carriesLock and the level variables show the
// present state. Slow-motion lists run through a test definition whose builder reads gSloMoList,
// so that pointer must be set before the logic is instantiated.
const G::BuffDescriptor kVonnel{"Buff_Vonnel", 0, 1, 0, 1, {}, 0};
const G::BuffDescriptor kNoForceIdle{"Buff_NoForceIdle", 0, 1, 0, 1, {}, 0};
const G::BuffDescriptor kEnemyActor{"Buff_EnemyActor", 0, 1, 0, 1, {}, 0};
constexpr uint32_t kLock = hashFnv1a("Buff_Cinematic_LockActor");
constexpr uint32_t kInvulnerable = hashFnv1a("Buff_Invulnerability");
// Ties the callback made in buildSloMoTest to the fire() calls in the test; both must use the same
// value.
constexpr uint32_t kSloMoRequest = 0x51a0;
constexpr uint32_t kSloMoTest = hashFnv1a("Test_SloMo");

// The buff applications the lists execute: {buff, target, fourth integer}.
class AppliedBuffs : public G::ActionDispatchObserver {
public:
    // The queue exists before the observer is set, and the destructor goes in reverse, so the
    // observer is detached before the queue is destroyed.
    AppliedBuffs()
    {
        G::ActionQueue::create(true);
        G::ActionQueue::setDispatchObserver(this);
    }
    ~AppliedBuffs() override
    {
        G::ActionQueue::setDispatchObserver(nullptr);
        G::ActionQueue::destroy();
    }
    // The queue's observer pointer is this very object, and a copy's destructor would detach it
    // and destroy the queue a second time.
    AppliedBuffs(const AppliedBuffs&) = delete;
    AppliedBuffs& operator=(const AppliedBuffs&) = delete;
    void onApplied(const G::GameplayAction& action) override
    {
        // Other kinds of action also arrive here and are skipped by the cast.
        if (const auto* apply = dynamic_cast<const G::ActionApplyBuff*>(&action)) {
            // The action is const, so the target is resolved through a local copy of the
            // reference.
            G::ActorReference target = apply->mTarget;
            mApplied.push_back({apply->mBuffHash, target.resolve(), apply->mIntParam4});
        }
    }
    struct Applied {
        uint32_t mBuff;
        G::CActor* mpTarget;
        int32_t mWord;
    };
    // Ignores the target: one lock on each of three actors counts as 3.
    size_t count(uint32_t buff) const
    {
        size_t n = 0;
        for (const Applied& a : mApplied)
            n += a.mBuff == buff ? 1 : 0;
        return n;
    }
    std::vector<Applied> mApplied;
};

// The list the next instantiated test logic will carry. While null, the callback is created
// without blocks.
G::BuildingBlockList (*gSloMoList)() = nullptr;

void buildSloMoTest(G::CLevelLogic* logic)
{
    // The node and its list are built while the scope is open on the logic's own arena, and the
    // scope is closed after both are done.
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, kSloMoRequest);
    if (node && gSloMoList) {
        G::BuildingBlockList list = gSloMoList();
        node->mBlocks.appendList(list);
    }
    G::ScratchArena::close(&scope);
}

class NarrativeControlTest : public ::testing::Test {
protected:
    NarrativeControlTest()
    {
        HeroCore::linkDefinitions();
        // An applied buff needs its record in "*AllBuffs*": without it the
        // lock is sent but never lands on the actor.
        Kiv::Testing::loadBuffDescriptors({{"Buff_Cinematic_LockActor", 0, 1, false, false}});
        // Runs after the load above, so the lock's record is there to be folded.
        G::foldBuffDefinitions();
        G::LevelLogicDefinitionRegistry::registerDefinition(kSloMoTest, &buildSloMoTest);
        // Bit 0x1 is what actor() reads as hero; the enemy has the other two flags but not this
        // one. The two heroes differ in the second buff alone.
        mpHero = actor(0x1 | 0x20 | 0x20000, {&kVonnel});
        mpCalm = actor(0x1 | 0x20 | 0x20000, {&kVonnel, &kNoForceIdle});
        mpEnemy = actor(0x20 | 0x20000, {&kEnemyActor});
        // The speed is set through a free function and outlives the fixture, so it is put back to
        // normal here and again in the destructor.
        setSimulationSpeed(1.0);
    }
    ~NarrativeControlTest() override
    {
        setSimulationSpeed(1.0);
        gSloMoList = nullptr;
    }

    G::CActor* actor(uint64_t flags, std::initializer_list<const G::BuffDescriptor*> buffs)
    {
        G::CActor* a = mFlow.world().addPlayer();
        if (!a)
            return nullptr;
        // Flags 0x20021 contain bit 0x1 and give team 1; the enemy's 0x20020 gives team 2.
        a->mTeam = (flags & 0x1) ? 1 : 2;
        G::changeWorldFlags(a, flags, true);
        G::createComponent(a, G::CBuffSet::sTypeIndex);
        for (const G::BuffDescriptor* buff : buffs)
            mFlow.world().addBuff(a, *buff, 1);
        return a;
    }
    // The lock was applied to the actor since the last clear.
    bool locked(G::CActor* actor) const
    {
        // Reads the history, so it stays true after the lock is released, until mApplied is
        // cleared. Use carriesLock for the present state.
        for (const AppliedBuffs::Applied& a : mBuffs.mApplied)
            if (a.mBuff == kLock && a.mpTarget == actor)
                return true;
        return false;
    }
    // The actor carries the lock now.
    static bool carriesLock(G::CActor* actor)
    {
        const G::CBuffSet* set = actor ? G::findChild<G::CBuffSet>(actor) : nullptr;
        return set && set->findByTag(kLock, 0) != nullptr;
    }
    // One frame of `real` seconds; game time runs at the current speed.
    void frame(float real)
    {
        // The speed is read before the update, so a change made during this frame affects game
        // time from the next one. At speed 0.125 a 1/60 s frame is about 2.08 ms of game time,
        // passed as 2 whole milliseconds; at 0.01 it truncates to 0, while real time is passed on
        // in full.
        const float game = real * static_cast<float>(getSimulationSpeed());
        G::beginWorldFrame(static_cast<uint64_t>(game * 1000.0f), static_cast<uint64_t>(game * 1000.0f),
                           G::getFrameNumber() + 1, real, game);
        G::updateWorld();
        G::lateUpdateWorld();
        // Flushed last, so actions queued by either update reach the observer before the caller
        // checks.
        G::ActionQueue::flush();
    }
    void step()
    {
        mFlow.frame(0.02f);
        G::ActionQueue::flush();
    }
    int32_t sloMoActive() const { return mFlow.levelInt(SloMo::kRogueVar_SloMoActive, -1); }

    // Declared before mBuffs, so the action queue and its observer go away while the world still
    // exists.
    RogueFlowWorld mFlow;
    AppliedBuffs mBuffs;
    G::CActor* mpHero = nullptr;
    G::CActor* mpCalm = nullptr;
    G::CActor* mpEnemy = nullptr;
};

TEST_F(NarrativeControlTest, APauseLocksHeroesAndEnemiesUntilTheResume)
{
    // Checked here because gtest's fatal asserts cannot be used in a constructor, where the actors
    // are made.
    ASSERT_TRUE(mpHero && mpCalm && mpEnemy);
    mFlow.instantiate("Rogue_NarrativeControl");
    mFlow.raiseOnAll(NarrativeControl::RogueEvent_OnNarrativePause);
    step();
    EXPECT_EQ(mFlow.levelInt(RoguePortals::kRogueVar_NarrativePaused, -1), 1);
    EXPECT_TRUE(locked(mpHero));
    EXPECT_TRUE(locked(mpCalm)) << "a hero not forced to idle is locked all the same";
    EXPECT_TRUE(locked(mpEnemy));
    for (G::CActor* actor : {mpHero, mpCalm, mpEnemy})
        EXPECT_TRUE(carriesLock(actor));

    // An enemy spawned during the lock stays free.
    G::CActor* late = actor(0x20 | 0x20000, {&kEnemyActor});
    step();
    EXPECT_FALSE(locked(late));
    // One lock each for the two heroes and the first enemy. The second step neither locked the
    // late enemy nor applied the lock again to the others.
    EXPECT_EQ(mBuffs.count(kLock), 3u);

    mFlow.raiseOnAll(NarrativeControl::RogueEvent_OnNarrativeResume);
    step();
    EXPECT_EQ(mFlow.levelInt(RoguePortals::kRogueVar_NarrativePaused, -1), 0);
    // Asks what the actors carry now; locked() would still be true here, as the history has not
    // been cleared.
    for (G::CActor* actor : {mpHero, mpCalm, mpEnemy})
        EXPECT_FALSE(carriesLock(actor)) << "the resume releases every lock it took";

    // A resume with nothing locked changes nothing; a broadcast lock without
    // a pause locks all the same.
    mFlow.raiseOnAll(NarrativeControl::RogueEvent_OnNarrativeResume);
    step();
    // Without this the entries from the pause would satisfy locked() below even if the broadcast
    // did nothing.
    mBuffs.mApplied.clear();
    mFlow.raiseOnAll(NarrativeControl::RogueEvent_OnNarrativeLock);
    step();
    EXPECT_TRUE(locked(mpHero));
    EXPECT_TRUE(locked(mpEnemy));
    EXPECT_EQ(mFlow.levelInt(RoguePortals::kRogueVar_NarrativePaused, -1), 0);
}

TEST_F(NarrativeControlTest, TheNothingDefinitionDoesNothing)
{
    G::WeakHandle handle = mFlow.instantiate("Rogue_DontDoADamnThing");
    auto* logic = handle.resolve() ? G::componentAs<G::CLevelLogic>(handle.resolve()) : nullptr;
    // Shows that the definition exists and makes a logic; having no callbacks is then its real
    // content and not the sign of an unknown name.
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(logic->callbackCount(), 0u);
}

// The frame (60 Hz, from the request) at which the speed first meets the
// test, or -1.
struct SloMoTimeline {
    int mSlowed = -1;   // 0.125 reached
    int mBlending = -1; // first speed above 0.125
    int mUnlocked = -1; // the lock variable back at 0
    double mFinalSpeed = 0.0;
};

TEST_F(NarrativeControlTest, SlowMotionSchedulesOnTheClock)
{
    // Each sequence is expected to spend 0.3 s before reaching 0.125, then hold, then blend; the
    // table gives the last two parts.
    struct Case {
        const char* name;
        G::BuildingBlockList (*list)();
        float hold;  // real seconds at 0.125
        float blend; // real seconds back to 1.0
        bool invulnerable;
    };
    const Case cases[] = {
        {"boss victory", &SloMo::bossVictoryBlocks, 1.5f, 3.0f, true},
        {"chapter end", &SloMo::chapterEndBlocks, 0.7f, 1.8f, false},
        {"short", &SloMo::shortBlocks, 0.5f, 1.5f, false},
        {"medium", &SloMo::mediumBlocks, 0.5f, 2.0f, false},
    };
    constexpr float kStep = 1.0f / 60.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSimulationSpeed(1.0);
        // Clears the active mark as well as the speed and the history, so each list starts with no
        // sequence running.
        mFlow.world().setLevelInt(SloMo::kRogueVar_SloMoActive, 0);
        mBuffs.mApplied.clear();
        gSloMoList = c.list;
        G::WeakHandle handle = mFlow.instantiate("Test_SloMo");
        auto* logic = handle.resolve() ? G::componentAs<G::CLevelLogic>(handle.resolve()) : nullptr;
        ASSERT_NE(logic, nullptr);
        logic->fire(kSloMoRequest, nullptr);
        // The first frame after the request must already set the active variable and drop the
        // speed to 0.01.
        frame(kStep);
        EXPECT_EQ(sloMoActive(), 1);
        EXPECT_NEAR(getSimulationSpeed(), 0.01, 1e-6);

        SloMoTimeline seen;
        // Half a second past the expected end, so the unlock and the final speed fall inside the
        // loop. Boss victory runs 0.3 + 1.5 + 3.0 + 0.5 = 5.3 s, or 318 frames; the short form 2.8
        // s, or 168.
        const int total = static_cast<int>(std::lround((0.3f + c.hold + c.blend + 0.5f) / kStep));
        // Starts at 2 because frame 1 ran above.
        for (int f = 2; f <= total; ++f) {
            frame(kStep);
            // Frame 60 is 1 s in, and even the short form lasts 2.3 s, so a sequence is still
            // running in all four cases. The timings below would shift if this request started it
            // over.
            if (f == 60) // a second request inside the sequence
                logic->fire(kSloMoRequest, nullptr);
            const double speed = getSimulationSpeed();
            if (seen.mSlowed < 0 && std::fabs(speed - 0.125) < 1e-6)
                seen.mSlowed = f;
            // Looked for only once 0.125 has been met, so a higher speed seen earlier cannot pass
            // for the start of the blend.
            if (seen.mSlowed >= 0 && seen.mBlending < 0 && speed > 0.125 + 1e-6)
                seen.mBlending = f;
            if (seen.mUnlocked < 0 && sloMoActive() == 0)
                seen.mUnlocked = f;
        }
        seen.mFinalSpeed = getSimulationSpeed();
        auto frames = [&](float seconds) { return static_cast<int>(std::lround(seconds / kStep)); };
        // For boss victory the three marks are frames 18, 108 and 288, each with two frames of
        // slack.
        EXPECT_NEAR(seen.mSlowed, frames(0.3f), 2);
        EXPECT_NEAR(seen.mBlending, frames(0.3f + c.hold), 2);
        EXPECT_NEAR(seen.mUnlocked, frames(0.3f + c.hold + c.blend), 2);
        // An exact comparison: the blend must end on 1.0 and not merely close to it.
        EXPECT_DOUBLE_EQ(seen.mFinalSpeed, 1.0);

        // Invulnerability (tagged) with every boss-victory request, the
        // second one included; never from the short forms.
        EXPECT_EQ(mBuffs.count(kInvulnerable), c.invulnerable ? 2u * 2u : 0u);
        // Checks each recorded entry, and does nothing for the lists that apply no
        // invulnerability.
        for (const AppliedBuffs::Applied& a : mBuffs.mApplied)
            if (a.mBuff == kInvulnerable) {
                // The stored integer is signed and this value is above its positive range, so it
                // is compared as unsigned.
                EXPECT_EQ(uint32_t(a.mWord), 0xac6433c5u);
            }
    }
}

} // namespace
} // namespace Kiv::Solvane
