// The controller menu as the players see it, from the layout the game ships
// with its English texts, drawn on the device and compared with its golden
// byte for byte, whatever the number of rasteriser threads: two players
// joined (their slots lit, the continue prompt in the console bar), the two
// other slots waiting with their join prompts.
#include "Client/Views/Tests/Gpu/EnglishShippedStage.h"
#include "Client/App/SolvaneClientLocalization.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Views/ControllerMenu/ControllerMappingMC.h"
#include "Client/Views/ControllerMenu/ControllerMappingVC.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "Testing/RenderHarness.h"

#include <gtest/gtest.h>

#include <memory>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;

TEST(ControllerMenuGoldenTest, TwoPlayersJoinedAndTwoSlotsWaiting)
{
    Testing::EnglishShippedStage english;
    ASSERT_NO_FATAL_FAILURE(english.setUp());
    Kiv::Testing::ShippedMarkupStage& stage = english.stage();
    ASSERT_NE(InputMap::create(), nullptr);
    {
        ControllerMappingMC screen;
        screen.join(2);
        screen.join(0);
        ASSERT_TRUE(screen.canContinue());
        C::LayoutNode& node = *screen.viewNode();
        stage.place(node);

        const Kiv::Testing::RgbaImage image = stage.harness().snapshot();
        ASSERT_FALSE(image.rgba.empty());
        EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "ui/controller-menu", true), "");
        node.removeFromParent(false);
    }
    InputMap::destroy();
}

} // namespace
} // namespace Kiv::Solvane
