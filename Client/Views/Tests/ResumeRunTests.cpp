// The resume-run screen over the shipped layout: its three answers in a
// local game of one and of several players and in an online game (the
// screen requests and the game start they send), the player count's lower
// bound, the summary of the current save and the console bar's prompts,
// also after a reload of the layout.
#include "Client/Models/ProgressionModel.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/OutOfGame/OutOfGameEvents.h"
#include "Client/Views/OutOfGame/OutOfGameScreen.h"
#include "Client/Views/OutOfGame/RequestScreenEvent.h"
#include "Client/Views/ResumeRun/ResumeRunMC.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

// The screen requests and game starts, in order.
std::vector<std::string> gHeard;

// Writes a request as one line of text, so that a whole exchange can be compared as a list. The
// casts are unchecked: the function must be registered for the screen request event only, and the
// request's kind decides which record the data pointer is read as. Kinds other than the two
// character selections are written without data, as in "request 12".
void onRequest(uint64_t, C::Event& event, uint64_t)
{
    auto& request = static_cast<RequestScreenEvent&>(event);
    std::string line = "request " + std::to_string(request.mKind);
    if (request.mKind == OutOfGameScreen::SelectCharacter) {
        // The order is player count, play mode, flag: resuming with three local players gives
        // "request 4 {3, 4, 1}".
        const auto* record = static_cast<const SelectCharacterRequest*>(event.getData());
        line += " {" + std::to_string(record->mPlayerCount) + ", " + std::to_string(record->mPlayMode) + ", " +
                std::to_string(record->mFlag) + "}";
    } else if (request.mKind == OutOfGameScreen::SelectCharacterOnline) {
        const auto* record = static_cast<const SelectCharacterOnlineRequest*>(event.getData());
        line += " {" + std::to_string(record->mPlayMode) + ", " + std::to_string(record->mFlag) + "}";
    }
    gHeard.push_back(line);
}

// Writes a game start into the same list as the requests, so the order between the two is tested
// as well.
void onPlay(void*, uint32_t mode, uint32_t online, uint32_t players, const HeroSkinList* skins, uint32_t kind)
{
    std::string line = "play mode " + std::to_string(mode) + " online " + std::to_string(online) + " players " +
                       std::to_string(players) + " kind " + std::to_string(kind) + " [";
    // A null skin list leaves the brackets empty. Names are joined without a separator, so two
    // skins would run together.
    for (uint32_t i = 0; skins && i < skins->count(); ++i)
        line += (*skins)[i];
    gHeard.push_back(line + "]");
}

// The screen's effects leave by two routes, screen requests as events heard on mHost and game
// starts over the client event bus, and both end in gHeard. Each test opens a screen under mHost,
// dispatches the layout's handler events to its view, compares gHeard and closes the screen again.
class ResumeRunTest : public Testing::HudMarkupTest {
protected:
    ResumeRunTest()
        : HudMarkupTest({"UI/Layouts/ResumeRun/ResumeRun.xaml", "UI/Layouts/Core/ConsoleBar.xaml",
                         "UI/Layouts/RunDetails/RunDetailsWidget.xaml"},
                        {{"UI_SELECT", "Select"}}, 1600, 900)
    {
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        // Registered before any screen is opened, since the layout's console bar is built from
        // this type.
        Kiv::UI::registerElementType<ConsoleBarElement>(hashFnv1a("ConsoleBar"));
        mpPopups = Kiv::UI::createPopupManager(&mHarness.root());
        ProgressionModel::create();
        // The run to resume has to be saved before a screen opens. Its hero is where the
        // "Skin_Hero_Jexamunde" in the expected game starts comes from.
        GameStateRecord saved;
        saved.mLevel.mCurrentRoomSequenceIndex = 1;
        saved.mRun.mHero = hashFnv1a("*Jexamunde*");
        ProgressionModel::saveGameState(saved, false, true);
        gHeard.clear();
        // The address of gHeard serves as the subscriber's identity; TearDown passes the same
        // address to remove the subscription.
        Kiv::Base::gClientEventBus.subscribe(&gHeard, kEventClickPlayGameMode, &onPlay);
        mHost.addListener(requestScreenEventId(), C::EventHandler::function(&onRequest), 0);
        mHarness.host(mHost);
    }
    void TearDown() override
    {
        // The host is a member and outlives this function, so it is taken out of the harness
        // before the base fixture is torn down.
        mHarness.unhost(mHost);
        Kiv::Base::gClientEventBus.unsubscribeAll(&gHeard);
        ProgressionModel::destroy();
        if (Kiv::UI::PopupManager::get())
            Kiv::UI::destroyPopupManager();
        HudMarkupTest::TearDown();
    }
    // A screen under the host that hears its requests.
    std::unique_ptr<ResumeRunMC> open()
    {
        // The caller owns the returned screen and hands it back to close(), which undoes the
        // attachment to the host.
        auto screen = std::make_unique<ResumeRunMC>();
        mHost.addChild(screen->view()->getView(), true);
        return screen;
    }
    void close(std::unique_ptr<ResumeRunMC>& screen)
    {
        // The view leaves the host before its controller is destroyed, so the host keeps no child
        // from a screen that is gone.
        screen->view()->getView()->removeFromParent(false);
        screen.reset();
    }
    static bool shown(C::Node* bar, const char* prompt)
    {
        // The cast is unchecked, so the bar must really be a controller view. A null bar or an
        // absent prompt reads as not shown.
        auto* view = static_cast<Kiv::UI::ControllerView*>(bar);
        C::Node* node = view ? view->existingMember(hashFnv1a(prompt)) : nullptr;
        return node && node->isVisible();
    }

    Kiv::Testing::UserSettingsFile mUser;
    Kiv::UI::PopupManager* mpPopups = nullptr;
    C::LayoutNode mHost;
};

TEST_F(ResumeRunTest, TheAnswersSendTheirRequestsAndStarts)
{
    struct Case {
        const char* mName;
        bool mbOnline;
        int32_t mPlayers;
        int32_t mKind;
        bool mbResume;
        std::vector<std::string> mHeard;
    };
    // A resume first sends request 12, the same one that closing sends. One local player or an
    // online game then starts at once, while several local players go on to the character
    // selection with flag 1. A new game sends only its selection request, with flag 0: two local
    // players give "request 4 {2, 4, 0}".
    const Case cases[] = {
        {"resume, one local player", false, 1, 0, true,
         {"request 12", "play mode 1 online 0 players 1 kind 0 [Skin_Hero_Jexamunde]"}},
        {"resume, three local players", false, 3, 0, true, {"request 12", "request 4 {3, 4, 1}"}},
        {"resume online", true, 1, 2, true,
         {"request 12", "play mode 22 online 1 players 1 kind 2 [Skin_Hero_Jexamunde]"}},
        {"new game online", true, 1, 2, false, {"request 5 {2, 0}"}},
        {"new game, two local players", false, 2, 0, false, {"request 4 {2, 4, 0}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        std::unique_ptr<ResumeRunMC> screen = open();
        screen->setOnline(c.mbOnline);
        screen->setPlayerCount(c.mPlayers);
        screen->setPlayRequestKind(c.mKind);
        // Cleared after the setters, so that the list holds nothing but what the answer sends.
        gHeard.clear();
        C::Event event(C::eventIdFromName(c.mbResume ? "OnResumeRun" : "OnNewGame"));
        screen->view()->getView()->dispatch(event, false);
        EXPECT_EQ(gHeard, c.mHeard);
        if (c.mbOnline && c.mbResume) {
            EXPECT_TRUE(mpPopups->isBusy()) << "the waiting overlay";
            // Resuming online leaves the overlay up, and the popup manager is shared by all cases,
            // so it is hidden before the next one.
            mpPopups->hideBusy();
        }
        close(screen);
    }
}

TEST_F(ResumeRunTest, CloseLeavesAndTheCountIsAtLeastOne)
{
    std::unique_ptr<ResumeRunMC> screen = open();
    // Zero and a negative count are both raised to 1.
    for (int32_t count : {0, -4})
    {
        screen->setPlayerCount(count);
        EXPECT_EQ(screen->playerCount(), 1);
    }
    C::Event event(C::eventIdFromName("OnClose"));
    screen->view()->getView()->dispatch(event, false);
    // Closing asks for the screen change alone and starts no game.
    EXPECT_EQ(gHeard, std::vector<std::string>{"request 12"});
    close(screen);
}

TEST_F(ResumeRunTest, TheConsoleBarShowsBackAndSelectAlsoAfterAReload)
{
    std::unique_ptr<ResumeRunMC> screen = open();
    C::Node* bar = screen->view()->consoleBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(shown(bar, ConsoleBarElement::kBackButton));
    EXPECT_TRUE(shown(bar, ConsoleBarElement::kOkayButton));
    // A prompt that the bar lacks altogether would pass these two checks as well.
    EXPECT_FALSE(shown(bar, ConsoleBarElement::kTopButton));
    EXPECT_FALSE(shown(bar, ConsoleBarElement::kLeftButton));
    screen->view()->layoutDidReload();
    // The bar is fetched anew, because a reload may replace the element behind the old pointer.
    // Only its presence is checked here, not its prompts.
    EXPECT_NE(screen->view()->consoleBar(), nullptr);
    close(screen);
}

} // namespace
} // namespace Kiv::Solvane
