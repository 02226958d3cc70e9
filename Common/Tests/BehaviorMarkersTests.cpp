// The behaviour markers in a host world on a fake clock: the graceful
// despawn's gate, first try and retries, its two triggers, the plaque
// controller by role, the untargetable bit, the dash marker's reapplication
// and the empty markers; with their bad inputs.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_TandW_Bossfight.h"
#include "Common/Behaviors/MonsterBehaviors/BehaviorMarkers.h"
#include "Common/Behaviors/MonsterBehaviors/PatrolMarkers.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Components/SolvaneComponents.h"
#include "Common/Helpers/ComponentFlags.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionPostReceiveDamage.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/FixtureAttributes.h"
#include "Testing/Scenarios/LifeCycleWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Testing::TestAbility;
using Kiv::Testing::TestActor;
using Testing::LifeCycleWorld;

// These tests apply behaviour-marker buffs to spawned actors, advance a fake world clock frame by
// frame and check what the buffs do. The fixture holds one world per test, and its helpers apply a
// buff, deliver a hit or look a buff up by name. Two kinds of probe watch the results: a building
// block that takes the place of the ability-queue block and logs its calls, and dispatch observers
// that see the actions the queue applies. The attempt list, the fixed random draw, the session
// role flags and the observer slot are shared state, so the tests reset them between cases or on
// teardown.
constexpr const char* kDespawn = "Buff_GracefulDespawn";
constexpr const char* kMarker = "Buff_GracefulDespawn_Marker";
// Work happens on frame boundaries, so time checks allow one frame plus a millisecond, and two
// frames where another step adds its own rounding.
constexpr float kFrame = LifeCycleWorld::kFrame;

// Buffs these tests apply that need descriptors beyond the world's own.
const std::vector<std::string>& markerBuffs()
{
    // Built once on first use and kept for the process, so the reference handed to each fixture
    // stays valid.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out = {"Buff_HidePlaque_Internal"};
        // The braced list lives as long as the loop, so both tables can be walked by reference
        // even if links() returns a temporary.
        for (const auto& table : {BehaviorMarkers::links(), PatrolMarkers::links()})
            for (const G::BuffDefinitionRecord& record : table)
                out.push_back(record.mpName);
        return out;
    }();
    return names;
}

TestActor grunt(const char* name, bool withDespawn)
{
    TestActor actor;
    actor.name = name;
    if (withDespawn) {
        TestAbility despawn("Test_Despawn", "GracefulDespawn");
        // Far more charges than a test makes tries, so running out of charges can't be what stops
        // a despawn.
        despawn.maxCharges = 100.0f;
        actor.abilities.push_back(despawn);
    }
    return actor;
}

// The buff applied as the engine's apply action does, with the two integer
// parameters A and B and the duration.
G::CBuff* applyWith(CActor* actor, const char* buff, int32_t a, int32_t b, float duration = -1.0f)
{
    // The actor fills both reference slots, so it applies the buff to itself. A negative duration
    // means unlimited.
    G::ActionApplyBuff action(G::ActorReference{actor}, G::ActorReference{actor}, hashFnv1a(buff), 0, 0, 0, 0,
                              duration, 1, 0.0f, 0.0f, 0.0f, a, b);
    action.execute(false);
    // The buff is looked up by name after the action ran, so a non-null result says that the actor
    // bears it, not that this application created a new instance.
    return LifeCycleWorld::buffOf(actor, buff);
}

bool holds(CActor* actor, const char* buff) { return LifeCycleWorld::stacks(actor, buff) > 0; }

// Every queue of the despawn the buff's blocks ask for: the world time and
// whether it was forced. The recorder takes the queue block's key over.
struct Attempt {
    float mTime;
    bool mbForced;
};
std::vector<Attempt>& attempts()
{
    // Kept outside the blocks because the buff builds them itself and a test has no handle on
    // them. recordQueues empties it.
    static std::vector<Attempt> list;
    return list;
}
// Logs the request and queues nothing, so no despawn ability ever starts through it and the
// retries can be watched at their own pace.
class QueueRecorder : public G::BuildingBlock {
public:
    int32_t execute(G::EvalContext&) override
    {
        attempts().push_back({G::getWorldTime(), mbForced});
        return 1;
    }
    bool mbForced = false;
};
G::BuildingBlock* makeQueueRecorder(const void* params)
{
    // Placed in scratch memory as the builder's blocks are. A failed allocation is passed on as
    // null, and null parameters leave the request unforced.
    auto* block = Testing::inScratch<QueueRecorder>();
    if (block && params)
        block->mbForced = static_cast<const G::QueueAbilityBlockParams*>(params)->mFlags[1] != 0;
    return block;
}
// Call this before applying the buff, so that the blocks built for it are recorders. The old
// factory is removed first to free the key, which also makes repeated calls harmless: each one
// swaps the recorder for itself and starts an empty list.
void recordQueues()
{
    attempts().clear();
    G::unregisterBuildingBlock(G::BB_QueueAbility::kHash);
    G::registerBuildingBlock(G::BB_QueueAbility::kHash, &makeQueueRecorder);
}

// A fixed draw for the despawn's spread.
int32_t gDraw = 0;
// The random source is a bare function without captures, so a test passes its chosen value through
// gDraw.
int fixedDraw() { return gDraw; }

class MarkerWorld : public ::testing::Test {
protected:
    MarkerWorld() : mWorld({grunt("Grunt", true), grunt("Loner", false)}, markerBuffs()) {}
    // The source is process-wide. Resetting it here also covers a test that left early on a failed
    // ASSERT, so the fixed draw can't reach later tests.
    ~MarkerWorld() override { Kiv::Base::setRandomSource(nullptr); }
    // A fatal failure in SetUp keeps the test body from running, so the tests needn't check the
    // world again.
    void SetUp() override { ASSERT_TRUE(mWorld.ready()); }

    CActor* spawn(const char* name = "Grunt", uint8_t team = 2)
    {
        // Returns null on failure, as a function with a result can't use ASSERT; callers check
        // where they need the actor.
        CActor* actor = mWorld.spawn(name, {0.0f, 0.0f, 0.0f}, team);
        if (actor)
            Kiv::Testing::giveAttributes(actor, {{kAttributeHealth, 100.0f}});
        // The clock moves on by a frame here, so a test that measures time must read its start
        // after spawning.
        mWorld.frame();
        return actor;
    }
    void hit(CActor* victim)
    {
        G::DamageRecord record;
        record.mTarget.set(victim);
        record.mFlags = 1;
        record.mBaseAmount[0] = 5.0f;
        record.mResult[0] = 5.0f;
        // Runs the post-receive step directly on a hand-filled record, without an attacker or an
        // ability.
        G::ActionPostReceiveDamage(record).execute(false);
    }

    LifeCycleWorld mWorld;
};

TEST_F(MarkerWorld, TheDespawnActsWhenToldOrMarkedAndTriesFirstAtItsSpreadDelay)
{
    struct Case {
        const char* name;
        int32_t a;
        int32_t b;
        bool marker;
        int32_t draw;
        bool acts;
        float firstTry;  // after the application
        bool forcedFirst;
    };
    // The expected first try is the retryDelay value plus one 0.3 s period. Draw 0 gives 0.1 + 0.3
    // = 0.4 s, half of the range gives 0.1 + 0.45 + 0.3 = 0.85 s, and the largest draw gives 1.0 +
    // 0.3 = 1.3 s. With A = 1 the first try is forced at 0 s and the spread drops to its least,
    // hence the retry at 0.4 s.
    const Case cases[] = {
        {"not told, not marked: nothing", 0, 0, false, 0, false, 0.0f, false},
        {"not told, marked", 0, 0, true, 0, true, 0.4f, false},
        {"told (B = 1)", 0, 1, false, 0, true, 0.4f, false},
        {"B other than 1 is not told", 0, 2, false, 0, false, 0.0f, false},
        {"immediate: forced in the same update", 1, 1, false, 0, true, 0.0f, true},
        {"immediate and marked", 1, 0, true, 0, true, 0.0f, true},
        {"the middle of the spread", 0, 1, false, 1 << 30, true, 0.85f, false},
        {"the largest draw: by 1.3 s", 0, 1, false, 0x7fffffff, true, 1.3f, false},
        {"A other than 1 spreads", 2, 1, false, 0x7fffffff, true, 1.3f, false},
    };
    Kiv::Base::setRandomSource(&fixedDraw);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recordQueues();
        // Set before the buff is applied, as the spread belongs to that application.
        gDraw = c.draw;
        CActor* actor = spawn();
        ASSERT_NE(actor, nullptr);
        if (c.marker) {
            ASSERT_NE(applyWith(actor, kMarker, 0, 0), nullptr);
        }
        // No frame runs between this reading and the application, so both share one world time and
        // differences count from the application itself.
        const float applied = G::getWorldTime();
        ASSERT_NE(applyWith(actor, kDespawn, c.a, c.b), nullptr);
        // Two seconds outlast the latest first try at 1.3 s and leave room for retries at about
        // 1.6 and 1.9 s, so that even the longest spread has a gap to measure.
        mWorld.run(2.0f);
        if (!c.acts) {
            EXPECT_TRUE(attempts().empty());
            continue;
        }
        ASSERT_FALSE(attempts().empty());
        EXPECT_NEAR(attempts()[0].mTime - applied, c.firstTry, kFrame + 0.001f);
        EXPECT_EQ(attempts()[0].mbForced, c.forcedFirst);
        // Then every 0.3 s, never forced; an immediate despawn retries from 0.4 s.
        if (c.forcedFirst) {
            ASSERT_GE(attempts().size(), 2u);
            EXPECT_NEAR(attempts()[1].mTime - applied, 0.4f, kFrame + 0.001f);
        }
        // Starts at the second attempt because the step from a forced first try to the next is 0.4
        // s rather than 0.3 s. Writing the bound as i + 1 < size() also avoids wrapping below zero
        // on a short list.
        for (size_t i = 1; i + 1 < attempts().size(); ++i) {
            EXPECT_FALSE(attempts()[i].mbForced);
            EXPECT_NEAR(attempts()[i + 1].mTime - attempts()[i].mTime, 0.3f, kFrame + 0.001f);
        }
        // Earlier actors stay in the world, so a despawn left running would add its retries to the
        // next case's shared list. Cases that don't act can skip this, since they log nothing.
        G::ActionCancelBuff(G::ActorReference(actor), hashFnv1a(kDespawn)).execute(false);
        G::ActionCancelBuff(G::ActorReference(actor), hashFnv1a(kMarker)).execute(false);
        mWorld.frame();
    }
}

TEST(GracefulDespawn, TheSpreadStaysWithinATenthAndOneSecond)
{
    // An immediate despawn ignores the draw: even the largest one yields the least delay.
    EXPECT_FLOAT_EQ(BehaviorMarkers::retryDelay(true, 0x7fffffff), 0.1f);
    EXPECT_FLOAT_EQ(BehaviorMarkers::retryDelay(false, 0), 0.1f);
    std::srand(7);
    // The start values lie outside the range of 0.1 to 1.0 on the far sides, so the first delay
    // replaces both.
    float low = 2.0f;
    float high = 0.0f;
    for (int i = 0; i < 10000; ++i) {
        const float delay = BehaviorMarkers::retryDelay(false, Kiv::Base::drawRandom());
        low = std::min(low, delay);
        high = std::max(high, delay);
    }
    EXPECT_GE(low, 0.1f);
    EXPECT_LE(high, 1.0f);
    // The full width is 0.9 s. Asking for more than 0.8 s catches a constant delay or one that
    // uses just part of the range, which the two bounds above would let pass.
    EXPECT_GT(high - low, 0.8f) << "the draws spread the delays";
}

TEST_F(MarkerWorld, TheReportOfTheStartedDespawnEndsTheRetriesWhileTheTimerRuns)
{
    recordQueues();
    CActor* actor = spawn();
    ASSERT_NE(actor, nullptr);
    G::CBuff* despawn = applyWith(actor, kDespawn, 1, 1);
    ASSERT_NE(despawn, nullptr);
    mWorld.run(1.0f);
    const size_t before = attempts().size();
    // The try at 1.0 s may fall just past the end of the run, so three are required rather than
    // four.
    EXPECT_GE(before, 3u); // 0, 0.4, 0.7, 1.0
    // The recorder starts no ability, so the report that a started despawn would give is sent by
    // hand.
    G::ActionSignalBuffEvent(G::ActorReference(actor), hashFnv1a(BehaviorMarkers::kDespawnActivated), 0, 0, 0, 0)
        .execute(false);
    // Two seconds hold about six more periods of 0.3 s, so an unchanged count means the retries
    // stopped and were not merely between two tries.
    mWorld.run(2.0f);
    EXPECT_EQ(attempts().size(), before);
    EXPECT_TRUE(holds(actor, kDespawn)) << "the instance never ends itself";
}

// The abilities the action queue plays, by id.
class PlayRecorder : public G::ActionDispatchObserver {
public:
    // There is one observer slot, and the destructor empties it instead of restoring a former
    // observer. Two recorders must therefore not overlap in time.
    PlayRecorder() { G::ActionQueue::setDispatchObserver(this); }
    ~PlayRecorder() override { G::ActionQueue::setDispatchObserver(nullptr); }
    void onApplied(const G::GameplayAction& action) override
    {
        if (dynamic_cast<const G::ActionPlayAbility*>(&action))
            ++mPlays;
    }
    uint32_t mPlays = 0;
};

TEST_F(MarkerWorld, TheQueueSkipsARunningDespawnAndNeedsTheAbility)
{
    for (const char* name : {"Grunt", "Loner"}) {
        SCOPED_TRACE(name);
        CActor* actor = spawn(name);
        ASSERT_NE(actor, nullptr);
        // Created after the spawn and destroyed at the end of each pass, so plays from spawning or
        // from the other actor aren't counted.
        PlayRecorder plays;
        ASSERT_NE(applyWith(actor, kDespawn, 1, 1), nullptr);
        mWorld.run(1.0f);
        // The owner plays its despawn once: the retries while it waits or
        // runs are skipped. A bearer without one plays nothing.
        const bool owns = std::string(name) == "Grunt";
        EXPECT_EQ(plays.mPlays, owns ? 1u : 0u);
        uint32_t requests = 0;
        // A pending request is a child component of the actor, so walking the children shows
        // whether retries piled up. More than one would mean that a retry ignored the request
        // already waiting.
        for (G::Component* child = actor->firstChild(); child; child = child->nextSibling())
            requests += G::componentAs<G::CQueuedAbility>(child) ? 1 : 0;
        EXPECT_LE(requests, 1u);
    }
}

TEST_F(MarkerWorld, TheTriggersDespawnAtTheTimeOutOrAtTheLeavingEvent)
{
    struct Case {
        const char* name;
        const char* trigger;
        float duration;
        bool event;
        float at; // when the despawn appears; negative: never within 5 s
        int32_t a;
    };
    // The variable A tells the two triggers apart: running out of time starts a despawn with the
    // spread (A = 0), the leaving event an immediate one (A = 1). Both set B = 1, the value that
    // lets the despawn act without the marker.
    const Case cases[] = {
        {"after 2 s", "Buff_GracefulDespawn_AfterDuration", 2.0f, false, 2.0f, 0},
        {"unlimited: never", "Buff_GracefulDespawn_AfterDuration", -1.0f, false, -1.0f, 0},
        {"the leaving event: at once", "Buff_SpawnedActor_Standard", -1.0f, true, 0.0f, 1},
        {"no event: never", "Buff_SpawnedActor_Standard", -1.0f, false, -1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This actor owns no despawn ability, so the despawn buff has nothing to play and the
        // actor remains for the checks below.
        CActor* actor = spawn("Loner");
        ASSERT_NE(actor, nullptr);
        ASSERT_NE(applyWith(actor, c.trigger, 0, 0, c.duration), nullptr);
        const float start = G::getWorldTime();
        if (c.event)
            G::ActionSignalBuffEvent(G::ActorReference(actor), BehaviorMarkers::kSpawnedActorsLeave, 0, 0, 0, 0)
                .execute(false);
        float seen = -1.0f;
        // The buff is looked for before a frame is run, so a despawn applied by the signal itself
        // is seen at 0 s. If none appears, the loop ends after 5 s with seen still negative.
        while (G::getWorldTime() - start < 5.0f && seen < 0.0f) {
            if (holds(actor, kDespawn))
                seen = G::getWorldTime() - start;
            else
                mWorld.frame();
        }
        if (c.at < 0.0f) {
            EXPECT_LT(seen, 0.0f);
            continue;
        }
        EXPECT_NEAR(seen, c.at, kFrame + 0.001f);
        const G::CBuff* despawn = LifeCycleWorld::buffOf(actor, kDespawn);
        ASSERT_NE(despawn, nullptr);
        EXPECT_EQ(const_cast<G::CBuff*>(despawn)->getVarA(), c.a);
        EXPECT_EQ(const_cast<G::CBuff*>(despawn)->getVarB(), 1);
    }
}

// The controller's operations as built under a role: per operation the
// number of its blocks.
std::vector<uint32_t> shapeOf(G::CBuff* buff)
{
    // Follows the buff's linked operations in order. A null buff gives an empty list, the same as
    // a buff without operations.
    std::vector<uint32_t> out;
    for (G::BuffScript* script = buff ? buff->mpFirstOperation : nullptr; script; script = script->mpNext)
        out.push_back(script->mBlocks.mCount);
    return out;
}

TEST_F(MarkerWorld, ThePlaqueControllerHidesThePlaqueUntilTheFirstHitOnTheHost)
{
    CActor* enemy = spawn("Loner", 2);
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(mWorld.apply(enemy, "Buff_PlaqueController_StandardEnemy"), nullptr);
    mWorld.frame();
    EXPECT_TRUE(holds(enemy, "Buff_HidePlaque"));
    // A full second without damage shows that the plaque stays hidden for want of a hit and not
    // for a short time.
    mWorld.run(1.0f);
    EXPECT_TRUE(holds(enemy, "Buff_HidePlaque")) << "hidden until hit";
    hit(enemy);
    mWorld.frame();
    EXPECT_FALSE(holds(enemy, "Buff_HidePlaque"));
    // The hit ends the controller along with the plaque's buff, so a later hit finds nothing left
    // to do.
    EXPECT_FALSE(holds(enemy, "Buff_PlaqueController_StandardEnemy"));

    // A hero's controller hides nothing.
    CActor* hero = spawn("Loner", 1);
    G::CBuff* controller = mWorld.apply(hero, "Buff_PlaqueController_StandardEnemy");
    ASSERT_NE(controller, nullptr);
    // The team is judged while the buff is built: for team 1 the controller gets no operations at
    // all, instead of ones that do nothing.
    EXPECT_TRUE(shapeOf(controller).empty());
    mWorld.frame();
    EXPECT_FALSE(holds(hero, "Buff_HidePlaque"));
}

// The cancels the action queue applies: by world id or by name.
class CancelRecorder : public G::ActionDispatchObserver {
public:
    CancelRecorder() { G::ActionQueue::setDispatchObserver(this); }
    ~CancelRecorder() override { G::ActionQueue::setDispatchObserver(nullptr); }
    void onApplied(const G::GameplayAction& action) override
    {
        // A cancel names its buff by world id or by tag, so both are kept and a test can accept
        // either.
        if (const auto* cancel = dynamic_cast<const G::ActionCancelBuff*>(&action))
            mCancels.push_back({cancel->mBuffGuid, cancel->mTag});
    }
    std::vector<std::pair<uint64_t, uint32_t>> mCancels;
};

TEST_F(MarkerWorld, ThePlaqueControllersBranchFollowsTheRole)
{
    struct Case {
        const char* name;
        bool server;
        bool client;
        bool networked;
        std::vector<uint32_t> shape;
        // The damage operation's cancels: the plaque's and the controller's,
        // and on the client the internal hide buff's as well.
        size_t cancels;
    };
    // The first operation hides the plaque with one block, the second answers damage with two.
    // Host and client have the same shape, so only the cancels tell them apart: on the client one
    // of the two blocks cancels both hide buffs, which makes three cancels from two blocks. With
    // neither role there is no damage operation.
    const Case cases[] = {
        {"host", true, true, true, {1, 2}, 2},
        {"not networked", true, false, false, {1, 2}, 2},
        {"client, not host", false, true, true, {1, 2}, 3},
        {"neither", false, false, true, {1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CActor* enemy = spawn("Loner", 2);
        ASSERT_NE(enemy, nullptr);
        // Both hide buffs go on while the normal roles still hold, so the cancels have targets
        // whatever the case's role builds.
        ASSERT_NE(mWorld.apply(enemy, "Buff_HidePlaque"), nullptr);
        ASSERT_NE(mWorld.apply(enemy, "Buff_HidePlaque_Internal"), nullptr);
        // The role matters while the controller is built, so it is switched just for this
        // application. It is restored before the next ASSERT, as an early exit in between would
        // leave later tests under the wrong role.
        G::setServer(c.server);
        G::setClient(c.client);
        G::setNetworkedSession(c.networked);
        G::BuffApplication application;
        G::CBuff* controller = G::applyBuffByName(enemy, "Buff_PlaqueController_StandardEnemy", application);
        G::setServer(true);
        G::setClient(true);
        G::setNetworkedSession(false);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(shapeOf(controller), c.shape);
        if (c.shape.size() < 2)
            continue;
        G::EvalContext context;
        context.init(controller);
        // The client's cancel does nothing unless the context simulates, so without this line the
        // client case would record fewer cancels.
        context.mbSimulates = 1;
        CancelRecorder cancels;
        // The damage operation is run directly instead of through a hit. The shape check above
        // guarantees that a second operation exists.
        controller->mpFirstOperation->mpNext->mBlocks.executeAll(context);
        // The cancels are queued, and the observer sees them when they are dispatched. The
        // recorder must outlive this flush.
        G::ActionQueue::flush();
        mWorld.frame();
        EXPECT_FALSE(holds(enemy, "Buff_HidePlaque"));
        ASSERT_FALSE(cancels.mCancels.empty());
        EXPECT_EQ(cancels.mCancels.size(), c.cancels);
    }
}

TEST_F(MarkerWorld, TheClientsCancelRunsOnlyWhereItSimulates)
{
    CActor* enemy = spawn("Loner", 2);
    ASSERT_NE(enemy, nullptr);
    G::CBuff* hide = mWorld.apply(enemy, "Buff_HidePlaque");
    G::CBuff* hideInternal = mWorld.apply(enemy, "Buff_HidePlaque_Internal");
    ASSERT_NE(hide, nullptr);
    ASSERT_NE(hideInternal, nullptr);
    // Read while both buffs exist, because the cancels below remove them and the ids are needed
    // for the comparison afterwards.
    const uint64_t ids[] = {G::getWorldId(hide), G::getWorldId(hideInternal)};
    G::EvalContext context;
    context.init(hide);
    {
        // The inner scopes end one recorder before the next begins, which keeps the observer slot
        // in order and each count separate.
        CancelRecorder recorder;
        context.mbSimulates = 0;
        BehaviorMarkers::cancelHiddenPlaquesIfSimulated(context);
        G::ActionQueue::flush();
        EXPECT_TRUE(recorder.mCancels.empty());
        EXPECT_TRUE(holds(enemy, "Buff_HidePlaque"));
    }
    {
        CancelRecorder recorder;
        context.mbSimulates = 1;
        BehaviorMarkers::cancelHiddenPlaquesIfSimulated(context);
        G::ActionQueue::flush();
        // The internal buff may already have gone with the first (then it is
        // cancelled by name).
        ASSERT_EQ(recorder.mCancels.size(), 2u);
        EXPECT_EQ(recorder.mCancels[0].first, ids[0]);
        EXPECT_TRUE(recorder.mCancels[1].first == ids[1] ||
                    recorder.mCancels[1].second == hashFnv1a("Buff_HidePlaque_Internal"));
    }
    mWorld.frame();
    EXPECT_FALSE(holds(enemy, "Buff_HidePlaque"));
    EXPECT_FALSE(holds(enemy, "Buff_HidePlaque_Internal"));

    // Without a bearer nothing is cancelled.
    G::EvalContext nobody;
    // The context simulates but has no buff and so no bearer, which leaves the missing bearer as
    // the sole reason for cancelling nothing.
    nobody.init(nullptr);
    nobody.mbSimulates = 1;
    CancelRecorder recorder;
    BehaviorMarkers::cancelHiddenPlaquesIfSimulated(nobody);
    G::ActionQueue::flush();
    EXPECT_TRUE(recorder.mCancels.empty());
}

TEST_F(MarkerWorld, TheUntargetableBitIsClearWhileTheMarkerIsBorne)
{
    constexpr uint64_t kBit = BehaviorMarkers::kTargetableFlag;
    CActor* actor = spawn("Loner", 1);
    ASSERT_NE(actor, nullptr);
    const auto bit = [&] { return (G::getWorldFlags(actor) & kBit) != 0; };
    // Raised first, so that the clear bit afterwards is the marker's doing and not the actor's
    // starting state.
    setComponentFlags(actor, kBit, true);
    ASSERT_NE(mWorld.apply(actor, "Buff_Marker_DoNotTarget"), nullptr);
    EXPECT_FALSE(bit()) << "apply clears it";
    setComponentFlags(actor, kBit, true);
    mWorld.apply(actor, "Buff_Marker_DoNotTarget");
    EXPECT_FALSE(bit()) << "reapply clears it again";
    // Cleared by hand before the cancel to show that the end sets the bit outright. It doesn't
    // bring back the value from before the marker.
    setComponentFlags(actor, kBit, false);
    G::ActionCancelBuff(G::ActorReference(actor), hashFnv1a("Buff_Marker_DoNotTarget")).execute(false);
    mWorld.frame();
    EXPECT_TRUE(bit()) << "the end sets it, even when something else had cleared it";
}

TEST_F(MarkerWorld, TheDashMarkerOnlyGrowsOnReapplication)
{
    struct Case {
        const char* name;
        float again;
        float remaining; // after the second application; negative: unlimited
    };
    // The first application lasts 5 s and 1 s passes, so 4 s are left. A new 2 s is shorter and
    // leaves the 4 s, a new 10 s is longer and replaces them, and a negative duration removes the
    // limit.
    const Case cases[] = {
        {"shorter keeps the time left", 2.0f, 4.0f},
        {"longer extends it", 10.0f, 10.0f},
        {"unlimited makes it unlimited", -1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CActor* actor = spawn("Loner", 2);
        ASSERT_NE(actor, nullptr);
        ASSERT_NE(mWorld.apply(actor, "Buff_DontDash_Marker", 5.0f), nullptr);
        mWorld.run(1.0f);
        mWorld.apply(actor, "Buff_DontDash_Marker", c.again);
        mWorld.frame();
        G::CBuff* marker = LifeCycleWorld::buffOf(actor, "Buff_DontDash_Marker");
        ASSERT_NE(marker, nullptr);
        if (c.remaining < 0.0f)
            EXPECT_LT(marker->getDuration(), 0.0f);
        else
            EXPECT_NEAR(marker->getRemaining(), c.remaining, 2 * kFrame + 0.001f);
    }
}

TEST_F(MarkerWorld, EveryEmptyMarkerIsCarriedFoundAndRemovedWithNothingElse)
{
    std::vector<const char*> empties;
    for (const auto& table : {BehaviorMarkers::links(), PatrolMarkers::links()})
        for (const G::BuffDefinitionRecord& record : table)
            if (record.mpBuilder == &markerBuffThunk)
                empties.push_back(record.mpName);
    // Pins the number of such rows: adding or removing an empty marker means changing this count
    // as well, and an empty list can't pass unnoticed.
    EXPECT_EQ(empties.size(), 38u);
    CActor* actor = spawn("Loner", 2);
    ASSERT_NE(actor, nullptr);
    // One actor carries the markers in turn, so a flag that any of them left changed would show
    // against this baseline.
    const uint64_t flags = G::getWorldFlags(actor);
    for (const char* name : empties) {
        SCOPED_TRACE(name);
        G::CBuff* marker = mWorld.apply(actor, name);
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->mpFirstOperation, nullptr);
        mWorld.frame();
        EXPECT_TRUE(holds(actor, name));
        G::ActionCancelBuff(G::ActorReference(actor), hashFnv1a(name)).execute(false);
        mWorld.frame();
        EXPECT_FALSE(holds(actor, name));
        EXPECT_EQ(G::getWorldFlags(actor), flags);
    }
}

TEST_F(MarkerWorld, BadInputsCrashNothingAndWarnAtMostOnce)
{
    Kiv::Testing::LogCapture log;
    // A bearer without attributes, abilities or buff-set contents; a stale one.
    CActor* bare = mWorld.spawn("Loner", {0.0f, 0.0f, 0.0f}, 2);
    ASSERT_NE(bare, nullptr);
    for (const char* name : {"Buff_GracefulDespawn", "Buff_PlaqueController_StandardEnemy",
                             "Buff_Marker_DoNotTarget", "Buff_SpawnedActor_Standard"})
        applyWith(bare, name, 1, 1);
    mWorld.run(1.0f);
    G::EvalContext nobody;
    nobody.init(nullptr);
    nobody.mbSimulates = 1;
    BehaviorMarkers::clearBearerTargetable(nobody);
    BehaviorMarkers::setBearerTargetable(nobody);
    BehaviorMarkers::buildGracefulDespawn(nullptr);
    BehaviorMarkers::buildPlaqueController(nullptr);
    // A despawn asked for an actor already destroyed.
    G::WeakHandle stale(bare);
    G::ActionActorDestroy(G::getWorldId(bare), false).execute(false);
    mWorld.frame();
    // The first reference is empty and the second stale, so the action has neither a living source
    // nor a living target.
    G::ActionApplyBuff(G::ActorReference(), G::ActorReference(stale), hashFnv1a(kDespawn), 0, 0, 0, 0, -1.0f, 1,
                       0.0f, 0.0f, 0.0f, 1, 1)
        .execute(false);
    mWorld.run(0.5f);
    uint32_t warnings = 0;
    for (const Kiv::Testing::LoggedMessage& message : log.messages()) {
        // Levels rise with severity, so this fails on errors and anything above them, while
        // warnings are counted apart.
        EXPECT_LT(message.level, Kiv::Base::kLogError) << message.text;
        warnings += message.level == Kiv::Base::kLogWarning ? 1 : 0;
    }
    EXPECT_LE(warnings, 1u);
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

// After the start-up folds every row of the three units is the one its name
// finds: no other unit links the name again.
TEST_F(MarkerWorld, EachRowIsTheDefinitionItsNameFindsAfterTheFolds)
{
    for (const auto& table : {BehaviorMarkers::links(), PatrolMarkers::links(), TWBossfight::links().mBuffs})
        for (const G::BuffDefinitionRecord& record : table)
            EXPECT_EQ(G::findBuffBuilder(hashFnv1a(record.mpName)), record.mpBuilder) << record.mpName;
}

} // namespace
} // namespace Kiv::Solvane
