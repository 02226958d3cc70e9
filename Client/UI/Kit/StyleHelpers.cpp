/*
 * Looks resource names up in the theme of the record a control is building, then writes the
 * pictures, fonts, sounds and fixed values into that record. The lookups go through resourceOf,
 * and the picture and font setters leave their target untouched when it gives null. The remaining
 * helpers write plain values and need no theme.
 */
#include "Client/UI/Kit/StyleHelpers.h"

#include "KivUI/Theme.h"

namespace Kiv::Solvane::StyleHelpers {

using namespace Kiv::UI;

const char* resourceOf(const Control& control, const char* name)
{
    // A control without a record, or a record without a theme, reads like a missing resource.
    const Theme* theme = control.mpStyle ? control.mpStyle->mpTheme : nullptr;
    return theme ? theme->resource(name) : nullptr;
}

void setQuad(ImageAsset& asset, const Control& control, const char* atlas, const char* region)
{
    if (const char* path = resourceOf(control, atlas))
        asset.loadQuad(path, region);
}

void setPicture(StyleImage& image, const Control& control, const char* atlas, const char* region)
{
    if (const char* path = resourceOf(control, atlas))
        image.load(path, region);
}

void setNine(ImageAsset& asset, const Control& control, const char* atlas, const char* base)
{
    if (const char* path = resourceOf(control, atlas))
        asset.loadSliced(path, base, ImageAsset::kSlice9);
}

void setThree(ImageAsset& asset, const Control& control, const char* atlas, const char* base)
{
    if (const char* path = resourceOf(control, atlas))
        asset.loadSliced(path, base, ImageAsset::kSlice3H);
}

void setFont(TextStyle& text, const Control& control, const char* font, uint32_t colour)
{
    if (const char* path = resourceOf(control, font))
        text.setFont(path, colour);
}

void setShadow(TextStyle& text, uint32_t colour, int8_t x, int8_t y)
{
    text.mShadowOption = 1;
    text.mShadowColour = colour;
    text.mShadowOffsetX = x;
    text.mShadowOffsetY = y;
}

void setSound(ButtonStyle& button, const Control& control, const char* sound)
{
    const char* value = resourceOf(control, sound);
    // A missing resource is written as empty text, so it also clears a sound the record already
    // held.
    button.mSoundOnTrigger = value ? value : "";
}

void setBounces(ButtonStyle& button)
{
    button.mpPressed = &pressBounce;
    button.mpReleased = &releaseBounce;
}

void setPadding(PushButtonStyle& button, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom)
{
    button.mPaddingLeft = left;
    button.mPaddingTop = top;
    button.mPaddingRight = right;
    button.mPaddingBottom = bottom;
}

} // namespace Kiv::Solvane::StyleHelpers
