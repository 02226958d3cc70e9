// The demo end screen over its shipped layout: the countdown from the first
// actor death (a second one does not restart it) down to 0 and the close on
// the next tick, the close once every player is dead, the volumes silent
// while open and back after any close (and after the screen is taken away
// without one), and the home-hub button.
#include "Client/App/Settings/ClientSettings.h"
#include "Client/UI/GameMarkupTypes.h"
#include "Client/Views/DemoEnd/DemoEndScreenMC.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "Common/Components/CPlayerInfo.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivUI/Controls/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

class DemoEndScreenTest : public Testing::HudMarkupTest {
protected:
    // The one text of the screen: its [VAR1] is replaced by the seconds left, which the tests read
    // back from the label.
    DemoEndScreenTest()
        : HudMarkupTest({"UI/Layouts/DemoEndScreen/DemoEndScreen.xaml"},
                        {{"#0F4BE437", "Home in [VAR1] s"}}, 640, 360)
    {
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        registerGameMarkupTypes();
        // Two different volumes, neither 0 nor 1, so that a restore that swaps them or falls back
        // to a plain full volume is noticed.
        ClientSettings::setSoundVolume(0.8f);
        ClientSettings::setVoiceOverVolume(0.6f);
    }
    // A living player: its actor with its info.
    G::CActor* addPlayer()
    {
        G::CActor* actor = mWorld->addActor();
        G::createComponent(actor, CPlayerInfo::sTypeIndex);
        return actor;
    }
    // Publishes the event with no actor named. It changes no player's state, so it can start the
    // countdown while the players are all still alive.
    static void death() { Kiv::Base::gGameEventBus.publish(G::ActorLifecycle::kOnActorDeath, (G::CActor*)nullptr,
                                                           (G::CActor*)nullptr, int32_t(0), 0.0f, (const void*)nullptr); }
    static std::string countdownText(DemoEndScreenMC& screen)
    {
        auto* label = dynamic_cast<Kiv::UI::Label*>(screen.view()->findNamedNode(hashFnv1a("CountdownText")));
        return label ? std::string(label->getText().str().c_str()) : "<none>";
    }
    static bool countdownShown(DemoEndScreenMC& screen)
    {
        C::LayoutNode* label = screen.view()->findNamedNode(hashFnv1a("CountdownText"));
        // A label that is not found counts as hidden.
        return label && label->isVisible();
    }
};

TEST_F(DemoEndScreenTest, TheCountdownRunsFromThirtyToZeroAndClosesOnTheNextTick)
{
    // Stays alive through the test, so the close at the end comes from the countdown and not from
    // the rule for dead players.
    addPlayer();
    DemoEndScreenMC screen;
    bool dismissed = false;
    // The lambda captures nothing, so the address of dismissed travels as the handler's 64-bit
    // user value and is cast back inside.
    screen.view()->getView()->addListener(
        C::EVENT_DISMISS_NAVIGATION,
        C::EventHandler::function([](uint64_t flag, C::Event&, uint64_t) { *reinterpret_cast<bool*>(flag) = true; },
                                  uint64_t(uintptr_t(&dismissed))));
    screen.start();
    // The volumes drop on start, before any death has started the countdown.
    EXPECT_FLOAT_EQ(ClientSettings::soundVolume(), 0.0f);
    EXPECT_FLOAT_EQ(ClientSettings::voiceOverVolume(), 0.0f);
    EXPECT_FALSE(screen.isCountdownStarted());
    EXPECT_FALSE(countdownShown(screen)) << "no countdown before the first death";
    death();
    EXPECT_TRUE(screen.isCountdownStarted());
    EXPECT_TRUE(countdownShown(screen));
    EXPECT_EQ(countdownText(screen), "Home in 30 s");
    std::vector<std::string> texts;
    // Each tick takes one second off and the text is read after it: i = 0 gives 29, i = 10 gives
    // 19, i = 29 gives 0. The second death comes just before the tick of i = 10, so a restart
    // would show 29 there in place of 19.
    for (int i = 0; i < 30; ++i) {
        if (i == 10)
            death(); // a second death does not restart it
        screen.tick();
        texts.push_back(countdownText(screen));
    }
    EXPECT_EQ(texts.front(), "Home in 29 s");
    EXPECT_EQ(texts.back(), "Home in 0 s");
    EXPECT_EQ(texts[10], "Home in 19 s");
    // Reaching 0 is not yet the close: the 0 stays on the screen for one tick.
    EXPECT_FALSE(dismissed);
    screen.tick();
    EXPECT_TRUE(dismissed) << "closed on the tick after 0";
    EXPECT_FALSE(countdownShown(screen));
    EXPECT_FLOAT_EQ(ClientSettings::soundVolume(), 0.8f);
    EXPECT_FLOAT_EQ(ClientSettings::voiceOverVolume(), 0.6f);
}

TEST_F(DemoEndScreenTest, TakenAwayWithoutClosingItStillRestoresTheVolumes)
{
    {
        // The inner scope destroys the screen with no tick, button or dismissal, leaving its
        // destructor as the one place that can restore the volumes.
        DemoEndScreenMC screen;
        screen.start();
        EXPECT_FLOAT_EQ(ClientSettings::soundVolume(), 0.0f);
    }
    EXPECT_FLOAT_EQ(ClientSettings::soundVolume(), 0.8f);
    EXPECT_FLOAT_EQ(ClientSettings::voiceOverVolume(), 0.6f);
}

TEST_F(DemoEndScreenTest, TheHomeHubButtonClosesUnderAuthorityAndTellsTheCallback)
{
    DemoEndScreenMC screen;
    int closes = 0;
    // The counter's address is bound as the first argument of the callback; the second is ignored.
    screen.setCloseCallback(C::Callable::fromFunction([](void* count, void*) { ++*static_cast<int*>(count); }, &closes));
    screen.start();
    // Sent to the view by its event name, as the layout's button would, so no pointer input is
    // needed.
    C::Event click(C::eventIdFromName("OnCloseClicked"));
    screen.view()->getView()->sendEvent(click, false);
    EXPECT_EQ(closes, 1);
    EXPECT_FLOAT_EQ(ClientSettings::soundVolume(), 0.8f) << "no session: the authority closes it";
    // Back stays blocked even after the close.
    EXPECT_TRUE(screen.isBackBlocked());
}

TEST_F(DemoEndScreenTest, EveryPlayerDeadClosesItOnTheNextTick)
{
    G::CActor* first = addPlayer();
    G::CActor* second = addPlayer();
    DemoEndScreenMC screen;
    bool dismissed = false;
    screen.view()->getView()->addListener(
        C::EVENT_DISMISS_NAVIGATION,
        C::EventHandler::function([](uint64_t flag, C::Event&, uint64_t) { *reinterpret_cast<bool*>(flag) = true; },
                                  uint64_t(uintptr_t(&dismissed))));
    screen.start();
    death();
    screen.tick();
    EXPECT_EQ(screen.countdown(), 29);
    // The flag 0x800 on the actor is what counts as dead here; the death event sent above did not
    // close the screen by itself.
    G::changeWorldFlags(first, 0x800, true);
    screen.tick();
    EXPECT_FALSE(dismissed) << "one player still alive";
    G::changeWorldFlags(second, 0x800, true);
    screen.tick();
    EXPECT_TRUE(dismissed);
    // The first two ticks count 30 down to 28. The third finds both players dead and closes
    // without taking off another second.
    EXPECT_EQ(screen.countdown(), 28);
}

} // namespace
} // namespace Kiv::Solvane
