// The popup wrapper over a model and over a view controller that is its
// own content, and the content popup over the shipped layout: closing at
// most once, the call to action by tag, the console bar and the content
// across a reload, and the analytics screen name.
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/Popups/ContentPopupMC.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

// The bus is subscribed by these numbers, so each name must be spelled exactly as the sender
// hashes it; a changed letter gives another id and the listener hears nothing.
constexpr uint32_t kScreenEnter = hashFnv1a("clientevent_AnalyticsScreenEnter");
constexpr uint32_t kScreenClosed = hashFnv1a("clientevent_AnalyticsScreenClosed");

// The listeners are plain functions and get this record as their self pointer. Names are kept in
// order of arrival, so one vector comparison checks both what was sent and in which order.
struct Heard {
    std::vector<std::string> mScreens;
    uint32_t mDismissed = 0;
};
void onEnter(void* self, const char* name) { static_cast<Heard*>(self)->mScreens.push_back(std::string("enter ") + name); }
void onClosed(void* self, const char* name)
{
    static_cast<Heard*>(self)->mScreens.push_back(std::string("closed ") + name);
}
void onDismissed(void* self, void*) { ++static_cast<Heard*>(self)->mDismissed; }

// Deletions of the counted models and their views.
struct Deaths {
    uint32_t mModels = 0;
    uint32_t mViews = 0;
};
// Global because the counts must outlive the objects that raise them. SetUp() resets it, so each
// test starts from zero.
Deaths gDeaths;

class CountedView : public Kiv::UI::ViewController {
public:
    ~CountedView() override { ++gDeaths.mViews; }
};
// The model hands its view over as a unique_ptr, so deleting one model must raise both counts by
// one.
class CountedModel : public Kiv::UI::ScreenModelController {
public:
    CountedModel() { setViewController(std::make_unique<CountedView>()); }
    ~CountedModel() override { ++gDeaths.mModels; }
};
// Behaves exactly like its base, so only the type id can tell the two apart.
class OtherModel : public CountedModel {};
// A view controller that is its own popup content.
class SelfContent : public Kiv::UI::ViewController {
public:
    // Counted as a view, since there is no separate model here to count.
    ~SelfContent() override { ++gDeaths.mViews; }
};
// A content that answers its closability from its own state.
class GuardedModel : public CountedModel {
public:
    // Asked again at each canDismiss(): flipping mbBusy changes the answer of a popup that is
    // already presented.
    bool blocksDismissal() const { return mbBusy; }
    bool mbBusy = false;
};

class ContentPopupTest : public Testing::HudMarkupTest {
protected:
    ContentPopupTest()
        : HudMarkupTest({"UI/Layouts/Popups/ContentPopup.xaml", "UI/Layouts/Core/ConsoleBar.xaml"}, {}, 1600, 900)
    {
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        // Registered before the first popup is presented, so the layout's console bar can be
        // created as this type; prompt() and the ConsoleBarElement setters depend on it.
        Kiv::UI::registerElementType<ConsoleBarElement>(hashFnv1a("ConsoleBar"));
        // The manager is built over the harness's root, so the base SetUp() has to run first.
        mpPopups = Kiv::UI::createPopupManager(&mHarness.root());
        ASSERT_NE(mpPopups, nullptr);
        mpPopups->addDismissListener(C::Callable::fromFunction(&onDismissed, &mHeard));
        Kiv::Base::gClientEventBus.subscribe(&mHeard, kScreenEnter, &onEnter);
        Kiv::Base::gClientEventBus.subscribe(&mHeard, kScreenClosed, &onClosed);
        gDeaths = Deaths{};
    }
    void TearDown() override
    {
        // The bus is global and holds a raw pointer to mHeard, a member of this fixture. Without
        // this, an event sent in a later test would write into a destroyed object.
        Kiv::Base::gClientEventBus.unsubscribeAll(&mHeard);
        // Goes before the base TearDown(), the reverse of SetUp(), because the manager was created
        // over the harness's root.
        if (Kiv::UI::PopupManager::get())
            Kiv::UI::destroyPopupManager();
        HudMarkupTest::TearDown();
    }
    // Presents a popup that can be dismissed, closes on request and is not kept on top. Returns
    // its model, or null when nothing was presented; the pointer is good only until the popup is
    // deleted.
    ContentPopupMC* present()
    {
        ScreenPopup<ContentPopupMC>* popup = presentScreenPopup<ContentPopupMC>(true, true, false);
        mHarness.step(2);
        return popup ? popup->controller() : nullptr;
    }
    // Steps 40 frames so that a dismissal has run to its end before a test reads the popup count,
    // the dismissal count or the deletions.
    void settle() { mHarness.step(40); }
    // The named event raised from a node inside the view, as a markup
    // dispatch raises it.
    static void raise(C::Node* from, const char* name)
    {
        // The event lives on the stack and is handled within sendEvent(), so a test can check the
        // result straight after raise() without stepping a frame.
        C::Event event(C::eventIdFromName(name));
        from->sendEvent(event, true);
    }
    static C::Node* prompt(C::Node* bar, const char* name)
    {
        // The cast is unchecked: bar must be a ControllerView, as the registered console bar is.
        // Callers use the result without a null test, so the name must exist in the bar's layout.
        return static_cast<Kiv::UI::ControllerView*>(bar)->existingMember(hashFnv1a(name));
    }
    // An opener's page, which goes with the slot it is put in.
    static C::LayoutNode* page()
    {
        auto* node = new C::LayoutNode();
        // With this flag the parent deletes the node. A page that never gets a parent stays with
        // the test, which must delete it itself.
        node->setFlag(C::kNodeOwnedByParent, true);
        return node;
    }
    // Walks the direct children only. A result of 1 means the child was neither lost (0) nor added
    // again (2).
    static uint32_t childrenOf(C::Node* node, C::Node* child)
    {
        uint32_t count = 0;
        for (C::Node* it = node->mpFirstChild; it; it = it->mpNextSibling)
            count += it == child ? 1u : 0u;
        return count;
    }

    Kiv::UI::PopupManager* mpPopups = nullptr;
    Heard mHeard;
};

TEST_F(ContentPopupTest, TypeIdsTellModelTypesApart)
{
    ScreenPopup<CountedModel> first;
    ScreenPopup<CountedModel> second;
    ScreenPopup<OtherModel> other;
    // Built but never presented, so the ids are compared without the manager, and the popups go
    // with the end of the scope.
    first.build(true, true, false);
    second.build(true, true, false);
    other.build(true, true, false);
    EXPECT_TRUE(first.matchesId(screenTypeId<CountedModel>()));
    EXPECT_TRUE(second.matchesId(screenTypeId<CountedModel>()));
    EXPECT_FALSE(other.matchesId(screenTypeId<CountedModel>()));
    EXPECT_TRUE(other.matchesId(screenTypeId<OtherModel>()));
    EXPECT_NE(screenTypeId<CountedModel>(), screenTypeId<OtherModel>());
    EXPECT_NE(screenTypeId<ContentPopupMC>(), screenTypeId<CountedModel>());
}

TEST_F(ContentPopupTest, TheOptionsAreAnsweredThroughTheManager)
{
    struct Case {
        bool mbDismissable;
        bool mbCloseOnRequest;
        bool mbKeepOnTop;
    };
    for (const Case& row : {Case{true, true, false}, Case{false, true, false}, Case{true, false, false},
                            Case{true, true, true}, Case{false, false, true}}) {
        SCOPED_TRACE(testing::Message() << row.mbDismissable << row.mbCloseOnRequest << row.mbKeepOnTop);
        ScreenPopup<CountedModel>* popup =
            presentScreenPopup<CountedModel>(row.mbDismissable, row.mbCloseOnRequest, row.mbKeepOnTop);
        ASSERT_NE(popup, nullptr);
        mHarness.step(2);
        EXPECT_EQ(popup->canDismiss(), row.mbDismissable);
        EXPECT_EQ(popup->closesOnOutsideTap(), row.mbCloseOnRequest);
        EXPECT_EQ(popup->isSticky(), row.mbKeepOnTop);
        // A dismiss that names no popup leaves a sticky one; a named one
        // goes unless the popup refuses.
        mpPopups->dismissPopup(nullptr);
        settle();
        // Traced: {true, true, false} is gone here, {true, true, true} stays because it is sticky,
        // and {false, true, false} stays because it refuses. mbCloseOnRequest plays no part, so
        // {true, false, false} goes too.
        EXPECT_EQ(mpPopups->popupCount(), row.mbDismissable && !row.mbKeepOnTop ? 0u : 1u);
        // The count also guards the pointer: popup may be used again only while it is still
        // presented.
        if (mpPopups->popupCount() == 1u) {
            mpPopups->dismissPopup(popup->contentNode());
            settle();
            EXPECT_EQ(mpPopups->popupCount(), row.mbDismissable ? 0u : 1u);
        }
        // Takes even the popups that refuse a dismissal; otherwise the row {false, true, false}
        // would leave one behind and the next row's counts would be off by one.
        mpPopups->dismissAll();
        settle();
    }
    // A content that answers from its own state.
    ScreenPopup<GuardedModel>* guarded = presentScreenPopup<GuardedModel>(true, true, false);
    ASSERT_NE(guarded, nullptr);
    // The popup was presented as dismissable, so the refusal comes from the content alone, and it
    // holds even for a dismissal that names the popup.
    guarded->controller()->mbBusy = true;
    EXPECT_FALSE(guarded->canDismiss());
    mpPopups->dismissPopup(guarded->contentNode());
    settle();
    EXPECT_EQ(mpPopups->popupCount(), 1u);
    guarded->controller()->mbBusy = false;
    EXPECT_TRUE(guarded->canDismiss());
    mpPopups->dismissPopup(guarded->contentNode());
    settle();
    EXPECT_EQ(mpPopups->popupCount(), 0u);
}

TEST_F(ContentPopupTest, TheModelAndItsViewAreDeletedOnce)
{
    ScreenPopup<CountedModel>* popup = presentScreenPopup<CountedModel>(true, true, false);
    ASSERT_NE(popup, nullptr);
    mHarness.step(2);
    mpPopups->dismissPopup(popup->contentNode());
    settle();
    EXPECT_EQ(mpPopups->popupCount(), 0u);
    // Zero would mean a leak and two a double deletion. The view is counted apart from the model
    // because it has an owner of its own.
    EXPECT_EQ(gDeaths.mModels, 1u);
    EXPECT_EQ(gDeaths.mViews, 1u);
    // Never presented: the popup's own deletion takes both.
    auto* loose = new ScreenPopup<CountedModel>();
    loose->build(true, true, false);
    delete loose;
    // Totals of the whole test: one from the dismissed popup and one from this deletion.
    EXPECT_EQ(gDeaths.mModels, 2u);
    EXPECT_EQ(gDeaths.mViews, 2u);
}

TEST_F(ContentPopupTest, AViewControllerIsItsOwnContent)
{
    ScreenPopup<SelfContent>* popup = presentScreenPopup<SelfContent>(true, true, false);
    ASSERT_NE(popup, nullptr);
    mHarness.step(2);
    EXPECT_EQ(popup->viewController(), popup->controller());
    EXPECT_EQ(popup->contentNode(), popup->controller()->getView());
    mpPopups->dismissPopup(popup->contentNode());
    settle();
    EXPECT_EQ(mpPopups->popupCount(), 0u);
    // One object fills both roles here. If the popup deleted it once as the model and once as the
    // view, this would count two.
    EXPECT_EQ(gDeaths.mViews, 1u);
}

TEST_F(ContentPopupTest, TheFirstCloseRequestDismissesAndLaterOnesDoNothing)
{
    enum Way { kClose, kVeil, kCtaClosing };
    struct Case {
        const char* mpName;
        Way mFirst;
        Way mSecond;
    };
    const Case cases[] = {
        {"close twice", kClose, kClose},
        {"close then veil", kClose, kVeil},
        {"veil then close", kVeil, kClose},
        {"call to action tagged 0 then close", kCtaClosing, kClose},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.mpName);
        // The dismissAll() that ends the previous row is heard too, so the count starts again for
        // each row.
        mHeard.mDismissed = 0;
        // A popup below, which a second dismissal would take.
        ASSERT_NE(presentScreenPopup<CountedModel>(true, true, false), nullptr);
        ContentPopupMC* mc = present();
        ASSERT_NE(mc, nullptr);
        C::LayoutNode* view = mc->view()->getView();
        C::Node* close = mc->view()->findInstanceNode("CloseButton");
        ASSERT_NE(close, nullptr);
        C::LayoutNode* cta = page();
        // The element's tag is stored as its name hash; this makes the call to action one that
        // closes.
        cta->setNameHash(Kiv::UI::userTagOf("0"));
        mc->setContent(cta, nullptr);
        // Both requests are raised with no frame between them, so the second reaches a popup that
        // is dismissed but whose nodes still exist. A step here would leave close, view and cta
        // dangling.
        for (Way way : {row.mFirst, row.mSecond}) {
            switch (way) {
            case kClose: raise(close, ContentPopupVC::kCloseClicked); break;
            case kVeil: raise(view, ContentPopupVC::kDarkVeilClicked); break;
            case kCtaClosing: raise(cta, ContentPopupVC::kCallToAction); break;
            }
            // When both ways are the same, as in "close twice", this is checked after each of
            // them; the flag must then stay set.
            if (way == row.mFirst) {
                EXPECT_TRUE(mc->isDismissed());
            }
        }
        settle();
        EXPECT_EQ(mHeard.mDismissed, 1u);
        // Two popups were presented and one was closed. Had the second request also dismissed
        // something, the counts would be 2 dismissed and 0 left.
        EXPECT_EQ(mpPopups->popupCount(), 1u);
        mpPopups->dismissAll();
        settle();
    }
}

TEST_F(ContentPopupTest, ACallToActionClosesOnlyFromAnElementTaggedZero)
{
    struct Case {
        const char* mpTag;
        bool mbCloses;
    };
    // A tag has to be "0" itself: "ok" is no number and must not be taken for zero.
    for (const Case& row : {Case{"1", false}, Case{"", false}, Case{"ok", false}, Case{"0", true}}) {
        SCOPED_TRACE(row.mpTag);
        ContentPopupMC* mc = present();
        ASSERT_NE(mc, nullptr);
        C::LayoutNode* button = page();
        button->setNameHash(Kiv::UI::userTagOf(row.mpTag));
        mc->setContent(button, nullptr);
        raise(button, ContentPopupVC::kCallToAction);
        settle();
        // Compares both ways: a tag that should not close fails if the popup went, and "0" fails
        // if it stayed. The wait before it gives a wrong dismissal time to show.
        EXPECT_EQ(mpPopups->popupCount() == 0u, row.mbCloses);
        mpPopups->dismissAll();
        settle();
    }
}

TEST_F(ContentPopupTest, AReloadShowsTheBackPromptAndKeepsTheContentOnce)
{
    ContentPopupMC* mc = present();
    ASSERT_NE(mc, nullptr);
    C::LayoutNode* licences = page();
    mc->setContent(licences, "Open_Source_Licenses");
    ASSERT_NE(mc->view()->contentSlot(), nullptr);
    EXPECT_EQ(licences->mpParent, mc->view()->contentSlot());
    for (int reload = 0; reload < 2; ++reload) {
        SCOPED_TRACE(reload);
        // Fetched anew in each pass, because a reload may replace the bar and leave the earlier
        // pointer stale.
        C::Node* bar = mc->view()->consoleBar();
        ASSERT_NE(bar, nullptr);
        // The first pass checks the state after presenting. The second checks that the reload
        // undid the OK and top prompts switched on below, leaving only the back prompt.
        EXPECT_TRUE(prompt(bar, ConsoleBarElement::kBackButton)->isVisible());
        EXPECT_FALSE(prompt(bar, ConsoleBarElement::kOkayButton)->isVisible());
        EXPECT_FALSE(prompt(bar, ConsoleBarElement::kTopButton)->isVisible());
        EXPECT_FALSE(prompt(bar, ConsoleBarElement::kLeftButton)->isVisible());
        // The bar's prompts all shown before the reload, as another screen
        // might leave them.
        ConsoleBarElement::setOkVisible(bar, true);
        ConsoleBarElement::setTopButtonVisible(bar, true);
        mc->view()->reload();
        mHarness.step(2);
        ASSERT_NE(mc->view()->contentSlot(), nullptr);
        // The slot owns the page, so a reload has to carry it over rather than let it go with the
        // old slot. The same pointer under the current slot, counted once, shows that it was.
        EXPECT_EQ(licences->mpParent, mc->view()->contentSlot());
        EXPECT_EQ(childrenOf(mc->view()->contentSlot(), licences), 1u);
        // The same node again adds nothing.
        mc->setContent(licences, nullptr);
        EXPECT_EQ(childrenOf(mc->view()->contentSlot(), licences), 1u);
    }
    mpPopups->dismissPopup(mc->view()->getView());
    settle();
    // One enter and one closed in all: neither the two reloads nor the calls with a null name sent
    // anything or cleared the name given first.
    EXPECT_EQ(mHeard.mScreens,
              (std::vector<std::string>{"enter Open_Source_Licenses", "closed Open_Source_Licenses"}));
}

TEST_F(ContentPopupTest, ANullOrEmptyScreenNameSendsNothing)
{
    // The cast is needed to compile: a bare nullptr beside a string literal gives the braced list
    // no single element type.
    for (const char* name : {static_cast<const char*>(nullptr), ""}) {
        ContentPopupMC* mc = present();
        ASSERT_NE(mc, nullptr);
        mc->setContent(page(), name);
        EXPECT_EQ(mc->screenName(), "");
        mc->onCloseClicked();
        settle();
    }
    EXPECT_TRUE(mHeard.mScreens.empty());
    // One dismissal for each of the two passes, so the popups did close and only the screen events
    // were held back.
    EXPECT_EQ(mHeard.mDismissed, 2u);
}

TEST_F(ContentPopupTest, WithoutAnOwnerOrAContentSlotNothingHappens)
{
    // A layout without "Content" or "ConsoleBar".
    serve(ContentPopupVC::kLayoutPath, "<ContentPage><StackLayout/></ContentPage>");
    {
        // A view alone: its handlers reach no model.
        ContentPopupVC view;
        ASSERT_NE(view.getView(), nullptr);
        raise(view.getView(), ContentPopupVC::kCloseClicked);
        raise(view.getView(), ContentPopupVC::kDarkVeilClicked);
        EXPECT_EQ(mpPopups->popupCount(), 0u);
    }
    ContentPopupMC* mc = present();
    ASSERT_NE(mc, nullptr);
    EXPECT_EQ(mc->view()->contentSlot(), nullptr);
    EXPECT_EQ(mc->view()->consoleBar(), nullptr);
    C::LayoutNode* licences = page();
    mc->setContent(licences, "Open_Source_Licenses");
    // With no slot to take it, the page is not adopted and still belongs to the test, hence the
    // deleteNode() below. The screen name is kept all the same.
    EXPECT_FALSE(licences->hasParent());
    EXPECT_EQ(mc->screenName(), "Open_Source_Licenses");
    C::deleteNode(licences);
    // Closing needs neither the slot nor the console bar.
    mc->onCloseClicked();
    settle();
    EXPECT_EQ(mpPopups->popupCount(), 0u);
}

} // namespace
} // namespace Kiv::Solvane
