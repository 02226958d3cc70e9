// Style values by state, and the image and label parts read from them.
#include "KivUI/ImageAsset.h"
#include "KivUI/TextStyle.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/StyleReaders.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Elements/StateElement.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Kiv::UI;

// Runs the style readers over styles that start as markup, so each reader meets a style in the
// form a built document gives it. read() compiles the markup to bytes, loads them and hands the
// style over; a test then passes that style with a state name, and for the part readers a key
// prefix, and compares the answers or fields. The core types are registered before each test,
// ahead of any loading. The font test needs no markup: it fills a theme with resources and creates
// and destroys the theme registry around its own checks.
class StyleReaders : public ::testing::Test {
protected:
    void SetUp() override { registerUIMLCoreTypes(); }

    // A style read from markup, as a document gives it.
    std::unique_ptr<StyleElement> read(const std::string& xml)
    {
        std::string bytes, error;
        // The checks in here only record a failure, because the ASSERT macros need a function that
        // returns void. Callers therefore assert on the returned pointer before they use it.
        EXPECT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        UIMLBinaryDataLoader reader;
        BaseElement* root = reader.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        auto* style = dynamic_cast<StyleElement*>(root);
        EXPECT_NE(style, nullptr);
        // The cast gives null both for no root and for a root of another type. In the second case
        // the returned pointer would not own the root, so it is freed here; deleting null does
        // nothing.
        if (!style)
            delete root;
        return std::unique_ptr<StyleElement>(style);
    }
};

TEST_F(StyleReaders, StateValuesFallBackToTheStylesOwn)
{
    auto style = read("<Style Key=\"Button\"><Setter Property=\"Tint\" Value=\"#FF0000\"/>"
                      "<Setter Property=\"Text\" Value=\"plain\"/>"
                      "<State Name=\"Hover\"><Setter Property=\"Tint\" Value=\"\"/>"
                      "<Setter Property=\"Text\" Value=\"hovered\"/></State>"
                      "<State Name=\"enabled\"><Setter Property=\"Text\" Value=\"on\"/></State></Style>");
    ASSERT_NE(style, nullptr);
    ASSERT_EQ(style->stateCount(), 2u);
    struct Case {
        const char* state;
        const char* key;
        const char* value;
    };
    // The markup says Hover and enabled, the lookups say hover, HOVER and ENABLED, so case does
    // not matter on either side. "pressed" and the empty name match no state and get the style's
    // own "plain"; "Missing" is set nowhere and gives an empty string.
    const Case cases[] = {
        {"hover", "Tint", "#FF0000"}, // an empty state value does not hide the style's
        {"hover", "Text", "hovered"},
        {"HOVER", "Text", "hovered"},
        {"ENABLED", "Text", "on"}, // names are lower-cased before hashing
        {"pressed", "Text", "plain"},
        {"hover", "Missing", ""},
        {"", "Text", "plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findStyleValue(*style, c.state, c.key), c.value) << c.state << " " << c.key;

    // Without states the style's own setters answer.
    StyleElement bare;
    EXPECT_EQ(findStyleValue(bare, "hover", "Tint"), "");
}

TEST_F(StyleReaders, ImagePartsReadOnlyTheirPrefixedKeys)
{
    // Tint, MinWidth and ResizeMode each stand with and without the prefix and with different
    // values, so a reader that mixed them up would show 99 instead of 12, or 3 instead of 2.
    auto style = read("<Style Key=\"Button\"><Setter Property=\"Tint\" Value=\"#00FF00\"/>"
                      "<Setter Property=\"MinWidth\" Value=\"99\"/>"
                      "<Setter Property=\"BtnIconTint\" Value=\"#0000FF80\"/>"
                      "<Setter Property=\"BtnIconResizeMode\" Value=\"cover\"/>"
                      "<Setter Property=\"BtnIconMinWidth\" Value=\"12\"/>"
                      "<Setter Property=\"ResizeMode\" Value=\"stretch\"/></Style>");
    ASSERT_NE(style, nullptr);
    ImageAsset icon;
    // Set before the read as a marker: a reader that reset the asset first would lose the 5.
    icon.mMinHeight = 5;
    readImageStyle(*style, "normal", icon, "BtnIcon");
    ImageAsset expected;
    EXPECT_NE(icon.mColor, expected.mColor);
    EXPECT_EQ(icon.mResizeMode, 2u);
    EXPECT_EQ(icon.mMinWidth, 12u) << "the bare MinWidth is not read";
    EXPECT_EQ(icon.mMinHeight, 5u) << "a key found nowhere leaves the field";

    ImageAsset main;
    // An empty prefix selects the bare keys of the same style, hence 99 and the 3 that "stretch"
    // gives.
    readImageStyle(*style, "normal", main, "");
    EXPECT_EQ(main.mMinWidth, 99u);
    EXPECT_EQ(main.mResizeMode, 3u);
    EXPECT_NE(main.mColor, icon.mColor);
}

TEST_F(StyleReaders, ShadowOffsetsKeepTheirLowBits)
{
    auto style = read("<Style Key=\"Label\"><Setter Property=\"ShadowOffsetX\" Value=\"-3\"/>"
                      "<Setter Property=\"ShadowOffsetY\" Value=\"300\"/><Setter Property=\"Shadow\" Value=\"true\"/>"
                      "<Setter Property=\"TitleColor\" Value=\"#FF0000\"/></Style>");
    ASSERT_NE(style, nullptr);
    TextStyle label;
    readLabelStyle(nullptr, *style, "normal", label, "");
    EXPECT_EQ(label.mShadowOffsetX, -3);
    // 300 is 0x12C, and its low byte 0x2C is 44. The -3 above is 0xFD in one byte, which read as a
    // signed byte is -3 again.
    EXPECT_EQ(label.mShadowOffsetY, 44);
    EXPECT_EQ(label.mShadowOption, 1u);
    EXPECT_FALSE(label.hasFont());

    TextStyle title;
    readLabelStyle(nullptr, *style, "normal", title, "Title");
    // TitleColor is the one key with this prefix, so the offsets of 2 and the shadow option of 0
    // are what a new TextStyle starts with.
    EXPECT_EQ(title.mShadowOffsetX, 2) << "keys without the prefix are not read";
    EXPECT_EQ(title.mShadowOffsetY, 2);
    EXPECT_EQ(title.mShadowOption, 0u);
    EXPECT_NE(title.mTextColour, TextStyle().mTextColour);
}

TEST_F(StyleReaders, FontValuesResolveThroughTheThemesAliases)
{
    createThemeRegistry();
    Theme* theme = registerTheme(1);
    ASSERT_NE(theme, nullptr);
    theme->setResource("Heading", "HeadingFont");
    theme->setResource("HeadingFont", "build://Fonts/Heading.fnt");
    theme->setResource("Body", "build://Fonts/Body.fnt");
    struct Case {
        const char* value;
        const char* path;
    };
    const Case cases[] = {
        {"Heading", "build://Fonts/Heading.fnt"}, // an alias of an alias
        {"Body", "build://Fonts/Body.fnt"},
        {"build://Fonts/Direct.fnt", "build://Fonts/Direct.fnt"}, // used unchanged
        {"Unknown", ""},                                         // changes nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveFontPath(theme, c.value), c.path) << c.value;
    // "Body" resolves with the theme above, so the empty answer here comes from the missing theme
    // alone.
    EXPECT_EQ(resolveFontPath(nullptr, "Body"), "");
    destroyThemeRegistry();
}

} // namespace
