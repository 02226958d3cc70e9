// The PIN entry popup over the shipped layout, presented as the lobby
// presents it and typed into through the keyboard injection path: the six
// characters upper-cased and submitted on the sixth, the stored PIN shown
// again with Join disabled, an edit that leaves the stored PIN does
// nothing, multi-byte characters counted as bytes, and the Join and close
// handlers.
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/Multiplayer/JoinPinOrigin.h"
#include "Client/Views/Multiplayer/MultiplayerMC.h"
#include "Client/Views/Multiplayer/MultiplayerPINPopupMC.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivUI/Controls/Button.h"
#include "KivUI/Controls/TextField.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "Platform/UIKit/KeyboardInjection.h"
#include "Platform/UIKit/RootView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

// Collects join requests in the order the event bus delivers them. Its address is the subscriber
// key, so the object must stay put between subscribe and unsubscribeAll.
struct Joins {
    std::vector<std::string> mRequests;
};
// Receives the subscriber pointer back as self. PIN and origin are joined into one string, so a
// single compare checks both: PIN AB12CD with origin 3 is kept as "AB12CD/3".
void onJoin(void* self, const char* pin, uint32_t origin)
{
    static_cast<Joins*>(self)->mRequests.push_back(std::string(pin) + "/" + std::to_string(origin));
}

class PinEntryPopupTest : public Testing::HudMarkupTest {
protected:
    // The lobby layout is loaded for the last test, which builds a MultiplayerMC. The other tests
    // present the popup directly.
    PinEntryPopupTest()
        : HudMarkupTest({"UI/Layouts/MultiPlayer/MultiplayerPINPopup.xaml", "UI/Layouts/MultiPlayer/MultiPlayer.xaml",
                         "UI/Layouts/Core/ConsoleBar.xaml"},
                        {{"UI_PIN_PLACEHOLDER", "PIN"}, {"UI_MULTIPLAYER_JOIN", "Join"}}, 1600, 900)
    {
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        // The element type has to be registered before a test builds a view, because the markup
        // names ConsoleBar.
        Kiv::UI::registerElementType<ConsoleBarElement>(hashFnv1a("ConsoleBar"));
        // The root view is shared by the whole process, so it is reset before and after each test
        // to keep keyboard state from carrying over.
        Kiv::Platform::RootView::shared().reset();
        mpPopups = Kiv::UI::createPopupManager(&mHarness.root());
        ASSERT_NE(mpPopups, nullptr);
        Kiv::Base::gClientEventBus.subscribe(&mJoins, hashFnv1a(kEventRequestJoinPinName), &onJoin);
        // The stored PIN is static and outlives both popup and fixture. Without this reset a test
        // would start with the text of the one before it.
        MultiplayerPINPopupMC::setLastEnteredPin("");
    }
    void TearDown() override
    {
        // The bus is global and holds a pointer to mJoins, so the subscription must go before the
        // fixture is destroyed.
        Kiv::Base::gClientEventBus.unsubscribeAll(&mJoins);
        // TearDown also runs when an assertion in SetUp has failed, so the manager may not exist
        // here.
        if (Kiv::UI::PopupManager::get())
            Kiv::UI::destroyPopupManager();
        Kiv::Platform::RootView::shared().reset();
        HudMarkupTest::TearDown();
    }
    // Presented as the lobby does, then prepared.
    MultiplayerPINPopupMC* open(bool clear)
    {
        ScreenPopup<MultiplayerPINPopupMC>* popup = presentScreenPopup<MultiplayerPINPopupMC>(true, true, false);
        if (!popup)
            return nullptr;
        // With clear true both the field and the stored PIN become empty; with false the field
        // shows the stored PIN.
        popup->controller()->prepare(clear);
        Kiv::Platform::injectTextBegin();
        mHarness.step(2);
        return popup->controller();
    }
    // Injects the text in one piece and runs one step, so the field's change has been handled
    // before the caller looks at the result.
    void type(const char* text)
    {
        Kiv::Platform::injectTextType(text);
        mHarness.step(1);
    }
    static std::string fieldText(MultiplayerPINPopupMC* mc)
    {
        Kiv::UI::TextField* field = mc && mc->view() ? mc->view()->pinField() : nullptr;
        return field ? field->text().str() : "<none>";
    }
    static bool joinEnabled(MultiplayerPINPopupMC* mc)
    {
        Kiv::UI::Button* button = mc && mc->view() ? mc->view()->joinButton() : nullptr;
        // A missing button also reads as not enabled, so a test that expects false should check
        // the pointer first, as the first test does.
        return button && button->isEnabled();
    }

    Kiv::UI::PopupManager* mpPopups = nullptr;
    Joins mJoins;
};

TEST_F(PinEntryPopupTest, SixTypedCharactersAreUpperCasedAndSubmittedOnTheSixth)
{
    MultiplayerPINPopupMC* mc = open(true);
    ASSERT_NE(mc, nullptr);
    ASSERT_NE(mc->view()->pinField(), nullptr);
    ASSERT_NE(mc->view()->joinButton(), nullptr);
    EXPECT_FALSE(joinEnabled(mc));
    const char* keys[] = {"a", "b", "1", "2", "c"};
    // Runs parallel to keys: entry i is the stored PIN after keys 0 to i. At i = 2 the key "1"
    // turns "AB" into "AB1", as digits have no upper case.
    const char* stored[] = {"A", "AB", "AB1", "AB12", "AB12C"};
    for (size_t i = 0; i < std::size(keys); ++i) {
        type(keys[i]);
        EXPECT_EQ(MultiplayerPINPopupMC::lastEnteredPin(), stored[i]);
        EXPECT_TRUE(mJoins.mRequests.empty());
        EXPECT_EQ(mpPopups->popupCount(), 1u);
    }
    type("d");
    EXPECT_EQ(MultiplayerPINPopupMC::lastEnteredPin(), "AB12CD");
    // Comparing the whole list also proves that the sixth character sent one request and not two.
    EXPECT_EQ(mJoins.mRequests, std::vector<std::string>{"AB12CD/3"});
    mHarness.step(40);
    EXPECT_EQ(mpPopups->popupCount(), 0u);
}

TEST_F(PinEntryPopupTest, ReopenedItShowsTheStoredPinWithJoinDisabledAndTheSameTextDoesNothing)
{
    MultiplayerPINPopupMC::setLastEnteredPin("AB12CD");
    MultiplayerPINPopupMC* mc = open(false);
    ASSERT_NE(mc, nullptr);
    EXPECT_EQ(fieldText(mc), "AB12CD");
    // Six bytes are present, yet Join stays disabled, because the text came from the store and not
    // from an edit.
    EXPECT_FALSE(joinEnabled(mc));
    // An edit that leaves the text equal to the stored PIN sends nothing.
    mc->view()->onPinChanged();
    EXPECT_TRUE(mJoins.mRequests.empty());
    EXPECT_EQ(mpPopups->popupCount(), 1u);
    // Opened from the lobby's join button the field is empty.
    mc->close();
    mHarness.step(40);
    EXPECT_EQ(mpPopups->popupCount(), 0u);
    // The store still holds AB12CD here, so the empty results below come from the clearing.
    mc = open(true);
    ASSERT_NE(mc, nullptr);
    EXPECT_EQ(fieldText(mc), "");
    EXPECT_EQ(MultiplayerPINPopupMC::lastEnteredPin(), "");
}

TEST_F(PinEntryPopupTest, TheLengthCountsBytes)
{
    MultiplayerPINPopupMC* mc = open(true);
    ASSERT_NE(mc, nullptr);
    // Three two-byte characters: six bytes.
    type("\xC3\xA9");
    type("\xC3\xA9");
    EXPECT_TRUE(mJoins.mRequests.empty());
    type("\xC3\xA9");
    // The bytes come back unchanged: upper-casing leaves this two-byte letter alone, where a
    // Unicode-aware conversion would have given C3 89.
    EXPECT_EQ(mJoins.mRequests, std::vector<std::string>{"\xC3\xA9\xC3\xA9\xC3\xA9/3"});
}

TEST_F(PinEntryPopupTest, JoinSubmitsOnlySixBytesAndClosesEitherWay)
{
    struct Case {
        const char* stored;
        std::vector<std::string> requests;
    };
    // Lengths of four, six and zero bytes: the six-byte PIN alone produces a request, while the
    // popup closes in each case.
    const Case cases[] = {{"AB12", {}}, {"AB12CD", {"AB12CD/3"}}, {"", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The fixture's list is shared by the cases, so the request of AB12CD would otherwise
        // still be there for the empty PIN.
        mJoins.mRequests.clear();
        MultiplayerPINPopupMC::setLastEnteredPin(c.stored);
        MultiplayerPINPopupMC* mc = open(false);
        ASSERT_NE(mc, nullptr);
        C::Event clicked(C::eventIdFromName(MultiplayerPINPopupVC::kJoinClicked), nullptr);
        // The event goes straight to the view's node and so reaches the handler even though Join
        // is disabled for a PIN taken from the store.
        mc->view()->getView()->sendEvent(clicked, false);
        EXPECT_EQ(mJoins.mRequests, c.requests);
        // The popup has to be gone before the next case opens its own, or the count of zero would
        // fail there.
        mHarness.step(40);
        EXPECT_EQ(mpPopups->popupCount(), 0u);
    }
}

TEST_F(PinEntryPopupTest, TheCloseRequestClosesWithoutARequest)
{
    MultiplayerPINPopupMC* mc = open(true);
    ASSERT_NE(mc, nullptr);
    type("a");
    C::Event close(C::eventIdFromName(MultiplayerPINPopupVC::kCloseRequested), nullptr);
    mc->view()->getView()->sendEvent(close, false);
    mHarness.step(40);
    EXPECT_EQ(mpPopups->popupCount(), 0u);
    EXPECT_TRUE(mJoins.mRequests.empty());
    // The typed text survives the popup.
    EXPECT_EQ(MultiplayerPINPopupMC::lastEnteredPin(), "A");
}

TEST_F(PinEntryPopupTest, TheLobbysJoinButtonOpensAClearedPopupWhoseSixthCharacterJoins)
{
    // An old PIN is put in the store so that the empty value after the button event proves that
    // the lobby cleared it.
    MultiplayerPINPopupMC::setLastEnteredPin("OLD123");
    MultiplayerMC lobby;
    mHarness.host(*lobby.view()->getView());
    mHarness.step(2);
    C::Event join(C::eventIdFromName("onJoinMatchButtonClicked"), nullptr);
    lobby.view()->getView()->sendEvent(join, false);
    EXPECT_EQ(lobby.pinPopupsShown(), 1u);
    EXPECT_EQ(mpPopups->popupCount(), 1u);
    EXPECT_EQ(MultiplayerPINPopupMC::lastEnteredPin(), "");
    // The lobby opened this popup, not open(), so text input has to be begun here before keys are
    // injected.
    Kiv::Platform::injectTextBegin();
    mHarness.step(2);
    for (const char* key : {"a", "b", "1", "2", "c", "d"})
        type(key);
    EXPECT_EQ(mJoins.mRequests, std::vector<std::string>{"AB12CD/3"});
    mHarness.step(40);
    EXPECT_EQ(mpPopups->popupCount(), 0u);
    // The lobby is a local of this test, so its view leaves the harness before it is destroyed.
    mHarness.unhost(*lobby.view()->getView());
}

} // namespace
} // namespace Kiv::Solvane
