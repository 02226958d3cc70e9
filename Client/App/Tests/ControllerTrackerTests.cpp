/*
 * Feeds the controller tracker client events and virtual pads, then checks the popup it raises,
 * the input context it holds and the answers it publishes. A test starts the input layer with or
 * without the pointer device, takes the tracker, publishes screen events and runs frames. The
 * event bus, input map, popup manager and device info are process-wide, so the fixture sets them
 * up before each test and takes them down or restores them after it. Results are read from the
 * tracker's own state, from the recorded popup content and from the counts a listener keeps. A
 * button press is a call of the action stored in the recorded content.
 */
#include "Client/App/ClientEventKeys.h"
#include "Client/App/SolvaneClientGamepadControllerTrackerGeneric.h"
#include "Client/Modules/Controls/InputMap.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivGameEntry/Input/Input.h"
#include "KivUI/Popups/PopupManager.h"
#include "Platform/GameController/ControllerList.h"
#include "Testing/RecordingPopup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Kiv::Solvane;
namespace C = Kiv::Composite;
using Tracker = SolvaneClientGamepadControllerTrackerGeneric;

using RecordingContent = Kiv::Testing::RecordedPopupContent;

// The keys are hashed from the event names at compile time. The spelling is the contract: one
// changed letter gives another key, and a publish under it would not reach the tracker.
constexpr uint32_t kHomeScreenCreated = Kiv::Base::hashFnv1a("clientevent_homeScreenCreated");
constexpr uint32_t kHomeScreenVisibility = Kiv::Base::hashFnv1a("clientevent_homeScreenVisibilityChanged");
constexpr uint32_t kLoadingScreenVisibility = Kiv::Base::hashFnv1a("clientevent_loadingScreenVisibilityChanged");
constexpr uint32_t kMinimumCountRequest = Kiv::Base::hashFnv1a("clientevent_minimumControllerCountRequest");
constexpr uint32_t kRequestTutorial = Kiv::Base::hashFnv1a("clientevent_request_tutorial");
constexpr uint32_t kForcedBackToMainMenu = 0x4c1d3e7b;

// Collects what comes back from the tracker. The functions are static and take the object as a
// void pointer, since the bus and the input map's callable are given a plain function and an
// address. That address must stay valid for as long as the subscriptions last.
struct Heard {
    // Kept in order of arrival, so one comparison checks both how many answers came and what each
    // said.
    std::vector<bool> mResults;
    int mForcedBack = 0;
    int mAssignments = 0;
    static void result(void* self, bool value) { static_cast<Heard*>(self)->mResults.push_back(value); }
    static void forcedBack(void* self) { ++static_cast<Heard*>(self)->mForcedBack; }
    static void assignment(void* self, void*) { ++static_cast<Heard*>(self)->mAssignments; }
};

// Holds the surroundings of one tracker. The tracker itself is made later, by start(), because the
// input devices it is to find must be chosen first.
class ControllerTrackerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // start() overwrites this global, so the value is kept here for TearDown to put back.
        mSavedFamily = Kiv::Base::gDeviceInfo.mDeviceFamily;
        Kiv::Platform::resetGameControllers();
        C::initialize(nullptr);
        mpRoot = new C::LayoutNode();
        C::getRoot()->addChild(mpRoot, true);
        // The recording factory stands in for the real popup template, which is what lets
        // topContent() hand a test the titles, labels and actions.
        Kiv::UI::createPopupManager(mpRoot)->setTemplateFactory(Kiv::Testing::RecordingPopup::factory());
        InputMap::create()->addListener(C::Callable::fromFunction(&Heard::assignment, &mHeard));
        Kiv::Base::EventBus& bus = Kiv::Base::gClientEventBus;
        bus.subscribe(&mHeard, kEventControllerCountRequestResult, &Heard::result);
        bus.subscribe(&mHeard, kForcedBackToMainMenu, &Heard::forcedBack);
    }
    // The tracker goes first, while the bus, input map and popup manager it works with still
    // exist; the input layer and the controller list go after everything that listens to them.
    void TearDown() override
    {
        // exists() has to be asked first: getInstance() makes a new tracker when there is none,
        // and some tests have already deleted theirs.
        if (Tracker::exists())
            delete Tracker::getInstance();
        // The bus outlives the fixture. Without this it would keep the address of a destroyed
        // Heard and call it in a later test.
        Kiv::Base::gClientEventBus.unsubscribeAll(&mHeard);
        InputMap::destroy();
        Kiv::UI::destroyPopupManager();
        C::deleteNode(mpRoot);
        C::shutdown();
        Kiv::Input::shutdownInput();
        Kiv::Platform::resetGameControllers();
        Kiv::Base::gDeviceInfo.mDeviceFamily = mSavedFamily;
    }

    // The input layer with pads and keyboard, and with the pointer device
    // when asked; family 1 (a phone).
    Tracker* start(bool pointer)
    {
        Kiv::Base::gDeviceInfo.mDeviceFamily = 1;
        // The cast gives both arms of the conditional the same type; without the pointer device
        // the arm adds no bit.
        Kiv::Input::initInput(Kiv::Input::INPUT_INIT_GAMEPADS | Kiv::Input::INPUT_INIT_KEYBOARD |
                              (pointer ? uint32_t(Kiv::Input::INPUT_INIT_POINTER) : 0u));
        Kiv::Input::updateInput();
        return Tracker::getInstance();
    }
    // A frame: the input poll (which tells the connection listeners), then
    // the tracker's update.
    void frame()
    {
        // The poll comes first so that a pad that came or went since the last frame is known to
        // the tracker's update in the same frame. connect() and disconnect() rely on this when
        // tests check popups right after them.
        Kiv::Input::updateInput();
        if (Tracker::exists())
            Tracker::getInstance()->update();
    }
    // A failed ASSERT here returns from this helper only, not from the calling test; the test goes
    // on with the failure recorded. The same holds for disconnect().
    void connect(uint32_t id)
    {
        ASSERT_NE(Kiv::Platform::connectVirtualController(id, "Xbox One", "Microsoft"), nullptr);
        frame();
    }
    void disconnect(uint32_t id)
    {
        ASSERT_TRUE(Kiv::Platform::disconnectVirtualController(id));
        frame();
    }
    // The second overload deduces the value's type from the argument, so callers spell the width,
    // as in uint32_t(2), to send what the event carries.
    static void publish(uint32_t key) { Kiv::Base::gClientEventBus.publish(key); }
    template <class T>
    static void publish(uint32_t key, T value)
    {
        Kiv::Base::gClientEventBus.publish(key, value);
    }
    static uint32_t popups() { return Kiv::UI::PopupManager::get()->popupCount(); }
    static RecordingContent* topContent() { return Kiv::Testing::RecordingPopup::top(); }
    // The in-game flow with the loading screen gone.
    void inGame()
    {
        // No frame is run here. The events set the screen and mark the tracker for evaluation, and
        // the popup comes only when the caller runs frame().
        publish(kEventInGameFlowStarted);
        publish(kLoadingScreenVisibility, false);
    }

    C::LayoutNode* mpRoot = nullptr;
    Heard mHeard;
    uint32_t mSavedFamily = 0;
};

// The two frames behind the loading screen clear the dirty flag without raising anything, so the
// popup at the end shows that hiding the screen brings a new evaluation of its own.
TEST_F(ControllerTrackerTest, NothingIsEvaluatedBehindTheLoadingScreen)
{
    Tracker* tracker = start(false);
    EXPECT_FALSE(tracker->isActive());
    EXPECT_TRUE(tracker->isDirty());
    publish(kEventInGameFlowStarted);
    EXPECT_EQ(tracker->screenState(), Tracker::kScreenInGame);
    publish(kLoadingScreenVisibility, true);
    frame();
    frame();
    EXPECT_EQ(popups(), 0u);
    EXPECT_FALSE(tracker->isDirty());
    // Hiding it evaluates at the next update.
    publish(kLoadingScreenVisibility, false);
    EXPECT_TRUE(tracker->isActive());
    frame();
    EXPECT_EQ(popups(), 1u);
}

TEST_F(ControllerTrackerTest, InGameWithoutPadOrPointerTheLeavePopupShowsOnceUntilAPadComes)
{
    Tracker* tracker = start(false);
    inGame();
    frame();
    ASSERT_EQ(popups(), 1u);
    EXPECT_TRUE(tracker->isPopupShown());
    EXPECT_EQ(InputMap::get()->inputContextCount(), 1u);
    EXPECT_EQ(InputMap::get()->topContext(), Tracker::kAnyGamepad);
    // The popup's texts come from a plain function of screen, pointer play and required count, so
    // they are checked directly: in game, no pointer, none required gives one button, which
    // leaves.
    const ControllerPopupTexts texts = chooseControllerPopup(Tracker::kScreenInGame, false, 0);
    EXPECT_FALSE(texts.mbChoice);
    EXPECT_EQ(texts.mTitle, 0x5395c620u);
    EXPECT_EQ(texts.mBody, 0x2ba4c363u);
    EXPECT_EQ(texts.mButtons[0], 0xdd2b4c4au);
    EXPECT_EQ(texts.mActions[0], ControllerPopupTexts::kLeaveToMainMenu);
    // Further evaluations raise no second popup.
    publish(kLoadingScreenVisibility, false);
    frame();
    EXPECT_EQ(popups(), 1u);
    // A pad connects: dismissed at that frame's update.
    connect(1);
    EXPECT_EQ(popups(), 0u);
    EXPECT_FALSE(tracker->isPopupShown());
    EXPECT_EQ(InputMap::get()->inputContextCount(), 0u);
}

TEST_F(ControllerTrackerTest, InGameWithPointerPlayAndNoneRequiredNothingIsAsked)
{
    // A phone's match without a pad: any input will do, the touch screen is one.
    Tracker* tracker = start(true);
    // The same events as in the test before; only the pointer device differs, and the popup count
    // after the frame is 0 where it was 1.
    inGame();
    frame();
    EXPECT_EQ(popups(), 0u);
    EXPECT_FALSE(tracker->isPopupShown());
    EXPECT_EQ(InputMap::get()->inputContextCount(), 0u);
}

TEST_F(ControllerTrackerTest, WithPointerPlayLosingTheRequiredPadRaisesOnePopupOnly)
{
    Tracker* tracker = start(true);
    connect(1);
    // The tutorial request does two things at once: it sets the required count to 1 and gives slot
    // 0 to whichever pad is used.
    publish(kRequestTutorial);
    EXPECT_EQ(tracker->requiredControllers(), 1u);
    EXPECT_EQ(InputMap::get()->deviceOfSlot(0), Tracker::kAnyGamepad);
    publish(kLoadingScreenVisibility, false);
    frame();
    EXPECT_EQ(popups(), 0u); // the pad is there

    // Now no pad is left where one is required, so the frame inside disconnect() raises the popup.
    disconnect(1);
    ASSERT_EQ(popups(), 1u);
    RecordingContent* content = topContent();
    ASSERT_NE(content, nullptr);
    // The choice: leave or carry on (each shown when its label has a text),
    // and the hidden third acknowledges too.
    for (uint32_t button : {0u, 1u})
        EXPECT_EQ(content->mButtons[button].mbShown, !content->mButtons[button].mLabel.empty()) << button;
    EXPECT_TRUE(content->mButtons[2].mbShown); // the pointer-play flag
    const ControllerPopupTexts texts = chooseControllerPopup(Tracker::kScreenInGame, true, 1);
    EXPECT_TRUE(texts.mbChoice);
    EXPECT_EQ(texts.mButtons[0], 0x623b07e1u);
    EXPECT_EQ(texts.mButtons[1], 0x640713e5u);
    // Carry on with the pointer.
    content->mButtons[1].mAction();
    // The action closes the popup at once, before any frame. It also marks the tracker dirty, so
    // the next frame evaluates again with the pad still missing, and must stay quiet.
    EXPECT_EQ(popups(), 0u);
    EXPECT_FALSE(tracker->isPopupShown());
    EXPECT_TRUE(tracker->isDirty());
    frame();
    EXPECT_EQ(popups(), 0u);

    // Back and lost again: no second popup.
    connect(1);
    disconnect(1);
    EXPECT_EQ(popups(), 0u);
}

TEST_F(ControllerTrackerTest, MinimumCountRequestsAlwaysAnswer)
{
    Tracker* tracker = start(false);
    // Taken after start(), so assignments made while the tracker came up do not count; the checks
    // below compare with this number.
    const int assignments = mHeard.mAssignments;
    // A request for 2 is stored and answered but leaves the slots alone, while the request for 1
    // reaches the input map's listener exactly once.
    publish(kMinimumCountRequest, uint32_t(2));
    EXPECT_EQ(tracker->requiredControllers(), 2u);
    EXPECT_EQ(mHeard.mAssignments, assignments); // not applied
    EXPECT_EQ(tracker->screenState(), Tracker::kScreenInGame);
    publish(kMinimumCountRequest, uint32_t(1));
    EXPECT_EQ(tracker->requiredControllers(), 1u);
    EXPECT_EQ(mHeard.mAssignments, assignments + 1);
    EXPECT_EQ(InputMap::get()->deviceOfSlot(0), Tracker::kAnyGamepad);
    EXPECT_EQ(mHeard.mResults, (std::vector<bool>{true, true}));

    // Without pad support the count stays, and the answer still comes.
    delete tracker;
    // The old tracker is gone before the input layer restarts with the keyboard alone, so the next
    // getInstance() builds one that starts without pad support.
    Kiv::Input::shutdownInput();
    Kiv::Input::initInput(Kiv::Input::INPUT_INIT_KEYBOARD);
    tracker = Tracker::getInstance();
    publish(kMinimumCountRequest, uint32_t(3));
    EXPECT_EQ(tracker->requiredControllers(), 0u);
    // Two answers from the first tracker and one from the second: mHeard stays subscribed across
    // both.
    EXPECT_EQ(mHeard.mResults.size(), 3u);
}

TEST_F(ControllerTrackerTest, TheHomeScreenPopupAcknowledges)
{
    Tracker* tracker = start(false);
    publish(kHomeScreenCreated);
    EXPECT_EQ(tracker->screenState(), Tracker::kScreenHome);
    EXPECT_EQ(InputMap::get()->deviceOfSlot(0), LocalPlayerSlots::kNoDevice);
    // Visible: reset and evaluated at once, without a pointer: the popup.
    publish(kHomeScreenVisibility, true);
    EXPECT_TRUE(tracker->isActive());
    // No frame has run yet: on the home screen the popup is raised inside the publish, unlike in
    // game.
    ASSERT_EQ(popups(), 1u);
    const ControllerPopupTexts texts = chooseControllerPopup(Tracker::kScreenHome, false, 0);
    EXPECT_FALSE(texts.mbChoice);
    EXPECT_EQ(texts.mTitle, 0u);
    EXPECT_EQ(texts.mBody, 0x5aa0db3fu);
    EXPECT_EQ(texts.mButtons[0], 0x923b623fu);
    EXPECT_EQ(texts.mActions[0], ControllerPopupTexts::kAcknowledge);
    RecordingContent* content = topContent();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->mTitle, "");
    EXPECT_EQ(InputMap::get()->inputContextCount(), 1u);
    // Acknowledge pops the input context and marks dirty.
    tracker->update();
    // The flag is checked as clear first, so the dirty state seen after the press can only come
    // from the acknowledge action.
    EXPECT_FALSE(tracker->isDirty());
    content->mButtons[0].mAction();
    EXPECT_EQ(InputMap::get()->inputContextCount(), 0u);
    EXPECT_TRUE(tracker->isDirty());
    EXPECT_FALSE(tracker->isPopupShown());
    EXPECT_EQ(mHeard.mForcedBack, 0);
}

// Counterpart of the acknowledge test: the leave action also closes the popup and drops the input
// context, but publishes the forced return once.
TEST_F(ControllerTrackerTest, LeavePublishesTheForcedReturn)
{
    Tracker* tracker = start(false);
    inGame();
    frame();
    RecordingContent* content = topContent();
    ASSERT_NE(content, nullptr);
    content->mButtons[0].mAction();
    EXPECT_EQ(mHeard.mForcedBack, 1);
    EXPECT_EQ(popups(), 0u);
    EXPECT_FALSE(tracker->isPopupShown());
    EXPECT_EQ(InputMap::get()->inputContextCount(), 0u);
}

TEST_F(ControllerTrackerTest, TheRemainingPopupTable)
{
    // In game, no pointer, one required: the home screen's texts with a title.
    ControllerPopupTexts texts = chooseControllerPopup(Tracker::kScreenInGame, false, 1);
    EXPECT_EQ(texts.mTitle, 0x5395c620u);
    EXPECT_EQ(texts.mBody, 0x5aa0db3fu);
    EXPECT_EQ(texts.mButtons[0], 0x923b623fu);
    EXPECT_EQ(texts.mActions[0], ControllerPopupTexts::kAcknowledge);
    // Pointer play, none required: the leave message.
    texts = chooseControllerPopup(Tracker::kScreenInGame, true, 0);
    EXPECT_FALSE(texts.mbChoice);
    EXPECT_EQ(texts.mButtons[0], 0xdd2b4c4au);
    EXPECT_EQ(texts.mActions[0], ControllerPopupTexts::kLeaveToMainMenu);
}

// After the delete, connect() runs a frame, and frame() asks exists() first, so the tracker is not
// brought back by the test itself.
TEST_F(ControllerTrackerTest, DeletingUnsubscribesEverything)
{
    Tracker* tracker = start(false);
    delete tracker;
    EXPECT_FALSE(Tracker::exists());
    // The events the tracker listens to. The two keys Heard subscribes to are left out, since
    // those subscriptions last until TearDown.
    for (uint32_t key : {kEventInGameFlowStarted, kRequestTutorial, kLoadingScreenVisibility, kHomeScreenCreated,
                         kHomeScreenVisibility, kMinimumCountRequest}) {
        const Kiv::Base::EventBus::Subscriptions* list = Kiv::Base::gClientEventBus.find(key);
        EXPECT_TRUE(!list || list->mCount == 0) << std::hex << key;
    }
    // A pad connecting after it went calls nothing of it.
    connect(2);
}

} // namespace
