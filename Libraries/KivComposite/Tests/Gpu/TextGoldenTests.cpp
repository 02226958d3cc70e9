// The label sheet drawn through the Metal stand-in and read back: shadow,
// outline, a markup word, justified and right-aligned paragraphs, an Arabic
// line of the bitmap set, mirrored and rotated images and saturation 0
// against 255; and one exact text pixel.
#include "../TextFixture.h"

#include "KivBase/Loc/Language.h"
#include "KivBase/Tasks/Task.h"
#include "KivBase/Tasks/TaskContext.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Image/ImageNode.h"
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Text/FontSet.h"
#include "KivComposite/Text/TextNode.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/ResourceBuffer.h"
#include "KivRasterizer/ResourceLoaders.h"
#include "KivVFS/UrlText.h"
#include "Testing/AtlasWriter.h"
#include "Testing/CompositeFrame.h"
#include "Testing/RenderHarness.h"
#include "Testing/TextureFileLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Composite;
using Kiv::Base::Task;
using Kiv::Base::TaskHandle;
using Kiv::Composite::Testing::TextTest;
using Kiv::Composite::Testing::wide;
using Kiv::Rasterizer::ResourceManager;

constexpr uint32_t kWidth = 512;
constexpr uint32_t kHeight = 256;
constexpr const char* kPicture = "build://UI/Picture.tex";

constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

using MemoryTextures = Kiv::Testing::TextureFileLoader;

// 64 x 64 quadrants: red, green / blue, yellow, with a white square in the
// top-left corner.
std::vector<uint8_t> quadrants()
{
    std::vector<uint8_t> pixels;
    for (uint32_t y = 0; y < 64; ++y) {
        for (uint32_t x = 0; x < 64; ++x) {
            uint32_t colour = y < 32 ? (x < 32 ? rgba(220, 30, 30, 255) : rgba(30, 200, 30, 255))
                                     : (x < 32 ? rgba(30, 60, 220, 255) : rgba(230, 210, 20, 255));
            // The white corner marks which way up the picture is, so mirroring and rotation show
            // in the golden image.
            if (x < 12 && y < 12)
                colour = rgba(255, 255, 255, 255);
            for (int i = 0; i < 4; ++i)
                pixels.push_back(uint8_t(colour >> (8 * i)));
        }
    }
    return pixels;
}

// Adds a GPU harness, a composite frame and an image loader to the text fixture, so that labels
// and images can share one screen.
class TextGoldenTest : public TextTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.ok());
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        // The text fixture brings up the file system that the composite frame's fonts are read
        // from, so it has to come first and, in TearDown, go after the frame.
        TextTest::SetUp();
        // The scene graph's own font manager and glyph atlas, over the
        // fixture's file system.
        mpFrame = std::make_unique<Kiv::Testing::CompositeFrame>();
        setScreenSize(float(kWidth), float(kHeight));
        setDesignSize(float(kWidth), float(kHeight));
        mScreen.setSize(float(kWidth), float(kHeight));
        mScreen.setOwnPass(true);
        Kiv::Base::String packed;
        Kiv::VFS::hashedPath(kPicture, packed);
        // Two entries share the texture: "all" is the whole picture and "left" its red and blue
        // half, 32 x 64.
        mTextures.mFiles[packed.c_str()] =
            Kiv::Testing::atlasTexture(64, 64, {{"all", 0, 0, 64, 64}, {"left", 0, 0, 32, 64}}, quadrants());
        manager().reset();
        manager().setLoader(&mTextures);
    }
    void TearDown() override
    {
        // Nodes leave the tree before they are destroyed, and they are gone before the manager,
        // the frame and the fonts are taken down.
        for (auto it = mNodes.rbegin(); it != mNodes.rend(); ++it)
            (*it)->detach(false, false);
        mNodes.clear();
        manager().reset();
        manager().setLoader(nullptr);
        mpFrame.reset();
        TextTest::TearDown();
        Kiv::Base::TaskSystem::destroy();
    }
    static ResourceManager& manager() { return *ResourceManager::getInstance(); }

    template <typename T>
    T* add(float x, float y)
    {
        auto node = std::make_unique<T>();
        node->setPosition({x, y});
        node->attachTo(&mScreen, true);
        mNodes.push_back(std::move(node));
        return static_cast<T*>(mNodes.back().get());
    }
    // The text is widened from a plain string, so the Arabic label starts empty and gets its code
    // units separately.
    TextNode* label(uint8_t font, float x, float y, const char* text, uint32_t colour = 0xFFFFFFFFu)
    {
        TextNode* node = add<TextNode>(x, y);
        node->setFontAndColor(font, colour);
        node->setText(wide(text));
        return node;
    }
    ImageNode* image(ImageNode* node, const char* entry)
    {
        node->setImage(kPicture, entry);
        return node;
    }
    // Frames with the glyph atlas's upload at the front of each.
    Kiv::Testing::RgbaImage draw(uint32_t frames = 3)
    {
        static const float kBackground[4] = {0.12f, 0.14f, 0.2f, 1.0f};
        Kiv::Rasterizer::RenderFrame& frame = mpFrame->frame();
        for (uint32_t index = 0; index < frames; ++index) {
            mHarness.beginFrame();
            // The target, camera and clear task live on the stack for one pass of the loop. The
            // frame is executed before they go out of scope.
            Kiv::Rasterizer::PassTarget target(0, 0, uint16_t(kWidth), uint16_t(kHeight));
            Kiv::Rasterizer::RenderCamera camera;
            Kiv::Rasterizer::TargetTask clear("clear", &target, &camera);
            clear.setClearColor(kBackground[0], kBackground[1], kBackground[2], kBackground[3]);
            Kiv::Rasterizer::RenderFrame::addTask(*frame.newCommandList(false), clear, false);
            // Recording comes before the atlas is prepared and flushed, so glyphs requested by
            // then are part of this frame's upload.
            mScreen.recordRenderTasks(&frame);
            GlyphAtlas::prepare();
            GlyphAtlas::flush(frame);
            frame.prepare();
            frame.execute();
            mHarness.endFrame();
        }
        // What the harness presented last, after the final endFrame.
        return mHarness.presented();
    }

    Kiv::Testing::RenderHarness mHarness{kWidth, kHeight};
    std::unique_ptr<Kiv::Testing::CompositeFrame> mpFrame;
    ScreenNode mScreen;
    MemoryTextures mTextures;
    std::vector<std::unique_ptr<Node>> mNodes;
};

TEST_F(TextGoldenTest, LabelSheet)
{
    const uint8_t large = sansSet(24, "build://UI/Large.font");
    const uint8_t body = sansSet(13, "build://UI/Body.font");
    const uint8_t fixed = fixedSet();
    // A set that failed to load would leave its labels without glyphs, so the test stops here and
    // not at a puzzling image difference.
    ASSERT_NE(large, kNoFontSet);
    ASSERT_NE(body, kNoFontSet);
    ASSERT_NE(fixed, kNoFontSet);
    // The bitmap set's glyphs are solid boxes of the white texture.
    getFontSet(fixed)->mFaces[0].mpInstance->mpFace->mpTexture = Kiv::Rasterizer::Backend::getBuiltinTexture(0);

    TextNode* shadowed = label(large, 8, 6, "Shadow");
    shadowed->setShadow(true);
    shadowed->setShadowOffset(2, 2);
    TextNode* outlined = label(large, 130, 6, "Outline", rgba(250, 220, 60, 255));
    outlined->setFakeOutline(true);
    outlined->setShadowColor(rgba(120, 0, 60, 255));
    // The label receives {255,0,0,255}red{\}: the first braces set a colour and the second end it,
    // so just one word turns red.
    label(large, 260, 6, "A {255,0,0,255}red{\\} word");

    const char* paragraph = "The quick brown fox jumps over the lazy dog and keeps on running far away.";
    // Both paragraphs have the same text, font and wrap width, so they differ in alignment and
    // colour. The columns run from 8 to 244 and from 264 to 500, inside the 512 pixels.
    TextNode* justified = label(body, 8, 44, paragraph);
    justified->setWordWrap(true);
    justified->setWrapWidth(236.0f);
    justified->setAlignment(TextLayout::JUSTIFIED);
    TextNode* right = label(body, 264, 44, paragraph, rgba(180, 230, 255, 255));
    right->setWordWrap(true);
    right->setWrapWidth(236.0f);
    right->setAlignment(TextLayout::RIGHT);

    // Arabic is shaped (broken from the end and aligned right) while it is
    // the language; the other texts keep left-to-right.
    TextNode* arabic = label(fixed, 8, 110, "", rgba(120, 255, 160, 255));
    // Four words of two, two, three and two letters, with spaces between them as places to break
    // at the wrap width of 80.
    arabic->setText(Kiv::Composite::Testing::wideUnits({0x0627, 0x0628, 0x0020, 0x062A, 0x0627, 0x0020, 0x0628,
                                                         0x0628, 0x062A, 0x0020, 0x0627, 0x0628}));
    arabic->setWordWrap(true);
    arabic->setWrapWidth(80.0f);
    Kiv::Base::setLanguage(0);
    // Asking for the size makes the layout run now, while the language is still Arabic. Left until
    // draw(), it would run after the switch back to English.
    arabic->getTextSize();
    Kiv::Base::setLanguage(Kiv::Base::kLanguageEnglish);

    image(add<ImageNode>(8, 176), "all");
    ImageNode* mirrored = image(add<ImageNode>(88, 176), "all");
    // Mirroring both ways equals a half turn, so the white corner ends up at the bottom right.
    mirrored->mTexture.mFlags |= TextureRef::kMirrorHorizontal | TextureRef::kMirrorVertical;
    RotatedImageNode* rotated = add<RotatedImageNode>(176, 176);
    image(rotated, "all");
    // Thirty degrees.
    rotated->setRotation(float(M_PI) / 6.0f);
    ImageNode* grey = image(add<ImageNode>(272, 176), "all");
    // This image and the next use the same shader and differ in saturation alone, at the two ends
    // of its range.
    grey->setShaderNumber(SHADER_TEXTURE_SAT);
    grey->setSaturation(0);
    ImageNode* colourful = image(add<ImageNode>(352, 176), "all");
    colourful->setShaderNumber(SHADER_TEXTURE_SAT);
    colourful->setSaturation(255);
    ImageNode* half = image(add<ImageNode>(432, 176), "left");
    half->setColor(rgba(255, 255, 255, 255));

    draw();
    EXPECT_EQ(mHarness.matchPresented("composite/label-sheet"), "");
}

TEST_F(TextGoldenTest, AFullyCoveredWhiteTextPixelIsWhite)
{
    // At size 64 the stem is wide enough for a pixel in its middle to be covered completely, with
    // no softened edge.
    const uint8_t font = sansSet(64, "build://UI/Big.font");
    ASSERT_NE(font, kNoFontSet);
    TextNode* node = label(font, 100, 40, "I");
    const Kiv::Testing::RgbaImage image = draw();
    // The middle of the stem: the glyph box's centre.
    TextLayout& layout = node->layout();
    // Brings the layout up to date before its glyphs are read.
    layout.update();
    ASSERT_EQ(layout.glyphCount(), 1u);
    FontSet* set = getFontSet(font);
    const Glyph* glyph = set->getGlyph(layout.glyphs()[0].mGlyph);
    ASSERT_NE(glyph, nullptr);
    // The label's y is the top of the line, and the baseline lies one ascent below it.
    const float baseline = 40.0f + set->mAscent;
    const uint32_t x = uint32_t(100.0f + glyph->mOffsetX + glyph->mWidth * 0.5f);
    // mOffsetY is measured upwards from the baseline and screen y grows downwards, so it is
    // subtracted to reach the top of the box. With a baseline of 100, an offset of 46 and a height
    // of 46, the row is 100 - 46 + 23 = 77.
    const uint32_t y = uint32_t(baseline - glyph->mOffsetY + glyph->mHeight * 0.5f);
    const uint8_t* pixel = &image.rgba[(size_t(y) * image.width + x) * 4];
    // White text over the dark clear colour gives 255 only if coverage and colour both come
    // through at full strength.
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[2], 255);
    // Outside the glyph the clear colour stays.
    const uint8_t* outside = &image.rgba[(size_t(y) * image.width + 20) * 4];
    // The probe is 80 pixels left of the label. The clear colour's red is 0.12, about 31 of 255,
    // so 64 leaves a margin and still rules out any strong text coverage.
    EXPECT_LT(outside[0], 64);
}

} // namespace
