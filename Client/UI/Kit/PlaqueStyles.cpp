#include "Client/UI/Kit/PlaqueStyles.h"

#include "KivGameplay/Client/UI/BuffCounterControl.h"
#include "KivUI/Theme.h"

namespace Kiv::Solvane {

namespace {

void buildBuffCounter(Kiv::UI::Control& control, uint64_t)
{
    auto* record = Kiv::Gameplay::BuffCounterControl::Styles::of(control.mpStyle);
    if (!record)
        return;
    Kiv::Gameplay::BuffCounterStyle& style = record->mData;
    const Kiv::UI::Theme* theme = record->mpTheme;
    const char* atlas = theme ? theme->resource(kHudAtlasResource) : nullptr;
    style.mImage.loadQuad(atlas ? atlas : kHudAtlasPath, "whiteSquare");
    // (209, 157, 0), red in the lowest byte.
    style.mNormal = {0x009dd1u, 1.0f, 0.66f};
    // No threshold; its variant stays black at 1.2.
    style.mThreshold = -1;
    style.mThresholdVariant = {0x000000u, 1.2f, 1.2f};
    style.mbRepeat = 0;
    style.mLabelStyle = kBuffCounterLabelStyle;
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
}

} // namespace Kiv::Solvane
