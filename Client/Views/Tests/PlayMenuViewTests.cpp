// The pause menu's view over the shipped layout: the handler table (the six
// that open or end something refused once the navigation announces the
// pop), the three confirm popups with their texts by kiosk mode and local
// session, their answers through the menu's client events, a cancel that
// keeps the menu open while its panel is shown, and the pause snapshot's
// start and stop events.
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/PlayMenu/PlayMenuMC.h"
#include "Client/Views/PlayMenu/PlayMenuVC.h"
#include "Common/Helpers/MenuPause.h"
#include "KivComposite/Events/EventHandler.h"
#include "Client/Views/PlayMenu/PlayMenuValues.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivComposite/Node/Node.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivServices/Services.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "Common/Models/SaveRecordPackets.h"
#include "Common/Statics/SessionGlobals.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivBase/Codec/LittleEndian.h"
#include "Testing/RecordingAudioEngine.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/RecordingPopup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;
using Kiv::Testing::RecordingPopup;

// Writes down every call of the view.
struct Menu final : PlayMenuDelegate {
    void exitGame() override { mCalls.push_back("exit"); }
    void endRun() override { mCalls.push_back("end run"); }
    void skipTutorial() override { mCalls.push_back("skip"); }
    void close() override { mCalls.push_back("close"); }
    void makeMatchPublic() override { mCalls.push_back("public"); }
    void invite() override { mCalls.push_back("invite"); }
    // The id is appended as it is, so a row without a player is recorded as "kick " with a
    // trailing space. The report and info calls do the same.
    void kickPlayer(const std::string& id) override { mCalls.push_back("kick " + id); }
    void reportPlayer(const std::string& id) override { mCalls.push_back("report " + id); }
    void showPlayerInfo(const std::string& id) override { mCalls.push_back("info " + id); }
    void showDetails() override { mCalls.push_back("details"); }
    void openModeSelect() override { mCalls.push_back("mode"); }
    void openSettings() override { mCalls.push_back("settings"); }
    void refreshPlayerList() override { mCalls.push_back("players"); }
    void refreshValues() override { mCalls.push_back("values"); }
    std::vector<std::string> mCalls;
};


// A recording popup that a plain dismissal takes off, as the game's
// choice popups are.
struct ChoicePopup final : RecordingPopup {
    bool isSticky() const override { return false; }
    // Matches the signature of the popup factory and ignores the arguments, so each popup made
    // through it is a recording one.
    static Kiv::UI::Popup* make(void*, uint8_t, uint8_t, uint8_t) { return new ChoicePopup(); }
};

// A key is "#" followed by the text id in eight hex digits: id 0x8C7DB17B is looked up as
// "#8C7DB17B" and gives "Give up". The two kiosk bodies have no entry, so the popup tests run with
// kiosk mode off.
const std::vector<std::pair<std::string, std::string>> kTexts = {
    {"#65DA17FF", "Give up?"},   {"#8C7DB17B", "Give up"}, {"#6A57D749", "Leave match"},
    {"#902BBA99", "Cancel"},     {"#97CE4569", "Leave?"},  {"#DD2B4C4A", "Exit"},
    {"#B3149CEC", "Skip it?"},   {"#623B07E1", "Skip"},    {"#640713E5", "Keep playing"},
    {"#A0982914", "Select"},     {"#58BB1726", "Zevrakin"}, {"#D9BE20D0", "Kettlejaw"},
};

class PlayMenuViewTest : public Testing::HudMarkupTest {
protected:
    PlayMenuViewTest()
        : HudMarkupTest({"UI/Layouts/PlayMenu/PlayMenu.xaml", "UI/Layouts/Core/ConsoleBar.xaml"}, kTexts, 1600, 900)
    {
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        Kiv::UI::registerElementType<ConsoleBarElement>(hashFnv1a("ConsoleBar"));
        mpPopups = Kiv::UI::createPopupManager(&mHarness.root());
        ASSERT_NE(mpPopups, nullptr);
        // Set before a test opens a confirm popup, because the tests read texts and buttons
        // through RecordingPopup::top().
        mpPopups->setTemplateFactory(Kiv::UI::PopupFactory{&ChoicePopup::make, nullptr});
    }
    void TearDown() override
    {
        // One test destroys the manager itself, so it may already be gone.
        if (Kiv::UI::PopupManager::get())
            Kiv::UI::destroyPopupManager();
        HudMarkupTest::TearDown();
    }
    // Sends the handler's event to the view's own node, as a press in the layout would, so that a
    // test needs neither a position nor a visible button.
    static void send(PlayMenuVC& view, const std::string& handler)
    {
        C::Event event(C::eventIdFromName(handler.c_str()), nullptr);
        view.getView()->sendEvent(event, false);
    }
    std::string topId() const
    {
        Kiv::UI::Popup* popup = mpPopups->topPopupObject();
        return popup ? popup->identifier() : "<none>";
    }
    Kiv::UI::PopupManager* mpPopups = nullptr;
};

TEST(PlayMenuConfirmTexts, TheConfirmButtonsTextFollowsTheSessionAndTheBodyTheKioskMode)
{
    using Confirm = PlayMenuVC::Confirm;
    // The second argument is the kiosk mode and the third the local session. The two calls differ
    // in both, so an equal body and a different confirm text show which of them each text follows.
    const PlayMenuVC::ConfirmTexts local = PlayMenuVC::confirmTexts(Confirm::RunLeave, false, true);
    const PlayMenuVC::ConfirmTexts online = PlayMenuVC::confirmTexts(Confirm::RunLeave, true, false);
    EXPECT_STREQ(local.mpPopupId, "Popup_Run_Leave_Confirm");
    EXPECT_EQ(local.mConfirm, 0x8C7DB17Bu);
    EXPECT_EQ(online.mConfirm, 0x6A57D749u);
    EXPECT_EQ(local.mBody, 0x65DA17FFu);
    EXPECT_EQ(online.mBody, 0x65DA17FFu) << "the run's body does not follow the kiosk";
    EXPECT_STREQ(local.mpConfirmEvent, "clientevent_play_menu_end_run");
    // Here body and confirm text both change, each with its own flag: the kiosk picks the body,
    // the local session picks "Exit" over "Leave match".
    const PlayMenuVC::ConfirmTexts leaveKiosk = PlayMenuVC::confirmTexts(Confirm::MatchLeave, true, true);
    const PlayMenuVC::ConfirmTexts leave = PlayMenuVC::confirmTexts(Confirm::MatchLeave, false, false);
    EXPECT_STREQ(leave.mpPopupId, "Popup_Match_Leave_Confirm");
    EXPECT_EQ(leaveKiosk.mBody, 0xB90E40A9u);
    EXPECT_EQ(leave.mBody, 0x97CE4569u);
    EXPECT_EQ(leaveKiosk.mConfirm, 0xDD2B4C4Au);
    EXPECT_EQ(leave.mConfirm, 0x6A57D749u);
    EXPECT_EQ(leave.mCancel, 0x902BBA99u);
    EXPECT_STREQ(leave.mpConfirmEvent, "clientevent_play_menu_exit_game");
    const PlayMenuVC::ConfirmTexts skipKiosk = PlayMenuVC::confirmTexts(Confirm::SkipTutorial, true, false);
    const PlayMenuVC::ConfirmTexts skip = PlayMenuVC::confirmTexts(Confirm::SkipTutorial, false, true);
    EXPECT_STREQ(skip.mpPopupId, "Popup_Skip_Tutorial_Confirm");
    EXPECT_EQ(skipKiosk.mBody, 0x82333D2Cu);
    EXPECT_EQ(skip.mBody, 0xB3149CECu);
    EXPECT_EQ(skip.mConfirm, 0x623B07E1u);
    // The skip's confirm text is the same for both calls, so it follows neither flag; its body
    // still follows the kiosk.
    EXPECT_EQ(skipKiosk.mConfirm, 0x623B07E1u);
    EXPECT_EQ(skip.mCancel, 0x640713E5u);
    EXPECT_STREQ(skip.mpConfirmEvent, "clientevent_play_menu_skip_tutorial");
}

TEST(PlayMenuValues, TheValuesFollowTheSessionTheLeaderTheTutorialAndTheRunCodeSetting)
{
    // A local run outside the tutorial, the local player leading.
    PlayMenuPlace local;
    // The local session and the shown run code are not set here: both are on by default, and the
    // checks below rely on it.
    local.mbLeader = true;
    local.mbShareService = true;
    local.mbGameConnect = true;
    local.mbAccessPoint = true;
    local.mPlayers = 1;
    PlayMenuValues v = playMenuValues(local);
    EXPECT_FALSE(v.mbInviteVisible) << "no invitation in a local session";
    EXPECT_TRUE(v.mbInviteEnabled);
    EXPECT_TRUE(v.mbRetailBuild);
    EXPECT_TRUE(v.mbAccessPointAvailable);
    EXPECT_TRUE(v.mbHasDetails);
    EXPECT_TRUE(v.mbCanGiveUp);
    EXPECT_FALSE(v.mbSkipTutorialVisible);
    EXPECT_TRUE(v.mbSinglePlayer);
    EXPECT_FALSE(v.mbMultiplayer);
    EXPECT_FALSE(v.mbInMatch);
    EXPECT_TRUE(v.mbPrivateMatch);
    EXPECT_FALSE(v.mbShowPinLabel) << "a local session shows no run code";
    // Online, leading, a public match of three.
    PlayMenuPlace online = local;
    // Copied from the local place, so leadership and the services stay on and the changes come
    // from the session, the visibility and the player count.
    online.mbLocalSession = false;
    online.mbMatchPublic = true;
    online.mPlayers = 3;
    v = playMenuValues(online);
    EXPECT_TRUE(v.mbInviteVisible);
    EXPECT_TRUE(v.mbMultiplayer);
    EXPECT_FALSE(v.mbSinglePlayer);
    EXPECT_TRUE(v.mbInMatch);
    EXPECT_FALSE(v.mbPrivateMatch);
    EXPECT_TRUE(v.mbShowPinLabel);
    // Four players hide the code; so does the setting.
    online.mPlayers = 4;
    // Three players showed the code above and four hide it, so the label lasts as long as a place
    // is free in a match of four.
    EXPECT_FALSE(playMenuValues(online).mbShowPinLabel);
    online.mPlayers = 2;
    online.mbShowRunCode = false;
    EXPECT_FALSE(playMenuValues(online).mbShowPinLabel);
    // The free function has to agree with the label's value, as both answer whether the code may
    // be seen.
    EXPECT_FALSE(playMenuShowsPin(online));
    online.mbShowRunCode = true;
    EXPECT_TRUE(playMenuShowsPin(online));
    // Not leading: no invitation, no give-up, not "in match".
    PlayMenuPlace follower = online;
    // The copy is taken while online has two players and a shown code, so leadership is the one
    // difference. Later changes to online do not reach it.
    follower.mbLeader = false;
    v = playMenuValues(follower);
    EXPECT_FALSE(v.mbInviteVisible);
    EXPECT_FALSE(v.mbCanGiveUp);
    EXPECT_FALSE(v.mbInMatch);
    // Without the share service the leader cannot invite.
    online.mbShareService = false;
    EXPECT_FALSE(playMenuValues(online).mbInviteVisible);
    // The tutorial: no details, no give-up even for the leader, the skip.
    PlayMenuPlace tutorial = local;
    // Still a local leader, so it is the tutorial kind alone that takes away the details and the
    // give-up.
    tutorial.mTutorialKind = 1;
    v = playMenuValues(tutorial);
    EXPECT_FALSE(v.mbHasDetails);
    EXPECT_FALSE(v.mbCanGiveUp);
    EXPECT_TRUE(v.mbSkipTutorialVisible);
    // A mode that forbids giving up.
    PlayMenuPlace forbidden = local;
    forbidden.mbGiveUpForbidden = true;
    EXPECT_FALSE(playMenuValues(forbidden).mbCanGiveUp);
    // Unlike the tutorial, a forbidden give-up leaves the details in place.
    EXPECT_TRUE(playMenuValues(forbidden).mbHasDetails);
    // Kiosk mode: no retail build, no access point.
    PlayMenuPlace kiosk = local;
    kiosk.mbKiosk = true;
    // The service and its access point are both on in this copy, so the kiosk flag overrides them.
    EXPECT_FALSE(playMenuValues(kiosk).mbRetailBuild);
    EXPECT_FALSE(playMenuValues(kiosk).mbAccessPointAvailable);
    // The access point needs the service and its answer.
    PlayMenuPlace noPoint = local;
    noPoint.mbAccessPoint = false;
    EXPECT_FALSE(playMenuValues(noPoint).mbAccessPointAvailable);
    // The answer is turned on again before the service is taken away, so each of the two is shown
    // to be enough on its own to hide the access point.
    noPoint.mbAccessPoint = true;
    noPoint.mbGameConnect = false;
    EXPECT_FALSE(playMenuValues(noPoint).mbAccessPointAvailable);
}

TEST(PlayMenuValues, TheRunCodeReplacesOnlyTheFirstPinMark)
{
    // The first mark is replaced by the six characters and the second stays as text, so the
    // replacement must stop after one match.
    EXPECT_EQ(playMenuPinText(Kiv::Base::WString("Code [PIN] not [PIN]"), "AB12CD").str(), "Code AB12CD not [PIN]");
    EXPECT_EQ(playMenuPinText(Kiv::Base::WString("Code: [PIN]"), "").str(), "Code: ") << "no model, an empty code";
    EXPECT_EQ(playMenuPinText(Kiv::Base::WString("No mark"), "AB12CD").str(), "No mark");
}

TEST(PlayMenuConfirmTexts, TheHandlerNamesCoverTheMenuAndTheFourRows)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < PlayMenuVC::kHandlerCount; ++i)
        names.push_back(PlayMenuVC::handlerName(i));
    EXPECT_EQ(names.front(), "OnCloseClicked");
    for (const char* name : {"onPlayerOneKickedButtonClicked", "onPlayerFourKickedButtonClicked",
                             "onPlayerTwoReportButtonClicked", "onPlayerThreeInfoButtonClicked",
                             "onPlayerFourInfoButtonClicked", "onSkipTutorialButtonClicked"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    // Sorting puts equal names next to each other, so adjacent_find reaches the end exactly when
    // no name occurs twice. Two handlers with one name would share an event id.
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "no name twice";
    // The index one past the last gives an empty name, so the lookup checks its range.
    EXPECT_EQ(PlayMenuVC::handlerName(PlayMenuVC::kHandlerCount), "");
}

TEST_F(PlayMenuViewTest, EveryHandlerReachesItsOperationAndClosingRefusesTheSixThatOpenOrEndSomething)
{
    // Declared before the view and so destroyed after it: the view keeps a plain pointer to its
    // delegate.
    Menu menu;
    PlayMenuVC view;
    view.setDelegate(&menu);
    mHarness.host(*view.getView());
    mHarness.step(2);
    ASSERT_NE(view.menuPanel(), nullptr);
    ASSERT_NE(view.playerPanel(), nullptr);
    ASSERT_NE(view.noPlayersPanel(), nullptr);
    ASSERT_NE(view.consoleBar(), nullptr);
    // The first and fourth rows get an id and the second is left empty, which gives "kick p1",
    // "report p4" and "info " below.
    view.setRowPlayerId(0, "p1");
    view.setRowPlayerId(3, "p4");
    // The order matters: the expected calls are compared as one list. Close and continue share one
    // operation, and the friends button refreshes the player list.
    const std::vector<std::string> forwarded = {
        "OnCloseClicked",          "onContinueButtonClicked",       "onMakePublicClicked",
        "onInviteButtonClicked",   "onDetailsButtonClicked",        "onModeSelectButtonClicked",
        "onSettingsButtonClicked", "onFriendsButtonClicked",        "onPlayerOneKickedButtonClicked",
        "onPlayerFourReportButtonClicked", "onPlayerTwoInfoButtonClicked"};
    for (const std::string& handler : forwarded)
        send(view, handler);
    EXPECT_EQ(menu.mCalls, (std::vector<std::string>{"close", "close", "public", "invite", "details", "mode",
                                                     "settings", "players", "kick p1", "report p4", "info "}));
    // Before the pop the give-up handler asks.
    send(view, "onGiveUpButtonClicked");
    EXPECT_EQ(topId(), "Popup_Run_Leave_Confirm");
    // The popup is removed so that the check for no popup further down sees what the closing view
    // does, not this leftover.
    mpPopups->dismissAll();
    menu.mCalls.clear();
    // This event, not the pop itself, marks the view as closing; from here on the refusals apply.
    C::Event pop(C::EVENT_NAVIGATION_WILL_POP, nullptr);
    view.getView()->sendEvent(pop, false);
    EXPECT_TRUE(view.isClosing());
    for (const std::string& handler : forwarded)
        send(view, handler);
    for (const char* handler : {"onGiveUpButtonClicked", "onExitGameButtonClicked", "onSkipTutorialButtonClicked"})
        send(view, handler);
    // Eleven handlers were sent again and eight arrive: details, mode select and settings are
    // dropped. The three confirm handlers are the other refusals and show up as a missing popup.
    EXPECT_EQ(menu.mCalls, (std::vector<std::string>{"close", "close", "public", "invite", "players", "kick p1",
                                                     "report p4", "info "}));
    EXPECT_FALSE(mpPopups->hasPopup()) << "no confirm popup while closing";
    // Without a delegate nothing is called.
    view.setDelegate(nullptr);
    // The handlers have to test the delegate before calling through it, because the view stays
    // hosted and can still receive events.
    for (const std::string& handler : forwarded)
        send(view, handler);
    // The view leaves the harness before it is destroyed at the end of the test.
    mHarness.unhost(*view.getView());
}

TEST_F(PlayMenuViewTest, EachConfirmPopupShowsItsTextsAndItsAnswersReachTheMenu)
{
    Menu menu;
    PlayMenuVC view;
    view.setDelegate(&menu);
    mHarness.host(*view.getView());
    mHarness.step(2);
    struct Case {
        const char* mpHandler;
        bool mbLocal;
        const char* mpId;
        const char* mpBody;
        const char* mpConfirm;
        const char* mpCancel;
        const char* mpCall;
    };
    // Give-up and exit are listed for both kinds of session because their confirm text differs;
    // the skip has one row because its text does not. The body is the same in both, as kiosk mode
    // is off.
    const Case cases[] = {
        {"onGiveUpButtonClicked", true, "Popup_Run_Leave_Confirm", "Give up?", "Give up", "Cancel", "end run"},
        {"onGiveUpButtonClicked", false, "Popup_Run_Leave_Confirm", "Give up?", "Leave match", "Cancel", "end run"},
        {"onExitGameButtonClicked", true, "Popup_Match_Leave_Confirm", "Leave?", "Exit", "Cancel", "exit"},
        {"onExitGameButtonClicked", false, "Popup_Match_Leave_Confirm", "Leave?", "Leave match", "Cancel", "exit"},
        {"onSkipTutorialButtonClicked", true, "Popup_Skip_Tutorial_Confirm", "Skip it?", "Skip", "Keep playing",
         "skip"},
    };
    for (const Case& c : cases) {
        // The flags are leader and local session. They must be set before the handler runs, since
        // the popup's texts are chosen when it opens.
        view.setFlags(true, c.mbLocal);
        menu.mCalls.clear();
        send(view, c.mpHandler);
        // This has to be fatal: the next lines read through the top popup.
        ASSERT_EQ(topId(), c.mpId) << c.mpHandler;
        // The popup's numeric id is the hash of its name, so the two must change together.
        EXPECT_EQ(mpPopups->topPopupObject()->id(), hashFnv1a(c.mpId));
        Kiv::Testing::RecordedPopupContent* content = RecordingPopup::top();
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->mTitle, "");
        EXPECT_EQ(content->mMessage, c.mpBody) << c.mpId;
        EXPECT_EQ(content->mButtons[0].mLabel, c.mpConfirm) << c.mpId << " local " << c.mbLocal;
        EXPECT_EQ(content->mButtons[1].mLabel, c.mpCancel) << c.mpId;
        // Confirm, cancel and the close action each publish their event.
        content->mButtons[0].mAction();
        EXPECT_EQ(menu.mCalls, (std::vector<std::string>{c.mpCall})) << c.mpId;
        // The menu panel is shown: a cancel keeps the menu open.
        view.menuPanel()->setFlag(C::kNodeVisible, true);
        content->mButtons[1].mAction();
        content->mButtons[2].mAction();
        // The list is not cleared between the steps: it still holds the confirm's call alone, so
        // neither cancel nor close reached the menu.
        EXPECT_EQ(menu.mCalls, (std::vector<std::string>{c.mpCall})) << c.mpId;
        // With the panel hidden a cancel closes it.
        view.menuPanel()->setFlag(C::kNodeVisible, false);
        content->mButtons[1].mAction();
        // The same cancel now adds "close". A confirm asked for without the menu behind it must
        // not leave an empty menu open.
        EXPECT_EQ(menu.mCalls, (std::vector<std::string>{c.mpCall, "close"})) << c.mpId;
        // The next case reads the top popup, so this one has to go first.
        mpPopups->dismissAll();
    }
    mHarness.unhost(*view.getView());
}

TEST_F(PlayMenuViewTest, ShowPlaysThePauseStartOnceAndTheStopPlaysOnHideAndWhenTheViewGoes)
{
    // Lives outside both inner scopes, because the stop event sent by the view's destructor is
    // read after the view is gone.
    Kiv::Testing::RecordingAudioEngine audio;
    // A request is recorded as the word event, the event's name and the looping flag, so the
    // expected lines are built in that form.
    const std::string start = std::string("event ") + PlayMenuVC::kPauseStart + " looping=0";
    const std::string stop = std::string("event ") + PlayMenuVC::kPauseStop + " looping=0";
    {
        Menu menu;
        PlayMenuVC view;
        view.setDelegate(&menu);
        mHarness.host(*view.getView());
        mHarness.step(2);
        // Hidden first, so that the visible panel below is the work of show().
        view.menuPanel()->setFlag(C::kNodeVisible, false);
        view.show();
        EXPECT_TRUE(view.menuPanel()->isVisible());
        EXPECT_TRUE(view.playerPanel()->isVisible());
        EXPECT_EQ(audio.mRequests, (std::vector<std::string>{start}));
        // Hiding takes the top popup off.
        view.showConfirm(PlayMenuVC::Confirm::MatchLeave);
        ASSERT_TRUE(mpPopups->hasPopup());
        // Taken before hide(), so that afterwards the test can ask this popup whether it is
        // closing.
        Kiv::UI::Popup* confirm = mpPopups->topPopupObject();
        view.hide();
        // Both outcomes are accepted: already removed, or still closing. The order of the test
        // matters, since the popup is read only while the manager still has one.
        EXPECT_TRUE(!mpPopups->hasPopup() || confirm->isClosing());
        EXPECT_EQ(audio.mRequests, (std::vector<std::string>{start, stop}));
        mHarness.unhost(*view.getView());
    }
    // One stop comes from hide() and the second from the destructor at the end of the scope.
    EXPECT_EQ(audio.mRequests, (std::vector<std::string>{start, stop, stop})) << "the close path stops twice";
    audio.mRequests.clear();
    {
        // Destroyed without a hide: the stop event still plays.
        PlayMenuVC view;
        // The view has no delegate here and is not hosted, so show() must work without either.
        view.show();
    }
    // One start and one stop: without a hide the destructor's stop is the single one, which keeps
    // the pause sound state from outliving the menu.
    EXPECT_EQ(audio.mRequests, (std::vector<std::string>{start, stop}));
}

TEST_F(PlayMenuViewTest, WithoutAPopupManagerNoConfirmIsShownAndTheReloadRebindsAndRefreshes)
{
    Menu menu;
    PlayMenuVC view;
    view.setDelegate(&menu);
    // The view must look the manager up when it needs it and accept null. TearDown copes with the
    // missing manager too.
    Kiv::UI::destroyPopupManager();
    send(view, "onGiveUpButtonClicked");
    // The give-up is not carried out unasked: without a popup to confirm it the delegate hears
    // nothing.
    EXPECT_TRUE(menu.mCalls.empty());
    view.layoutDidReload();
    // After a reload the new nodes hold no values, so the view asks its delegate for them again.
    EXPECT_EQ(menu.mCalls, (std::vector<std::string>{"values"}));
    EXPECT_NE(view.menuPanel(), nullptr);
}

// The events the menu sends from its view node and the pause events.
struct Heard {
    explicit Heard(C::Node* node)
    {
        // The object's address travels as the listener's 64-bit data and is cast back in the
        // handler, so a Heard must not be copied or moved once built.
        node->addListener(C::EVENT_DISMISS_NAVIGATION, C::EventHandler::function(&onDismiss, uint64_t(uintptr_t(this))));
        node->addListener(C::eventIdFromName(PlayMenuMC::kLeaveMatchEvent),
                          C::EventHandler::function(&onLeave, uint64_t(uintptr_t(this))));
        // The plus turns the captureless lambda into a plain function pointer, the form the bus
        // gets from the other subscriptions too.
        Kiv::Base::gGameEventBus.subscribe(
            this, MenuPause::kOnResumeSimulation, +[](void* self) { ++static_cast<Heard*>(self)->mResumes; });
        Kiv::Base::gGameEventBus.subscribe(
            this, MenuPause::kOnPauseSimulation, +[](void* self) { ++static_cast<Heard*>(self)->mPauses; });
    }
    // The game event bus is global, so the subscriptions must not outlive this object.
    ~Heard() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    static void onDismiss(uint64_t self, C::Event&, uint64_t) { ++reinterpret_cast<Heard*>(uintptr_t(self))->mDismiss; }
    static void onLeave(uint64_t self, C::Event&, uint64_t) { ++reinterpret_cast<Heard*>(uintptr_t(self))->mLeave; }
    // Counters and not flags, so that an event sent twice is caught as well.
    uint32_t mDismiss = 0;
    uint32_t mLeave = 0;
    uint32_t mResumes = 0;
    uint32_t mPauses = 0;
};

TEST_F(PlayMenuViewTest, ALocalMenuPausesAndItsContinueResumesOnceAndPopsTheMenu)
{
    Kiv::Testing::RecordingAudioEngine audio;
    PlayMenuMC menu;
    ASSERT_NE(menu.view(), nullptr);
    mHarness.host(*menu.view()->getView());
    mHarness.step(2);
    // Built before the menu opens, so that the pause sent during open is counted.
    Heard heard(menu.view()->getView());
    // The start-up gives a local session's host slot to its player.
    Kiv::Gameplay::ActorHelpers::setLocalPlayerUuid(0, "me");
    SessionGlobals::instance().setHostPlayer(nullptr, "me");
    // The arguments are leader and match visibility. Whether the session is local comes from the
    // host slot, which holds the local player's id "me" at this moment.
    menu.open(true, false);
    // Static state is put back as soon as open has read it. The menu keeps what it found, as the
    // local session check below shows.
    SessionGlobals::instance().clearHostPlayerId();
    Kiv::Gameplay::ActorHelpers::setLocalPlayerUuid(0, "");
    EXPECT_TRUE(MenuPause::isActive());
    EXPECT_EQ(heard.mPauses, 1u);
    EXPECT_EQ(menu.inputContext(), "PlayMenu");
    EXPECT_TRUE(menu.place().mbLeader) << "a local session's player leads it";
    EXPECT_TRUE(menu.view()->isLocalSession());
    EXPECT_EQ(audio.mRequests.size(), 1u) << "the pause start";
    // The path runs from the view's handler to the controller's close, which lifts the pause,
    // sends one resume, gives up the input context and asks the navigation to dismiss the menu.
    send(*menu.view(), "onContinueButtonClicked");
    EXPECT_FALSE(MenuPause::isActive());
    EXPECT_EQ(heard.mResumes, 1u);
    EXPECT_EQ(heard.mDismiss, 1u);
    EXPECT_TRUE(menu.inputContext().empty());
    mHarness.unhost(*menu.view()->getView());
}

TEST_F(PlayMenuViewTest, TheAccessPointValueFollowsTheGameServices)
{
    // Without the game-services object there is no access point to offer;
    // with it, the menu offers what the service answers (the stand-in's
    // access point can be shown).
    Kiv::Testing::RecordingAudioEngine audio;
    PlayMenuMC menu;
    ASSERT_NE(menu.view(), nullptr);
    mHarness.host(*menu.view()->getView());
    mHarness.step(2);
    menu.open(true, false);
    // No service has been started, so the menu must cope with the missing object and report it as
    // not there.
    EXPECT_FALSE(menu.place().mbGameConnect);
    EXPECT_FALSE(playMenuValues(menu.place()).mbAccessPointAvailable);
    // The queue is opened and installed before the services start. The way back is stop, drain,
    // close, remove, so that work still queued is run before the queue closes.
    ASSERT_TRUE(Kiv::GameEntry::MainThreadQueue::main().open());
    Kiv::GameEntry::installPlatformMainQueue();
    Kiv::Services::servicesStart({Kiv::Services::kServiceGameConnect});
    ASSERT_TRUE(Kiv::Services::serviceGameConnectExists());
    // The place is a record of what was found when it was last read, so the started service
    // becomes visible with this refresh.
    menu.refreshValues();
    EXPECT_TRUE(menu.place().mbGameConnect);
    // The menu has to pass the service's own answer on. The next check fixes that answer to true,
    // so the two cannot agree on false.
    EXPECT_EQ(menu.place().mbAccessPoint, Kiv::Services::serviceGameConnectIsAccessPointAvailable());
    EXPECT_TRUE(menu.place().mbAccessPoint) << "the stand-in offers its access point";
    EXPECT_TRUE(playMenuValues(menu.place()).mbAccessPointAvailable);
    Kiv::Services::servicesStop();
    Kiv::GameEntry::MainThreadQueue::main().drain();
    Kiv::GameEntry::MainThreadQueue::main().close();
    Kiv::GameEntry::removePlatformMainQueue();
    send(*menu.view(), "onContinueButtonClicked");
    mHarness.unhost(*menu.view()->getView());
}

TEST_F(PlayMenuViewTest, AnOnlineMenuDoesNotPauseAndAConfirmedGiveUpByAFollowerLeavesTheMatch)
{
    PlayMenuMC menu;
    mHarness.host(*menu.view()->getView());
    mHarness.step(2);
    Heard heard(menu.view()->getView());
    // A follower in a public match. No host slot is set for the local player, so the session
    // counts as online and the simulation keeps running.
    menu.open(false, true);
    EXPECT_FALSE(MenuPause::isActive());
    EXPECT_EQ(heard.mPauses, 0u);
    EXPECT_FALSE(menu.place().mbLeader);
    EXPECT_TRUE(menu.isMatchVisible());
    // The session makes the match private.
    Kiv::Base::gGameEventBus.publish(hashFnv1a("gameEvent_onUpdateMatchVisibility"), uint8_t(0));
    // The menu listens on the game bus while it is open: the event's value 0 turns visibility off
    // without a new open.
    EXPECT_FALSE(menu.isMatchVisible());
    send(*menu.view(), "onGiveUpButtonClicked");
    Kiv::Testing::RecordedPopupContent* content = RecordingPopup::top();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->mButtons[0].mLabel, "Leave match");
    // This runs the whole chain with the real controller: handler, popup, client event, delegate
    // call and at last the leave event on the view's node.
    content->mButtons[0].mAction();
    EXPECT_EQ(heard.mLeave, 1u) << "a follower's give-up leaves the match";
    // Leaving the match is a different event from dismissing the menu, and a menu that did not
    // pause has nothing to resume.
    EXPECT_EQ(heard.mDismiss, 0u);
    EXPECT_EQ(heard.mResumes, 0u);
    mpPopups->dismissAll();
    mHarness.unhost(*menu.view()->getView());
}

TEST(PlayMenuRows, KicksOnlyForAnOnlineLeaderOnOtherRowsAndReportedRowsTurnGrey)
{
    // The fields are id, skin hash, platform code, leader, reported and local, in that order. This
    // entry leads and is local; the next one has been reported.
    PlayMenuPlayerEntry leader{"a", hashFnv1a("Skin_Hero_Zevrakin"), 2, true, false, true};
    // In the calls below the flags after the entry are the local session and whether the local
    // player leads.
    PlayMenuPlayerEntry other{"b", hashFnv1a("Skin_Hero_Kettlejaw"), 2, false, true, false};
    // Local: no kicks, even for the leader.
    EXPECT_FALSE(playMenuRowLook(other, true, true).mbKickVisible);
    // Online leader: every row but the leader's.
    EXPECT_TRUE(playMenuRowLook(other, false, true).mbKickVisible);
    EXPECT_FALSE(playMenuRowLook(leader, false, true).mbKickVisible);
    // A follower sees none.
    EXPECT_FALSE(playMenuRowLook(other, false, false).mbKickVisible);
    // A reported row keeps its button but disables it and tints it 0xFF909090; the row that is not
    // reported gets full white, which leaves the icon as drawn.
    const PlayMenuRowLook reported = playMenuRowLook(other, false, true);
    EXPECT_FALSE(reported.mbReportEnabled);
    EXPECT_EQ(reported.mReportTint, 0xFF909090u);
    const PlayMenuRowLook open = playMenuRowLook(leader, false, true);
    EXPECT_TRUE(open.mbReportEnabled);
    EXPECT_EQ(open.mReportTint, 0xFFFFFFFFu);
    // The skin hash selects the name and the portrait from the same table row; this text id is
    // "Zevrakin" in the texts above.
    EXPECT_EQ(open.mNameTextId, 0x58BB1726u);
    EXPECT_STREQ(open.mpPortrait, "portrait_zev");
    EXPECT_EQ(reported.mNameTextId, 0xD9BE20D0u);
    // A skin the table does not know: empty name, hidden portrait.
    PlayMenuPlayerEntry unknown{"c", 0, 2, false, false, false};
    // Hash 0 is in no table row, and the lookup must answer with neutral values instead of
    // failing.
    EXPECT_EQ(playMenuRowLook(unknown, false, true).mNameTextId, 0u);
    EXPECT_FALSE(playMenuRowLook(unknown, false, true).mbPortraitVisible);
    // Fixes the size of the skin table, so adding or removing a hero's skin means changing this
    // number too.
    EXPECT_EQ(heroSkinTable().size(), 6u);
}

TEST_F(PlayMenuViewTest, TheRowsShowTheHeroesAndTheLeadersKicksAndNoPlayersShowsTheNotice)
{
    Menu menu;
    PlayMenuVC view;
    view.setDelegate(&menu);
    mHarness.host(*view.getView());
    mHarness.step(2);
    // Looks the node up by name on each call. A node that is not found counts as not shown, so a
    // false result covers both cases.
    auto shown = [&](const char* name) {
        C::Node* node = view.findInstanceNode(name);
        return node && node->isVisible();
    };
    // Set before the players, because the rows work out their kick buttons from these flags: an
    // online session that the local player leads.
    view.setFlags(true, false);
    view.setPlayers({{"a", hashFnv1a("Skin_Hero_Zevrakin"), 2, true, false, true},
                     {"b", hashFnv1a("Skin_Hero_Kettlejaw"), 2, false, false, false},
                     {"c", 0, 2, false, false, false}});
    EXPECT_FALSE(shown("NoPlayersPanel"));
    EXPECT_TRUE(shown("PlayerOneNameText"));
    EXPECT_FALSE(shown("PlayerOneKickedButton")) << "not on the leader's own row";
    EXPECT_TRUE(shown("PlayerTwoKickedButton"));
    EXPECT_TRUE(shown("PlayerThreeKickedButton"));
    // Three entries fill rows one to three, so the fourth has to be hidden, name included.
    EXPECT_FALSE(shown("PlayerFourNameText"));
    auto* name = dynamic_cast<Kiv::UI::Label*>(view.findInstanceNode("PlayerTwoNameText"));
    ASSERT_NE(name, nullptr);
    // The text comes from the skin: its table row gives the id 0xD9BE20D0, which the texts above
    // translate.
    EXPECT_EQ(name->getText().str(), "Kettlejaw");
    send(view, "onPlayerTwoKickedButtonClicked");
    send(view, "onPlayerFourKickedButtonClicked");
    // The empty fourth row is forwarded as "kick " by the view. Dropping an empty id is the
    // controller's part, tested in the kick test below.
    EXPECT_EQ(menu.mCalls, (std::vector<std::string>{"kick b", "kick "}));
    // A follower, then a local session: no kicks.
    for (bool local : {false, true}) {
        // False for both is a follower online; true for both is a leader in a local session. Each
        // is enough to hide the kicks.
        view.setFlags(local, local);
        // Handing the view its own list makes it draw the rows again under the new flags.
        view.setPlayers(view.players());
        EXPECT_FALSE(shown("PlayerTwoKickedButton")) << local;
    }
    // No players: the notice alone, every row id empty.
    view.setPlayers({});
    EXPECT_TRUE(shown("NoPlayersPanel"));
    EXPECT_FALSE(shown("PlayerOneNameText"));
    // Rows one to three held a, b and c before, so an emptied list must also clear the ids, or a
    // late kick would still name a player who is gone.
    for (uint32_t row = 0; row < 4; ++row)
        EXPECT_TRUE(view.rowPlayerId(row).empty()) << row;
    mHarness.unhost(*view.getView());
}

TEST_F(PlayMenuViewTest, ALanguageChangeReinstantiatesTheLayoutOnTheNextUpdateAndRefreshesEverything)
{
    Menu menu;
    PlayMenuVC view;
    view.setDelegate(&menu);
    mHarness.host(*view.getView());
    mHarness.step(2);
    view.setFlags(true, false);
    view.setPlayers({{"a", 0, 2, true, false, true}, {"b", 0, 2, false, false, false}});
    // Compared as a difference, so the test does not depend on how often the layout was built up
    // to here.
    const uint32_t before = view.instantiations();
    Kiv::Base::gClientEventBus.publish(hashFnv1a("clientevent_onLanguageChanged"));
    EXPECT_EQ(view.instantiations(), before) << "not before the next update";
    EXPECT_TRUE(menu.mCalls.empty());
    // The event only marks the view and the work is done in its next update, so the nodes are not
    // replaced while the event is being handled.
    mHarness.step(1);
    EXPECT_EQ(view.instantiations(), before + 1);
    // Only the values are asked for again. The rows come from the list the view kept, so no
    // "players" call appears.
    EXPECT_EQ(menu.mCalls, (std::vector<std::string>{"values"}));
    EXPECT_NE(view.menuPanel(), nullptr);
    EXPECT_NE(view.consoleBar(), nullptr);
    // Looked up after the rebuild: the new layout has new nodes, and pointers from before must not
    // be used.
    C::Node* kick = view.findInstanceNode("PlayerTwoKickedButton");
    EXPECT_TRUE(kick && kick->isVisible()) << "the rows are rendered again";
    EXPECT_EQ(view.rowPlayerId(1), "b");
    // Two more updates show that the mark is cleared once the layout has been rebuilt.
    mHarness.step(2);
    EXPECT_EQ(view.instantiations(), before + 1) << "once";
    mHarness.unhost(*view.getView());
}

TEST(PlayMenuKick, AKickGoesToEveryPeerWithTheRowsIdAndAnEmptyRowSendsNothing)
{
    // Built before the menu, so that it records from the first request. The kick is sent at once,
    // without a flush of the action queue.
    Kiv::Testing::RecordingPacketSink sink;
    PlayMenuMC menu;
    menu.kickPlayer("");
    EXPECT_EQ(sink.count(), 0u);
    // Forty characters, four more than the field takes, so the last four, "4567", are cut off.
    menu.kickPlayer("0123456789abcdef0123456789abcdef01234567");
    const auto packets = sink.packets();
    ASSERT_EQ(packets.size(), 1u);
    // Peer -1 addresses every peer and not a single connection.
    EXPECT_EQ(packets[0].peer, -1);
    // Two bytes of packet id, 36 characters and a closing zero make 39. The size is the same
    // however long the id is.
    ASSERT_EQ(packets[0].bytes.size(), 39u);
    EXPECT_EQ(Kiv::Base::readU16(packets[0].bytes.data()), 196u);
    // Building the string from a pointer stops at the first zero byte, so this also needs the last
    // byte of the packet to be zero after a cut id.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(packets[0].bytes.data() + 2)),
              "0123456789abcdef0123456789abcdef0123") << "the id bounded to its field";
}

} // namespace
} // namespace Kiv::Solvane
