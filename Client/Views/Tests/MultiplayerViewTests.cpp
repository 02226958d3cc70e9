// The multiplayer lobby's view over the shipped layout and over a layout
// that lacks the lobby buttons: which handlers reach the lobby while
// locked, what the lock remembers and the unlock gives back, the console
// bar's crossplay prompt and its call to action, the crossplay texts and
// the ping's severity colours.
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/Multiplayer/MultiplayerVC.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Node/Node.h"
#include "KivUI/Controls/Button.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

// Writes down every call of the view.
struct Lobby final : MultiplayerListener {
    void onCreateMatchClicked() override { mCalls.push_back("create"); }
    void onBackClicked() override { mCalls.push_back("back"); }
    void onInviteFriendsClicked() override { mCalls.push_back("invite"); }
    // The flag is kept in the text, so "pin clear" and "pin" stay distinct in the expected lists.
    void showPinPopup(bool clear) override { mCalls.push_back(clear ? "pin clear" : "pin"); }
    void showFindRunPopup() override { mCalls.push_back("find run"); }
    void onEnableCrossplayClicked() override { mCalls.push_back("crossplay"); }
    std::vector<std::string> mCalls;
};

// Every value differs from the others, so a label that shows the wrong one of the four crossplay
// texts cannot pass.
const std::vector<std::pair<std::string, std::string>> kTexts = {
    {"UI_SELECT", "Select"},
    {"UI_CROSSPLAY_ENABLE_LABEL", "Turn on crossplay"},
    {"UI_CROSSPLAY_ENABLED_TITLE", "On title"},
    {"UI_CROSSPLAY_ENABLED_MESSAGE", "On message"},
    {"UI_CROSSPLAY_DISABLED_TITLE", "Off title"},
    {"UI_CROSSPLAY_DISABLED_MESSAGE", "Off message"},
};

// Each test builds its own view around a Lobby, hosts it, steps the harness before looking at it
// and unhosts it before the view goes out of scope.
class MultiplayerViewTest : public Testing::HudMarkupTest {
protected:
    MultiplayerViewTest()
        : HudMarkupTest({"UI/Layouts/MultiPlayer/MultiPlayer.xaml", "UI/Layouts/Core/ConsoleBar.xaml"}, kTexts, 1600,
                        900)
    {
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        Kiv::UI::registerElementType<ConsoleBarElement>(hashFnv1a("ConsoleBar"));
    }
    // The event goes to the view's root under the handler's name and touches no button. A disabled
    // button therefore cannot hold it back, and what the tests see is the handler's own check of
    // the lock.
    void send(MultiplayerVC& view, const char* handler)
    {
        C::Event event(C::eventIdFromName(handler), nullptr);
        view.getView()->sendEvent(event, false);
    }
    // Null means that the name is missing or belongs to something other than a button.
    static Kiv::UI::Button* button(MultiplayerVC& view, const char* name)
    {
        return dynamic_cast<Kiv::UI::Button*>(Kiv::UI::ViewController::triggerNamed(view.getView(), name));
    }
    // False covers three cases: no console bar, no member of that name, and a member that is
    // hidden. The cast relies on the bar being a ControllerView, whose element type SetUp
    // registers.
    static bool promptShown(MultiplayerVC& view, const char* name)
    {
        C::Node* bar = view.consoleBar();
        C::Node* node = bar ? static_cast<Kiv::UI::ControllerView*>(bar)->existingMember(hashFnv1a(name)) : nullptr;
        return node && node->isVisible();
    }
    static std::string label(MultiplayerVC& view, const char* name)
    {
        auto* text = dynamic_cast<Kiv::UI::Label*>(view.findInstanceNode(name));
        return text ? text->getText().str() : "<none>";
    }
};

TEST_F(MultiplayerViewTest, LockedTheCreateInviteAndJoinHandlersDoNothingButFindRunAndCrossplayGoOn)
{
    Lobby lobby;
    MultiplayerVC view(&lobby);
    mHarness.host(*view.getView());
    mHarness.step(2);
    // The order here is the order of the expected calls below: the first three obey the lock, the
    // last three do not.
    const char* handlers[] = {"onCreateMatchButtonClicked", "onInviteFriendsToPlayButtonClicked",
                              "onJoinMatchButtonClicked", "onFindRunButtonClicked", "onEnableCrossplayClicked",
                              "OnBackButtonClicked"};
    for (const char* handler : handlers)
        send(view, handler);
    EXPECT_EQ(lobby.mCalls,
              (std::vector<std::string>{"create", "invite", "pin clear", "find run", "crossplay", "back"}));
    lobby.mCalls.clear();
    view.lockButtons();
    for (const char* handler : handlers)
        send(view, handler);
    EXPECT_EQ(lobby.mCalls, (std::vector<std::string>{"find run", "crossplay", "back"}));
    // Without a listener nothing is called.
    view.setListener(nullptr);
    // Unlocking matters here: while locked, the create, invite and join handlers would stop at the
    // lock and never get as far as the missing listener.
    view.unlockButtons();
    for (const char* handler : handlers)
        send(view, handler);
    mHarness.unhost(*view.getView());
}

TEST_F(MultiplayerViewTest, TheUnlockGivesBackTheStatesTheFirstLockRemembered)
{
    Lobby lobby;
    MultiplayerVC view(&lobby);
    mHarness.host(*view.getView());
    mHarness.step(2);
    // The rest of the test uses these buttons without checking for null, so it must stop here if
    // one is missing.
    for (const char* name : MultiplayerVC::kButtonNames)
        ASSERT_NE(button(view, name), nullptr) << name;
    // One button is already off before the lock, so an unlock that simply enabled everything would
    // be caught further down.
    button(view, "FindRunButton")->setEnabled(false);
    // A hidden button other than create is left alone.
    static_cast<C::Node*>(button(view, "InviteFriendsToPlayButton"))->setFlag(C::kNodeVisible, false);
    view.lockButtons();
    EXPECT_TRUE(view.isLocked());
    EXPECT_FALSE(button(view, "CreateMatchButton")->isEnabled());
    EXPECT_FALSE(button(view, "JoinMatchButton")->isEnabled());
    // The invite button was hidden before the lock, so it stays enabled while the others are
    // switched off.
    EXPECT_TRUE(button(view, "InviteFriendsToPlayButton")->isEnabled());
    // A second lock remembers nothing new.
    view.lockButtons();
    // By the second lock the create and join buttons were already off. Had it stored that, they
    // would stay off now. This single unlock also ends both locks, so locks are not counted.
    view.unlockButtons();
    EXPECT_FALSE(view.isLocked());
    EXPECT_TRUE(button(view, "CreateMatchButton")->isEnabled());
    EXPECT_TRUE(button(view, "JoinMatchButton")->isEnabled());
    EXPECT_FALSE(button(view, "FindRunButton")->isEnabled());
    EXPECT_TRUE(button(view, "InviteFriendsToPlayButton")->isEnabled());
    // An unlock without a lock changes nothing.
    button(view, "JoinMatchButton")->setEnabled(false);
    // The remembered states were used up by the first unlock. If they were applied again, the join
    // button would come back on here.
    view.unlockButtons();
    EXPECT_FALSE(button(view, "JoinMatchButton")->isEnabled());
    mHarness.unhost(*view.getView());
}

TEST_F(MultiplayerViewTest, TheCrossplayPromptShowsAndActsOnlyWhileCrossplayIsOff)
{
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    Lobby lobby;
    MultiplayerVC view(&lobby);
    mHarness.host(*view.getView());
    mHarness.step(2);
    ASSERT_NE(view.consoleBar(), nullptr);
    // This is the state before crossplay has been set at all. LeftButton is the crossplay prompt,
    // and it stays hidden until the view is told that crossplay is off.
    EXPECT_TRUE(promptShown(view, "OkayButton"));
    EXPECT_TRUE(promptShown(view, "BackButton"));
    EXPECT_FALSE(promptShown(view, "TopButton"));
    EXPECT_FALSE(promptShown(view, "LeftButton"));

    struct Case {
        bool enabled;
        const char* tag;
        bool called;
    };
    // The call needs both the tag "3" and crossplay off. Tag "0" calls nothing, and with crossplay
    // on even "3" does nothing.
    const Case cases[] = {{false, "3", true}, {false, "0", false}, {true, "3", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.enabled ? " on" : " off"));
        lobby.mCalls.clear();
        view.setIsCrossplayEnabled(true, c.enabled);
        mHarness.step(1);
        EXPECT_EQ(promptShown(view, "LeftButton"), !c.enabled);
        EXPECT_EQ(label(view, "CrossplayTitle"), c.enabled ? "On title" : "Off title");
        EXPECT_EQ(label(view, "CrossplayMessage"), c.enabled ? "On message" : "Off message");
        C::Node target;
        // The view learns which prompt was pressed from the name hash of the event's target, so
        // the tag is put there. The event holds only a pointer to this local node, which must live
        // until the call returns.
        target.setNameHash(Kiv::UI::userTagOf(c.tag));
        C::Event event(C::eventIdFromName("OnCTA"));
        event.mpTarget = &target;
        view.onCrossplayCta(event, 0);
        EXPECT_EQ(lobby.mCalls, c.called ? std::vector<std::string>{"crossplay"} : std::vector<std::string>{});
    }
    EXPECT_TRUE(log.contains("[MultiplayerVC::setIsCrossplayEnabled] bIsAvailable: true | bEnabled: false"));
    // Asking by index does not depend on the current state: the last case left crossplay on, yet
    // index 3 still gives the "Off" message.
    EXPECT_EQ(view.crossplayText(0).str(), "On title");
    EXPECT_EQ(view.crossplayText(3).str(), "Off message");
    mHarness.unhost(*view.getView());
}

TEST_F(MultiplayerViewTest, ThePingColourFollowsTheSeverity)
{
    struct Case {
        int32_t severity;
        uint32_t colour;
    };
    // Severities outside 0 to 2, here 3 and -1, fall to red and not to a milder colour.
    const Case cases[] = {{0, MultiplayerVC::kPingGreen}, {1, MultiplayerVC::kPingYellow},
                          {2, MultiplayerVC::kPingRed},   {3, MultiplayerVC::kPingRed},
                          {-1, MultiplayerVC::kPingRed}};
    for (const Case& c : cases)
        EXPECT_EQ(MultiplayerVC::pingColour(c.severity), c.colour) << c.severity;
    // Green {0, 255, 0, 255}, yellow {255, 255, 0, 255}, red {255, 0, 0, 255}
    // with red in the low byte.
    EXPECT_EQ(MultiplayerVC::kPingYellow, 0xff00ffffu);
    Lobby lobby;
    MultiplayerVC view(&lobby);
    mHarness.host(*view.getView());
    mHarness.step(2);
    auto* ping = dynamic_cast<Kiv::UI::Label*>(view.findInstanceNode("Ping"));
    ASSERT_NE(ping, nullptr);
    // 120 ms: severity 1, the layout's text turns yellow.
    view.setPing(120, 1);
    mHarness.step(1);
    EXPECT_TRUE(ping->isVisible());
    // The colour is read from the label's own text node, which shows that it reached the layout
    // and was not merely computed.
    EXPECT_EQ(ping->mTextNode.mColor, MultiplayerVC::kPingYellow);
    // The view takes the severity as given next to the time. The pairs here agree with
    // MultiplayerMC::pingSeverity, where 120 ms gives 1 and 2500 ms gives 2.
    view.setPing(2500, 2);
    mHarness.step(1);
    EXPECT_EQ(ping->mTextNode.mColor, MultiplayerVC::kPingRed);
    mHarness.unhost(*view.getView());
}

// A lobby layout without the four buttons, the scroll and the console bar.
class BareMultiplayerViewTest : public Testing::HudMarkupTest {
protected:
    // No shipped layouts are loaded; SetUp serves its own under the view's path before a test
    // builds the view.
    BareMultiplayerViewTest() : HudMarkupTest({}, kTexts, 800, 600) {}
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        serve(MultiplayerVC::kLayoutPath, "<ContentPage><StackLayout><Label Name=\"Title\"/></StackLayout></ContentPage>");
    }
};

TEST_F(BareMultiplayerViewTest, MissingElementsAreSkipped)
{
    Lobby lobby;
    MultiplayerVC view(&lobby);
    mHarness.host(*view.getView());
    mHarness.step(2);
    EXPECT_EQ(view.consoleBar(), nullptr);
    view.lockButtons();
    // The lock is a state of the view and holds even when there is no button to switch off, so the
    // handlers can still obey it.
    EXPECT_TRUE(view.isLocked());
    view.unlockButtons();
    EXPECT_FALSE(view.isLocked());
    // The crossplay texts, the ping label and the console bar do not exist in this layout, so
    // these calls must pass over them without using a null element.
    view.setIsCrossplayEnabled(false, false);
    view.setPing(2500, 2);
    // This direct call does not reach the listener: the list below holds the find run and no
    // "back".
    view.onBackButton();
    C::Event event(C::eventIdFromName("onFindRunButtonClicked"), nullptr);
    // The handler works although the layout has no such button, because the event is sent to the
    // view itself.
    view.getView()->sendEvent(event, false);
    EXPECT_EQ(lobby.mCalls, std::vector<std::string>{"find run"});
    mHarness.unhost(*view.getView());
}

} // namespace
} // namespace Kiv::Solvane
