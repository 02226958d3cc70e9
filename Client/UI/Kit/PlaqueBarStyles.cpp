/*
 * Builds the plaque-bar looks and computes the neutral minor bar's size. registerPlaqueBar takes a
 * look's name and base from kPlaqueBars and hands its number to build, the one builder behind them
 * all. When build runs for a control, it writes only the fields that its look sets, so a look with
 * a base relies on that base for the rest. The neutral minor look installs a size function instead
 * of a fixed size, and that function reads the game mode each time it is called.
 */
#include "Client/UI/Kit/PlaqueBarStyles.h"
#include "Client/UI/Kit/PlaqueStyles.h"

#include "Client/UI/Kit/StyleHelpers.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Models/GameModeDefinition.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Solvane::GameTheme {

namespace {

using namespace StyleHelpers;
using Kiv::UI::PlaqueBarSlotStyle;
using Kiv::UI::PlaqueBarStyle;

constexpr const char* kAtlas = kHudAtlasResource;
// The alpha byte is 0 here; the ticks' opacity is given apart from the colour, in mTickAlpha.
constexpr uint32_t kBlack = 0x000000u;

// Assumes that the control's style is a plaque-bar style; build checks this before its only call.
PlaqueBarStyle& barOf(Kiv::UI::Control& control) { return dataOf<PlaqueBarStyle>(control); }

// Fill variants 0 and 1 and 5 to 8 take `outer`, 2 to 4 take `middle`.
void setFills(PlaqueBarSlotStyle& slot, const Kiv::UI::Control& control, const char* outer, const char* middle)
{
    for (uint32_t variant = 0; variant < Kiv::UI::kPlaqueBarFillVariants; ++variant)
        setPicture(slot.mFill[variant], control, kAtlas, variant >= 2 && variant <= 4 ? middle : outer);
}

void setFrame(PlaqueBarStyle& style, const Kiv::UI::Control& control)
{
    setPicture(style.mFrame, control, kAtlas, "plaque_frame");
    style.mFrameColour = 0xff000000u;
    for (uint32_t& inset : style.mInsets)
        inset = 3;
}

// The fill's corners at the top left and the bottom right; the bar's quad
// takes its texture coordinates between them.
void setCorners(PlaqueBarStyle& style, Kiv::UI::ImagePoint topLeft, Kiv::UI::ImagePoint bottomRight)
{
    style.mFillUv[0] = topLeft;
    style.mFillUv[1] = bottomRight;
}

// Sets picture, delay and rate together. The trail's wait, minimum and maximum are separate fields
// and keep their earlier values.
void setDrain(PlaqueBarStyle& style, const Kiv::UI::Control& control, const char* image, float delay, float speed)
{
    setPicture(style.mTrail, control, kAtlas, image);
    style.mTrailDelay = delay;
    style.mTrailDrainRate = speed;
}

// Adapts the one-argument rule to the size callback's signature; the context is not needed, so it
// is registered as null.
Kiv::Math::Vector2 neutralMinorRule(void*, float maximum) { return neutralMinorBarSize(maximum); }

void build(Kiv::UI::Control& control, uint64_t which)
{
    // Another control type's style data has a different layout, so writing through barOf would
    // corrupt it.
    if (!Kiv::UI::PlaqueBar::Styles::of(control.mpStyle))
        return;
    PlaqueBarStyle& style = barOf(control);
    switch (PlaqueBarLook(which)) {
    case PlaqueBarLook::kSolvane:
        setFrame(style, control);
        setFills(style.mSlots[0], control, "plaque_primary_angle_fill", "plaque_primary_angle_fill_ally");
        setPicture(style.mSlots[0].mBackground, control, kAtlas, "plaque_primary_angle_base");
        setFills(style.mSlots[1], control, "plaque_primary_angle_fill_armor", "plaque_primary_angle_fill_armor");
        setDrain(style, control, "plaque_primary_angle_drain", 0.5f, 1.5f);
        style.mTrailMinimum = 0.001f;
        style.mTrailMaximum = 1.0f;
        setCorners(style, {0.01f, 0.0f}, {0.993f, 1.0f});
        break;
    // Starts from the plaquebar_solvane look and softens its drain: the delay goes from 0.5 to
    // 0.25, the rate from 1.5 to 0.35 and the trail's maximum from 1.0 to 0.3. The minimum of
    // 0.001 stays.
    case PlaqueBarLook::kHealth:
        style.mKind = 0;
        setDrain(style, control, "plaque_primary_drain", 0.25f, 0.35f);
        style.mTrailMaximum = 0.3f;
        style.mpSizeFunction = nullptr;
        style.mpSizeContext = nullptr;
        break;
    case PlaqueBarLook::kSecondaryAmmo:
        setFrame(style, control);
        setPicture(style.mTick, control, kAtlas, "plaque_primary_tick");
        style.mTickSpacing = 1.3334f;
        style.mTickWidth = 3.0f;
        style.mTickAlpha = 0.45f;
        style.mTickColour = kBlack;
        setFills(style.mSlots[0], control, "plaque_secondary_angle_fill_fire", "plaque_secondary_angle_fill_zhelk");
        setPicture(style.mSlots[0].mBackground, control, kAtlas, "plaque_secondary_angle_base");
        setPicture(style.mSlots[0].mIndicator, control, kAtlas, "plaque_primary_tick");
        style.mSlots[0].mIndicatorWidth = 4.0f;
        // The left corner's horizontal coordinate (1.0) is greater than the right one's (0.0039),
        // so the fill picture is mirrored left to right.
        setCorners(style, {1.0f, 0.075f}, {0.0039f, 1.0f});
        break;
    case PlaqueBarLook::kCapturePoint:
        style.mTickSpacing = 0.0f;
        break;
    // Based on the health look: only the trail's timing changes, and the drain picture and the 0.3
    // maximum carry over.
    case PlaqueBarLook::kPlayerPortraitHealth:
        style.mKind = 0;
        style.mpSizeFunction = nullptr;
        style.mpSizeContext = nullptr;
        style.mTrailDelay = 0.5f;
        style.mTrailDrainRate = 0.25f;
        break;
    case PlaqueBarLook::kBossPortraitHealth: {
        style.mReversed = 0;
        style.mTrailWait = 1.0f;
        setDrain(style, control, "plaque_primary_angle_boss_drain", 0.75f, 0.5f);
        PlaqueBarSlotStyle& layer = style.mSlots[0];
        setPicture(layer.mBackground, control, kAtlas, "plaque_primary_angle_boss_base");
        // Variants 2 to 4 are left out, so they keep the ally fill that plaquebar_solvane set at
        // the root of this look's chain of bases.
        for (uint32_t variant : {0u, 1u, 5u, 6u, 7u, 8u})
            setPicture(layer.mFill[variant], control, kAtlas, "plaque_primary_angle_boss_fill");
        break;
    }
    // Has no base, so frame, corners, fills and trail limits are all set here, unlike in the boss
    // health look.
    case PlaqueBarLook::kBossPortraitSecondary: {
        style.mReversed = 0;
        PlaqueBarSlotStyle& layer = style.mSlots[0];
        setPicture(layer.mBackground, control, kAtlas, "plaque_primary_angle_boss_base");
        setDrain(style, control, "plaque_primary_angle_boss_drain", 0.0f, 100.0f);
        style.mTrailWait = 0.0f;
        style.mTrailMinimum = 0.1f;
        style.mTrailMaximum = 1.0f;
        setCorners(style, {0.01f, 0.0f}, {0.993f, 1.0f});
        setFrame(style, control);
        setFills(layer, control, "plaque_secondary_angle_boss_fill_fire", "plaque_secondary_angle_boss_fill_fire");
        // Gives every variant the same opaque amber, so the colour does not depend on the variant
        // shown.
        for (uint32_t& colour : layer.mVariantColours)
            colour = rgba(209, 157, 0, 255);
        setPicture(layer.mIndicator, control, kAtlas, "plaque_primary_tick");
        layer.mIndicatorWidth = 4.0f;
        break;
    }
    case PlaqueBarLook::kHealthNeutralMinor:
        style.mpSizeFunction = &neutralMinorRule;
        style.mpSizeContext = nullptr;
        break;
    // registerPlaqueBar refuses this value; the case only completes the switch.
    case PlaqueBarLook::kCount:
        break;
    }
}

} // namespace

void registerPlaqueBar(Kiv::UI::Theme* theme, PlaqueBarLook look)
{
    // The second test also keeps the table index below in range.
    if (!theme || look >= PlaqueBarLook::kCount)
        return;
    // The table must list its rows in the enum's order. The static_assert in the header compares
    // only the counts, so two swapped rows would compile and give each look the other's name and
    // base.
    const PlaqueBarRegistration& entry = kPlaqueBars[uint32_t(look)];
    Kiv::UI::PlaqueBar::styles().registerStyle(theme, entry.mpName, builder(&build, uint64_t(look)), entry.mpBase);
}

Kiv::Math::Vector2 neutralMinorBarSize(float maximum, uint32_t level)
{
    // Scales the whole range of maxima, not the size itself. The factors do not rise steadily:
    // level 4 uses 2.55, less than level 3's 3.
    float k = 1.0f;
    switch (level) {
    case 2: k = 2.0f; break;
    case 3: k = 3.0f; break;
    case 4: k = 2.55f; break;
    case 5: k = 4.0f; break;
    default: break;
    }
    // d is 0 at a maximum of 100k and 1 at 800k. At level 1, a maximum of 450 gives d = 0.5 and
    // the factors 1.4 and 1.1; at level 3 the same result needs 1350. A non-finite maximum must be
    // caught here, because a NaN would pass through std::clamp unchanged.
    const float d = std::isfinite(maximum) ? (maximum - 100.0f * k) / (700.0f * k) : 0.0f;
    // Width reaches its cap of 2 at d = 1, while height is then only 1.2 and goes on growing until
    // d = 5. Below d = 0 width stays at 0.8 and height falls slightly under 1.
    return {std::clamp(0.8f + 1.2f * d, 0.8f, 2.0f), std::clamp(1.0f + 0.2f * d, 0.8f, 2.0f)};
}

Kiv::Math::Vector2 neutralMinorBarSize(float maximum)
{
    // Outside a run (menus, a client between sessions) there is no mode.
    const GameModeDefinition* mode = GameModeHelpers::currentModeOrNull();
    // A negative kind wraps to a large unsigned number and so takes the default factor of 1, just
    // as 0 does.
    const uint32_t level = mode ? uint32_t(mode->record().readI32(GameModeLayout::kModeKind)) : 0;
    return neutralMinorBarSize(maximum, level);
}

} // namespace Kiv::Solvane::GameTheme
