// The multiplayer lobby over the shipped layout, with the queueing model's
// replies handed to it as the multiplayer module hands them: the join by
// PIN for each origin with its popups, the full match, the rejoin's skin,
// the crossplay warning, the failures by status and origin, the busy
// overlay, the session check under open popups, and the ping severities.
#include "Client/App/ClientEventKeys.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Models/QueueingModel.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/Multiplayer/MultiplayerMC.h"
#include "Client/Views/Multiplayer/MultiplayerPINPopupMC.h"
#include "Client/Views/OutOfGame/OutOfGameEvents.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivPlatform2/Modules/TovanMultiplayer/TovanMultiplayerListener.h"
#include "KivPlatform2/PlatformRequest.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPopup.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;
using Kiv::Testing::RecordingPopup;

// Keeps what the two bus handlers below receive as text, so a test compares whole lists and
// thereby checks count and order along with content. Its address is the self pointer of both
// subscriptions and the key by which TearDown removes them.
struct Heard {
    std::vector<std::string> mPlays;
    std::vector<std::string> mReasons;
};
void onPlay(void* self, uint32_t mode, uint32_t online, uint32_t players, const HeroSkinList* skins, uint32_t option)
{
    // The line holds mode, online, players, the skin names and last the option, separated by
    // spaces. "22 1 1 Skin_Hero_Zevrakin 3" is thus mode 22, online 1, one player, one skin and
    // option 3.
    std::string line = std::to_string(mode) + " " + std::to_string(online) + " " + std::to_string(players);
    // A null list adds no names, just like an empty one, so the line then goes straight from the
    // player count to the option, as in "0 1 1 2".
    for (uint32_t i = 0; skins && i < skins->count(); ++i)
        line += " " + (*skins)[i];
    static_cast<Heard*>(self)->mPlays.push_back(line + " " + std::to_string(option));
}
void onReason(void* self, const char* reason) { static_cast<Heard*>(self)->mReasons.emplace_back(reason); }

// These are globals because the probes are plain function pointers made from lambdas without
// captures, which cannot reach the fixture. SetUp resets both, or one test's values would leak
// into the next.
std::map<std::string, int> gPings;
bool gbExpired = false;
// Both probes read the globals at the moment of the call, so a test may change the pings or the
// expiry after it has built its lobby.
const MultiplayerMC::Probes kProbes{+[](std::map<std::string, int>& pings) { pings = gPings; },
                                    +[]() { return gbExpired; }};

// Stands in for the multiplayer module: a test makes its own lobby and sends a request, then
// reply() or fail() answers through the queueing model's listener. What the lobby did is read back
// from the log, the popup manager and the event bus.
class MultiplayerLobbyTest : public Testing::HudMarkupTest {
protected:
    MultiplayerLobbyTest()
        : HudMarkupTest({"UI/Layouts/MultiPlayer/MultiPlayer.xaml", "UI/Layouts/MultiPlayer/MultiplayerPINPopup.xaml",
                         "UI/Layouts/Core/ConsoleBar.xaml"},
                        {{"UI_MATCH_FULL", "Full"}}, 1600, 900)
    {
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        Kiv::UI::registerElementType<ConsoleBarElement>(hashFnv1a("ConsoleBar"));
        mpPopups = Kiv::UI::createPopupManager(&mHarness.root());
        // A fatal failure here leaves SetUp at once. The test body is then skipped but TearDown
        // still runs, so TearDown asks whether a popup manager exists before it destroys one.
        ASSERT_NE(mpPopups, nullptr);
        // With this factory in place the popups the lobby raises can be reached through
        // RecordingPopup::top(), and a test presses a button by calling its mAction.
        mpPopups->setTemplateFactory(RecordingPopup::factory());
        gPings.clear();
        gbExpired = false;
        // The address is handed over, not a copy, which works because kProbes lives as long as the
        // program. TearDown takes it back out with null.
        MultiplayerMC::setProbes(&kProbes);
        // The model must exist before reply() or fail() asks it for its listener.
        QueueingModel::create();
        Kiv::Base::gClientEventBus.subscribe(&mHeard, kEventClickPlayGameMode, &onPlay);
        Kiv::Base::gClientEventBus.subscribe(&mHeard, kEventAnalyticsRecoverableError, &onReason);
    }
    void TearDown() override
    {
        Kiv::Base::gClientEventBus.unsubscribeAll(&mHeard);
        QueueingModel::destroy();
        MultiplayerMC::setProbes(nullptr);
        if (Kiv::UI::PopupManager::get())
            Kiv::UI::destroyPopupManager();
        HudMarkupTest::TearDown();
    }
    // Lists the popups from the log, not from the popup manager, so one that was already dismissed
    // still counts. A test starts a new list by clearing mLog.
    std::vector<std::string> popups() const
    {
        std::vector<std::string> names;
        const std::string prefix = "MultiplayerMC: popup ";
        // Searching backwards from position 0 can match only at the start, so this is a "starts
        // with" test.
        for (const Kiv::Testing::LoggedMessage& message : mLog.messages())
            if (message.text.rfind(prefix, 0) == 0)
                names.push_back(message.text.substr(prefix.size()));
        return names;
    }
    // The game session the module reports for the PIN.
    static void reply(uint32_t players, bool crossplay)
    {
        Kiv::Platform::GameSessionInfo session;
        session.mId = "session-1";
        session.mHost = "127.0.0.1";
        session.mPort = 7777;
        session.mbCrossPlayEnabled = crossplay;
        std::string state = "[";
        // The player count travels only as the length of this array. Two players give two objects
        // with HeroSymbol 100 and 101 and a comma before the second; none give "[]".
        for (uint32_t i = 0; i < players; ++i)
            state += std::string(i ? "," : "") + "{\"HeroSymbol\":" + std::to_string(100 + i) +
                     ",\"Health\":1,\"MaxHealth\":1,\"PlayerAlias\":\"p\"}";
        session.mState = state + "]";
        // The listener is called directly, so the lobby has handled the reply by the time this
        // returns and the test can check the result on its next line.
        QueueingModel::listener()->onGameSessionInfo(session);
    }
    static void fail(int32_t status)
    {
        Kiv::Platform::PlatformError error;
        error.mErrorCode = status;
        QueueingModel::listener()->onGameSessionInfoFailure(error);
    }

    Kiv::Testing::LogCapture mLog{Kiv::Testing::LogCapture::kAllLevels};
    Kiv::UI::PopupManager* mpPopups = nullptr;
    Heard mHeard;
};

TEST_F(MultiplayerLobbyTest, ABadPinSendsNothingAndShowsItsPopup)
{
    MultiplayerMC lobby;
    // Five, seven and no characters: one short of the expected six, one over, and the empty PIN.
    for (const char* pin : {"AB12C", "AB12CDE", ""}) {
        SCOPED_TRACE(pin);
        mLog.clear();
        lobby.onRequestJoinPin(pin, JoinPinOriginPinEntry);
        EXPECT_FALSE(mpPopups->isBusy());
        EXPECT_EQ(lobby.pendingOrigin(), JoinPinOriginNone);
        EXPECT_EQ(popups(), std::vector<std::string>{"Request_Math_Info_Bad_Pin"});
        EXPECT_TRUE(mLog.contains(std::string("[DROPIN] Bad PIN '") + pin + "'. Expected length == 6"));
    }
    mLog.clear();
    // Null cannot join the list above, because the expected message there appends the pin to a
    // std::string, which is undefined for a null pointer.
    lobby.onRequestJoinPin(nullptr, JoinPinOriginDeepLink);
    EXPECT_TRUE(mLog.contains("[DROPIN] PIN is null."));
}

TEST_F(MultiplayerLobbyTest, RepliesByPlayersCrossplayAndOrigin)
{
    struct Case {
        const char* name;
        JoinPinOrigin origin;
        uint32_t players;
        bool crossplay;
        std::vector<std::string> popups;
        std::vector<std::string> plays;
    };
    const Case cases[] = {
        {"four players", JoinPinOriginPinEntry, 4, true, {"Popup_Match_Full"}, {}},
        {"three players", JoinPinOriginPinEntry, 3, true, {}, {}},
        {"crossplay clear", JoinPinOriginDeepLink, 1, false, {"Popup_Match_With_Crossplay_Disabled"}, {}},
        // No saved hero: the rejoin takes the default skin.
        {"stored pin", JoinPinOriginStoredPin, 1, true, {}, {"22 1 1 Skin_Hero_Zevrakin 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MultiplayerMC lobby;
        mLog.clear();
        mHeard.mPlays.clear();
        // The overlay is already up when the request comes, and the one reply must still leave
        // none behind.
        mpPopups->showBusy("already");
        lobby.onRequestJoinPin("AB12CD", c.origin);
        EXPECT_EQ(lobby.pendingOrigin(), c.origin);
        reply(c.players, c.crossplay);
        EXPECT_EQ(lobby.pendingOrigin(), JoinPinOriginNone);
        EXPECT_FALSE(mpPopups->isBusy());
        EXPECT_EQ(popups(), c.popups);
        EXPECT_EQ(mHeard.mPlays, c.plays);
        // Only "three players" logs the join. The full match stops at four players, the second
        // origin's case waits at the crossplay warning, and the stored PIN publishes a play event
        // instead.
        const bool joined = mLog.contains("[DROPIN] onJoinMultiplayerRun");
        EXPECT_EQ(joined, c.players < 4 && c.crossplay && c.origin != JoinPinOriginStoredPin);
        // Without this, a popup left by one case would still be open in the next.
        mpPopups->dismissAll();
    }
    // The crossplay warning's button goes on to the join; its close does not.
    MultiplayerMC lobby;
    lobby.onRequestJoinPin("AB12CD", JoinPinOriginPinEntry);
    reply(1, false);
    mLog.clear();
    // Button 2 is the close and button 0 goes on. The close has to be tried first: once the join
    // is logged, the check that it is absent could no longer pass.
    RecordingPopup::top()->mButtons[2].mAction();
    EXPECT_FALSE(mLog.contains("[DROPIN] onJoinMultiplayerRun"));
    RecordingPopup::top()->mButtons[0].mAction();
    EXPECT_TRUE(mLog.contains("[DROPIN] onJoinMultiplayerRun"));
    // A reply with nothing pending is only logged.
    mLog.clear();
    // The first reply already cleared the pending origin, so the same lobby serves for this case.
    reply(1, true);
    EXPECT_TRUE(mLog.contains("[DROPIN] onMatchScreenRequestSuccess MatchInfoRequestNone"));
}

TEST_F(MultiplayerLobbyTest, FailuresByStatusAndOrigin)
{
    Kiv::Testing::UserSettingsFile user;
    struct Case {
        int32_t status;
        JoinPinOrigin origin;
        bool crossplay;
        const char* popup; // null: none
        bool reopensPin;
    };
    // 409 is split by the player's own setting: with crossplay on the host is named, with it off
    // the player. 404 is split by origin: a typed PIN is invalid and can be retried, a deep link
    // or stored PIN has expired and cannot. 403 offers the retry even for a deep link.
    const Case cases[] = {
        {500, JoinPinOriginPinEntry, true, "Popup_Pin_Client_Incompatible", false},
        {503, JoinPinOriginDeepLink, true, "Popup_Pin_Client_Incompatible", false},
        {409, JoinPinOriginPinEntry, true, "Popup_Host_Crossplay_Disabled", true},
        {409, JoinPinOriginPinEntry, false, "Popup_Player_Crossplay_Disabled", true},
        {403, JoinPinOriginDeepLink, true, "Popup_Pin_Invalid", true},
        {404, JoinPinOriginDeepLink, true, "Popup_Pin_Deeplink_Expired", false},
        {404, JoinPinOriginStoredPin, true, "Popup_Pin_Deeplink_Expired", false},
        {404, JoinPinOriginPinEntry, true, "Popup_Pin_Invalid", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " origin " + std::to_string(c.origin));
        ClientSettings::setCrossPlatformEnabled(c.crossplay);
        MultiplayerMC lobby;
        mLog.clear();
        MultiplayerPINPopupMC::setLastEnteredPin("AB12CD");
        lobby.onRequestJoinPin("AB12CD", c.origin);
        EXPECT_TRUE(mpPopups->isBusy());
        fail(c.status);
        EXPECT_FALSE(mpPopups->isBusy());
        EXPECT_EQ(lobby.pendingOrigin(), JoinPinOriginNone);
        EXPECT_EQ(popups(), std::vector<std::string>{c.popup});
        // The button: a retry re-opens the PIN popup with the typed PIN.
        RecordingPopup::top()->mButtons[0].mAction();
        // The count belongs to the lobby, which is new for each case, so it is 1 after a retry and
        // never adds up over the cases.
        EXPECT_EQ(lobby.pinPopupsShown(), c.reopensPin ? 1u : 0u);
        mpPopups->dismissAll();
        mHarness.step(2);
    }
    // A failure with nothing pending leaves everything as it is.
    MultiplayerMC lobby;
    mLog.clear();
    // A failure that is handled takes the overlay down, as in the loop above, so an overlay that
    // stays up shows the lobby ignored this one.
    mpPopups->showBusy("");
    fail(404);
    EXPECT_TRUE(mpPopups->isBusy());
    EXPECT_TRUE(popups().empty());
}

TEST_F(MultiplayerLobbyTest, TheSessionCheckWaitsForEveryPopupToClose)
{
    MultiplayerMC lobby;
    gbExpired = true;
    mpPopups->presentPopup(new RecordingPopup());
    // These 360 steps are more than the 300 that suffice below once nothing is open, so the
    // silence comes from the open popup and not from too short a wait.
    mHarness.step(60 * 6);
    EXPECT_TRUE(popups().empty());
    mpPopups->dismissAll();
    mHarness.step(60 * 5);
    EXPECT_EQ(popups(), std::vector<std::string>{"Popup_Failed_Session_Expired"});
    EXPECT_FALSE(RecordingPopup::top()->mButtons[2].mbShown);
    EXPECT_EQ(mHeard.mReasons, std::vector<std::string>{"multiplayer_expired_session_error"});
    // Its popup keeps the check from showing it twice.
    mHarness.step(60 * 6);
    // The log is not cleared after the first showing and the probe still reports the expiry, so a
    // second popup would make this 2.
    EXPECT_EQ(popups().size(), 1u);
}

TEST_F(MultiplayerLobbyTest, PingSeverities)
{
    struct Case {
        uint32_t ms;
        int32_t severity;
    };
    // The values sit on both sides of each limit: below 100 ms is severity 0, 100 to 250 is 1, and
    // from 251 on it is 2.
    const Case cases[] = {{99, 0}, {100, 1}, {250, 1}, {251, 2}, {1998, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(MultiplayerMC::pingSeverity(c.ms), c.severity) << c.ms;
    MultiplayerMC lobby;
    // "us" stays at 2500 in both rounds and only "eu" moves, from 1999 to 1998. The update is bad
    // at the first and good at the second, so one slow region alone does not spoil it.
    gPings = {{"eu", 1999}, {"us", 2500}};
    mLog.clear();
    lobby.pingUpdate();
    EXPECT_TRUE(mLog.contains("[MultiplayerMC::pingUpdate] We received a bad ping update. Skipping updating visuals."));
    gPings = {{"eu", 1998}, {"us", 2500}};
    mLog.clear();
    lobby.pingUpdate();
    EXPECT_FALSE(mLog.contains("bad ping update"));
}

TEST_F(MultiplayerLobbyTest, AnAllocationFailureUnlocksAndAClickOnPlayLocks)
{
    MultiplayerMC lobby;
    HeroSkinList skins;
    // The casts give each argument the type of the matching parameter of onPlay. The lobby hears
    // the click from the bus, not from its own view, and must lock all the same.
    Kiv::Base::gClientEventBus.publish(kEventClickPlayGameMode, uint32_t(0), uint32_t(1), uint32_t(1),
                                       static_cast<const HeroSkinList*>(&skins), uint32_t(2));
    EXPECT_TRUE(lobby.view()->isLocked());
    // The error pointer is null here, and the lobby must still unlock and show its popup.
    Kiv::Base::gClientEventBus.publish(kEventMatchAllocateFailed, static_cast<const Kiv::Platform::PlatformError*>(nullptr));
    EXPECT_FALSE(lobby.view()->isLocked());
    EXPECT_EQ(popups(), std::vector<std::string>{"Popup_Match_Allocate_Failed"});
}

} // namespace
} // namespace Kiv::Solvane
