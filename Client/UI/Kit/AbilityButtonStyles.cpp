/*
 * Describes the ability button styles as table rows and turns each row into a style record through
 * one builder. registerAbilityButtonStyles walks kRows and registers each name with the row's
 * index as the builder's state word; buildStyle uses that index to find the row again, then the
 * row's family in kFamilies. The class style is the base of all the other rows, so their builder
 * writes only what differs from it. Row order, family order and the row count are tied together
 * and must change together.
 */
#include "Client/UI/Kit/AbilityButtonStyles.h"
#include "Client/UI/Kit/PlaqueStyles.h"

#include "Client/Modules/Controls/InputActions.h"
#include "Client/UI/Kit/GameTheme.h"
#include "Client/UI/Kit/StyleHelpers.h"

#include <utility>

namespace Kiv::Solvane {

namespace AbilityButtonStyle {

namespace {

using namespace StyleHelpers;
using S = AbilityButtonStateStyle;

constexpr uint32_t kDisabledState = 2;
// A marker, not a scale: buildStyle compares with it exactly and skips the field. A real factor
// must therefore never be -1.
constexpr float kKeep = -1.0f;

// The values index kFamilies after kPrimary is subtracted, so a family added here needs its row at
// the same place there. kClass stays in front because it has no row.
enum class Family : uint8_t { kClass, kPrimary, kHeavy, kDash, kSkill, kTool, kMask };

// A family's numbers; kKeep (or a null name) leaves the field as the base
// set it.
struct FamilyLook {
    const char* mpBackground;
    // Null: the style's own icon.
    const char* mpIcon;
    // These three go into the state's factors for background, icon and overlay, unless they hold
    // kKeep.
    float mBackgroundScale;
    float mIconScale;
    float mOverlayScale;
    // False leaves both the key and the action id as the base set them, so the two fields below
    // are then not read.
    bool mbGlyph;
    int32_t mGlyphKey;
    uint32_t mActionId;
};

// By Family, from kPrimary on.
constexpr FamilyLook kFamilies[] = {
    {"disk_small", nullptr, 1.36f, kKeep, 1.0f, true, 0, InputActions::kAttack},
    {"disk_small", nullptr, 1.2f, kKeep, 1.0f, true, 1, InputActions::kSpecial},
    {"disk_small", nullptr, 1.2f, kKeep, kKeep, true, 3, InputActions::kDash},
    {"disk_small", "diskSkill", 1.2f, kKeep, kKeep, true, 2, InputActions::kTool},
    {"disk_small", nullptr, 1.2f, 1.25f, kKeep, true, 2, InputActions::kTool},
    {"diskMask", "abilityGlassLarge", 1.2f, kKeep, kKeep, false, S::kNoKey, 0},
};

struct Row {
    const char* mpName;
    Family mFamily;
    // Null falls back on the family's icon. The generic skill row ends up with "diskSkill" and the
    // mask with "abilityGlassLarge". A row whose family has no icon either must name one here.
    const char* mpIcon;
};

// In their order of registration.
constexpr Row kRows[] = {
    {kClassStyle, Family::kClass, nullptr},
    {"abilitybutton_solvane_dash_zev", Family::kDash, "diskDash_zev"},
    {"abilitybutton_solvane_dash_yuski", Family::kDash, "diskDash_yuski"},
    {"abilitybutton_solvane_dash_prax", Family::kDash, "diskDash_prax"},
    {"abilitybutton_solvane_dash_jexie", Family::kDash, "diskDash_jexie"},
    {"abilitybutton_solvane_dash_ulvey", Family::kDash, "diskDash_ulvey"},
    {"abilitybutton_solvane_dash_metal", Family::kDash, "diskDash_metal"},
    {kMask, Family::kMask, nullptr},
    {kPrimary, Family::kPrimary, "diskPrimary"},
    {"abilitybutton_solvane_primary_yuski", Family::kPrimary, "Attack_Yusk"},
    {"abilitybutton_solvane_primary_zev", Family::kPrimary, "Attack_Zev"},
    {"abilitybutton_solvane_primary_prax", Family::kPrimary, "Attack_Prax"},
    {"abilitybutton_solvane_primary_jexie", Family::kPrimary, "Attack_Jex"},
    {"abilitybutton_solvane_primary_ulvey", Family::kPrimary, "Attack_Ulvey"},
    {"abilitybutton_solvane_primary_metal", Family::kPrimary, "Attack_Metal"},
    {kHeavy, Family::kHeavy, "diskHeavy"},
    {"abilitybutton_solvane_heavy_yuski", Family::kHeavy, "Special_Yusk"},
    {"abilitybutton_solvane_heavy_zev", Family::kHeavy, "Special_Zev"},
    {"abilitybutton_solvane_heavy_prax", Family::kHeavy, "Special_Prax"},
    {"abilitybutton_solvane_heavy_jexie", Family::kHeavy, "Special_Jex"},
    {"abilitybutton_solvane_heavy_ulvey", Family::kHeavy, "Special_Ulvey"},
    {"abilitybutton_solvane_heavy_metal", Family::kHeavy, "Special_Metal"},
    {kSkill, Family::kSkill, nullptr},
    {"abilitybutton_solvane_skill_common_001", Family::kTool, "VonnelZev"},
    {"abilitybutton_solvane_skill_common_002", Family::kTool, "VonnelPrax"},
    {"abilitybutton_solvane_skill_common_003", Family::kTool, "VonnelJex"},
    {"abilitybutton_solvane_skill_common_004", Family::kTool, "VonnelYusk"},
    {"abilitybutton_solvane_skill_common_005", Family::kTool, "VonnelUlvey"},
    {"abilitybutton_solvane_skill_common_006", Family::kTool, "VonnelMetal"},
    {"abilitybutton_solvane_skill_water_001", Family::kTool, "WaterSweep"},
    {"abilitybutton_solvane_skill_water_002", Family::kTool, "RideTheWave"},
    {"abilitybutton_solvane_skill_ninja_001", Family::kTool, "SmokeBomb"},
    {"abilitybutton_solvane_skill_ninja_002", Family::kTool, "ShurikenStorm"},
    {"abilitybutton_solvane_skill_ooze_001", Family::kTool, "OozeShurikens"},
    {"abilitybutton_solvane_skill_ooze_002", Family::kTool, "UnstableCanister"},
    {"abilitybutton_solvane_skill_zhelk_001", Family::kTool, "ElectricShurikens"},
    {"abilitybutton_solvane_skill_zhelk_002", Family::kTool, "LightningBomb"},
    {"abilitybutton_solvane_skill_flame_001", Family::kTool, "Fireball"},
    {"abilitybutton_solvane_skill_flame_002", Family::kTool, "MeteorStorm"},
    {"abilitybutton_solvane_skill_metal_001", Family::kTool, "AttackDrone"},
    {"abilitybutton_solvane_skill_metal_002", Family::kTool, "ZhelkDrone"},
};
constexpr uint32_t kRowCount = sizeof(kRows) / sizeof(kRows[0]);
// Stops the build when a row is added or removed without the count being updated: 1 class style, 6
// dash, 1 mask, 7 primary, 7 heavy, 1 skill and 18 tool rows.
static_assert(kRowCount == 41);

// The class style: the dark tints in every state but DISABLED, the label
// styles and the ring and glow sizes.
void buildClassStyle(Kiv::UI::Control& control)
{
    AbilityButtonStyleStates& style = dataOf<AbilityButtonStyleStates>(control);
    constexpr uint32_t kDark = rgba(32, 32, 32, 255);
    for (uint32_t index = 0; index < AbilityButtonStyleStates::kStateCount; ++index) {
        S& state = style.mStates[index];
        // DISABLED keeps the record's white tints, so its pictures show undimmed while the other
        // seven states are darkened. The glyph tint is left alone in all eight.
        if (index != kDisabledState)
            for (uint32_t tint : {S::kBackgroundTint, S::kIconTint, S::kOverlayTint})
                state.mTints[tint] = kDark;
        state.mChargesTextStyle = kChargeLabel;
        state.mCooldownTextStyle = kCooldownLabel;
        state.mFactors[S::kTutorialRings] = 1.67f;
        state.mFactors[S::kPulse] = 1.67f;
    }
}

void buildStyle(Kiv::UI::Control& control, uint64_t rowIndex)
{
    // The state word is checked here because it indexes kRows directly. A control without a style
    // record is left before dataOf asks for its data.
    if (!Styles::of(control.mpStyle) || rowIndex >= kRowCount)
        return;
    const Row& row = kRows[rowIndex];
    // The class row must leave here: kClass minus kPrimary would wrap to 4294967295 as an index
    // below.
    if (row.mFamily == Family::kClass) {
        buildClassStyle(control);
        return;
    }
    // A tool row has family 5 and kPrimary is 1, so it reads kFamilies[4], the entry with the 1.25
    // icon scale.
    const FamilyLook& look = kFamilies[uint32_t(row.mFamily) - uint32_t(Family::kPrimary)];
    const char* icon = row.mpIcon ? row.mpIcon : look.mpIcon;
    // Only the icon of a tool comes from the tools' atlas. Its disk is still taken from the HUD
    // atlas, like that of the other families.
    const char* iconAtlas = row.mFamily == Family::kTool ? kToolsAtlasResource : kHudAtlasResource;
    for (S& state : dataOf<AbilityButtonStyleStates>(control).mStates) {
        setQuad(state.mBackground, control, kHudAtlasResource, look.mpBackground);
        setQuad(state.mIcon, control, iconAtlas, icon);
        // For a primary style this writes 1.36 to the background and 1.0 to the overlay. The icon
        // factor holds kKeep and stays as the base left it.
        for (const auto& [factor, value] : {std::pair{S::kBackground, look.mBackgroundScale},
                                            std::pair{S::kIcon, look.mIconScale},
                                            std::pair{S::kOverlay, look.mOverlayScale}})
            if (value != kKeep)
                state.mFactors[factor] = value;
        if (look.mbGlyph) {
            state.mGlyphKey = look.mGlyphKey;
            state.mActionId = look.mActionId;
        }
    }
}

} // namespace

uint32_t registrationCount() { return kRowCount; }

Registration registration(uint32_t index)
{
    // An index past the end gives null names, so a caller can test mpName instead of knowing the
    // count.
    if (index >= kRowCount)
        return {};
    const Row& row = kRows[index];
    // The class style is row 0 and the one row without a base, so it is registered before the
    // styles that name it.
    return {row.mpName, row.mFamily == Family::kClass ? nullptr : kClassStyle};
}

Styles& styles()
{
    static Styles registry;
    return registry;
}

} // namespace AbilityButtonStyle

void GameTheme::registerAbilityButtonStyles(Kiv::UI::Theme* theme)
{
    if (!theme)
        return;
    using namespace AbilityButtonStyle;
    for (uint32_t index = 0; index < kRowCount; ++index) {
        const Registration entry = registration(index);
        // Name and base go in as hashes, with 0 standing for no base. The loop index becomes the
        // state word that buildStyle reads back, so it must stay the row's own index in kRows.
        styles().registerStyle(theme, Kiv::Base::hashFnv1a(entry.mpName), StyleHelpers::builder(&buildStyle, index),
                               entry.mpBase ? Kiv::Base::hashFnv1a(entry.mpBase) : 0);
    }
}

} // namespace Kiv::Solvane
