/*
 * Drives a popup manager through whole popup lifetimes and checks what it leaves behind: the
 * stack, the dims, the node tree and the order of events. The fixture builds a fresh root, host
 * node and manager for each test, and popups written for the tests append to one shared trace when
 * they hear their closed event and when they are deleted. Dismissing takes a popup off the stack
 * first and deletes it in a later update, so the tests step the root by hand between checks. A
 * popup handed to the manager is the manager's to delete, and the test's pointer to it dangles
 * after that update.
 */
#include "KivUI/Popups/PopupManager.h"

#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Focus/DirectionalFocusEngine.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/BusyOverlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace C = Kiv::Composite;
using Kiv::UI::Popup;
using Kiv::UI::PopupCallback;
using Kiv::UI::PopupManager;

namespace {

// The transition tests count in these steps: 0.35 s is 21 frames and 0.2 s is 12.
constexpr float kFrame = 1.0f / 60.0f;

// What the tests saw: closed events and deletions, in order.
std::vector<std::string> gTrace;

// Records what the manager writes into a template popup's content.
struct RecordedContent : Kiv::UI::PopupContent {
    void setTitle(const std::string& text) override { mTitle = text; }
    void setMessage(const std::string& text) override { mMessage = text; }
    // Stores the callback without running it, so a test can call it later as a press would. The
    // index is not checked and must be below kButtonCount.
    void setButton(uint32_t index, const std::string& label, const PopupCallback& action, bool shown) override
    {
        mButtons[index] = {label, action, shown};
    }
    struct Button {
        std::string mLabel;
        PopupCallback mAction;
        // A button the manager does not set reads as hidden.
        bool mbShown = false;
    };
    std::string mTitle;
    std::string mMessage;
    Button mButtons[kButtonCount];
};

// A popup with an empty view as its content; it traces the closed event its
// content hears and its own deletion.
class TestPopup : public Popup {
public:
    explicit TestPopup(std::string name, bool canDismiss = true, bool closesOnOutsideTap = true,
                       bool isSticky = false)
        : mName(std::move(name)), mpView(new C::LayoutNode())
    {
        // Runs in the body, after the members' default values are in place; otherwise those
        // defaults would overwrite the flags passed in.
        build(canDismiss, closesOnOutsideTap, isSticky);
        bindCloseHandler(mpView);
        // The handler is bound to this object, so the view must not send the event once the popup
        // is gone.
        mpView->addListener(Kiv::UI::EVENT_POPUP_CLOSED, C::EventHandler::member<&TestPopup::onClosed>(this));
    }
    ~TestPopup() override
    {
        gTrace.push_back("deleted " + mName);
        // A view that still has a parent is left to the tree; deleting it here as well would free
        // it twice.
        if (!mpView->mpParent)
            C::deleteNode(mpView);
    }
    // Also called by tests on a live popup, to change its mind about being dismissed after it was
    // presented.
    void build(bool canDismiss, bool closesOnOutsideTap, bool isSticky) override
    {
        mbCanDismiss = canDismiss;
        mbClosesOnOutsideTap = closesOnOutsideTap;
        mbSticky = isSticky;
    }
    // With a kind, matches just the one id in mTypeId. Without one it falls back to the base
    // class, which the kind queries below expect to match 7 and 9 alike.
    bool matchesId(uint32_t typeId) const override
    {
        return mbHasKind ? typeId == mTypeId : Popup::matchesId(typeId);
    }
    Kiv::UI::ViewController* viewController() const override { return nullptr; }
    C::Node* contentNode() const override { return mpView; }
    bool canDismiss() const override { return mbCanDismiss; }
    bool closesOnOutsideTap() const override { return mbClosesOnOutsideTap; }
    bool isSticky() const override { return mbSticky; }

    // Adds one trace line per closed event heard, so a dismissal that sent it twice would show up
    // as a longer trace.
    void onClosed(C::Event& event, uint64_t)
    {
        event.setHandled();
        gTrace.push_back("closed " + mName);
    }

    std::string mName;
    C::LayoutNode* mpView;
    uint32_t mTypeId = 0;
    bool mbHasKind = true;
    bool mbCanDismiss = true;
    bool mbClosesOnOutsideTap = true;
    bool mbSticky = false;
};

// Makes the template popups and keeps the flags of each request in call order. The manager gets
// the function together with a pointer to this object, which comes back as self.
struct Factory {
    static Popup* make(void* self, uint8_t canDismiss, uint8_t closesOnOutsideTap, uint8_t isSticky)
    {
        auto* factory = static_cast<Factory*>(self);
        factory->mFlags.push_back({canDismiss, closesOnOutsideTap, isSticky});
        auto* popup = new TestPopup("template", canDismiss, closesOnOutsideTap, isSticky);
        // Every popup made here carries a RecordedContent, which is what makes the cast in
        // contentOf valid.
        popup->setContent(new RecordedContent());
        return popup;
    }
    std::vector<std::vector<uint8_t>> mFlags;
};

// The cast is unchecked: use it for popups from Factory, not for a TestPopup a test created
// itself.
RecordedContent& contentOf(Popup* popup) { return *static_cast<RecordedContent*>(popup->content()); }

// A listener that records the popup it hears under a name.
struct Heard {
    std::vector<std::string>* mpTrace;
    std::string mName;
    // Needed when mbRemoveSelf is set, since the call then goes through it without a null check.
    PopupManager* mpManager = nullptr;
    bool mbRemoveSelf = false;
    static void call(void* self, void* popup)
    {
        auto* heard = static_cast<Heard*>(self);
        // The pointer was passed as a Popup, so it has to return to Popup before the step down to
        // TestPopup; a direct cast from void* would skip any base class offset. The popups heard
        // must be TestPopups.
        heard->mpTrace->push_back(heard->mName + " " + static_cast<TestPopup*>(static_cast<Popup*>(popup))->mName);
        // Changes the listener list while the manager is going through it, which is the case the
        // copy test needs.
        if (heard->mbRemoveSelf)
            heard->mpManager->removeDismissListener(heard->listener());
    }
    // Builds a new callable at each call. Adding and removing still find the same entry, so they
    // match on function and object. It holds a plain pointer to this object, which must stay in
    // place while calls can arrive.
    C::Callable listener() { return C::Callable::fromFunction(&Heard::call, this); }
};

class PopupManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The trace is global, and popups deleted in the previous test's TearDown have written to
        // it after that test's last check.
        gTrace.clear();
        C::initialize(nullptr);
        mpHost = new C::LayoutNode();
        C::getRoot()->addChild(mpHost, true);
        mpManager = Kiv::UI::createPopupManager(mpHost);
        mpManager->setTemplateFactory({&Factory::make, &mFactory});
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the manager goes while the host that holds its nodes still
        // exists, and the root goes last. Some tests have destroyed the manager already, so this
        // can be a second call.
        Kiv::UI::destroyPopupManager();
        C::deleteNode(mpHost);
        C::shutdown();
    }
    // One composite update: the posted tasks, then the tree's actions.
    static void update(float dt = kFrame) { C::getRoot()->update(dt); }
    static bool dimShown(Popup* popup) { return popup->dim()->isVisible(); }

    C::LayoutNode* mpHost = nullptr;
    PopupManager* mpManager = nullptr;
    // The manager keeps a pointer to this, and TearDown destroys the manager before the fixture's
    // members go.
    Factory mFactory;
};

TEST_F(PopupManagerTest, TheStackShowsOnlyTheTopDimAndDeletesOnTheNextUpdate)
{
    auto* a = new TestPopup("a");
    auto* b = new TestPopup("b");
    mpManager->presentPopup(a);
    mpManager->presentPopup(a);
    EXPECT_EQ(mpManager->popupCount(), 1u) << "presented once";
    mpManager->presentPopup(b);
    ASSERT_EQ(mpManager->popupCount(), 2u);
    EXPECT_EQ(mpManager->topPopup(), b->mpView);
    EXPECT_EQ(a->mpParent, mpHost);
    EXPECT_FALSE(dimShown(a));
    EXPECT_TRUE(dimShown(b));
    EXPECT_EQ(b->dim()->getAlpha(), 255) << "no transition: at once";

    // Null names no popup, which means the top one, here b.
    mpManager->dismissPopup(nullptr);
    EXPECT_EQ(gTrace, (std::vector<std::string>{"closed b"}));
    EXPECT_TRUE(dimShown(a)) << "the lower dim shows at once";
    // Out of the tree but not yet deleted, so b can still be read here. After the update below it
    // cannot.
    EXPECT_EQ(b->mpParent, nullptr);
    EXPECT_EQ(mpManager->queuedCount(), 1u);
    update();
    EXPECT_EQ(gTrace, (std::vector<std::string>{"closed b", "deleted b"}));
    EXPECT_EQ(mpManager->queuedCount(), 0u);
    EXPECT_EQ(mpManager->topPopup(), a->mpView);
}

// Popups leave from the top down. Dismissing b under c sets a mark, and when c goes the manager
// carries on to the marked b and stops at the unmarked a.
TEST_F(PopupManagerTest, ABelowTopDismissalOnlyMarksAndGoesWithThePopupAbove)
{
    auto* a = new TestPopup("a");
    auto* b = new TestPopup("b");
    auto* c = new TestPopup("c");
    for (Popup* popup : {static_cast<Popup*>(a), static_cast<Popup*>(b), static_cast<Popup*>(c)})
        mpManager->presentPopup(popup);
    mpManager->dismissPopup(b->mpView);
    EXPECT_EQ(mpManager->popupCount(), 3u);
    EXPECT_TRUE(b->isClosing());
    // A node that belongs to no popup on the stack; naming it must not fall back to the top popup
    // as null does.
    C::LayoutNode unknown;
    mpManager->dismissPopup(&unknown);
    EXPECT_EQ(mpManager->popupCount(), 3u);
    mpManager->dismissPopup(c->mpView);
    EXPECT_EQ(mpManager->popupCount(), 1u) << "c and the marked b in one call";
    EXPECT_EQ(gTrace, (std::vector<std::string>{"closed c", "closed b"}));
    EXPECT_TRUE(dimShown(a));
    update();
    // Two closed events and two deletions; a is still on the stack.
    EXPECT_EQ(gTrace.size(), 4u);
}

// canDismiss is asked twice for a covered popup: when it is marked and again when it is uncovered.
// A refusal the second time keeps the popup and clears its mark, so it takes a new request to
// close it.
TEST_F(PopupManagerTest, AMarkedPopupThatMayNotCloseWhenUncoveredStays)
{
    auto* a = new TestPopup("a");
    auto* b = new TestPopup("b");
    auto* c = new TestPopup("c");
    for (Popup* popup : {static_cast<Popup*>(a), static_cast<Popup*>(b), static_cast<Popup*>(c)})
        mpManager->presentPopup(popup);
    mpManager->dismissPopup(b->mpView);
    ASSERT_TRUE(b->isClosing());
    // b no longer lets itself go by the time c goes.
    b->build(false, true, false);
    mpManager->dismissPopup(c->mpView);
    EXPECT_EQ(mpManager->popupCount(), 2u);
    EXPECT_EQ(mpManager->topPopup(), b->mpView);
    EXPECT_FALSE(b->isClosing()) << "asked again, and no longer marked";
    EXPECT_EQ(gTrace, (std::vector<std::string>{"closed c"}));
    update();
    // Allowed again, and b goes only because it is named in a new call; the earlier mark has no
    // further effect.
    b->build(true, true, false);
    mpManager->dismissPopup(b->mpView);
    EXPECT_EQ(mpManager->topPopup(), a->mpView);
    update();
}

TEST_F(PopupManagerTest, RefusedAndStickyPopupsAndDismissAll)
{
    std::vector<std::string> heard;
    Heard listener{&heard, "dismissed"};
    mpManager->addDismissListener(listener.listener());
    // fixed refuses through canDismiss, however it is asked. sticky may be dismissed, but has to
    // be named.
    auto* fixed = new TestPopup("fixed", false, true, false);
    auto* sticky = new TestPopup("sticky", true, true, true);
    mpManager->presentPopup(fixed);
    mpManager->dismissPopup(nullptr);
    mpManager->dismissPopup(fixed->mpView);
    EXPECT_EQ(mpManager->popupCount(), 1u) << "canDismiss false";

    mpManager->presentPopup(sticky);
    mpManager->dismissPopup(nullptr);
    EXPECT_EQ(mpManager->popupCount(), 2u) << "a sticky top stays when no popup is named";
    mpManager->dismissPopup(sticky->mpView);
    EXPECT_EQ(mpManager->popupCount(), 1u);

    // Overrides canDismiss, which has just kept fixed on the stack twice. Dismiss listeners still
    // hear of it, though the popup's content does not.
    mpManager->dismissAll();
    EXPECT_FALSE(mpManager->hasPopup());
    EXPECT_EQ(heard, (std::vector<std::string>{"dismissed sticky", "dismissed fixed"}));
    EXPECT_EQ(gTrace, (std::vector<std::string>{"closed sticky"})) << "dismissAll sends no closed event";
    update();
    EXPECT_EQ(gTrace, (std::vector<std::string>{"closed sticky", "deleted sticky", "deleted fixed"}));
}

TEST_F(PopupManagerTest, ATapOnTheDimClosesOnlyPopupsThatAllowIt)
{
    // Touch and mouse releases are separate events, so the dim is tried with one of each: a touch
    // on the message, which refuses, and a click on the choice, which closes.
    const uint32_t released = C::eventIdFromName("UI::EVENT_TOUCH_RELEASED");
    Popup* message = mpManager->showMessage("t", "m", "ok", {}, false);
    ASSERT_NE(message, nullptr);
    C::Event tap(released);
    message->dim()->sendEvent(tap, true);
    EXPECT_EQ(mpManager->popupCount(), 1u);
    Popup* choice = mpManager->showChoice("t", "m", "yes", "no", {}, {}, {});
    ASSERT_NE(choice, nullptr);
    C::Event click(C::eventIdFromName("UI::EVENT_MOUSE_LEFT_RELEASED"));
    choice->dim()->sendEvent(click, true);
    EXPECT_EQ(mpManager->popupCount(), 1u);
    EXPECT_EQ(mpManager->topPopup(), message->contentNode());
}

TEST_F(PopupManagerTest, TheContentsCloseEventsDismissItsPopup)
{
    auto* a = new TestPopup("a");
    mpManager->presentPopup(a);
    // Both events must act the same. Each round needs a new b, because the update at its end
    // deletes the last one.
    for (const uint32_t id : {Kiv::UI::EVENT_REQUEST_DISMISS_POPUP, C::eventIdFromName("OnCloseClicked")}) {
        auto* b = new TestPopup("b");
        mpManager->presentPopup(b);
        C::Event request(id);
        b->mpView->sendEvent(request, true);
        EXPECT_TRUE(request.isHandled());
        EXPECT_EQ(mpManager->topPopup(), a->mpView) << id;
        update();
    }
    EXPECT_EQ(gTrace, (std::vector<std::string>{"closed b", "deleted b", "closed b", "deleted b"}));
}

TEST_F(PopupManagerTest, TheZoomTransitionOvershootsInAndShrinksOut)
{
    mpManager->setDefaultTransition(new Kiv::UI::PopupTransition(0.35f, 0.2f));
    auto* a = new TestPopup("a");
    mpManager->presentPopup(a);
    EXPECT_EQ(a->mpView->getAlpha(), 0);
    EXPECT_FLOAT_EQ(a->mpView->mScale.x, 0.01f);
    EXPECT_EQ(a->dim()->getAlpha(), 0) << "the single dim fades in";
    float largest = 0.0f;
    // 21 frames of 1/60 s make up the 0.35 s of the show.
    for (int frame = 0; frame < 21; ++frame) {
        update();
        // Sampled on every frame, since the overshoot is over by the time the scale settles at 1.
        largest = std::max(largest, a->mpView->mScale.x);
    }
    EXPECT_EQ(a->mpView->getAlpha(), 255);
    EXPECT_FLOAT_EQ(a->mpView->mScale.x, 1.0f);
    EXPECT_FLOAT_EQ(a->mpView->mScale.y, 1.0f);
    EXPECT_GT(largest, 1.0f) << "ease-out-back";
    EXPECT_EQ(a->dim()->getAlpha(), 255);

    mpManager->dismissPopup(nullptr);
    EXPECT_TRUE(gTrace.empty()) << "closed only when the hide is over";
    // 11 frames are about 0.183 s, just short of the 0.2 s hide, so the popup must still be partly
    // visible.
    for (int frame = 0; frame < 11; ++frame)
        update();
    EXPECT_TRUE(gTrace.empty());
    EXPECT_GT(a->mpView->getAlpha(), 0);
    // 0.2 s, with the frames' rounding.
    update();
    // The hide has to end on this step. Had it ended one earlier, this update would already have
    // deleted the popup, and the reads below would touch freed memory.
    update();
    EXPECT_EQ(a->mpView->getAlpha(), 0);
    EXPECT_FLOAT_EQ(a->mpView->mScale.x, 0.01f);
    EXPECT_FALSE(dimShown(a));
    EXPECT_EQ(gTrace, (std::vector<std::string>{"closed a"}));
    update();
    EXPECT_EQ(gTrace, (std::vector<std::string>{"closed a", "deleted a"}));
}

// Hiding needs slots from a fixed pool of actions. When it cannot get them, the popup must still
// close and be deleted instead of staying on the stack for good.
TEST_F(PopupManagerTest, AnExhaustedActionPoolStillFinishesTheDismissal)
{
    mpManager->setDefaultTransition(new Kiv::UI::PopupTransition(0.35f, 0.2f));
    // With every number of slots left that the hide may need, including the
    // case where the hide runs and only its finishing call finds no slot.
    for (uint32_t spare = 0; spare < 8; ++spare) {
        gTrace.clear();
        auto* a = new TestPopup("a");
        mpManager->presentPopup(a);
        std::vector<C::Action*> filler;
        // Takes slots until just spare are free: with spare at 3, it stops when the taken count is
        // kSlotCount - 3. The show started above has already taken its own.
        while (C::ActionPool::getTakenCount() + spare < C::ActionPool::kSlotCount) {
            C::Action* action = C::DelayAction::create(1.0f);
            // Without this, a pool that runs out early would leave the count unchanged and the
            // loop endless.
            if (!action)
                break;
            filler.push_back(action);
        }
        mpManager->dismissPopup(nullptr);
        // 20 frames are about 0.33 s: enough for the 0.2 s hide and the later update that deletes
        // the popup.
        for (int frame = 0; frame < 20; ++frame)
            update();
        EXPECT_EQ(gTrace, (std::vector<std::string>{"closed a", "deleted a"})) << spare;
        EXPECT_FALSE(mpManager->hasPopup());
        // Gives the slots back, or the next round would start with a pool that is already full.
        for (C::Action* action : filler)
            C::Action::release(action);
    }
}

TEST_F(PopupManagerTest, ListenersAreCalledOnACopyAndKeptOnce)
{
    std::vector<std::string> heard;
    Heard presented{&heard, "presented"};
    // Removes itself during its first call. second comes after it in the list and must still hear
    // of b, which it would miss if the removal shifted the list being walked.
    Heard first{&heard, "first", mpManager, true};
    Heard second{&heard, "second"};
    mpManager->addPresentListener(presented.listener());
    mpManager->addPresentListener(presented.listener());
    mpManager->addDismissListener(first.listener());
    mpManager->addDismissListener(second.listener());
    auto* a = new TestPopup("a");
    auto* b = new TestPopup("b");
    mpManager->presentPopup(a);
    mpManager->presentPopup(b);
    mpManager->dismissPopup(nullptr);
    mpManager->dismissPopup(nullptr);
    // presented was added twice but is heard once per popup, and first is gone by the time a is
    // dismissed.
    EXPECT_EQ(heard, (std::vector<std::string>{"presented a", "presented b", "first b", "second b", "second a"}));
    mpManager->removePresentListener(presented.listener());
    mpManager->presentPopup(new TestPopup("c"));
    EXPECT_EQ(heard.size(), 5u);
}

TEST_F(PopupManagerTest, TemplatePopupsSetTheirButtons)
{
    int pressed = 0;
    // A lambda without captures, so it can be a plain function; the counter reaches it through the
    // pointer given beside it.
    const PopupCallback ok{[](void* count) { ++*static_cast<int*>(count); }, &pressed};
    Popup* plain = mpManager->showMessage("Title", "Body", "OK", ok, false);
    Popup* closable = mpManager->showMessage("T2", "B2", "Go", ok, true);
    Popup* choice = mpManager->showChoice("C", "M", "", "No", ok, ok, ok);
    Popup* sticky = mpManager->showStickyChoice("S", "M", "Yes", "No", ok, ok);
    // Stops the test before contentOf would follow a null popup.
    ASSERT_TRUE(plain && closable && choice && sticky);
    // Each row is canDismiss, closesOnOutsideTap, isSticky. The last argument of showMessage
    // decides canDismiss, and a tap outside closes just the choice.
    EXPECT_EQ(mFactory.mFlags,
              (std::vector<std::vector<uint8_t>>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 1}}));
    const RecordedContent& message = contentOf(plain);
    EXPECT_EQ(message.mTitle, "Title");
    EXPECT_EQ(message.mMessage, "Body");
    const auto shown = [](Popup* popup) {
        const RecordedContent& content = contentOf(popup);
        return std::vector<bool>{content.mButtons[0].mbShown, content.mButtons[1].mbShown,
                                 content.mButtons[2].mbShown};
    };
    // Index 2 is the close button: the closable message and the choice have one, the plain message
    // and the sticky choice do not.
    EXPECT_EQ(shown(plain), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(shown(closable), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(shown(choice), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(shown(sticky), (std::vector<bool>{true, true, false}));
    contentOf(closable).mButtons[2].mAction();
    EXPECT_EQ(pressed, 1) << "the close button runs button 0's callback";
    EXPECT_TRUE(plain->fromTemplate());
    // Four template popups are stacked. The three that may be dismissed go, the sticky one among
    // them, and the plain message stays at the bottom.
    mpManager->dismissTemplate("");
    EXPECT_EQ(mpManager->popupCount(), 1u) << "the plain message refuses";
    EXPECT_EQ(mpManager->topPopup(), plain->contentNode());
}

// isShowing searches the whole stack and isOnTop looks at the top popup alone, so 7 under 9 is
// showing but not on top. An empty stack answers false.
TEST_F(PopupManagerTest, TheTypeQueries)
{
    auto* a = new TestPopup("a");
    a->mTypeId = 7;
    auto* b = new TestPopup("b");
    b->mTypeId = 9;
    EXPECT_FALSE(mpManager->isOnTop(7));
    mpManager->presentPopup(a);
    mpManager->presentPopup(b);
    EXPECT_TRUE(mpManager->isShowing(7));
    EXPECT_FALSE(mpManager->isOnTop(7));
    EXPECT_TRUE(mpManager->isOnTop(9));
    EXPECT_FALSE(mpManager->isShowing(8));
}

TEST_F(PopupManagerTest, TheTopPopupsKindWithAndWithoutAManager)
{
    auto* kinded = new TestPopup("kinded");
    kinded->mTypeId = 7;
    auto* above = new TestPopup("above");
    above->mTypeId = 9;
    auto* kindless = new TestPopup("kindless");
    kindless->mbHasKind = false;
    // The rows build on each other: a popup presented in one stays on the stack for the next, so
    // their order matters.
    struct Case {
        const char* mpName;
        Popup* mpPresent; // presented before the queries; null: none
        bool mbKind7;
        bool mbKind9;
    };
    const Case cases[] = {
        {"no popup", nullptr, false, false},
        {"a popup of kind 7", kinded, true, false},
        {"one of kind 9 above it", above, false, true},
        {"a popup without a kind on top", kindless, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        if (c.mpPresent)
            mpManager->presentPopup(c.mpPresent);
        EXPECT_EQ(PopupManager::topPopupIsKind(7), c.mbKind7);
        EXPECT_EQ(PopupManager::topPopupIsKind(9), c.mbKind9);
    }
    // The query is static and must answer without a manager. This also deletes the three popups,
    // so their pointers are dead from here on.
    Kiv::UI::destroyPopupManager();
    EXPECT_FALSE(PopupManager::topPopupIsKind(7)) << "no manager";
}

// The shown kind's engine, told apart from the hidden kind's.
class MarkedEngine : public C::DirectionalFocusEngine {
public:
    // The type itself is the mark: the tests find it with dynamic_cast. The return type is the
    // base class because the function is registered as an engine factory.
    static C::FocusEngine* make() { return new MarkedEngine(); }
};

TEST_F(PopupManagerTest, TheBusyOverlayStaysOnTopWithItsOwnFocus)
{
    // Registered before the overlay is first shown, so that the engine made for the shown kind is
    // the marked one.
    C::registerFocusEngineFactory(Kiv::UI::BusyOverlay::kShownFocusKind, &MarkedEngine::make);
    Kiv::UI::BusyOverlay* overlay = Kiv::UI::getBusyOverlay();
    ASSERT_EQ(overlay, mpManager->busyOverlay());
    EXPECT_FALSE(mpManager->isBusy());
    EXPECT_EQ(overlay->mpParent, mpHost);

    mpManager->showBusy("");
    EXPECT_TRUE(mpManager->isBusy());
    EXPECT_TRUE(overlay->isWaiting());
    EXPECT_FALSE(overlay->label()->isVisible()) << "no message";
    EXPECT_NE(dynamic_cast<MarkedEngine*>(overlay->getFocusEngine()), nullptr);
    EXPECT_TRUE(C::isTopFocusEngine(overlay->getFocusEngine()));

    auto* a = new TestPopup("a");
    mpManager->presentPopup(a);
    // Later siblings are drawn above earlier ones, so the overlay has to be the last child. The
    // host has at least the overlay, so the walk starts from a real node.
    C::Node* last = mpHost->mpFirstChild;
    while (last->mpNextSibling)
        last = last->mpNextSibling;
    EXPECT_EQ(last, overlay) << "drawn above the popup presented later";

    mpManager->showBusy("Loading");
    EXPECT_TRUE(overlay->label()->isVisible());
    mpManager->hideBusy();
    EXPECT_FALSE(mpManager->isBusy());
    EXPECT_FALSE(overlay->isWaiting());
    EXPECT_FALSE(overlay->label()->isVisible());
    // Hiding changes the engine back to one of another type; it does not leave the overlay without
    // any.
    ASSERT_NE(overlay->getFocusEngine(), nullptr);
    EXPECT_EQ(dynamic_cast<MarkedEngine*>(overlay->getFocusEngine()), nullptr);
    EXPECT_TRUE(dimShown(a));
}

TEST_F(PopupManagerTest, BadInputChangesNothing)
{
    mpManager->presentPopup(nullptr);
    mpManager->dismissPopup(nullptr);
    C::LayoutNode stray;
    mpManager->dismissPopup(&stray);
    mpManager->dismissAll();
    EXPECT_FALSE(mpManager->hasPopup());
    EXPECT_EQ(mpManager->topPopup(), nullptr);
    // A popup with a parent is not taken.
    TestPopup owned("owned");
    stray.addChild(&owned, true);
    mpManager->presentPopup(&owned);
    EXPECT_FALSE(mpManager->hasPopup());
    // Unlinks without deleting: owned lives on the stack, and a delete by its parent would be an
    // error.
    owned.removeFromParent(false);
    // With no factory there is nothing to make a template popup from, so the show calls return
    // null.
    mpManager->setTemplateFactory({});
    EXPECT_EQ(mpManager->showMessage("t", "m", "ok", {}, true), nullptr);
}

// One popup of each sort: on the stack, halfway through its hide, waiting to be deleted, and
// presented after dismissAll. No update runs before the manager goes, so it must free them itself.
TEST_F(PopupManagerTest, DestroyingTheManagerFreesPopupsInEveryState)
{
    mpManager->setDefaultTransition(new Kiv::UI::PopupTransition(0.35f, 0.2f));
    mpManager->presentPopup(new TestPopup("stacked"));
    auto* hiding = new TestPopup("hiding");
    mpManager->presentPopup(hiding);
    mpManager->dismissPopup(nullptr);
    auto* queued = new TestPopup("queued");
    mpManager->presentPopup(queued);
    mpManager->dismissAll();
    mpManager->presentPopup(new TestPopup("last"));
    Kiv::UI::destroyPopupManager();
    EXPECT_EQ(PopupManager::get(), nullptr);
    EXPECT_EQ(Kiv::UI::getBusyOverlay(), nullptr);
    // One deletion for each of the four popups, which leaves no room for a closed event.
    EXPECT_EQ(gTrace.size(), 4u);
    EXPECT_EQ(mpHost->getChildCount(), 0u);
    // Deletion work posted before the manager went may still be waiting, and running it now must
    // not touch the freed popups.
    update();
}

} // namespace
