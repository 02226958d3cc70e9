/*
 * Registers four ability button looks and one charge label in a theme. One builder serves all four
 * looks: registerStyles packs each style's accent colour into the builder's state word, and build
 * unpacks it and fills the eight state records found through the control's style. The looks
 * therefore differ only in the frame colour of the ready state.
 */
#include "Client/UI/Kit/AbilityButtonStyle.h"

#include "KivUI/Controls/Label.h"

namespace Kiv::Solvane::AbilityButtonStyle {

namespace {

// Nothing is masked, so each part must stay within 0 to 255 or it spills into its neighbour.
// rgba(255, 196, 72, 255) gives 0xff48c4ff.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

// The look shared by the plain styles; the accent tints the frame of the
// ready state.
struct Look {
    uint32_t mAccent;
    float mIconFactor;
};

void build(Kiv::UI::Control& control, uint64_t state)
{
    auto* record = Styles::of(control.mpStyle);
    if (!record)
        return;
    const Look look{uint32_t(state), 0.6f};
    for (uint32_t index = 0; index < AbilityButtonStyleStates::kStateCount; ++index) {
        AbilityButtonStateStyle& style = record->mData.mStates[index];
        style.mFirstImage = {kHudAtlas, "SolarNob"};
        style.mSecondImage = {kHudAtlas, "SolarRing"};
        style.mFactors[AbilityButtonStateStyle::kBackground] = 1.0f;
        style.mFactors[AbilityButtonStateStyle::kFrame] = 1.0f;
        style.mFactors[AbilityButtonStateStyle::kIcon] = look.mIconFactor;
        style.mFactors[AbilityButtonStateStyle::kGlyph] = 0.35f;
        style.mFactors[AbilityButtonStateStyle::kTutorialRings] = 1.4f;
        style.mFactors[AbilityButtonStateStyle::kPulse] = 1.3f;
        style.mColours[AbilityButtonStateStyle::kBackgroundColour] = rgba(20, 24, 36, 200);
        // Only state 2 shows the accent. The other seven share one grey frame, so a new accent
        // changes nothing outside the ready look.
        style.mColours[AbilityButtonStateStyle::kFrameColour] = index == 2 ? look.mAccent : rgba(150, 150, 160, 255);
        style.mColours[AbilityButtonStateStyle::kIconColour] =
            index == 7 ? rgba(110, 110, 110, 255) : rgba(255, 255, 255, 255);
        style.mColours[AbilityButtonStateStyle::kGlyphTint] = rgba(255, 255, 255, 255);
        style.mChargesTextStyle = "label";
        style.mCooldownTextStyle = "label";
    }
}

} // namespace

Styles& styles()
{
    static Styles registry;
    return registry;
}

void registerStyles(Kiv::UI::Theme* theme)
{
    if (!theme)
        return;
    const struct {
        const char* mpName;
        uint32_t mAccent;
    } plain[] = {
        {kPrimary, rgba(255, 196, 72, 255)},
        {kHeavy, rgba(255, 120, 72, 255)},
        {kDash, rgba(96, 200, 255, 255)},
        {kSkill, rgba(160, 255, 140, 255)},
    };
    for (const auto& entry : plain)
        styles().registerStyle(theme, entry.mpName, Kiv::UI::StyleBuilder{&build, entry.mAccent}, nullptr);
    // The builder is empty, so the label adds nothing of its own to its base "label".
    Kiv::UI::Label::styles().registerStyle(theme, kChargePortraitLabel, Kiv::UI::StyleBuilder{}, "label");
}

} // namespace Kiv::Solvane::AbilityButtonStyle
