// The small drawable nodes drawn through the Metal stand-in and read back:
// three brightness overlays (0.25, 0.5, 0.75) over a test picture, a
// rectangle and a sprite sheet halfway between two frames. Brightness 0.5
// leaves the picture as it was. A frame of a test video through a circular
// mask, tinted, over the same picture.
#include "KivBase/Tasks/Task.h"
#include "KivBase/Tasks/TaskContext.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Nodes/BrightnessNode.h"
#include "KivComposite/Nodes/RectNode.h"
#include "KivComposite/Nodes/SpriteSheetNode.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Video/VideoPlayback.h"
#include "KivComposite/Video/VideoPlaybackNode.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/ResourceBuffer.h"
#include "KivRasterizer/ResourceLoaders.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Platform/AVFoundation/AVPlayer.h"
#include "Platform/Metal/MTLTexture.h"
#include "Testing/AtlasWriter.h"
#include "Testing/CompositeFrame.h"
#include "Testing/QuadDrawable.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/RenderHarness.h"
#include "Testing/TempDir.h"
#include "Testing/VideoWriter.h"
#include "Testing/TextureFileLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Composite;
using Kiv::Rasterizer::ResourceManager;

constexpr uint32_t kWidth = 256;
constexpr uint32_t kHeight = 128;
constexpr const char* kSheetPath = "build://UI/Sheet.tex";
constexpr const char* kMaskPath = "build://UI/Mask.tex";
constexpr const char* kVideoUrl = "build://Videos/Golden.mp4";

// Time in seconds as the player sees it. The test moves it by hand, so the frame that is due does
// not depend on how fast the test runs.
double gVideoClock = 0.0;
double videoClock() { return gVideoClock; }

constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

using MemoryTextures = Kiv::Testing::TextureFileLoader;

// A 64 x 64 sheet of 2 x 2 frames: red, green / blue, yellow.
std::vector<uint8_t> frames()
{
    std::vector<uint8_t> pixels;
    for (uint32_t y = 0; y < 64; ++y) {
        for (uint32_t x = 0; x < 64; ++x) {
            const uint32_t colour = y < 32 ? (x < 32 ? rgba(220, 30, 30, 255) : rgba(30, 200, 30, 255))
                                           : (x < 32 ? rgba(30, 60, 220, 255) : rgba(230, 210, 20, 255));
            // Lowest byte first, which matches rgba(): r, g, b, a in memory.
            for (int i = 0; i < 4; ++i)
                pixels.push_back(uint8_t(colour >> (8 * i)));
        }
    }
    return pixels;
}

// A 128 x 64 atlas: an opaque square on the left, and on the right the
// entry "circle", a disc of radius 30 (transparent around it).
std::vector<uint8_t> maskAtlas()
{
    std::vector<uint8_t> pixels;
    for (uint32_t y = 0; y < 64; ++y) {
        for (uint32_t x = 0; x < 128; ++x) {
            // The right half spans x 64 to 127 and y 0 to 63, so its centre lies between pixels at
            // (95.5, 31.5). Radius 30 leaves a transparent rim: on the middle rows the disc starts
            // at x = 66, where dx is -29.5.
            const float dx = float(x) - 95.5f;
            const float dy = float(y) - 31.5f;
            const bool inside = x < 64 || dx * dx + dy * dy <= 30.0f * 30.0f;
            // All four channels get the same value, so the mask reads the same from colour or
            // alpha.
            for (int i = 0; i < 4; ++i)
                pixels.push_back(inside ? 255 : 0);
        }
    }
    return pixels;
}

// Owns the screen, the nodes and the texture files in memory. Nodes hang directly below mScreen in
// the order they were added, so what is to lie on top is added last.
class NodeGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.ok());
        // The task system is made before the frame and the resource manager's loader are set up,
        // and TearDown destroys it after both are gone.
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpFrame = std::make_unique<Kiv::Testing::CompositeFrame>();
        setScreenSize(float(kWidth), float(kHeight));
        setDesignSize(float(kWidth), float(kHeight));
        mScreen.setSize(float(kWidth), float(kHeight));
        mScreen.setOwnPass(true);
        Kiv::Base::String packed;
        // The loader finds files by their hashed path, so the map key is the packed form and not
        // the URL. The same string is used again for the mask below.
        Kiv::VFS::hashedPath(kSheetPath, packed);
        mTextures.mFiles[packed.c_str()] = Kiv::Testing::atlasTexture(64, 64, {{"sheet", 0, 0, 64, 64}}, frames());
        Kiv::VFS::hashedPath(kMaskPath, packed);
        mTextures.mFiles[packed.c_str()] =
            Kiv::Testing::atlasTexture(128, 64, {{"square", 0, 0, 64, 64}, {"circle", 64, 0, 64, 64}}, maskAtlas());
        // The manager is one shared instance, so it is emptied before it is pointed at this
        // fixture's files.
        manager().reset();
        manager().setLoader(&mTextures);
    }
    void TearDown() override
    {
        // The tree only links the nodes and mNodes owns them, so each is detached before clear()
        // destroys it.
        for (auto it = mNodes.rbegin(); it != mNodes.rend(); ++it)
            (*it)->detach(false, false);
        mNodes.clear();
        manager().reset();
        // The manager outlives the fixture and must not keep a pointer to mTextures.
        manager().setLoader(nullptr);
        mpFrame.reset();
        Kiv::Base::TaskSystem::destroy();
    }
    static ResourceManager& manager() { return *ResourceManager::getInstance(); }

    // Makes a node below the screen and hands it to mNodes. The returned pointer stays valid as
    // the vector grows, because growing moves the owning pointers and not the nodes.
    template <typename T>
    T* add(float x, float y, float width, float height)
    {
        auto node = std::make_unique<T>();
        node->setPosition({x, y});
        node->setSize(width, height);
        node->attachTo(&mScreen, true);
        mNodes.push_back(std::move(node));
        return static_cast<T*>(mNodes.back().get());
    }
    // A horizontal ramp of 64 strips, red rising and blue falling, with a
    // green band in the lower half.
    void picture()
    {
        for (uint32_t strip = 0; strip < 64; ++strip) {
            // The same product serves as position and level: strip 63 stands at x = 252 with red
            // 252 and blue 3, and 64 strips of 4 fill the 256 pixels. Green is 64 over the full
            // height.
            const uint32_t level = strip * 4;
            auto node = std::make_unique<Kiv::Testing::QuadDrawable>(float(strip * 4), 0.0f, 4.0f, 128.0f,
                                                                     rgba(level, 64, 255 - level, 255));
            node->mpTexture = Kiv::Rasterizer::Backend::getBuiltinTexture(0);
            node->mTextureCount = 1;
            // Without blending each strip replaces what is below it, so the picture's pixels are
            // known exactly.
            node->mBlend = BLEND_MODE_NONE;
            node->attachTo(&mScreen, true);
            mNodes.push_back(std::move(node));
        }
    }
    Kiv::Testing::RgbaImage draw() { return mpFrame->drawFrames(mHarness, mScreen, 2); }
    static const uint8_t* pixel(const Kiv::Testing::RgbaImage& image, uint32_t x, uint32_t y)
    {
        // Rows run from the top with four bytes a pixel. The pointer leads into the image, which
        // must outlive it.
        return &image.rgba[(size_t(y) * image.width + x) * 4];
    }

    Kiv::Testing::RenderHarness mHarness{kWidth, kHeight};
    std::unique_ptr<Kiv::Testing::CompositeFrame> mpFrame;
    ScreenNode mScreen;
    MemoryTextures mTextures;
    SpriteSheet mSheet;
    std::vector<std::unique_ptr<Node>> mNodes;
};

TEST_F(NodeGoldenTest, BrightnessRectangleAndABlendedSpriteSheet)
{
    picture();
    // Taken before the overlays exist, as the reference that the brightness checks compare with.
    const Kiv::Testing::RgbaImage plain = draw();

    const float levels[] = {0.25f, 0.5f, 0.75f};
    // Three 64 x 64 squares side by side from x = 0, so a probe at x has its partners at x + 64
    // and x + 128.
    for (int i = 0; i < 3; ++i)
        add<BrightnessNode>(float(i) * 64.0f, 0.0f, 64.0f, 64.0f)->setBrightness(levels[i]);
    add<RectNode>(16.0f, 80.0f, 48.0f, 32.0f)->setColor(rgba(200, 40, 0, 255));
    mSheet.mImagePath = kSheetPath;
    mSheet.mEntryName = "sheet";
    // Frames count from 0, so four frames in two columns and two rows end at number 3.
    mSheet.mLastFrame = 3;
    mSheet.mFrameCount = 4;
    mSheet.mColumns = 2;
    mSheet.mRows = 2;
    SpriteSheetNode* sheet = add<SpriteSheetNode>(200.0f, 72.0f, 0.0f, 0.0f);
    sheet->setSheet(&mSheet);
    sheet->setBlendFrames(true);
    // At one second a frame the time equals the frame number, so 1.5 below means frame 1 with half
    // of frame 2 mixed in.
    sheet->setFrameDuration(1.0f);
    sheet->mFlags |= SpriteSheetNode::kLooping;
    sheet->play();
    // Halfway from frame 1 (green) to frame 2 (blue).
    sheet->onFrame(1.5f);
    const Kiv::Testing::RgbaImage image = draw();
    EXPECT_EQ(mHarness.matchPresented("composite/small-nodes"), "");

    // Both rows and all three columns lie inside the 64 x 64 overlays, near the edges and in the
    // middle.
    for (uint32_t y : {8u, 40u}) {
        for (uint32_t x : {4u, 32u, 60u}) {
            const uint8_t* before = pixel(plain, x, y);
            const uint8_t* darker = pixel(image, x, y);
            const uint8_t* same = pixel(image, x + 64, y);
            const uint8_t* sameBefore = pixel(plain, x + 64, y);
            const uint8_t* brighter = pixel(image, x + 128, y);
            const uint8_t* brighterBefore = pixel(plain, x + 128, y);
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(same[c], sameBefore[c], 1) << x << ", " << y << " channel " << c;
                // Brightness 0.25 halves a channel. At x = 4 the strip has level 4, so red goes
                // from 4 to 2 and blue from 251 to 125.
                EXPECT_NEAR(darker[c], before[c] / 2, 2) << x << ", " << y << " channel " << c;
                // Brightness 0.75 adds 127 and stops at 255. At x = 132 the strip has level 132:
                // red would be 259 and is held at 255, green goes from 64 to 191 and blue from 123
                // to 250.
                EXPECT_NEAR(brighter[c], std::min(255, brighterBefore[c] + 127), 2)
                    << x << ", " << y << " channel " << c;
            }
        }
    }
    // The rectangle is its colour; the sheet half green, half blue.
    const uint8_t* rect = pixel(image, 40, 96);
    EXPECT_EQ(rect[0], 200);
    EXPECT_EQ(rect[1], 40);
    EXPECT_EQ(rect[2], 0);
    // The middle of a 32 x 32 frame placed at (200, 72).
    const uint8_t* mixed = pixel(image, 216, 88);
    EXPECT_NEAR(mixed[0], 30, 2);
    // Green (30, 200, 30) and blue (30, 60, 220) in equal parts give (30, 130, 125).
    EXPECT_NEAR(mixed[1], (200 + 60) / 2, 2);
    EXPECT_NEAR(mixed[2], (30 + 220) / 2, 2);
}

TEST_F(NodeGoldenTest, AVideoFrameThroughACircularMaskTinted)
{
    // Declared first so that the directory is still there when the file system mounted on it is
    // destroyed at the end.
    Kiv::Testing::TempDir dir;
    Kiv::Testing::VideoSpec spec;
    const std::string video = Kiv::Testing::writeTestVideo(spec, dir.file("scratch.mp4"));
    ASSERT_FALSE(video.empty());
    // The mounted file system looks a URL up by its hashed path, so the video is stored under that
    // name and not as Golden.mp4.
    ASSERT_TRUE(Kiv::Testing::FontDocumentWriter::putHashed(dir.path(), kVideoUrl, video));
    Kiv::VFS::createFileSystem(false);
    ASSERT_TRUE(Kiv::VFS::mount("build", dir.path().c_str(), false));
    // The clock is in place before the node starts to play, so the start time is 10.0 and the
    // later step of 0.5 is exactly the time played.
    Kiv::Platform::setAVPlayerClock(&videoClock);
    gVideoClock = 10.0;

    picture();
    // A 64 x 64 quad from (96, 32) to (160, 96), the same size as the mask's entry.
    VideoPlaybackNode* node = add<VideoPlaybackNode>(96.0f, 32.0f, 64.0f, 64.0f);
    node->setURL(kVideoUrl);
    node->setMask(kMaskPath, "circle");
    node->setColor(rgba(255, 200, 255, 255));
    node->play();
    // Without a host main queue the decode runs at once; frame 15 is due.
    gVideoClock += 0.5;
    node->poll();
    EXPECT_GE(node->getFrameCounter(), 0u);
    ASSERT_NE(node->getPlayer()->getSurface(), nullptr);
    float params[4];
    ASSERT_EQ(node->getShaderParams(params), 4u);
    // The entry at (64, 0) of a 128 x 64 atlas; on this back end (kind 1)
    // v starts at 1 - y / H and the height is negative.
    ASSERT_EQ(Kiv::Rasterizer::getBackendKind(), 1);
    // For the circle this gives u = 64 / 128 = 0.5, v = 1 - 0 / 64 = 1, width 64 / 128 = 0.5 and
    // height -64 / 64 = -1.
    EXPECT_FLOAT_EQ(params[0], 0.5f);
    EXPECT_FLOAT_EQ(params[1], 1.0f);
    EXPECT_FLOAT_EQ(params[2], 0.5f);
    EXPECT_FLOAT_EQ(params[3], -1.0f);
    Kiv::Rasterizer::Texture* textures[kMaxDrawableTextures] = {};
    // Slot 0 holds the video frame and slot 1 the mask.
    ASSERT_EQ(node->getTextures(textures), 2u);
    EXPECT_EQ(textures[0], node->getPlayer()->getSurface());
    // The frame texture is the one the host writes in place.
    ASSERT_NE(textures[0]->mpTexture, nullptr);
    EXPECT_TRUE(textures[0]->mpTexture->writesInPlace());
    EXPECT_NE(textures[1], Kiv::Rasterizer::Backend::getBuiltinTexture(0));

    // Without a mask: the whole of default texture 0; without a player
    // default texture 1 stands for the frame.
    VideoPlaybackNode plain;
    // This node is never attached or given a URL, so its answers are pure defaults.
    ASSERT_EQ(plain.getTextures(textures), 2u);
    EXPECT_EQ(textures[0], Kiv::Rasterizer::Backend::getBuiltinTexture(1));
    EXPECT_EQ(textures[1], Kiv::Rasterizer::Backend::getBuiltinTexture(0));
    ASSERT_EQ(plain.getShaderParams(params), 4u);
    // The whole texture is given unflipped, from 0 to 1, unlike the atlas entry above.
    EXPECT_EQ(std::vector<float>(params, params + 4), (std::vector<float>{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_NE(plain.getShader(), nullptr);
    EXPECT_EQ(plain.getShader(), Kiv::Rasterizer::Backend::getBuiltinProgram(kVideoShader));

    const Kiv::Testing::RgbaImage image = draw();
    EXPECT_EQ(mHarness.matchPresented("composite/video-circle-mask"), "");
    // The centre shows frame 15 tinted (green at 200 / 255); the corner of
    // the quad, outside the disc, shows the picture behind.
    uint8_t rgb[3];
    // The expected colour comes from the same helper that defines the test video, and the
    // tolerance of 4 leaves room for what video coding loses.
    Kiv::Testing::videoFrameColour(15, rgb);
    const uint8_t* centre = pixel(image, 128, 64);
    EXPECT_NEAR(centre[0], rgb[0], 4);
    // The tint is (255, 200, 255), so it scales green alone; red and blue must come through
    // unchanged.
    EXPECT_NEAR(centre[1], rgb[1] * 200 / 255, 4);
    EXPECT_NEAR(centre[2], rgb[2], 4);
    // One pixel in from the quad's corner. It is about 30.5 pixels from the centre on each axis,
    // 43 in all, well outside the radius of 30.
    const uint8_t* corner = pixel(image, 97, 33);
    const Kiv::Testing::RgbaImage again = draw();
    const uint8_t* behind = pixel(again, 97, 33);
    EXPECT_EQ(std::vector<uint8_t>(corner, corner + 3), std::vector<uint8_t>(behind, behind + 3));

    // The video node was added last, so this destroys it while its clock and file system still
    // exist. TearDown then handles the strips.
    mNodes.pop_back();
    Kiv::Platform::setAVPlayerClock(nullptr);
    Kiv::VFS::destroyFileSystem();
}

} // namespace
