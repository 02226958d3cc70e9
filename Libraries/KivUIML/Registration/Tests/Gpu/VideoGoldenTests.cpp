// A markup video drawn on the Metal stand-in: a frame of the colour-coded
// test clip in a COVER node with a background tint (set through its
// binding), beside a started waiting symbol of the built-in theme. One
// golden, byte for byte, whatever the number of rasteriser threads.
#include "KivBase/Strings/String.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivComposite/Video/VideoPlayback.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUI/Controls/VideoPlaybackNode.h"
#include "KivUI/Controls/WaitingSymbol.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivVFS/FileSystem.h"
#include "Platform/AVFoundation/AVPlayer.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/RenderHarness.h"
#include "Testing/TempDir.h"
#include "Testing/VideoWriter.h"

#include "KivUIML/Registration/Tests/Gpu/ThemedHarnessTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;

constexpr const char* kClipUrl = "build://Videos/Golden.mp4";
constexpr uint32_t kShownFrame = 12;

const char* const kPage =
    "<LayoutNode><BoxLayout Direction=\"LEFT_TO_RIGHT\" Spacing=\"8\" Padding=\"8,8,8,8\">"
    "<VideoPlaybackNode Name=\"Clip\" Width=\"140\" Height=\"140\" Source=\"build://Videos/Golden.mp4\" "
    "Playing=\"true\" ResizeMode=\"COVER\" BackgroundTint=\"{Binding Path=Backdrop}\"/>"
    "<WaitingSymbol Name=\"Busy\" Started=\"true\" Width=\"300\" Height=\"60\"/>"
    "</BoxLayout></LayoutNode>";

double gClock = 0.0;
double clock() { return gClock; }

class VideoGoldenTest : public Kiv::Testing::ThemedHarnessTest {
protected:
    // The clip under "build" before the theme's assets look for a file
    // system, so they keep to it.
    void SetUp() override
    {
        Kiv::Testing::VideoSpec spec;
        spec.mWidth = 64;
        spec.mHeight = 36;
        spec.mFrames = 30;
        spec.mToneLevel = 0.0f;
        const std::string clip = Kiv::Testing::writeTestVideo(spec, mDir.file("scratch.mp4"));
        ASSERT_FALSE(clip.empty());
        Kiv::VFS::createFileSystem(false);
        C::createFontManager();
        ASSERT_TRUE(Kiv::VFS::mount("build", mDir.path().c_str(), false));
        ASSERT_TRUE(Kiv::Testing::FontDocumentWriter::putHashed(mDir.path(), kClipUrl, clip));
        Kiv::Platform::setAVPlayerClock(&clock);
        gClock = 100.0;
        ThemedHarnessTest::SetUp();
        if (HasFatalFailure())
            return;
        mpView = std::make_unique<ViewController>();
    }
    void TearDown() override
    {
        if (mpView) {
            if (C::LayoutNode* view = mpView->getView())
                view->removeFromParent(false);
            mpView->instantiate(nullptr);
        }
        mpView.reset();
        ThemedHarnessTest::TearDown();
        Kiv::Platform::setAVPlayerClock(nullptr);
        C::GlyphAtlas::destroy();
        C::destroyFontManager();
        Kiv::VFS::destroyFileSystem();
    }

    Kiv::Testing::TempDir mDir;
    std::unique_ptr<ViewController> mpView;
    // Owns the page's elements; goes after the view.
    UIMLDocument mPageDocument;
};

TEST_F(VideoGoldenTest, AClipFrameCoveringItsNodeBesideAWaitingSymbol)
{
    UIMLTextDataLoader reader;
    const std::string xml = kPage;
    mPageDocument.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    ASSERT_NE(mPageDocument.mpRoot, nullptr);
    mpView->getView()->setSize(480.0f, 256.0f);
    mpView->getView()->setPosition({0.0f, 0.0f});
    mpHarness->add(*mpView->getView());
    mpView->instantiate(&mPageDocument);
    auto* video = dynamic_cast<VideoPlaybackNode*>(mpView->findInstanceNode("Clip"));
    ASSERT_NE(video, nullptr);
    ASSERT_NE(dynamic_cast<WaitingSymbol*>(mpView->findInstanceNode("Busy")), nullptr);
    const Kiv::Base::String backdrop = "#204080";
    mpView->setValue("Backdrop", &backdrop, Kiv::RTTI::typeOf<Kiv::Base::String>());

    // Without a host main queue the decode runs at once; the clip's frames
    // come 1/30 s apart on the player's clock.
    for (uint32_t frame = 0; frame < kShownFrame; ++frame) {
        gClock += 1.0 / 30.0;
        mpHarness->step(1, 30.0f);
    }
    ASSERT_NE(video->video().getPlayer(), nullptr);
    EXPECT_FALSE(video->video().getPlayer()->isPlaybackFinished());
    const Kiv::Testing::RgbaImage image = mpHarness->snapshot();
    ASSERT_FALSE(image.rgba.empty());
    // The node's centre (the box's padding, then 140 x 140 centred on the
    // 256 high row) shows the frame's colour, after the encoder's rounding.
    uint8_t rgb[3];
    Kiv::Testing::videoFrameColour(kShownFrame, rgb);
    const uint8_t* centre = &image.rgba[(size_t(128) * image.width + 82) * 4];
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(centre[c], rgb[c], 6) << "channel " << c;
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "uiml/video", true), "");
}

} // namespace
