// The picture element: how source texts name an atlas and a sub-image, what
// applying the element and its member setters do to the image control, and
// the image styles of a theme.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Layout/LayoutItem.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Render/Tintable.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/AttributeAssignment.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ImageElement.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"
#include "Testing/UimlWriter.h"

#include "KivUIML/Registration/Tests/MarkupTestElements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace ImageElementTest {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

// A theme registry whose current theme maps "icons" when asked.
class ThemeScope {
public:
    // A null alias leaves "icons" unmapped, so a text such as "icons:heart" falls back to the
    // build path. With an alias, the same text yields the alias instead.
    explicit ThemeScope(const char* iconsAlias = nullptr)
    {
        createThemeRegistry();
        mpTheme = registerTheme(7);
        if (iconsAlias)
            mpTheme->setResource("icons", iconsAlias);
    }
    // Takes the registry down with the scope, so the next scope starts with no theme and no alias.
    // mpTheme must not be used after this.
    ~ThemeScope() { destroyThemeRegistry(); }
    Theme* mpTheme = nullptr;
};

// One source text and its expected outcome. mpPath is compared for resolving rows only, while
// mpName is compared for every row, so a failing row states the empty name it expects.
struct SourceCase {
    const char* mpText;
    const char* mpIconsAlias;
    bool mbResolves;
    const char* mpPath;
    const char* mpName;
};

TEST(ImageSource, TextsResolveToAnAtlasPathAndASubImageName)
{
    const SourceCase cases[] = {
        {"icons:heart", nullptr, true, "build://icons.atlas", "heart"},
        {"icons:heart", "ui/hud/icons", true, "ui/hud/icons", "heart"},
        {"build://UI/Common:arrow", nullptr, true, "build://UI/Common.atlas", "arrow"},
        {"build://UI/Common.atlas:arrow", nullptr, true, "build://UI/Common.atlas", "arrow"},
        {"build://icons:heart", "ui/hud/icons", true, "build://icons.atlas", "heart"},
        {"hud.old/icons:heart", nullptr, true, "build://hud.old/icons", "heart"},
        {"icons:big heart", nullptr, true, "build://icons.atlas", "big"},
        {"icons:", nullptr, false, "", ""},
        {"heart", nullptr, false, "", ""},
        {":heart", nullptr, false, "", ""},
        {"icons:   ", nullptr, false, "", ""},
        {"://icons:heart", nullptr, false, "", ""},
        {"build://:heart", nullptr, false, "", ""},
        {"", nullptr, false, "", ""},
    };
    for (const SourceCase& c : cases) {
        // A registry per row keeps aliases apart. With a shared one, the alias of the second row
        // would still be there for "icons:big heart", which expects the build path.
        ThemeScope themes(c.mpIconsAlias);
        char path[kImageSourceFieldSize];
        char name[kImageSourceFieldSize];
        // The fill leaves no terminator in either field, so an empty name after a failed call can
        // come only from the call itself writing one.
        std::memset(path, 'x', sizeof path);
        std::memset(name, 'x', sizeof name);
        EXPECT_EQ(resolveImageSource(c.mpText, path, name), c.mbResolves) << c.mpText;
        if (c.mbResolves) {
            EXPECT_STREQ(path, c.mpPath) << c.mpText;
        }
        // Checked outside the condition because a failed call must also empty the name. What the
        // path holds after a failure is left open.
        EXPECT_STREQ(name, c.mpName) << c.mpText;
    }
    char path[kImageSourceFieldSize];
    char name[kImageSourceFieldSize];
    // The scopes of the loop are gone by now, so a null text has to be refused with no theme
    // registry in existence.
    EXPECT_FALSE(resolveImageSource(nullptr, path, name));
    EXPECT_STREQ(name, "");
}

// The fields are exactly 64 bytes on the heap, so a write past them is an
// address-sanitiser error.
TEST(ImageSource, PiecesLongerThanTheirFieldsFailAndNothingIsWrittenPastIt)
{
    ThemeScope themes;
    // 64 characters fill a field and leave no room for the terminator. 63 is the longest piece
    // that fits.
    const std::string long64(64, 'a');
    const std::string long63(63, 'a');
    // The first four rows make one piece too long in turn: the atlas, the name, the scheme, and
    // the atlas behind a scheme. The last three put 63 characters in the same kinds of place and
    // must resolve.
    struct LengthCase {
        std::string mText;
        bool mbResolves;
    } cases[] = {
        {long64 + ":heart", false},
        {"icons:" + long64, false},
        {long64 + "://icons:heart", false},
        {"build://" + long64 + ":heart", false},
        {"icons:" + long63, true},
        {long63 + ":heart", true},
        {long63 + "://icons:heart", true},
    };
    for (const LengthCase& c : cases) {
        // Allocated anew for each row, so a write past the end in one row is tied to the text that
        // caused it.
        auto path = std::make_unique<char[]>(kImageSourceFieldSize);
        auto name = std::make_unique<char[]>(kImageSourceFieldSize);
        EXPECT_EQ(resolveImageSource(c.mText.c_str(), path.get(), name.get()), c.mbResolves) << c.mText;
        if (c.mbResolves) {
            // A long path keeps its first 63 characters.
            EXPECT_LE(std::strlen(path.get()), 63u);
            // A name is either whole or refused, unlike a path, which may be cut.
            EXPECT_LE(std::strlen(name.get()), 63u);
        }
    }
    auto path = std::make_unique<char[]>(kImageSourceFieldSize);
    auto name = std::make_unique<char[]>(kImageSourceFieldSize);
    ASSERT_TRUE(resolveImageSource((long63 + ":n").c_str(), path.get(), name.get()));
    EXPECT_EQ(std::string(path.get()), ("build://" + long63).substr(0, 63));
}

// Applies elements to image controls without a page, calling setupLayoutItem directly or pushing
// single values through member setters. Tests that need a page create a view of their own; mView
// serves only as the controller argument.
class ImageApply : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        registerUIMLCoreTypes();
        ImageElement::registerSetters();
    }
    void TearDown() override
    {
        // Runs in the reverse order of SetUp: the harness was created while the task system
        // existed and is destroyed while it still does.
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
    }

    // The setter the element's class has for the member.
    static MemberSetter setter(const char* member)
    {
        // The key is the hash of the C++ member name, so "mAlpha" finds a setter where the markup
        // name "Alpha" would be a different key. A member without a setter gives null, and most
        // callers here call the result unchecked.
        return findMemberSetter(R::typeOf<ImageElement>(), Kiv::Base::hashFnv1a(member));
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    ViewController mView;
};

// An item that only answers its node, as a layout's item does.
struct NodeItem : public C::LayoutItem {
    // Holds the node without owning it, so the control must outlive the item. Null is allowed and
    // stands for an item whose node is missing.
    explicit NodeItem(C::LayoutNode* node) : C::LayoutItem(0, 0), mpNode(node) {}
    C::LayoutNode* getNode() const override { return mpNode; }
    C::LayoutNode* mpNode;
};

// An image that records the layout-flag words it is given.
struct RecordingImage : public Image {
    // Records first and then forwards, so the control still ends up with the word and both the
    // call and its result can be checked. A direct write to the field would leave mWords empty.
    void setLayoutFlags(uint16_t flags) override
    {
        mWords.push_back(flags);
        Image::setLayoutFlags(flags);
    }
    std::vector<uint16_t> mWords;
};

TEST_F(ImageApply, TheFirstStepWritesTheLayoutFlagWordThroughTheControl)
{
    ImageElement element;
    RecordingImage image;
    element.setupLayoutItem(&mView, &image);
    ASSERT_FALSE(image.mWords.empty());
    // Only the first word is fixed here. Later writes during the same apply would not break this
    // check, but another write before it would.
    EXPECT_EQ(image.mWords.front(), 0x1855);
    EXPECT_NE(image.mFlags & Image::kFlagLayoutFlagsSet, 0u);
    EXPECT_EQ(image.getLayoutFlags(), 0x1855);
}

// Saturation and a custom shader compete for the same shader id. Saturation wins even though the
// shader was parsed first, because the outcome depends on what the element holds when it is
// applied.
TEST_F(ImageApply, SaturationIsRoundedAndReplacesAShaderGivenBeforeIt)
{
    ImageElement element;
    element.mCustomShader.parse("SHADER_TEXTURE");
    element.mSaturation.parse("0.5");
    element.mBlendMode.parse("BLEND_MODE_ADDITIVE");
    Image image;
    element.setupLayoutItem(&mView, &image);
    // Saturation lives in the low byte of mFlags. 0.5 * 255 is 127.5, which rounds up to 128;
    // alpha, by contrast, truncates the same product to 127.
    EXPECT_EQ(image.mFlags & 0xffu, 128u);
    EXPECT_EQ(image.shaderId(), Image::kShaderSaturation);
    EXPECT_EQ(uint32_t(image.getBlendMode()), 2u);

    // Only the shader alone.
    ImageElement plain;
    plain.mCustomShader.parse("SHADER_TEXTURE_SCREEN");
    Image other;
    plain.setupLayoutItem(&mView, &other);
    // Without a saturation the named shader stands, here with id 7.
    EXPECT_EQ(other.shaderId(), 7u);
}

TEST_F(ImageApply, AlphaTruncatesAndOutOfRangeValuesTouchNoOtherFlag)
{
    // 0.5 * 255 is 127.5 and loses its fraction, giving 127. 1.5 is held at 255, and both -1 and
    // NaN become 0.
    const struct {
        const char* mpText;
        uint8_t mAlpha;
    } cases[] = {{"0.5", 127}, {"1.5", 255}, {"-1", 0}, {"nan", 0}, {"1", 255}, {"0", 0}};
    for (const auto& c : cases) {
        ImageElement element;
        element.mAlpha.parse(c.mpText);
        Image image;
        // 200 is none of the expected results, so a row cannot pass because the apply left alpha
        // untouched.
        image.setAlpha(200);
        // Taken after setAlpha and before the apply, so a difference later can come only from the
        // apply. It catches an alpha value that runs over into the flag word.
        const uint32_t others = image.mFlags;
        element.setupLayoutItem(&mView, &image);
        EXPECT_EQ(image.getAlpha(), c.mAlpha) << c.mpText;
        EXPECT_EQ(image.mFlags, others) << c.mpText << ": the control's own flag word changed";

        // The setter gives the same byte.
        Image pushed;
        NodeItem item(&pushed);
        const float value = std::strcmp(c.mpText, "nan") == 0 ? std::numeric_limits<float>::quiet_NaN()
                                                               : std::stof(c.mpText);
        // The pushed value takes a second route to the control, through the item's node instead of
        // setupLayoutItem. Both routes must clamp and truncate alike.
        setter("mAlpha")(&element, &item, R::typeOf<float>(), &value, 0);
        EXPECT_EQ(pushed.getAlpha(), c.mAlpha) << c.mpText;
    }
}

// The saturation byte sits directly below the bits that hold blend mode and shader. Unclamped, 2 *
// 255 is 510, or 0x1FE, whose top bit would land in bit 8 and disturb that field.
TEST_F(ImageApply, SaturationOutOfRangeKeepsTheBlendField)
{
    for (const char* text : {"2", "-3", "nan"}) {
        ImageElement element;
        element.mBlendMode.parse("BLEND_MODE_SCREEN");
        element.mSaturation.parse(text);
        Image image;
        element.setupLayoutItem(&mView, &image);
        EXPECT_EQ(uint32_t(image.getBlendMode()), 3u) << text;
        EXPECT_EQ(image.shaderId(), Image::kShaderSaturation) << text;
        // 2 is held at 255, while -3 and NaN both end at 0.
        EXPECT_EQ(image.mFlags & 0xffu, std::strcmp(text, "2") == 0 ? 255u : 0u) << text;
    }
}

TEST_F(ImageApply, RotationScaleFlipsAndTint)
{
    ImageElement element;
    element.mRotation.parse("90");
    element.mScale.parse("2");
    element.mFlipH.parse("true");
    element.mTint.parse("#ff0000");
    Image image;
    element.setupLayoutItem(&mView, &image);
    // Markup gives degrees and the control keeps radians: 90 becomes about 1.5708. The comparison
    // is exact, so the code has to use the same float constant and the same single multiplication.
    EXPECT_EQ(image.mRotation, 90.0f * 0.017453292f);
    // One number in markup scales both axes.
    EXPECT_EQ(image.mScale.x, 2.0f);
    EXPECT_EQ(image.mScale.y, 2.0f);
    EXPECT_NE(image.mFlags & Image::kFlagFlipH, 0u);
    // The element gives no vertical flip, so that bit must stay clear; the two flips are separate.
    EXPECT_EQ(image.mFlags & Image::kFlagFlipV, 0u);
    EXPECT_NE(image.mFlags & Image::kFlagColorSet, 0u);

    // The style is named by the hash of "mStyle"; an empty one names none.
    ImageElement styled;
    styled.mStyle.parse("badge");
    Image badge;
    styled.setupLayoutItem(&mView, &badge);
    EXPECT_EQ(badge.mStyleId, Kiv::Base::hashFnv1a("badge"));
    Image plain;
    // The default id is read from the control instead of being assumed, so the check holds
    // whatever that default is. The first element is reused because it names no style.
    const uint32_t before = plain.mStyleId;
    element.setupLayoutItem(&mView, &plain);
    EXPECT_EQ(plain.mStyleId, before);
}

TEST_F(ImageApply, WindingWithoutFractionsRevealsNothingAndApplyNeverSwitchesItOff)
{
    ImageElement element;
    element.mWinding.parse("true");
    Image image;
    element.setupLayoutItem(&mView, &image);
    EXPECT_NE(image.mFlags & Image::kFlagWinding, 0u);
    // With no fractions given, start and end are both 0, so the sweep covers nothing although
    // winding is on.
    EXPECT_EQ(image.mWindingStart, 0.0f);
    EXPECT_EQ(image.mWindingEnd, 0.0f);

    ImageElement off;
    off.mWinding.parse("false");
    Image wound;
    // Switched on at the control beforehand, so the check can tell "leaves it alone" from "clears
    // it". Applying can switch winding on, but "false" in markup does not undo it.
    wound.setWinding(true);
    off.setupLayoutItem(&mView, &wound);
    EXPECT_NE(wound.mFlags & Image::kFlagWinding, 0u);

    ImageElement sweep;
    sweep.mWinding.parse("true");
    sweep.mWindingPercentStart.parse("0.25");
    sweep.mWindingPercentEnd.parse("0.75");
    Image swept;
    sweep.setupLayoutItem(&mView, &swept);
    // The fractions arrive unchanged, as parts of a whole turn; they are not converted to angles
    // as the rotation is.
    EXPECT_EQ(swept.mWindingStart, 0.25f);
    EXPECT_EQ(swept.mWindingEnd, 0.75f);
}

TEST_F(ImageApply, APushedColourReachesTheTintAsItIs)
{
    ImageElement element;
    Image image;
    NodeItem item(&image);
    // The bytes are not symmetrical, so a reversed order would give 0xff404040 and be noticed.
    const Kiv::Base::Color dark{0x404040ffu};
    EXPECT_TRUE(setter("mTint")(&element, &item, R::typeOf<Kiv::Base::Color>(), &dark, 0));
    EXPECT_EQ(image.getColor(), 0x404040ffu);
    const float number = 0.5f;
    // A refused value must report false and also leave the colour of the previous push in place,
    // which the next check confirms.
    EXPECT_FALSE(setter("mTint")(&element, &item, R::typeOf<float>(), &number, 0)) << "a number is no colour";
    EXPECT_EQ(image.getColor(), 0x404040ffu);
}

TEST_F(ImageApply, SettersConvertMaskAndSwitchWindingOnByAFraction)
{
    for (const char* member : {"mTint", "mAlpha", "mSaturation", "mFlipV", "mFlipH", "mScale", "mFixedSliceScale",
                               "mRotation", "mWinding", "mWindingPercentStart", "mWindingPercentEnd", "mSource",
                               "mResizeMode", "mBlendMode", "mCustomShader"})
        EXPECT_NE(setter(member), nullptr) << member;
    // The render mode has no setter, so it has to be on the element before a source is applied or
    // pushed.
    EXPECT_EQ(setter("mRenderMode"), nullptr);

    ImageElement element;
    Image image;
    NodeItem item(&image);
    // Pushed as text to show that the setter converts it to a number. Giving an end fraction also
    // switches winding on, although the element itself never asked for it.
    const Kiv::Base::String end = "0.5";
    setter("mWindingPercentEnd")(&element, &item, R::typeOf<Kiv::Base::String>(), &end, 0);
    EXPECT_NE(image.mFlags & Image::kFlagWinding, 0u);
    EXPECT_EQ(image.mWindingEnd, 0.5f);

    // Clears bits 8 to 15, which hold blend mode and shader, and keeps all the others for
    // comparison. Changes by the two setters below must stay inside those cleared bits.
    const uint32_t saturationAndResize = image.mFlags & ~(0xffu << 8);
    // 9 is binary 1001 and is too large for the blend field. Its upper bit is masked away and 1
    // remains.
    const unsigned int blend = 9;
    setter("mBlendMode")(&element, &item, R::typeOf<unsigned int>(), &blend, 0);
    EXPECT_EQ(uint32_t(image.getBlendMode()), 1u);
    // 33 is binary 100001; the shader field drops the top bit and again keeps 1.
    const unsigned int shader = 33;
    setter("mCustomShader")(&element, &item, R::typeOf<unsigned int>(), &shader, 0);
    EXPECT_EQ(image.shaderId(), 1u);
    EXPECT_EQ(image.mFlags & ~(0xffu << 8), saturationAndResize) << "a masked value spilled";

    // A value that does not convert changes nothing.
    const Kiv::Base::Color colour;
    // Both are taken after the pushes above, so the refused scale is compared with the control's
    // present state, not its defaults.
    const uint32_t before = image.mFlags;
    const float scaleBefore = image.mScale.x;
    EXPECT_FALSE(setter("mScale")(&element, &item, R::typeOf<Kiv::Base::Color>(), &colour, 0));
    EXPECT_EQ(image.mScale.x, scaleBefore);
    EXPECT_EQ(image.mFlags, before);

    const float degrees = 90.0f;
    EXPECT_TRUE(setter("mRotation")(&element, &item, R::typeOf<float>(), &degrees, 0));
    // An item without a node has nothing to write to; the setter must answer false instead of
    // following the null pointer.
    NodeItem empty(nullptr);
    EXPECT_FALSE(setter("mRotation")(&element, &empty, R::typeOf<float>(), &degrees, 0));
    // Still the result of the successful push of 90 degrees. This comparison allows float
    // rounding, unlike the exact one for the markup path.
    EXPECT_FLOAT_EQ(image.mRotation, 1.5707963f);
}

TEST_F(ImageApply, SourcesSetThePictureByRenderModeAndAnEmptyOneKeepsIt)
{
    ImageElement none;
    Image kept;
    // Gives the control a picture first, so that an element without a source has something it
    // could wrongly clear.
    kept.setImage(Kiv::Testing::kUiAtlas, "fill");
    none.setupLayoutItem(&mView, &kept);
    EXPECT_EQ(kept.mImageName, "fill") << "an element without a source replaced the picture";
    ASSERT_NE(kept.mpAsset, nullptr);

    // Every mode passes straight through to the asset except kTile9, which the element turns into
    // kSlice9. The style path, tested further down, keeps kTile9.
    const struct {
        ImageAsset::Mode mRenderMode;
        ImageAsset::Mode mAssetMode;
    } modes[] = {
        {ImageAsset::kQuad, ImageAsset::kQuad},
        {ImageAsset::kSlice3H, ImageAsset::kSlice3H},
        {ImageAsset::kSlice3V, ImageAsset::kSlice3V},
        {ImageAsset::kSlice9, ImageAsset::kSlice9},
        {ImageAsset::kSlice9StretchSides, ImageAsset::kSlice9StretchSides},
        {ImageAsset::kTile9, ImageAsset::kSlice9},
        {ImageAsset::kSlice17, ImageAsset::kSlice17},
    };
    for (const auto& m : modes) {
        ImageElement element;
        element.mRenderMode = m.mRenderMode;
        element.mSource.parse("build://UI/Plaque.tex:frame");
        Image image;
        element.setupLayoutItem(&mView, &image);
        ASSERT_NE(image.mpAsset, nullptr) << m.mRenderMode;
        EXPECT_EQ(image.mpAsset->mMode, m.mAssetMode) << m.mRenderMode;
    }

    ImageElement outside;
    // A source that would otherwise resolve is used with it, so the missing picture can be put
    // down to the mode alone.
    outside.mRenderMode = ImageAsset::Mode(7);
    outside.mSource.parse("icons:heart");
    Image image;
    outside.setupLayoutItem(&mView, &image);
    EXPECT_EQ(image.mpAsset, nullptr) << "a mode outside 0-6 set a picture";

    // The setter resolves too; a text that does not resolve keeps the picture.
    ImageElement element;
    Image pushed;
    NodeItem item(&pushed);
    const Kiv::Base::String heart = "icons:heart";
    // No apply has run on this control, so path and name can come only from the setter resolving
    // the text itself.
    setter("mSource")(&element, &item, R::typeOf<Kiv::Base::String>(), &heart, 0);
    EXPECT_EQ(pushed.mImagePath, "build://icons.atlas");
    EXPECT_EQ(pushed.mImageName, "heart");
    // Has no colon and so names no atlas. Path and name must stay as the previous push left them.
    const Kiv::Base::String broken = "heart";
    setter("mSource")(&element, &item, R::typeOf<Kiv::Base::String>(), &broken, 0);
    EXPECT_EQ(pushed.mImageName, "heart");
    // Called with a null target and followed by no check: it is enough that the call returns.
    element.setSource(nullptr, "icons:heart");
}

TEST_F(ImageApply, ColourTweensDriveTheControlsOwnTint)
{
    ImageElement element;
    Image image;
    Kiv::Composite::Tintable* tint = element.getTintTarget(&image);
    ASSERT_NE(tint, nullptr);
    tint->setColor(0x80402010u);
    EXPECT_EQ(image.mColor, 0x80402010u);
    EXPECT_NE(image.mFlags & Image::kFlagColorSet, 0u);
    // The tint hands out the address of the control's own field, not a copy, so the pointer is
    // valid only while the image exists.
    EXPECT_EQ(tint->getColor(), &image.mColor);
    // A node that is not an image has no tint to offer, and the answer is null instead of a bad
    // cast.
    C::LayoutNode plain;
    EXPECT_EQ(element.getTintTarget(&plain), nullptr);
}

TEST_F(ImageApply, TheTagTextIsTheSource)
{
    ImageElement element;
    const R::PropertyAccessor* content = element.getContentProperty();
    ASSERT_NE(content, nullptr);
    // The same accessor object, so text between the tags and the Source attribute write the same
    // member.
    EXPECT_EQ(content, R::typeOf<ImageElement>()->findProperty("mSource"));

    // The render mode is a plain member that a document's text sets.
    const R::PropertyAccessor* mode = R::typeOf<ImageElement>()->findProperty("mRenderMode");
    ASSERT_NE(mode, nullptr);
    ASSERT_TRUE(convertText(&element, mode, "QUAD_TILE9"));
    EXPECT_EQ(element.mRenderMode, ImageAsset::kTile9);
    // Text and render mode must both be on the element before setupLayoutItem, since the picture
    // is chosen there from the two together.
    ASSERT_TRUE(setElementText(nullptr, &element, "build://UI/Plaque.tex:frame"));
    Image image;
    element.setupLayoutItem(&mView, &image);
    ASSERT_NE(image.mpAsset, nullptr);
    EXPECT_EQ(image.mpAsset->mMode, ImageAsset::kSlice9) << "the element path has no tiled form";
}

// A markup page read as text and instantiated: its image tags become image
// controls in the view, driven by their attributes and their text.
TEST_F(ImageApply, ImageTagsOfAReadPageBecomeImageControls)
{
    // The pool has to span the whole life of the view's nodes. The inner block makes view,
    // document and reader go out of scope before the pool is destroyed.
    C::LayoutPool::create();
    {
        // The first tag names its source by attribute, the second by its text, so one page covers
        // both ways in.
        const std::string xml = "<LayoutNode><Image Source=\"build://UI/Plaque.tex:fill\" Rotation=\"90\" "
                                "Alpha=\"0.5\"/><Image RenderMode=\"QUAD_SLICE9\">build://UI/Plaque.tex:frame"
                                "</Image></LayoutNode>";
        UIMLTextDataLoader reader;
        UIMLDocument document;
        document.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        ASSERT_NE(document.mpRoot, nullptr);
        ViewController view;
        view.instantiate(&document);
        C::LayoutNode* content = view.getView();
        ASSERT_EQ(content->getChildCount(), 2u);
        auto* first = dynamic_cast<Image*>(content->mpFirstChild);
        ASSERT_NE(first, nullptr) << "an image tag made no image control";
        EXPECT_EQ(first->mImagePath, Kiv::Testing::kUiAtlas);
        EXPECT_EQ(first->mImageName, "fill");
        EXPECT_EQ(first->mRotation, 90.0f * 0.017453292f);
        EXPECT_EQ(first->getAlpha(), 127);
        auto* second = dynamic_cast<Image*>(first->mpNextSibling);
        ASSERT_NE(second, nullptr);
        ASSERT_NE(second->mpAsset, nullptr);
        EXPECT_EQ(second->mpAsset->mMode, ImageAsset::kSlice9);
        // Drops the instantiated controls while the document and the pool they came from still
        // exist.
        view.instantiate(nullptr);
    }
    C::LayoutPool::destroy();
}

// Out-of-range and unresolvable attribute values on a page read both as text
// and compiled: every image tag still makes its control, the bad values set
// nothing or are brought into range, and nothing outlives the view.
TEST_F(ImageApply, BadImageAttributesOfAReadOrCompiledPageAreContained)
{
    // Seven image tags. The first three have sources that resolve, the second using a blend mode
    // out of range and the third a scale that is not a number. The other four have no usable
    // source: an empty name, a text without a colon, no source at all, and an atlas name of 65
    // characters.
    const std::string xml =
        "<LayoutNode><Image Tint=\"#ff8000\" Alpha=\"1.5\" Saturation=\"-1\" Rotation=\"90\" "
        "Winding=\"true\" WindingPercentEnd=\"0.75\">icons:heart</Image>"
        "<Image RenderMode=\"QUAD_TILE9\" Source=\"build://UI/Common:frame\" FlipH=\"true\" BlendMode=\"99\"/>"
        "<Image RenderMode=\"QUAD_SLICE17\" Source=\"hud.old/icons:big heart\" Scale=\"nan\"/>"
        "<Image Source=\"icons:\"/><Image>heart</Image><Image RenderMode=\"QUAD_ELEVEN\"/>"
        "<Image Source=\"" + std::string(65, 'a') + ":x\"/></LayoutNode>";
    std::string bytes, error;
    ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
    C::LayoutPool::create();
    // Each pass builds its own loader, document and view over the one pool, so the compiled page
    // cannot lean on controls made by the text page.
    for (bool compiled : {false, true}) {
        UIMLTextDataLoader text;
        UIMLBinaryDataLoader binary;
        UIMLDocument document;
        document.mpRoot = compiled ? binary.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())
                                   : text.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        ASSERT_NE(document.mpRoot, nullptr) << compiled;
        ViewController view;
        view.instantiate(&document);
        C::LayoutNode* content = view.getView();
        // Counts controls, not pictures: a tag with bad values must still produce its control.
        ASSERT_EQ(content->getChildCount(), 7u) << compiled;
        auto* first = dynamic_cast<Image*>(content->mpFirstChild);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->getAlpha(), 255) << compiled;
        EXPECT_EQ(first->mFlags & 0xffu, 0u) << "saturation -1";
        // Both forms give the first image its text as its source.
        EXPECT_EQ(first->mImagePath, "build://icons.atlas") << compiled;
        EXPECT_EQ(first->mWindingEnd, 0.75f);
        uint32_t pictures = 0;
        // Walks the sibling links, which also proves that each child is an image control before
        // its picture is counted.
        for (C::Node* child = content->mpFirstChild; child; child = child->mpNextSibling) {
            auto* image = dynamic_cast<Image*>(child);
            ASSERT_NE(image, nullptr);
            pictures += image->mpAsset ? 1 : 0;
        }
        EXPECT_EQ(pictures, 3u) << "only the resolvable sources set pictures";
        view.instantiate(nullptr);
    }
    C::LayoutPool::destroy();
}

// Sets up what image styles need: a theme whose id keys the style table, and a harness for loading
// pictures. Styles are either registered and found by name or read straight into an asset.
class ImageStyles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        registerUIMLCoreTypes();
        createThemeRegistry();
        mpTheme = registerTheme(5);
        ASSERT_NE(mpTheme, nullptr);
    }
    void TearDown() override
    {
        // The style tables are static and outlast a test. Without clearing them, a name left
        // registered here would be refused as a duplicate in a later test, since the theme id is
        // the same each time.
        Image::styles().clear();
        destroyThemeRegistry();
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
    }

    // Returns the element to the caller, while registration gets a bare pointer. Because a
    // registered style is read on first use, the caller has to keep the element until then.
    static std::unique_ptr<StyleElement> style(const char* key,
                                               std::initializer_list<std::pair<const char*, const char*>> values)
    {
        return Kiv::UI::Testing::makeStyle(key, values);
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    Theme* mpTheme = nullptr;
};

TEST_F(ImageStyles, ASecondStyleOfANameIsRefusedUntilTheFirstIsUnregistered)
{
    auto first = style("badge", {{"Source", "build://UI/Plaque.tex:fill"}});
    auto second = style("badge", {{"Source", "build://UI/Plaque.tex:tick"}});
    ASSERT_TRUE(ImageElement::registerStyle(mpTheme, first.get()));
    EXPECT_FALSE(ImageElement::registerStyle(mpTheme, second.get()));
    ImageElement::unregisterStyle(mpTheme, "badge");
    // Unregistering removes the entry but leaves the theme's table, which is why the lookup result
    // can be used without a null check.
    EXPECT_FALSE(Image::styles().findTable(mpTheme->getId())->contains(Kiv::Base::hashFnv1a("badge")));
    EXPECT_TRUE(ImageElement::registerStyle(mpTheme, second.get()));
    // An unknown name must simply be ignored; there is no result to check.
    ImageElement::unregisterStyle(mpTheme, "missing");

    // An ordinary element is not a style record and is refused, as is a style without a theme.
    BaseElement plain;
    EXPECT_FALSE(ImageElement::registerStyle(mpTheme, &plain));
    EXPECT_FALSE(ImageElement::registerStyle(nullptr, first.get()));
}

TEST_F(ImageStyles, AStyleSourceGivenByAliasResolvesThroughTheTheme)
{
    mpTheme->setResource("plaque", Kiv::Testing::kUiAtlas);
    // An alias may point to another alias: "shared" leads to "common", and that leads to the atlas
    // path. Resolving stops too early if it looks up only once.
    mpTheme->setResource("shared", "common");
    mpTheme->setResource("common", Kiv::Testing::kUiAtlas);
    const struct {
        const char* mpSource;
        bool mbLoads;
    } cases[] = {
        {"plaque:fill", true},
        {"shared:fill", true},
        {"missing:fill", false},
        {"plaque", false},
    };
    for (const auto& c : cases) {
        // The style is read directly and not registered, so every row can use the key "badge"
        // again.
        auto record = style("badge", {{"Source", c.mpSource}});
        ImageAsset asset;
        readImageAssetStyle(mpTheme, *record, "", asset, "");
        // Gives the asset a frame before its loaded state is read.
        mpHarness->step();
        EXPECT_EQ(asset.isLoaded(), c.mbLoads) << c.mpSource;
    }
}

TEST_F(ImageStyles, TheTiledModeIsKeptInAStyleAndTheRecordIsReadOnFirstUse)
{
    auto tiled = style("tiles", {{"RenderMode", "QUAD_TILE9"}, {"Source", "build://UI/Plaque.tex:frame"}});
    ImageAsset asset;
    readImageAssetStyle(mpTheme, *tiled, "", asset, "");
    EXPECT_EQ(asset.mMode, ImageAsset::kTile9);

    // The prefix handed to the reader stands in front of each key, so "Back" makes it look for
    // BackRenderMode and BackSource. One record can thus hold several pictures.
    auto prefixed = style("p", {{"BackRenderMode", "QUAD_SLICE9"}, {"BackSource", "build://UI/Plaque.tex:frame"}});
    ImageAsset back;
    readImageAssetStyle(mpTheme, *prefixed, "", back, "Back");
    EXPECT_EQ(back.mMode, ImageAsset::kSlice9);

    ASSERT_TRUE(ImageElement::registerStyle(mpTheme, tiled.get()));
    Image image;
    image.setStyleName("tiles");
    // The name alone does not give the control a record; applyStyle has to follow before
    // currentStateStyle can be expected to return one.
    image.applyStyle();
    ASSERT_NE(image.currentStateStyle(), nullptr);
    EXPECT_EQ(image.currentStateStyle()->mAsset.mMode, ImageAsset::kTile9);
}

} // namespace ImageElementTest
