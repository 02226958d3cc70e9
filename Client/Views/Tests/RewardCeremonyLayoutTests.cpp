// The reward ceremony over its shipped layouts: the ten entries and anchors
// and the tuning values it reads, the pushed icon and caption inside each
// entry, the entries transparent until their turn, and a whole
// ceremony run by the layout's own opening and closing animations, and the
// overlay as the in-game HUD places it.
#include "Client/Flows/InGame/InGameHUDVC.h"
#include "Client/Views/HUD/RewardCeremonyVC.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "Common/Actions/HudActions.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivUI/Controls/Label.h"
#include "Testing/RecordingAudioEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Base::WString;

std::vector<uint32_t> gClosed;
void onClosed(void*, uint32_t element, G::CActor*) { gClosed.push_back(element); }

struct PortraitLog {
    std::vector<int32_t> mSlots;
    void onEvent(C::Event& event, uint64_t) { mSlots.push_back(int32_t(event.mValue)); }
};

class RewardCeremonyLayoutTest : public Testing::HudMarkupTest {
protected:
    // The root is width x height design points.
    explicit RewardCeremonyLayoutTest(uint32_t width = 256, uint32_t height = 128)
        : HudMarkupTest({"UI/Layouts/RewardCeremony/RewardCeremony.xaml",
                         "UI/Layouts/RewardCeremony/RewardCeremonyEntry.xaml"},
                        {}, width, height)
    {
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        gClosed.clear();
        Kiv::Base::gGameEventBus.subscribe(&gClosed, kOnCloseHUDElement, &onClosed);
        mpCeremony = std::make_unique<RewardCeremonyVC>();
        mpCeremony->getView()->setSize(1920.0f, 1080.0f);
        mHarness.add(*mpCeremony);
        mpCeremony->addListener(RewardCeremonyVC::portraitEventId(RewardCeremonyVC::kKindReward),
                                C::EventHandler::member<&PortraitLog::onEvent>(&mPortraits));
    }
    void TearDown() override
    {
        Kiv::Base::gGameEventBus.unsubscribe(&gClosed, kOnCloseHUDElement);
        if (mpCeremony)
            mpCeremony->removeFromParent(false);
        mpCeremony.reset();
        HudMarkupTest::TearDown();
    }
    static Kiv::Base::Array<RewardCeremonyVC::Entry> entries(uint32_t count)
    {
        Kiv::Base::Array<RewardCeremonyVC::Entry> list;
        for (uint32_t i = 0; i < count; ++i) {
            RewardCeremonyVC::Entry* entry = list.add();
            entry->mIcon = "HudImages:currency_" + std::to_string(i);
            entry->mCaption = WString(("Reward " + std::to_string(i)).c_str());
        }
        return list;
    }
    Kiv::UI::Label* caption(uint32_t entry) const
    {
        const C::LayoutNode* node = mpCeremony->entryElements()[entry];
        for (C::Node* child = node ? node->mpFirstChild : nullptr; child; child = child->mpNextSibling)
            if (auto* label = findLabel(child))
                return label;
        return nullptr;
    }
    static Kiv::UI::Label* findLabel(C::Node* node)
    {
        if (auto* label = dynamic_cast<Kiv::UI::Label*>(node))
            return label;
        for (C::Node* child = node->mpFirstChild; child; child = child->mpNextSibling)
            if (auto* label = findLabel(child))
                return label;
        return nullptr;
    }

    std::unique_ptr<RewardCeremonyVC> mpCeremony;
    PortraitLog mPortraits;
};

TEST_F(RewardCeremonyLayoutTest, HoldsTenEntriesInTheirAnchorsAndItsTuning)
{
    ASSERT_EQ(mpCeremony->entryElements().count(), RewardCeremonyVC::kMaxEntries);
    ASSERT_EQ(mpCeremony->anchorElements().count(), RewardCeremonyVC::kMaxEntries);
    for (uint32_t i = 0; i < RewardCeremonyVC::kMaxEntries; ++i) {
        const C::Node* entry = mpCeremony->entryElements()[i];
        bool inAnchor = false;
        for (const C::Node* up = entry->mpParent; up; up = up->mpParent)
            inAnchor |= up == mpCeremony->anchorElements()[i];
        EXPECT_TRUE(inAnchor) << i;
    }
    EXPECT_FLOAT_EQ(mpCeremony->entryFadeDuration(), 0.25f);
    EXPECT_FLOAT_EQ(mpCeremony->portraitMoveDuration(), 0.35f);
    EXPECT_FLOAT_EQ(mpCeremony->portraitEndScale(), 0.1f);
    EXPECT_EQ(mpCeremony->ceremonySound(), "event:/UI/HUD/RewardCeremony");
    EXPECT_EQ(mpCeremony->rewardSound(), "event:/UI/HUD/RewardCeremony");
}

TEST_F(RewardCeremonyLayoutTest, ARunOpensFadesFliesAndClosesThroughTheLayoutsAnimations)
{
    Kiv::Testing::RecordingAudioEngine audio;
    ASSERT_TRUE(mpCeremony->showRewards(entries(3)));
    EXPECT_TRUE(mpCeremony->isOverlayShown());
    for (uint32_t i = 0; i < 3; ++i) {
        Kiv::UI::Label* label = caption(i);
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(label->getText().str(), "Reward " + std::to_string(i));
    }
    for (uint32_t i = 0; i < RewardCeremonyVC::kMaxEntries; ++i)
        EXPECT_EQ(mpCeremony->anchorElements()[i]->isVisible(), i < 3) << i;
    // Shown, the entries start transparent (their creation actions).
    mHarness.step(1, 60.0f);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(mpCeremony->entryElements()[i]->getAlpha(), 0) << i;

    // The opening animation (0.1 s) dispatches the fade-in: entry 2 waits
    // its 0.2 s step, still transparent, then fades in over 0.25 s.
    mHarness.step(11, 60.0f);
    EXPECT_EQ(mpCeremony->entryElements()[2]->getAlpha(), 0);
    EXPECT_GT(mpCeremony->entryElements()[0]->getAlpha(), 0);
    mHarness.step(24, 60.0f);
    EXPECT_EQ(mpCeremony->entryElements()[2]->getAlpha(), 255);
    EXPECT_EQ(mpCeremony->entryElements()[9]->getAlpha(), 0) << "an entry in a hidden anchor stays out";
    // The flights wait for the last shown entry's fade-in, not for the
    // hidden ones': 1.4 s in, all three portraits have been raised (waiting
    // for entry 9 would hold the first one back to 1.5 s).
    mHarness.step(48, 60.0f);
    EXPECT_EQ(mPortraits.mSlots.size(), 3u);

    for (uint32_t frame = 0; frame < 300 && mpCeremony->isRunning(); ++frame)
        mHarness.step(1, 60.0f);
    EXPECT_FALSE(mpCeremony->isRunning()) << "the closing animation dispatched the end";
    EXPECT_FALSE(mpCeremony->isOverlayShown());
    EXPECT_EQ(gClosed, (std::vector<uint32_t>{30}));
    EXPECT_EQ(mPortraits.mSlots, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(audio.mRequests, (std::vector<std::string>{"event event:/UI/HUD/RewardCeremony looping=0"}));
}

// The in-game HUD lays the ceremony out with its other widgets: the overlay
// (its backdrop over everything, the header and the entries in the middle)
// covers the HUD, so that nothing of it is drawn off screen. The root is
// the HUD's design size.
class RewardCeremonyInHudTest : public RewardCeremonyLayoutTest {
protected:
    RewardCeremonyInHudTest() : RewardCeremonyLayoutTest(2048, 1024) {}
};

TEST_F(RewardCeremonyInHudTest, TheOverlayCoversTheScreen)
{
    mpCeremony->removeFromParent(false);
    mpCeremony.reset();
    struct Row {
        const char* mpName;
        InGameHUDVC::InputFacts mFacts;
        bool mbCorners;
    };
    const Row rows[] = {{"touch", {8, false, true, 1, false}, false}, {"pad, corners", {1, true, false, 5, false}, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpName);
        InGameHUDVC hud;
        hud.buildLayout(row.mbCorners, row.mFacts);
        mHarness.host(hud);
        RewardCeremonyVC& ceremony = *hud.getRewardCeremony();
        ASSERT_EQ(ceremony.entryElements().count(), RewardCeremonyVC::kMaxEntries) << "the layout was not read";
        ASSERT_TRUE(ceremony.showRewards(entries(2)));
        mHarness.step(1, 60.0f);

        Kiv::Math::Vector2 screenMin, screenMax;
        hud.getPixelRect(screenMin, screenMax);
        ASSERT_GT(screenMax.x - screenMin.x, 64.0f);
        const auto expectCovers = [&](C::LayoutNode* node, const char* what) {
            ASSERT_NE(node, nullptr) << what;
            Kiv::Math::Vector2 min, max;
            node->getPixelRect(min, max);
            EXPECT_NEAR(min.x, screenMin.x, 0.5f) << what;
            EXPECT_NEAR(min.y, screenMin.y, 0.5f) << what;
            EXPECT_NEAR(max.x, screenMax.x, 0.5f) << what;
            EXPECT_NEAR(max.y, screenMax.y, 0.5f) << what;
        };
        expectCovers(ceremony.getView(), "view");
        expectCovers(ceremony.getView()->existingMember(hashFnv1a("Backdrop")), "backdrop");
        // The first entry's anchor sits inside the screen.
        Kiv::Math::Vector2 anchorMin, anchorMax;
        ceremony.anchorElements()[0]->getPixelRect(anchorMin, anchorMax);
        EXPECT_GE(anchorMin.x, screenMin.x);
        EXPECT_GE(anchorMin.y, screenMin.y);
        EXPECT_LE(anchorMax.x, screenMax.x);
        EXPECT_LE(anchorMax.y, screenMax.y);
        mHarness.unhost(hud);
    }
}

} // namespace
} // namespace Kiv::Solvane
