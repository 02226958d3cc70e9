// The game's plaque attachments: the buff counter under the game's type,
// the ping marker and its fade, the platform-family icon, and the plaque's
// slots and placements.
#include "Client/Components/CPingPlaqueAttachment.h"
#include "Client/Components/CPlatformFamilyPlaqueIcon.h"
#include "Client/Components/GameBuffCounterPlaque.h"
#include "Client/Components/PingMarkerAttachment.h"

#include "Common/Components/CPlayerInfo.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Client/Tests/PlaqueFixture.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Kiv::Gameplay;
namespace S = Kiv::Solvane;

namespace {

// Each fixture test runs on a scene with one actor, adds a component under that actor or its
// plaque, drives it by hand or by frames, and reads back the plaque's slot list and placements.
// Components and nodes are compared by address, because the plaque lists the very control or
// marker a component owns. A component's removal is checked after a further frame, not straight
// after destroy. The byte arithmetic of the marker's alpha needs no actor, so that one test runs
// without the fixture.
Kiv::Testing::TestActor figure()
{
    Kiv::Testing::TestActor actor;
    actor.name = "AttachmentFigure";
    actor.locators.push_back({"Plaque", {}, {0.0f, 1.5f, 0.0f}, {0.0f, 0.0f, 0.0f}});
    return actor;
}

class PlaqueAttachmentsTest : public Kiv::Testing::PlaqueTest {
protected:
    void SetUp() override
    {
        PlaqueTest::SetUp();
        Kiv::Testing::SceneRole role;
        mpScene = std::make_unique<Kiv::Testing::ActorScene>(std::vector<Kiv::Testing::TestActor>{figure()}, role);
        // A fatal failure here or below ends SetUp and keeps the test body from running, though
        // TearDown still runs, so TearDown must cope with members that were not filled in.
        ASSERT_TRUE(mpScene->loaded());
        mpActor = mpScene->spawnStandard("AttachmentFigure", {0.0f, 0.0f, -2.0f}, {0, 0, 1});
        ASSERT_NE(mpActor, nullptr);
        mpPlaque = CPlaque::of(mpActor);
        ASSERT_NE(mpPlaque, nullptr);
    }
    void TearDown() override
    {
        // The scene was built after the base set-up, so it goes before the base tears down.
        mpScene.reset();
        PlaqueTest::TearDown();
    }
    void frame(float dt)
    {
        mpScene->advance(dt);
        updateWorld();
    }
    // The class to create comes from T's own type index, so the same call serves game and engine
    // types. Callers assert the result before using it.
    template <class T>
    T* add(Component* parent)
    {
        return componentAs<T>(createComponent(parent, T::sTypeIndex));
    }

    // Owns the scene; the two pointers below are plain references into it. A test that destroys
    // the plaque has to look it up again with CPlaque::of instead of using mpPlaque.
    std::unique_ptr<Kiv::Testing::ActorScene> mpScene;
    CActor* mpActor = nullptr;
    CPlaque* mpPlaque = nullptr;
};

} // namespace

TEST_F(PlaqueAttachmentsTest, TheGamesCounterIsItsOwnTypeAboveThePlaque)
{
    auto* counter = add<S::CBuffCounterPlaque>(mpActor);
    ASSERT_NE(counter, nullptr);
    // Game and engine classes share a name but not a type index, so a lookup for the engine's
    // counter must miss the game's.
    EXPECT_NE(S::CBuffCounterPlaque::sTypeIndex, CBuffCounterPlaque::sTypeIndex);
    EXPECT_EQ(findChild<CBuffCounterPlaque>(mpActor), nullptr) << "not found as the engine's";
    counter->setUpVariable(7, 9);
    EXPECT_EQ(counter->mBuffId, 7u);
    EXPECT_EQ(counter->mVariableHash, 9u);
    EXPECT_EQ(counter->mControl.mStyleId, Kiv::Base::hashFnv1a("plaqueattachment_solvane_buffcounter_default"));
    EXPECT_TRUE(counter->mControl.hasFlag(Kiv::Composite::kNodePositionByAnchor));
    EXPECT_EQ(mpPlaque->attachment(0), &counter->mControl);
    EXPECT_EQ(mpPlaque->placementOf(&counter->mControl), CPlaque::kPlaceAbove);
    frame(1.0f / 30.0f);
    EXPECT_EQ(counter->mControl.count, 0) << "no such buff: 0";
    counter->destroy(0);
    frame(1.0f / 30.0f);
    EXPECT_EQ(mpPlaque->attachmentCount(), 0u) << "the release takes the control off";
}

TEST_F(PlaqueAttachmentsTest, WithFourSlotsTakenTheCounterUpdatesDetached)
{
    // These nodes live on the stack while the plaque lives until TearDown, so they are taken off
    // again at the end of the test.
    Kiv::Composite::Node taken[4];
    for (Kiv::Composite::Node& node : taken)
        mpPlaque->addAttachment(&node, CPlaque::kPlaceLeft);
    auto* counter = add<S::CBuffCounterPlaque>(mpActor);
    ASSERT_NE(counter, nullptr);
    counter->setUpFirstCounter(5);
    // The fifth attachment finds no slot and stays without a parent, yet the following frame must
    // still update its count.
    EXPECT_FALSE(counter->mControl.hasParent());
    frame(1.0f / 30.0f);
    EXPECT_EQ(counter->mControl.count, 0);
    counter->destroy(0);
    frame(1.0f / 30.0f);
    EXPECT_EQ(mpPlaque->attachmentCount(), 4u) << "the others stay";
    for (Kiv::Composite::Node& node : taken)
        mpPlaque->removeAttachment(&node);
}

TEST_F(PlaqueAttachmentsTest, WithoutAPlaqueSetUpStillWorksAndReleaseDoesNothing)
{
    mpPlaque->destroy(0);
    frame(1.0f / 30.0f);
    // Confirms the plaque is really gone; otherwise the two components below would simply attach
    // to it.
    ASSERT_EQ(CPlaque::of(mpActor), nullptr);
    auto* counter = add<S::CBuffCounterPlaque>(mpActor);
    auto* ping = add<S::CPingPlaqueAttachment>(mpActor);
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(ping, nullptr);
    counter->setUpSecondCounter(3);
    ping->setUp();
    EXPECT_EQ(counter->mBuffId, 3u);
    EXPECT_EQ(counter->mbSecondCounter, 1);
    EXPECT_FALSE(counter->mControl.hasParent());
    EXPECT_FALSE(ping->mMarker.hasParent());
    counter->destroy(0);
    ping->destroy(0);
    // There is nothing left to compare: running the releases through a frame without a plaque is
    // itself the check.
    frame(1.0f / 30.0f);
}

TEST_F(PlaqueAttachmentsTest, APingMarkerStandsBelowForFiveSecondsFadingInTheLast)
{
    auto* ping = add<S::CPingPlaqueAttachment>(mpActor);
    ASSERT_NE(ping, nullptr);
    ping->setUp();
    EXPECT_EQ(mpPlaque->attachment(0), &ping->mMarker);
    EXPECT_EQ(mpPlaque->placementOf(&ping->mMarker), CPlaque::kPlaceBelow);
    EXPECT_EQ(ping->mMarker.mImage.mpParent, &ping->mMarker) << "the image draws it";
    EXPECT_EQ(ping->mMarker.mImage.mAnchor.x, 0.5f);
    struct Step {
        float mAdvance;
        uint8_t mAlpha;
        bool mbAlive;
    };
    // The steps add up to 3, 4.5, 4.75 and 5.25 seconds. With 0.5 s left the alpha is 0.5 * 255 =
    // 127.5, cut to 127; with 0.25 s left it is 63.75, cut to 63. The last row's alpha is not
    // compared, since the marker has ended by then.
    const Step steps[] = {{3.0f, 255, true}, {1.5f, 127, true}, {0.25f, 63, true}, {0.5f, 0, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.mAdvance);
        // Called directly rather than through frame(), so that exactly the step's time passes.
        const bool ended = ping->advance(step.mAdvance);
        EXPECT_EQ(ended, !step.mbAlive);
        if (step.mbAlive) {
            EXPECT_EQ(ping->mMarker.alpha(), step.mAlpha);
        }
    }
    ping->destroy(0);
    frame(1.0f / 30.0f);
    EXPECT_EQ(mpPlaque->attachmentCount(), 0u);
    EXPECT_EQ(findChild<S::CPingPlaqueAttachment>(mpActor), nullptr);
}

TEST_F(PlaqueAttachmentsTest, APingAttachmentRemovesItselfAfterFiveSecondsOfFrames)
{
    auto* ping = add<S::CPingPlaqueAttachment>(mpActor);
    ASSERT_NE(ping, nullptr);
    ping->setUp();
    // 40 frames of 0.1 s make 4 s, and the 12 below bring it to 5.2 s. The extra 0.2 s leaves room
    // for rounding in the summed steps. Nothing here calls destroy: the component has to go by
    // itself.
    for (int i = 0; i < 4 * 10; ++i)
        frame(0.1f);
    EXPECT_EQ(findChild<S::CPingPlaqueAttachment>(mpActor), ping) << "alive after 4 s";
    for (int i = 0; i < 12; ++i)
        frame(0.1f);
    EXPECT_EQ(findChild<S::CPingPlaqueAttachment>(mpActor), nullptr) << "gone after 5 s";
    EXPECT_EQ(mpPlaque->attachmentCount(), 0u);
}

TEST(PingMarkerAttachmentTest, AlphaIsTheTruncatedByteOfTheClampedValue)
{
    S::PingMarkerAttachment marker("marker");
    const struct {
        float mAlpha;
        // Truncated, not rounded: 0.999 * 255 = 254.745 gives 254. Values outside 0 to 1 are
        // clamped first, and NaN counts as 0.
        uint8_t mByte;
    } cases[] = {{0.999f, 254}, {1.0f, 255}, {0.5f, 127}, {0.0f, 0}, {-1.0f, 0}, {2.0f, 255}, {std::nanf(""), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mAlpha);
        marker.setAlpha(c.mAlpha);
        EXPECT_EQ(marker.alpha(), c.mByte);
    }
    // The other flag bits stay.
    const uint32_t others = marker.mImage.mFlags & ~(Kiv::Composite::kNodeAlphaMask | Kiv::Composite::kNodeWorldDirty);
    marker.setAlpha(0.25f);
    // The alpha bits and the world-dirty bit are left out of the comparison. The last case left
    // alpha at 0, so setting 0.25 does rewrite the byte.
    EXPECT_EQ(marker.mImage.mFlags & ~(Kiv::Composite::kNodeAlphaMask | Kiv::Composite::kNodeWorldDirty), others);
}

TEST_F(PlaqueAttachmentsTest, ThePlatformIconIsHiddenOnThisDevice)
{
    auto* icon = add<CPlatformFamilyPlaqueIcon>(mpPlaque);
    ASSERT_NE(icon, nullptr);
    auto* info = add<S::CPlayerInfo>(mpActor);
    ASSERT_NE(info, nullptr);
    info->mPlatformFamily = 1;
    mpPlaque->setIconVisible(true);
    for (const uint32_t family : {0u, 1u, 2u, 3u, 200u}) {
        SCOPED_TRACE(family);
        // Shown again before each mode, so that a hidden icon afterwards is the work of
        // setIconMode and not left over from the previous pass.
        mpPlaque->setIconVisible(true);
        icon->setIconMode(family);
        EXPECT_FALSE(static_cast<const Kiv::Composite::Node&>(mpPlaque->mWidget.mIcon).hasFlag(Kiv::Composite::kNodeVisible));
        EXPECT_EQ(mpPlaque->mWidget.mIcon.getSize().x, 45.0f);
    }
    mpPlaque->setIconVisible(true);
    sendToSubtree(mpActor, false, CPlatformFamilyPlaqueIcon::kMsgPlatformFamily, uint32_t(0));
    // The loop left the mode at 200, so a 0 here proves that the message sent at the actor reached
    // the icon under the plaque.
    EXPECT_EQ(icon->mIconMode, 0u);
    EXPECT_FALSE(static_cast<const Kiv::Composite::Node&>(mpPlaque->mWidget.mIcon).hasFlag(Kiv::Composite::kNodeVisible));
}

TEST_F(PlaqueAttachmentsTest, PlacementsFollowTheirSlotsAsTheyCloseUp)
{
    Kiv::Composite::Node nodes[3];
    mpPlaque->addAttachment(&nodes[0], CPlaque::kPlaceLeft);
    mpPlaque->addAttachment(&nodes[1], CPlaque::kPlaceBelow);
    mpPlaque->addAttachment(&nodes[2], 99);
    EXPECT_EQ(mpPlaque->placementOf(&nodes[2]), CPlaque::kPlaceAbove) << "an unknown placement: above";
    mpPlaque->removeAttachment(&nodes[0]);
    // The second node moves from slot 1 to slot 0 and must bring its own placement along; a
    // placement left behind with the slot would read as left.
    EXPECT_EQ(mpPlaque->attachment(0), &nodes[1]);
    EXPECT_EQ(mpPlaque->placementOf(&nodes[1]), CPlaque::kPlaceBelow);
    // A node that is not attached reads the same as one placed above, so placementOf cannot tell
    // whether a node is attached.
    EXPECT_EQ(mpPlaque->placementOf(&nodes[0]), CPlaque::kPlaceAbove) << "not attached";
    mpPlaque->removeAttachment(&nodes[1]);
    mpPlaque->removeAttachment(&nodes[2]);
}
