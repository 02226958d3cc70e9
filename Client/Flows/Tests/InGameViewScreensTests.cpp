// The match's screens without a world: kinds that open nothing, a missing
// actor, the statistics' delay, inventory and back, the narrative dialogue,
// bringing a kind back to the top and the balance of input contexts.
#include "Client/Flows/InGame/LoadingScreenVC.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Flows/Tests/InGameViewFixture.h"
#include "Client/Views/ArenaMode/ArenaModeOptionsMC.h"
#include "Client/Views/Artifacts/ArtifactsMC.h"
#include "Client/Views/PlayMenu/PlayMenuMC.h"
#include "Client/Views/EndRun/EndRunVictoryMC.h"
#include "Client/Views/Stats/StatsMC.h"
#include "Client/Views/UpgradeStation/UpgradeStationMC.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;

using InGameScreensTest = Testing::InGameViewFixture;

TEST_F(InGameScreensTest, KindsThatOpenNothingLeaveTheContextsAsTheyWere)
{
    // The cast gives the braced list a single element type, which the loop needs to deduce it. One
    // entry on the stack is the HUD alone, and it holds no input context.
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
    // A new capture for each case keeps the lines of earlier kinds out of the count. The message
    // is matched in full, so changing its wording in the view means changing it here.
    for (const Case& c : cases) {
        Kiv::Testing::LogCapture log;
        mpView->openScreen(c.mKind, nullptr, nullptr);
        EXPECT_EQ(log.countExact(Kiv::Base::kLogError, c.mLine), 1u) << c.mKind;
        EXPECT_EQ(depth(), 0u) << c.mKind;
        EXPECT_EQ(entries(), 1u) << c.mKind;
        EXPECT_FALSE(mpView->isFadedIn()) << "no fade";
        EXPECT_FALSE(mpView->isHudMenuOpen()) << "no screen-opened handling";
    }
}

TEST_F(InGameScreensTest, ThePlayMenuWithoutAGameModeGivesItsContextBack)
{
    // With no game mode the menu cannot be built. A context left pushed by the failed open would
    // keep the input away from the HUD, hence the check on the depth as well as on the stack.
    mpView->openScreen(SCREEN_PLAY_MENU, nullptr, nullptr);
    EXPECT_EQ(depth(), 0u);
    EXPECT_EQ(entries(), 1u);
}

TEST_F(InGameScreensTest, TheStatisticsOpenATenthOfASecondLater)
{
    mpView->openScreen(SCREEN_STATS, nullptr, nullptr);
    // The context is pushed at once, while the popup is still waiting, so the count is already 1
    // before anything can be seen.
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(mpPopups->popupCount(), 0u);
    // Three frames are 0.05 s, short of the tenth of a second; the five that follow make 0.133 s,
    // just past it.
    frames(3);
    EXPECT_EQ(mpPopups->popupCount(), 0u);
    frames(5);
    ASSERT_EQ(mpPopups->popupCount(), 1u);
    EXPECT_TRUE(mpPopups->isOnTop(screenTypeId<StatsMC>()));
    EXPECT_EQ(depth(), 1u) << "the view's own popup pushes no second context";
    EXPECT_TRUE(mpView->isHudMenuOpen());
    EXPECT_TRUE(mpView->getHudMC()->getViewController().isMenuOpen()) << "the HUD hears it";
    EXPECT_FALSE(mpView->isScreenOpen(SCREEN_STATS)) << "a popup is never found on the stack";
    // Closing by kind must reach the popup even though isScreenOpen() does not find it, and must
    // give back the context that the open pushed.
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
    // The fixture's TearDown deletes mpView again, which is harmless only for a null pointer.
    mpView = nullptr;
    // Ten frames, 0.167 s, run past the moment the popup was due, so an open that outlived the
    // view would act here.
    frames(10);
    EXPECT_EQ(mpPopups->popupCount(), 0u);
}

TEST_F(InGameScreensTest, InventoryOpensTheRunDetailsAndASecondClosesThem)
{
    // Without an actor and without a game mode the click falls to the run details, which need
    // neither.
    mpView->onInventoryClicked(nullptr);
    EXPECT_TRUE(mpView->isScreenOpen(SCREEN_RUN_DETAILS));
    EXPECT_EQ(entries(), 2u);
    EXPECT_EQ(depth(), 1u);
    EXPECT_TRUE(mpView->isFadedIn());
    EXPECT_TRUE(mpView->isHudMenuOpen());
    frames(20);
    // The same click now closes what it opened. The twenty frames before it let the first fade
    // finish, and those after it let the pop complete and return its context.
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
    // The cast is unchecked and relies on the selector having just been opened on top. The pointer
    // is kept to prove later that the same controller comes back and not a new one.
    auto* selector = static_cast<ArenaModeOptionsMC*>(mpView->getStack()->getTopEntry()->userObject());
    ASSERT_NE(selector, nullptr);
    mpView->openScreen(SCREEN_END_RUN_VICTORY, nullptr, nullptr);
    mpView->openScreen(SCREEN_RUN_DETAILS, nullptr, nullptr);
    frames(20);
    // The HUD, the selector, the victory screen and the details make four entries, but only three
    // contexts, as the HUD pushes none.
    EXPECT_EQ(entries(), 4u);
    EXPECT_EQ(depth(), 3u);
    // Another id of the selector already on the stack. The victory screen and the details above it
    // are taken off at once, which is why two entries remain before any frame has run.
    mpView->openScreen(SCREEN_ARENA_MODE_SELECTOR_3, nullptr, nullptr);
    EXPECT_EQ(entries(), 2u);
    EXPECT_EQ(mpView->getStack()->getTopEntry()->userObject(), selector);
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
    // The victory screen takes the back without closing, so its entry and its context must both
    // still be there after the time a fade would need.
    mpView->onGlobalBackClicked(false);
    frames(20);
    EXPECT_EQ(entries(), 2u);
    EXPECT_EQ(depth(), 1u);
}

TEST_F(InGameScreensTest, BackDuringTheDialogueOrWhileLoadingChangesNothing)
{
    const uint32_t scene = 7;
    // The dialogue's scene id is passed by pointer as the open's third argument; the other screens
    // opened in these tests get null there.
    mpView->openScreen(SCREEN_NARRATIVE_DIALOG, nullptr, &scene);
    EXPECT_TRUE(mpView->isNarrativeDialogShown());
    frames(20);
    mpView->onGlobalBackClicked(true);
    frames(20);
    EXPECT_EQ(entries(), 2u);
    // No scene table here: the scene never starts, so one advance ends the
    // dialogue and reports the scene that played, none.
    uint32_t id = 1;
    // The id starts at 1, so reading 0 afterwards proves that the call wrote it.
    EXPECT_TRUE(mpView->advanceNarrativeDialog(&id));
    EXPECT_EQ(id, 0u);
    mpView->closeScreen(SCREEN_NARRATIVE_DIALOG);
    frames(20);
    EXPECT_EQ(entries(), 1u);
    // Once the dialogue has left there is nothing to advance: the call returns false and the id is
    // again 0.
    EXPECT_FALSE(mpView->advanceNarrativeDialog(&id));
    EXPECT_EQ(id, 0u);

    mpView->openScreen(SCREEN_RUN_DETAILS, nullptr, nullptr);
    frames(20);
    // Loading is switched on after the details are open, so their staying on the stack shows that
    // back itself is ignored, and not that there was nothing to close.
    mpView->setLoading(true);
    mpView->onGlobalBackClicked(true);
    frames(20);
    EXPECT_EQ(entries(), 2u);
}

TEST_F(InGameScreensTest, WithoutASessionNoScreenPauses)
{
    // A world without a session has no match clock to stop; the screens
    // still collapse the HUD.
    const uint32_t scene = 7;
    for (uint32_t kind : {uint32_t(SCREEN_RUN_DETAILS), uint32_t(SCREEN_END_RUN_VICTORY), uint32_t(SCREEN_DEMO_END),
                          uint32_t(SCREEN_ARENA_END_RUN), uint32_t(SCREEN_ARENA_MODE_SELECTOR_1),
                          uint32_t(SCREEN_REWARDS), uint32_t(SCREEN_NARRATIVE_DIALOG)}) {
        // Only the dialogue receives a data pointer. Each kind is opened, settled and closed
        // before the next, so a context left behind is reported against the kind that lost it.
        mpView->openScreen(kind, nullptr, kind == SCREEN_NARRATIVE_DIALOG ? &scene : nullptr);
        EXPECT_FALSE(MenuPause::isActive()) << kind;
        EXPECT_TRUE(mpView->isHudMenuOpen()) << kind;
        frames(20);
        mpView->closeAllScreens();
        frames(20);
        EXPECT_EQ(depth(), 0u) << kind;
    }
}

TEST_F(InGameScreensTest, ClosingAKindNotOnTopPopsNothing)
{
    mpView->openScreen(SCREEN_RUN_DETAILS, nullptr, nullptr);
    mpView->openScreen(SCREEN_DEMO_END, nullptr, nullptr);
    frames(20);
    // The demo end covers the run details. Closing a covered kind must not pop the screen above
    // it, so all three entries stay until closeAllScreens().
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
    // Presented without going through openScreen(), so no context was pushed for it beforehand and
    // the popup brings its own. The statistics opened by the view stay at one.
    presentScreenPopup<StatsMC>();
    EXPECT_EQ(depth(), 2u);
    frames(20);
    // The dismissal must return the popup's context only. The menu state stays on because it
    // depends on the details still lying on the stack.
    mpPopups->dismissPopup(nullptr);
    frames(20);
    EXPECT_EQ(depth(), 1u);
    EXPECT_TRUE(mpView->isHudMenuOpen()) << "run details is still open";
}

// A session object of a public match.
class PublicSession : public Testing::SwitchableSession {
public:
    using SwitchableSession::SwitchableSession;
    // The play menu's visibility comes from this answer. The inherited constructor leaves the rest
    // of the session as the switchable one has it.
    bool matchVisibility() const override { return true; }
};

// The screens in a world: its game mode, its session and the local heroes
// the view asks for.
// The pauses and resumes the game's event bus publishes while it lives.
struct PauseCounts {
    // Counting the published events shows a doubled pause, which MenuPause::isActive() cannot, as
    // it reads true after one pause or two.
    int mPauses = 0;
    int mResumes = 0;
    PauseCounts()
    {
        auto& bus = Kiv::Base::gGameEventBus;
        // The bus hands back the address given at subscription, which the handler casts to reach
        // the counters. The plus sign turns the lambda, which captures nothing, into a plain
        // function pointer.
        bus.subscribe(this, MenuPause::kOnPauseSimulation, +[](void* self) { ++static_cast<PauseCounts*>(self)->mPauses; });
        bus.subscribe(this, MenuPause::kOnResumeSimulation,
                      +[](void* self) { ++static_cast<PauseCounts*>(self)->mResumes; });
    }
    // The bus is global and outlives this object, so a subscription left behind would write to a
    // dead address.
    ~PauseCounts() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    // The bus knows this object by its address; a copy would not be subscribed, yet its destructor
    // would run as well.
    PauseCounts(const PauseCounts&) = delete;
    PauseCounts& operator=(const PauseCounts&) = delete;
    void reset() { mPauses = mResumes = 0; }
};

// The world is a member, so it exists before SetUp builds the view and is destroyed only after
// TearDown has deleted it.
class InGameScreensWorldTest : public Testing::InGameViewFixture {
protected:
    void TearDown() override
    {
        // The view goes first, as it may still hold a pause. The pause state is static, so leaving
        // it afterwards keeps a failed test from passing its pause on to the next.
        Testing::InGameViewFixture::TearDown();
        MenuPause::leave();
    }
    // Adds an actor to the world and registers it as the local player of the slot. Call it before
    // opening a screen that needs an actor, since the view looks the hero up when none is passed.
    Kiv::Gameplay::CActor* hero(uint8_t slot)
    {
        Kiv::Gameplay::CActor* actor = mWorld.addActor();
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(actor, slot, slot);
        return actor;
    }
    // The entry's user object carries no type, so the type id is compared before the cast. An
    // empty stack, an entry without an id or another screen on top all give null.
    template <class MC>
    MC* top() const
    {
        C::NavigationEntry* entry = mpView->getStack()->getTopEntry();
        if (!entry || !entry->typeId() || *entry->typeId() != screenTypeId<MC>())
            return nullptr;
        return static_cast<MC*>(entry->userObject());
    }

    Testing::ContentWorld mWorld;
};

TEST_F(InGameScreensWorldTest, OnlyASessionWithAuthorityOrWithoutItsObjectPauses)
{
    struct Case {
        const char* mpName;
        bool mbObject;
        bool mbAuthority;
        bool mbPauses;
    };
    // Authority counts only while the session has its object: the third case has no authority and
    // pauses all the same.
    const Case sessions[] = {
        {"authoritative", true, true, true},
        {"not authoritative", true, false, false},
        {"without its game object", false, false, true},
    };
    const uint32_t scene = 7;
    Kiv::Gameplay::CGameSession* session = mWorld.addSession();
    ASSERT_NE(session, nullptr);
    // Kept so that the case without an object can clear the pointer and the end of the test can
    // put it back.
    Kiv::Gameplay::GameSessionDelegate* object = session->mpDelegate;
    for (const Case& c : sessions) {
        mWorld.mbAuthority = c.mbAuthority;
        session->mpDelegate = c.mbObject ? object : nullptr;
        for (uint32_t kind : {uint32_t(SCREEN_RUN_DETAILS), uint32_t(SCREEN_END_RUN_VICTORY),
                              uint32_t(SCREEN_DEMO_END), uint32_t(SCREEN_ARENA_END_RUN),
                              uint32_t(SCREEN_ARENA_MODE_SELECTOR_1), uint32_t(SCREEN_REWARDS),
                              uint32_t(SCREEN_NARRATIVE_DIALOG)}) {
            // The dialogue is the one kind in this list that must not pause under any session; the
            // others follow the case.
            const bool pauses = c.mbPauses && kind != SCREEN_NARRATIVE_DIALOG;
            mpView->openScreen(kind, nullptr, kind == SCREEN_NARRATIVE_DIALOG ? &scene : nullptr);
            EXPECT_EQ(MenuPause::isActive(), pauses) << c.mpName << " " << kind;
            EXPECT_EQ(depth(), 1u) << c.mpName << " " << kind;
            frames(20);
            mpView->closeAllScreens();
            frames(20);
            EXPECT_FALSE(MenuPause::isActive()) << c.mpName << " " << kind;
            EXPECT_EQ(depth(), 0u) << c.mpName << " " << kind;
        }
    }
    session->mpDelegate = object;
}

TEST_F(InGameScreensWorldTest, AScreenWithoutItsActorNeitherFadesNorPausesUnderAuthority)
{
    ASSERT_NE(mWorld.addSession(), nullptr);
    for (uint32_t kind : {uint32_t(SCREEN_UPGRADE_COMBAT), uint32_t(SCREEN_UPGRADE_FORTUNE),
                          uint32_t(SCREEN_ARTIFACTS), uint32_t(SCREEN_ARENA_PLAYER_DETAILS)}) {
        // The session is there, so a pause could really be entered. Its absence shows that the
        // open is refused before the fade and the pause, not undone afterwards.
        mpView->openScreen(kind, nullptr, nullptr);
        EXPECT_EQ(depth(), 0u) << kind;
        EXPECT_EQ(entries(), 1u) << kind;
        EXPECT_FALSE(mpView->isFadedIn()) << kind;
        EXPECT_FALSE(MenuPause::isActive()) << kind;
    }
    // With the current slot's hero the stations open, and fade and pause.
    hero(0);
    // The actor argument is still null; the view finds the hero just registered for the current
    // slot.
    mpView->openScreen(SCREEN_UPGRADE_FORTUNE, nullptr, nullptr);
    EXPECT_EQ(depth(), 1u);
    EXPECT_TRUE(mpView->isFadedIn());
    EXPECT_TRUE(MenuPause::isActive());
    EXPECT_TRUE(mpView->isScreenOpen(SCREEN_UPGRADE_COMBAT)) << "the two stations share one kind";
}

// The stations and the artifacts screen close themselves (their back
// buttons): each leaves the stack and the pause, and the view is back to
// the HUD alone.
TEST_F(InGameScreensWorldTest, TheHubScreensThatCloseThemselvesLeaveTheStack)
{
    ASSERT_NE(mWorld.addSession(), nullptr);
    hero(0);
    for (uint32_t kind : {uint32_t(SCREEN_UPGRADE_COMBAT), uint32_t(SCREEN_UPGRADE_FORTUNE), uint32_t(SCREEN_ARTIFACTS)}) {
        mpView->openScreen(kind, nullptr, nullptr);
        ASSERT_EQ(entries(), 2u) << kind;
        // The screen is closed through its own controller and not through the view. top() returns
        // null for the wrong type, which tells a station from the artifacts screen.
        if (UpgradeStationMC* station = top<UpgradeStationMC>())
            station->close();
        else if (ArtifactsMC* artifacts = top<ArtifactsMC>())
            artifacts->close();
        frames(40);
        EXPECT_EQ(entries(), 1u) << kind;
        EXPECT_FALSE(mpView->isScreenOpen(kind)) << kind;
        EXPECT_FALSE(MenuPause::isActive()) << kind;
    }
}

TEST_F(InGameScreensWorldTest, ThePlayMenuGetsTheSessionsAuthorityAndVisibility)
{
    // The play menu needs a game mode; without one it does not open at all.
    ASSERT_NE(mWorld.addMode(), nullptr);
    // Without a session the match is local: paused, never shown.
    mpView->openScreen(SCREEN_PLAY_MENU, nullptr, nullptr);
    PlayMenuMC* menu = top<PlayMenuMC>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isLocalSession());
    EXPECT_FALSE(menu->isMatchVisible());
    EXPECT_EQ(depth(), 1u);
    // Closed before its fade in ended: the fade in, then the fade out.
    mpView->closeAllScreens();
    // Both fades have to run one after the other here, so this wait is twice the usual twenty
    // frames.
    frames(40);
    EXPECT_EQ(entries(), 1u);
    EXPECT_FALSE(MenuPause::isActive());
    EXPECT_EQ(depth(), 0u);
    // A session's authority answer and its object's visibility flag (a
    // public match) are passed on.
    Kiv::Gameplay::CGameSession* session = mWorld.addSession();
    ASSERT_NE(session, nullptr);
    Kiv::Gameplay::GameSessionDelegate* own = session->mpDelegate;
    // It lives on this function's stack, so the session must point back to its own object before
    // the test ends. It is given the addresses of the world's flags, not copies of their values.
    PublicSession shown(&mWorld.mbAuthority, &mWorld.mbSessionFlag);
    for (bool visible : {false, true}) {
        session->mpDelegate = visible ? &shown : own;
        // Without authority the menu is not local, and no pause may start for either visibility.
        mWorld.mbAuthority = false;
        mpView->openScreen(SCREEN_PLAY_MENU, nullptr, nullptr);
        menu = top<PlayMenuMC>();
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(menu->isLocalSession()) << visible;
        EXPECT_EQ(menu->isMatchVisible(), visible);
        EXPECT_FALSE(MenuPause::isActive()) << visible;
        EXPECT_EQ(depth(), 1u) << visible;
        mpView->closeAllScreens();
        frames(40);
        EXPECT_EQ(depth(), 0u) << visible;
    }
    // An online host has authority, yet its menu enters no pause of its own
    // (it would freeze the match for every peer).
    session->mpDelegate = own;
    mWorld.mbAuthority = true;
    mpView->openScreen(SCREEN_PLAY_MENU, nullptr, nullptr);
    menu = top<PlayMenuMC>();
    ASSERT_NE(menu, nullptr);
    // Authority alone does not make the session local, so neither the menu nor the view may pause
    // here.
    EXPECT_FALSE(menu->isLocalSession());
    EXPECT_FALSE(menu->hasPaused());
    EXPECT_FALSE(MenuPause::isActive()) << "the view paused the online host's match for its menu";
    mpView->closeAllScreens();
    frames(40);
    mWorld.mbAuthority = false;
}

// The local menu's pause is one pause: opened, it publishes the pause
// once; closed by its continue button or by a second back, the resume
// once.
TEST_F(InGameScreensWorldTest, TheLocalPlayMenuPublishesOnePauseAndOneResume)
{
    ASSERT_NE(mWorld.addMode(), nullptr);
    Kiv::Gameplay::CGameSession* session = mWorld.addSession();
    ASSERT_NE(session, nullptr);
    // This sets the case apart from an online host: the session has authority and is also local,
    // so its menu does pause.
    static_cast<Testing::SwitchableSession*>(session->mpDelegate)->setLocalSession(true);
    mWorld.mbAuthority = true;
    hero(0);
    PauseCounts counts;
    for (const bool continueButton : {true, false}) {
        counts.reset();
        // With only the HUD on the stack, back opens the menu, so the test takes the player's path
        // and not openScreen().
        mpView->onGlobalBackClicked(true);
        PlayMenuMC* menu = top<PlayMenuMC>();
        ASSERT_NE(menu, nullptr) << continueButton;
        EXPECT_TRUE(MenuPause::isActive()) << continueButton;
        // The count is read after the fade in, so a second pause published some frames after the
        // open is caught as well.
        frames(20);
        EXPECT_EQ(counts.mPauses, 1) << continueButton;
        if (continueButton)
            menu->close();
        else
            mpView->onGlobalBackClicked(true);
        frames(40);
        EXPECT_EQ(depth(), 0u) << continueButton;
        EXPECT_FALSE(MenuPause::isActive()) << continueButton;
        EXPECT_EQ(counts.mPauses, 1) << continueButton;
        EXPECT_EQ(counts.mResumes, 1) << continueButton;
    }
    mWorld.mbAuthority = false;
}

// Each screen's pause is one pause, whoever enters it (the screen itself,
// the popup's presentation, the open's own step): opened under authority
// it publishes the pause once, and closed the resume once.
TEST_F(InGameScreensWorldTest, EveryPausingScreenPublishesOnePauseAndOneResume)
{
    ASSERT_NE(mWorld.addSession(), nullptr);
    mWorld.mbAuthority = true;
    hero(0);
    // Created once for all cases and reset before each, so the expected counts are 1 every time
    // and do not add up.
    PauseCounts counts;
    struct Case {
        uint32_t mKind;
        const char* mpName;
    };
    const Case cases[] = {
        {SCREEN_STATS, "statistics popup"},
        {SCREEN_RUN_DETAILS, "run details"},
        {SCREEN_UPGRADE_COMBAT, "combat station"},
        {SCREEN_UPGRADE_FORTUNE, "fortune station"},
        {SCREEN_ARTIFACTS, "artifacts"},
        {SCREEN_END_RUN_VICTORY, "end of run"},
        {SCREEN_DEMO_END, "demo end"},
        {SCREEN_REWARDS, "rewards"},
    };
    for (const Case& c : cases) {
        counts.reset();
        // No actor is passed; the stations and the artifacts screen use the hero registered above,
        // and the other kinds open without one.
        mpView->openScreen(c.mKind, nullptr, nullptr);
        // The statistics open a tenth of a second later.
        frames(20);
        EXPECT_TRUE(MenuPause::isActive()) << c.mpName;
        EXPECT_EQ(counts.mPauses, 1) << c.mpName;
        if (c.mKind == SCREEN_STATS)
            mpView->closeScreen(SCREEN_STATS);
        else
            mpView->closeAllScreens();
        frames(40);
        EXPECT_EQ(depth(), 0u) << c.mpName;
        EXPECT_FALSE(MenuPause::isActive()) << c.mpName;
        // Counted again after closing, since a screen that entered the pause anew on its way out
        // would raise this to 2.
        EXPECT_EQ(counts.mPauses, 1) << c.mpName;
        EXPECT_EQ(counts.mResumes, 1) << c.mpName;
    }
    mWorld.mbAuthority = false;
}

// A screen that pauses by itself, opened while another screen's pause is
// on (the statistics popup's), adds no second pause: the game hears one
// pause for the two.
TEST_F(InGameScreensWorldTest, AScreenPausingOverAnotherScreensPausePublishesNoSecondPause)
{
    ASSERT_NE(mWorld.addSession(), nullptr);
    mWorld.mbAuthority = true;
    hero(0);
    PauseCounts counts;
    const uint32_t selfPausing[] = {SCREEN_UPGRADE_COMBAT, SCREEN_UPGRADE_FORTUNE, SCREEN_ARTIFACTS,
                                    SCREEN_END_RUN_VICTORY};
    for (const uint32_t kind : selfPausing) {
        counts.reset();
        // The popup needs its tenth of a second before it pauses, so the frames must run before
        // the second screen opens; otherwise that screen's pause would be the first.
        mpView->openScreen(SCREEN_STATS, nullptr, nullptr);
        frames(20);
        ASSERT_TRUE(MenuPause::isActive()) << kind;
        ASSERT_EQ(counts.mPauses, 1) << kind;
        mpView->openScreen(kind, nullptr, nullptr);
        frames(5);
        EXPECT_TRUE(MenuPause::isActive()) << kind;
        EXPECT_EQ(counts.mPauses, 1) << kind;
        // One call has to end both the popup and the screen over it: no context may remain and the
        // pause they shared must be over.
        mpView->closeAllScreens();
        frames(40);
        EXPECT_EQ(depth(), 0u) << kind;
        EXPECT_FALSE(MenuPause::isActive()) << kind;
        EXPECT_EQ(counts.mPauses, 1) << kind;
    }
    mWorld.mbAuthority = false;
}

TEST_F(InGameScreensWorldTest, BackWithOnlyTheHudOpensThePlayMenuForTheCurrentSlotsPlayer)
{
    ASSERT_NE(mWorld.addMode(), nullptr);
    // A local session, whose menu pauses.
    Kiv::Gameplay::CGameSession* session = mWorld.addSession();
    ASSERT_NE(session, nullptr);
    static_cast<Testing::SwitchableSession*>(session->mpDelegate)->setLocalSession(true);
    hero(0);
    hero(1);
    // Slot 1 comes first, so a view that simply took slot 0 would fail on the first pass.
    for (uint8_t slot : {uint8_t(1), uint8_t(0)}) {
        // The value set here is the slot the view treats as current. The context on top must carry
        // the same number, or the menu would listen to the other player.
        mpInput->setDeviceKind(slot);
        mpView->onGlobalBackClicked(true);
        ASSERT_NE(top<PlayMenuMC>(), nullptr) << int(slot);
        EXPECT_EQ(depth(), 1u) << int(slot);
        EXPECT_EQ(mpInput->topContext(), slot) << "the menu serves the current slot's player";
        EXPECT_TRUE(MenuPause::isActive());
        frames(20);
        // A second back closes it.
        mpView->onGlobalBackClicked(true);
        frames(20);
        EXPECT_EQ(entries(), 1u) << int(slot);
        EXPECT_EQ(depth(), 0u) << int(slot);
        EXPECT_FALSE(MenuPause::isActive());
    }
    // Each flag is set alone and cleared again, so either one must be enough to keep back from
    // opening the menu.
    for (uint16_t bits : {uint16_t(InGameScreens::kBlockRunEnded), uint16_t(InGameScreens::kBlockCeremony)}) {
        mpView->setBlockFlags(bits);
        mpView->onGlobalBackClicked(true);
        EXPECT_EQ(entries(), 1u) << bits;
        EXPECT_EQ(depth(), 0u) << bits;
        mpView->clearBlockFlags(bits);
    }
}

TEST_F(InGameScreensWorldTest, InventoryInTheArenaHubsTogglesTheArenaPlayerDetails)
{
    struct Case {
        int32_t mModeKind;
        uint32_t mOpens;
    };
    // Kinds 10, 11 and 12 lead to the arena details. Kind 9, just below them, and kind 1 lead to
    // the run details, which checks the lower edge of the range.
    const Case cases[] = {{10, SCREEN_ARENA_PLAYER_DETAILS},
                          {11, SCREEN_ARENA_PLAYER_DETAILS},
                          {12, SCREEN_ARENA_PLAYER_DETAILS},
                          {9, SCREEN_RUN_DETAILS},
                          {1, SCREEN_RUN_DETAILS}};
    Kiv::Gameplay::CActor* actor = hero(0);
    for (const Case& c : cases) {
        // The kind is written before the mode is added, so the mode already has it when the first
        // click comes. Later passes keep that mode and change only the value.
        mWorld.setModeI32(GameModeLayout::kModeKind, c.mModeKind);
        if (!mWorld.mpMode) {
            ASSERT_NE(mWorld.addMode(), nullptr);
        }
        // The screen this mode must not open. Checking it too catches a click that opens both, or
        // one that still follows the previous mode kind.
        const uint32_t other = c.mOpens == SCREEN_RUN_DETAILS ? uint32_t(SCREEN_ARENA_PLAYER_DETAILS)
                                                              : uint32_t(SCREEN_RUN_DETAILS);
        // The actor is passed because the arena details refuse to open without one. The second
        // click has to close the same screen and return its single context.
        mpView->onInventoryClicked(actor);
        EXPECT_TRUE(mpView->isScreenOpen(c.mOpens)) << c.mModeKind;
        EXPECT_FALSE(mpView->isScreenOpen(other)) << c.mModeKind;
        EXPECT_EQ(depth(), 1u) << c.mModeKind;
        frames(20);
        mpView->onInventoryClicked(actor);
        frames(20);
        EXPECT_FALSE(mpView->isScreenOpen(c.mOpens)) << c.mModeKind;
        EXPECT_EQ(entries(), 1u) << c.mModeKind;
        EXPECT_EQ(depth(), 0u) << c.mModeKind;
    }
}

} // namespace
} // namespace Kiv::Solvane
