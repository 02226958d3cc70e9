// The shipped splash screens drawn on the Metal stand-in from the data this
// build packed, each one golden, byte for byte, whatever the number of
// rasteriser threads:
// - the loading screen: its layout, the loading bar's style and pictures
//   from the application document, and the game's fonts, with its texts
//   and a tip pushed by the in-game loading screen, the bar's slow fill
//   started half way, at a fixed clock;
// - the video screen playing the maker's logo clip at its frame 12, the
//   picture's colour within 3 levels of the clip's source.
#include "Client/Flows/InGame/LoadingScreenVC.h"
#include "Client/Models/LoadingTips.h"
#include "Client/Models/ProgressionModel.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Math/Random.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivUI/Controls/ProgressBar.h"
#include "KivUI/Controls/VideoPlaybackNode.h"
#include "KivUIML/Elements/FindMember.h"
#include "KivVFS/FileSystem.h"
#include "Testing/DesignPoolScope.h"
#include "Testing/LoadingTipsImage.h"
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


// A presentation draw whose share is 0.45: the bar starts at 0.5.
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
            Kiv::Testing::DesignPoolScope pools;
            ASSERT_TRUE(pools.ready());
            Kiv::Testing::DesignImage tips;
            Kiv::Testing::addLoadingTips(tips, {{"tip_golden"}});
            ASSERT_TRUE(tips.load());
            LoadingTips::create();
            Kiv::Base::setPresentationRandomSource(&halfDraw);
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
            Kiv::Base::setPresentationRandomSource(nullptr);
            LoadingTips::destroy();
            ProgressionModel::destroy();
            Kiv::Base::Localization::shutdown();
        }
        C::GlyphAtlas::destroy();
        C::destroyFontManager();
        Kiv::VFS::destroyFileSystem();
    }
    Kiv::Base::TaskSystem::destroy();
}

TEST(SplashVideoGoldenTest, TheVideoScreenAtFrame12OfTheLogoClip)
{
    ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
    {
        Kiv::Testing::UiHarness harness(512, 256, true);
        ASSERT_TRUE(harness.ok());
        Kiv::VFS::createFileSystem(false);
        Kiv::Testing::UserSettingsFile user;
        {
            Kiv::Testing::SplashScreens screens;
            ASSERT_TRUE(screens.ok());
            {
                Kiv::UI::ViewController view;
                view.setLayout("build://UI/Layouts/Splash/VideoScreen.xaml");
                ASSERT_NE(view.document(), nullptr);
                harness.host(*view.getView());
                auto* video = dynamic_cast<Kiv::UI::VideoPlaybackNode*>(
                    Kiv::UI::findMemberByHash(view.getView(), Kiv::Base::hashFnv1a("Video")));
                ASSERT_NE(video, nullptr);
                video->setSource("build://Videos/KIV_AnimatedLogo_Final_Apr_2024.mp4");
                video->play();
                // Twelve frames of the 30 fps clip.
                for (int frame = 0; frame < 12; ++frame) {
                    screens.advance(1.0 / 30.0);
                    harness.step(1, 30.0f);
                }
                EXPECT_GE(video->video().getFrameCounter(), 1u);
                const Kiv::Testing::RgbaImage image = harness.snapshot();
                ASSERT_FALSE(image.rgba.empty());
                // The picture's centre: the clip's colour, 240 240 240.
                const size_t centre = (size_t(image.height / 2) * image.width + image.width / 2) * 4;
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(int(image.rgba[centre + size_t(c)]), 240, 3) << c;
                EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "ui/splash-video", true), "");
                harness.unhost(*view.getView());
            }
        }
        Kiv::VFS::destroyFileSystem();
    }
    Kiv::Base::TaskSystem::destroy();
}

} // namespace
} // namespace Kiv::Solvane
