/*
 * Tests how a clip instance's time advances and how the fixed-size clip list steps, removes and
 * frees its instances. The first test drives animAdvanceInstance directly through a table of
 * cases. The others share a fixture with one two-second clip, "walk", and a list that is
 * initialised before each test and cleared after it. Live instance counts from the animation
 * manager show whether the list or the test has to release an instance.
 */
#include "KivRasterizer/Animation/AnimClipList.h"
#include "KivRasterizer/Animation/AnimationManager.h"
#include "Testing/AnimGraphFixture.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Kiv::Rasterizer;
using Kiv::Testing::AnimGraphFixture;

namespace {

TEST(AnimClipInstance, AdvanceFollowsLoopAndPlayOnceRules)
{
    // Looping wraps at the duration going forward: 1.9 + 0.2 = 2.1 becomes 0.1 with one forward
    // loop. Backward, 0.1 - 0.2 stays -0.1 and counts one backward loop. Playing once stops at
    // duration minus end trim: 1.4 + 0.3 = 1.7 is held at 2.0 - 0.5 = 1.5.
    const struct Case {
        const char* mpName;
        float mDuration;
        uint32_t mPlayMode;
        float mSpeed;
        // With a start trim of 0.5 the span is 1.5. A step from 1.0 to 1.6 crosses it and finishes
        // without being pulled back, while a step that starts at 1.6 is held at the duration, 2.0,
        // and sets no finished flag. Trims of 0.6 and 0.4 use up a one-second clip, so the time
        // rests on the start trim.
        float mStartTrim;
        float mEndTrim;
        float mTime;
        float mStep;
        float mExpectedTime;
        int32_t mForward;
        int32_t mBackward;
        uint8_t mFinished;
    } cases[] = {
        {"loop wraps forward", 2.0f, 1, 1.0f, 0.0f, 0.0f, 1.9f, 0.2f, 0.1f, 1, 0, 0},
        {"loop backward keeps the sign", 2.0f, 1, -1.0f, 0.0f, 0.0f, 0.1f, 0.2f, -0.1f, 0, 1, 0},
        {"play once stops at the end trim", 2.0f, 0, 1.0f, 0.0f, 0.5f, 1.4f, 0.3f, 1.5f, 0, 0, 1},
        {"play once with a start trim finishes at the span", 2.0f, 0, 1.0f, 0.5f, 0.0f, 1.0f, 0.6f, 1.6f, 0, 0, 1},
        {"play once with a start trim clamps to the duration", 2.0f, 0, 1.0f, 0.5f, 0.0f, 1.6f, 1.0f, 2.0f, 0, 0, 0},
        {"play once backwards finishes at the start trim", 2.0f, 0, -1.0f, 0.25f, 0.0f, 0.5f, 0.5f, 0.25f, 0, 0, 1},
        {"unbound clip holds the start trim", -1.0f, 1, 1.0f, 0.0f, 0.0f, 0.7f, 0.2f, 0.0f, 0, 0, 0},
        {"trims covering the clip hold the start trim", 1.0f, 0, 1.0f, 0.6f, 0.4f, 0.7f, 0.2f, 0.6f, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        // The resource's pointers are all null, so the result depends on the duration and the
        // instance's own fields.
        AnimClipResource resource{0, c.mDuration, 0, 1, nullptr, 0, nullptr, nullptr, nullptr};
        AnimClipInstance instance = AnimClipInstance::withDefaults(&resource);
        instance.mTime = c.mTime;
        instance.mPlayMode = c.mPlayMode;
        instance.mSpeed = c.mSpeed;
        instance.mStartTrim = c.mStartTrim;
        instance.mEndTrim = c.mEndTrim;
        animAdvanceInstance(&instance, c.mStep);
        EXPECT_FALSE(std::isnan(instance.mTime));
        EXPECT_NEAR(instance.mTime, c.mExpectedTime, 1e-5f);
        EXPECT_EQ(instance.mForwardLoops, c.mForward);
        EXPECT_EQ(instance.mBackwardLoops, c.mBackward);
        EXPECT_EQ(instance.mbFinished, c.mFinished);
    }
}

class AnimClipListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mFixture.addClip("walk", 2.0f, 0.0f);
        AnimClipList::init(&mList);
    }
    // TearDown runs before the members are destroyed, so the list is emptied while the fixture
    // still exists.
    void TearDown() override { AnimClipList::clear(&mList); }

    AnimGraphFixture mFixture;
    AnimClipList mList{};
};

TEST_F(AnimClipListTest, AdvanceScalesBySpeedGroup)
{
    // Group 2 alone differs from 1.0, so a step of 0.2 gives 0.1 there. The no-group value and
    // 0x40 lie outside the four scales and must step at full speed instead of indexing the array.
    const float scales[4] = {1.0f, 1.0f, 0.5f, 1.0f};
    const struct {
        uint8_t mGroup;
        float mExpected;
    } cases[] = {{2, 0.1f}, {AnimClipInstance::kNoGroup, 0.2f}, {0x40, 0.2f}, {0, 0.2f}};
    for (const auto& c : cases) {
        AnimClipInstance* instance = mFixture.instance("walk");
        instance->mSpeedGroup = c.mGroup;
        ASSERT_TRUE(AnimClipList::append(&mList, instance));
        AnimClipList::advance(&mList, scales, 0.2f);
        EXPECT_NEAR(instance->mTime, c.mExpected, 1e-6f) << "group " << int(c.mGroup);
        // Emptying the list keeps this case's instance from being advanced again with the next
        // one.
        AnimClipList::clear(&mList);
    }
    // Without scales every group steps at 1.0.
    AnimClipInstance* instance = mFixture.instance("walk");
    instance->mSpeedGroup = 2;
    AnimClipList::append(&mList, instance);
    AnimClipList::advance(&mList, nullptr, 0.2f);
    EXPECT_NEAR(instance->mTime, 0.2f, 1e-6f);
}

TEST_F(AnimClipListTest, RemoveMovesTheLastIntoPlaceAndFreesWhenOwning)
{
    AnimationManager* manager = mFixture.manager();
    for (bool owns : {true, false}) {
        SCOPED_TRACE(owns ? "owning" : "not owning");
        // The flag is switched while the list is empty, as each pass ends with a clear.
        AnimClipList::setOwnsInstances(&mList, owns);
        AnimClipInstance* first = mFixture.instance("walk");
        AnimClipInstance* second = mFixture.instance("walk");
        AnimClipInstance* third = mFixture.instance("walk");
        for (AnimClipInstance* instance : {first, second, third})
            AnimClipList::append(&mList, instance);
        // Taken after the three appends, so it counts all three instances and the later checks can
        // subtract from it.
        const uint32_t live = manager->liveInstances();
        AnimClipList::remove(&mList, first);
        ASSERT_EQ(AnimClipList::count(&mList), 2u);
        // Removing slot 0 of {first, second, third} moves third into the gap and leaves {third,
        // second}, so the list does not keep its order.
        EXPECT_EQ(mList.mpInstances[0], third);
        EXPECT_EQ(mList.mpInstances[1], second);
        EXPECT_EQ(manager->liveInstances(), owns ? live - 1 : live);
        // Not listed: ignored.
        AnimClipList::remove(&mList, first);
        EXPECT_EQ(AnimClipList::count(&mList), 2u);
        AnimClipList::clear(&mList);
        // An owning list has now freed all three: one on removal and two on clear.
        EXPECT_EQ(manager->liveInstances(), owns ? live - 3 : live);
        // A list that does not own its instances leaves them live, so the test gives them back
        // itself.
        if (!owns) {
            for (AnimClipInstance* instance : {first, second, third})
                manager->releaseInstance(instance);
        }
    }
}

TEST_F(AnimClipListTest, ANinthAppendIsRefusedWithOneWarning)
{
    for (uint32_t i = 0; i < AnimClipList::kCapacity; ++i)
        ASSERT_TRUE(AnimClipList::append(&mList, mFixture.instance("walk")));
    AnimClipInstance* ninth = mFixture.instance("walk");
    // Capture starts after the eight accepted appends, so the single line counted below belongs to
    // the refusal.
    Kiv::Testing::LogCapture log;
    EXPECT_FALSE(AnimClipList::append(&mList, ninth));
    EXPECT_EQ(AnimClipList::count(&mList), AnimClipList::kCapacity);
    EXPECT_EQ(log.count(), 1u);
    EXPECT_TRUE(log.contains("clip list"));
    // A refused instance was not taken over by the list and stays with the caller.
    mFixture.manager()->releaseInstance(ninth);
}

} // namespace
