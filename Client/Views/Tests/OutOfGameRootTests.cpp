// The out-of-game root over its shipped layout: the home screen at the
// bottom of its stack, every screen kind with its record, the busy window
// from a click on play, the save-conflict popup, deep links, the back press,
// requests bubbling up from a screen's view, the focus handed back after a
// language change, a reload of the root's document and a full stack.
#include "Client/App/ClientEventKeys.h"
#include "Client/App/SolvaneDeepLinks.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Views/ControllerMenu/ControllerMappingMC.h"
#include "Client/Views/CoopSelector/CoopSelector.h"
#include "Client/Views/HomeScreen/HomeScreenMC.h"
#include "Client/Views/HomeScreen/OnlineEntryServices.h"
#include "Client/Views/ArtBook/ImageViewerMC.h"
#include "Client/Views/Multiplayer/MultiplayerMC.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/News/NewsScreenMC.h"
#include "Client/Views/OutOfGame/OutOfGameMC.h"
#include "Client/Views/OutOfGame/OutOfGameScreen.h"
#include "Client/Views/OutOfGame/OutOfGameVC.h"
#include "Client/Views/OutOfGame/RequestScreenEvent.h"
#include "Client/Views/ResolveConflict/ResolveConflictMC.h"
#include "Client/Views/ResumeRun/ResumeRunMC.h"
#include "Client/Views/SaveSlots/SaveSlotsMC.h"
#include "Client/Views/SelectCharacter/SelectCharacterMC.h"
#include "Client/Views/Settings/SettingsMC.h"
#include "Client/Views/Stats/StatsMC.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Flow/DeepLink.h"
#include "KivComposite/Navigation/NavigationEntry.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivGameEntry/Input/InputTypes.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Events/UIEventIds.h"
#include "Testing/RecordingPopup.h"
#include "Testing/ScriptedOnlineEntry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

// The bus is addressed by the hash of an event's name, so a misspelt name still compiles and
// reaches no subscriber. A test that expects nothing to happen would then pass without having
// tried anything, so check the spelling when a key is added here.
constexpr uint32_t kScreenEnter = hashFnv1a("clientevent_AnalyticsScreenEnter");
constexpr uint32_t kSlotConflict = hashFnv1a("clientevent_slot_conflict");
constexpr uint32_t kForcedBack = hashFnv1a("clientEvent_onForcedBackToMainMenu");
constexpr uint32_t kDuplicatedSession = hashFnv1a("clientevent_duplicated_session_detected");
constexpr uint32_t kAllocateFailed = hashFnv1a("clientevent_match_allocate_failed");
constexpr uint32_t kLanguageChanged = hashFnv1a("clientevent_onLanguageChanged");

// Collects what a test hears. Its address is also its identity on the client event bus, so it must
// not move or go away before TearDown has unsubscribed it.
struct Heard {
    std::vector<std::string> mScreens;
    uint32_t mPushed = 0;
    std::vector<void*> mPushedData;
};
// A link of a kind the root has no case for, used to show that handleDeepLink answers false for
// it.
class OtherLink : public C::DeepLink {
public:
    OtherLink() : DeepLink(C::deepLinkKindFromName("SOLVANE::DeepLinkOther")) {}
    C::DeepLink* clone() const override { return new OtherLink(); }
};

// The bus calls a plain function with the subscriber's pointer, hence the cast back to Heard. The
// name is copied into a string, so the record does not depend on how long the publisher's pointer
// stays valid.
void onEnter(void* self, const char* name) { static_cast<Heard*>(self)->mScreens.emplace_back(name); }

// Runs a whole OutOfGameMC in the harness. The tests drive it through openScreen, events on the
// client bus or events sent to a view, and read the outcome from the navigation stack and the
// popup manager. Pushes, pops and fades need layout passes to finish, so the harness is stepped
// before most results are read.
class OutOfGameRootTest : public Testing::HudMarkupTest {
protected:
    // The two texts are read back by the co-op selector's test from the message popup, one as its
    // message and the other as its button's label. Changing them here means changing them there.
    OutOfGameRootTest()
        : HudMarkupTest({"UI/Layouts/Core/OutOfGameView.xaml", "UI/Layouts/HomeScreen/CoopSelector.xaml"},
                        {{"#5AA0DB3F", "Connect a controller"}, {"UI_BUTTON_OK", "OK"}}, 1600, 900)
    {
    }
    // The order matters. The popup manager exists before the root, and the enter subscription is
    // made before it too, so that the home screen's own enter is recorded at whatever point of the
    // start it is sent.
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        mpPopups = Kiv::UI::createPopupManager(&mHarness.root());
        ASSERT_NE(mpPopups, nullptr);
        Kiv::Base::gClientEventBus.subscribe(&mHeard, kScreenEnter, &onEnter);
        mpRoot = std::make_unique<OutOfGameMC>();
        // A failed assertion here leaves SetUp early. GoogleTest then skips the test's body but
        // still runs TearDown, which is why TearDown checks both the root and the popup manager
        // before it touches them.
        ASSERT_NE(mpRoot->navigation(), nullptr);
        mpRoot->navigation()->addListener(C::EVENT_NAVIGATION_WAS_PUSHED,
                                          C::EventHandler::member<&OutOfGameRootTest::onPushed>(this));
        mHarness.add(*mpRoot->view()->getView());
        mHarness.step(30);
    }
    // Takes the view off the harness's tree while its root still exists, then destroys the root,
    // and only after that the popup manager. The bus outlives each test, so mHeard must be
    // unsubscribed before the fixture goes.
    void TearDown() override
    {
        if (mpRoot)
            mpRoot->view()->getView()->removeFromParent(false);
        mpRoot.reset();
        // The hook belongs to the class and not to a screen. The tests install lambdas that
        // capture their locals or the fixture, so one left behind would be called in a later test
        // with dangling captures.
        ControllerMappingMC::clearResultHook();
        Kiv::Base::gClientEventBus.unsubscribeAll(&mHeard);
        if (Kiv::UI::PopupManager::get())
            Kiv::UI::destroyPopupManager();
        HudMarkupTest::TearDown();
    }
    // The data pointer is kept only to be compared with a controller's address. It is never
    // dereferenced, so it may outlast the screen it belonged to.
    void onPushed(C::Event& event, uint64_t)
    {
        ++mHeard.mPushed;
        mHeard.mPushedData.push_back(event.getData());
    }
    C::NavigationNode& stack() { return *mpRoot->navigation(); }
    // The home screen counts as an entry: 1 means that nothing lies over it, 2 that one screen
    // does.
    uint32_t depth() { return stack().getEntryCount(); }
    // Returns the top screen's controller if it is an MC, else null, so it serves as a check and
    // as an accessor. The cast itself checks nothing; the type id compared before it is what keeps
    // it from yielding a wrong class. Assert on the result before dereferencing it.
    template <class MC>
    MC* top()
    {
        C::NavigationEntry* entry = stack().getTopEntry();
        if (!entry || *entry->typeId() != screenTypeId<MC>())
            return nullptr;
        return static_cast<MC*>(entry->userObject());
    }
    // Index 0 is the bottom of the stack. The visibility is that of the entry's container, not the
    // alpha of its view, so a fully transparent new screen still counts as shown. A null entry
    // reads as hidden, so check the depth before expecting false.
    bool shown(uint32_t index)
    {
        C::NavigationEntry* entry = stack().getEntry(index);
        return entry && entry->containerNode()->isVisible();
    }
    // The record goes through as an untyped pointer, so it must be the struct that the kind
    // expects. The 30 steps are enough for a push, a pop and the fade to end; call openScreen
    // directly to look at the states in between.
    void open(uint32_t kind, void* record = nullptr)
    {
        mpRoot->openScreen(kind, record);
        mHarness.step(30);
    }

    Kiv::UI::PopupManager* mpPopups = nullptr;
    // Held by pointer because a test may destroy the root halfway through; TearDown then finds
    // null and skips the view.
    std::unique_ptr<OutOfGameMC> mpRoot;
    Heard mHeard;
};

TEST_F(OutOfGameRootTest, TheHomeScreenIsTheBottomEntryAndItsFirstPushSendsNoPushEvent)
{
    ASSERT_EQ(depth(), 1u);
    ASSERT_NE(top<HomeScreenMC>(), nullptr);
    EXPECT_EQ(top<HomeScreenMC>(), mpRoot->homeScreen());
    // The home screen's entry covers, like the full screens, although nothing lies beneath it.
    EXPECT_EQ(stack().getTopEntry()->mCovers, 1u);
    EXPECT_TRUE(mpRoot->homeScreen()->view()->isTop());
    EXPECT_EQ(mHeard.mScreens, std::vector<std::string>{"Home_Screen"});
    // The node lies in the root's own view.
    EXPECT_EQ(stack().mpParent, mpRoot->view()->getView());

    // The count is still 0 after SetUp, so the 1 expected here is the news screen alone. The
    // event's data is the pushed screen's controller, which lets a listener tell which screen
    // came.
    open(OutOfGameScreen::News);
    ASSERT_EQ(mHeard.mPushed, 1u);
    EXPECT_EQ(mHeard.mPushedData[0], static_cast<void*>(top<NewsScreenMC>()));
    EXPECT_FALSE(mpRoot->homeScreen()->view()->isTop());
}

TEST_F(OutOfGameRootTest, EachKindPushesItsScreenWithItsCoveringAndRecord)
{
    // The values differ so that a swapped field shows up. The resume record asks for 0 players
    // with request kind 7 and is read back as 1 player and kind 7. The selection record holds 2
    // players, kind 4 and the resume flag, while its online form holds only kind 3 and a cleared
    // flag.
    ResumeRunRequest resume{0, 7};
    ResumeRunOnlineRequest resumeOnline{2};
    SelectCharacterRequest select{2, 4, 1};
    SelectCharacterOnlineRequest selectOnline{3, 0};
    struct Case {
        uint32_t mKind;
        void* mpRecord;
        uint32_t mTypeId;
        uint8_t mCovers;
    };
    // The local and the online form of a screen share a controller class and so a type id. The
    // type check cannot tell them apart, and the isOnline checks below do it instead.
    const Case cases[] = {
        {OutOfGameScreen::SaveSlots, nullptr, screenTypeId<SaveSlotsMC>(), 0},
        {OutOfGameScreen::ResumeRun, &resume, screenTypeId<ResumeRunMC>(), 0},
        {OutOfGameScreen::ResumeRunOnline, &resumeOnline, screenTypeId<ResumeRunMC>(), 0},
        {OutOfGameScreen::SelectCharacter, &select, screenTypeId<SelectCharacterMC>(), 1},
        {OutOfGameScreen::SelectCharacterOnline, &selectOnline, screenTypeId<SelectCharacterMC>(), 1},
        {OutOfGameScreen::Multiplayer, nullptr, screenTypeId<MultiplayerMC>(), 1},
        {OutOfGameScreen::News, nullptr, screenTypeId<NewsScreenMC>(), 1},
        {OutOfGameScreen::ControllerMenu, nullptr, screenTypeId<ControllerMappingMC>(), 1},
        {OutOfGameScreen::ArtBook, nullptr, screenTypeId<ImageViewerMC>(), 1},
    };
    // Each row starts from the home screen alone and must end there: the Back request at its end
    // is what makes a depth of 2 right for the next row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mKind);
        open(c.mKind, c.mpRecord);
        ASSERT_EQ(depth(), 2u);
        EXPECT_EQ(*stack().getTopEntry()->typeId(), c.mTypeId);
        EXPECT_EQ(stack().getTopEntry()->mCovers, c.mCovers);
        if (c.mKind == OutOfGameScreen::ResumeRun) {
            // The player count is stored as at least 1.
            EXPECT_EQ(top<ResumeRunMC>()->playerCount(), 1);
            EXPECT_EQ(top<ResumeRunMC>()->playRequestKind(), 7);
            EXPECT_FALSE(top<ResumeRunMC>()->isOnline());
        } else if (c.mKind == OutOfGameScreen::ResumeRunOnline) {
            EXPECT_TRUE(top<ResumeRunMC>()->isOnline());
            EXPECT_EQ(top<ResumeRunMC>()->playRequestKind(), 2);
        } else if (c.mKind == OutOfGameScreen::SelectCharacter) {
            EXPECT_EQ(top<SelectCharacterMC>()->playerCount(), 2);
            EXPECT_EQ(top<SelectCharacterMC>()->playRequestKind(), 4);
            EXPECT_TRUE(top<SelectCharacterMC>()->isResumeRun());
            EXPECT_FALSE(top<SelectCharacterMC>()->isOnline());
        } else if (c.mKind == OutOfGameScreen::SelectCharacterOnline) {
            EXPECT_TRUE(top<SelectCharacterMC>()->isOnline());
            EXPECT_EQ(top<SelectCharacterMC>()->playRequestKind(), 3);
            EXPECT_FALSE(top<SelectCharacterMC>()->isResumeRun());
        }
        open(OutOfGameScreen::Back);
        EXPECT_EQ(depth(), 1u);
    }
    // Nine screens were opened but only seven names follow the home screen's: the controller menu
    // and the art book report no enter under this event. Going back to the home screen does not
    // report it again either.
    EXPECT_EQ(mHeard.mScreens, (std::vector<std::string>{"Home_Screen", "Save_Slots", "Resume_Run", "Resume_Run",
                                                          "Select_Character", "Select_Character", "Multiplayer",
                                                          "News"}));
}

// Two ways for a request to be refused: a number without a screen, and a screen that cannot be
// built without its record. Popups are checked along with the depth because the save conflict, for
// one, shows a popup and leaves the stack as it is.
TEST_F(OutOfGameRootTest, KindsOutsideTheTableAndMissingRecordsChangeNothing)
{
    const uint32_t kinds[] = {9, 13, 0xffffffffu, OutOfGameScreen::ResumeRun, OutOfGameScreen::ResumeRunOnline,
                              OutOfGameScreen::SelectCharacter, OutOfGameScreen::SelectCharacterOnline};
    for (uint32_t kind : kinds) {
        SCOPED_TRACE(kind);
        open(kind, nullptr);
        EXPECT_EQ(depth(), 1u);
        EXPECT_FALSE(mpPopups->hasPopup());
    }
}

// The entries beneath stay visible during the fade, since hiding them at once would show an empty
// background through the still transparent view.
TEST_F(OutOfGameRootTest, CoveringHidesTheEntriesBeneathOnlyAfterTheFadeIn)
{
    ResumeRunRequest resume{1, 0};
    open(OutOfGameScreen::ResumeRun, &resume);
    SelectCharacterRequest select{1, 4, 0};
    // Calls openScreen without stepping, unlike open, so that the state at the moment of the push
    // can be read. The depth already counts the new entry then: the home screen, the resume-run
    // screen and the selection make 3.
    mpRoot->openScreen(OutOfGameScreen::SelectCharacter, &select);
    ASSERT_EQ(depth(), 3u);
    // The new view starts transparent and the ones beneath stay as they were.
    EXPECT_EQ(stack().getTopEntry()->viewNode()->getAlpha(), 0u);
    EXPECT_TRUE(shown(0));
    EXPECT_TRUE(shown(1));
    // Five passes fall inside the fade and the 30 that follow carry it past its end. If the fade's
    // length changes, both numbers have to be looked at again.
    mHarness.step(5);
    EXPECT_TRUE(shown(1)) << "hidden before the fade-in ended";
    mHarness.step(30);
    EXPECT_EQ(stack().getTopEntry()->viewNode()->getAlpha(), 255u);
    // The home screen stays shown: the resume-run entry above it does not
    // cover.
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(1));
}

// Publishes the click on play straight to the bus, so a test can make the root busy without
// leading a screen there. The hero list is a local handed over by pointer and is valid only while
// publish runs.
void publishPlay()
{
    HeroSkinList heroes;
    Kiv::Base::gClientEventBus.publish(kEventClickPlayGameMode, uint32_t(0), uint32_t(0), uint32_t(1),
                                       static_cast<const HeroSkinList*>(&heroes), uint32_t(4));
}

// While busy the root refuses screen requests and the save conflict alike, and either of the two
// failure events ends that. Both passes run on the same root, so the second also shows that it can
// become busy again after a release.
TEST_F(OutOfGameRootTest, AfterAClickOnPlayNothingOpensUntilAnOnlineStartFails)
{
    for (uint32_t release : {kDuplicatedSession, kAllocateFailed}) {
        SCOPED_TRACE(release);
        open(OutOfGameScreen::News);
        publishPlay();
        EXPECT_TRUE(mpRoot->isBusy());
        // The news screen opened before the click gives each refused kind something to disturb. A
        // Back or MainMenu that got through would bring the depth to 1, a SaveSlots to 3, and a
        // SaveConflict could show as a popup.
        for (uint32_t kind : {uint32_t(OutOfGameScreen::MainMenu), uint32_t(OutOfGameScreen::Back),
                              uint32_t(OutOfGameScreen::SaveSlots), uint32_t(OutOfGameScreen::SaveConflict)})
            open(kind);
        // The same event brings up the conflict popup in the next test, where the root is not
        // busy. Its absence here therefore comes from the busy state.
        Kiv::Base::gClientEventBus.publish(kSlotConflict, uint32_t(0));
        mHarness.step(2);
        EXPECT_EQ(depth(), 2u);
        EXPECT_FALSE(mpPopups->hasPopup());
        // A forced return while busy still dismisses the popups and leaves
        // the screens.
        mpPopups->presentPopup(new Kiv::Testing::RecordingPopup());
        Kiv::Base::gClientEventBus.publish(kForcedBack);
        mHarness.step(30);
        EXPECT_FALSE(mpPopups->hasPopup());
        EXPECT_EQ(depth(), 2u);

        // The requests refused above were dropped and not queued: the depth stays at 2 until a new
        // MainMenu request is made after the release.
        Kiv::Base::gClientEventBus.publish(release);
        EXPECT_FALSE(mpRoot->isBusy());
        open(OutOfGameScreen::MainMenu);
        EXPECT_EQ(depth(), 1u);
    }
}

// Two popups are put up first, because with a single one it would not show whether the conflict
// clears them all or just the top one.
TEST_F(OutOfGameRootTest, TheSaveConflictDismissesEveryPopupThenShowsTheConflictPopup)
{
    mpPopups->presentPopup(new Kiv::Testing::RecordingPopup());
    mpPopups->presentPopup(new Kiv::Testing::RecordingPopup());
    mHarness.step(30);
    Kiv::Base::gClientEventBus.publish(kSlotConflict, uint32_t(3));
    mHarness.step(30);
    // Both recording popups are gone and the conflict's is the only one left. Had only the top one
    // been dismissed, the count would be 2.
    ASSERT_EQ(mpPopups->popupCount(), 1u);
    Kiv::UI::Popup* popup = mpPopups->topPopupObject();
    // A plain popup matches every id: the class tells them apart.
    ASSERT_NE(dynamic_cast<ScreenPopup<ResolveConflictMC>*>(popup), nullptr);
    EXPECT_TRUE(popup->matchesId(screenTypeId<ResolveConflictMC>()));
    EXPECT_FALSE(popup->matchesId(screenTypeId<SaveSlotsMC>()));
    EXPECT_TRUE(popup->canDismiss());
    EXPECT_TRUE(popup->closesOnOutsideTap());
    EXPECT_FALSE(popup->isSticky());
    EXPECT_EQ(mHeard.mScreens.back(), "Resolve_Conflict");
    EXPECT_EQ(depth(), 1u);
}

// Back takes one entry, from 4 to 3, which leaves the news screen on top. MainMenu takes all the
// rest in one request, from 3 to 1, and the home screen learns that it is on top again.
TEST_F(OutOfGameRootTest, MainMenuPopsToTheHomeScreenAndBackPopsTheTop)
{
    open(OutOfGameScreen::SaveSlots);
    open(OutOfGameScreen::News);
    open(OutOfGameScreen::ArtBook);
    ASSERT_EQ(depth(), 4u);
    open(OutOfGameScreen::Back);
    EXPECT_EQ(depth(), 3u);
    EXPECT_NE(top<NewsScreenMC>(), nullptr);
    open(OutOfGameScreen::MainMenu);
    EXPECT_EQ(depth(), 1u);
    EXPECT_TRUE(mpRoot->homeScreen()->view()->isTop());
    // The save slots ask for the home screen from their own view.
    open(OutOfGameScreen::SaveSlots);
    top<SaveSlotsMC>()->close();
    mHarness.step(30);
    EXPECT_EQ(depth(), 1u);
}

// The answer tells whether the root took the link, not whether a screen was opened: a link with an
// unknown screen name is still taken and leads home.
TEST_F(OutOfGameRootTest, DeepLinks)
{
    DeepLinkGotoScreen lobby;
    for (const char* name : {"multiplayer", "MultiPlayer", "MULTIPLAYER"}) {
        lobby.mScreen = name;
        EXPECT_TRUE(mpRoot->handleDeepLink(&lobby)) << name;
        mHarness.step(30);
    }
    // Each lobby link pushes without popping first.
    ASSERT_EQ(depth(), 4u);
    EXPECT_NE(top<MultiplayerMC>(), nullptr);

    // An unknown name falls back to the home screen and so clears the three lobbies, from a depth
    // of 4 to 1. Although a news screen exists, a link cannot name it.
    DeepLinkGotoScreen unknown;
    unknown.mScreen = "news";
    EXPECT_TRUE(mpRoot->handleDeepLink(&unknown));
    mHarness.step(30);
    EXPECT_EQ(depth(), 1u);

    open(OutOfGameScreen::News);
    mpPopups->presentPopup(new Kiv::Testing::RecordingPopup());
    mHarness.step(2);
    // The root clears the popups and the screens and then passes the join link on to the home
    // screen, which counts it. The counter is read beforehand so that the test does not depend on
    // where it starts.
    const uint32_t before = mpRoot->homeScreen()->deepLinks();
    DeepLinkJoinMatch join;
    join.mMatchPin = "ABC123";
    EXPECT_TRUE(mpRoot->handleDeepLink(&join));
    mHarness.step(30);
    EXPECT_FALSE(mpPopups->hasPopup());
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(mpRoot->homeScreen()->deepLinks(), before + 1);

    // Marking the link as consumed is the only change, so the refusal comes from that flag. The
    // counter read at the end shows that none of the three refused links reached the home screen.
    join.mConsumed = 1;
    EXPECT_FALSE(mpRoot->handleDeepLink(&join));
    OtherLink other;
    EXPECT_FALSE(mpRoot->handleDeepLink(&other));
    EXPECT_FALSE(mpRoot->handleDeepLink(nullptr));
    EXPECT_EQ(mpRoot->homeScreen()->deepLinks(), before + 1);
}

// A name is compared whole, with only the case of its letters ignored. It is not trimmed or cut at
// a null byte, so a trailing space is enough to lead home.
TEST_F(OutOfGameRootTest, ScreenNamesOfOddBytesOrGreatLengthGoHome)
{
    // The explicit length of 12 keeps the null byte and the six letters after it; without it the
    // string would end after the first five. These names are matched with the kinds below by
    // index, so a name added here needs a kind added there.
    const std::string names[] = {"", "home", "HOME", std::string("multi\0player", 12), std::string(4096, 'm'),
                                 "\xff\xfe\x80", "multiplayer "};
    const uint32_t kinds[] = {OutOfGameScreen::MainMenu, OutOfGameScreen::MainMenu, OutOfGameScreen::MainMenu,
                              OutOfGameScreen::MainMenu, OutOfGameScreen::MainMenu, OutOfGameScreen::MainMenu,
                              OutOfGameScreen::MainMenu};
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(OutOfGameMC::screenKindForName(names[i]), kinds[i]) << i;
    EXPECT_EQ(OutOfGameMC::screenKindForName("mULTIPLAYEr"), uint32_t(OutOfGameScreen::Multiplayer));
}

// The result tells the caller whether the press was used. On the bare home screen it is false and
// nothing is popped, so the bottom entry cannot be lost this way.
TEST_F(OutOfGameRootTest, TheBackPress)
{
    EXPECT_FALSE(mpRoot->onBack());
    EXPECT_EQ(depth(), 1u);
    // The controller mapping goes while nobody has joined, and uses the
    // press once a player has.
    open(OutOfGameScreen::ControllerMenu);
    EXPECT_TRUE(mpRoot->onBack());
    mHarness.step(30);
    EXPECT_EQ(depth(), 1u) << "nobody had joined";
    // With a player joined the mapping answers true and stays, so the press is used without a pop.
    // The news screen opened over it is popped by the next press, from 3 back to 2, and the
    // mapping beneath is untouched.
    open(OutOfGameScreen::ControllerMenu);
    top<ControllerMappingMC>()->join(3);
    EXPECT_TRUE(mpRoot->onBack());
    mHarness.step(30);
    ASSERT_EQ(depth(), 2u) << "the controller mapping used the press";
    open(OutOfGameScreen::News);
    EXPECT_TRUE(mpRoot->onBack());
    mHarness.step(30);
    EXPECT_EQ(depth(), 2u);
    EXPECT_NE(top<ControllerMappingMC>(), nullptr);
}

TEST_F(OutOfGameRootTest, TheControllerMappingReportsAndGoesBack)
{
    // The hook is set once and serves both openings, since it belongs to the class. Confirming
    // after two joins reports result 1 with 2 players, and cancelling with nobody joined reports
    // result 2 with 0 players.
    std::vector<std::pair<uint32_t, uint32_t>> results;
    ControllerMappingMC::setResultHook([&](uint32_t result, uint32_t players) { results.emplace_back(result, players); });
    open(OutOfGameScreen::ControllerMenu);
    top<ControllerMappingMC>()->join(0);
    top<ControllerMappingMC>()->join(1);
    top<ControllerMappingMC>()->confirm();
    mHarness.step(30);
    EXPECT_EQ(depth(), 1u);
    open(OutOfGameScreen::ControllerMenu);
    top<ControllerMappingMC>()->cancel();
    mHarness.step(30);
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(results, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 2}, {2, 0}}));
}

// A screen does not need to know the root: it sends the request from its own view and the event
// travels up through the parents to the root that handles it.
TEST_F(OutOfGameRootTest, RequestsBubbleUpFromAScreensViewButNotAnotherClassUnderTheSameId)
{
    open(OutOfGameScreen::News);
    C::Node* newsView = stack().topViewNode();
    requestScreen(newsView, OutOfGameScreen::SaveSlots, nullptr);
    mHarness.step(30);
    EXPECT_EQ(depth(), 3u);
    // A plain event carrying the request's id has no kind to read. The id alone is therefore not
    // enough for the handler, which must check the class through isType before it casts.
    C::Event impostor(requestScreenEventId(), nullptr);
    stack().topViewNode()->sendEvent(impostor, true);
    mHarness.step(30);
    EXPECT_EQ(depth(), 3u);
    // The event's class answers for its id and clones with its kind.
    RequestScreenEvent event(OutOfGameScreen::ArtBook, nullptr);
    // The clone is a new object that the unique_ptr takes over. It must keep both the class and
    // the kind, or a handler given the copy would open nothing or the wrong screen.
    std::unique_ptr<C::Event> copy(event.clone());
    EXPECT_TRUE(copy->isType(C::eventIdFromName("EVENT_REQUEST_SCREEN")));
    EXPECT_EQ(static_cast<RequestScreenEvent&>(*copy).mKind, uint32_t(OutOfGameScreen::ArtBook));
    EXPECT_FALSE(impostor.isType(requestScreenEventId()));
}

// Twenty lobby links go to a stack that already holds the home screen. Fifteen fit, which makes
// sixteen entries, and the last five change nothing.
TEST_F(OutOfGameRootTest, AFullStackTakesNoSeventeenthScreen)
{
    DeepLinkGotoScreen lobby;
    lobby.mScreen = "multiplayer";
    for (uint32_t i = 0; i < 20; ++i) {
        mpRoot->handleDeepLink(&lobby);
        mHarness.step(2);
    }
    mHarness.step(30);
    EXPECT_EQ(depth(), C::NavigationNode::kMaxEntries);
    // Another route and another kind are refused in the same way, so the limit is not special to
    // deep links. A full stack can still be emptied: MainMenu brings it back to 1.
    ResumeRunRequest resume{1, 0};
    open(OutOfGameScreen::ResumeRun, &resume);
    EXPECT_EQ(depth(), C::NavigationNode::kMaxEntries);
    open(OutOfGameScreen::MainMenu);
    EXPECT_EQ(depth(), 1u);
}

// The restore is put off to a later pass and not done inside the event, so the counter still reads
// 0 right after the publish and 1 once three passes have run.
TEST_F(OutOfGameRootTest, ALanguageChangeHandsTheFocusBackTwoPassesLater)
{
    open(OutOfGameScreen::News);
    Kiv::Base::gClientEventBus.publish(kLanguageChanged);
    EXPECT_EQ(mpRoot->view()->focusRestores(), 0u);
    mHarness.step(3);
    EXPECT_EQ(mpRoot->view()->focusRestores(), 1u);
    EXPECT_TRUE(stack().topViewNode()->isVisible());

    auto* popup = new Kiv::Testing::RecordingPopup();
    mpPopups->presentPopup(popup);
    mHarness.step(30);
    // Hiding the content by hand leaves a trace to look for: the restore makes the node that gets
    // the focus visible again. Finding the popup's content visible shows that a popup goes before
    // the top screen.
    popup->contentNode()->setFlag(C::kNodeVisible, false);
    Kiv::Base::gClientEventBus.publish(kLanguageChanged);
    mHarness.step(3);
    EXPECT_TRUE(popup->contentNode()->isVisible()) << "the popup's content holds the focus";

    // A root gone with its restore pending leaves nothing to run.
    Kiv::Base::gClientEventBus.publish(kLanguageChanged);
    // The restore published just above is still waiting when the root is destroyed. The steps that
    // follow run the passes in which it would have fired, and would touch a dead root if it had
    // not been dropped with it.
    mpRoot->view()->getView()->removeFromParent(false);
    mpRoot.reset();
    mHarness.step(3);
}

// A reload does not bring back the open screens: from three entries the stack returns to the home
// screen alone. The stack is fetched anew through the root afterwards, and must hang in the root's
// view and take pushes as before.
TEST_F(OutOfGameRootTest, AReloadLeavesAFreshHomeScreenAlone)
{
    open(OutOfGameScreen::News);
    open(OutOfGameScreen::SaveSlots);
    HomeScreenMC* first = mpRoot->homeScreen();
    ASSERT_EQ(depth(), 3u);
    mpRoot->view()->reload();
    mHarness.step(30);
    ASSERT_NE(mpRoot->navigation(), nullptr);
    EXPECT_EQ(depth(), 1u);
    EXPECT_NE(top<HomeScreenMC>(), nullptr);
    (void)first;
    EXPECT_EQ(stack().mpParent, mpRoot->view()->getView());
    open(OutOfGameScreen::News);
    EXPECT_EQ(depth(), 2u);
}

// The home screen at the bottom of the root's stack: its handlers sent to
// its view, the controller-count answer its deferred starts wait for, and
// the requests they send up to the root.
class HomeScreenOnTheRootTest : public OutOfGameRootTest {
protected:
    // The factory makes the manager build its template popups as recording ones, so that tests can
    // read their texts and call their buttons' actions. It is installed once the base SetUp has
    // created the manager.
    void SetUp() override
    {
        OutOfGameRootTest::SetUp();
        mpPopups->setTemplateFactory(Kiv::Testing::RecordingPopup::factory());
        Kiv::Base::gClientEventBus.subscribe(this, kCountRequest, &onCountRequest);
    }
    // Unsubscribes before the base class takes the root down, so no count request sent during that
    // can reach this object.
    void TearDown() override
    {
        Kiv::Base::gClientEventBus.unsubscribeAll(this);
        OutOfGameRootTest::TearDown();
    }
    // Only records the request and answers nothing. A start that waits for controllers therefore
    // stays waiting until the test calls answer, which makes the state in between visible.
    static void onCountRequest(void* self, uint32_t count)
    {
        static_cast<HomeScreenOnTheRootTest*>(self)->mCountRequests.push_back(count);
    }
    HomeScreenMC& home() { return *mpRoot->homeScreen(); }
    // Sends a layout handler's event straight to the home screen's view, without a click. It gets
    // there even with another screen on top, so whether the home screen reacts is decided by its
    // own handlers.
    void send(const char* handler)
    {
        C::Event event(C::eventIdFromName(handler), nullptr);
        home().view()->getView()->sendEvent(event, false);
        mHarness.step(30);
    }
    // Plays the part of the controller check. The result goes out whether or not a start is
    // waiting, which lets a test show that a second answer does nothing.
    void answer(bool ok)
    {
        Kiv::Base::gClientEventBus.publish(kCountResult, ok);
        mHarness.step(30);
    }

    static constexpr uint32_t kCountRequest = hashFnv1a("clientevent_minimumControllerCountRequest");
    static constexpr uint32_t kCountResult = hashFnv1a("clientevent_controllerCountRequestResult");
    // The controller counts asked for, in order. They add up over a test, so the tests that run
    // through rows clear the list for each row.
    std::vector<uint32_t> mCountRequests;
};

TEST_F(HomeScreenOnTheRootTest, DebugPlayWaitsForTheControllerCountThenOpensTheCharacterSelection)
{
    // Debug play works whatever lies on top.
    open(OutOfGameScreen::News);
    send("OnDebugPlayClicked");
    EXPECT_EQ(mCountRequests, std::vector<uint32_t>{1});
    EXPECT_EQ(home().deferredAction(), HomeScreenMC::kDeferredPlay);
    EXPECT_EQ(depth(), 2u);
    // A refusal opens nothing but leaves the deferred play in place: the accepted answer that
    // follows still runs it, without another click.
    answer(false);
    EXPECT_EQ(depth(), 2u) << "a refused count starts nothing";
    answer(true);
    ASSERT_NE(top<SelectCharacterMC>(), nullptr);
    EXPECT_EQ(top<SelectCharacterMC>()->playerCount(), 1);
    EXPECT_EQ(top<SelectCharacterMC>()->playRequestKind(), 4);
    EXPECT_FALSE(top<SelectCharacterMC>()->isResumeRun());
    EXPECT_EQ(home().deferredAction(), HomeScreenMC::kDeferredNone);
    // The action ran once.
    answer(true);
    // The home screen, the news and one selection. The action is cleared when it runs, so a
    // further accepted answer does not push a second selection.
    EXPECT_EQ(depth(), 3u);
}

// Unlike debug play, the play button checks that the home screen is on top. A refused click
// returns false and is not even counted as a request.
TEST_F(HomeScreenOnTheRootTest, PlayIsIgnoredWhileTheHomeScreenIsNotOnTop)
{
    open(OutOfGameScreen::SaveSlots);
    EXPECT_FALSE(home().view()->clickPlay());
    EXPECT_EQ(home().playRequests(), 0u);
    open(OutOfGameScreen::Back);
    EXPECT_TRUE(home().view()->clickPlay());
    EXPECT_EQ(home().playRequests(), 1u);
    // Play first asks for one controller; no run starts before the answer.
    EXPECT_EQ(mCountRequests, std::vector<uint32_t>{1});
    EXPECT_EQ(home().deferredAction(), HomeScreenMC::kDeferredPlay);
    EXPECT_FALSE(mpRoot->isBusy());
}

// Play's answer by the current save: the resume-run screen for a run in
// progress, the tutorial offer (and its two answers) before the first
// tutorial is done, the lair's tutorial before that one, else the
// character selection.
TEST_F(HomeScreenOnTheRootTest, PlayLeadsWhereTheSaveStands)
{
    // Each finished tutorial is one bit of the save's mFtue: 0 is a fresh save, 4 has only the
    // lair's done and 6 has both.
    constexpr int32_t kFirst = 1 << 1;
    constexpr int32_t kLair = 1 << 2;
    enum Expect { kResume, kOffer, kLairTutorial, kSelect };
    struct Case {
        const char* mName;
        int32_t mFtue;
        bool mbRunInProgress;
        Expect mExpect;
        int mButton; // the offer's button pressed (-1 none)
    };
    // The rows fix the order of the checks. A run in progress wins even with no tutorial done, and
    // the first tutorial is asked about before the lair's, so a save with only the lair's bit
    // still gets the offer.
    const Case cases[] = {
        {"run in progress", kFirst | kLair, true, kResume, -1},
        {"run in progress before any tutorial", 0, true, kResume, -1},
        {"fresh save, the offer left open", 0, false, kOffer, -1},
        {"fresh save, the first tutorial", 0, false, kOffer, 0},
        {"fresh save, the full skip", 0, false, kOffer, 1},
        {"the lair's tutorial only done", kLair, false, kOffer, -1},
        {"first tutorial done", kFirst, false, kLairTutorial, -1},
        {"both tutorials done", kFirst | kLair, false, kSelect, -1},
    };
    struct Heard {
        std::vector<uint32_t> mTutorials;
        uint32_t mSkips = 0;
        static void onTutorial(void* self, uint32_t kind) { static_cast<Heard*>(self)->mTutorials.push_back(kind); }
        static void onSkip(void* self) { ++static_cast<Heard*>(self)->mSkips; }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // The progression model is made and destroyed within the row, so no row sees the save of
        // the one before.
        ProgressionModel::create();
        GameStateRecord saved;
        saved.mLifetime.mFtue = c.mFtue;
        if (c.mbRunInProgress)
            saved.mLevel.mCurrentRoomSequenceIndex = 1;
        ProgressionModel::saveGameState(saved, false, true);
        // Checks the row's premise before relying on it: a current room index of 1 is what makes
        // the save count as having a run in progress.
        ASSERT_EQ(ProgressionModel::currentGameState().hasRunInProgress(), c.mbRunInProgress);
        Heard heard;
        Kiv::Base::gClientEventBus.subscribe(&heard, hashFnv1a("clientevent_request_tutorial"), &Heard::onTutorial);
        Kiv::Base::gClientEventBus.subscribe(&heard, hashFnv1a("clientevent_request_full_tutorial_skip"),
                                             &Heard::onSkip);
        mCountRequests.clear();
        ASSERT_TRUE(home().view()->clickPlay());
        mHarness.step(30);
        EXPECT_EQ(mCountRequests, std::vector<uint32_t>{1});
        EXPECT_EQ(depth(), 1u) << "nothing before the count's answer";
        answer(true);
        switch (c.mExpect) {
        case kResume:
            ASSERT_NE(top<ResumeRunMC>(), nullptr);
            EXPECT_EQ(top<ResumeRunMC>()->playerCount(), 1);
            EXPECT_EQ(top<ResumeRunMC>()->playRequestKind(), 0);
            EXPECT_EQ(mpPopups->popupCount(), 0u);
            break;
        case kOffer: {
            EXPECT_EQ(depth(), 1u);
            ASSERT_EQ(mpPopups->popupCount(), 1u);
            EXPECT_EQ(mpPopups->topPopupObject()->identifier(), "Popup_Skip_Tutorial");
            Kiv::Testing::RecordedPopupContent* offer = Kiv::Testing::RecordingPopup::top();
            // The offer can only be answered: button 0 starts the tutorial, button 1 skips it, and
            // the third, which would close it, is not shown.
            EXPECT_FALSE(offer->mButtons[2].mbShown) << "no close button";
            if (c.mButton == 0) {
                // Calls the recorded action directly in place of a press. Request kind 0 stands
                // for the first tutorial; the lair's row below expects kind 1.
                offer->mButtons[0].mAction();
                mHarness.step(30);
                EXPECT_EQ(heard.mTutorials, std::vector<uint32_t>{0});
                EXPECT_EQ(depth(), 1u);
            } else if (c.mButton == 1) {
                offer->mButtons[1].mAction();
                mHarness.step(30);
                ASSERT_NE(top<SelectCharacterMC>(), nullptr);
                EXPECT_EQ(top<SelectCharacterMC>()->playerCount(), 1);
                EXPECT_EQ(top<SelectCharacterMC>()->playRequestKind(), 4);
                // The skip is a bus event and reaches only those subscribed when it is sent.
                // Published before the selection was opened, it would be counted here but the
                // selection would never learn of it.
                EXPECT_EQ(heard.mSkips, 1u);
                // The selection, opened first, heard the skip.
                EXPECT_TRUE(top<SelectCharacterMC>()->isTutorialSkipRequested());
                EXPECT_TRUE(heard.mTutorials.empty());
            }
            // Run for all three offer rows, including the one that leaves the offer open, so that
            // the next row does not find an old popup in its count.
            mpPopups->dismissTemplate("");
            break;
        }
        case kLairTutorial:
            EXPECT_EQ(heard.mTutorials, std::vector<uint32_t>{1});
            EXPECT_EQ(depth(), 1u);
            EXPECT_EQ(mpPopups->popupCount(), 0u);
            break;
        case kSelect:
            ASSERT_NE(top<SelectCharacterMC>(), nullptr);
            EXPECT_EQ(top<SelectCharacterMC>()->playerCount(), 1);
            EXPECT_EQ(top<SelectCharacterMC>()->playRequestKind(), 4);
            EXPECT_FALSE(top<SelectCharacterMC>()->isResumeRun());
            EXPECT_FALSE(top<SelectCharacterMC>()->isTutorialSkipRequested());
            EXPECT_TRUE(heard.mTutorials.empty());
            break;
        }
        if (c.mExpect != kOffer) {
            EXPECT_EQ(heard.mSkips, 0u);
        }
        // The listener is a local of this pass and the bus holds its address, so it must be taken
        // off before the pass ends.
        Kiv::Base::gClientEventBus.unsubscribeAll(&heard);
        // A click on play is accepted only with the home screen on top, so the screen this row
        // opened has to go before the next row starts.
        while (depth() > 1)
            open(OutOfGameScreen::Back);
        ProgressionModel::destroy();
    }
}

// The co-op button shows the selector over the home screen and starts
// nothing; what the selector's buttons and its backdrop lead to, without
// and then with a controller: the controller message, the controller menu
// (whose confirmation by two players opens the character selection for
// two), the online entry's controller count, or nothing. The selector goes
// at the next layout in every row.
TEST_F(HomeScreenOnTheRootTest, TheCoopButtonShowsTheSelectorAndItsButtonsLeadOn)
{
    enum Press { kLocal, kOnline, kBackdrop };
    enum Expect { kControllerMessage, kControllerMenu, kOnlineCount, kNothing };
    struct Row {
        const char* mpName;
        bool mbPad;
        Press mPress;
        Expect mExpect;
    };
    // The rows without a controller come first: a pad stays connected.
    const Row rows[] = {
        {"local co-op, no controller", false, kLocal, kControllerMessage},
        {"backdrop, no controller", false, kBackdrop, kNothing},
        {"online co-op", false, kOnline, kOnlineCount},
        {"local co-op, one controller", true, kLocal, kControllerMenu},
        {"backdrop, one controller", true, kBackdrop, kNothing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpName);
        // The pad is connected once, by the first row that needs it; the count check keeps the
        // second such row from connecting another.
        if (row.mbPad && Kiv::Input::getGamepadCount() == 0) {
            ASSERT_TRUE(mHarness.connectPad(1));
            mHarness.step(2);
        }
        mCountRequests.clear();
        send("OnCoopClicked");
        CoopSelector* selector = home().view()->coopSelector();
        ASSERT_NE(selector, nullptr);
        ASSERT_NE(selector->view().document(), nullptr);
        // The selector is a child of the home screen's view and not an entry of the stack, which
        // is why the depth stays at 1 and the home screen still counts as being on top.
        EXPECT_EQ(selector->mpParent, home().view()->getView());
        EXPECT_EQ(depth(), 1u);
        EXPECT_EQ(mpPopups->popupCount(), 0u);
        EXPECT_TRUE(mCountRequests.empty());
        // A second click keeps the one selector.
        send("OnCoopClicked");
        EXPECT_EQ(home().view()->coopSelector(), selector);

        // A release on the backdrop closes the selector without a choice. The two buttons are
        // looked up by the hash of their names in the loaded layout, so a renamed button fails the
        // assertion that follows.
        if (row.mPress == kBackdrop) {
            C::Event released(Kiv::UI::EVENT_TOUCH_RELEASED, nullptr);
            selector->backdrop()->sendEvent(released, true);
        } else {
            auto* button = dynamic_cast<Kiv::UI::PushButton*>(selector->view().findNamedNode(
                hashFnv1a(row.mPress == kLocal ? "LocalCoopButton" : "OnlineCoopButton")));
            ASSERT_NE(button, nullptr);
            C::ValueEvent click(Kiv::UI::EVENT_COMMAND_CLICK, 0);
            button->sendEvent(click, false);
        }
        mHarness.step(30);
        // The selector has been removed during these steps. The selector and button pointers taken
        // above must not be used from here on.
        EXPECT_EQ(home().view()->coopSelector(), nullptr);

        switch (row.mExpect) {
        case kControllerMessage: {
            EXPECT_EQ(depth(), 1u);
            EXPECT_TRUE(mCountRequests.empty());
            ASSERT_EQ(mpPopups->popupCount(), 1u);
            const auto* content =
                dynamic_cast<const Kiv::Testing::RecordedPopupContent*>(mpPopups->topPopupObject()->content());
            ASSERT_NE(content, nullptr);
            EXPECT_EQ(content->mTitle, "");
            // The message and the label are the texts given to the fixture's constructor, so this
            // also shows that the popup's keys were looked up.
            EXPECT_EQ(content->mMessage, "Connect a controller");
            EXPECT_EQ(content->mButtons[0].mLabel, "OK");
            mpPopups->dismissTemplate("");
            mHarness.step(2);
            break;
        }
        case kControllerMenu: {
            ASSERT_EQ(depth(), 2u);
            ASSERT_NE(top<ControllerMappingMC>(), nullptr);
            EXPECT_EQ(mpPopups->popupCount(), 0u);
            top<ControllerMappingMC>()->join(0);
            top<ControllerMappingMC>()->join(1);
            top<ControllerMappingMC>()->confirm();
            // Both joined players count, so two controllers are asked for. The request goes out
            // within confirm itself, before any step.
            EXPECT_EQ(mCountRequests, std::vector<uint32_t>{2});
            answer(true);
            ASSERT_EQ(depth(), 2u) << "the mapping left and the selection stays on top";
            ASSERT_NE(top<SelectCharacterMC>(), nullptr);
            EXPECT_EQ(top<SelectCharacterMC>()->playerCount(), 2);
            EXPECT_EQ(top<SelectCharacterMC>()->playRequestKind(), 4);
            EXPECT_FALSE(top<SelectCharacterMC>()->isResumeRun());
            EXPECT_FALSE(top<SelectCharacterMC>()->isOnline());
            open(OutOfGameScreen::Back);
            break;
        }
        case kOnlineCount:
            EXPECT_EQ(mCountRequests, std::vector<uint32_t>{1});
            EXPECT_EQ(home().deferredAction(), HomeScreenMC::kDeferredOnline);
            EXPECT_EQ(depth(), 1u);
            EXPECT_EQ(mpPopups->popupCount(), 0u);
            // Leaves the lobby unopened. A refusal does not clear the waiting action, so the
            // controller menu's row later starts with this one pending, and its own start takes
            // its place.
            answer(false);
            break;
        case kNothing:
            EXPECT_EQ(depth(), 1u);
            EXPECT_EQ(mpPopups->popupCount(), 0u);
            EXPECT_TRUE(mCountRequests.empty());
            break;
        }
        // An assertion and not an expectation: a screen left over would make the depth checks of
        // all the following rows fail for the wrong reason.
        ASSERT_EQ(depth(), 1u);
    }
}

// A screen pushed over the home screen takes the selector away.
TEST_F(HomeScreenOnTheRootTest, TheSelectorGoesWhenAScreenCoversTheHomeScreen)
{
    send("OnCoopClicked");
    ASSERT_NE(home().view()->coopSelector(), nullptr);
    open(OutOfGameScreen::News);
    EXPECT_EQ(home().view()->coopSelector(), nullptr);
    open(OutOfGameScreen::Back);
    EXPECT_EQ(home().view()->coopSelector(), nullptr);
}

TEST_F(HomeScreenOnTheRootTest, TheControllerMappingsConfirmationStartsTheLocalCoop)
{
    // As the co-op entry installs it once a controller is connected.
    ControllerMappingMC::setResultHook([this](uint32_t result, uint32_t players) {
        if (result == ControllerMappingMC::kResultConfirmed)
            home().startLocalCoop(players);
    });
    open(OutOfGameScreen::ControllerMenu);
    top<ControllerMappingMC>()->join(0);
    top<ControllerMappingMC>()->join(1);
    top<ControllerMappingMC>()->confirm();
    // The player count goes through unchanged: two joins give a request for 2 controllers, and the
    // accepted answer opens a selection for 2 players.
    EXPECT_EQ(mCountRequests, std::vector<uint32_t>{2});
    answer(true);
    ASSERT_EQ(depth(), 2u) << "the mapping left and the selection stays on top";
    ASSERT_NE(top<SelectCharacterMC>(), nullptr);
    EXPECT_EQ(top<SelectCharacterMC>()->playerCount(), 2);
    EXPECT_EQ(top<SelectCharacterMC>()->playRequestKind(), 4);
    EXPECT_FALSE(top<SelectCharacterMC>()->isResumeRun());
    EXPECT_FALSE(top<SelectCharacterMC>()->isOnline());
}

TEST_F(HomeScreenOnTheRootTest, TheSecondaryScreensAndTheMultiplayerEntry)
{
    struct Case {
        const char* mpHandler;
        uint32_t mTypeId;
        bool mbNeedsCount;
    };
    // Only the multiplayer entry has conditions to pass. The other three push their screen
    // straight from the handler.
    const Case cases[] = {
        {"OnSaveSlotsClicked", screenTypeId<SaveSlotsMC>(), false},
        {"OnNewsClicked", screenTypeId<NewsScreenMC>(), false},
        {"OnArtBookDLCClicked", screenTypeId<ImageViewerMC>(), false},
        {"OnMultiplayerClicked", screenTypeId<MultiplayerMC>(), true},
    };
    // The online entry's checks all pass; it waits for the connectivity
    // answer before the lobby opens.
    Kiv::Testing::InstalledOnlineEntry online;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpHandler);
        send(c.mpHandler);
        if (c.mbNeedsCount) {
            // The lobby opens after two answers in this order: the controller count, which brings
            // the online entry to state 3, and then the connectivity. The depth is checked after
            // each to show that neither alone is enough.
            EXPECT_EQ(depth(), 1u);
            answer(true);
            EXPECT_EQ(depth(), 1u);
            EXPECT_EQ(home().onlineEntryState(), 3u);
            Kiv::Base::gClientEventBus.publish(kEventConnectivityUpdated, true);
            mHarness.step(30);
        }
        ASSERT_EQ(depth(), 2u);
        EXPECT_EQ(*stack().getTopEntry()->typeId(), c.mTypeId);
        open(OutOfGameScreen::MainMenu);
    }
}

TEST_F(HomeScreenOnTheRootTest, AJoinMatchLinkReachesTheLobbysPinRequest)
{
    // The online entry's checks all pass on scripted answers; the start-up
    // steps have run (the start-up connectivity answer included).
    Kiv::Testing::InstalledOnlineEntry online;
    DeepLinkJoinMatch join;
    join.mMatchPin = "AB12CD";
    // Taken from the scripted clock and not the real one, so the link is the same 60 old in every
    // run.
    join.mTimestamp = Kiv::Testing::ScriptedOnlineEntry::kNow - 60;
    EXPECT_TRUE(mpRoot->handleDeepLink(&join));
    mHarness.step(30);
    EXPECT_EQ(home().joinRequest(), HomeScreenMC::kJoinDeepLink);
    // The link waits for the start-up steps: the connectivity answer lets
    // the cloud-save step pass and the join goes on.
    Kiv::Base::gClientEventBus.publish(kEventConnectivityUpdated, true);
    mHarness.step(30);
    answer(true);
    EXPECT_EQ(home().onlineEntryState(), 3u);
    Kiv::Base::gClientEventBus.publish(kEventConnectivityUpdated, true);
    mHarness.step(30);
    ASSERT_EQ(depth(), 2u);
    ASSERT_NE(top<MultiplayerMC>(), nullptr);
    // The lobby took the PIN with its origin and waits for the match's
    // information.
    EXPECT_EQ(top<MultiplayerMC>()->pendingOrigin(), JoinPinOriginDeepLink);
    // The home screen keeps the join request until the lobby has taken the PIN, and then clears
    // it, so the same link does not join again.
    EXPECT_EQ(home().joinRequest(), 0u);
}

// Settings and statistics are popups and never become entries, so the home screen stays on top and
// the depth is still 1 at the end.
TEST_F(HomeScreenOnTheRootTest, TheSettingsAndStatisticsOpenInPopups)
{
    send("OnSettingsClicked");
    ASSERT_EQ(mpPopups->popupCount(), 1u);
    Kiv::UI::Popup* settings = mpPopups->topPopupObject();
    // The popup owns its screen's controller, which is reached through it. Opened from the home
    // screen, the settings allow changes to the consent and the language and a replay of the
    // tutorial.
    auto* held = dynamic_cast<ScreenPopup<SettingsMC>*>(settings);
    ASSERT_NE(held, nullptr);
    const SettingsMC* screen = held->controller();
    EXPECT_TRUE(screen->canChangeMultiplayerConsent());
    EXPECT_TRUE(screen->languagesVisible());
    EXPECT_TRUE(screen->canReplayTutorial());
    EXPECT_TRUE(settings->canDismiss());
    EXPECT_TRUE(settings->closesOnOutsideTap());
    EXPECT_FALSE(settings->isSticky());
    // Clears the settings first, so that the single popup counted below is the one with the
    // statistics.
    mpPopups->dismissAll();
    mHarness.step(30);
    send("OnStatsClicked");
    ASSERT_EQ(mpPopups->popupCount(), 1u);
    EXPECT_NE(dynamic_cast<ScreenPopup<StatsMC>*>(mpPopups->topPopupObject()), nullptr);
    EXPECT_FALSE(mpPopups->topPopupObject()->isSticky());
    EXPECT_EQ(depth(), 1u);
}

TEST_F(HomeScreenOnTheRootTest, TheTopButtonOpensTheNewsOnlyOnTopAndWithoutAPopup)
{
    // Sends the button event to the home screen's own view, whatever lies over it. The shortcut
    // must therefore check for itself that the home screen is on top and that no popup is shown.
    auto press = [this](uint32_t button) {
        Kiv::UI::InputButtonEvent event(Kiv::UI::EVENT_GAMEPAD_BUTTON_TRIGGERED, button, 0, 0.0f, 0.0f);
        home().view()->getView()->sendEvent(event, false);
        mHarness.step(30);
    };
    press(Kiv::Input::GAMEPAD_BUTTON_TOP + 1);
    EXPECT_EQ(depth(), 1u) << "another button";
    mpPopups->showMessage("", "shown", "OK", Kiv::UI::PopupCallback(), true);
    press(Kiv::Input::GAMEPAD_BUTTON_TOP);
    EXPECT_EQ(depth(), 1u) << "a popup is shown";
    mpPopups->dismissAll();
    mHarness.step(30);
    // Another event class under the button event's id is ignored.
    C::Event plain(Kiv::UI::EVENT_GAMEPAD_BUTTON_TRIGGERED, nullptr);
    home().view()->getView()->sendEvent(plain, false);
    EXPECT_EQ(depth(), 1u);
    // The same press that did nothing under the popup now opens the news, so the popup was what
    // held it back. The next one leaves the depth at 2, where an unchecked shortcut would push a
    // second news screen.
    press(Kiv::Input::GAMEPAD_BUTTON_TOP);
    ASSERT_EQ(depth(), 2u);
    EXPECT_NE(top<NewsScreenMC>(), nullptr);
    // Not on top any more.
    press(Kiv::Input::GAMEPAD_BUTTON_TOP);
    EXPECT_EQ(depth(), 2u);
}

} // namespace
} // namespace Kiv::Solvane
