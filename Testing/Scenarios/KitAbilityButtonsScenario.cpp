// The theme's ability disks as the HUD picks them ("kit-ability-buttons"):
// for each of the six heroes and the four slot kinds (primary, heavy, tool,
// dash; the tool slot once with a tool's ability and once with an ability
// no tool names) the button model's style name, then a 100-unit button
// view with that style in its ready state: the style it got, the
// background and icon pictures of its block (atlas and region hash), the
// glyph's key, pad button and action, the three tints, and the sizes the
// block's factors give the background, icon, overlay, glyph, tutorial rings
// and pulse. On the UI bench with the HUD's shipped textures and the game's
// theme.
#include "Client/UI/Kit/AbilityButtonStyles.h"
#include "Client/UI/Kit/GameTheme.h"
#include "Client/Views/HUD/AbilityButtonMC.h"
#include "Client/Views/HUD/AbilityButtonVC.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Theme.h"
#include "Testing/Scenarios/HudTextures.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"

#include <string>

namespace Kiv::Testing {

namespace {

using Kiv::Solvane::AbilityButtonMC;
using Kiv::Solvane::AbilityButtonStateStyle;
using Kiv::Solvane::AbilityButtonVC;

// The tool slot's abilities: one a tool names, one no tool names.
constexpr const char* kToolAbilities[] = {"Ability_Flame_001_Fireball", "Ability_Unknown_Tool"};
constexpr const char* kHeroNames[] = {"Yuskavarin", "Praxton", "Jexamunde", "Zevrakin", "UlveyDorsk", "Kettlejaw"};

std::string pictureText(const Kiv::UI::ImageAsset& asset)
{
    if (asset.mMode == Kiv::UI::ImageAsset::kNone)
        return "none";
    char text[160];
    std::snprintf(text, sizeof text, "%s:%08x%s", asset.mAtlasPath.c_str(), unsigned(asset.mEntryHash),
                  asset.hasContent() ? "" : " (missing)");
    return text;
}

void traceButton(ScenarioTrace& trace, AbilityButtonVC& button, const std::string& style)
{
    button.setStyleName(style.c_str());
    Kiv::Solvane::AbilityButtonDisplay ready;
    ready.state = 2;
    ready.charges = 1;
    ready.maxCharges = 1;
    button.display(ready);
    button.arrangeChildren();
    const AbilityButtonStateStyle* block = button.buttonStyle();
    if (!block) {
        trace.line("    no style");
        return;
    }
    const bool own = button.mpStyle->mId == Kiv::Base::hashFnv1a(style.c_str());
    trace.line("    got %08x (%s)", unsigned(button.mpStyle->mId), own ? "its own" : "the class style");
    trace.line("    background %s icon %s", pictureText(block->mBackground).c_str(), pictureText(block->mIcon).c_str());
    trace.line("    glyph key %d button %d action %08x; shown key %d action %08x", block->mGlyphKey,
               block->mGlyphButton, unsigned(block->mActionId), button.mpGlyph->mKeyboardKey,
               unsigned(button.mpGlyph->mIntent));
    trace.line("    tints background %08x icon %08x overlay %08x", unsigned(button.mpBackground->getColor()),
               unsigned(button.mpIcon->getColor()), unsigned(button.mpFrame->getColor()));
    trace.line("    sizes background %.1f icon %.1f overlay %.1f glyph %.1f rings %.1f pulse %.1f",
               double(button.mpBackground->mWidth), double(button.mpIcon->mWidth), double(button.mpFrame->mWidth),
               double(button.mpGlyph->mWidth), double(button.mpTutorialRings->mWidth),
               double(button.mpPulse->mWidth));
}

} // namespace

void runKitAbilityButtons(ScenarioTrace& trace)
{
    UiHarness harness{512, 256};
    std::string error;
    if (!addHudTextures(*harness.textures(), error)) {
        trace.line("%s", error.c_str());
        return;
    }
    Kiv::UI::createThemeRegistry();
    if (Kiv::Solvane::registerTheme() == 0) {
        trace.line("no theme");
        Kiv::UI::destroyThemeRegistry();
        return;
    }
    {
        AbilityButtonVC button;
        button.setPosition({256.0f, 128.0f});
        button.setFixedSize({100, 100});
        button.setSize(100.0f, 100.0f);
        harness.add(button);
        for (uint32_t hero = 1; hero <= 6; ++hero) {
            trace.line("hero %u %s", hero, kHeroNames[hero - 1]);
            struct Slot {
                uint32_t mSlot;
                const char* mpKind;
                const char* mpAbility;
            } slots[] = {{0, "primary", ""},
                         {1, "heavy", ""},
                         {2, "tool", kToolAbilities[0]},
                         {2, "skill", kToolAbilities[1]},
                         {3, "dash", ""}};
            for (const Slot& slot : slots) {
                const std::string style = AbilityButtonMC::styleName(hero, slot.mSlot, slot.mpAbility);
                trace.line("  %s %s", slot.mpKind, style.c_str());
                traceButton(trace, button, style);
            }
        }
        button.removeFromParent(false);
    }
    Kiv::Solvane::AbilityButtonStyle::styles().clear();
    Kiv::UI::destroyThemeRegistry();
}

} // namespace Kiv::Testing
