// The platform-family icon's own style registry: its class style, its
// family pictures per state block, the image machinery reading its blocks,
// and its separation from the plain image's registry.
#include "Client/UI/Kit/PlatformFamilyIcon.h"
#include "Client/UI/Kit/UIMLSupport/PlatformFamilyIconElement.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutItem.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace U = Kiv::UI;
using Kiv::Base::hashFnv1a;

// Exercises an icon control that has its own style registry, first directly and then through its
// markup tag. The direct tests register a style under a bare theme and read the pictures of each
// state block, including the case where only the plain image's registry has styles. The markup
// tests parse a small document, let a view build the icons and check which image name each one
// ends up with. A member setter then pushes new families into an icon that is already built.
constexpr const char* kAtlas = "build://MenuImages.atlas";
// Indexed by family number, so the order is part of the expectation: 0 is Xbox, 1 is PlayStation
// and 2 is everything else.
constexpr const char* kImages[] = {"InputIcon_XBOX", "InputIcon_PS", "InputIcon_MISC"};

// Style builder for the tests: writes the same atlas and pictures into every state block of the
// control's record. It works through mpStyle, which must therefore be set before the builder is
// called.
void buildFamilies(U::Control& control, uint64_t)
{
    for (PlatformFamilyIconStyleState& state : PlatformFamilyIcon::Styles::of(control.mpStyle)->mData.mStates) {
        for (uint32_t family = 0; family < PlatformFamilyIconStyleState::kFamilyCount; ++family) {
            state.mAtlases[family] = kAtlas;
            state.mImages[family] = kImages[family];
        }
    }
}

class PlatformFamilyIconTest : public ::testing::Test {
protected:
    // Registers an empty theme; each test adds its own styles, so that a test can also leave the
    // icon's registry empty.
    void SetUp() override
    {
        U::createThemeRegistry();
        mpTheme = U::registerTheme(hashFnv1a("icon-theme"));
        ASSERT_NE(mpTheme, nullptr);
    }
    void TearDown() override
    {
        // The icon's registry is cleared by name alongside the general theme styles, and the theme
        // registry goes last because the styles were registered against its theme.
        PlatformFamilyIcon::styles().clear();
        Kiv::Testing::clearThemeStyles();
        U::destroyThemeRegistry();
    }

    U::Theme* mpTheme = nullptr;
};

TEST_F(PlatformFamilyIconTest, AnUnnamedIconTakesItsClassStyleWithTheFamilyPictures)
{
    // Pins the id an unnamed icon asks for. The style registered below is found only while its
    // name hashes to this same value.
    static_assert(PlatformFamilyIcon::kDefaultStyleId == 0x24594b59u);
    PlatformFamilyIcon::styles().registerStyle(mpTheme, "platformfamilyicon_default",
                                               U::StyleBuilder{&buildFamilies, 0}, nullptr);
    PlatformFamilyIcon icon;
    icon.setStyleName(nullptr);
    ASSERT_NE(icon.mpStyle, nullptr);
    EXPECT_EQ(icon.mpStyle->mId, PlatformFamilyIcon::kDefaultStyleId);
    for (uint8_t state = 0; state < PlatformFamilyIconStyle::kStateCount; ++state) {
        SCOPED_TRACE(int(state));
        const PlatformFamilyIconStyleState* block = icon.stateStyle(state);
        ASSERT_NE(block, nullptr);
        for (uint32_t family = 0; family < PlatformFamilyIconStyleState::kFamilyCount; ++family) {
            EXPECT_STREQ(block->mAtlases[family], kAtlas);
            EXPECT_STREQ(block->mImages[family], kImages[family]);
        }
    }
    // The image machinery draws the icon's own block.
    EXPECT_EQ(icon.assetInForce(), &icon.currentIconStyle()->mAsset);
    // The icon's block is not a plain image style, so the image accessor has nothing to give.
    // Drawing has to go through assetInForce() instead.
    EXPECT_EQ(icon.imageStyle(), nullptr);
    EXPECT_TRUE(icon.hasStyle("platformfamilyicon_default"));
}

TEST_F(PlatformFamilyIconTest, BlocksStartWithoutPicturesAndAStyleOffHasNone)
{
    // An empty builder leaves every block as it was constructed, so the checks below see the
    // block's own defaults.
    PlatformFamilyIcon::styles().registerStyle(mpTheme, "platformfamilyicon_default", U::StyleBuilder{}, nullptr);
    PlatformFamilyIcon icon;
    icon.setStyleName(nullptr);
    const PlatformFamilyIconStyleState* block = icon.currentIconStyle();
    ASSERT_NE(block, nullptr);
    for (uint32_t family = 0; family < PlatformFamilyIconStyleState::kFamilyCount; ++family) {
        EXPECT_EQ(block->mAtlases[family], nullptr);
        EXPECT_EQ(block->mImages[family], nullptr);
    }
    EXPECT_EQ(icon.getColor(), 0xffffffffu);
    // Switching styles off hides the block from both accessors, although the registered style
    // itself is untouched.
    icon.mbStyleEnabled = 0;
    EXPECT_EQ(icon.currentIconStyle(), nullptr);
    EXPECT_EQ(icon.assetInForce(), nullptr);
}

TEST_F(PlatformFamilyIconTest, TheImageRegistryDoesNotReachTheIcon)
{
    // Registers the icon's own default name in the image registry on purpose: if the two
    // registries were shared, the icon would find it.
    U::Image::styles().registerStyle(mpTheme, "platformfamilyicon_default", U::StyleBuilder{}, nullptr);
    U::Image::styles().registerStyle(mpTheme, "image", U::StyleBuilder{}, nullptr);
    PlatformFamilyIcon icon;
    icon.setStyleName("image");
    // The icon's registry is empty, so neither the name nor the class default can be resolved and
    // the style stays null.
    EXPECT_EQ(icon.mpStyle, nullptr);
    EXPECT_EQ(icon.currentIconStyle(), nullptr);
    EXPECT_FALSE(icon.hasStyle("platformfamilyicon_default"));
    EXPECT_FALSE(icon.hasStyle("image"));

    U::Image image;
    image.setStyleName(nullptr);
    ASSERT_NE(image.mpStyle, nullptr);
    // The same registrations do serve a plain image, so the icon's empty result comes from the
    // separation and not from a failed registration.
    EXPECT_EQ(image.mpStyle->mId, U::Image::kDefaultStyleId);
}

// The markup tag over the icon: the family's picture from the style, the
// image members when no family is given, the family winning over a
// source, a family pushed later, and no theme meaning no change.
class PlatformFamilyIconMarkupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        U::registerUIMLCoreTypes();
        // The tag has to be known before a document is read, and it is registered under the hash
        // of the name used in the markup.
        U::registerElementType<PlatformFamilyIconElement>(hashFnv1a("PlatformFamilyIcon"));
    }
    void TearDown() override
    {
        // The view lets go of its instances while the document they were built from still exists;
        // only then is the document released.
        mView.instantiate(nullptr);
        mpDocument.reset();
        PlatformFamilyIcon::styles().clear();
        Kiv::Testing::clearThemeStyles();
        U::destroyThemeRegistry();
    }
    // Called only by tests that want a style to be found. A failed assertion in here leaves this
    // helper, not the test that called it.
    void withTheme()
    {
        U::createThemeRegistry();
        U::Theme* theme = U::registerTheme(hashFnv1a("icon-theme"));
        ASSERT_NE(theme, nullptr);
        PlatformFamilyIcon::styles().registerStyle(theme, "platformfamilyicon_default",
                                                   U::StyleBuilder{&buildFamilies, 0}, nullptr);
    }
    // Replaces the current document with one holding the given icons. The old instances are
    // dropped first, because assigning the new document destroys the old one.
    void open(const std::string& icons)
    {
        mView.instantiate(nullptr);
        // Wrapped in one layout node, so that several sibling icons still form a document with a
        // single root.
        const std::string xml = "<LayoutNode>" + icons + "</LayoutNode>";
        mpDocument = std::make_unique<U::UIMLDocument>();
        U::UIMLTextDataLoader reader;
        mpDocument->mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        ASSERT_NE(mpDocument->mpRoot, nullptr);
        mView.instantiate(mpDocument.get());
    }
    // Gives null when the named node is of another type, so each caller checks the result before
    // using it.
    PlatformFamilyIcon* icon(const char* name) { return dynamic_cast<PlatformFamilyIcon*>(mView.findInstanceNode(name)); }

    Kiv::Testing::UiHarness mHarness{256, 128};
    std::unique_ptr<U::UIMLDocument> mpDocument;
    // Declared after the document and so destroyed before it, which keeps the same order as the
    // teardown.
    U::ViewController mView;
};

TEST_F(PlatformFamilyIconMarkupTest, TheFamilyPicksItsIconAndAPushedFamilySwitchesIt)
{
    withTheme();
    open("<PlatformFamilyIcon Name=\"PS\" PlatformFamily=\"PLAYSTATION\"/>"
         "<PlatformFamilyIcon Name=\"Xbox\" PlatformFamily=\"XBOX\"/>"
         "<PlatformFamilyIcon Name=\"Other\" PlatformFamily=\"OTHER\" Source=\"build://MenuImages.atlas:Given\"/>"
         "<PlatformFamilyIcon Name=\"None\" Source=\"build://MenuImages.atlas:Given\"/>"
         "<PlatformFamilyIcon Name=\"Unknown\" PlatformFamily=\"AMIGA\" Source=\"build://MenuImages.atlas:Given\"/>");
    // A known family wins over the Source given beside it, as for Other. With no family, or with
    // one that is not recognised such as AMIGA, the Source picture stays.
    const struct {
        const char* mpName;
        const char* mpImage;
    } rows[] = {
        {"PS", "InputIcon_PS"}, {"Xbox", "InputIcon_XBOX"}, {"Other", "InputIcon_MISC"},
        {"None", "Given"},      {"Unknown", "Given"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mpName);
        PlatformFamilyIcon* i = icon(r.mpName);
        ASSERT_NE(i, nullptr);
        // The instances belong to their parent node, so the test uses them without ever deleting
        // them.
        EXPECT_TRUE(i->C::Node::hasFlag(C::kNodeOwnedByParent));
        EXPECT_EQ(i->mImageName, r.mpImage);
    }
    // The setter: a name, a value, 3 keeps the last icon, junk is refused.
    PlatformFamilyIcon* none = icon("None");
    // The setter works on the layout item that owns the icon, not on the icon itself.
    C::LayoutItem* item = none->mOwnerItem.mpItem;
    ASSERT_NE(item, nullptr);
    const U::MemberSetter setter =
        U::findMemberSetter(Kiv::RTTI::typeOf<PlatformFamilyIconElement>(), hashFnv1a("mPlatformFamily"));
    ASSERT_NE(setter, nullptr);
    const Kiv::Base::String xbox = "XBOX";
    // A string value is converted to a family by name. The icon had no family until now, and its
    // Given picture is replaced by the style's.
    EXPECT_TRUE(setter(nullptr, item, Kiv::RTTI::typeOf<Kiv::Base::String>(), &xbox, 0));
    EXPECT_EQ(none->mImageName, "InputIcon_XBOX");
    // Three lies just past the three families. The setter accepts it and returns true, but no
    // picture belongs to it, so the Xbox one stays.
    const Kiv::Gameplay::ClientPlatformFamily noFamily = Kiv::Gameplay::ClientPlatformFamily(3);
    EXPECT_TRUE(setter(nullptr, item, Kiv::RTTI::typeOf<Kiv::Gameplay::ClientPlatformFamily>(), &noFamily, 0));
    EXPECT_EQ(none->mImageName, "InputIcon_XBOX");
    const Kiv::Base::String junk = "SEGA";
    // An unknown name is different from the value 3: the setter returns false, and the icon again
    // keeps its picture.
    EXPECT_FALSE(setter(nullptr, item, Kiv::RTTI::typeOf<Kiv::Base::String>(), &junk, 0));
    EXPECT_EQ(none->mImageName, "InputIcon_XBOX");
}

TEST_F(PlatformFamilyIconMarkupTest, WithoutAThemeAFamilyChangesNothing)
{
    // Only the registry exists here and no theme is registered in it, so the icon cannot resolve a
    // style.
    U::createThemeRegistry();
    open("<PlatformFamilyIcon Name=\"PS\" PlatformFamily=\"PLAYSTATION\" Source=\"build://MenuImages.atlas:Given\"/>");
    PlatformFamilyIcon* i = icon("PS");
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->currentIconStyle(), nullptr);
    // The family is valid, but its picture would have to come from a style. Without one, the
    // Source picture stays in place.
    EXPECT_EQ(i->mImageName, "Given");
}

} // namespace
} // namespace Kiv::Solvane
