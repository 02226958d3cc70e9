// The picture control: construction, the flag word's setters, the aspect
// fit and layout hints, the colour in force, the draw paths and the radial
// sector.
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Image/ExternalImage.h"
#include "KivComposite/Render/VertexWriter.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/ImageRotateToAction.h"
#include "KivUI/Theme.h"
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Root/RootServices.h"
#include "Testing/ActionPoolTest.h"
#include "Testing/CompositeFrame.h"
#include "Testing/RecordingBackend.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace Kiv::UI;
using Kiv::Composite::CompositeVertex;
using Kiv::Composite::VertexWriter;
using Kiv::Math::Vector2;
using Kiv::Testing::kUiAtlas;
using Kiv::Testing::kUiAtlasSize;

// Tests the picture control mainly through the geometry it emits. drawn() lets an image write into
// a buffer of 600 vertices and cuts it to the number written, so one quad comes back as 6
// vertices, with index 0 its top-left corner and index 4 its bottom-right, and an image with
// nothing to draw as an empty vector. The fixture supplies the task system and the atlas; tests
// that need a style create the theme registry themselves and clear it again at their end.
// Ownership is checked by counting, either in the resource manager or through the release hook for
// external textures. The last suite steps the rotation action by hand with chosen time steps.
std::vector<CompositeVertex> drawn(Image& image)
{
    std::vector<CompositeVertex> vertices(600);
    VertexWriter writer{vertices.data(), 0, 600};
    image.emitVertices(writer);
    vertices.resize(writer.mWritten);
    return vertices;
}

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpTextures = std::make_unique<Kiv::Testing::UiAtlasTextures>();
    }
    void TearDown() override
    {
        // Reset by hand, because the member's own destructor would run only after the task system
        // has been destroyed.
        mpTextures.reset();
        Kiv::Base::TaskSystem::destroy();
    }

    // Constructed with the fixture, so it already exists when SetUp creates the atlas textures and
    // is still there when TearDown drops them.
    Kiv::Testing::RecordingBackend mBackend;
    std::unique_ptr<Kiv::Testing::UiAtlasTextures> mpTextures;
};

TEST_F(ImageTest, ConstructionAndTheFlagWord)
{
    Image image;
    EXPECT_EQ(image.getSize().x, 50.0f);
    EXPECT_EQ(image.getSize().y, 50.0f);
    EXPECT_EQ(image.getLayoutFlags(), 0x1800u);
    // The low byte of the word is the saturation, so a new image starts at full saturation, 0xff.
    EXPECT_EQ(image.mFlags, 0x8026ffu);
    EXPECT_EQ(image.defaultStyleId(), 0xb35135fau);
    EXPECT_EQ(image.getBlendMode(), Kiv::Composite::BLEND_MODE_PREMULT);
    EXPECT_TRUE(drawn(image).empty()) << "no picture draws nothing";
    EXPECT_EQ(image.naturalSize().mWidth, 0u);

    struct Case {
        const char* mpName;
        float mSaturation;
        uint32_t mByte;
    };
    // The byte is the saturation times 255, rounded: 0.5 gives 127.5 and so 128. Unclamped, 2.0
    // would give 510, which needs a ninth bit and would spill into the neighbouring flags.
    // Not-a-number has to be caught before the conversion, since turning it into an integer is
    // undefined in C++.
    const Case cases[] = {{"half", 0.5f, 128}, {"none", 0.0f, 0}, {"above 1 stays in its byte", 2.0f, 255},
                          {"below 0", -1.0f, 0}, {"not a number", std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        Image saturated;
        // Set before the saturation, because setSaturation also switches the shader and must leave
        // the blend mode as it was.
        saturated.setBlendMode(Kiv::Composite::BLEND_MODE_SCREEN);
        saturated.setSaturation(c.mSaturation);
        EXPECT_EQ(saturated.mFlags & 0xffu, c.mByte) << c.mpName;
        EXPECT_EQ(saturated.shaderId(), Image::kShaderSaturation) << c.mpName;
        EXPECT_EQ(saturated.getBlendMode(), Kiv::Composite::BLEND_MODE_SCREEN) << c.mpName;
        // Starts outside the valid range, so a getter that writes nothing fails the comparison.
        // What comes back is the stored byte and not the value set: 0.5 returns as 128 / 255,
        // about 0.502.
        float out = -1.0f;
        EXPECT_TRUE(saturated.getSaturation(out));
        EXPECT_FLOAT_EQ(out, float(c.mByte) / 255.0f) << c.mpName;
    }
    Image flags;
    // 0x25 is binary 100101; its low five bits, 00101, are 5, and the sixth bit must not reach the
    // rest of the flag word.
    flags.setShader(0x25);
    EXPECT_EQ(flags.shaderId(), 5u) << "five bits";
    flags.setFlipH(true);
    flags.setWindingRange(0.25f, 0.5f);
    // Both bits are tested together, since each setter must leave the other's bit alone.
    EXPECT_EQ(flags.mFlags & (Image::kFlagFlipH | Image::kFlagWinding), Image::kFlagFlipH | Image::kFlagWinding);
    // The setter takes degrees and the field holds radians: 90 becomes half of pi.
    flags.setRotation(90.0f);
    EXPECT_FLOAT_EQ(flags.mRotation, 1.5707963f);
}

TEST_F(ImageTest, ContainKeepsTheAspectAndAnswersTheHints)
{
    // "trail" is 8 x 16: aspect 0.5.
    struct Case {
        const char* mpName;
        uint32_t mMode;
        Vector2 mSetTo;
        Vector2 mExpected;
        // The hints expected for an input of 100; -1 means the mode has no wish of its own.
        int32_t mHeightFor100, mWidthFor100;
    };
    // Contain shrinks the side that is too long. In 100 x 100 the height binds and the width
    // becomes 100 * 0.5 = 50; in 100 x 400 the width binds and the height becomes 100 / 0.5 = 200.
    // A width of 0.2 is left as it was set. The hints use the same ratio: 100 / 0.5 = 200 for the
    // height and 100 * 0.5 = 50 for the width.
    const Case cases[] = {
        {"contain: taller than wide", ImageStyle::CONTAIN, {100, 100}, {50, 100}, 200, 50},
        {"contain: a wide box", ImageStyle::CONTAIN, {100, 400}, {100, 200}, 200, 50},
        {"contain: width under 0.25 never fits", ImageStyle::CONTAIN, {0.2f, 100}, {0.2f, 100}, 200, 50},
        {"fixed stays", ImageStyle::FIXED, {100, 100}, {100, 100}, -1, -1},
        {"stretch stays", ImageStyle::STRETCH, {100, 100}, {100, 100}, -1, -1},
    };
    for (const Case& c : cases) {
        Image image;
        // The mode and the picture are in place before setSize, which fits the size it is given by
        // both.
        image.setResizeMode(c.mMode);
        image.setImage(kUiAtlas, "trail");
        // An image without content has aspect 1, so a failed load would make the contain cases
        // measure something else.
        ASSERT_TRUE(image.asset() && image.asset()->hasContent());
        image.setSize(c.mSetTo.x, c.mSetTo.y);
        EXPECT_FLOAT_EQ(image.getSize().x, c.mExpected.x) << c.mpName;
        EXPECT_FLOAT_EQ(image.getSize().y, c.mExpected.y) << c.mpName;
        EXPECT_EQ(image.heightForWidth(100), c.mHeightFor100) << c.mpName;
        EXPECT_EQ(image.widthForHeight(100), c.mWidthFor100) << c.mpName;
    }
    // The hints saturate instead of overflowing; without a picture the
    // aspect is 1.
    Image image;
    image.setResizeMode(ImageStyle::CONTAIN);
    EXPECT_EQ(image.heightForWidth(100), 100);
    image.setImage(kUiAtlas, "trail");
    // Divided by the aspect of 0.5 the limit doubles and no longer fits 32 bits, so the answer
    // stays at the limit; the next line checks the same for the negative end.
    EXPECT_EQ(image.heightForWidth(std::numeric_limits<int32_t>::max()), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(image.heightForWidth(std::numeric_limits<int32_t>::min()), std::numeric_limits<int32_t>::min());
}

TEST_F(ImageTest, PicturesSizesAndColours)
{
    struct Case {
        const char* mpName;
        int mKind; // 0 quad, 1 horizontal three-slice, 2 vertical, 3 nine-slice
        const char* mpRegion;
        bool mbContent;
        uint32_t mWidth, mHeight;
    };
    // The three icon regions side by side add up to 48 x 16, and the vertical slice reports that
    // size too. One missing region leaves the whole nine-slice without content, the same result as
    // an unknown name.
    const Case cases[] = {
        {"one region", 0, "plaque", true, 32, 32},
        {"horizontal three-slice of icon0 to icon2", 1, "icon", true, 48, 16},
        {"vertical three-slice: the same natural size", 2, "icon", true, 48, 16},
        {"a nine-slice without regions 3 to 8", 3, "icon", false, 0, 0},
        {"an unknown region", 0, "nothing", false, 0, 0},
    };
    for (const Case& c : cases) {
        Image image;
        if (c.mKind == 0)
            image.setImage(kUiAtlas, c.mpRegion);
        else if (c.mKind == 3)
            image.setNineSliceImage(kUiAtlas, c.mpRegion, false);
        else
            image.setThreeSliceImage(kUiAtlas, c.mpRegion, c.mKind == 1);
        EXPECT_EQ(image.asset()->hasContent(), c.mbContent) << c.mpName;
        EXPECT_EQ(image.naturalSize().mWidth, c.mWidth) << c.mpName;
        EXPECT_EQ(image.naturalSize().mHeight, c.mHeight) << c.mpName;
        image.setSize(60, 20);
        // A quad is two triangles, so one region gives 6 vertices and a three-slice 18. Without
        // content the count must be 0.
        const size_t quads = c.mbContent ? (c.mKind == 0 ? 1 : 3) : 0;
        EXPECT_EQ(drawn(image).size(), quads * 6) << c.mpName;
        if (c.mbContent) {
            EXPECT_EQ(image.sizeHint().mWidth, c.mWidth) << c.mpName;
        }
    }

    // The asset's colour is in force until setColor; alpha reaches 255 at
    // full and follows the world alpha; the colour is drawn premultiplied.
    Image image;
    image.setImage(kUiAtlas, "fill");
    image.mpAsset->mColor = 0x80112233u;
    EXPECT_EQ(image.getColor(), 0x80112233u);
    std::vector<CompositeVertex> v = drawn(image);
    ASSERT_EQ(v.size(), 6u);
    // Red is the low byte of the colour word, 0x33 = 51 here. Premultiplied by alpha 128 and
    // rounded it is (51 * 128 + 127) / 255 = 26.
    EXPECT_EQ(v[0].mRed, (0x33 * 128 + 127) / 255);
    EXPECT_EQ(v[0].mAlpha, 128);
    image.setColor(0xffffffffu);
    EXPECT_EQ(image.getColor(), 0xffffffffu);
    EXPECT_EQ(drawn(image)[0].mAlpha, 255);
    image.setAlpha(128);
    // The factor is slightly above 1, so that cutting off the fraction still reaches the top: 255
    // * 1.0039176 is about 255.999 and gives 255, never 256. For 128 the product is about 128.5,
    // which gives 128.
    EXPECT_EQ(drawn(image)[0].mAlpha, uint8_t(std::floor(128.0f / 255.0f * 1.0039176f * 255.0f)));
    // A measured size takes the place of the picture's natural size in the hint.
    image.setMeasuredSize(7, 9);
    EXPECT_EQ(image.sizeHint().mWidth, 7u);
    EXPECT_EQ(image.sizeHint().mHeight, 9u);
}

TEST_F(ImageTest, AGivenAssetOutlivesTheImage)
{
    // Declared outside the inner scope, so it is still there to be examined after the image's
    // destructor has run.
    ImageAsset shared;
    shared.loadQuad(kUiAtlas, "fill");
    {
        Image image;
        image.setAsset(&shared);
        // The bit tells the image whether to free its asset at its end. A borrowed asset leaves it
        // clear; otherwise the destructor would free an object on this test's stack.
        EXPECT_EQ(image.mFlags & Image::kFlagOwnsAsset, 0u);
        EXPECT_EQ(drawn(image).size(), 6u);
    }
    EXPECT_TRUE(shared.hasContent());
}

// A copy holds its own reference to the atlas: either picture can go first
// and the other still draws, and once both are gone the atlas is freed. An
// external texture is not copied (it has one holder).
TEST_F(ImageTest, ACopiedPictureHoldsItsOwnReference)
{
    Kiv::Rasterizer::ResourceManager* manager = Kiv::Rasterizer::ResourceManager::getInstance();
    ASSERT_NE(manager, nullptr);
    // Counted before any picture is loaded. Coming back to these numbers shows that neither the
    // copies nor the picture they replaced kept a reference.
    const uint32_t handlesBefore = manager->handlesInUse();
    const uint32_t recordsBefore = manager->recordsInUse();
    for (const bool sourceGoesFirst : {true, false}) {
        SCOPED_TRACE(sourceGoesFirst ? "source first" : "copy first");
        auto source = std::make_unique<ImageAsset>();
        source->loadSliced(kUiAtlas, "frame", ImageAsset::kSlice9);
        source->mColor = 0x80402010u;
        source->mResizeMode = 3;
        source->mMinWidth = 7;
        ASSERT_TRUE(source->hasContent());
        auto copy = std::make_unique<ImageAsset>();
        // The target starts with a picture of its own, so copyFrom also has to give up an old
        // reference; one left behind would show in the counts below.
        copy->loadQuad(kUiAtlas, "fill-red");
        copy->copyFrom(*source);
        EXPECT_EQ(copy->mode(), ImageAsset::kSlice9);
        EXPECT_EQ(copy->naturalWidth(), source->naturalWidth());
        EXPECT_EQ(copy->mColor, 0x80402010u);
        EXPECT_EQ(copy->mResizeMode, 3u);
        EXPECT_EQ(copy->mMinWidth, 7u);
        // The order inside matters here: dropping the old picture before taking the new reference
        // would destroy the very source being copied.
        copy->copyFrom(*copy); // itself: unchanged
        EXPECT_TRUE(copy->hasContent());

        // Bound by reference to the two owners, so the same lines below run in both orders of
        // destruction.
        std::unique_ptr<ImageAsset>& first = sourceGoesFirst ? source : copy;
        std::unique_ptr<ImageAsset>& second = sourceGoesFirst ? copy : source;
        first.reset();
        ASSERT_TRUE(second->hasContent()) << "the remaining picture keeps the atlas";
        SkinRegions regions;
        // Goes further than hasContent: the remaining picture must still be able to look up its
        // regions.
        EXPECT_TRUE(second->regions(regions));
        second.reset();
        EXPECT_EQ(manager->handlesInUse(), handlesBefore);
        EXPECT_EQ(manager->recordsInUse(), recordsBefore) << "the last reference frees the atlas";
    }

    ImageAsset empty;
    ImageAsset target;
    target.loadQuad(kUiAtlas, "fill");
    target.copyFrom(empty);
    EXPECT_EQ(target.mode(), ImageAsset::kNone) << "a copy of nothing drops the old picture";

    Kiv::Composite::setExternalImageRelease([](Kiv::Rasterizer::Texture*) {});
    ImageAsset external;
    external.setExternalTexture(Kiv::Testing::builtinTexture(0));
    ASSERT_TRUE(external.hasContent());
    target.copyFrom(external);
    EXPECT_FALSE(target.hasContent());
    EXPECT_EQ(target.texture(), nullptr);
    // Given up while the hook is still installed, so the destructors at the end of the test have
    // no external texture left to release.
    external.reset();
    Kiv::Composite::setExternalImageRelease(nullptr);
}

// An external texture (kind 7): content while it is held, its own size and
// texture, drawn whole with v = 0 at the top; reset, a new picture and the
// asset's end each give it back through the release hook once.
TEST_F(ImageTest, AnExternalTextureIsDrawnWholeAndGivenBack)
{
    // The hook is a lambda without captures and can reach only static storage. Being static, the
    // list would also survive a repeated run in the same process, hence the clear.
    static std::vector<Kiv::Rasterizer::Texture*> sReleased;
    sReleased.clear();
    Kiv::Composite::setExternalImageRelease([](Kiv::Rasterizer::Texture* texture) { sReleased.push_back(texture); });
    Kiv::Rasterizer::Texture* frame = Kiv::Testing::builtinTexture(0);
    ASSERT_NE(frame, nullptr);
    {
        ImageAsset asset;
        asset.setExternalTexture(frame);
        EXPECT_TRUE(asset.hasContent());
        EXPECT_EQ(asset.mode(), ImageAsset::kExternal);
        EXPECT_EQ(asset.texture(), frame);
        EXPECT_EQ(asset.naturalWidth(), frame->mWidth);
        EXPECT_EQ(asset.naturalHeight(), frame->mHeight);
        Image image;
        image.setAsset(&asset);
        image.setPosition({10, 20});
        image.setSize(40, 30);
        // getTextures fills the array from the front and returns how many entries it used.
        Kiv::Rasterizer::Texture* textures[8] = {};
        EXPECT_EQ(image.getTextures(textures), 1u);
        EXPECT_EQ(textures[0], frame);
        const std::vector<CompositeVertex> v = drawn(image);
        ASSERT_EQ(v.size(), 6u);
        // The rectangle runs from (10, 20) to (10 + 40, 20 + 30) = (50, 50), and the texture
        // coordinates go from 0 to 1 over it. Atlas regions run the other way: their v is 1 minus
        // the row over the atlas size.
        EXPECT_EQ(v[0].mX, 10.0f);
        EXPECT_EQ(v[0].mY, 20.0f);
        EXPECT_EQ(v[0].mV, 0.0f) << "v = 0 at the top edge";
        EXPECT_EQ(v[4].mX, 50.0f);
        EXPECT_EQ(v[4].mY, 50.0f);
        EXPECT_EQ(v[4].mU, 1.0f);
        EXPECT_EQ(v[4].mV, 1.0f);
        // Detaches the image, so it no longer refers to the asset while the asset changes pictures
        // below.
        image.setAsset(nullptr);

        asset.reset();
        EXPECT_EQ(sReleased, (std::vector<Kiv::Rasterizer::Texture*>{frame}));
        EXPECT_FALSE(asset.hasContent());
        asset.reset(); // nothing held: nothing given back
        asset.setExternalTexture(frame);
        asset.loadQuad(kUiAtlas, "fill"); // a new picture replaces it
        EXPECT_EQ(sReleased.size(), 2u);
        // The asset holds an atlas picture at this point, so clearing it must not call the hook:
        // the list stays at two.
        asset.setExternalTexture(nullptr);
        EXPECT_EQ(asset.mode(), ImageAsset::kNone);
        // Left in place on purpose for the destructor at the closing brace, which makes the third
        // release.
        asset.setExternalTexture(frame);
    }
    EXPECT_EQ(sReleased.size(), 3u) << "the asset's end gives it back";
    // Removed only after the asset's scope has ended, because its destructor still calls the hook.
    Kiv::Composite::setExternalImageRelease(nullptr);
}

// Only visible images become draw items: not one faded out, hidden, off the
// screen or outside its clip.
TEST_F(ImageTest, OnlyVisibleImagesBecomeDrawItems)
{
    Kiv::Testing::CompositeFrame frame;
    Kiv::Composite::setScreenSize(256, 128);
    Kiv::Composite::setDesignSize(256, 128);
    Kiv::Composite::ScreenNode screen;
    screen.setSize(256, 128);
    screen.setOwnPass(true);
    struct Case {
        const char* mpName;
        float mX, mY;
        uint8_t mAlpha;
        bool mbVisible;
        uint32_t mItems;
    };
    // The screen is 256 x 128 and each image 32 x 32. At (240, 120) it reaches to (272, 152), so a
    // 16 x 8 corner remains visible and that is enough for an item. At x = 300 or y = 200 nothing
    // remains.
    const Case cases[] = {
        {"on screen", 10, 10, 255, true, 1},      {"faded out", 10, 10, 0, true, 0},
        {"hidden", 10, 10, 255, false, 0},        {"right of the screen", 300, 10, 255, true, 0},
        {"below the screen", 10, 200, 255, true, 0}, {"overlapping the edge", 240, 120, 255, true, 1},
    };
    for (const Case& c : cases) {
        Image image;
        image.setImage(kUiAtlas, "fill");
        image.setPosition({c.mX, c.mY});
        image.setSize(32, 32);
        image.setAlpha(c.mAlpha);
        Kiv::UI::setNodeVisible(&image, c.mbVisible);
        screen.addChild(&image, true);
        // Runs after the image's properties are set and before recording, so the recorded frame
        // reflects this case.
        screen.update(0.0f);
        const std::vector<Kiv::Testing::RecordedTask> tasks = frame.recordScreen(screen);
        uint32_t items = 0;
        // The items are added up over the tasks, so the test does not depend on how many tasks the
        // screen is recorded into.
        for (const Kiv::Testing::RecordedTask& task : tasks)
            items += task.mItems;
        EXPECT_EQ(items, c.mItems) << c.mpName;
        // The image is a local of this loop. Taking it out keeps the screen from holding a pointer
        // to a destroyed child and gives the next case an empty screen.
        image.removeFromParent(false);
    }
    // The screen size is shared by the whole process, so the default is put back for the tests
    // that follow.
    Kiv::Composite::setScreenSize(Kiv::Composite::kDefaultScreenWidth, Kiv::Composite::kDefaultScreenHeight);
}

// A style's per-state pictures: the current state's is drawn while the
// image has none of its own, with the style's tint until setColor; the
// image's own picture wins; the style's assets outlive the image.
TEST_F(ImageTest, TheStyleGivesAPicturePerState)
{
    createThemeRegistry();
    Theme* theme = registerTheme(0x51u);
    // The builder reaches the style through the control that carries it: mpStyle is the record,
    // and its mData has one block per state. The two states differ in both picture and tint, so a
    // mix-up of either is visible.
    StyleBuilder builder{[](Control& control, uint64_t) {
                             ImageStyle& style = Image::Styles::of(control.mpStyle)->mData;
                             style.mStates[0].mAsset.loadQuad(kUiAtlas, "fill");
                             style.mStates[0].mAsset.mColor = 0xff0000ffu;
                             style.mStates[1].mAsset.loadQuad(kUiAtlas, "fill-red");
                             style.mStates[1].mAsset.mColor = 0xffffffffu;
                         },
                         0};
    Image::styles().registerStyle(theme, "image", builder, nullptr);
    const ImageAsset* stateZero = nullptr;
    {
        Image image;
        image.setSize(16, 16);
        image.setStyleName("image");
        ASSERT_NE(image.currentStateStyle(), nullptr);
        // Kept beyond the image's scope to look at the style's asset once the image is gone.
        stateZero = &image.currentStateStyle()->mAsset;
        EXPECT_EQ(image.assetInForce(), stateZero);
        // u of the region's left edge: "fill" at 0, "fill-red" at 16.
        std::vector<CompositeVertex> v = drawn(image);
        ASSERT_EQ(v.size(), 6u);
        EXPECT_EQ(v[0].mU, 0.0f);
        EXPECT_EQ(v[0].mRed, 0xffu) << "the style's tint";
        EXPECT_EQ(v[0].mBlue, 0u);
        // No other call follows the state change: the next draw must pick up the new block's
        // picture and tint by itself.
        image.setState(1, 1);
        v = drawn(image);
        ASSERT_EQ(v.size(), 6u);
        // "fill-red" begins 16 texels from the left edge of the atlas, so the changed u proves
        // that the picture was switched and not only the tint.
        EXPECT_EQ(v[0].mU, 16.0f / float(kUiAtlasSize));
        EXPECT_EQ(v[0].mBlue, 0xffu);
        image.setColor(0xff00ff00u);
        EXPECT_EQ(drawn(image)[0].mGreen, 0xffu);
        EXPECT_EQ(drawn(image)[0].mRed, 0u) << "setColor holds over the style's tint";
        // The image's own picture is in force while it has one.
        image.setImage(kUiAtlas, "plaque");
        EXPECT_NE(image.assetInForce(), &image.currentStateStyle()->mAsset);
        EXPECT_EQ(drawn(image)[0].mU, 0.0f);
        // "plaque" and "fill" both begin at column 0, so u cannot tell them apart. The row does:
        // "plaque" starts at 16, giving v = 1 - 16 / size, where "fill" would give 1.
        EXPECT_EQ(drawn(image)[0].mV, 1.0f - 16.0f / float(kUiAtlasSize));
    }
    EXPECT_TRUE(stateZero->hasContent()) << "the style's picture outlives the image";
    // Clearing frees the style's assets, so the check through stateZero has to come before it.
    Image::styles().clear();
    destroyThemeRegistry();
}

// The tint in force (getColor): the explicit one, else the own picture's,
// else the style block's, else the image's own white.
TEST_F(ImageTest, TheTintInForceTakesTheFirstOfItsFourSources)
{
    createThemeRegistry();
    Theme* theme = registerTheme(0x52u);
    StyleBuilder builder{[](Control& control, uint64_t) {
                             // The block gets a colour and no picture; its tint counts even so.
                             Image::Styles::of(control.mpStyle)->mData.mStates[0].mAsset.mColor = 0x11223344u;
                         },
                         0};
    Image::styles().registerStyle(theme, "image", builder, nullptr);
    struct Case {
        const char* mpName;
        bool mbStyled;
        bool mbOwnPicture;
        bool mbExplicit;
        uint32_t mExpected;
    };
    // Each source has its own colour, so the value returned tells which source won.
    const Case cases[] = {
        {"nothing", false, false, false, 0xffffffffu},
        {"the style block", true, false, false, 0x11223344u},
        {"the own picture over the style", true, true, false, 0x55667788u},
        {"the own picture alone", false, true, false, 0x55667788u},
        {"explicit over everything", true, true, true, 0x99aabbccu},
        {"explicit over the style", true, false, true, 0x99aabbccu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        Image image;
        if (c.mbStyled)
            image.setStyleName("image");
        if (c.mbOwnPicture) {
            image.setImage(kUiAtlas, "fill");
            image.mpAsset->mColor = 0x55667788u;
        }
        if (c.mbExplicit)
            image.setColor(0x99aabbccu);
        EXPECT_EQ(image.getColor(), c.mExpected);
    }
    Image::styles().clear();
    destroyThemeRegistry();
}

TEST_F(ImageTest, CoverCropsByTheAnchorAndFlipsMirror)
{
    // "plaque" (0, 16, 32, 32) is square: a 100 x 50 rectangle shows half of it.
    struct Case {
        const char* mpName;
        Vector2 mAnchor;
        bool mbFlipH;
        float mTop, mBottom; // texels of the atlas
        float mLeft, mRight;
    };
    // The width sets the scale: 32 texels over 100 units, so a height of 50 shows 16 of the 32
    // rows and 16 are spare. An anchor of 0 skips all 16 and shows rows 32 to 48; 0.5 skips 8 and
    // shows 24 to 40. The flip swaps the left and right columns and leaves the rows alone.
    const Case cases[] = {
        {"top-left anchor: the bottom half", {0, 0}, false, 32, 48, 0, 32},
        {"centred: the middle", {0.5f, 0.5f}, false, 24, 40, 0, 32},
        {"flipped", {0.5f, 0.5f}, true, 24, 40, 32, 0},
    };
    for (const Case& c : cases) {
        Image image;
        image.setResizeMode(ImageStyle::COVER);
        image.setImage(kUiAtlas, "plaque");
        image.setAnchor(c.mAnchor);
        image.setFlipH(c.mbFlipH);
        image.setSize(100, 50);
        const std::vector<CompositeVertex> v = drawn(image);
        ASSERT_EQ(v.size(), 6u) << c.mpName;
        const float size = float(kUiAtlasSize);
        // Rows are counted from the top of the atlas while v grows upwards, hence the 1 minus.
        EXPECT_FLOAT_EQ(v[0].mV, 1.0f - c.mTop / size) << c.mpName;
        EXPECT_FLOAT_EQ(v[4].mV, 1.0f - c.mBottom / size) << c.mpName;
        EXPECT_FLOAT_EQ(v[0].mU, c.mLeft / size) << c.mpName;
        EXPECT_FLOAT_EQ(v[4].mU, c.mRight / size) << c.mpName;
        EXPECT_FLOAT_EQ(v[4].mX - v[0].mX, 100.0f) << "the quad keeps the rectangle";
    }
}

TEST_F(ImageTest, RotationTurnsTheQuadAboutThePivot)
{
    Image image;
    image.setImage(kUiAtlas, "fill");
    image.setSize(100, 50);
    image.setRotation(90.0f);
    const std::vector<CompositeVertex> v = drawn(image);
    ASSERT_EQ(v.size(), 6u);
    // X = (cos, sin) = (0, 1), Y = (-sin, cos) = (-1, 0) about (50, 25).
    EXPECT_NEAR(v[0].mX, 75.0f, 1e-3f);
    // From the pivot the top-left corner is (-50, -25). Turned, it is -50 * (0, 1) - 25 * (-1, 0)
    // = (25, -50), which lands at (75, -25). The opposite corner goes to the mirrored place, (25,
    // 75).
    EXPECT_NEAR(v[0].mY, -25.0f, 1e-3f);
    EXPECT_NEAR(v[4].mX, 25.0f, 1e-3f);
    EXPECT_NEAR(v[4].mY, 75.0f, 1e-3f);
}

TEST_F(ImageTest, RadialSectorTriangles)
{
    struct Case {
        const char* mpName;
        Vector2 mSize;
        float mStart, mEnd;
        // Each triangle's second and third points (the first is the centre).
        std::vector<std::pair<Vector2, Vector2>> mTriangles;
    };
    // How far from the middle of the top edge a ray at the given angle meets it: 50 is half the
    // height, so 50 degrees gives about 59.6. The other two are a tenth and a twentieth of a turn,
    // about 36.3 and 16.2.
    const float t50 = 50.0f * std::tan(50.0f * 3.14159265f / 180.0f);
    const float t36 = 50.0f * std::tan(36.0f * 3.14159265f / 180.0f);
    const float t18 = 50.0f * std::tan(18.0f * 3.14159265f / 180.0f);
    // Angles run clockwise from the top, as fractions of a turn, and the sector is cut at the
    // corners: a quarter of a square is two triangles that meet at (100, 0). A range whose end is
    // below its start passes over the top, and the part after the top is emitted first. From 0.1
    // round to 0.05 both ends lie in the piece before the first corner, so that piece gives two
    // triangles with a gap between them, followed by the three full sides and the last half edge.
    const Case cases[] = {
        {"a quarter from the top", {100, 100}, 0, 0.25f, {{{50, 0}, {100, 0}}, {{100, 0}, {100, 50}}}},
        {"a wrap over the top", {100, 100}, 0.9f, 0.1f, {{{50, 0}, {50 + t36, 0}}, {{50 - t36, 0}, {50, 0}}}},
        {"a wrap inside the first piece",
         {100, 100},
         0.1f,
         0.05f,
         {{{50, 0}, {50 + t18, 0}},
          {{50 + t36, 0}, {100, 0}},
          {{100, 0}, {100, 100}},
          {{100, 100}, {0, 100}},
          {{0, 100}, {0, 0}},
          {{0, 0}, {50, 0}}}},
        // The first piece of a 2:1 rectangle reaches its corner at 63.4
        // degrees: 50 degrees stays on the top edge.
        {"50 degrees of a 2:1 rectangle", {200, 100}, 0, 50.0f / 360.0f, {{{100, 0}, {100 + t50, 0}}}},
    };
    for (const Case& c : cases) {
        Image image;
        image.setImage(kUiAtlas, "fill");
        image.setSize(c.mSize.x, c.mSize.y);
        image.setWindingRange(c.mStart, c.mEnd);
        const std::vector<CompositeVertex> v = drawn(image);
        // The triangles share no vertices: each one takes three and repeats the centre.
        ASSERT_EQ(v.size(), c.mTriangles.size() * 3) << c.mpName;
        for (size_t i = 0; i < c.mTriangles.size(); ++i) {
            EXPECT_NEAR(v[i * 3].mX, c.mSize.x / 2, 1e-3f) << c.mpName;
            EXPECT_NEAR(v[i * 3].mY, c.mSize.y / 2, 1e-3f) << c.mpName;
            EXPECT_NEAR(v[i * 3 + 1].mX, c.mTriangles[i].first.x, 1e-2f) << c.mpName << " triangle " << i;
            EXPECT_NEAR(v[i * 3 + 1].mY, c.mTriangles[i].first.y, 1e-2f) << c.mpName << " triangle " << i;
            EXPECT_NEAR(v[i * 3 + 2].mX, c.mTriangles[i].second.x, 1e-2f) << c.mpName << " triangle " << i;
            EXPECT_NEAR(v[i * 3 + 2].mY, c.mTriangles[i].second.y, 1e-2f) << c.mpName << " triangle " << i;
        }
    }
    // The centre samples the region's middle: "fill" is (0, 0, 16, 16).
    Image image;
    image.setImage(kUiAtlas, "fill");
    image.setWindingRange(0.0f, 0.5f);
    const std::vector<CompositeVertex> v = drawn(image);
    // Guards the reads of v[0] below.
    ASSERT_FALSE(v.empty());
    EXPECT_FLOAT_EQ(v[0].mU, 8.0f / float(kUiAtlasSize));
    EXPECT_FLOAT_EQ(v[0].mV, 1.0f - 8.0f / float(kUiAtlasSize));
    // A full range takes the quad path.
    image.setWindingRange(0.0f, 1.0f);
    // As a sector, a whole turn would be five triangles and 15 vertices, so 6 can only come from
    // the plain quad.
    EXPECT_EQ(drawn(image).size(), 6u);
}

} // namespace

namespace {

// Actions are obtained from create() and handed back with Action::release(), never deleted, so
// each one made below has its own release.
class ImageRotateTest : public Kiv::Testing::ActionPoolTest {};

TEST_F(ImageRotateTest, TurnsToTheDestinationFromWhereEachRunStarts)
{
    Image image;
    image.mRotation = 1.0f;
    Kiv::UI::ImageRotateToAction* turn = Kiv::UI::ImageRotateToAction::create(&image, 3.0f, nullptr, 2.0f);
    ASSERT_NE(turn, nullptr);
    struct Step {
        float mDt;
        float mExpected;
        bool mbFinished;
    };
    // Linear without an easing: 1 -> 3 over 2 seconds; time past the end
    // is clamped.
    const Step steps[] = {{0.0f, 1.0f, false}, {0.5f, 1.5f, false}, {1.0f, 2.5f, false}, {5.0f, 3.0f, true}};
    // The steps add up to 0, 0.5, 1.5 and 6.5 seconds. At 1.5 of the 2 seconds the rotation is 1 +
    // 2 * 0.75 = 2.5; the last step runs past the end and stops exactly at 3.
    for (const Step& s : steps) {
        turn->update(&image, s.mDt);
        EXPECT_FLOAT_EQ(image.mRotation, s.mExpected) << "after " << s.mDt;
        EXPECT_EQ(turn->isFinished(), s.mbFinished);
    }
    // After a reset the next run starts from the rotation the image has.
    image.mRotation = 5.0f;
    // The destination and the duration stay, while the start is taken anew: halfway from 5 to 3 is
    // 4. With the old start of 1 the result would be 2.
    turn->reset();
    turn->update(&image, 1.0f);
    EXPECT_FLOAT_EQ(image.mRotation, 4.0f);
    Kiv::Composite::Action::release(turn);

    // No duration: the destination at once; no image: only time passes.
    Kiv::UI::ImageRotateToAction* instant = Kiv::UI::ImageRotateToAction::create(&image, -1.0f, nullptr, 0.0f);
    // Elapsed time and duration are both 0 here, so the progress cannot be their quotient; one
    // update of no length must still arrive and finish.
    instant->update(&image, 0.0f);
    EXPECT_FLOAT_EQ(image.mRotation, -1.0f);
    EXPECT_TRUE(instant->isFinished());
    Kiv::Composite::Action::release(instant);
    Kiv::UI::ImageRotateToAction* none = Kiv::UI::ImageRotateToAction::create(nullptr, 1.0f, nullptr, 1.0f);
    // Two seconds pass a duration of one, so the action finishes although there is no image to
    // turn.
    none->update(nullptr, 2.0f);
    EXPECT_TRUE(none->isFinished());
    Kiv::Composite::Action::release(none);
}

} // namespace
