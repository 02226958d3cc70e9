// Death sinking (offset and scale over time, the revive message, bad
// durations) and the representation swap of a transforming actor.
#include "Client/Components/CActorRepDeathSinker.h"
#include "Client/Components/CClientTransformation.h"

#include "Common/Components/CActorDelegate.h"
#include "Common/Components/CTransformation.h"
#include "Common/Tests/RoleScene.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Kiv::Gameplay;
using Kiv::Solvane::CActorRepDeathSinker;

namespace {

// Builds the actor description the fixture spawns from. The name has to equal the one passed to
// spawnStandard, and the 1.5 height of the "Plaque" locator is the value the swap test expects in
// the plaque's anchor offset after the second swap.
Kiv::Testing::TestActor figure()
{
    Kiv::Testing::TestActor actor;
    actor.name = "SwapFigure";
    actor.locators.push_back({"Plaque", {}, {0.0f, 1.5f, 0.0f}, {0.0f, 0.0f, 0.0f}});
    return actor;
}

class SinkAndSwapTest : public ::testing::Test {
protected:
    // A fatal failure in here makes gtest skip the test body, so the tests use mpActor and mpRep
    // without checking them again.
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        mpActor = mScene.spawnStandard("SwapFigure", {0, 0, 0}, {1, 0, 0});
        ASSERT_NE(mpActor, nullptr);
        mpRep = CActorRep::of(mpActor);
        // Reuses the representation the spawned actor already has and creates one only when none
        // is found.
        if (!mpRep)
            mpRep = static_cast<CActorRep*>(createComponent(mpActor, CActorRep::sTypeIndex));
        ASSERT_NE(mpRep, nullptr);
    }
    // Creates the sinker as a child of the given representation and starts it. The result is null
    // when creation fails, so callers that use the pointer assert on it first.
    CActorRepDeathSinker* startSink(CActorRep* rep, float depth, float duration)
    {
        auto* sinker = static_cast<CActorRepDeathSinker*>(createComponent(rep, CActorRepDeathSinker::sTypeIndex));
        if (sinker)
            sinker->start(depth, duration);
        return sinker;
    }
    // Runs one whole frame: the scene moves on by delta, then the world's update and late update
    // passes run. Tests that call advance() on a sinker directly bypass this.
    void frame(float delta)
    {
        mScene.advance(delta);
        updateWorld();
        lateUpdateWorld();
    }

    Kiv::Solvane::Testing::RoleScene mScene{{figure()}};
    // Plain pointers that the fixture never frees. gtest builds a new fixture for each test, so
    // offsets and scales left by one test don't reach the next.
    CActor* mpActor = nullptr;
    CActorRep* mpRep = nullptr;
};

} // namespace

// Depth 2 over 4 seconds, and depth 0: the offset falls along a quarter
// cosine and the scale along a quarter circle.
TEST_F(SinkAndSwapTest, TheSinkFollowsItsCurves)
{
    struct Case {
        float mDepth;
        float mElapsed;
        float mOffset;
        float mScale;
        bool mbEnded;
    };
    // With t = elapsed / 4 the offset is -depth * (1 - cos(t * pi / 2)) and the scale is sqrt(1 -
    // t * t). For depth 2 at 1 second, t is 0.25, which gives -2 * (1 - 0.924) = -0.152 and
    // sqrt(0.9375) = 0.968. The 9 second row shows that t stops at 1, and the depth 0 rows show
    // that the scale shrinks even when nothing sinks.
    const Case cases[] = {
        {2.0f, 1.0f, -0.152f, 0.968f, false}, {2.0f, 2.0f, -0.586f, 0.866f, false},
        {2.0f, 4.0f, -2.0f, 0.0f, true},      {2.0f, 9.0f, -2.0f, 0.0f, true},
        {0.0f, 2.0f, 0.0f, 0.866f, false},    {0.0f, 4.0f, 0.0f, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.mDepth << " elapsed " << c.mElapsed);
        CActorRepDeathSinker* sinker = startSink(mpRep, c.mDepth, 4.0f);
        ASSERT_NE(sinker, nullptr);
        // One call covers the whole elapsed time, because each case has a new sinker that starts
        // from zero. The result is true once the duration is reached.
        EXPECT_EQ(sinker->advance(c.mElapsed), c.mbEnded);
        EXPECT_NEAR(mpRep->mHeightOffset, c.mOffset, 1e-3f);
        EXPECT_NEAR(mpRep->mScale, c.mScale, 1e-3f);
        // Frees the sinker before the next case, so that a single one at a time writes to the
        // shared representation.
        detachAndFree(sinker);
    }
}

TEST_F(SinkAndSwapTest, DurationsThatAreNotPositiveNumbersEndAtTheFirstUpdate)
{
    // Infinity belongs in this list although it is positive: elapsed / infinity stays 0, so a sink
    // that accepted it would never end. NaN fails every ordered comparison, so a plain "duration
    // <= 0" test would let it through.
    for (const float duration : {0.0f, -1.0f, std::nanf(""), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(duration);
        CActorRepDeathSinker* sinker = startSink(mpRep, 3.0f, duration);
        ASSERT_NE(sinker, nullptr);
        // A single 1/30 second step has to land on the end state, full depth and zero scale, with
        // no division by the bad duration showing in the results.
        EXPECT_TRUE(sinker->advance(1.0f / 30.0f));
        EXPECT_EQ(mpRep->mHeightOffset, -3.0f);
        EXPECT_EQ(mpRep->mScale, 0.0f);
        EXPECT_FALSE(std::isnan(mpRep->mHeightOffset) || std::isnan(mpRep->mScale));
        detachAndFree(sinker);
    }
}

TEST_F(SinkAndSwapTest, ARevivedActorStandsUpAtOnceAndTheSinkerGoes)
{
    startSink(mpRep, 2.0f, 4.0f);
    // One second into a four second sink is partway down, so the revive below has something to
    // undo.
    frame(1.0f);
    ASSERT_LT(mpRep->mHeightOffset, 0.0f);
    ASSERT_LT(mpRep->mScale, 1.0f);
    // The actor's delegate answers the revive by telling its tree.
    sendToSubtree(mpActor, false, Kiv::Solvane::CActorDelegate::kMsgCombatStateReset);
    // Checked before another frame runs: the message handler itself has to restore offset and
    // scale, not a later update.
    EXPECT_EQ(mpRep->mHeightOffset, 0.0f);
    EXPECT_EQ(mpRep->mScale, 1.0f);
    // The sinker is looked up only after a frame, since the revive marks it for destruction and
    // does not free it on the spot. The offset is read again to show that this frame did not sink
    // the actor once more.
    frame(0.1f);
    EXPECT_EQ(findChild<CActorRepDeathSinker>(mpRep), nullptr);
    EXPECT_EQ(mpRep->mHeightOffset, 0.0f);
}

TEST_F(SinkAndSwapTest, ASinkerOutsideARepresentationCountsTimeAndChangesNothing)
{
    // The parent is the actor itself, not its representation, so the sinker has nothing to move or
    // scale.
    auto* sinker = static_cast<CActorRepDeathSinker*>(createComponent(mpActor, CActorRepDeathSinker::sTypeIndex));
    ASSERT_NE(sinker, nullptr);
    sinker->start(2.0f, 1.0f);
    // Five seconds against a duration of one: time is counted, but the end is not reported without
    // a representation.
    EXPECT_FALSE(sinker->advance(5.0f)) << "never ends by itself";
    EXPECT_EQ(sinker->mElapsed, 5.0f);
    EXPECT_EQ(mpRep->mHeightOffset, 0.0f);
    sendToChildren(mpActor, Kiv::Solvane::CActorDelegate::kMsgCombatStateReset);
    // No frame has run since the message, so the component still exists and its pending flag can
    // be read.
    EXPECT_TRUE(sinker->isPendingDestroy()) << "the revive still removes it";
}

TEST_F(SinkAndSwapTest, TwoSwapsBringTheFirstLookBackWithItsEffects)
{
    auto* swap = componentAs<CClientTransformation>(createComponent(mpActor, CClientTransformation::sTypeIndex));
    ASSERT_NE(swap, nullptr);
    // Spawned without a parent: the spare look stays outside the actor's tree until a swap brings
    // it in.
    auto* spare = componentAs<CActorRep>(spawnComponent(CActorRep::sTypeIndex, nullptr));
    ASSERT_NE(spare, nullptr);
    swap->setRepresentations(mpRep, spare);
    // Two effects instead of one, so a swap that moves just the first child found would fail.
    Component* effects[2] = {createComponent(mpRep, CParticleFX::sTypeIndex),
                             createComponent(mpRep, CParticleFX::sTypeIndex)};
    ASSERT_NE(effects[0], nullptr);
    ASSERT_NE(effects[1], nullptr);
    // The argument asks for the normal look (true) or the transformed one (false). The answers
    // must stay the same across a swap, although the current and spare pointers trade places.
    EXPECT_EQ(swap->representationFor(true), mpRep) << "normal now: the current one";
    EXPECT_EQ(swap->representationFor(false), spare);

    CPlaque* plaque = CPlaque::of(mpActor);
    // The flag is set before the message, so the flag and the message's argument agree while the
    // swap is handled. The way back below keeps the same order.
    changeWorldFlags(mpActor, Kiv::Solvane::CTransformation::kFlagTransformed, true);
    sendToChildren(mpActor, Kiv::Solvane::CTransformation::kMsgFormChanging, int32_t(1));
    EXPECT_EQ(swap->mpCurrent, spare);
    EXPECT_EQ(swap->mpSpare, mpRep);
    EXPECT_EQ(spare->parent(), mpActor);
    EXPECT_EQ(mpRep->parent(), nullptr) << "the other look leaves the tree";
    for (Component* effect : effects)
        EXPECT_EQ(effect->parent(), spare) << "the effects follow the look";
    EXPECT_EQ(swap->representationFor(true), mpRep) << "transformed: the normal look is the spare";
    EXPECT_EQ(swap->representationFor(false), spare);

    // Spoils the anchor on purpose, so that the check after the second swap can pass only if the
    // swap placed the plaque again.
    if (plaque)
        plaque->mAnchorOffset = {9.0f, 9.0f, 9.0f};
    changeWorldFlags(mpActor, Kiv::Solvane::CTransformation::kFlagTransformed, false);
    sendToChildren(mpActor, Kiv::Solvane::CTransformation::kMsgFormChanging, int32_t(0));
    EXPECT_EQ(swap->mpCurrent, mpRep);
    EXPECT_EQ(swap->mpSpare, spare);
    EXPECT_EQ(mpRep->parent(), mpActor);
    EXPECT_EQ(spare->parent(), nullptr);
    for (Component* effect : effects)
        EXPECT_EQ(effect->parent(), mpRep);
    if (plaque) {
        EXPECT_FLOAT_EQ(plaque->mAnchorOffset.y, 1.5f) << "back on the \"Plaque\" locator";
    }

    // The spare one follows the actor each frame; the component frees it.
    frame(1.0f / 30.0f);
    // Both looks share one component type and so one usage count. It is read through the spare
    // before the swap component is freed and through mpRep afterwards, because the spare no longer
    // exists by then.
    const uint32_t before = Component::typeOf(spare)->used();
    detachAndFree(swap);
    EXPECT_EQ(Component::typeOf(mpRep)->used(), before - 1) << "the spare one freed at once";
}

TEST_F(SinkAndSwapTest, WithoutASpareOrAnActorTheSwapIsIgnored)
{
    auto* swap = componentAs<CClientTransformation>(createComponent(mpActor, CClientTransformation::sTypeIndex));
    ASSERT_NE(swap, nullptr);
    // A null spare leaves nothing to swap in, so the message must keep the current look and its
    // parent.
    swap->setRepresentations(mpRep, nullptr);
    sendToChildren(mpActor, Kiv::Solvane::CTransformation::kMsgFormChanging, int32_t(1));
    EXPECT_EQ(swap->mpCurrent, mpRep);
    EXPECT_EQ(mpRep->parent(), mpActor);
    // There is no check after this frame: it passes when the update gets through with a null
    // spare.
    frame(1.0f / 30.0f);
}
