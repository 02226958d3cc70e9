// The shipped loading screen drawn on the Metal stand-in from the data this
// build packed: its layout, the loading bar's style and pictures from the
// application document, and the game's fonts, with its texts and a tip
// pushed by the in-game loading screen, the bar's slow fill started half
// way, at a fixed clock. One golden, byte for byte, whatever the number of
// rasteriser threads.
#include "Client/Flows/InGame/LoadingScreenVC.h"
#include "Client/Models/LoadingTipModel.h"
#include "Client/Models/ProgressionModel.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Math/Random.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivUI/Controls/ProgressBar.h"
#include "KivVFS/FileSystem.h"
#include "Testing/RenderHarness.h"
#include "Testing/Scenarios/SplashScreens.h"
#include "Testing/StringsWriter.h"
#include "Testing/UiHarness.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;

const LoadingTip kTip[] = {{"tip_golden", false, 0, 0.0f, false, 0}};

// A draw whose share is 0.45: the bar starts at 0.5.
int halfDraw() { return int(7549747u << 8); }

TEST(SplashLoadingGoldenTest, TheShippedLoadingScreenWithItsBarHalfFilled)
{
    ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
    {
        Kiv::Testing::UiHarness harness(512, 256, true);
        ASSERT_TRUE(harness.ok());
        Kiv::VFS::createFileSystem(false);
        C::createFontManager();
        Kiv::Testing::UserSettingsFile user;
        {
            Kiv::Testing::SplashScreens screens;
            ASSERT_TRUE(screens.ok());
            screens.serve(*harness.textures());
            Kiv::Base::Localization::init();
            const std::string texts = Kiv::Testing::stringsRecord("#43B010F4", "Loading...") +
                                      Kiv::Testing::stringsRecord("#3D985356", "Demo station") +
                                      Kiv::Testing::stringsRecord("tip_golden", "Tip: keep moving.");
            Kiv::Base::Localization::loadTable("golden", texts.data(), uint32_t(texts.size()), false);
            Kiv::Base::Localization::setDefaultTable("golden");
            ProgressionModel::create();
            LoadingTipModel::create(kTip, 1);
            Kiv::Base::setRandomSource(&halfDraw);
            {
                LoadingScreenVC screen;
                ASSERT_NE(screen.document(), nullptr);
                harness.host(*screen.getView());
                screen.refresh(true);
                auto* bar = dynamic_cast<Kiv::UI::ProgressBar*>(
                    Kiv::UI::ViewController::triggerNamed(screen.getView(), LoadingScreenVC::kProgressBar));
                ASSERT_NE(bar, nullptr);
                EXPECT_NEAR(bar->progress(), 0.5f, 1e-6f);
                harness.step(2, 60.0f);
                const Kiv::Testing::RgbaImage image = harness.snapshot();
                ASSERT_FALSE(image.rgba.empty());
                EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "ui/splash-loading", true), "");
                harness.unhost(*screen.getView());
            }
            Kiv::Base::setRandomSource(nullptr);
            LoadingTipModel::destroy();
            ProgressionModel::destroy();
            Kiv::Base::Localization::shutdown();
        }
        C::GlyphAtlas::destroy();
        C::destroyFontManager();
        Kiv::VFS::destroyFileSystem();
    }
    Kiv::Base::TaskSystem::destroy();
}

} // namespace
} // namespace Kiv::Solvane
