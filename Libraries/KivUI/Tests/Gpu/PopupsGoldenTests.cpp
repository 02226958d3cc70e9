// Two stacked template popups on a 512 x 256 host drawn through the quad
// renderer on the Metal stand-in: only the top popup's dim darkens the
// screen; above both, the busy overlay with the text "Loading". One golden.
#include "../../../KivComposite/Tests/TextFixture.h"

#include "KivBase/Tasks/TaskSystem.h"
#include "KivUI/Popups/Popup.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class PopupsGoldenTest : public Kiv::Composite::Testing::TextTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        TextTest::SetUp();
        ASSERT_NE(sansSet(12, Kiv::Testing::kUiLabelFont), Kiv::Composite::kNoFontSet);
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(512, 256, true);
        ASSERT_TRUE(mpHarness->ok());
        mpTheme = std::make_unique<Kiv::Testing::UiSceneTheme>();
        ASSERT_TRUE(mpTheme->ok());
    }
    void TearDown() override
    {
        mpTheme.reset();
        mpHarness.reset();
        TextTest::TearDown();
        Kiv::Base::TaskSystem::destroy();
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::unique_ptr<Kiv::Testing::UiSceneTheme> mpTheme;
};

TEST_F(PopupsGoldenTest, TwoStackedPopupsWithTheTopDimAndTheBusyOverlay)
{
    Kiv::Testing::PopupsScene scene(*mpHarness);
    ASSERT_TRUE(scene.ok());
    EXPECT_FALSE(scene.lower()->dim()->isVisible());
    EXPECT_TRUE(scene.upper()->dim()->isVisible());
    EXPECT_EQ(mpHarness->matchSnapshot("popups"), "");
}

} // namespace
