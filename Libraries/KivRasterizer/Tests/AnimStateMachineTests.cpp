/*
 * Checks the easing curves by value and runs a three-state animation machine through cross-fades,
 * chained transitions, resets and zero-length steps. The fixture puts one clip node in each state
 * and ties the transitions to flags that a test sets. A test connects states, calls start, sets a
 * flag and evaluates the player, which moves the machine and fills mList with weighted clip
 * instances. Results are read from that list, from the machine's cross-fade entries and from the
 * callback log.
 */
#include "KivRasterizer/Animation/AnimStateMachine.h"
#include "Testing/AnimGraphFixture.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Rasterizer;
using Kiv::Testing::AnimGraphFixture;

namespace {

TEST(AnimEasing, TypesZeroToSix)
{
    // The values can be worked out by hand: at t = 0.5 type 1 gives 0.5 cubed = 0.125 and type 2
    // gives 1 - 0.125 = 0.875. Type 6 is quadratic in two halves, 2 x 0.25 x 0.25 = 0.125 at t =
    // 0.25 and 1 - 0.125 = 0.875 at t = 0.75. Type 9, past the named types, gives the linear
    // result.
    const struct {
        uint32_t mType;
        float mT;
        float mExpected;
    } cases[] = {
        {0, 0.25f, 0.25f}, {1, 0.5f, 0.125f}, {2, 0.5f, 0.875f}, {3, 0.5f, 0.5f},   {3, 0.25f, 0.0625f},
        {4, 0.5f, 0.25f},  {5, 0.5f, 0.75f},  {6, 0.25f, 0.125f}, {6, 0.75f, 0.875f}, {9, 0.25f, 0.25f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(animEasing(c.mType, 0.0f, 1.0f, c.mT), c.mExpected) << "type " << c.mType << " t " << c.mT;
    // Every type runs from start to start + change.
    for (uint32_t type = 0; type <= 7; ++type) {
        EXPECT_FLOAT_EQ(animEasing(type, 0.5f, -0.5f, 0.0f), 0.5f) << type;
        EXPECT_FLOAT_EQ(animEasing(type, 0.5f, -0.5f, 1.0f), 0.0f) << type;
    }
}

// States over clip nodes whose transitions fire on flags, with every
// callback written to a log.
class AnimStateMachineTest : public ::testing::Test {
protected:
    static constexpr int kStates = 3;

    // Travels as raw bytes in the mData of a transition or callback, so it must stay trivially
    // copyable and fit in both buffers. Copying it with memcpy also asks nothing of their
    // alignment.
    struct Bound {
        AnimStateMachineTest* mpTest;
        int32_t mFlag; // state index for callbacks; flag index for conditions
        int32_t mEnter;
    };

    static bool flagCondition(const AnimTransition* transition, const AnimTransitionContext&)
    {
        Bound bound;
        std::memcpy(&bound, transition->mData, sizeof bound);
        return bound.mpTest->mFlags[bound.mFlag];
    }
    static void logCallback(void* data, const AnimTransitionContext& context)
    {
        Bound bound;
        std::memcpy(&bound, data, sizeof bound);
        const std::string name = bound.mpTest->mNames[bound.mFlag];
        EXPECT_EQ(context.mpState, &context.mpMachine->states()[bound.mFlag]);
        bound.mpTest->mLog.push_back((bound.mEnter ? "enter " : "exit ") + name);
    }

    // weightOf finds a state by its instance pointer, so mInstances must be taken from the same
    // node that the state receives.
    void SetUp() override
    {
        for (int i = 0; i < kStates; ++i)
            mFixture.addClip(mNames[i], 1.0f, static_cast<float>(i));
        AnimClipList::init(&mList);
        AnimClipList::setOwnsInstances(&mList, false);
        mList.mpSkeleton = mFixture.skeleton();
        std::vector<AnimState> states(kStates);
        for (int i = 0; i < kStates; ++i) {
            AnimClipNode* node = mFixture.clipNode(mNames[i]);
            mInstances[i] = node->currentInstance();
            states[i].mpNode = node;
            for (int enter = 0; enter < 2; ++enter) {
                AnimStateCallback& callback = enter ? states[i].mEnter : states[i].mExit;
                const Bound bound{this, i, enter};
                std::memcpy(callback.mData, &bound, sizeof bound);
                callback.mpFunction = &logCallback;
            }
        }
        mpMachine = mFixture.stateMachine();
        mpMachine->setStates(std::move(states));
        mPlayer.setRoot(mpMachine);
    }

    // A transition from `from` to `to` that fires while flag `flag` is set.
    void connect(int from, int to, int flag, float duration, uint32_t easing = 0)
    {
        AnimTransition transition{};
        const Bound bound{this, flag, 0};
        std::memcpy(transition.mData, &bound, sizeof bound);
        transition.mpCondition = &flagCondition;
        transition.mEasing = easing;
        transition.mDuration = duration;
        transition.mTarget = to;
        mpMachine->states()[from].mTransitions.push_back(transition);
    }
    // Zero means either a zero weight or an instance that is not in the list, so tests that must
    // tell them apart check mCount too.
    float weightOf(int state) const
    {
        for (uint32_t i = 0; i < mList.mCount; ++i) {
            if (mList.mpInstances[i] == mInstances[state])
                return mList.mpInstances[i]->mWeight;
        }
        return 0.0f;
    }
    // The reset runs callbacks of its own, so the log is cleared after it and holds just what the
    // test causes. A test that expects output must call this before its first evaluate.
    void start()
    {
        mPlayer.reset();
        mLog.clear();
    }

    AnimGraphFixture mFixture;
    AnimClipList mList{};
    AnimGraphPlayer mPlayer{&mList};
    AnimStateMachineNode* mpMachine = nullptr;
    AnimClipInstance* mInstances[kStates] = {};
    const char* mNames[kStates] = {"idle", "run", "attack"};
    bool mFlags[4] = {};
    std::vector<std::string> mLog;
};

TEST_F(AnimStateMachineTest, ACrossFadeBlendsBothStatesThenOnlyTheNewOne)
{
    connect(0, 1, 0, 0.2f);
    start();
    mFlags[0] = true;
    // Half of the 0.2 s fade has passed after 0.1 s, hence 0.5 for each state. The target counts
    // as the current state from the start of the fade.
    mPlayer.evaluate(0.1f);
    EXPECT_EQ(mpMachine->currentState(), 1);
    EXPECT_EQ(mLog, (std::vector<std::string>{"exit idle", "enter run"}));
    EXPECT_FLOAT_EQ(weightOf(0), 0.5f);
    EXPECT_FLOAT_EQ(weightOf(1), 0.5f);
    mPlayer.evaluate(0.1f);
    EXPECT_EQ(mList.mCount, 1u);
    EXPECT_FLOAT_EQ(weightOf(1), 1.0f);
    EXPECT_TRUE(mpMachine->crossFade().mEntries.empty());
}

TEST_F(AnimStateMachineTest, TurningBackMidFadeTakesTheShorterTime)
{
    connect(0, 1, 0, 0.2f);
    connect(1, 0, 1, 0.2f);
    start();
    mFlags[0] = true;
    mPlayer.evaluate(0.1f);
    // Flag 0 must be cleared here: if it stayed set, the machine would go from run to idle and on
    // to run again in one evaluate, and a chain that ends where it began makes no switch.
    mFlags[0] = false;
    mFlags[1] = true;
    mPlayer.evaluate(0.05f);
    EXPECT_EQ(mpMachine->currentState(), 0);
    const std::vector<AnimCrossFade::Entry>& entries = mpMachine->crossFade().mEntries;
    ASSERT_EQ(entries.size(), 2u);
    for (const AnimCrossFade::Entry& entry : entries)
        EXPECT_NEAR(entry.mRate, 10.0f, 1e-4f); // D = 0.2 x (1 - 0.5)
    // Run from 0.5 down, idle from 0 up, half way: 0.25 and 0.5 of 0.75.
    EXPECT_NEAR(weightOf(1), 0.25f / 0.75f, 1e-5f);
    EXPECT_NEAR(weightOf(0), 0.5f / 0.75f, 1e-5f);
    mFlags[1] = false;
    // The shortened fade lasts 0.1 s, so two steps of 0.05 s finish it.
    mPlayer.evaluate(0.05f);
    EXPECT_EQ(mList.mCount, 1u);
    EXPECT_FLOAT_EQ(weightOf(0), 1.0f);
}

TEST_F(AnimStateMachineTest, ChainsOfTransitions)
{
    const struct {
        const char* mpName;
        int mSecondTarget; // of the transition from state 1
        int32_t mExpectedState;
        std::vector<std::string> mExpectedLog;
        std::vector<uint32_t> mFadedStates;
    } cases[] = {
        {"A to B to C fades A to C", 2, 2, {"exit idle", "enter run", "exit run", "enter attack"}, {0, 2}},
        {"A to B to A stops with no switch", 0, 0, {"exit idle", "enter run", "exit run", "enter idle"}, {}},
        {"a negative target stops the search", -1, 0, {"exit idle", "enter run"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        for (AnimState& state : mpMachine->states())
            state.mTransitions.clear();
        // Both transitions test flag 0, so a single evaluate follows the whole chain.
        connect(0, 1, 0, 0.2f);
        connect(1, c.mSecondTarget, 0, 0.2f);
        mFlags[0] = false;
        start();
        mFlags[0] = true;
        mPlayer.evaluate(0.05f);
        EXPECT_EQ(mpMachine->currentState(), c.mExpectedState);
        // Callbacks of a step stay in the log even when the search ends back in state 0 without a
        // fade, as in the last two cases.
        EXPECT_EQ(mLog, c.mExpectedLog);
        std::vector<uint32_t> faded;
        for (const AnimCrossFade::Entry& entry : mpMachine->crossFade().mEntries)
            faded.push_back(entry.mState);
        EXPECT_EQ(faded, c.mFadedStates);
        EXPECT_EQ(weightOf(1), 0.0f); // passed through, never blended
    }
}

TEST_F(AnimStateMachineTest, ResetDuringAFadeDropsItAndReentersTheInitialState)
{
    connect(0, 1, 0, 0.2f);
    start();
    mFlags[0] = true;
    mPlayer.evaluate(0.05f);
    ASSERT_FALSE(mpMachine->crossFade().mEntries.empty());
    // With the flag still set, the evaluate after the reset would start a new fade and the list
    // would hold two clips.
    mFlags[0] = false;
    mLog.clear();
    mPlayer.reset();
    // Run is the state exited, although its fade has barely begun, because it became current when
    // the fade started.
    EXPECT_EQ(mLog, (std::vector<std::string>{"exit run", "enter idle"}));
    EXPECT_TRUE(mpMachine->crossFade().mEntries.empty());
    EXPECT_EQ(mpMachine->currentState(), 0);
    mPlayer.evaluate(0.05f);
    EXPECT_EQ(mList.mCount, 1u);
    EXPECT_FLOAT_EQ(weightOf(0), 1.0f);
}

TEST_F(AnimStateMachineTest, AnInstantSwitchCompletesWithoutNaN)
{
    connect(0, 1, 0, 0.0f);
    start();
    mFlags[0] = true;
    // A zero duration gives an infinite rate, and infinity times a zero step is NaN in floating
    // point, so the switch has to complete without that product.
    mPlayer.evaluate(0.0f);
    EXPECT_EQ(mpMachine->currentState(), 1);
    ASSERT_EQ(mList.mCount, 1u);
    EXPECT_FLOAT_EQ(weightOf(1), 1.0f);
    EXPECT_TRUE(mpMachine->crossFade().mEntries.empty());
    // Back to a state that is fully faded in: the same infinite rate.
    mFlags[0] = false;
    connect(1, 0, 1, 0.3f);
    mFlags[1] = true;
    mPlayer.evaluate(0.0f);
    mPlayer.evaluate(0.0f);
    for (uint32_t i = 0; i < mList.mCount; ++i)
        EXPECT_FALSE(std::isnan(mList.mpInstances[i]->mWeight));
}

TEST_F(AnimStateMachineTest, EvaluatedBeforeAResetEmitsNothingWithOneWarning)
{
    Kiv::Testing::LogCapture log;
    // There is no start() here on purpose; the second evaluate shows that the warning is not
    // repeated.
    mPlayer.evaluate(0.1f);
    mPlayer.evaluate(0.1f);
    EXPECT_EQ(mList.mCount, 0u);
    EXPECT_EQ(log.count(), 1u);
    EXPECT_TRUE(log.contains("before its reset"));
}

} // namespace
