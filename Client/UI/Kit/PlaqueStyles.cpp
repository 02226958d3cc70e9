#include "Client/UI/Kit/PlaqueStyles.h"

#include "KivGameplay/Client/UI/BuffCounterControl.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivGameplay/Client/UI/PlaqueWidget.h"
#include "KivUI/Theme.h"

namespace Kiv::Solvane {

namespace {

// The theme's HUD atlas, else the shipped one.
const char* hudAtlas(const Kiv::UI::Theme* theme)
{
    const char* atlas = theme ? theme->resource(kHudAtlasResource) : nullptr;
    return atlas ? atlas : kHudAtlasPath;
}

void buildBuffCounter(Kiv::UI::Control& control, uint64_t)
{
    auto* record = Kiv::Gameplay::BuffCounterControl::Styles::of(control.mpStyle);
    if (!record)
        return;
    Kiv::Gameplay::BuffCounterStyle& style = record->mData;
    style.mImage.loadQuad(hudAtlas(record->mpTheme), "whiteSquare");
    // (209, 157, 0), red in the lowest byte.
    style.mNormal = {0x009dd1u, 1.0f, 0.66f};
    // No threshold; its variant stays black at 1.2.
    style.mThreshold = -1;
    style.mThresholdVariant = {0x000000u, 1.2f, 1.2f};
    style.mbRepeat = 0;
    style.mLabelStyle = kBuffCounterLabelStyle;
}

// One bar over the plate's width: the capture's progress filling from the
// left over its background, every fill variant the same.
void buildCaptureBar(Kiv::UI::Control& control, uint64_t)
{
    auto* record = Kiv::UI::PlaqueBar::Styles::of(control.mpStyle);
    if (!record)
        return;
    Kiv::UI::PlaqueBarStyle& style = record->mData;
    const char* atlas = hudAtlas(record->mpTheme);
    style.mKind = 0;
    for (uint32_t& inset : style.mInsets)
        inset = 1;
    Kiv::UI::PlaqueBarSlotStyle& slot = style.mSlots[0];
    for (Kiv::UI::StyleImage& fill : slot.mFill)
        fill.load(atlas, "bar_fill");
    slot.mBackground.load(atlas, "bar_background");
    slot.mFlash.load(atlas, "bar_flash");
}

// A dark plate 96 wide at least, the point's name above it and the bar as
// its only row.
void buildCapturePlaque(Kiv::UI::Control& control, uint64_t)
{
    auto* record = Kiv::Gameplay::PlaqueWidget::Styles::of(control.mpStyle);
    if (!record)
        return;
    Kiv::Gameplay::PlaqueWidgetStyle& style = record->mData;
    style.mBackground.load(hudAtlas(record->mpTheme), "whiteSquare");
    style.mBackgroundColour = 0x28141cu; // (28, 20, 40), red in the lowest byte
    style.mBackgroundAlpha = 0.7f;
    style.mMinimumWidth = 96;
    const uint32_t padding[4] = {4, 3, 4, 3};
    for (uint32_t i = 0; i < 4; ++i)
        style.mPadding[i] = padding[i];
    style.mNameLabelY = -2;
    style.mRows[0] = {1, kCaptureBarStyle, 8, 0, 0};
    for (uint32_t i = 1; i < Kiv::Gameplay::kPlaqueRows; ++i)
        style.mRows[i] = {};
}

} // namespace

void registerPlaqueStyles(Kiv::UI::Theme* theme)
{
    if (!theme)
        return;
    if (!theme->resource(kHudAtlasResource))
        theme->setResource(kHudAtlasResource, kHudAtlasPath);
    Kiv::Gameplay::BuffCounterControl::Styles& styles = Kiv::Gameplay::BuffCounterControl::styles();
    styles.registerStyle(theme, kBuffCounterDefaultStyle, {&buildBuffCounter, 0}, nullptr);
    styles.setDefaultStyle(theme, kBuffCounterDefaultStyle);
    Kiv::UI::PlaqueBar::styles().registerStyle(theme, kCaptureBarStyle, {&buildCaptureBar, 0}, nullptr);
    Kiv::Gameplay::PlaqueWidget::styles().registerStyle(theme, kCapturePlaqueStyle, {&buildCapturePlaque, 0}, nullptr);
}

} // namespace Kiv::Solvane
