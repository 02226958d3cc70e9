// The damage flash on the fake clock: no flash for no damage, the rise to
// 0.9 in a fifteenth of a second and the eased fade-out, a second hit
// restarting from the current alpha, a relayout that stays with the node,
// and the host trace's lines of the hits and the alpha.
#include "Client/Views/HUD/HUDVignetteFlash.h"
#include "Client/App/HostHooks.h"
#include "KivBase/Events/EventBus.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivGameplay/Common/Actions/ActionPostReceiveDamage.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivUI/Controls/Image.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Gameplay::ActionPostReceiveDamage;

class VignetteFlashTest : public ::testing::Test {
protected:
    static void hit(float amount)
    {
        Kiv::Gameplay::DamageRecord record;
        record.mResult[0] = amount;
        Kiv::Base::gGameEventBus.publish(ActionPostReceiveDamage::kEventReceiveDamage, &record);
    }
    // The image's alpha, 0..1.
    float alpha() const { return float(mFlash.image()->getAlpha()) / 255.0f; }
    // One frame of the seconds.
    void advance(float seconds) { mHarness.step(1, 1.0f / seconds); }

    Kiv::Testing::UiHarness mHarness{640, 360};
    HUDVignetteFlash mFlash;
};

TEST_F(VignetteFlashTest, TheImageIsSetUpTransparentAndRed)
{
    Kiv::UI::Image* image = mFlash.image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mpParent, &mFlash);
    EXPECT_EQ(image->getAlpha(), 0);
    EXPECT_TRUE(image->isVisible());
    EXPECT_EQ(image->getLayoutFlags(), HUDVignetteFlash::kImageLayoutFlags);
    EXPECT_EQ(image->resizeMode(), HUDVignetteFlash::kImageSizeMode);
    EXPECT_EQ(image->mFlags >> 13 & 7u, 1u);
}

TEST_F(VignetteFlashTest, NoDamageNoFlash)
{
    mHarness.add(mFlash);
    for (float amount : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(amount);
        hit(amount);
        EXPECT_FALSE(mFlash.image()->hasActions());
        advance(0.05f);
        EXPECT_EQ(mFlash.image()->getAlpha(), 0);
    }
    mFlash.removeFromParent(false);
}

TEST_F(VignetteFlashTest, AHitRisesToNineTenthsThenFadesOutEased)
{
    mHarness.add(mFlash);
    hit(12.0f);
    advance(HUDVignetteFlash::kFlashSeconds);
    EXPECT_NEAR(alpha(), 0.9f, 1.0f / 255.0f);
    advance(0.175f);
    // The alpha is held in a byte: the fade starts from 229 / 255.
    EXPECT_NEAR(alpha(), 0.675f, 2.0f / 255.0f) << "0.9 - 0.9 x (1/2)^2";
    advance(0.175f);
    EXPECT_EQ(mFlash.image()->getAlpha(), 0);
    advance(0.1f);
    EXPECT_FALSE(mFlash.image()->hasActions());
    mFlash.removeFromParent(false);
}

TEST_F(VignetteFlashTest, ASecondHitRestartsFromTheCurrentAlpha)
{
    mHarness.add(mFlash);
    hit(3.0f);
    advance(HUDVignetteFlash::kFlashSeconds);
    advance(0.1f - HUDVignetteFlash::kFlashSeconds);
    const float before = alpha();
    EXPECT_LT(before, 0.9f);
    EXPECT_GT(before, 0.8f);
    hit(3.0f);
    // Halfway through the rise: halfway from the current alpha to 0.9.
    advance(HUDVignetteFlash::kFlashSeconds / 2.0f);
    EXPECT_NEAR(alpha(), before + (0.9f - before) / 2.0f, 1.5f / 255.0f);
    advance(HUDVignetteFlash::kFlashSeconds / 2.0f);
    EXPECT_NEAR(alpha(), 0.9f, 1.0f / 255.0f);
    advance(HUDVignetteFlash::kFadeSeconds);
    EXPECT_EQ(mFlash.image()->getAlpha(), 0);
    mFlash.removeFromParent(false);
}

TEST_F(VignetteFlashTest, ARelayoutNeverReachesTheParent)
{
    C::LayoutNode parent;
    parent.addChild(&mFlash, false);
    parent.clearLayoutRequest();
    mFlash.clearLayoutRequest();
    for (bool force : {false, true}) {
        mFlash.invalidateLayout(force);
        EXPECT_TRUE(mFlash.isLayoutRequested());
        EXPECT_FALSE(parent.isLayoutRequested()) << force;
    }
    mFlash.removeFromParent(false);
}

TEST_F(VignetteFlashTest, TheFlashLeavesTheGameBusWhenItGoes)
{
    const uint32_t key = ActionPostReceiveDamage::kEventReceiveDamage;
    const uint32_t before = Kiv::Base::gGameEventBus.find(key)->mCount;
    {
        HUDVignetteFlash other;
        EXPECT_EQ(Kiv::Base::gGameEventBus.find(key)->mCount, before + 1);
    }
    EXPECT_EQ(Kiv::Base::gGameEventBus.find(key)->mCount, before);
    hit(1.0f); // ASan: no stale subscriber
}

std::vector<std::string> gVignetteTraced;

TEST_F(VignetteFlashTest, TheHostTraceHearsEachHitAndEveryChangeOfAlpha)
{
    const HostHooks saved = getHostHooks();
    HostHooks hooks;
    hooks.mpTrace = [](const char* line) { gVignetteTraced.emplace_back(line); };
    setHostHooks(hooks);
    gVignetteTraced.clear();
    mHarness.add(mFlash);
    advance(0.05f);
    advance(0.05f);
    hit(0.0f);
    hit(12.0f);
    advance(HUDVignetteFlash::kFlashSeconds);
    advance(0.175f);
    advance(0.175f);
    advance(0.1f);
    setHostHooks(saved);
    mFlash.removeFromParent(false);
    // The transparent image once, the hit (none for no damage), the top of
    // the rise (0.9 of 255 in a byte), halfway through the eased fade
    // (229 x 3/4 = 171.75, in a byte) and transparent again.
    const std::vector<std::string> expected = {"vignette alpha 0", "vignette flash damage 12.0 from alpha 0",
                                               "vignette alpha 229", "vignette alpha 171", "vignette alpha 0"};
    EXPECT_EQ(gVignetteTraced, expected);
}

TEST_F(VignetteFlashTest, WithoutTheHostTraceNothingIsTraced)
{
    gVignetteTraced.clear();
    mHarness.add(mFlash);
    hit(5.0f);
    advance(HUDVignetteFlash::kFlashSeconds);
    mFlash.removeFromParent(false);
    EXPECT_TRUE(gVignetteTraced.empty());
}

} // namespace
} // namespace Kiv::Solvane
