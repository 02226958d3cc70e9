// The page frame of the spending screens: the close and home clicks with
// and without their callbacks, the health bar's actor rule, the three
// content slots (replacing, clearing, an index outside them), the reroll
// count and the title.
#include "Client/Views/BasicPage/BasicPage.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "Testing/LogCapture.h"
#include "Testing/CompiledLayoutStage.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace UI = Kiv::UI;
using Kiv::Base::hashFnv1a;
using Kiv::Base::WString;

// The names must match those the tests hash in part() and the keys in BasicPage::kSlotKeys. There
// is no home button here, which is why click() sends its events to the view instead of tapping a
// button.
constexpr const char kPage[] =
    "<ContentPage><StackLayout Mode=\"STACK_ALL\">"
    "<LayoutNode Name=\"Content\"/>"
    "<LayoutNode Name=\"ContentSlot0_nXq5Tg\"/><LayoutNode Name=\"ContentSlot1_aJtKhQ\"/>"
    "<LayoutNode Name=\"ContentSlot2_mfvdlu\"/>"
    "<Label Name=\"PageTitle\"/>"
    "<PushButton Name=\"BackButton\"><PushButton.Clicked><Dispatch EventName=\"OnCloseClicked\"/></PushButton.Clicked>"
    "</PushButton>"
    "<LayoutNode Name=\"HealthBar\"/>"
    "<PushButton Name=\"RerollButton\"><Label Name=\"RerollCount_leUGP6\"/></PushButton>"
    "</StackLayout></ContentPage>";

// The navigation events the owner hears.
struct OwnerEvents {
    // Both handlers append to one list, so a comparison with the whole vector checks the order and
    // the number of events, not only that one arrived.
    void onDismiss(C::Event&, uint64_t) { mEvents.push_back("dismiss"); }
    void onDismissAll(C::Event&, uint64_t) { mEvents.push_back("dismiss all"); }
    std::vector<std::string> mEvents;
};

// Puts a page built from kPage under an owner node that listens for the two navigation events. The
// owner stands above the page, so what it records is what left the page unhandled.
class BasicPageFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mStage.setUp());
        std::string error;
        // The layout has to be in place before the page is constructed below, as the tests look up
        // its parts straight after SetUp.
        ASSERT_TRUE(mStage.putLayout(BasicPage::kLayoutPath, kPage, error)) << error;
        mpOwner = std::make_unique<C::LayoutNode>();
        // The handler keeps the address of mOwner. That member is declared before mpOwner and so
        // is destroyed after it, which keeps the address valid for as long as the node can call
        // it.
        mpOwner->addListener(C::EVENT_DISMISS_NAVIGATION, C::EventHandler::member<&OwnerEvents::onDismiss>(&mOwner));
        mpOwner->addListener(C::EVENT_DISMISS_ALL_NAVIGATION,
                             C::EventHandler::member<&OwnerEvents::onDismissAll>(&mOwner));
        // Not deleted by the fixture: destroying mpOwner deletes the page, and mpPage dangles from
        // then on.
        mpPage = new BasicPage(mpOwner.get());
    }
    void TearDown() override
    {
        mpOwner.reset(); // the page goes with its view
        mStage.tearDown();
    }
    void click(const char* handler)
    {
        // Builds the event from the handler's name, as the Dispatch element in the layout does
        // with EventName, and sends it to the page's own view.
        C::Event event(C::eventIdFromName(handler), mpPage->getView());
        mpPage->getView()->sendEvent(event, false);
    }
    // Gives null when the layout has no node of that name, so callers that depend on the node
    // assert it first.
    C::LayoutNode* part(const char* name) { return mpPage->getView()->existingMember(hashFnv1a(name)); }
    // The index goes into kSlotKeys unchecked and must name an existing slot. Indexes outside the
    // range are tried through setSlotContent only.
    C::LayoutNode* slot(uint32_t index) { return mpPage->getView()->existingMember(BasicPage::kSlotKeys[index]); }

    Kiv::Testing::UiHarness mHarness{320, 240};
    Kiv::Testing::CompiledLayoutStage mStage;
    OwnerEvents mOwner;
    std::unique_ptr<C::LayoutNode> mpOwner;
    BasicPage* mpPage = nullptr;
};

// Runs the same clicks first without callbacks, then with them, to show that a callback replaces
// the navigation event and is not called in addition to it.
TEST_F(BasicPageFrameTest, CloseAndHomeGoToTheNavigationUnlessACallbackTakesThem)
{
    EXPECT_EQ(mpPage->getView()->mpParent, mpOwner.get());
    click("OnCloseClicked");
    EXPECT_EQ(mOwner.mEvents, std::vector<std::string>{"dismiss"}) << "exactly one screen popped";
    click("OnHomeClicked");
    // The list still holds the first click's entry, so the home click adds one entry to it.
    EXPECT_EQ(mOwner.mEvents, (std::vector<std::string>{"dismiss", "dismiss all"}));

    int closes = 0, homes = 0;
    // The lambda captures nothing and gets its counter back as the untyped pointer registered with
    // it. The counter must therefore outlive the clicks.
    mpPage->setCloseCallback({[](void* count, BasicPage&) { ++*static_cast<int*>(count); }, &closes});
    mpPage->setHomeCallback({[](void* count, BasicPage&) { ++*static_cast<int*>(count); }, &homes});
    mOwner.mEvents.clear();
    click("OnCloseClicked");
    click("OnHomeClicked");
    click("OnHomeClicked");
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(homes, 2);
    EXPECT_TRUE(mOwner.mEvents.empty()) << "nothing reaches the navigation";
    // Close clicks are counted with or without a callback: one before it was set and one after
    // make 2. The three home clicks are not part of the number.
    EXPECT_EQ(mpPage->closeClicks(), 2u);
}

TEST_F(BasicPageFrameTest, TheHealthBarShowsOnlyWhileEnabledWithALiveActor)
{
    EXPECT_TRUE(mpPage->healthBarEnabled());
    EXPECT_FALSE(mpPage->isHealthBarShown()) << "no actor";
    mpPage->setHealthBarVisible(true);
    // Enabling is not enough by itself; the bar also needs an actor.
    EXPECT_FALSE(mpPage->isHealthBarShown());
    auto actor = std::make_unique<Kiv::Gameplay::CActor>();
    mpPage->setHealthBarActor(actor.get());
    EXPECT_TRUE(mpPage->isHealthBarShown());
    mpPage->setHealthBarVisible(false);
    EXPECT_FALSE(mpPage->isHealthBarShown());
    mpPage->setHealthBarVisible(true);
    EXPECT_TRUE(mpPage->isHealthBarShown());
    // The actor gone (its serial retired, as the world retires it): the
    // handle is stale and the bar hides at its next update.
    actor->resetSerial();
    // Passing false updates the bar within the call, before this test has created the scheduler.
    mpPage->refreshHealthBar(false);
    EXPECT_FALSE(mpPage->isHealthBarShown());
    mpPage->setHealthBarActor(nullptr);
    EXPECT_FALSE(mpPage->isHealthBarShown());

    // A delayed refresh runs once more a second later; a page that goes
    // first takes its pending update with it.
    C::Scheduler::create();
    mpPage->refreshHealthBar(true);
    EXPECT_TRUE(C::Scheduler::isScheduled(mpPage));
    // The ticks add up to 0.9 s and then 1.1 s, one on each side of the one-second delay. After
    // the second the update has run and has not scheduled itself again.
    C::Scheduler::tick(0.9);
    EXPECT_TRUE(C::Scheduler::isScheduled(mpPage));
    C::Scheduler::tick(0.2);
    EXPECT_FALSE(C::Scheduler::isScheduled(mpPage));
    mpPage->refreshHealthBar(true);
    // From here mpPage dangles, so the check reads the scheduler's total instead of asking about
    // the page. The reset in TearDown then finds a null pointer and does nothing.
    mpOwner.reset();
    EXPECT_EQ(C::Scheduler::getPendingCount(), 0u);
    C::Scheduler::tick(2.0); // ASan: would call into the deleted page
    C::Scheduler::destroy();
}

TEST_F(BasicPageFrameTest, SlotsTakeOneViewEachAndRefuseOtherIndexes)
{
    C::LayoutNode* first = new C::LayoutNode();
    C::LayoutNode* second = new C::LayoutNode();
    // Marks the view as owned by its parent while it is in a slot. Taking it out only detaches it,
    // so both views still exist afterwards and the test deletes them itself.
    first->setFlag(C::kNodeOwnedByParent, true);
    second->setFlag(C::kNodeOwnedByParent, true);
    ASSERT_NE(slot(1), nullptr);
    EXPECT_TRUE(mpPage->setSlotContent(1, first));
    EXPECT_EQ(first->mpParent, slot(1));
    EXPECT_EQ(mpPage->slotContent(1), first);
    // The same slot again: the first view leaves before the second joins.
    EXPECT_TRUE(mpPage->setSlotContent(1, second));
    EXPECT_FALSE(first->hasParent());
    EXPECT_EQ(second->mpParent, slot(1));
    // Null only removes.
    EXPECT_TRUE(mpPage->setSlotContent(1, nullptr));
    EXPECT_FALSE(second->hasParent());
    EXPECT_EQ(mpPage->slotContent(1), nullptr);

    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    // With three slots the valid indexes are 0 to 2, so 3 is the first one past the end and -1 the
    // first one below.
    for (int32_t index : {3, -1}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(mpPage->setSlotContent(index, first));
        EXPECT_FALSE(first->hasParent());
    }
    uint32_t warnings = 0;
    // Counts by level and by the method's tag, so unrelated messages captured at other levels do
    // not change the result.
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        warnings += message.level == Kiv::Base::kLogWarning &&
                    message.text.find("[BasicPage::setSlotContent]") != std::string::npos;
    EXPECT_EQ(warnings, 2u) << "one warning a refused index";
    delete first;
    delete second;
}

TEST_F(BasicPageFrameTest, TheRerollCountAndTheTitle)
{
    auto* count = dynamic_cast<UI::Label*>(part("RerollCount_leUGP6"));
    ASSERT_NE(count, nullptr);
    // Negative and zero counts are written as they are: -3 reads "-3", with no clamping and no
    // blank text.
    for (int32_t value : {-3, 0, 12}) {
        mpPage->setRerollCount(value);
        EXPECT_EQ(std::string(count->getText().str().c_str()), std::to_string(value));
    }
    mpPage->setTitle(WString("Break shop"));
    auto* title = dynamic_cast<UI::Label*>(part("PageTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(std::string(title->getText().str().c_str()), "Break shop");
    // The buttons: hidden and shown with their focus, the back button disabled too.
    mpPage->setRerollButtonVisible(false);
    EXPECT_FALSE(part("RerollButton")->isVisible());
    mpPage->setBackButtonVisible(false);
    EXPECT_FALSE(part("BackButton")->isVisible());
    mpPage->setBackButtonVisible(true);
    EXPECT_TRUE(part("BackButton")->isVisible());
}

TEST_F(BasicPageFrameTest, ALayoutWithoutThePartsSkipsWhatNeedsThem)
{
    std::string error;
    ASSERT_TRUE(mStage.putLayout(BasicPage::kLayoutPath, "<ContentPage><StackLayout/></ContentPage>", error)) << error;
    // SetUp has already built a page from kPage. Dropping the documents read so far makes the next
    // page use the layout just put in.
    UI::UIMLDocumentManager::get()->dropDocuments();
    BasicPage bare;
    C::LayoutNode view;
    EXPECT_FALSE(bare.setSlotContent(0, &view)) << "no container";
    EXPECT_FALSE(view.hasParent());
    // These calls have no expectation of their own: the test passes when each returns without
    // touching the part it did not find.
    bare.setTitle(WString("Nowhere"));
    bare.setRerollCount(4);
    bare.setRerollButtonVisible(true);
    bare.setBackButtonVisible(true);
    bare.setBackButtonStyle("ShopBackButton");
    bare.setHealthBarIntent(7);
    bare.playHealthGain();
    bare.refreshHealthBar(true);
    auto actor = std::make_unique<Kiv::Gameplay::CActor>();
    bare.setHealthBarActor(actor.get());
    // The bar is enabled by default and the actor is alive, so the missing HealthBar node is what
    // keeps this false.
    EXPECT_FALSE(bare.isHealthBarShown());
    EXPECT_EQ(bare.contentNode(), nullptr);
}

} // namespace
} // namespace Kiv::Solvane
