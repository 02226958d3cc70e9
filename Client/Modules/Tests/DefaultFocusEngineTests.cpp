// The game's default focus engine on a small screen of the UI bench: steps
// taken from the input map's navigation lists (keys and pads through the
// menu binding set, or raised directly), the confirmation rule over the
// input context stack, the tab-scroll report, and its subscriptions across
// the map's lifetime.
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Modules/DefaultFocusEngine.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/World/WorldFrame.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/RootServices.h"
#include "Platform/UIKit/HardwareKeyboard.h"
#include "KivUI/Controls/PanelButton.h"
#include "Testing/UiHarness.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Kiv::Composite {
namespace {

using Kiv::Solvane::InputMap;

// HID usages of the hardware keyboard.
constexpr uint32_t kUsageS = 22;
// Return and the numpad's Enter are separate usages, so the confirmation cases press both, and
// Space as a third key.
constexpr uint32_t kUsageReturn = 40;
constexpr uint32_t kUsageSpace = 44;
constexpr uint32_t kUsageNumEnter = 88;

// The smallest node that the engine can focus: a fixed size of 60 by 16, a place and the flag that
// makes it accept focus. The name is what focused() reports.
class Button : public Node {
public:
    Button(std::string name, float x, float y) : mName(std::move(name))
    {
        setPosition({x, y});
        setByteFlag(kNodeAcceptsFocus, true);
    }
    Kiv::Math::Vector2 getSize() const override { return {60.0f, 16.0f}; }

    std::string mName;
};

// An owner node with an engine over buttons b0..bN-1 in one column.
struct Screen {
    Node mOwner;
    std::vector<std::unique_ptr<Button>> mButtons;

    // Button i stands at y = 4 + 20 * i, so a sixth button covers 104 to 120 and still fits the
    // bench's height of 160. The x lets a second screen stand beside the first, as 10 + 60 stays
    // left of 120.
    Screen(Kiv::Testing::UiHarness& harness, FocusEngine* engine, uint32_t count, float x = 10.0f)
    {
        harness.add(mOwner);
        for (uint32_t i = 0; i < count; ++i) {
            mButtons.push_back(std::make_unique<Button>("b" + std::to_string(i), x, 4.0f + 20.0f * float(i)));
            mOwner.addChild(mButtons.back().get(), true);
        }
        // The engine comes last, when the buttons are already in the tree, so its first update
        // finds candidates. Screen keeps no pointer of its own to the engine; tests fetch it back
        // through getFocusEngine.
        mOwner.setFocusEngine(engine);
    }
    // The order matters: the engine goes first, while its candidates still exist, then the buttons
    // leave the tree before their unique_ptrs free them, and the owner leaves the harness last.
    ~Screen()
    {
        mOwner.setFocusEngine(nullptr);
        for (auto& button : mButtons)
            button->detach(false, false);
        mOwner.removeFromParent(false);
    }
    // Focus is read from the hover state, since the engine highlights a button by making it the
    // hover node. Buttons are tried from b0 on, and "-" means that none of this screen's buttons
    // is highlighted.
    std::string focused() const
    {
        for (const auto& button : mButtons) {
            if (isHoverNode(button.get()))
                return button->mName;
        }
        return "-";
    }
};

// Bench, input map and scroll log shared by the tests below. The OS version, the keyboard flag and
// the map's instance are global state, so SetUp saves or creates them and TearDown puts them back.
class DefaultFocus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A hardware keyboard on a system that reports one.
        mOsWas = Kiv::Base::gDeviceInfo.mOsVersion[0];
        Kiv::Base::gDeviceInfo.mOsVersion[0] = 17;
        mbKeyboardWas = Kiv::Platform::isHardwareKeyboardAttached();
        Kiv::Platform::setHardwareKeyboardAttached(true);
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 160);
        mpMap = InputMap::create();
        // Keys and pad buttons reach the engine through the menu binding set. Without this call a
        // pressed key neither steps nor confirms; raising a navigation list directly does not go
        // through the bindings.
        mpMap->enableMenuInput();
        mpMap->mOnTabScroll.add({this, nullptr, &DefaultFocus::heardScroll});
    }
    void TearDown() override
    {
        // The instance is asked for again instead of using mpMap, because a test may have
        // destroyed the map. After the lifetime test the map found here is a new one that this
        // listener was never added to.
        if (InputMap::instance())
            InputMap::instance()->mOnTabScroll.remove({this, nullptr, &DefaultFocus::heardScroll});
        InputMap::destroy();
        mpHarness.reset();
        Kiv::Gameplay::resetWorldFrame();
        Kiv::Platform::setHardwareKeyboardAttached(mbKeyboardWas);
        Kiv::Base::gDeviceInfo.mOsVersion[0] = mOsWas;
    }

    // A static function, since the delegate calls a plain function and passes itself; mpObject
    // leads back to the fixture. The first value points to an int32_t: the tests below see 1 for a
    // step down and 2 for a step left.
    static void heardScroll(const Kiv::Base::Delegate* self, const void* value, const void*, const void*, const void*)
    {
        static_cast<DefaultFocus*>(self->mpObject)->mScrolls.push_back(*static_cast<const int32_t*>(value));
    }
    // One frame of the bench with the raw frame time the repeater counts.
    void frame(float seconds = 0.025f)
    {
        // The world frame begins before the harness steps, so the key repeater counts this frame's
        // time and not the last one's. The harness wants a rate instead: 0.025 seconds is 40
        // frames a second.
        Kiv::Gameplay::beginWorldFrame(0, 0, 0, seconds, seconds);
        mpHarness->step(1, 1.0f / seconds);
    }
    // Reading empties the log, so a later check sees just the steps reported since this one.
    std::vector<int32_t> takeScrolls()
    {
        std::vector<int32_t> scrolls;
        scrolls.swap(mScrolls);
        return scrolls;
    }

    Kiv::Testing::UserSettingsFile mSettings;
    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    InputMap* mpMap = nullptr;
    std::vector<int32_t> mScrolls;
    bool mbKeyboardWas = false;
    uint8_t mOsWas = 0;
};

// The expected times give a first delay of 350 ms and then a repeat every 200 ms: 0, 350, 550,
// 750. The loop ends at frame 32, which is 775 ms, so a fifth step at 950 ms stays out of reach.
TEST_F(DefaultFocus, HoldingDownStepsAtOnceAfterTheFirstDelayAndThenEveryRepeat)
{
    Screen screen(*mpHarness, DefaultFocusEngine::make(), 6);
    frame();
    ASSERT_EQ(screen.focused(), "b0") << "the initial candidate";
    mpHarness->key(kUsageS, true);
    // Frames of 25 ms: the key is seen at frame 1, then held.
    std::vector<std::string> moves;
    std::string last = screen.focused();
    for (int i = 1; i <= 32; ++i) {
        frame();
        if (screen.focused() != last) {
            last = screen.focused();
            // Frame 1 counts as time 0 because it is the one that sees the key go down. Frame 15
            // is therefore 14 * 25 = 350 ms, where b2 is expected.
            moves.push_back(std::to_string((i - 1) * 25) + " " + last);
        }
    }
    mpHarness->key(kUsageS, false);
    frame();
    EXPECT_EQ(moves, (std::vector<std::string>{"0 b1", "350 b2", "550 b3", "750 b4"}));
    EXPECT_EQ(takeScrolls(), (std::vector<int32_t>{1, 1, 1, 1}));
    frame();
    EXPECT_EQ(screen.focused(), "b4") << "released: no further step";
}

// A raise only stores a direction and the next update uses it, so several raises between two
// updates overwrite each other and make one step at most.
TEST_F(DefaultFocus, TheLastRaiseBeforeAnUpdateWins)
{
    Screen screen(*mpHarness, DefaultFocusEngine::make(), 6);
    frame();
    auto* engine = static_cast<DefaultFocusEngine*>(screen.mOwner.getFocusEngine());
    EXPECT_EQ(engine->pendingDirection(), kFocusNone);
    mpMap->mOnNavigateUp.raise();
    mpMap->mOnNavigateLeft.raise();
    EXPECT_EQ(engine->pendingDirection(), kFocusLeft);
    frame();
    // The step left is reported although the single column has nothing to the left of b0. The
    // focus stays there, which is why the step down further on ends at b1.
    EXPECT_EQ(takeScrolls(), std::vector<int32_t>{2});
    EXPECT_EQ(engine->pendingDirection(), kFocusNone) << "used once";
    frame();
    EXPECT_TRUE(takeScrolls().empty());

    // Two raises of down among these three still move one button, to b1 and not b2, and report one
    // scroll.
    mpMap->mOnNavigateDown.raise();
    mpMap->mOnNavigateRight.raise();
    mpMap->mOnNavigateDown.raise();
    frame();
    EXPECT_EQ(screen.focused(), "b1");
    EXPECT_EQ(takeScrolls(), std::vector<int32_t>{1});
}

// With a slot of its own the keyboard confirms when its context 7 is on top, but not at top 0 or
// on an empty stack. Without a slot it confirms in every row tried. The pad's OK confirms at top 0
// or on an empty stack and is refused when another context is on top.
TEST_F(DefaultFocus, ConfirmationFollowsTheContextStack)
{
    ASSERT_TRUE(mpHarness->connectPad(1));
    frame();
    struct Case {
        const char* mpWhat;
        bool mbKeyboardHasSlot;
        int32_t mTop; // -1: an empty stack
        uint32_t mUsage; // 0: the pad's OK instead
        bool mbConfirms;
    };
    const Case cases[] = {
        {"slot, top 7, Return", true, 7, kUsageReturn, true},
        {"slot, top 7, numpad Enter", true, 7, kUsageNumEnter, true},
        {"slot, top 7, Space", true, 7, kUsageSpace, true},
        {"slot, empty stack", true, -1, kUsageReturn, false},
        {"slot, top 0", true, 0, kUsageReturn, false},
        {"no slot, empty stack", false, -1, kUsageReturn, true},
        {"no slot, top 0", false, 0, kUsageReturn, true},
        {"no slot, top 3", false, 3, kUsageSpace, true},
        {"pad 0's OK at top 2", false, 2, 0, false},
        {"pad 0's OK at top 0", false, 0, 0, true},
        {"pad 0's OK on an empty stack", false, -1, 0, true},
        {"pad 0's OK with the keyboard owning", true, 7, 0, false},
    };
    // This engine belongs to no node and no screen, so nothing but the loop reads the
    // confirmation, and readActivate shows the bare rule.
    DefaultFocusEngine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        Kiv::Solvane::LocalPlayerSlots slots;
        // A row without a slot passes on an empty assignment, which also takes back the slot that
        // an earlier row gave to the keyboard.
        if (c.mbKeyboardHasSlot)
            slots.assign(InputMap::kKeyboardDevice, 0);
        mpMap->setPlayerDevices(slots);
        // The stack is emptied for each row, since a context pushed by the row before would
        // otherwise lie under this row's top or stand in for an empty stack.
        mpMap->clearContexts();
        if (c.mTop >= 0)
            mpMap->pushContext(uint32_t(c.mTop), false);
        // An empty stack has no owner, and the engine then answers 254 instead of a slot.
        EXPECT_EQ(engine.controllerSlot(), c.mTop >= 0 ? c.mTop : 254);
        if (c.mUsage)
            mpHarness->key(c.mUsage, true);
        else
            mpHarness->pad(1, "buttonA", true);
        frame();
        EXPECT_EQ(engine.readActivate(), c.mbConfirms);
        if (c.mUsage)
            mpHarness->key(c.mUsage, false);
        else
            mpHarness->pad(1, "buttonA", false);
        // The frame after the release lets the map see the key up. Without it the next row that
        // uses the same key would have no new press to find.
        frame();
        EXPECT_FALSE(engine.readActivate()) << "a press counts in its frame only";
    }
}

TEST_F(DefaultFocus, SpaceConfirmsHereButNotInTheBaseEngine)
{
    DefaultFocusEngine game;
    DirectionalFocusEngine base;
    mpHarness->key(kUsageSpace, true);
    frame();
    EXPECT_TRUE(game.readActivate());
    EXPECT_FALSE(base.readActivate());
    mpHarness->key(kUsageSpace, false);
    frame();
}

TEST_F(DefaultFocus, AConfirmationPressesTheFocusedButton)
{
    Screen screen(*mpHarness, DefaultFocusEngine::make(), 6);
    frame();
    // The recorder listens to b1 alone, so a press that went to another button would leave the log
    // empty and fail the count below.
    mpHarness->record(*screen.mButtons[1], "b1", {Kiv::UI::EVENT_MOUSE_LEFT_TRIGGERED});
    mpMap->mOnNavigateDown.raise();
    frame();
    EXPECT_TRUE(mpHarness->lines().empty()) << "a step alone presses nothing";
    mpHarness->key(kUsageReturn, true);
    frame();
    mpHarness->key(kUsageReturn, false);
    frame();
    ASSERT_EQ(mpHarness->lines().size(), 1u);
    EXPECT_NE(mpHarness->lines()[0].find("b1"), std::string::npos) << mpHarness->lines()[0];
    // The single 1 comes from the step down at the start; Return adds nothing to the scroll log.
    EXPECT_TRUE(takeScrolls() == std::vector<int32_t>{1}) << "a confirmation is no step";
}

// A markup button ends a press only for the pointer that began it: the
// engine's click is one pointer from press to release, so Return presses
// the focused button once, the screen above it hears one click, and the
// pointer is unbound again afterwards.
TEST_F(DefaultFocus, ReturnClicksAMarkupButtonOnceAndLeavesNoPointerBound)
{
    // The nodes here are locals and Screen's helpers are not used, so the test has to take the
    // tree apart itself before they go out of scope.
    LayoutNode owner;
    Kiv::UI::PanelButton play;
    Kiv::UI::PanelButton quit;
    mpHarness->add(owner);
    owner.addChild(&play, true);
    owner.addChild(&quit, true);
    play.setPosition({20.0f, 10.0f});
    play.setSize(80, 30);
    quit.setPosition({20.0f, 60.0f});
    quit.setSize(80, 30);
    owner.setFocusEngine(DefaultFocusEngine::make());
    frame();
    // The recorder sits on the owner and not on the buttons, so it counts clicks as the screen
    // hears them, coming up from a child.
    mpHarness->record(owner, "screen", {Kiv::UI::EVENT_COMMAND_CLICK});

    mpHarness->key(kUsageReturn, true);
    frame();
    mpHarness->key(kUsageReturn, false);
    frame();
    // One frame more than the release needs, so that a late second click would still land in the
    // log before it is counted.
    frame();
    const std::vector<std::string> once = mpHarness->lines();
    uint32_t clicks = 0;
    for (const std::string& line : once)
        clicks += line.find("screen") != std::string::npos ? 1 : 0;
    EXPECT_EQ(clicks, 1u) << ::testing::PrintToString(once);
    EXPECT_FALSE(play.isPressed());
    EXPECT_EQ(getPointerOfNode(&play), nullptr) << "the release frees the engine's pointer";
    EXPECT_EQ(getPointerOfNode(&quit), nullptr);

    // A second Return is a second click, on the same button.
    mpHarness->key(kUsageReturn, true);
    frame();
    mpHarness->key(kUsageReturn, false);
    frame();
    // The log is not emptied between the two presses, so the count starts from zero over all lines
    // and expects two clicks in total.
    clicks = 0;
    for (const std::string& line : mpHarness->lines())
        clicks += line.find("screen") != std::string::npos ? 1 : 0;
    EXPECT_EQ(clicks, 2u) << ::testing::PrintToString(mpHarness->lines());

    // The engine is dropped before the buttons leave, and the buttons leave before the owner, so
    // no parent or engine is left pointing at a local that is about to be destroyed.
    owner.setFocusEngine(nullptr);
    play.removeFromParent(false);
    quit.removeFromParent(false);
    owner.removeFromParent(false);
}

// During play the menus' input is off and the game's controls own Return,
// Space and the pad's OK (Space dashes): the screen's focused button hears
// nothing of them, and confirms again once the menus' input is back.
TEST_F(DefaultFocus, WithTheMenusInputOffNoKeyConfirms)
{
    LayoutNode owner;
    Kiv::UI::PanelButton play;
    mpHarness->add(owner);
    owner.addChild(&play, true);
    play.setPosition({20.0f, 10.0f});
    play.setSize(80, 30);
    owner.setFocusEngine(DefaultFocusEngine::make());
    frame();
    mpHarness->record(owner, "screen", {Kiv::UI::EVENT_COMMAND_CLICK});
    auto* engine = static_cast<DefaultFocusEngine*>(owner.getFocusEngine());
    // From here on the menu bindings no longer deliver the keys, while the engine, its focus and
    // the recorder stay as they were. What changes below is thus down to the menus' input alone.
    mpMap->disableMenuInput();
    for (uint32_t usage : {kUsageReturn, kUsageSpace, kUsageNumEnter}) {
        SCOPED_TRACE(usage);
        mpHarness->key(usage, true);
        frame();
        // The engine is asked directly as well as through the recorder, as an empty log alone
        // could also mean that no button had the focus.
        EXPECT_FALSE(engine->readActivate());
        mpHarness->key(usage, false);
        frame();
    }
    EXPECT_TRUE(mpHarness->lines().empty()) << ::testing::PrintToString(mpHarness->lines());
    mpMap->enableMenuInput();
    mpHarness->key(kUsageSpace, true);
    frame();
    mpHarness->key(kUsageSpace, false);
    frame();
    // The log was empty until the menus' input came back, so this one line is the click of the
    // last Space.
    EXPECT_EQ(mpHarness->lines().size(), 1u) << ::testing::PrintToString(mpHarness->lines());

    owner.setFocusEngine(nullptr);
    play.removeFromParent(false);
    owner.removeFromParent(false);
}

// A screen whose controls answer the confirm keys themselves (the HUD's
// prompts) turns the engine's confirmation off: the engine still steps,
// and Return presses nothing through it.
TEST_F(DefaultFocus, AnEngineThatDoesNotConfirmStillSteps)
{
    Screen screen(*mpHarness, DefaultFocusEngine::make(), 3);
    auto* engine = static_cast<DefaultFocusEngine*>(screen.mOwner.getFocusEngine());
    ASSERT_TRUE(engine->confirms());
    // Switched off before the first frame, so the engine has not confirmed anything by the time
    // Return is pressed.
    engine->setConfirms(false);
    frame();
    // b0 is the initial candidate and so the button that Return would press if the engine still
    // confirmed.
    mpHarness->record(*screen.mButtons[0], "b0", {Kiv::UI::EVENT_MOUSE_LEFT_TRIGGERED});
    mpHarness->key(kUsageReturn, true);
    frame();
    mpHarness->key(kUsageReturn, false);
    frame();
    EXPECT_TRUE(mpHarness->lines().empty()) << ::testing::PrintToString(mpHarness->lines());
    mpMap->mOnNavigateDown.raise();
    frame();
    // This asks for some highlighted button and not for a certain one; the scroll report below
    // shows that the step was taken once.
    EXPECT_NE(screen.focused(), "-") << "the step still highlights";
    EXPECT_TRUE(takeScrolls() == std::vector<int32_t>{1});
}

// Every engine subscribes for itself, so a raise sets the direction in both, but an update uses it
// up only in the engine on top. The other one keeps its step until it gets there.
TEST_F(DefaultFocus, EveryEngineHearsTheRaisesAndAnInactiveOneKeepsItsStep)
{
    Screen first(*mpHarness, DefaultFocusEngine::make(), 3, 10.0f);
    // Made second, so its engine lies on top of the first, which the assertion below confirms
    // before the test relies on it.
    Screen second(*mpHarness, DefaultFocusEngine::make(), 3, 120.0f);
    frame();
    auto* lower = static_cast<DefaultFocusEngine*>(first.mOwner.getFocusEngine());
    auto* upper = static_cast<DefaultFocusEngine*>(second.mOwner.getFocusEngine());
    ASSERT_TRUE(isTopFocusEngine(upper));
    const std::string lowerStart = first.focused();
    mpMap->mOnNavigateDown.raise();
    EXPECT_EQ(lower->pendingDirection(), kFocusDown);
    EXPECT_EQ(upper->pendingDirection(), kFocusDown);
    frame();
    EXPECT_EQ(second.focused(), "b1");
    EXPECT_EQ(lower->pendingDirection(), kFocusDown) << "kept while not active";
    EXPECT_EQ(first.focused(), lowerStart);
    EXPECT_EQ(takeScrolls(), std::vector<int32_t>{1});

    // No new raise follows: the step reported after this comes from the direction that the lower
    // engine kept from the raise before.
    lower->bringToTop();
    frame();
    EXPECT_EQ(lower->pendingDirection(), kFocusNone);
    EXPECT_EQ(takeScrolls(), std::vector<int32_t>{1}) << "used once when active";
    frame();
    EXPECT_TRUE(takeScrolls().empty());
}

TEST_F(DefaultFocus, SubscriptionsFollowTheMapsLifetime)
{
    // Gives the number of subscribers of the four navigation lists in the order up, down, left,
    // right, so that one comparison covers them all.
    const auto listCounts = [](const InputMap& map) {
        return std::vector<uint32_t>{map.mOnNavigateUp.count(), map.mOnNavigateDown.count(),
                                     map.mOnNavigateLeft.count(), map.mOnNavigateRight.count()};
    };
    const std::vector<uint32_t> before = listCounts(*mpMap);
    {
        DefaultFocusEngine engine;
        // An engine joins each list exactly once, so every count is one higher while it lives.
        std::vector<uint32_t> during = before;
        for (uint32_t& count : during)
            ++count;
        EXPECT_EQ(listCounts(*mpMap), during);
    }
    EXPECT_EQ(listCounts(*mpMap), before) << "all four removed";

    // Built while the map exists, destroyed after it went (a screen torn
    // down at shutdown); built with no map at all.
    auto* orphan = new DefaultFocusEngine();
    InputMap::destroy();
    // The lists that this engine joined went with the map, so the destructor runs here with
    // nothing left to unsubscribe from.
    delete orphan;
    auto* early = new DefaultFocusEngine();
    EXPECT_EQ(early->controllerSlot(), 254);
    EXPECT_TRUE(early->acceptsController(3));
    // Without a map there is no tab-scroll list to report to, so the call just has to return.
    early->onMoved(kFocusDown);
    // mpMap is set again because the old pointer went stale with the destroyed map. The counts
    // taken from the first map still serve, as a fresh map starts with the same ones.
    mpMap = InputMap::create();
    EXPECT_EQ(listCounts(*mpMap), before) << "an engine made without the map subscribed to nothing";
    // An engine that never subscribed must not lower the counts on its way out, although a map
    // exists by now.
    delete early;
    EXPECT_EQ(listCounts(*mpMap), before);
}

// The owner is the top context, and a controller is accepted if it equals that top. The value 254
// stands for no particular owner, whether the stack is empty or 254 itself was pushed.
TEST_F(DefaultFocus, OwnerAndAcceptedContextsAreTheMapsStack)
{
    DefaultFocusEngine engine;
    EXPECT_EQ(engine.controllerSlot(), 254);
    EXPECT_TRUE(engine.acceptsController(5)) << "an empty stack allows any";
    mpMap->pushContext(2, false);
    EXPECT_EQ(engine.controllerSlot(), 2);
    EXPECT_TRUE(engine.acceptsController(2));
    EXPECT_FALSE(engine.acceptsController(0));
    mpMap->pushContext(254, false);
    // The 2 is still on the stack underneath, but the top alone decides, so controller 6 is
    // accepted again.
    EXPECT_EQ(engine.controllerSlot(), 254);
    EXPECT_TRUE(engine.acceptsController(6));
}

} // namespace
} // namespace Kiv::Composite
