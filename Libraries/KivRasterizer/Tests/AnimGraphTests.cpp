/*
 * Drives an animation graph player over a clip list and checks which instances land in the list,
 * and with what weight and time. A frame has three steps: evaluate lets the root node emit
 * weighted instances, advance moves their times by the player's speed scales, and updateSyncPhases
 * reads phases from the moved times. The fixture supplies skeleton, clips, nodes and instances,
 * and the list merely refers to them. Random nodes take their picks from a scripted draw sequence,
 * which has to exist before the node is reset.
 */
#include "KivRasterizer/Animation/AnimGraph.h"
#include "Testing/AnimGraphFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Kiv::Rasterizer;
using Kiv::Testing::AnimGraphFixture;
using Kiv::Testing::ScopedDrawSequence;

namespace {

// Exact binary steps, so a clip of 1 s wraps on a frame.
constexpr float kDt = 0.0625f;

// mPlayer is constructed with the address of mList, so mList has to be declared before it. Both
// are destroyed before mFixture, whose skeleton and instances they refer to.
class AnimGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mFixture.addClip("one", 1.0f, 0.0f);
        mFixture.addClip("other", 1.0f, 1.0f);
        mFixture.addClip("two", 2.0f, 2.0f);
        AnimClipList::init(&mList);
        // The list must not release instances here: nodes hold them across frames, and tests that
        // make their own hand them back through the manager.
        AnimClipList::setOwnsInstances(&mList, false);
        mList.mpSkeleton = mFixture.skeleton();
    }

    void frame(float dt)
    {
        mPlayer.evaluate(dt);
        AnimClipList::advance(&mList, mPlayer.speedScales(), dt);
        mPlayer.updateSyncPhases();
    }
    // An instance missing from the list counts as weight 0, so a fade check reads the same whether
    // the silent clip was left out or emitted with no weight.
    float weightOf(const AnimClipInstance* instance) const
    {
        for (uint32_t i = 0; i < mList.mCount; ++i) {
            if (mList.mpInstances[i] == instance)
                return instance->mWeight;
        }
        return 0.0f;
    }

    AnimGraphFixture mFixture;
    AnimClipList mList{};
    AnimGraphPlayer mPlayer{&mList};
};

TEST_F(AnimGraphTest, AFullListKeepsTheHeaviestEight)
{
    std::vector<AnimClipInstance*> instances;
    for (int i = 0; i < 11; ++i)
        instances.push_back(mFixture.instance("one"));
    const struct {
        float mWeight;
        int mIndex;
    } steps[] = {{0.1f, 0}, {0.2f, 1}, {0.3f, 2}, {0.4f, 3}, {0.5f, 4}, {0.6f, 5},
                 {0.7f, 6}, {0.8f, 7}, {0.9f, 0}, {0.25f, 1}, {0.2f, -1}};
    // The first eight fill slots 0 to 7. Then 0.9 evicts the lightest, 0.1 in slot 0, and 0.25
    // evicts 0.2 in slot 1. The lightest is now 0.25, so the last 0.2 is refused with -1.
    for (size_t i = 0; i < std::size(steps); ++i) {
        instances[i]->mWeight = steps[i].mWeight;
        EXPECT_EQ(mPlayer.addInstance(instances[i]), steps[i].mIndex) << "weight " << steps[i].mWeight;
    }
    EXPECT_EQ(mList.mpInstances[0], instances[8]);
    EXPECT_EQ(mList.mpInstances[1], instances[9]);
    EXPECT_EQ(mList.mpInstances[2], instances[2]);
    // The list is emptied while its pointers are still valid, and the instances are released after
    // that.
    AnimClipList::clear(&mList);
    for (AnimClipInstance* instance : instances)
        mFixture.manager()->releaseInstance(instance);
}

TEST_F(AnimGraphTest, SyncGroupsFollowTheirHeaviestInstance)
{
    AnimClipInstance* light = mFixture.instance("two");
    AnimClipInstance* heavy = mFixture.instance("two");
    AnimClipInstance* outside = mFixture.instance("two");
    light->mSyncGroup = heavy->mSyncGroup = 1;
    outside->mSyncGroup = 0x40; // counts as none
    light->mWeight = 0.3f;
    heavy->mWeight = 0.7f;
    outside->mWeight = 0.9f;
    light->mTime = 0.4f;
    heavy->mTime = 1.5f;
    for (AnimClipInstance* instance : {light, heavy, outside})
        mPlayer.addInstance(instance);
    mPlayer.updateSyncPhases();
    // heavy stands at 1.5 of 2 s, a phase of 0.75. light was added first but would give 0.2, and
    // outside outweighs both yet leads no group.
    EXPECT_FLOAT_EQ(mPlayer.syncGroup(1).mPhase, 0.75f);
    EXPECT_EQ(mPlayer.syncGroup(1).mpInstance, heavy);
    for (uint32_t group : {0u, 2u, 3u})
        EXPECT_EQ(mPlayer.syncGroup(group).mpInstance, nullptr) << group;

    // A clip node of the group starts at the group's phase, over its own
    // span and speed.
    AnimClipNode* node = mFixture.clipNode("one");
    AnimClipInstance* synced = node->currentInstance();
    synced->mSyncGroup = 1;
    synced->mSpeed = 0.5f;
    synced->mStartTrim = 0.2f;
    node->reset(mPlayer.makeContext());
    // The trim leaves 0.8 s of the clip. Phase 0.75 of that is 0.6, which half speed stretches to
    // 1.2, so the time is 0.2 + 1.2 = 1.4.
    EXPECT_FLOAT_EQ(synced->mTime, 0.2f + 0.8f * 0.75f / 0.5f);
    AnimClipList::clear(&mList);
    for (AnimClipInstance* instance : {light, heavy, outside})
        mFixture.manager()->releaseInstance(instance);
}

TEST_F(AnimGraphTest, RandomNodeCrossFadesOverTheEndOfItsClip)
{
    // 0 picks the first entry, 2^30 (one half) the second.
    ScopedDrawSequence draws({0, 1 << 30});
    AnimRandomNode* node = mFixture.randomNode({"one", "other"}, {1.0f, 1.0f}, 0.25f);
    mPlayer.setRoot(node);
    // Reset picks both the current clip and the one to fade to, so nextInstance is set before the
    // first frame.
    mPlayer.reset();
    AnimClipInstance* first = node->currentInstance();
    AnimClipInstance* second = node->nextInstance();
    ASSERT_EQ(first, node->entries()[0].mpInstance);
    ASSERT_EQ(second, node->entries()[1].mpInstance);
    // Evaluate runs before advance, so frame n sees the clip at n * 0.0625 s. At n = 14 that is
    // 0.875 s: 0.125 s of the 0.25 s fade remain, and f is 0.5. The steps are written out here
    // because weights are checked between the two calls.
    for (int n = 0; n < 16; ++n) {
        mPlayer.evaluate(kDt);
        // The last 0.25 s: the first falls and the second rises linearly.
        const float f = n < 13 ? 0.0f : 0.25f * static_cast<float>(n - 12);
        EXPECT_FLOAT_EQ(weightOf(first), 1.0f - f) << "frame " << n;
        EXPECT_FLOAT_EQ(weightOf(second), f) << "frame " << n;
        AnimClipList::advance(&mList, mPlayer.speedScales(), kDt);
    }
    // The first wrapped: the second plays from its start trim.
    mPlayer.evaluate(kDt);
    // The swap happens in this evaluation, and no advance follows it, so second still stands
    // exactly at 0.
    EXPECT_EQ(node->currentInstance(), second);
    EXPECT_EQ(second->mTime, 0.0f);
    EXPECT_EQ(node->nextInstance()->mTime, 0.0f);
    // The outgoing clip's loop count is back at 0, so its wrap is not still on record if it is
    // picked again.
    EXPECT_EQ(first->mForwardLoops, 0);
    EXPECT_FLOAT_EQ(weightOf(second), 1.0f);
}

TEST_F(AnimGraphTest, RandomPicksWithoutRepeatsSkipTheCurrentClip)
{
    // Normalised weights 0.25, 0.25 and 0.5.
    const struct {
        const char* mpName;
        std::vector<int> mDraws;
        int mCurrent;
        int mNext;
    } cases[] = {
        {"the lowest draws take the first entry, then the first after it", {0, 0}, 0, 1},
        {"a draw near 1 runs past the end to the last entry", {0, 0x7fffffff}, 0, 2},
        {"a draw of one half takes the heavy entry", {1 << 30, 0}, 2, 0},
    };
    // Draws are fractions of 2^31: the first picks the current clip, the second the next. A half
    // lands on the running sum 0.25 + 0.25 and so passes on to entry 2. With entry 0 skipped the
    // other weights sum to 0.75, and a draw near 1 exceeds that and falls to the last entry.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        ScopedDrawSequence draws(c.mDraws);
        AnimRandomNode* node = mFixture.randomNode({"one", "other", "two"}, {1.0f, 1.0f, 2.0f}, 0.25f);
        // Has to come before reset, which already makes the pick that must not repeat.
        node->setAllowRepeat(false);
        EXPECT_FLOAT_EQ(node->entries()[2].mWeight, 0.5f);
        node->reset(mPlayer.makeContext());
        EXPECT_EQ(node->currentInstance(), node->entries()[c.mCurrent].mpInstance);
        EXPECT_EQ(node->nextInstance(), node->entries()[c.mNext].mpInstance);
    }
}

TEST_F(AnimGraphTest, APlayOnceRandomClipPlaysAloneAtFullWeight)
{
    ScopedDrawSequence draws({0});
    AnimRandomNode* node = mFixture.randomNode({}, {}, 0.25f);
    node->addEntry(mFixture.instance("one", 0), 1.0f);
    node->addEntry(mFixture.instance("other"), 1.0f);
    // Entries added by hand carry raw weights, here 1 and 1, and the picks expect shares of one.
    node->normalizeWeights();
    mPlayer.setRoot(node);
    mPlayer.reset();
    AnimClipInstance* once = node->entries()[0].mpInstance;
    ASSERT_EQ(node->currentInstance(), once);
    // 24 frames are 1.5 s, past the fade window of frames 12 to 15 and the clip's end at 1 s. A
    // second instance in the list would mean that a fade had started.
    for (int n = 0; n < 24; ++n) {
        frame(kDt);
        ASSERT_EQ(mList.mCount, 1u) << "frame " << n;
        EXPECT_EQ(mList.mpInstances[0], once);
        EXPECT_FLOAT_EQ(once->mWeight, 1.0f);
    }
    EXPECT_EQ(once->mbFinished, 1);
}

TEST_F(AnimGraphTest, ASlotCatchesItsNewChildUp)
{
    AnimSlotNode* slot = mFixture.slotNode();
    AnimClipNode* before = mFixture.clipNode("two");
    slot->setChild(before, mPlayer.makeContext(), false);
    mPlayer.setRoot(slot);
    mPlayer.reset();
    for (int n = 0; n < 3; ++n)
        frame(0.5f);
    EXPECT_FLOAT_EQ(slot->elapsed(), 1.5f);

    const struct {
        bool mCatchUp;
        float mExpected;
    } cases[] = {{true, 0.5f}, {false, 0.0f}};
    for (const auto& c : cases) {
        AnimClipNode* after = mFixture.clipNode("one");
        slot->setChild(after, mPlayer.makeContext(), c.mCatchUp);
        // The slot has run for 1.5 s, which wraps to 0.5 in a clip of 1 s. Without catch-up the
        // child starts at 0.
        EXPECT_FLOAT_EQ(after->currentInstance()->mTime, c.mExpected) << "catch-up " << c.mCatchUp;
        // Setting the same child again changes nothing.
        after->currentInstance()->mTime = 0.3f;
        // The time 0.3 set by hand matches neither start value, so a restart of the child would
        // show.
        slot->setChild(after, mPlayer.makeContext(), c.mCatchUp);
        EXPECT_FLOAT_EQ(after->currentInstance()->mTime, 0.3f);
    }
}

TEST_F(AnimGraphTest, NodesWithoutAnInstanceEmitNothing)
{
    AnimSlotNode* empty = mFixture.slotNode();
    AnimRandomNode* none = mFixture.randomNode({}, {}, 0.25f);
    AnimReferenceNode unset;
    AnimReferenceNode toEmpty(empty);
    // toEmpty has a target, but that target has no child, so the null instance has to come through
    // the reference.
    for (AnimNode* node : std::vector<AnimNode*>{empty, none, &unset, &toEmpty}) {
        mPlayer.setRoot(node);
        mPlayer.reset();
        frame(kDt);
        EXPECT_EQ(mList.mCount, 0u);
        EXPECT_EQ(node->currentInstance(), nullptr);
    }
    // A reference plays its target.
    AnimClipNode* clip = mFixture.clipNode("one");
    AnimReferenceNode reference(clip);
    mPlayer.setRoot(&reference);
    mPlayer.reset();
    frame(kDt);
    ASSERT_EQ(mList.mCount, 1u);
    EXPECT_EQ(reference.currentInstance(), clip->currentInstance());
    EXPECT_FLOAT_EQ(clip->currentInstance()->mTime, kDt);
}

TEST_F(AnimGraphTest, ParametersStartAsAccumulators)
{
    constexpr uint32_t speed = Kiv::Base::hashFnv1a("speed");
    constexpr uint32_t heat = Kiv::Base::hashFnv1a("heat");
    EXPECT_FALSE(mPlayer.parameters().has(heat));
    EXPECT_FLOAT_EQ(mPlayer.addToParameter(heat, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(mPlayer.addToParameter(heat, 0.25f), 0.75f);
    mPlayer.setParameter(speed, 2.0f);
    mPlayer.setParameter(speed, 3.0f);
    mPlayer.setGraphParameter(speed, 7.0f);
    // Player and graph parameters are separate sets: the same hash holds 3 in one and 7 in the
    // other, and heat, added to the player's set, is absent from the graph's and yields the given
    // default.
    EXPECT_FLOAT_EQ(mPlayer.parameters().get(speed), 3.0f);
    EXPECT_FLOAT_EQ(mPlayer.graphParameters().get(speed), 7.0f);
    EXPECT_FLOAT_EQ(mPlayer.graphParameters().get(heat, -1.0f), -1.0f);
    // Groups past 3 are ignored.
    mPlayer.setSpeedGroupScale(4, 0.0f);
    mPlayer.setSpeedGroupScale(3, 0.5f);
    EXPECT_FLOAT_EQ(mPlayer.speedScales()[3], 0.5f);
}

} // namespace
