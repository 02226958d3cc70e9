// The reward ceremony over its shipped layouts: the ten entries and anchors
// and the tuning values it reads, the pushed icon and caption inside each
// entry, the entries transparent until their turn, and a whole
// ceremony run by the layout's own opening and closing animations.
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
    RewardCeremonyLayoutTest()
        : HudMarkupTest({"UI/Layouts/RewardCeremony/RewardCeremony.xaml",
                         "UI/Layouts/RewardCeremony/RewardCeremonyEntry.xaml"},
                        {})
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

} // namespace
} // namespace Kiv::Solvane
