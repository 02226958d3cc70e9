#pragma once
// What the theme's style builders share: the record being built, the
// theme's resources read when a style is first applied, and the small
// writes every table repeats. A resource the theme lacks leaves its field at
// the record's default and logs nothing. Frame thread only.
#include "KivUI/Controls/Button.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/ImageAsset.h"
#include "KivUI/StyleTable.h"
#include "KivUI/TextStyle.h"

#include <cstdint>

namespace Kiv::Solvane::StyleHelpers {

// {R, G, B, A} as one colour, red in the lowest byte.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return (r & 0xffu) | (g & 0xffu) << 8 | (b & 0xffu) << 16 | (a & 0xffu) << 24;
}
inline constexpr uint32_t kWhite = 0xffffffffu;

// The record the control is building, of the class whose data is Data.
template <class Data> Data& dataOf(Kiv::UI::Control& control)
{
    return Kiv::UI::ClassStyles<Data>::of(control.mpStyle)->mData;
}

// The value of the style's theme resource; null when the theme lacks it.
const char* resourceOf(const Kiv::UI::Control& control, const char* name);

// One region of the atlas resource; nothing when the resource is missing.
void setQuad(Kiv::UI::ImageAsset& asset, const Kiv::UI::Control& control, const char* atlas, const char* region);
// The same for a plain style picture.
void setPicture(Kiv::UI::StyleImage& image, const Kiv::UI::Control& control, const char* atlas, const char* region);
// The nine regions base0 to base8 of the atlas resource.
void setNine(Kiv::UI::ImageAsset& asset, const Kiv::UI::Control& control, const char* atlas, const char* base);
// The three regions base0 to base2 of the atlas resource, side by side.
void setThree(Kiv::UI::ImageAsset& asset, const Kiv::UI::Control& control, const char* atlas, const char* base);
// The font of the resource with the colour; a missing resource (or a font
// that does not load) leaves the font unset and the colour as it was.
void setFont(Kiv::UI::TextStyle& text, const Kiv::UI::Control& control, const char* font,
             uint32_t colour = kWhite);
// Shadow on in the colour with the offsets.
void setShadow(Kiv::UI::TextStyle& text, uint32_t colour, int8_t x, int8_t y);
// The resource's value as the trigger sound; a missing one is silence.
void setSound(Kiv::UI::ButtonStyle& button, const Kiv::UI::Control& control, const char* sound);
// The library's press and release bounces.
void setBounces(Kiv::UI::ButtonStyle& button);
void setPadding(Kiv::UI::PushButtonStyle& button, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom);

inline Kiv::UI::StyleBuilder builder(Kiv::UI::StyleBuilder::Function function, uint64_t state = 0)
{
    return {function, state};
}

} // namespace Kiv::Solvane::StyleHelpers
