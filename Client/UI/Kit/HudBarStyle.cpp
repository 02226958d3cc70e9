/*
 * Registers a single builder under the plaque bar's default style id. When the builder runs for a
 * control, it writes the style record behind mpStyle: bar kind, insets, the pictures of slot 0 and
 * the trail's timing. Further slots are left as the record held them.
 */
#include "Client/UI/Kit/HudBarStyle.h"

#include "KivGameplay/Client/UI/PlaqueBar.h"

namespace Kiv::Solvane::HudBarStyle {

namespace {

void build(Kiv::UI::Control& control, uint64_t)
{
    Kiv::UI::PlaqueBarStyle& style = Kiv::UI::PlaqueBar::Styles::of(control.mpStyle)->mData;
    // Stacked: one slot fills as a separate bar does, and the overlay mark
    // (drawn only by stacked bars) shows.
    style.mKind = 1;
    for (uint32_t& inset : style.mInsets)
        inset = 2;
    Kiv::UI::PlaqueBarSlotStyle& slot = style.mSlots[0];
    // Each fill entry gets the same picture, so the bar looks alike whichever entry is drawn.
    for (Kiv::UI::StyleImage& fill : slot.mFill)
        fill.load(kAtlas, "bar_fill");
    slot.mBackground.load(kAtlas, "bar_background");
    slot.mFlash.load(kAtlas, "bar_flash");
    slot.mIndicator.load(kAtlas, "bar_indicator");
    slot.mIndicatorWidth = 4.0f;
    style.mTrail.load(kAtlas, "bar_trail");
    style.mTrailColour = 0xF0E0C0u;
    style.mTrailDelay = 0.5f;
    style.mTrailWait = 0.5f;
    style.mTrailDrainRate = 0.5f;
    style.mTrailMinimum = 0.0f;
    style.mTrailMaximum = 1.0f;
}

} // namespace

void registerStyle(Kiv::UI::Theme* theme)
{
    if (!theme)
        return;
    Kiv::UI::PlaqueBar::styles().registerStyle(theme, Kiv::UI::PlaqueBar::kDefaultStyleId, {&build, 0}, 0);
}

} // namespace Kiv::Solvane::HudBarStyle
