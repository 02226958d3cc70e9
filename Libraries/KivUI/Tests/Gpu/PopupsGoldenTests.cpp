// Two stacked template popups on a 512 x 256 host drawn through the quad
// renderer on the Metal stand-in: only the top popup's dim darkens the
// screen; above both, the busy overlay with the text "Loading". One golden.
#include "UiSceneGoldenTest.h"

#include "KivUI/Popups/Popup.h"

#include <gtest/gtest.h>

namespace {

class PopupsGoldenTest : public UiSceneGoldenTest<512, 256> {};

TEST_F(PopupsGoldenTest, TwoStackedPopupsWithTheTopDimAndTheBusyOverlay)
{
    Kiv::Testing::PopupsScene scene(*mpHarness);
    ASSERT_TRUE(scene.ok());
    EXPECT_FALSE(scene.lower()->dim()->isVisible());
    EXPECT_TRUE(scene.upper()->dim()->isVisible());
    EXPECT_EQ(mpHarness->matchSnapshot("popups"), "");
}

} // namespace
