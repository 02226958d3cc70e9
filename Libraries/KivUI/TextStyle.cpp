/*
 * Keeps a text style's reference on its font set balanced through loading, copying, assignment and
 * destruction.
 */
#include "KivUI/TextStyle.h"

#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/Glyph.h"

namespace Kiv::UI {

namespace {

void retainFont(uint8_t font)
{
    Kiv::Composite::FontManager* fonts = Kiv::Composite::getFontManager();
    if (fonts && font != TextStyle::kNoFont)
        fonts->retainFontSet(font);
}

} // namespace

TextStyle::~TextStyle() { releaseFont(); }

TextStyle::TextStyle(const TextStyle& other)
    : mFont(other.mFont), mReserved(other.mReserved), mTextColour(other.mTextColour),
      mShadowColour(other.mShadowColour), mShadowOption(other.mShadowOption), mShadowOffsetX(other.mShadowOffsetX),
      mShadowOffsetY(other.mShadowOffsetY)
{
    // With no manager no reference can be taken, so the copy must not keep an id that it would
    // later release.
    if (!Kiv::Composite::getFontManager())
        mFont = kNoFont;
    retainFont(mFont);
}

TextStyle& TextStyle::operator=(const TextStyle& other)
{
    if (this != &other) {
        // Retaining before releasing matters when both styles hold the same font: the other order
        // could drop its last reference in between.
        retainFont(other.mFont);
        releaseFont();
        mFont = Kiv::Composite::getFontManager() ? other.mFont : kNoFont;
        mReserved = other.mReserved;
        mTextColour = other.mTextColour;
        mShadowColour = other.mShadowColour;
        mShadowOption = other.mShadowOption;
        mShadowOffsetX = other.mShadowOffsetX;
        mShadowOffsetY = other.mShadowOffsetY;
    }
    return *this;
}

void TextStyle::releaseFont()
{
    Kiv::Composite::FontManager* fonts = Kiv::Composite::getFontManager();
    if (fonts && mFont != kNoFont)
        fonts->releaseFontSet(mFont);
    // Cleared even without a manager, so that a second call, or the destructor after it, releases
    // nothing twice.
    mFont = kNoFont;
}

void TextStyle::setFont(const char* path, uint32_t colour)
{
    releaseFont();
    Kiv::Composite::FontManager* fonts = Kiv::Composite::getFontManager();
    // A null path therefore just drops the old font and leaves the colour as it was.
    if (!fonts || !path)
        return;
    const uint8_t font = fonts->loadFontSet(path);
    if (font == Kiv::Composite::kNoFontSet)
        return;
    fonts->retainFontSet(font);
    mFont = font;
    mTextColour = colour;
}

} // namespace Kiv::UI
