/*
 * Runs ability timelines against a small spawned scene and checks in which frame they end, what
 * their elements change on the actors and which packets go out. The fixture registers the element
 * factories, opens a scratch arena and puts one ability into its running state. A test appends
 * elements by name, then drives them through activate and frame, which advance the scene first
 * because a second run in the same frame does nothing. Plain callbacks and a message handler write
 * what they saw into file-level vectors, which the fixture empties before a test starts. The
 * fixture's destructor clears the timeline while the arena and the factories still exist.
 */
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Abilities/AbilityControlElements.h"
#include "KivGameplay/Common/Abilities/FacingElement.h"
#include "KivGameplay/Common/Abilities/TeleportElement.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Abilities/WaitElements.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/NavMeshBuilder.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <string>
#include <typeinfo>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

namespace {

// A component that records the ability-finished messages it receives.
class CFinishProbe : public Component {
public:
    static uint32_t sTypeIndex;
};
// Holds no valid index until the scene has registered the class, so probes can be created only
// after mScene is built.
uint32_t CFinishProbe::sTypeIndex = kNoTypeIndex;

struct FinishedMessage {
    Component* component;
    void* ability;
};
std::vector<FinishedMessage> gFinished;

// A variadic handler: hash is the last named parameter, so va_start has to name it. The ability
// follows as the first unnamed argument.
void recordFinished(Component* component, uint32_t hash, ...)
{
    va_list arguments;
    va_start(arguments, hash);
    // The type given to va_arg must match what the sender passed. Exactly one pointer is read
    // here, so a change to the message's arguments has to be made here too.
    void* ability = va_arg(arguments, void*);
    va_end(arguments);
    gFinished.push_back({component, ability});
}

void registerTimelineScene(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    registerComponentClass<CFinishProbe>(registry, "CFinishProbe", 8);
    // The call names no class; it directly follows the registration of CFinishProbe, and the
    // notify test depends on the probes being the components that hear the message.
    registry.addMessageHandler(AB_NotifyFinished::kMsgAbilityFinished, &recordFinished);
}

// Two abilities are needed: the timelines run on Strike, while Guard is the bystander that the
// cancel test expects to be stopped.
Kiv::Testing::TestActor heroDefinition()
{
    Kiv::Testing::TestActor actor;
    actor.name = "TimelineHero";
    actor.abilities = {{"Strike", ""}, {"Guard", ""}};
    return actor;
}

// Has no abilities. It serves as a target and as an actor outside the hero's component tree.
Kiv::Testing::TestActor plainDefinition()
{
    Kiv::Testing::TestActor actor;
    actor.name = "TimelineOther";
    return actor;
}

// What the callback elements saw: the frame and the delta left for them.
struct CallRecord {
    uint64_t frame;
    float delta;
};
// File-level because a timeline callback is a plain function pointer and cannot carry the fixture
// along.
std::vector<CallRecord> gCalls;

// mDelta is read at the moment of the call, so it shows what the elements before this one left of
// the frame's time.
void recordCall(TimelineContext& context) { gCalls.push_back({getFrameNumber(), context.mDelta}); }

// Leaves the running state, as an element that cancels its own ability.
void stopAbility(TimelineContext& context) { context.mpAbility->changeState(CAbility::kStateReady); }

// The elements the engine provides, by the names the game registers.
struct ElementName {
    const char* name;
    TimelineElementFactory factory;
};
// The names do double duty: their hashes are the keys of the factories, and the first test looks
// for the same text in the type name of the built element. An entry therefore has to spell the
// class name exactly.
const ElementName kElementNames[] = {
    {"AB_Time", &createTimeElement},
    {"AB_Callback", &createCallbackElement},
    {"AB_EstimateStop", &createEstimateStopElement},
    {"AB_DelayUntil", &createDelayUntilElement},
    {"AB_TrackOwner", &createTrackOwnerElement},
    {"AB_TrackTarget", &createTrackTargetElement},
    {"AB_LockMovement", &createLockMovementElement},
    {"AB_LockAbilities", &createLockAbilitiesElement},
    {"AB_CancelAbilities", &createCancelAbilitiesElement},
    {"AB_SetFacingDirection", &createSetFacingDirectionElement},
    {"AB_MarkFinished", &createMarkFinishedElement},
    {"AB_NotifyFinished", &createNotifyFinishedElement},
    {"AB_Teleport", &createTeleportElement},
};

ValueSource seconds(float value)
{
    ValueSource source;
    source.setValue(makeFloatValue(value));
    return source;
}

// Members are built in declaration order and destroyed in reverse, after the destructor body. The
// body therefore does the teardown that must happen while they all still exist.
class TimelineTest : public ::testing::Test {
protected:
    TimelineTest()
    {
        gCalls.clear();
        gFinished.clear();
        // Done for each test, since the destructor removes all factories again; without it
        // createTimelineElement would have no names to look up.
        for (const ElementName& entry : kElementNames)
            registerTimelineElement(hashFnv1a(entry.name), entry.factory);
        // Opened before a test can append an element, and closed by the destructor only after the
        // timeline has been cleared.
        ScratchArena::open(&mScope, &mArena);
        mpHero = mScene.spawnStandard("TimelineHero");
        mpOther = mScene.spawnStandard("TimelineOther", {4.0f, 0.0f, 0.0f});
        mpSet = findChild<CAbilitySet>(mpHero);
        // The null checks let the constructor run to its end when spawning failed. Google Test's
        // fatal assertions cannot be used in a constructor, so SetUp reports the failure and the
        // test body is then skipped.
        mpAbility = mpSet ? mpSet->findAbility(hashFnv1a("Strike")) : nullptr;
        mpGuard = mpSet ? mpSet->findAbility(hashFnv1a("Guard")) : nullptr;
        // A run ends unfinished as soon as its ability is not running, so without this state the
        // timelines below would not get to their end.
        if (mpAbility)
            mpAbility->changeState(CAbility::kStateRunning);
    }
    ~TimelineTest() override
    {
        // The order matters: elements go first, then the scratch scope, then the arena's memory,
        // and the factories last.
        mTimeline.clear();
        ScratchArena::close(&mScope);
        mArena.reset(false);
        clearTimelineElementFactories();
    }

    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        ASSERT_NE(mpHero, nullptr);
        ASSERT_NE(mpOther, nullptr);
        ASSERT_NE(mpAbility, nullptr);
        ASSERT_NE(mpGuard, nullptr);
    }

    TimelineElement* add(const char* name, const void* params = nullptr)
    {
        // params usually points to a local of the caller that is gone before the timeline runs, so
        // the tests depend on the factory taking what it needs during this call.
        TimelineElement* element = createTimelineElement(hashFnv1a(name), params);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_NE(element, nullptr) << name;
        mTimeline.append(element);
        return element;
    }
    TimelineElement* addWait(float duration)
    {
        const ValueSource source = seconds(duration);
        return add("AB_Time", &source);
    }
    // Takes a plain function, so a test that needs data in its callback has to keep that data in a
    // static or file-level variable.
    TimelineElement* addCallback(void (*callback)(TimelineContext&) = &recordCall)
    {
        TimelineCallbackParams params;
        params.mpfnCallback = callback;
        return add("AB_Callback", &params);
    }

    // Makes a fresh context for the Strike ability. Elements use up mDelta as they run, so a
    // context that has been through a run no longer holds the full frame time.
    TimelineContext context(float delta)
    {
        TimelineContext result;
        result.init(mpAbility, delta);
        return result;
    }
    // A new frame in which the ability is activated: restart, then run.
    bool activate(float delta)
    {
        // Advancing comes first so that the run sees a new frame number. The same context then
        // serves both restart and run.
        mScene.advance(delta);
        TimelineContext start = context(delta);
        mTimeline.restart(start);
        return mTimeline.run(start);
    }
    // A new frame with the timeline's run.
    bool frame(float delta)
    {
        mScene.advance(delta);
        TimelineContext run = context(delta);
        return mTimeline.run(run);
    }
    // Activates and runs until the timeline is over; the frame it ended in
    // (counted from 1), or 0 when it did not end within the limit.
    int framesToFinish(float delta, int limit = 50)
    {
        // The activation is frame 1 and the loop counts on from 2, so the limit includes it: with
        // a limit of 10 there are nine further frames. A timeline that is over in its activation
        // gives 1.
        if (activate(delta))
            return 1;
        for (int i = 2; i <= limit; ++i) {
            if (frame(delta))
                return i;
        }
        return 0;
    }

    // Makes this process a networked peer that is not the host.
    static void becomeNetworkedClient()
    {
        setNetworkedSession(true);
        setClient(true);
        setServer(false);
    }

    // Declared first, so the scene exists before the constructor body spawns actors from it and is
    // destroyed after the timeline, the sink and the arena.
    Kiv::Testing::ActorScene mScene{{heroDefinition(), plainDefinition()}, &registerTimelineScene};
    Kiv::Testing::RecordingPacketSink mSink;
    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 4096};
    ScratchArena mScope{};
    Timeline mTimeline;
    CActor* mpHero = nullptr;
    CActor* mpOther = nullptr;
    CAbilitySet* mpSet = nullptr;
    CAbility* mpAbility = nullptr;
    CAbility* mpGuard = nullptr;
};

} // namespace

// ------------------------------------------------------------ list and runner

TEST_F(TimelineTest, EveryEngineNameBuildsItsElementFromDefaults)
{
    for (const ElementName& entry : kElementNames) {
        // Null params make the factory fall back on its defaults, so an element has to be
        // buildable without any.
        TimelineElement* element = createTimelineElement(hashFnv1a(entry.name), nullptr);
        ASSERT_NE(element, nullptr) << entry.name;
        const std::string expected = entry.name;
        // typeid on the dereferenced pointer gives the dynamic type. Its text depends on the
        // compiler and carries extra characters around the class name, hence the search for a
        // substring and not a comparison.
        const std::string built = typeid(*element).name();
        EXPECT_NE(built.find(expected), std::string::npos) << entry.name << " built " << built;
        mTimeline.append(element);
    }
    EXPECT_EQ(mTimeline.count(), std::size(kElementNames));
}

TEST_F(TimelineTest, WaitThenCallbackCallsBackInTheThirdFrame)
{
    addWait(0.5f);
    addCallback();

    EXPECT_FALSE(activate(0.3f)); // the first frame of a wait does not count
    EXPECT_FALSE(frame(0.3f));    // 0.3 s of 0.5
    // Read before the next call to frame, which raises the number by one; the callback must run in
    // that very frame and not one later.
    const uint64_t third = getFrameNumber() + 1;
    EXPECT_TRUE(frame(0.3f)); // 0.6 s, clamped to 0.5: the wait ends
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].frame, third);
    // The wait took the 0.2 s it still needed; the rest went on.
    EXPECT_NEAR(gCalls[0].delta, 0.1f, 1e-6f);
    // A null current element marks a timeline that ran to its end. An interrupted one keeps
    // pointing at the element where it stopped.
    EXPECT_EQ(mTimeline.mpCurrent, nullptr);
}

TEST_F(TimelineTest, WaitsEndWithinTheirTolerance)
{
    struct Case {
        float duration;
        float delta;
        // Counts the activation as frame 1, in which a wait has 0 s elapsed. So 0.5 s at 0.25 s a
        // frame takes three frames: 0, 0.25, 0.5.
        int frame;
    };
    // The tolerance is 0.004 s. In the last two cases four counted frames give 0.997 + 0.004,
    // which reaches 1, and 0.990 + 0.004, which does not, so the latter needs one frame more.
    const Case cases[] = {
        {0.003f, 0.3f, 1},    // 0 + 0.004 reaches 0.003 at once
        {0.004f, 0.3f, 1},
        {0.005f, 0.3f, 2},
        {0.0f, 0.3f, 1},
        {-1.0f, 0.3f, 1},     // a negative wait is over at once
        {0.5f, 0.25f, 3},
        {1.0f, 0.24925f, 5},  // 0.997 s counts as 1 s
        {1.0f, 0.2475f, 6},   // 0.990 s does not
    };
    for (const Case& c : cases) {
        mTimeline.clear();
        addWait(c.duration);
        EXPECT_EQ(framesToFinish(c.delta), c.frame) << c.duration << " s at " << c.delta;
    }
}

TEST_F(TimelineTest, SecondRunInOneFrameChangesNothing)
{
    addCallback();
    // The cast is valid because AB_Time is registered with the factory that builds this class;
    // there is no runtime check.
    auto* wait = static_cast<AB_Time*>(addWait(1.0f));
    EXPECT_FALSE(activate(0.3f));
    EXPECT_FALSE(frame(0.3f));
    ASSERT_EQ(gCalls.size(), 1u);
    const float elapsed = wait->mElapsed;
    EXPECT_NEAR(elapsed, 0.3f, 1e-6f);

    // Built without advancing the scene, so the frame number is the one the timeline has already
    // run in.
    TimelineContext again = context(0.3f);
    EXPECT_FALSE(mTimeline.run(again));
    // Exact comparison is intended: the value must be untouched, not merely close. The unused
    // delta in the next check shows that the wait was not even entered.
    EXPECT_EQ(wait->mElapsed, elapsed);
    EXPECT_EQ(again.mDelta, 0.3f);
    EXPECT_EQ(gCalls.size(), 1u);
}

TEST_F(TimelineTest, EmptyTimelineIsOverAtOnce)
{
    TimelineContext start = context(0.1f);
    mScene.advance(0.1f);
    // Runs without a restart before it; with no elements there is no state to prepare, and the
    // queries give zero.
    EXPECT_TRUE(mTimeline.run(start));
    EXPECT_TRUE(mTimeline.allFinished(start));
    EXPECT_EQ(mTimeline.flags(start), 0u);
    EXPECT_EQ(mTimeline.totalTime(start), 0.0f);
}

TEST_F(TimelineTest, RestartRunsTheListFromTheFirstElementAgain)
{
    // Callbacks take no time, so both run within one activation. Two activations of two callbacks
    // give the four calls expected below.
    addCallback();
    addCallback();
    EXPECT_TRUE(activate(0.1f));
    EXPECT_TRUE(activate(0.1f));
    EXPECT_EQ(gCalls.size(), 4u);
}

TEST_F(TimelineTest, AbilityThatStopsRunningEndsTheRunUnfinished)
{
    // The stopper takes the ability out of its running state from inside the run. The runner has
    // to notice this before it moves on, so the second callback is not called and the current
    // element stays the stopper.
    TimelineElement* stopper = addCallback(&stopAbility);
    addCallback();
    EXPECT_FALSE(activate(0.1f));
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(mTimeline.mpCurrent, stopper);
}

TEST_F(TimelineTest, EstimateEndsAtTheFirstStop)
{
    struct Case {
        std::vector<float> waits; // -100: an estimate stop
        float seconds;
        bool stop;
    };
    // The sum runs up to the first stop: 1, stop, 2 gives 1 s with the stop flag set, while 1, 2
    // without a stop gives 3 s. What follows a stop does not count, even when the stop comes
    // first.
    const Case cases[] = {
        {{1.0f, -100.0f, 2.0f}, 1.0f, true},
        {{1.0f, 2.0f}, 3.0f, false},
        {{-100.0f, 2.0f}, 0.0f, true},
        {{-1.0f, 0.5f}, 0.5f, false}, // a negative wait counts 0
        {{}, 0.0f, false},
    };
    for (const Case& c : cases) {
        mTimeline.clear();
        for (float wait : c.waits) {
            // The marker is compared exactly, which works because the same literal is stored and
            // -100 has an exact float value. It must stay different from the negative waits that
            // are tested as waits.
            if (wait == -100.0f)
                add("AB_EstimateStop");
            else
                addWait(wait);
        }
        TimelineContext estimate = context(0.0f);
        // Both outputs start with wrong values, the opposite flag and -1, so an estimate that
        // leaves one of them unwritten fails, even for the empty list.
        bool stop = !c.stop;
        float total = -1.0f;
        mTimeline.estimate(estimate, stop, total);
        EXPECT_EQ(total, c.seconds) << c.waits.size();
        EXPECT_EQ(stop, c.stop) << c.waits.size();
    }
}

TEST_F(TimelineTest, TotalTimeAndAllFinishedFollowTheWaits)
{
    addWait(1.0f);
    addWait(2.0f);
    TimelineContext start = context(0.0f);
    // Restarted without running, so both waits still lie ahead and the total is 1 + 2 = 3 s.
    mTimeline.restart(start);
    EXPECT_EQ(mTimeline.totalTime(start), 3.0f);
    EXPECT_FALSE(mTimeline.allFinished(start));
    // Frame 1 counts nothing, frame 2 completes the 1 s wait and leaves no time over, and frames 3
    // and 4 give the second wait its 2 s.
    EXPECT_EQ(framesToFinish(1.0f), 4);
    TimelineContext after = context(0.0f);
    // A finished timeline reports 0 and not 3, so callers cannot use the total as the fixed length
    // of the list.
    EXPECT_EQ(mTimeline.totalTime(after), 0.0f);
    EXPECT_TRUE(mTimeline.allFinished(after));
}

// ------------------------------------------------------------ AB_DelayUntil

TEST_F(TimelineTest, DelayUntilMovementEndsAfterHalfASecondWithoutAMove)
{
    DelayUntilParams params;
    params.mbWaitForMovement = 1;
    add("AB_DelayUntil", &params);
    // Unlike AB_Time, this element counts its first frame: 0.4 s in frame 2 is below the half
    // second, 0.6 s in frame 3 is past it.
    EXPECT_EQ(framesToFinish(0.2f), 3); // 0.2, 0.4, 0.6 s
}

TEST_F(TimelineTest, DelayUntilMovementWaitsForTheMoveToEnd)
{
    auto* controller = static_cast<MovementController*>(
        createComponent(mpHero, CMovementControllerAuthoritative::sTypeIndex));
    ASSERT_NE(controller, nullptr);
    // Set by hand, so the move lasts exactly until the test clears the flag. The five frames
    // before that add up to 2 s, four times the limit that applies without a move.
    controller->mbMoving = 1;
    DelayUntilParams params;
    params.mbWaitForMovement = 1;
    add("AB_DelayUntil", &params);

    EXPECT_FALSE(activate(0.4f));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(frame(0.4f)); // well past 0.5 s, still moving
    controller->mbMoving = 0;
    EXPECT_TRUE(frame(0.4f));
}

// The scripted moves run under the ability's own movement lock, which
// suspends the controller: the wait still holds until the move ends.
TEST_F(TimelineTest, DelayUntilMovementWaitsForAMoveUnderTheMovementLock)
{
    auto* controller = static_cast<MovementController*>(
        createComponent(mpHero, CMovementControllerAuthoritative::sTypeIndex));
    ASSERT_NE(controller, nullptr);
    controller->mbMoving = 1;
    // Raised directly and not through a lock element, so no element lowers it again; the test does
    // so itself at its end.
    controller->mSuspendCount = 1;
    DelayUntilParams params;
    params.mbWaitForMovement = 1;
    add("AB_DelayUntil", &params);

    EXPECT_FALSE(activate(0.4f));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(frame(0.4f));
    controller->mbMoving = 0;
    EXPECT_TRUE(frame(0.4f));
    controller->mSuspendCount = 0;
}

TEST_F(TimelineTest, DelayUntilTimeLimitComesBeforeThePredicate)
{
    struct Case {
        // The cases use lambdas without captures, which convert to this plain function pointer.
        bool (*predicate)(TimelineContext&);
        float limit; // 0: none
        int frame;
    };
    // With a limit of 1.2 s, 1.0 s is too short and 1.5 s ends the wait in frame 3. With 1.003 s,
    // 1.0 s plus the 0.004 s tolerance is already enough in frame 2. Without a predicate and
    // without a limit there is nothing to wait for.
    const Case cases[] = {
        // Every frame counts: 0.5 s, 1.0 s, 1.5 s.
        {[](TimelineContext&) { return false; }, 1.2f, 3},
        {[](TimelineContext&) { return false; }, 1.003f, 2}, // within the tolerance
        {[](TimelineContext&) { return true; }, 1.2f, 1},
        {[](TimelineContext&) { return true; }, 0.0f, 1},
        {[](TimelineContext&) { return false; }, 0.0f, 0}, // never
        {nullptr, 0.0f, 1},
    };
    for (const Case& c : cases) {
        mTimeline.clear();
        DelayUntilParams params;
        params.mpfnPredicate = c.predicate;
        // A limit of 0 in the table leaves the parameter at its default, which means no limit;
        // writing a zero value would be a different case.
        if (c.limit > 0.0f)
            params.mTimeLimit = makeFloatValue(c.limit);
        add("AB_DelayUntil", &params);
        // The cap of ten frames bounds the case that never ends, for which framesToFinish gives 0.
        EXPECT_EQ(framesToFinish(0.5f, 10), c.frame) << c.limit;
    }
}

// ------------------------------------------------------------ ability elements

TEST_F(TimelineTest, TrackElementsAddOwnerAndTargetToTheTrackedSet)
{
    add("AB_TrackOwner");
    add("AB_TrackTarget"); // no target yet: nothing
    EXPECT_TRUE(activate(0.1f));
    ASSERT_EQ(mpAbility->getSelectedActorCount(), 1u);
    EXPECT_EQ(mpAbility->getSelectedActor(0), mpHero);

    // The tracked set belongs to the ability and not to the timeline, so the owner added earlier
    // survives the clear and the restart, and the target becomes entry 1.
    mpAbility->mTarget.set(mpOther);
    mTimeline.clear();
    add("AB_TrackTarget");
    EXPECT_TRUE(activate(0.1f));
    ASSERT_EQ(mpAbility->getSelectedActorCount(), 2u);
    EXPECT_EQ(mpAbility->getSelectedActor(1), mpOther);
}

TEST_F(TimelineTest, LockMovementTakesAndGivesBackItsStep)
{
    auto* controller = static_cast<MovementController*>(
        createComponent(mpHero, CMovementControllerAuthoritative::sTypeIndex));
    ASSERT_NE(controller, nullptr);
    struct Case {
        bool movementOnly;
        uint32_t facingLocks;
        int32_t navLocks;
    };
    // A movement-only lock raises the navigation counter and suspends the controller. The full
    // lock also raises the facing counter and the controller's navigation lock.
    const Case cases[] = {{true, 0, 0}, {false, 1, 1}};
    for (const Case& c : cases) {
        mTimeline.clear();
        mSink.clear();
        LockMovementElementParams params;
        params.mbMovementOnly = c.movementOnly ? 1 : 0;
        auto* lock = static_cast<AB_LockMovement*>(add("AB_LockMovement", &params));
        // The element is over at once but keeps its lock: mbActive stays set after the timeline
        // has ended, until finishAll gives the lock back.
        EXPECT_TRUE(activate(0.1f));
        EXPECT_TRUE(lock->mbActive);
        EXPECT_EQ(mpAbility->counter(CAbility::kNavigationLockShift), 1u);
        EXPECT_EQ(mpAbility->counter(CAbility::kFacingLockShift), c.facingLocks);
        EXPECT_EQ(controller->mSuspendCount, 1);
        EXPECT_EQ(controller->mNavLockCount, c.navLocks);

        TimelineContext end = context(0.0f);
        mTimeline.finishAll(end);
        EXPECT_FALSE(lock->mbActive);
        EXPECT_EQ(mpAbility->counter(CAbility::kNavigationLockShift), 0u);
        EXPECT_EQ(mpAbility->counter(CAbility::kFacingLockShift), 0u);
        EXPECT_EQ(controller->mSuspendCount, 0);
        EXPECT_EQ(controller->mNavLockCount, 0);
        // Taking and giving back send one packet each, both of the same type, so the name appears
        // twice.
        EXPECT_EQ(mSink.names(), (std::vector<std::string>{"PktLockNavigation", "PktLockNavigation"}));
        // mbActive guards the release. A second finishAll must not lower the counters below zero
        // or send a third packet.
        mTimeline.finishAll(end); // nothing held any more
        EXPECT_EQ(mSink.count(), 2u);
    }
}

TEST_F(TimelineTest, LockMovementOnANetworkedPeerThatDoesNotSimulateChangesNothing)
{
    auto* controller = static_cast<MovementController*>(
        createComponent(mpHero, CMovementControllerAuthoritative::sTypeIndex));
    ASSERT_NE(controller, nullptr);
    // The role is set before the element starts. The full lock is used so that a change to either
    // counter would show; the timeline still ends normally.
    becomeNetworkedClient();
    LockMovementElementParams params;
    params.mbMovementOnly = 0;
    auto* lock = static_cast<AB_LockMovement*>(add("AB_LockMovement", &params));

    EXPECT_TRUE(activate(0.1f));
    EXPECT_FALSE(lock->mbActive);
    EXPECT_EQ(mpAbility->counter(CAbility::kNavigationLockShift), 0u);
    EXPECT_EQ(mpAbility->counter(CAbility::kFacingLockShift), 0u);
    EXPECT_EQ(controller->mSuspendCount, 0);
    EXPECT_EQ(mSink.count(), 0u);
}

TEST_F(TimelineTest, LockAbilitiesRaisesAndLowersTheSetTogetherWithTheCounter)
{
    // The defaults lock, so the unlocking element further down has to clear mbLock explicitly.
    LockAbilitiesElementParams lock;
    add("AB_LockAbilities", &lock);
    EXPECT_TRUE(activate(0.1f));
    EXPECT_TRUE(mpSet->isBlocked());
    // The ability counts the blocks it holds itself, next to the state of the set. Both have to
    // move together, or the ability's count would no longer match what it did to the set.
    EXPECT_EQ(mpAbility->counter(CAbility::kSetBlockShift), 1u);

    mTimeline.clear();
    LockAbilitiesElementParams unlock;
    unlock.mbLock = 0;
    add("AB_LockAbilities", &unlock);
    EXPECT_TRUE(activate(0.1f));
    EXPECT_FALSE(mpSet->isBlocked());
    EXPECT_EQ(mpAbility->counter(CAbility::kSetBlockShift), 0u);
}

TEST_F(TimelineTest, CancelAbilitiesSparesTheRunningAbilityItself)
{
    // Guard has to be running first, or its not running at the end would prove nothing.
    mpGuard->changeState(CAbility::kStateRunning);
    ASSERT_TRUE(mpGuard->isRunning());
    add("AB_CancelAbilities");
    // Finishing here also shows that Strike was spared, because a run whose ability stops is
    // reported as unfinished.
    EXPECT_TRUE(activate(0.1f));
    EXPECT_FALSE(mpGuard->isRunning());
    EXPECT_TRUE(mpAbility->isRunning());
}

TEST_F(TimelineTest, MarkFinishedSetsTheFinishedFlag)
{
    add("AB_MarkFinished");
    // Checked before the run so that the bit can only come from the element.
    ASSERT_EQ(mpAbility->mFlags & (1u << 23), 0u);
    EXPECT_TRUE(activate(0.1f));
    EXPECT_NE(mpAbility->mFlags & (1u << 23), 0u);
}

TEST_F(TimelineTest, NotifyFinishedReachesEveryComponentBelowTheOwnerDepthFirst)
{
    // The actor's own type listens too: it must not hear the message.
    ComponentType* actorType = getComponentType(CActor::sTypeIndex);
    ASSERT_NE(actorType, nullptr);
    // The handler table has a fixed size, so there has to be a free entry before the line below
    // writes one and raises the count.
    ASSERT_LT(actorType->mMessageHandlerCount, kMaxMessageHandlers);
    actorType->mMessageHandlers[actorType->mMessageHandlerCount++] = {AB_NotifyFinished::kMsgAbilityFinished,
                                                                      &recordFinished};

    // New children go first: the hero's children start C, A; A holds B.
    Component* a = createComponent(mpHero, CFinishProbe::sTypeIndex);
    Component* b = createComponent(a, CFinishProbe::sTypeIndex);
    Component* c = createComponent(mpHero, CFinishProbe::sTypeIndex);
    Component* elsewhere = createComponent(mpOther, CFinishProbe::sTypeIndex);
    // Creating A and then C under the hero leaves the children in the order C, A, and B hangs
    // below A. Depth first, the message reaches C, A, B. The probe under the other actor lies
    // outside the tree.
    ASSERT_TRUE(a && b && c && elsewhere);

    add("AB_NotifyFinished");
    EXPECT_TRUE(activate(0.1f));
    // A message to the hero itself would make this four entries, since its type was given the same
    // handler above.
    ASSERT_EQ(gFinished.size(), 3u);
    EXPECT_EQ(gFinished[0].component, c);
    EXPECT_EQ(gFinished[1].component, a);
    EXPECT_EQ(gFinished[2].component, b);
    for (const FinishedMessage& message : gFinished)
        EXPECT_EQ(message.ability, static_cast<void*>(mpAbility));
}

// ------------------------------------------------------------ facing

TEST_F(TimelineTest, SetFacingTowardsAPointTurnsTheOwner)
{
    FacingParams params;
    TypedVec3 point;
    // The hero stands at the origin, so the direction to this point is (-1, 0, 0), which is the
    // forward vector expected below.
    point.setConstant(Vector3{-1.0f, 0.0f, 0.0f});
    params.initWithPoint(point);
    add("AB_SetFacingDirection", &params);
    EXPECT_TRUE(activate(0.1f));

    const Vector3 forward = mpHero->getForward();
    EXPECT_NEAR(forward.x, -1.0f, 1e-5f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
    EXPECT_TRUE(mpHero->hasActiveFacingOverride() || findChild<CFacingOverride>(mpHero) != nullptr);
    // The params did not ask for a correction, so turning the owner alone sends nothing.
    EXPECT_EQ(mSink.count(), 0u);
}

TEST_F(TimelineTest, SetFacingWithCorrectionSendsItOnlyFromAServer)
{
    FacingParams params;
    params.initWithMode(3);
    params.setSendCorrection();
    add("AB_SetFacingDirection", &params);

    // Set before the activation, as the element decides by the role in force when it runs. The
    // same element is activated again under the other role further down.
    setServer(true);
    EXPECT_TRUE(activate(0.1f));
    EXPECT_EQ(mSink.names(), (std::vector<std::string>{"PktMoveToCorrection"}));
    EXPECT_NE(findChild<CFacingOverride>(mpHero), nullptr);

    // Elsewhere the override is removed and nothing is sent.
    mSink.clear();
    setServer(false);
    setClient(true);
    EXPECT_TRUE(activate(0.1f));
    mScene.advance(0.0f);
    // The override is destroyed with a delay, so it can still be found until the world update has
    // run.
    updateWorld(); // the deferred destroys
    EXPECT_EQ(findChild<CFacingOverride>(mpHero), nullptr);
    EXPECT_EQ(mSink.count(), 0u);
}

// ------------------------------------------------------------ teleport

namespace {

// Providers answer in the ground plane: the second component becomes world z, so (3, 4) ends as
// position (3, y, 4).
void toThreeFour(TimelineContext&, CActor*, CActor*, Vector2* out) { *out = {3.0f, 4.0f}; }
void faceMinusZ(TimelineContext&, CActor*, CActor*, Vector2* out) { *out = {0.0f, -1.0f}; }

} // namespace

TEST_F(TimelineTest, TeleportWithAnEmptySetExecutesNothing)
{
    TeleportParams params;
    params.setProviders(&toThreeFour, &faceMinusZ);
    params.mTargetSet = kTargetsSelection; // nothing selected
    add("AB_Teleport", &params);
    // An empty set is no reason to wait: the element finishes at once without moving or sending.
    EXPECT_TRUE(activate(0.1f));
    EXPECT_EQ(mSink.count(), 0u);
    const Vector3 position = mpHero->getPosition();
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_EQ(position.z, 0.0f);
}

TEST_F(TimelineTest, TeleportMovesEachActorOfTheSet)
{
    struct Case {
        TeleportProvider position;
        TeleportProvider direction;
        Vector3 expectedPosition;
        Vector3 expectedForward;
    };
    // The cases build on each other. The second has no position provider and must find the hero at
    // (3, 0, 4), where the first one put it. Without a direction the hero turns to +x and does not
    // keep facing -z.
    const Case cases[] = {
        {&toThreeFour, &faceMinusZ, {3.0f, 0.0f, 4.0f}, {0.0f, 0.0f, -1.0f}},
        {nullptr, nullptr, {3.0f, 0.0f, 4.0f}, {1.0f, 0.0f, 0.0f}}, // stays, faces +x
    };
    for (const Case& c : cases) {
        mTimeline.clear();
        mSink.clear();
        TeleportParams params;
        params.setProviders(c.position, c.direction);
        params.mTargetSet = kTargetsOwner;
        add("AB_Teleport", &params);
        EXPECT_TRUE(activate(0.1f));
        const Vector3 position = mpHero->getPosition();
        const Vector3 forward = mpHero->getForward();
        EXPECT_EQ(position.x, c.expectedPosition.x);
        EXPECT_EQ(position.y, c.expectedPosition.y);
        EXPECT_EQ(position.z, c.expectedPosition.z);
        EXPECT_NEAR(forward.x, c.expectedForward.x, 1e-6f);
        EXPECT_NEAR(forward.z, c.expectedForward.z, 1e-6f);
        // A packet goes out even when the position does not change, as in the second case.
        EXPECT_EQ(mSink.names(), (std::vector<std::string>{"PktTeleport"}));
    }
}

TEST_F(TimelineTest, TeleportToALevelLocatorOrStayWhenItIsMissing)
{
    Component* level = spawnComponent(CLevel::sTypeIndex, nullptr);
    ASSERT_NE(level, nullptr);
    auto* locators = static_cast<CLocatorSet*>(createComponent(level, CLocatorSet::sTypeIndex));
    ASSERT_NE(locators, nullptr);
    Kiv::Math::Matrix4 transform{};
    // An identity rotation with the translation in elements 12 and 14, so the locator stands at x
    // = -6, z = 2.5.
    transform.m[0] = transform.m[5] = transform.m[10] = transform.m[15] = 1.0f;
    transform.m[12] = -6.0f;
    transform.m[14] = 2.5f;
    locators->setLocator(hashFnv1a("Exit"), transform, 0, false);

    TeleportParams params;
    params.setLocator(hashFnv1a("Exit"), nullptr);
    params.mTargetSet = kTargetsOwner;
    add("AB_Teleport", &params);
    EXPECT_TRUE(activate(0.1f));
    EXPECT_EQ(mpHero->getPosition().x, -6.0f);
    EXPECT_EQ(mpHero->getPosition().z, 2.5f);

    mTimeline.clear();
    TeleportParams missing;
    // Gives a position that would show, (3, 4). The hero staying where the first locator put it
    // proves that a missing locator does not fall back on the provider.
    missing.setProviders(&toThreeFour, nullptr); // not asked with a locator
    missing.setLocator(hashFnv1a("Nowhere"), nullptr);
    missing.mTargetSet = kTargetsOwner;
    add("AB_Teleport", &missing);
    EXPECT_TRUE(activate(0.1f));
    EXPECT_EQ(mpHero->getPosition().x, -6.0f);
    EXPECT_EQ(mpHero->getPosition().z, 2.5f);
}

TEST_F(TimelineTest, TeleportTakesItsHeightAndMeshSlotFromTheNavigationMeshes)
{
    // Slot 0 lies high above the ground (the height comes from it); slot 1
    // lies on the ground (the slot lookup finds it).
    NavigationManager* manager = NavigationManager::create();
    ASSERT_NE(manager, nullptr);
    CNavMesh* meshes[2] = {};
    for (int32_t slot : {0, 1}) {
        Kiv::Testing::NavMeshBuilder builder;
        // The two floors cover the same 10 by 10 area and differ only in height, 3 for slot 0 and
        // 0 for slot 1, so a result tells which mesh it came from.
        builder.addFloor(0.0f, 0.0f, 10.0f, 10.0f, slot == 0 ? 3.0f : 0.0f);
        const std::vector<uint8_t> blob = builder.buildBlob();
        ASSERT_FALSE(blob.empty());
        ASSERT_EQ(manager->addNavMesh(slot, blob.data(), static_cast<uint32_t>(blob.size())), slot);
        meshes[slot] = static_cast<CNavMesh*>(spawnComponent(CNavMesh::sTypeIndex, nullptr));
        ASSERT_NE(meshes[slot], nullptr);
        meshes[slot]->mSlot = slot;
    }
    auto* controller = static_cast<MovementController*>(
        createComponent(mpHero, CMovementControllerAuthoritative::sTypeIndex));
    ASSERT_NE(controller, nullptr);

    struct Case {
        Vector2 destination;
        bool findNavMesh;
        int32_t slot; // -1: the controller keeps its move sequence
    };
    // Static, because the provider has to be a plain function pointer and its lambda therefore
    // cannot capture the case.
    static Vector2 sDestination;
    const Case cases[] = {
        {{5.0f, 5.0f}, true, 1},
        {{5.0f, 5.0f}, false, -1},
        {{40.0f, 40.0f}, true, -1}, // off the mesh, but within the height search
    };
    for (const Case& c : cases) {
        mTimeline.clear();
        // 7 is neither of the two slots, so a value still at 7 afterwards shows that the teleport
        // did not write the sequence.
        controller->mMoveSequence = 7;
        sDestination = c.destination;
        TeleportParams params;
        params.setProviders([](TimelineContext&, CActor*, CActor*, Vector2* out) { *out = sDestination; }, nullptr);
        params.mTargetSet = kTargetsOwner;
        params.mbFindNavMesh = c.findNavMesh;
        add("AB_Teleport", &params);
        EXPECT_TRUE(activate(0.1f));
        // The height comes from slot 0 in all three cases, whether or not a slot was looked up,
        // and even at (40, 40), outside the floor.
        EXPECT_NEAR(mpHero->getPosition().y, 3.0f, 0.25f) << c.destination.x;
        // The teleport hands the found slot on as its move sequence.
        EXPECT_EQ(controller->mMoveSequence, c.slot == -1 ? 7 : c.slot) << c.destination.x;
    }
    // The components go before the manager is destroyed, because freeing one gives its slot back
    // to the manager.
    for (CNavMesh* mesh : meshes)
        freeComponentNow(mesh); // frees its slot
    NavigationManager::destroy();
}
