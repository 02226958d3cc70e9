// The victory screen as a player sees it at the end of a run, from the
// layouts the game ships with its English texts, drawn on the device and
// compared with its golden byte for byte, whatever the number of rasteriser
// threads: Zevrakin's run with a page of five powers, two modifiers, the
// slot powers and the artifact, once with the stats page shown and once
// with the description panel opened beside the second power.
#include "Client/App/SolvaneClientLocalization.h"
#include "Client/Views/EndRunVictory/EndRunListener.h"
#include "Client/Views/EndRunVictory/EndRunVictoryVC.h"
#include "Client/Views/EndRunVictory/EndRunVictoryWidget.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivUIML/Core/MarkupEvents.h"
#include "Testing/RenderHarness.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/ShippedMarkupStage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;

constexpr float kWidth = float(Kiv::Testing::ShippedMarkupStage::kWidth);
constexpr float kHeight = float(Kiv::Testing::ShippedMarkupStage::kHeight);
// Design points per pixel, near the phone's canvas.
constexpr float kScale = 0.3125f;

class QuietListener : public EndRunListener {
public:
    void refreshView() override {}
    void close() override {}
    void previousPowerPage() override {}
    void nextPowerPage() override {}
    void previousModifierPage() override {}
    void nextModifierPage() override {}
    void previousPlayer() override {}
    void nextPlayer() override {}
    void refreshStats() override {}
    void statsClosed() override {}
    void back() override {}
};

RunDetailsPowerEntry power(const char* name, const char* icon, uint32_t category, uint32_t level)
{
    RunDetailsPowerEntry entry;
    entry.mName = Kiv::Base::WString(name);
    entry.mAtlas = "build://Icons.atlas";
    entry.mIcon = icon;
    entry.mDescription = Kiv::Base::WString("Strikes the nearest foe for [GOLD]12[/GOLD] damage.");
    entry.mCategory = category;
    entry.mLevel = level;
    return entry;
}

RunDetailsModifierEntry modifier(const char* name, const char* icon)
{
    RunDetailsModifierEntry entry;
    entry.mName = Kiv::Base::WString(name);
    entry.mAtlas = "build://Icons.atlas";
    entry.mIcon = icon;
    return entry;
}

class EndRunGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        C::Scheduler::create();
        C::createPostedTaskList();
        ASSERT_NO_FATAL_FAILURE(mStage.setUp());
        // The shipped atlases and textures, for the item icons.
        Kiv::Testing::serveShippedPictures(*mStage.harness().textures());
        Kiv::Base::Localization::init();
        SolvaneClientLocalization::load(Kiv::Base::kLanguageEnglish);
        mpView = std::make_unique<EndRunVictoryVC>();
        ASSERT_NE(mpView->document(), nullptr);
        mpView->setOwner(&mListener);
        mpView->showPowerPage({power("Fire Lance", "DragonCoin", 3, 2), power("Tide Call", "DreamerCoin", 5, 1),
                               power("Scrap Shot", "CURRENCY_SCRAP_MED", 1, 3), power("Quell", "QuellSynID", 2, 1),
                               power("Glow Ward", "Icon_ArtifactChest", 4, 2)});
        mpView->showModifierPage({modifier("Fog", "QuellSynID"), modifier("Haste", "DreamerCoin")});
        mpView->showSlotPowers({{0, power("Fire Lance", "DragonCoin", 3, 2)}, {2, power("Quell", "QuellSynID", 2, 1)}});
        mpView->showArtifact(modifier("Manhole Cover", "Icon_ArtifactChest"));
        int32_t counts[EndRunVictoryVC::kCurrencyCount];
        for (uint32_t i = 0; i < EndRunVictoryVC::kCurrencyCount; ++i)
            counts[i] = int32_t(10 * (i + 1));
        mpView->setCurrencyValues(counts);
        mpView->setTimeInGame("1 h 2 min 5 s");
        mpView->setPlayerInfo(Kiv::Base::WString("alias"), 1, 1);
    }
    void TearDown() override
    {
        if (mpView && mpView->getView())
            mpView->getView()->removeFromParent(false);
        mpView.reset();
        Kiv::Base::Localization::shutdown();
        mStage.tearDown();
        C::destroyPostedTaskList();
        C::Scheduler::destroy();
    }
    void place()
    {
        C::LayoutNode& node = *mpView->getView();
        node.setSize(kWidth / kScale, kHeight / kScale);
        node.setScale({kScale, kScale});
        node.setPosition({kWidth / 2.0f, kHeight / 2.0f});
        mStage.harness().add(node);
        mStage.harness().step(2, 60.0f);
    }
    void send(const char* name)
    {
        Kiv::UI::MarkupEvent event(C::eventIdFromName(name), Kiv::Base::String(), nullptr);
        mpView->getView()->sendEvent(event, false);
    }
    std::string snapshot(const char* golden)
    {
        const Kiv::Testing::RgbaImage image = mStage.harness().snapshot();
        if (image.rgba.empty())
            return "no image";
        return Kiv::Testing::matchOrWriteGolden(image, golden, true);
    }

    Kiv::Testing::ShippedMarkupStage mStage;
    QuietListener mListener;
    std::unique_ptr<EndRunVictoryVC> mpView;
};

TEST_F(EndRunGoldenTest, TheVictoryScreenWithItsStatsPage)
{
    place();
    send("onViewStatsButtonClicked");
    mStage.harness().step(30, 60.0f);
    ASSERT_TRUE(mpView->isHideStatsButtonShown());
    EXPECT_EQ(snapshot("ui/end-run-victory"), "");
}

TEST_F(EndRunGoldenTest, TheDescriptionBesideTheSecondPower)
{
    place();
    mpView->onItemSelected(*mpView->powerWidgets()[1]);
    mStage.harness().step(30, 60.0f);
    ASSERT_TRUE(mpView->isDescriptionOpen());
    EXPECT_EQ(snapshot("ui/end-run-description"), "");
}

} // namespace
} // namespace Kiv::Solvane
