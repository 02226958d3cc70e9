// How the timelines content definitions build run: waits hand their left-over
// time on within one frame, a zero wait and an empty branch are done at once,
// and a branch decides once.
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/ValueSource.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kiv::Gameplay;

namespace {

std::string gRan;
int gEvaluations = 0;

class CountingCondition : public BlockCondition {
public:
    bool evaluate(TimelineContext&) override
    {
        ++gEvaluations;
        return true;
    }
    using BlockCondition::evaluate;
};

class ContentTimelineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        mpAbility = componentAs<CAbility>(spawnComponent(CAbility::sTypeIndex, mWorld.addActor()));
        ASSERT_NE(mpAbility, nullptr);
        mpAbility->mStateIndex = CAbility::kStateRunning; // a timeline runs only while its ability does
        ScratchArena::open(&mScope, &mArena);
        gRan.clear();
        gEvaluations = 0;
    }
    void TearDown() override
    {
        mTimeline.clear();
        ScratchArena::close(&mScope);
        mArena.reset(false);
    }

    void wait(float seconds)
    {
        ValueSource duration;
        duration.setConstant(nullptr, seconds);
        mTimeline.append(createTimeElement(&duration));
    }
    template <char Mark>
    static void mark(TimelineContext&)
    {
        gRan += Mark;
    }
    template <char Mark>
    TimelineElement* callback()
    {
        TimelineCallbackParams params;
        params.mpfnCallback = &mark<Mark>;
        return createCallbackElement(&params);
    }
    // One frame of the given length; true when the timeline is over.
    bool frame(float seconds)
    {
        ++mFrame;
        beginWorldFrame(uint64_t(seconds * 1000.0f), uint64_t(seconds * 1000.0f), mFrame, seconds, seconds);
        TimelineContext context;
        context.init(mpAbility, seconds);
        return mTimeline.run(context);
    }
    void start()
    {
        TimelineContext context;
        context.init(mpAbility, 0.0f);
        mTimeline.restart(context);
    }

    Kiv::Solvane::Testing::ContentWorld mWorld;
    CAbility* mpAbility = nullptr;
    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 1 << 14};
    ScratchArena mScope{};
    Timeline mTimeline;
    uint64_t mFrame = 100;
};

} // namespace

// The left-over time of a long frame reaches the elements behind a wait that
// ends in it; a second wait reached in that frame starts counting there (the
// update that reaches a wait counts no time) and ends on the next update.
TEST_F(ContentTimelineTest, ALongFrameRunsWhatFollowsTheWaitItEnds)
{
    mTimeline.append(callback<'a'>());
    wait(0.5f);
    mTimeline.append(callback<'b'>());
    wait(0.5f);
    mTimeline.append(callback<'c'>());
    start();
    EXPECT_FALSE(frame(0.0f)) << "the update that reaches a wait counts no time";
    EXPECT_EQ(gRan, "a");
    EXPECT_FALSE(frame(1.2f));
    EXPECT_EQ(gRan, "ab");
    EXPECT_FALSE(frame(0.25f));
    EXPECT_TRUE(frame(0.25f));
    EXPECT_EQ(gRan, "abc");
}

TEST_F(ContentTimelineTest, AZeroWaitIsDoneWhereItIsReached)
{
    mTimeline.append(callback<'a'>());
    wait(0.0f);
    mTimeline.append(callback<'b'>());
    start();
    EXPECT_TRUE(frame(0.0f));
    EXPECT_EQ(gRan, "ab");
}

TEST_F(ContentTimelineTest, AnEmptyBranchIsDoneAtOnceAndDecidesOnce)
{
    AbilityIfParams branch;
    branch.mpCondition = new (ScratchArena::allocate(ScratchArena::current(), sizeof(CountingCondition), 8))
        CountingCondition();
    mTimeline.append(makeTimelineElement<AB_If, AbilityIfParams>(&branch));
    mTimeline.append(callback<'z'>());
    wait(1.0f);
    start();
    EXPECT_FALSE(frame(0.0f));
    EXPECT_EQ(gRan, "z");
    // Asked for its time before the update that reaches it, the If answers
    // for the branch it would take; the update decides. Afterwards the
    // decision stands.
    const int reached = gEvaluations;
    EXPECT_GE(reached, 1);
    EXPECT_FALSE(frame(0.5f));
    EXPECT_TRUE(frame(0.6f));
    EXPECT_EQ(gEvaluations, reached);
}
