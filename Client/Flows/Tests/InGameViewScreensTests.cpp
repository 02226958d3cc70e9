// The match's screens without a world: kinds that open nothing, a missing
// actor, the statistics' delay, inventory and back, the narrative dialogue,
// bringing a kind back to the top and the balance of input contexts.
#include "Client/Flows/InGame/LoadingScreenVC.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Flows/Tests/InGameViewFixture.h"
#include "Client/Views/ArenaMode/ArenaModeSelectorMC.h"
#include "Client/Views/EndRun/EndRunVictoryMC.h"
#include "Client/Views/Stats/StatsMC.h"
#include "Common/Helpers/MenuPause.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;

using InGameScreensTest = Testing::InGameViewFixture;

TEST_F(InGameScreensTest, KindsThatOpenNothingLeaveTheContextsAsTheyWere)
{
    for (uint32_t kind : {uint32_t(SCREEN_ALL), 18u, 0xffffffffu}) {
        mpView->openScreen(kind, nullptr, nullptr);
        EXPECT_EQ(depth(), 0u) << kind;
        EXPECT_EQ(entries(), 1u) << kind;
        EXPECT_FALSE(mpView->isFadedIn()) << kind;
    }
}

TEST_F(InGameScreensTest, AScreenWithoutItsActorLogsAndOpensNothing)
{
    struct Case {
        uint32_t mKind;
        const char* mLine;
    };
    const Case cases[] = {
        {SCREEN_UPGRADE_COMBAT, "[InGameView] Cannot open SCREEN_UPGRADE_COMBAT without an actor."},
        {SCREEN_UPGRADE_FORTUNE, "[InGameView] Cannot open SCREEN_UPGRADE_FORTUNE without an actor."},
        {SCREEN_ARTIFACTS, "[InGameView] Cannot open SCREEN_ARTIFACTS without an actor."},
        {SCREEN_ARENA_PLAYER_DETAILS, "[InGameView] Cannot open SCREEN_ARENA_PLAYER_DETAILS without an actor."},
    };
    for (const Case& c : cases) {
        Kiv::Testing::LogCapture log;
        mpView->openScreen(c.mKind, nullptr, nullptr);
        EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning, c.mLine), 1u) << c.mKind;
        EXPECT_EQ(depth(), 0u) << c.mKind;
        EXPECT_EQ(entries(), 1u) << c.mKind;
        EXPECT_FALSE(mpView->isFadedIn()) << "no fade";
        EXPECT_FALSE(mpView->isHudMenuOpen()) << "no screen-opened handling";
    }
}

TEST_F(InGameScreensTest, ThePlayMenuWithoutAGameModeGivesItsContextBack)
{
    mpView->openScreen(SCREEN_PLAY_MENU, nullptr, nullptr);
    EXPECT_EQ(depth(), 0u);
    EXPECT_EQ(entries(), 1u);
}

TEST_F(InGameScreensTest, TheStatisticsOpenATenthOfASecondLater)
{
    mpView->openScreen(SCREEN_STATS, nullptr, nullptr);
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(mpPopups->popupCount(), 0u);
    frames(3);
    EXPECT_EQ(mpPopups->popupCount(), 0u);
    frames(5);
    ASSERT_EQ(mpPopups->popupCount(), 1u);
    EXPECT_TRUE(mpPopups->isOnTop(screenTypeId<StatsMC>()));
    EXPECT_EQ(depth(), 1u) << "the view's own popup pushes no second context";
    EXPECT_TRUE(mpView->isHudMenuOpen());
    EXPECT_TRUE(mpView->getHudMC()->getViewController().isMenuOpen()) << "the HUD hears it";
    EXPECT_FALSE(mpView->isScreenOpen(SCREEN_STATS)) << "a popup is never found on the stack";
    mpView->closeScreen(SCREEN_STATS);
    frames(30);
    EXPECT_EQ(mpPopups->popupCount(), 0u);
    EXPECT_EQ(depth(), 0u);
    EXPECT_FALSE(mpView->isHudMenuOpen());
    EXPECT_FALSE(mpView->getHudMC()->getViewController().isMenuOpen());
    EXPECT_FLOAT_EQ(mpView->rewardDelay() + 30 * kFrame >= 0.3f, true);
}

TEST_F(InGameScreensTest, AViewDestroyedBeforeTheStatisticsOpenOpensNothing)
{
    mpView->openScreen(SCREEN_STATS, nullptr, nullptr);
    delete mpView;
    mpView = nullptr;
    frames(10);
    EXPECT_EQ(mpPopups->popupCount(), 0u);
}

TEST_F(InGameScreensTest, InventoryOpensTheRunDetailsAndASecondClosesThem)
{
    mpView->onInventoryClicked(nullptr);
    EXPECT_TRUE(mpView->isScreenOpen(SCREEN_RUN_DETAILS));
    EXPECT_EQ(entries(), 2u);
    EXPECT_EQ(depth(), 1u);
    EXPECT_TRUE(mpView->isFadedIn());
    EXPECT_TRUE(mpView->isHudMenuOpen());
    frames(20);
    mpView->onInventoryClicked(nullptr);
    frames(20);
    EXPECT_FALSE(mpView->isScreenOpen(SCREEN_RUN_DETAILS));
    EXPECT_EQ(entries(), 1u);
    EXPECT_EQ(depth(), 0u);
    EXPECT_FALSE(mpView->isHudMenuOpen());
    // During a ceremony the inventory opens nothing.
    mpView->setBlockFlags(InGameScreens::kBlockCeremony);
    mpView->onInventoryClicked(nullptr);
    EXPECT_EQ(entries(), 1u);
    EXPECT_EQ(depth(), 0u);
}

TEST_F(InGameScreensTest, OpeningAKindBelowOthersPopsThoseAboveAndReusesItsController)
{
    mpView->openScreen(SCREEN_ARENA_MODE_SELECTOR_2, nullptr, nullptr);
    auto* selector = static_cast<ArenaModeSelectorMC*>(mpView->getStack()->getTopEntry()->userObject());
    EXPECT_EQ(selector->definitionId(), 0xe434a473u);
    mpView->openScreen(SCREEN_END_RUN_VICTORY, nullptr, nullptr);
    mpView->openScreen(SCREEN_RUN_DETAILS, nullptr, nullptr);
    frames(20);
    EXPECT_EQ(entries(), 4u);
    EXPECT_EQ(depth(), 3u);
    mpView->openScreen(SCREEN_ARENA_MODE_SELECTOR_3, nullptr, nullptr);
    EXPECT_EQ(entries(), 2u);
    EXPECT_EQ(mpView->getStack()->getTopEntry()->userObject(), selector);
    EXPECT_EQ(selector->definitionId(), 0xfb6e3251u);
    EXPECT_EQ(mpView->getStack()->getPendingPopCount(), 1u) << "only the one directly above animates";
    frames(20);
    // The two pops gave their contexts back; the entry brought back keeps
    // its own and the reopen pushes none.
    EXPECT_EQ(depth(), 1u);
    EXPECT_TRUE(mpView->isScreenOpen(SCREEN_ARENA_MODE_SELECTOR_1)) << "one id for the three";
}

TEST_F(InGameScreensTest, BackPopsTheTopButEndOfRunVictorySwallowsIt)
{
    mpView->openScreen(SCREEN_RUN_DETAILS, nullptr, nullptr);
    frames(20);
    mpView->onGlobalBackClicked(false);
    frames(20);
    EXPECT_EQ(entries(), 1u);
    EXPECT_EQ(depth(), 0u);
    mpView->openScreen(SCREEN_END_RUN_VICTORY, nullptr, nullptr);
    frames(20);
    mpView->onGlobalBackClicked(false);
    frames(20);
    EXPECT_EQ(entries(), 2u);
    EXPECT_EQ(depth(), 1u);
}

TEST_F(InGameScreensTest, BackDuringTheDialogueOrWhileLoadingChangesNothing)
{
    const uint32_t scene = 7;
    mpView->openScreen(SCREEN_NARRATIVE_DIALOG, nullptr, &scene);
    EXPECT_TRUE(mpView->isNarrativeDialogShown());
    frames(20);
    mpView->onGlobalBackClicked(true);
    frames(20);
    EXPECT_EQ(entries(), 2u);
    // No scene table here: the scene never starts, so one advance ends the
    // dialogue and reports the scene that played, none.
    uint32_t id = 1;
    EXPECT_TRUE(mpView->advanceNarrativeDialog(&id));
    EXPECT_EQ(id, 0u);
    mpView->closeScreen(SCREEN_NARRATIVE_DIALOG);
    frames(20);
    EXPECT_EQ(entries(), 1u);
    EXPECT_FALSE(mpView->advanceNarrativeDialog(&id));
    EXPECT_EQ(id, 0u);

    mpView->openScreen(SCREEN_RUN_DETAILS, nullptr, nullptr);
    frames(20);
    mpView->setLoading(true);
    mpView->onGlobalBackClicked(true);
    frames(20);
    EXPECT_EQ(entries(), 2u);
}

TEST_F(InGameScreensTest, WithoutASessionEveryScreenButTheDialoguePauses)
{
    struct Case {
        uint32_t mKind;
        bool mbPauses;
    };
    const Case cases[] = {{SCREEN_RUN_DETAILS, true},           {SCREEN_END_RUN_VICTORY, true},
                          {SCREEN_DEMO_END, true},              {SCREEN_ARENA_END_RUN, true},
                          {SCREEN_ARENA_MODE_SELECTOR_1, true}, {SCREEN_REWARDS, true},
                          {SCREEN_NARRATIVE_DIALOG, false}};
    const uint32_t scene = 7;
    for (const Case& c : cases) {
        mpView->openScreen(c.mKind, nullptr, c.mKind == SCREEN_NARRATIVE_DIALOG ? &scene : nullptr);
        EXPECT_EQ(MenuPause::isActive(), c.mbPauses) << c.mKind;
        EXPECT_TRUE(mpView->isHudMenuOpen()) << c.mKind;
        frames(20);
        mpView->closeAllScreens();
        frames(20);
        EXPECT_FALSE(MenuPause::isActive()) << c.mKind;
        EXPECT_EQ(depth(), 0u) << c.mKind;
    }
}

TEST_F(InGameScreensTest, ClosingAKindNotOnTopPopsNothing)
{
    mpView->openScreen(SCREEN_RUN_DETAILS, nullptr, nullptr);
    mpView->openScreen(SCREEN_DEMO_END, nullptr, nullptr);
    frames(20);
    mpView->closeScreen(SCREEN_RUN_DETAILS);
    frames(20);
    EXPECT_EQ(entries(), 3u);
    mpView->closeAllScreens();
    frames(20);
    EXPECT_EQ(entries(), 1u);
    EXPECT_EQ(depth(), 0u);
}

TEST_F(InGameScreensTest, APopupTheViewDidNotOpenKeepsTheContextsBalanced)
{
    mpView->openScreen(SCREEN_RUN_DETAILS, nullptr, nullptr);
    EXPECT_EQ(depth(), 1u);
    presentScreenPopup<StatsMC>();
    EXPECT_EQ(depth(), 2u);
    frames(20);
    mpPopups->dismissPopup(nullptr);
    frames(20);
    EXPECT_EQ(depth(), 1u);
    EXPECT_TRUE(mpView->isHudMenuOpen()) << "run details is still open";
}

} // namespace
} // namespace Kiv::Solvane
