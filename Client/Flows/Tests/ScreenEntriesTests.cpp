// The typed screen entries and popups of a match: push, bring to front,
// the stack's limit, the action pool running dry, ownership, type ids and
// the three popup options.
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Views/ArenaMode/ArenaModeEndRunMC.h"
#include "Client/Views/ArenaMode/ArenaModeOptionsMC.h"
#include "Client/Views/Artifacts/ArtifactsMC.h"
#include "Client/Views/DemoEnd/DemoEndScreenMC.h"
#include "Client/Views/EndRun/EndRunVictoryMC.h"
#include "Client/Views/PlayMenu/PlayMenuMC.h"
#include "Client/Views/RunDetails/RunDetailsMC.h"
#include "Client/Views/SelectCharacter/SelectCharacterMC.h"
#include "Client/Views/Settings/SettingsMC.h"
#include "Client/Views/Stats/StatsMC.h"
#include "Client/Views/UpgradeStation/UpgradeStationMC.h"
#include "KivComposite/Actions/Action.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;

// Tests advance time only by this fixed step, so frame counts convert directly to seconds: 30
// frames are 0.5 s.
constexpr float kFrame = 1.0f / 60.0f;

// A screen controller that counts its lives.
class CountedMC : public Kiv::UI::ScreenModelController {
public:
    // The bare view controller gives viewOf() and the popup checks a view to work on without
    // loading any layout.
    CountedMC()
    {
        ++sMade;
        setViewController(std::make_unique<Kiv::UI::ViewController>());
    }
    ~CountedMC() override { ++sDeleted; }
    // OtherMC inherits these same two counters rather than getting its own, so its instances are
    // counted here too. They outlive a test, which is why both fixtures zero them in SetUp.
    static inline int sMade = 0;
    static inline int sDeleted = 0;
};

// Adds nothing but a distinct type: its screen type id differs from CountedMC's while its lives
// still go into the shared counts.
class OtherMC : public CountedMC {};

// Pushes a screen of MC, asks its entry's back answer and pops it again.
template <class MC>
bool entryBack(C::NavigationNode& stack)
{
    // A refused push yields null, and the short circuit then answers false without asking whatever
    // entry is on top.
    MC* controller = pushScreen<MC>(stack);
    const bool consumed = controller && stack.getTopEntry()->handleBack(nullptr);
    // The entry leaves before the next case pushes, so each case meets the same stack underneath.
    stack.pop(nullptr, false);
    return consumed;
}

class ScreenEntriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CountedMC::sMade = CountedMC::sDeleted = 0;
        C::initialize(nullptr);
        // The order matters: the library has to run before the node is made, and the stack hangs
        // under the root before the HUD becomes entry 0. The 30 frames let that first push settle,
        // so a test sees only the effects of its own pushes.
        mpStack = createNavigationNode();
        C::getRoot()->addChild(mpStack, true);
        mpHud = pushScreen<CountedMC>(*mpStack);
        ASSERT_NE(mpHud, nullptr);
        frames(30);
    }
    void TearDown() override
    {
        // The stack goes while the library still runs; it takes its remaining entries and the
        // controllers they own along.
        C::deleteNode(mpStack);
        C::shutdown();
    }
    static void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            C::update(kFrame);
    }
    // The cast is unchecked. It holds because the tests fill this stack only through pushScreen
    // and bringToFrontOrPush, which make ScreenEntry objects. Index 0 is the bottom, the HUD.
    ScreenEntry* entry(uint32_t index) const { return static_cast<ScreenEntry*>(mpStack->getEntry(index)); }
    static C::LayoutNode* viewOf(Kiv::UI::ScreenModelController* controller)
    {
        return controller->viewController()->getView();
    }

    // Both are plain pointers: TearDown deletes the stack, and the HUD controller belongs to the
    // entry that made it.
    C::NavigationNode* mpStack = nullptr;
    CountedMC* mpHud = nullptr;
};

TEST_F(ScreenEntriesTest, AScreenOverTheHudFadesInAndOnlyThenHidesTheHud)
{
    PlayMenuMC* menu = pushScreen<PlayMenuMC>(*mpStack);
    ASSERT_NE(menu, nullptr);
    C::LayoutNode* view = viewOf(menu);
    // Checked before any frame has run: the push itself sets the view transparent, yet it already
    // takes hits.
    EXPECT_EQ(view->getAlpha(), 0u);
    EXPECT_TRUE(view->hasFlag(C::kNodeHittable));
    EXPECT_EQ(view->mpParent, entry(1)->getContainer());
    frames(1); // 0.0167 s: the 0.01 s wait is over, the fade begins
    EXPECT_TRUE(entry(0)->getContainer()->isVisible());
    frames(8); // 0.15 s of fade: 9 frames in all plus the wait
    EXPECT_TRUE(entry(0)->getContainer()->isVisible()) << "hidden only after the fade";
    // Now 11 frames have run, 0.183 s, which is past the 0.01 s wait plus the 0.15 s fade. After 9
    // frames, 0.15 s, the fade was still short of its end.
    frames(2);
    EXPECT_EQ(view->getAlpha(), 255u);
    EXPECT_FALSE(entry(0)->getContainer()->isVisible());
    EXPECT_TRUE(entry(1)->getContainer()->isVisible());
}

TEST_F(ScreenEntriesTest, BringToFrontOrPushPushesWhenNoEntryOfTheKindIsThere)
{
    RunDetailsMC* details = bringToFrontOrPush<RunDetailsMC>(*mpStack);
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(mpStack->getEntryCount(), 2u);
    EXPECT_TRUE(entry(1)->ownsScreen());
    // typeId() hands back a pointer, so the ids are compared by value.
    EXPECT_EQ(*entry(1)->typeId(), screenTypeId<RunDetailsMC>());
    // A second ask finds it on top and pushes nothing.
    EXPECT_EQ(bringToFrontOrPush<RunDetailsMC>(*mpStack), details);
    EXPECT_EQ(mpStack->getEntryCount(), 2u);
}

TEST_F(ScreenEntriesTest, BringingTheThirdFromTheTopPopsTheTopAtOnceAndTheSecondAnimated)
{
    // The stack becomes HUD, run details, play menu, artifacts. Reaching run details means
    // removing the two entries above it, and each leaves in a different way.
    RunDetailsMC* third = pushScreen<RunDetailsMC>(*mpStack);
    PlayMenuMC* second = pushScreen<PlayMenuMC>(*mpStack);
    ArtifactsMC* top = pushScreen<ArtifactsMC>(*mpStack);
    ASSERT_TRUE(third && second && top);
    frames(20);
    const int made = CountedMC::sMade;
    EXPECT_EQ(bringToFrontOrPush<RunDetailsMC>(*mpStack), third);
    // The count drops from 4 to 2 at once: an entry still fading out is no longer counted and
    // shows up only in the pending pops.
    EXPECT_EQ(mpStack->getEntryCount(), 2u);
    EXPECT_EQ(mpStack->getPendingPopCount(), 1u) << "the second leaves with its fade";
    EXPECT_EQ(mpStack->getPendingReleaseCount(), 1u) << "the top left at once";
    EXPECT_EQ(CountedMC::sMade, made);
    // 12 frames are 0.2 s, enough for the play menu's fade to finish and its pending pop to clear.
    frames(12);
    EXPECT_EQ(mpStack->getPendingPopCount(), 0u);
}

TEST_F(ScreenEntriesTest, BringToFrontNeedsTheControllerOnTheStack)
{
    // A local controller works because an entry does not own a controller passed in by pointer. In
    // return, it must outlive its entry.
    UpgradeStationMC kept;
    EXPECT_EQ(bringToFront(*mpStack, &kept), nullptr);
    // The type is spelled out because a bare nullptr gives the template nothing to deduce it from.
    EXPECT_EQ(bringToFront<UpgradeStationMC>(*mpStack, nullptr), nullptr);
    EXPECT_EQ(mpStack->getEntryCount(), 1u);
    ASSERT_EQ(pushScreen(*mpStack, &kept), &kept);
    pushScreen<PlayMenuMC>(*mpStack);
    EXPECT_EQ(bringToFront(*mpStack, &kept), &kept);
    EXPECT_EQ(mpStack->getEntryCount(), 2u);
    // The local is destroyed when the test body ends, before TearDown deletes the stack, so its
    // entry has to be gone by then. The frame gives the pending release its turn.
    mpStack->pop(nullptr, false);
    frames(1);
}

// The embedded store's case: a controller the entry did not make.
TEST_F(ScreenEntriesTest, AReusedControllerGetsANewContainerAndOutlivesItsEntries)
{
    // The test keeps ownership throughout and deletes the controller itself at the end, once no
    // entry refers to it.
    auto* store = new OtherMC();
    ASSERT_EQ(pushScreen(*mpStack, store), store);
    EXPECT_FALSE(entry(1)->ownsScreen());
    frames(20);
    mpStack->pop(nullptr, false);
    frames(2);
    EXPECT_EQ(CountedMC::sDeleted, 0);
    // The old container goes with its entry, so the view must be detached from it first to be
    // usable in the next one.
    EXPECT_FALSE(viewOf(store)->hasParent());
    // Its view was hidden by nobody, but comes back shown and hittable.
    viewOf(store)->setFlag(C::kNodeVisible, false);
    ASSERT_EQ(pushScreen(*mpStack, store), store);
    EXPECT_TRUE(viewOf(store)->isVisible());
    EXPECT_EQ(viewOf(store)->mpParent, entry(1)->getContainer());
    // The dismiss requests of its view reach this stack.
    C::Event dismiss(C::EVENT_DISMISS_NAVIGATION, store);
    viewOf(store)->sendEvent(dismiss, true);
    frames(40); // the push's wait and fade, then the pop's fade
    EXPECT_EQ(mpStack->getEntryCount(), 1u);
    EXPECT_EQ(CountedMC::sDeleted, 0);
    // No handler of a gone entry is left on the view.
    C::Event all(C::EVENT_DISMISS_ALL_NAVIGATION, nullptr);
    // A handler left behind would make the stack start removing entries, which would show in one
    // of the two pending counts.
    viewOf(store)->sendEvent(all, true);
    EXPECT_EQ(mpStack->getPendingReleaseCount(), 0u);
    EXPECT_EQ(mpStack->getPendingPopCount(), 0u);
    delete store;
}

TEST_F(ScreenEntriesTest, ASeventeenthPushAnswersNullAndMakesNoController)
{
    // 15 pushes on top of the HUD fill the stack to exactly 16 entries.
    for (int i = 1; i < 16; ++i)
        ASSERT_NE(pushScreen<CountedMC>(*mpStack, nullptr, nullptr, false, false), nullptr) << i;
    // Taken with the stack full. An unchanged count afterwards shows that the limit is tested
    // before the controller is constructed, not after.
    const int made = CountedMC::sMade;
    // Capturing starts only now, so the two warnings expected below come one each from the two
    // refused calls.
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(pushScreen<CountedMC>(*mpStack), nullptr);
    EXPECT_EQ(bringToFrontOrPush<PlayMenuMC>(*mpStack), nullptr);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning, "navigation push: the stack holds 16 screens already"), 2u);
    EXPECT_EQ(CountedMC::sMade, made);
    EXPECT_EQ(mpStack->getEntryCount(), 16u);
}

TEST_F(ScreenEntriesTest, WithTheActionPoolDryThePushCompletesAndTheCoveredStayShown)
{
    // Takes actions until create() answers null, which leaves none for the push's wait and fade.
    std::vector<C::Action*> held;
    while (C::Action* action = C::DelayAction::create(1.0f))
        held.push_back(action);
    PlayMenuMC* menu = pushScreen<PlayMenuMC>(*mpStack);
    // Given back before the first ASSERT, since a fatal failure returns from the test and would
    // leave the pool empty.
    for (C::Action* action : held)
        C::Action::release(action);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(mpStack->getEntryCount(), 2u);
    // With no action to run the fade, the view is opaque straight after the push, before any
    // frame.
    EXPECT_EQ(viewOf(menu)->getAlpha(), 255u);
    // 20 frames are 0.33 s, well past the usual 0.16 s, so a hide still to come would have
    // happened by now.
    frames(20);
    EXPECT_TRUE(entry(0)->getContainer()->isVisible());
    EXPECT_TRUE(entry(1)->getContainer()->isVisible());
}

TEST_F(ScreenEntriesTest, EndOfRunScreensSwallowBackAndTheStationsAskTheirController)
{
    pushScreen<EndRunVictoryMC>(*mpStack);
    EXPECT_TRUE(mpStack->back(nullptr));
    EXPECT_EQ(mpStack->getEntryCount(), 2u) << "the entry stays";

    struct Case {
        const char* mName;
        // A plain function pointer is enough because the lambdas capture nothing; each one fixes
        // the screen type for entryBack.
        bool (*mPushAndBack)(C::NavigationNode&);
        bool mConsumed;
    };
    const Case cases[] = {
        {"demo end", [](C::NavigationNode& s) { return entryBack<DemoEndScreenMC>(s); }, true},
        {"arena end run", [](C::NavigationNode& s) { return entryBack<ArenaModeEndRunMC>(s); }, true},
        {"play menu", [](C::NavigationNode& s) { return entryBack<PlayMenuMC>(s); }, false},
        {"run details", [](C::NavigationNode& s) { return entryBack<RunDetailsMC>(s); }, false},
        {"arena selector", [](C::NavigationNode& s) { return entryBack<ArenaModeOptionsMC>(s); }, false},
        {"closed station", [](C::NavigationNode& s) { return entryBack<UpgradeStationMC>(s); }, false},
        {"artifacts without a detail", [](C::NavigationNode& s) { return entryBack<ArtifactsMC>(s); }, false},
    };
    // The victory screen is still on the stack, so the cases run above it and the HUD.
    for (const Case& c : cases)
        EXPECT_EQ(c.mPushAndBack(*mpStack), c.mConsumed) << c.mName;
    UpgradeStationMC* station = pushScreen<UpgradeStationMC>(*mpStack);
    // The same class answered false in the table while closed. Only an open station consumes the
    // back request, and it does so by closing.
    station->open(UpgradeStationMC::kFortune, true);
    EXPECT_TRUE(mpStack->getTopEntry()->handleBack(nullptr)) << "an open station closes itself";
    EXPECT_FALSE(station->isOpen());
}

// Needs no fixture: the ids are available without the composite library being initialized.
TEST(ScreenTypeIds, AreEqualWithinAClassAndDifferAcrossClasses)
{
    EXPECT_EQ(screenTypeId<UpgradeStationMC>(), screenTypeId<UpgradeStationMC>());
    const uint32_t ids[] = {screenTypeId<PlayMenuMC>(),       screenTypeId<RunDetailsMC>(),
                            screenTypeId<UpgradeStationMC>(), screenTypeId<ArtifactsMC>(),
                            screenTypeId<EndRunVictoryMC>(),  screenTypeId<DemoEndScreenMC>(),
                            screenTypeId<ArenaModeEndRunMC>(), screenTypeId<ArenaModeOptionsMC>(),
                            screenTypeId<SettingsMC>(),       screenTypeId<StatsMC>()};
    // Starting j at i + 1 compares each pair once, 45 pairs for the ten ids.
    for (size_t i = 0; i < std::size(ids); ++i)
        for (size_t j = i + 1; j < std::size(ids); ++j)
            EXPECT_NE(ids[i], ids[j]) << i << " " << j;
}

class ScreenPopupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CountedMC::sMade = CountedMC::sDeleted = 0;
        C::initialize(nullptr);
        mpHost = new C::LayoutNode();
        C::getRoot()->addChild(mpHost, true);
        // The manager is built on the host node, so TearDown destroys it before deleting that
        // node.
        mpPopups = Kiv::UI::createPopupManager(mpHost);
    }
    void TearDown() override
    {
        Kiv::UI::destroyPopupManager();
        C::deleteNode(mpHost);
        C::shutdown();
    }
    static void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            C::update(kFrame);
    }

    C::LayoutNode* mpHost = nullptr;
    Kiv::UI::PopupManager* mpPopups = nullptr;
};

TEST_F(ScreenPopupTest, ThePopupWrapsItsControllerAndDeletesItWithItself)
{
    ScreenPopup<CountedMC>* popup = presentScreenPopup<CountedMC>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(CountedMC::sMade, 1);
    EXPECT_FALSE(popup->hasFlag(C::kNodeOwnedByParent));
    EXPECT_EQ(popup->viewController(), popup->controller()->viewController());
    EXPECT_EQ(popup->contentNode(), popup->controller()->viewController()->getView());
    EXPECT_TRUE(popup->matchesId(screenTypeId<CountedMC>()));
    EXPECT_FALSE(popup->matchesId(screenTypeId<OtherMC>()));
    EXPECT_TRUE(mpPopups->isOnTop(screenTypeId<CountedMC>()));
    // The popup is named by its content node, here the controller's own view, not by the popup
    // object.
    mpPopups->dismissPopup(popup->contentNode());
    frames(40);
    EXPECT_EQ(mpPopups->popupCount(), 0u);
    EXPECT_EQ(CountedMC::sDeleted, 1);
}

TEST_F(ScreenPopupTest, TheThreeOptionsReachThePopupManager)
{
    struct Case {
        const char* mName;
        bool mKeepOnTop;
        bool mCloseOnRequest;
        bool mByRequest; // the popup's own request, else a dismiss-top request
        uint32_t mLeft;
    };
    const Case cases[] = {
        {"dismiss top, not kept", false, true, false, 0},
        {"dismiss top, kept on top", true, true, false, 1},
        {"request, close on request", false, true, true, 0},
        {"request, not closing on request", false, false, true, 1},
    };
    for (const Case& c : cases) {
        // The arguments are not in the order of the struct's fields: close-on-request comes before
        // keep-on-top. Both are bool, so a swap would compile unnoticed.
        ScreenPopup<CountedMC>* popup = presentScreenPopup<CountedMC>(true, c.mCloseOnRequest, c.mKeepOnTop);
        ASSERT_NE(popup, nullptr) << c.mName;
        frames(30);
        if (c.mByRequest)
            popup->requestClose();
        else
            mpPopups->dismissPopup(nullptr);
        frames(30);
        EXPECT_EQ(mpPopups->popupCount(), c.mLeft) << c.mName;
        // Clears what a case left behind, kept popups included. Without it, the popup surviving
        // the second case would make the third count 1 instead of 0.
        mpPopups->dismissAll();
        frames(30);
    }
}

TEST_F(ScreenPopupTest, SettingsRefusesDismissalWhileBusy)
{
    ScreenPopup<SettingsMC>* popup = presentScreenPopup<SettingsMC>();
    ASSERT_NE(popup, nullptr);
    frames(30);
    mpPopups->showBusy("");
    EXPECT_FALSE(popup->canDismiss());
    // The refused request leaves the popup in place; it goes only when asked again after the busy
    // state has ended.
    mpPopups->dismissPopup(popup->contentNode());
    frames(30);
    EXPECT_EQ(mpPopups->popupCount(), 1u);
    mpPopups->hideBusy();
    EXPECT_TRUE(popup->canDismiss());
    mpPopups->dismissPopup(popup->contentNode());
    frames(30);
    EXPECT_EQ(mpPopups->popupCount(), 0u);
}

TEST_F(ScreenPopupTest, CharacterSelectionInAPopupDismissesEveryPopupOnClose)
{
    // A second popup underneath tells the outcomes apart: closing only the character selection
    // would leave a count of 1, not 0.
    presentScreenPopup<StatsMC>();
    ScreenPopup<SelectCharacterMC>* popup = presentScreenPopup<SelectCharacterMC>();
    ASSERT_NE(popup, nullptr);
    frames(30);
    popup->controller()->setInGame(true);
    popup->controller()->releaseInput();
    frames(30);
    EXPECT_EQ(mpPopups->popupCount(), 0u);
}

} // namespace
} // namespace Kiv::Solvane
