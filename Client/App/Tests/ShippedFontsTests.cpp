// The game's fonts as its own start-up meets them: the client application
// started on the data this build packed, its theme's font resources loading
// the shipped font sets, and the busy overlay's label drawing its message
// into the glyph atlas during the game's frames.
#include "Client/App/HostHooks.h"
#include "Client/App/Tests/GameInTheTest.h"
#include "Client/UI/Kit/GameTheme.h"
#include "Client/UI/Kit/HudStyles.h"
#include "Client/UI/Kit/MenuStyles.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivComposite/Text/TextNode.h"
#include "KivUI/BusyOverlay.h"
#include "KivUI/Theme.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

namespace S = Kiv::Solvane;
namespace C = Kiv::Composite;

namespace {

class ShippedFontsTest : public S::Testing::GameRunningHere {};

// The sum of the atlas's coverage bytes.
uint64_t atlasCoverage()
{
    C::GlyphAtlas* atlas = C::GlyphAtlas::get();
    if (!atlas || !atlas->pixels())
        return 0;
    uint64_t sum = 0;
    for (size_t i = 0; i < size_t(atlas->size()) * atlas->size(); ++i)
        sum += atlas->pixels()[i];
    return sum;
}

} // namespace

TEST_F(ShippedFontsTest, TheThemesFontsLoadFromTheShippedData)
{
    ASSERT_NE(S::GameTheme::themeId, 0u);
    const Kiv::UI::Theme* theme = Kiv::UI::findTheme(S::GameTheme::themeId);
    ASSERT_NE(theme, nullptr);
    ASSERT_NE(C::getFontManager(), nullptr) << "the scene graph's start makes the font manager";

    // Every font the theme names, by resource, and the key-cap fonts of the
    // built-in input-device buttons.
    std::vector<std::string> fonts;
    for (const char* name : {"font_regular", "font_heading", "font_detail", "font_bold", "Font_CommonH2",
                             "Font_CommonH3", "Font_CommonH4", "Font_CommonP2", "Font_CommonP3", "Font_HeaderH4",
                             "Font_HudNarrowBold", "Font_HudNarrowRegular", "Font_MenuH2", "Font_MenuH3",
                             "Font_MenuH4"}) {
        const char* value = theme->resource(name);
        ASSERT_NE(value, nullptr) << name;
        fonts.push_back(value);
    }
    fonts.push_back("build://UI/ThemeSolvane/Fonts2/QuasimodaB4.font");
    fonts.push_back("build://UI/ThemeSolvane/Fonts2/QuasimodaP4.font");
    // And every font of the root, menu and HUD tables, read back after the
    // whole build.
    auto addFonts = [&](const S::GameTheme::BaseResource* rows, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const char* value = theme->resource(rows[i].mpName);
            if (value && std::strstr(value, ".font"))
                fonts.push_back(value);
        }
    };
    addFonts(S::GameTheme::kRootResources, std::size(S::GameTheme::kRootResources));
    addFonts(S::GameTheme::kMenuResources, std::size(S::GameTheme::kMenuResources));
    addFonts(S::GameTheme::kHudResources, std::size(S::GameTheme::kHudResources));

    float regularWidth = 0.0f;
    for (const std::string& url : fonts) {
        SCOPED_TRACE(url);
        const uint8_t index = C::loadFontSet(url.c_str());
        C::FontSet* set = C::getFontSet(index);
        ASSERT_NE(set, nullptr) << "no font set";
        EXPECT_EQ(set->mKind, 2u);
        EXPECT_GT(set->mPixelSize, 0u);
        EXPECT_GT(set->mLineAdvance, set->mAscent);
        // The face behind it is the packed font file, so glyphs are found.
        const C::Glyph* glyph = set->getGlyph(set->findGlyph('W'));
        ASSERT_NE(glyph, nullptr) << "the set's face gives no glyph";
        EXPECT_GT(glyph->mWidth, 0.0f);
        EXPECT_GT(set->mWidestDigitAdvance, 0.0f);

        C::TextNode text;
        text.setFontByName(url.c_str(), 0xffffffffu);
        text.setText(Kiv::Base::WString("Solvane"));
        const float width = text.getTextSize().x;
        EXPECT_GT(width, 0.0f) << "a word in the font measures nothing";
        if (url == theme->resource("font_regular"))
            regularWidth = width;
    }
    EXPECT_GT(regularWidth, 0.0f);
}

TEST_F(ShippedFontsTest, TheBusyOverlaysMessageIsDrawnInTheMenuFont)
{
    Kiv::UI::BusyOverlay* overlay = Kiv::UI::getBusyOverlay();
    ASSERT_NE(overlay, nullptr) << "the client models make the popup manager and its overlay";
    const uint64_t before = atlasCoverage();
    overlay->show("Connecting");
    for (int frame = 0; frame < 3; ++frame)
        mpApplication->runFrame();

    Kiv::UI::Label* label = overlay->label();
    C::FontSet* set = C::getFontSet(label->mTextNode.getFont());
    ASSERT_NE(set, nullptr) << "the waiting label has no font";
    const Kiv::UI::Theme* theme = Kiv::UI::findTheme(S::GameTheme::themeId);
    ASSERT_NE(theme, nullptr);
    // "label_waiting" is the game's own style over the menu font.
    EXPECT_STREQ(set->mName.c_str(), theme->resource("Font_MenuH3"));
    EXPECT_GT(label->mTextNode.getTextSize().x, 0.0f);
    // It wraps, so it asks for no width of its own, only the line's height.
    EXPECT_GT(label->preferredSize().y, 0.0f);

    // The frames drew the message's glyphs into the atlas.
    ASSERT_TRUE(C::GlyphAtlas::exists());
    EXPECT_GT(C::GlyphAtlas::get()->residentCount(), 0u);
    EXPECT_GT(atlasCoverage(), before);
    overlay->hide();
}
