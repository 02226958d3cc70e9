#pragma once
// Buff-counter styles of the UI fixture atlas (Testing/UiStyleFixtures.h),
// written in code. Header only: the control lives in the gameplay client's
// library, which the shared test library does not link.
//
// "counter": one picture "plaque" (32 x 32) in white, the label in
//   "label-plain"; threshold 3 with (255, 48, 48) at alpha 0.5, scale 2.
// "pips": "icon0" (16 x 16) repeated up to 5 times in white at scale 1;
//   threshold 3 with (48, 48, 255) at scale 1.5.
// "pips-plain": as "pips" without a threshold.
// "counter-sized-by-region": "counter" with no size in the record, so the
//   picture's region gives it.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/UI/BuffCounterControl.h"
#include "KivUI/Theme.h"
#include "Testing/UiStyleFixtures.h"

namespace Kiv::Testing {

enum BuffCounterFixture : uint64_t {
    kCounterSingle,
    kCounterPips,
    kCounterPipsPlain,
    kCounterSizedByRegion,
};

inline void buildBuffCounterStyle(Kiv::UI::Control& control, uint64_t which)
{
    Kiv::Gameplay::BuffCounterStyle& style = Kiv::Gameplay::BuffCounterControl::Styles::of(control.mpStyle)->mData;
    if (which == kCounterSingle || which == kCounterSizedByRegion) {
        style.mImage.loadQuad(kUiAtlas, "plaque");
        if (which == kCounterSingle) {
            style.mImageWidth = 32;
            style.mImageHeight = 32;
        }
        style.mLabelStyle = "label-plain";
        style.mThreshold = 3;
        style.mThresholdVariant = {0x3030ffu, 0.5f, 2.0f};
        return;
    }
    style.mImage.loadQuad(kUiAtlas, "icon0");
    style.mImageWidth = 16;
    style.mImageHeight = 16;
    style.mbRepeat = 1;
    style.mMaxRepeat = 5;
    if (which == kCounterPips) {
        style.mThreshold = 3;
        style.mThresholdVariant = {0xff3030u, 1.0f, 1.5f};
    }
}

// Registers the four styles into the theme's buff-counter table.
inline void registerBuffCounterStyles(Kiv::UI::Theme* theme)
{
    if (!theme)
        return;
    Kiv::Gameplay::BuffCounterControl::Styles& styles = Kiv::Gameplay::BuffCounterControl::styles();
    styles.registerStyle(theme, "counter", {&buildBuffCounterStyle, kCounterSingle}, nullptr);
    styles.registerStyle(theme, "pips", {&buildBuffCounterStyle, kCounterPips}, nullptr);
    styles.registerStyle(theme, "pips-plain", {&buildBuffCounterStyle, kCounterPipsPlain}, nullptr);
    styles.registerStyle(theme, "counter-sized-by-region", {&buildBuffCounterStyle, kCounterSizedByRegion}, nullptr);
}

} // namespace Kiv::Testing
