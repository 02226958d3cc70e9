// The end screens as a player sees them, from the layouts the game ships
// with its English texts, drawn on the device and compared with their
// goldens byte for byte, whatever the number of rasteriser threads:
// Zevrakin's run with a page of five powers, two modifiers, the slot powers
// and the artifact on the victory screen, once with the stats page shown and
// once with the description panel opened beside the second power; the same
// run on the arena's end screen with its challenge header; and the demo's
// end screen counting down after the first death.
#include "Client/App/SolvaneClientLocalization.h"
#include "Client/Views/ArenaMode/ArenaModeEndRunVC.h"
#include "Client/Views/DemoEnd/DemoEndScreenMC.h"
#include "Client/Views/EndRunVictory/EndRunListener.h"
#include "Client/Views/EndRunVictory/EndRunVictoryVC.h"
#include "Client/Views/EndRunVictory/EndRunVictoryWidget.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivBase/Events/EventBus.h"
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
    }
    void TearDown() override
    {
        if (mpPlaced)
            mpPlaced->removeFromParent(false);
        mpView.reset();
        mpDemo.reset();
        Kiv::Base::Localization::shutdown();
        mStage.tearDown();
        C::destroyPostedTaskList();
        C::Scheduler::destroy();
    }
    // The run on a victory or arena end view of the given kind.
    template <class View>
    View& openRun()
    {
        auto view = std::make_unique<View>();
        View& run = *view;
        mpView = std::move(view);
        EXPECT_NE(run.document(), nullptr);
        run.setOwner(&mListener);
        run.showPowerPage({power("Fire Lance", "DragonCoin", 3, 2), power("Tide Call", "DreamerCoin", 5, 1),
                           power("Scrap Shot", "CURRENCY_SCRAP_MED", 1, 3), power("Quell", "QuellSynID", 2, 1),
                           power("Glow Ward", "Icon_ArtifactChest", 4, 2)});
        run.showModifierPage({modifier("Fog", "QuellSynID"), modifier("Haste", "DreamerCoin")});
        run.showSlotPowers({{0, power("Fire Lance", "DragonCoin", 3, 2)}, {2, power("Quell", "QuellSynID", 2, 1)}});
        run.showArtifact(modifier("Manhole Cover", "Icon_ArtifactChest"));
        int32_t counts[EndRunVictoryVC::kCurrencyCount];
        for (uint32_t i = 0; i < EndRunVictoryVC::kCurrencyCount; ++i)
            counts[i] = int32_t(10 * (i + 1));
        run.setCurrencyValues(counts);
        run.setTimeInGame("1 h 2 min 5 s");
        run.setPlayerInfo(Kiv::Base::WString("alias"), 1, 1);
        place(*run.getView());
        return run;
    }
    void place(C::LayoutNode& node)
    {
        mpPlaced = &node;
        mStage.place(node);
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
    std::unique_ptr<DemoEndScreenMC> mpDemo;
    C::LayoutNode* mpPlaced = nullptr;
};

TEST_F(EndRunGoldenTest, TheVictoryScreenWithItsStatsPage)
{
    openRun<EndRunVictoryVC>();
    send("onViewStatsButtonClicked");
    mStage.harness().step(30, 60.0f);
    ASSERT_TRUE(mpView->isHideStatsButtonShown());
    EXPECT_EQ(snapshot("ui/end-run-victory"), "");
}

TEST_F(EndRunGoldenTest, TheDescriptionBesideTheSecondPower)
{
    openRun<EndRunVictoryVC>();
    mpView->onItemSelected(*mpView->powerWidgets()[1]);
    mStage.harness().step(30, 60.0f);
    ASSERT_TRUE(mpView->isDescriptionOpen());
    EXPECT_EQ(snapshot("ui/end-run-description"), "");
}

TEST_F(EndRunGoldenTest, TheArenaEndScreenWithItsChallengeHeader)
{
    ArenaModeEndRunVC& run = openRun<ArenaModeEndRunVC>();
    // The Docks' challenge, without a player record: no wins counted.
    run.setChallengeInfo(nullptr, Kiv::Base::WString("Tight Corners"), 1, 0);
    mStage.harness().step(30, 60.0f);
    EXPECT_EQ(snapshot("ui/arena-end-run"), "");
}

TEST_F(EndRunGoldenTest, TheDemoEndCountingDownAfterTheFirstDeath)
{
    mpDemo = std::make_unique<DemoEndScreenMC>();
    mpDemo->start();
    Kiv::Base::gGameEventBus.publish(Kiv::Gameplay::ActorLifecycle::kOnActorDeath, (Kiv::Gameplay::CActor*)nullptr,
                                     (Kiv::Gameplay::CActor*)nullptr, int32_t(0), 0.0f, (const void*)nullptr);
    ASSERT_TRUE(mpDemo->isCountdownStarted());
    place(*mpDemo->view()->getView());
    mStage.harness().step(30, 60.0f);
    EXPECT_EQ(snapshot("ui/demo-end"), "");
}

} // namespace
} // namespace Kiv::Solvane
