// The art book's viewer on its shipped layout: paging that wraps round,
// zoom within its bounds, the anchor within [0, 1] whatever controller 0's
// stick does, the controls fading after the delay, and the page sound once
// per trigger or bumper press of any controller.
#include "Client/Views/ArtBook/ImageViewerMC.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivUI/Controls/Image.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "Testing/ScriptedInput/ScriptedInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Kiv::Solvane {
namespace {

uint16_t action(const char* id) { return Kiv::UI::userTagOf(id); }

class ImageViewerTest : public Testing::HudMarkupTest {
protected:
    ImageViewerTest() : HudMarkupTest({"UI/Layouts/ArtBookDLC/ImageViewer.xaml"}, {}, 1024, 640) {}
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        mpScreen = std::make_unique<ImageViewerMC>();
        mHarness.host(*view().getView());
    }
    void TearDown() override
    {
        mHarness.unhost(*view().getView());
        mpScreen.reset();
        HudMarkupTest::TearDown();
    }
    ImageViewerVC& view() { return *mpScreen->view(); }
    // The script's lines at the first of `frames` frames at 60 Hz: each an
    // input poll and an update of the root, whose scheduler updates the
    // viewer.
    void frames(const std::string& lines, uint32_t count = 1)
    {
        Kiv::Testing::ScriptedInput script;
        std::string error;
        ASSERT_TRUE(lines.empty() || script.load(lines, error)) << error;
        script.play(1);
        mHarness.step(count, 60.0f);
    }

    std::unique_ptr<ImageViewerMC> mpScreen;
};

TEST_F(ImageViewerTest, PagingWrapsRoundAndStartsEachPageAfresh)
{
    ASSERT_NE(view().image(), nullptr);
    ASSERT_NE(view().controls(), nullptr);
    EXPECT_EQ(view().pageUrl(), "build://Page1.atlas");
    view().onAction(action("1"));
    view().onAction(action("3"));
    EXPECT_EQ(view().page(), 47);
    EXPECT_EQ(view().pageUrl(), "build://Page48.atlas");
    EXPECT_FLOAT_EQ(view().zoom(), 1.0f) << "a new page starts at the default zoom";
    EXPECT_FLOAT_EQ(view().image()->mScale.x, 1.0f);
    view().onAction(action("4"));
    EXPECT_EQ(view().page(), 0);
    EXPECT_EQ(view().pageUrl(), "build://Page1.atlas");
    view().onAction(action("4"));
    EXPECT_EQ(view().pageUrl(), "build://Page2.atlas");
    view().onAction(action("7")); // another id: nothing but the controls
    EXPECT_EQ(view().page(), 1);
}

TEST_F(ImageViewerTest, ZoomStaysWithinItsBounds)
{
    struct Step {
        const char* id;
        float zoom;
    };
    const Step steps[] = {{"1", 1.25f}, {"1", 1.5f}, {"1", 1.75f}, {"1", 2.0f}, {"1", 2.0f},
                          {"2", 1.75f}, {"2", 1.5f}, {"2", 1.25f}, {"2", 1.0f}, {"2", 1.0f}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.id) + " to " + std::to_string(step.zoom));
        view().onAction(action(step.id));
        EXPECT_FLOAT_EQ(view().zoom(), step.zoom);
        EXPECT_FLOAT_EQ(view().image()->mScale.x, step.zoom);
        EXPECT_FLOAT_EQ(view().image()->mScale.y, step.zoom);
    }
}

TEST_F(ImageViewerTest, TheStickPansWithinTheImageAndOnlyPadZeroCounts)
{
    frames("frame 1: pad connect 0 \"Xbox One\" Microsoft\nframe 1: pad connect 1 \"Xbox One\" Microsoft");
    frames("frame 1: pad stick 1 left 1 1", 30);
    EXPECT_FLOAT_EQ(view().offset().x, 0.5f) << "controller 1 does not pan";
    EXPECT_FLOAT_EQ(view().offset().y, 0.5f);
    frames("frame 1: pad stick 1 left 0 0");
    // At 0.1 per second (0.07 on each axis of a diagonal) an edge is at
    // most 15 s away: 16 s of each direction.
    for (const char* stick : {"1 1", "-1 -1", "1 -1"}) {
        SCOPED_TRACE(stick);
        frames(std::string("frame 1: pad stick 0 left ") + stick, 960);
        const Kiv::Math::Vector2 at = view().offset();
        EXPECT_TRUE(at.x >= 0.0f && at.x <= 1.0f && at.y >= 0.0f && at.y <= 1.0f) << at.x << ", " << at.y;
        EXPECT_TRUE(at.x == 0.0f || at.x == 1.0f) << "held at the edge: " << at.x;
    }
    EXPECT_FLOAT_EQ(view().image()->mAnchor.x, view().offset().x);
    EXPECT_FLOAT_EQ(view().image()->mAnchor.y, view().offset().y);
}

TEST_F(ImageViewerTest, TheControlsFadeAfterTheDelayAndComeBackOnInput)
{
    frames("frame 1: pad connect 0 \"Xbox One\" Microsoft");
    frames("", 150); // 2.5 s
    EXPECT_GT(view().fadeTimer(), 0.0f);
    frames("", 60);
    EXPECT_FLOAT_EQ(view().fadeTimer(), 0.0f) << "faded after the delay";
    frames("frame 1: pad press 0 buttonA 1");
    EXPECT_GT(view().fadeTimer(), view().fadeDelay() - 0.05f) << "controller input brings them back";
    frames("frame 1: pad press 0 buttonA 0", 200);
    EXPECT_FLOAT_EQ(view().fadeTimer(), 0.0f);
    view().onAction(action("4"));
    EXPECT_FLOAT_EQ(view().fadeTimer(), view().fadeDelay()) << "a console-bar action too";
}

TEST_F(ImageViewerTest, ThePageSoundPlaysOncePerPressOfAnyController)
{
    frames("frame 1: pad connect 0 \"Xbox One\" Microsoft\nframe 1: pad connect 1 \"Xbox One\" Microsoft");
    const uint32_t before = view().soundsPlayed();
    frames("frame 1: pad trigger 1 right 1", 30);
    EXPECT_EQ(view().soundsPlayed(), before + 1) << "held, it plays once";
    frames("frame 1: pad trigger 1 right 0", 5);
    frames("frame 1: pad press 0 leftShoulder 1", 5);
    frames("frame 1: pad press 0 leftShoulder 0", 5);
    EXPECT_EQ(view().soundsPlayed(), before + 2);
}

} // namespace
} // namespace Kiv::Solvane
