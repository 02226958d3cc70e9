// The UI harness drives a root as the game's frame does: the mouse through
// the root's routing, focus navigation, updaters on the update pass, and
// the recorder's lines with the frame they happened in.
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameEntry/Input/Input.h"
#include "KivUI/Events/UIEventIds.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class Target : public Kiv::Composite::LayoutNode {
public:
    Target()
    {
        setFlag(Kiv::Composite::kNodeHittable, true);
        setPosition({100, 50});
        setSize(40, 40);
    }
};

TEST(UiHarness, MouseFocusAndUpdatersReachTheTreeFrameByFrame)
{
    Kiv::Testing::UiHarness harness(256, 128);
    ASSERT_TRUE(harness.ok());
    EXPECT_EQ(Kiv::Composite::getDesignSize().x, 256.0f);
    Target target;
    harness.add(target);
    harness.record(target, "target",
                   {Kiv::UI::EVENT_MOUSE_LEFT_DOWN, Kiv::UI::EVENT_MOUSE_LEFT_RELEASED, Kiv::UI::EVENT_MOUSE_WHEEL,
                    Kiv::UI::EVENT_HOVER_CHANGED});
    harness.hover(110, 60);
    harness.step();
    harness.press(110, 60);
    harness.step();
    harness.wheel(0.0f, 0.5f);
    harness.step();
    harness.release(110, 60);
    harness.step();
    harness.hover(10, 10); // off the node
    harness.step();
    EXPECT_EQ(harness.lines(), (Lines{"frame 0 target UI::EVENT_HOVER_CHANGED value=1 data=0 handled=1",
                                      "frame 1 target UI::EVENT_MOUSE_LEFT_DOWN value=1 data=0 handled=1",
                                      // held: down again, with the wheel
                                      "frame 2 target UI::EVENT_MOUSE_LEFT_DOWN value=1 data=0 handled=1",
                                      "frame 2 target UI::EVENT_MOUSE_WHEEL value=1 data=0 handled=1",
                                      "frame 3 target UI::EVENT_MOUSE_LEFT_RELEASED value=1 data=0 handled=1",
                                      // value is the pointer kind (1, the mouse)
                                      "frame 4 target UI::EVENT_HOVER_CHANGED value=1 data=0 handled=1"}));
    // Focus navigation moves the hover node at once.
    harness.clearLines();
    harness.focus(&target);
    EXPECT_TRUE(Kiv::Composite::isHoverNode(&target));
    EXPECT_EQ(harness.lines().size(), 1u);

    // An updater runs once per stepped frame until it is done.
    struct Countdown : Kiv::Composite::Updater {
        explicit Countdown(int* runs) : mpRuns(runs) {}
        bool step() override { return ++*mpRuns == 3; }
        int* mpRuns;
    };
    int runs = 0;
    ASSERT_NE(Kiv::Composite::registerUpdater(new Countdown(&runs)), nullptr);
    harness.step(5);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(harness.frame(), 10u);
}

TEST(UiHarness, EventNamesOfBothLayers)
{
    Kiv::Testing::UiHarness harness;
    EXPECT_STREQ(Kiv::Testing::UiHarness::eventName(Kiv::UI::EVENT_STYLE_STATE_ACTIVATED),
                 "UI::EVENT_STYLE_STATE_ACTIVATED");
    EXPECT_STREQ(Kiv::Testing::UiHarness::eventName(Kiv::UI::EVENT_MOUSE_WHEEL), "UI::EVENT_MOUSE_WHEEL");
    EXPECT_STREQ(Kiv::Testing::UiHarness::eventName(12345), "?");
    EXPECT_EQ(harness.snapshot().rgba.size(), 0u); // no drawing without gpu
}

// A harness starts as the game's first start does, with no device used:
// the pad an earlier harness of the process pressed is not the next test's
// last device (a screen drawn after it would show the pad's prompts).
TEST(UiHarness, EachStartsWithNoDeviceUsed)
{
    {
        Kiv::Testing::UiHarness harness;
        ASSERT_TRUE(harness.connectPad(1));
        ASSERT_TRUE(harness.pad(1, "buttonA", true));
        harness.step();
        ASSERT_EQ(Kiv::Input::getLastInputKinds(), Kiv::Input::INPUT_KIND_GAMEPAD);
    }
    Kiv::Testing::UiHarness harness;
    EXPECT_EQ(Kiv::Input::getLastInputKinds(), 0);
    EXPECT_EQ(Kiv::Input::getInputKindsThisFrame(), 0);
    harness.step();
    EXPECT_EQ(Kiv::Input::getLastInputKinds(), 0);
}

} // namespace
