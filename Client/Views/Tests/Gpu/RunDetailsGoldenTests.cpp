// The run details screen as a player sees it in the middle of a run, from
// the layouts the game ships with its English texts, in the HUD status room
// (the game's world with its packed data, the two heroes of its players),
// drawn on the device and compared with its goldens byte for byte, whatever
// the number of rasteriser threads: Praxton's record with thirteen powers,
// seven modifiers, two slot powers and the artifact, his health on the
// segmented bar; and the same screen with the description panel open on a
// power, its details box shown and a tooltip over the screen.
#include "Client/Views/RunDetails/RunDetailsMC.h"
#include "Client/Views/RunDetails/RunDetailsVC.h"
#include "Client/Views/RunDetails/RunDetailsWidget.h"
#include "Client/Views/Store/RewardsDetailWidget.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/RewardHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivBase/Components/Component.h"
#include "KivUI/Events/TooltipRequestEvent.h"
#include "KivUIML/Core/MarkupEvents.h"
#include "Testing/RenderHarness.h"
#include "Testing/Scenarios/HudStatusRoom.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
using Kiv::Testing::HudStatusRoom;

constexpr float kScale = 0.3125f;

S::RunDetailsPowerEntry power(const char* name, const char* icon, uint32_t category, uint32_t level)
{
    S::RunDetailsPowerEntry entry;
    entry.mName = Kiv::Base::WString(name);
    entry.mAtlas = "build://Icons.atlas";
    entry.mIcon = icon;
    entry.mDescription = Kiv::Base::WString("Strikes the nearest foe for [GOLD]12[/GOLD] damage.");
    entry.mCategory = category;
    entry.mLevel = level;
    return entry;
}

S::RunDetailsModifierEntry modifier(const char* name, const char* icon, uint32_t duration)
{
    S::RunDetailsModifierEntry entry;
    entry.mName = Kiv::Base::WString(name);
    entry.mAtlas = "build://Icons.atlas";
    entry.mIcon = icon;
    entry.mDescription = Kiv::Base::WString("Foes move more slowly.");
    entry.mDuration = duration;
    return entry;
}

class RunDetailsGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpRoom = std::make_unique<HudStatusRoom>(mTrace, true, std::vector<HudStatusRoom::Spot>{},
                                                 Kiv::Testing::HudRoomScreen{512, 256, true});
        ASSERT_TRUE(mpRoom->ready) << mpRoom->textureError;
        Kiv::Testing::serveShippedPictures(*mpRoom->harness.textures());
    }
    void TearDown() override
    {
        if (mpScreen && mpScreen->view() && mpScreen->view()->getView() && mpScreen->view()->getView()->hasParent())
            mpScreen->view()->getView()->removeFromParent(false);
        mpScreen.reset();
        mpRoom.reset();
    }
    // The screen opened on the local player without pausing, his record
    // given a full run's powers and modifiers, shown at the phone's scale.
    S::RunDetailsMC& open()
    {
        mpScreen = std::make_unique<S::RunDetailsMC>();
        S::RunDetailsMC& screen = *mpScreen;
        EXPECT_NE(screen.view()->document(), nullptr);
        // The two heroes of the room's players, tagged as the screen finds
        // player actors; the record of the host's hero is shown first.
        G::CActor* host = mpRoom->cast.find("Praxton");
        G::CActor* peer = mpRoom->cast.find("Kettlejaw");
        EXPECT_NE(host, nullptr);
        EXPECT_NE(peer, nullptr);
        for (G::CActor* hero : {host, peer})
            if (hero)
                G::Component::setFlags(hero, S::RunDetailsMC::kPlayerActorTag, true);
        screen.show(false, host);
        EXPECT_EQ(screen.players().size(), 2u);
        S::RunDetailsPlayer* record = screen.currentRecord();
        EXPECT_NE(record, nullptr);
        if (!record)
            return screen;
        const char* icons[] = {"DragonCoin", "DreamerCoin", "CURRENCY_SCRAP_MED", "QuellSynID", "Icon_ArtifactChest"};
        record->mPowers.clear();
        for (uint32_t i = 0; i < 13; ++i)
            record->mPowers.push_back(power(i == 1 ? "Tide Call" : "Fire Lance", icons[i % 5], 1 + i % 9, 1 + i % 3));
        // The second power's reward lists two tips: its details.
        mTips[0] = Tip{nullptr, "CURRENCY_SCRAP_DESCRIPTION", nullptr};
        mTips[1] = Tip{nullptr, "CURRENCY_DRAGONCOIN_DESCRIPTION", nullptr};
        mTipList[0] = &mTips[0];
        mTipList[1] = &mTips[1];
        mTipList[2] = nullptr;
        const void* list = mTipList;
        std::memcpy(mReward + S::RewardLayout::kTooltips, &list, sizeof list);
        record->mPowers[1].mReward = S::RewardDefinitionView(mReward);
        record->mModifiers.clear();
        for (uint32_t i = 0; i < 7; ++i)
            record->mModifiers.push_back(modifier("Fog", icons[(i + 3) % 5], i % 4));
        record->mPowerSlots = {{0, power("Fire Lance", "DragonCoin", 3, 2)}, {2, power("Quell", "QuellSynID", 2, 1)}};
        record->mArtifact = modifier("Manhole Cover", "Icon_ArtifactChest", 0);
        record->mMaxHealth = 120;
        record->mHealth = 78;
        record->mbIsLocalPlayer = 1;
        record->mTimeText = "65 min 3 s";
        screen.refresh();
        C::LayoutNode& node = *screen.view()->getView();
        node.setSize(512.0f / kScale, 256.0f / kScale);
        node.setScale({kScale, kScale});
        node.setPosition({256.0f, 128.0f});
        mpRoom->harness.add(node);
        mpRoom->frames(mTrace, 2);
        return screen;
    }
    std::string snapshot(const char* golden)
    {
        const Kiv::Testing::RgbaImage image = mpRoom->harness.snapshot();
        return image.rgba.empty() ? "no image" : Kiv::Testing::matchOrWriteGolden(image, golden, true);
    }

    struct Tip {
        const char* mpTitle;
        const char* mpBody;
        const void* mpVariables;
    };
    static_assert(sizeof(Tip) == S::RewardTooltipLayout::kSize);

    Kiv::Testing::ScenarioTrace mTrace;
    std::unique_ptr<HudStatusRoom> mpRoom;
    std::unique_ptr<S::RunDetailsMC> mpScreen;
    alignas(8) unsigned char mReward[S::RewardLayout::kSize] = {};
    Tip mTips[2] = {};
    const void* mTipList[3] = {};
};

TEST_F(RunDetailsGoldenTest, ALocalPlayersRunWithItsHealthBar)
{
    S::RunDetailsMC& screen = open();
    mpRoom->frames(mTrace, 12);
    ASSERT_NE(screen.shownPowersPage(), nullptr);
    EXPECT_EQ(screen.shownPowersPage()->size(), 12u);
    ASSERT_NE(screen.shownModifiersPage(), nullptr);
    EXPECT_EQ(screen.shownModifiersPage()->size(), 6u);
    EXPECT_TRUE(screen.acceptsInput());
    EXPECT_TRUE(screen.view()->isSidePanelButtonActive("SidePanelLeftButton"));
    EXPECT_EQ(snapshot("ui/run-details"), "");
}

TEST_F(RunDetailsGoldenTest, TheDescriptionOfAPowerWithItsDetailsAndATooltip)
{
    S::RunDetailsMC& screen = open();
    S::RunDetailsVC& view = *screen.view();
    S::RunDetailsWidget* widget = view.powerWidget(1);
    ASSERT_NE(widget, nullptr);
    view.selectWidget(*widget);
    ASSERT_TRUE(view.description().descriptionShown());
    view.onInfoClicked();
    EXPECT_TRUE(view.description().detailsShown());
    // A tooltip over the last modifier.
    S::RunDetailsWidget* anchor = view.modifierWidget(5);
    ASSERT_NE(anchor, nullptr);
    Kiv::UI::TooltipRequestEvent request(Kiv::Base::WString("Deals more damage to slowed foes."), anchor->getView(),
                                         7, Kiv::UI::TooltipRequestEvent::kChooseSide, false);
    view.getView()->sendEvent(request, false);
    EXPECT_TRUE(view.isTooltipHidePending());
    mpRoom->frames(mTrace, 12);
    EXPECT_EQ(snapshot("ui/run-details-description"), "");
}

} // namespace
