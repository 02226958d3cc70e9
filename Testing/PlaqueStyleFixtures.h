#pragma once
// Plaque-bar styles of the UI fixture atlas (Testing/UiStyleFixtures.h),
// written in code. Header only: the bar lives in the gameplay client's
// library, which the shared test library does not link.
//
// "bar-stacked": stacked, insets 2, 1, 2, 1, all four slots ("fill", fill
//   variant 1 "fill-red"), background and flash, edges 1 wide in grey,
//   indicators 4 wide, ticks every 25 units at the tick image's width in
//   black at alpha 0.5, a trail in light grey; trail delay 0.5 s, wait
//   1 s, drain 0.5 of the maximum per second, limits 0.1 and 0.9.
// "bar-two": the same with only slots 0 and 1.
// "bar-separate": every slot its own bar, the same images, insets 1, ticks
//   every 50 units 3 wide, texture corners (0, 0)-(1, 1), edge offsets
//   (0, 0)-(2, 0).
// "bar-separate-reversed": the same filling from the right.
// "bar-sized": as "bar-two" with a size function answering (1 + total /
//   400, 2).
//
// Widget styles ("plaque-name" is the name label's, paddings 2, 1, 2, 1):
// "plaque": background "plaque" in (40, 60, 80) at 0.75, highlight
//   "highlight", minimum width 120, paddings 6, 4, 6, 4, the name label
//   2 above the top; row 0 "bar-stacked" 10 high, inset 2, gap 2; row 1
//   "bar-two" 6 high, inset 4, gap 3; rows 2 and 3 disabled.
// "plaque-no-row1": row 1's entry disabled.
// "plaque-hit": a hit strength of (first + second + third) / 10.
// "plaque-sized": row 0 "bar-sized".
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivGameplay/Client/UI/PlaqueWidget.h"
#include "KivUI/Theme.h"
#include "Testing/UiStyleFixtures.h"

namespace Kiv::Testing {

enum PlaqueBarFixture : uint64_t {
    kBarStacked,
    kBarTwo,
    kBarSeparate,
    kBarSeparateReversed,
    kBarSized,
};

constexpr uint32_t kFixtureEdgeColour = 0xFF808080u;
constexpr uint32_t kFixtureTrailColour = 0xE0E0E0u;

inline Kiv::Math::Vector2 fixtureBarSize(void* context, float scaledTotal)
{
    (void)context;
    return {1.0f + scaledTotal / 400.0f, 2.0f};
}

inline void buildPlaqueBarStyle(Kiv::UI::Control& control, uint64_t which)
{
    Kiv::UI::PlaqueBarStyle& style = Kiv::UI::PlaqueBar::Styles::of(control.mpStyle)->mData;
    const bool separate = which == kBarSeparate || which == kBarSeparateReversed;
    const uint32_t slots = which == kBarTwo || which == kBarSized ? 2 : 4;
    style.mKind = separate ? 0 : 1;
    style.mReversed = which == kBarSeparateReversed ? 1 : 0;
    const uint32_t stackedInsets[4] = {2, 1, 2, 1};
    for (uint32_t i = 0; i < 4; ++i)
        style.mInsets[i] = separate ? 1 : stackedInsets[i];
    style.mTick.load(kUiAtlas, "tick");
    for (uint32_t slot = 0; slot < slots; ++slot) {
        Kiv::UI::PlaqueBarSlotStyle& block = style.mSlots[slot];
        for (uint32_t variant = 0; variant < Kiv::UI::kPlaqueBarFillVariants; ++variant)
            block.mFill[variant].load(kUiAtlas, variant == 1 ? "fill-red" : "fill");
        block.mEdge.load(kUiAtlas, "edge");
        block.mEdgeWidth = 1;
        block.mEdgeColour = kFixtureEdgeColour;
        block.mIndicator.load(kUiAtlas, "indicator");
        block.mIndicatorWidth = 4.0f;
    }
    style.mSlots[0].mBackground.load(kUiAtlas, "background");
    style.mSlots[0].mFlash.load(kUiAtlas, "flash");
    style.mTickSpacing = separate ? 50.0f : 25.0f;
    style.mTickWidth = separate ? 3.0f : 0.0f;
    style.mTickAlpha = 0.5f;
    style.mTickColour = 0x000000u;
    style.mTrail.load(kUiAtlas, "trail");
    style.mTrailColour = kFixtureTrailColour;
    style.mTrailDelay = 0.5f;
    style.mTrailWait = 1.0f;
    style.mTrailDrainRate = 0.5f;
    style.mTrailMinimum = 0.1f;
    style.mTrailMaximum = 0.9f;
    style.mFillUv[0] = {0.0f, 0.0f};
    style.mFillUv[1] = {1.0f, 1.0f};
    style.mFillOffset[0] = {0.0f, 0.0f};
    style.mFillOffset[1] = {separate ? 2.0f : 0.0f, 0.0f};
    if (which == kBarSized)
        style.mpSizeFunction = &fixtureBarSize;
}

// Registers the bar styles above into the theme.
inline void registerPlaqueBarStyles(Kiv::UI::Theme* theme)
{
    if (!theme)
        return;
    Kiv::UI::PlaqueBar::Styles& styles = Kiv::UI::PlaqueBar::styles();
    styles.registerStyle(theme, "bar-stacked", {&buildPlaqueBarStyle, kBarStacked}, nullptr);
    styles.registerStyle(theme, "bar-two", {&buildPlaqueBarStyle, kBarTwo}, nullptr);
    styles.registerStyle(theme, "bar-separate", {&buildPlaqueBarStyle, kBarSeparate}, nullptr);
    styles.registerStyle(theme, "bar-separate-reversed", {&buildPlaqueBarStyle, kBarSeparateReversed}, nullptr);
    styles.registerStyle(theme, "bar-sized", {&buildPlaqueBarStyle, kBarSized}, nullptr);
}

enum PlaqueWidgetFixture : uint64_t {
    kPlaque,
    kPlaqueNoRow1,
    kPlaqueHit,
    kPlaqueSized,
};

inline float fixtureHitStrength(void* context, float first, float second, float third)
{
    (void)context;
    return (first + second + third) / 10.0f;
}

inline void buildPlaqueWidgetStyle(Kiv::UI::Control& control, uint64_t which)
{
    Kiv::Gameplay::PlaqueWidgetStyle& style = Kiv::Gameplay::PlaqueWidget::Styles::of(control.mpStyle)->mData;
    style.mBackground.load(kUiAtlas, "plaque");
    style.mHighlight.load(kUiAtlas, "highlight");
    style.mBackgroundColour = 0x503C28u;
    style.mBackgroundAlpha = 0.75f;
    style.mMinimumWidth = 120;
    const uint32_t padding[4] = {6, 4, 6, 4};
    for (uint32_t i = 0; i < 4; ++i)
        style.mPadding[i] = padding[i];
    style.mNameLabelStyle = "plaque-name";
    style.mNameLabelY = -2;
    style.mRows[0] = {1, which == kPlaqueSized ? "bar-sized" : "bar-stacked", 10, 2, 2};
    style.mRows[1] = {uint8_t(which == kPlaqueNoRow1 ? 0 : 1), "bar-two", 6, 4, 3};
    if (which == kPlaqueHit)
        style.mpHitStrength = &fixtureHitStrength;
}

inline void buildPlaqueNameStyle(Kiv::UI::Control& control, uint64_t)
{
    Kiv::UI::LabelStyle& style = Kiv::Gameplay::PlaqueLabel::Styles::of(control.mpStyle)->mData;
    const uint32_t padding[4] = {2, 1, 2, 1};
    for (Kiv::UI::LabelStateStyle& entry : style.mStates) {
        for (uint32_t i = 0; i < 4; ++i)
            entry.mPadding[i] = padding[i];
    }
}

// Registers the widget and name-label styles above into the theme; the
// font label's table defaults to "icon-label" (the widget's icon).
inline void registerPlaqueWidgetStyles(Kiv::UI::Theme* theme)
{
    if (!theme)
        return;
    Kiv::Gameplay::PlaqueWidget::Styles& styles = Kiv::Gameplay::PlaqueWidget::styles();
    styles.registerStyle(theme, "plaque", {&buildPlaqueWidgetStyle, kPlaque}, nullptr);
    styles.registerStyle(theme, "plaque-no-row1", {&buildPlaqueWidgetStyle, kPlaqueNoRow1}, nullptr);
    styles.registerStyle(theme, "plaque-hit", {&buildPlaqueWidgetStyle, kPlaqueHit}, nullptr);
    styles.registerStyle(theme, "plaque-sized", {&buildPlaqueWidgetStyle, kPlaqueSized}, nullptr);
    Kiv::Gameplay::PlaqueLabel::styles().registerStyle(theme, "plaque-name", {&buildPlaqueNameStyle, 0}, nullptr);
    if (Kiv::UI::StyleTable* icons = Kiv::UI::Image::styles().tableForTheme(theme->getId()))
        icons->mDefaultStyleId = Kiv::Base::hashFnv1a("icon-label");
}

// A new theme registry holding the test theme with the label, plaque-bar
// and plaque-widget styles above; null when the theme cannot be made.
inline Kiv::UI::Theme* registerPlaqueTestTheme()
{
    Kiv::UI::createThemeRegistry();
    Kiv::UI::Theme* theme = registerTestTheme();
    registerLabelStyles(theme);
    registerPlaqueBarStyles(theme);
    registerPlaqueWidgetStyles(theme);
    return theme;
}

// Forgets every style registerPlaqueTestTheme registered and destroys the
// registry.
inline void clearPlaqueTestTheme()
{
    Kiv::UI::Label::styles().clear();
    Kiv::UI::Image::styles().clear();
    Kiv::UI::PlaqueBar::styles().clear();
    Kiv::Gameplay::PlaqueWidget::styles().clear();
    Kiv::Gameplay::PlaqueLabel::styles().clear();
    TestControl::styles().clear();
    Kiv::UI::destroyThemeRegistry();
}

} // namespace Kiv::Testing
