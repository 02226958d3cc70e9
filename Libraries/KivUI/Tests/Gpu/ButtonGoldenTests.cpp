// Push buttons drawn on a UI harness root on the Metal stand-in, styled by a
// test theme on the fixture atlas: the top row in the four visual states
// (up, pressed with the press bounce run, disabled, focused) with the icon
// on the left, the bottom row up with the icon left, right, above and
// below the caption; one golden.
#include "UiSceneGoldenTest.h"

#include "KivUI/Controls/PushButton.h"

#include <gtest/gtest.h>

namespace {

class ButtonGoldenTest : public UiSceneGoldenTest<256, 128> {};

TEST_F(ButtonGoldenTest, StatesAndIconPositions)
{
    Kiv::Testing::ButtonsScene scene(*mpHarness);
    EXPECT_EQ(scene.button(0).getState(), Kiv::UI::kStateUp);
    EXPECT_EQ(scene.button(1).getState(), Kiv::UI::kStateDown);
    EXPECT_EQ(scene.button(2).getState(), Kiv::UI::kStateDisabled);
    EXPECT_EQ(scene.button(3).getState(), Kiv::UI::kStateFocused);
    EXPECT_EQ(mpHarness->matchSnapshot("buttons"), "");
}

} // namespace
