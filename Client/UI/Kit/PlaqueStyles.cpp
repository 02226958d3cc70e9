/*
 * Fills a theme with the styles of plaques, their name labels and their buff counters, and
 * registers the plaque bars along the way. Each family is a constant table with one builder:
 * registration stores a row's name and index, and the builder later uses that index to copy the
 * row into a control's style data. Rows refer to other styles by name only, so a plaque can name a
 * bar that is registered after it. registerPlaqueStyles is the entry point and fixes the order,
 * with each base ahead of the styles built on it.
 */
#include "Client/UI/Kit/PlaqueStyles.h"

#include "Client/UI/Kit/PlaqueBarStyles.h"
#include "Client/UI/Kit/StyleHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/UI/BuffCounterControl.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivGameplay/Client/UI/PlaqueWidget.h"
#include "KivUI/Controls/Label.h"

namespace Kiv::Solvane::GameTheme {

namespace {

using namespace StyleHelpers;
using Kiv::Gameplay::BuffCounterControl;
using Kiv::Gameplay::BuffCounterStyle;
using Kiv::Gameplay::PlaqueLabel;
using Kiv::Gameplay::PlaqueRowStyle;
using Kiv::Gameplay::PlaqueWidget;
using Kiv::Gameplay::PlaqueWidgetStyle;

constexpr const char* kDialogueAtlas = "Atlas_DialogueImages";
constexpr const char* kBountyLabelStyle = "plaqueattachment_solvane_buffcounter_label_bounty";

// Plaques. A row marked kKeep leaves that slot as the base set it.
struct SlotLook {
    // kKeep must stay the zero value, because the empty braces in kPlaques rely on it to leave a
    // slot alone. kSet writes all the row's fields, while kStyleAndHeight touches neither the
    // enabled flag nor the inset.
    enum Use : uint8_t { kKeep, kSet, kDisable, kStyleAndHeight };
    Use mUse;
    const char* mpStyle;
    // Under kStyleAndHeight a 0 keeps the height already there; under kSet it is written as it
    // stands.
    uint32_t mHeight;
    // Read only for kSet.
    uint32_t mMargin;
};
struct PlaqueLook {
    const char* mpName;
    const char* mpBase;
    // 0: keep.
    uint32_t mWidth;
    // 0 keeps the base's height, as with the width.
    uint32_t mHeight;
    // Null: keep.
    const char* mpLabelStyle;
    // A flag of its own, since 0 and negative numbers are valid offsets and none is free to mean
    // keep.
    bool mbLabelOffset;
    int32_t mLabelOffset;
    SlotLook mSlots[2];
};

// The first row has no base and therefore gives every field a value; the others state only their
// differences. The rows must follow the order of PlaqueIndex, which nothing checks at compile
// time.
constexpr PlaqueLook kPlaques[] = {
    {kPlaqueDefaultStyle,
     nullptr,
     180,
     30,
     kPlaqueLabelDefaultStyle,
     true,
     -6,
     {{SlotLook::kSet, "plaquebar_solvane", 24, 0}, {SlotLook::kSet, "plaquebar_solvane_secondary_ammo", 20, 6}}},
    {"plaque_solvane_character",
     kPlaqueDefaultStyle,
     220,
     0,
     kPlaqueLabelDefaultStyle,
     false,
     0,
     {{SlotLook::kStyleAndHeight, "plaquebar_solvane_health", 26, 0}, {}}},
    {"plaque_solvane_npc", kPlaqueDefaultStyle, 0, 0, nullptr, false, 0, {{SlotLook::kDisable, nullptr, 0, 0}, {}}},
    {"plaque_solvane_self",
     kPlaqueDefaultStyle,
     260,
     0,
     "plaquelabel_solvane_self",
     false,
     0,
     {{SlotLook::kStyleAndHeight, "plaquebar_solvane_health", 36, 0},
      {SlotLook::kSet, "plaquebar_solvane_secondary_ammo", 18, 6}}},
    {kCapturePlaqueStyle,
     kPlaqueDefaultStyle,
     226,
     0,
     nullptr,
     false,
     0,
     {{SlotLook::kStyleAndHeight, kCaptureBarStyle, 36, 0}, {}}},
    {"plaque_solvane_name_only",
     kPlaqueDefaultStyle,
     0,
     0,
     "plaquelabel_solvane_name_only",
     false,
     0,
     {{SlotLook::kDisable, nullptr, 0, 0}, {}}},
    {"plaque_solvane_character_neutral_minor",
     kPlaqueDefaultStyle,
     0,
     0,
     nullptr,
     false,
     0,
     {{SlotLook::kStyleAndHeight, "plaquebar_solvane_health_neutral_minor", 0, 0}, {}}},
};

// Row numbers of kPlaques: a new plaque needs its row and its enumerator at the same position, and
// a registerPlaque call below.
enum PlaqueIndex : uint32_t {
    kPlaque,
    kCharacter,
    kNpc,
    kSelf,
    kCapture,
    kNameOnly,
    kNeutralMinor,
};

// Applies one row over the style data that the control already holds. For
// plaque_solvane_character_neutral_minor only the first slot's bar style changes: width 180,
// height 30 and the slot's height of 24 all come from the default plaque, because the row has
// zeros there.
void buildPlaque(Kiv::UI::Control& control, uint64_t index)
{
    // Both tests precede any access: the first keeps a foreign control's data from being written
    // as plaque data, the second keeps the table read in range.
    if (!PlaqueWidget::Styles::of(control.mpStyle) || index >= sizeof(kPlaques) / sizeof(kPlaques[0]))
        return;
    const PlaqueLook& look = kPlaques[index];
    PlaqueWidgetStyle& style = dataOf<PlaqueWidgetStyle>(control);
    if (look.mWidth != 0)
        style.mMinimumWidth = look.mWidth;
    if (look.mHeight != 0)
        style.mHeight = look.mHeight;
    if (look.mpLabelStyle)
        style.mNameLabelStyle = look.mpLabelStyle;
    if (look.mbLabelOffset)
        style.mNameLabelY = look.mLabelOffset;
    for (uint32_t slot = 0; slot < 2; ++slot) {
        const SlotLook& from = look.mSlots[slot];
        PlaqueRowStyle& row = style.mRows[slot];
        switch (from.mUse) {
        case SlotLook::kKeep:
            break;
        case SlotLook::kSet:
            row.mbEnabled = 1;
            row.mBarStyle = from.mpStyle;
            row.mHeight = from.mHeight;
            row.mInset = from.mMargin;
            break;
        // Only the flag is cleared; the slot's bar style, height and inset keep their values, so a
        // later style that sets the flag again finds them.
        case SlotLook::kDisable:
            row.mbEnabled = 0;
            break;
        case SlotLook::kStyleAndHeight:
            row.mBarStyle = from.mpStyle;
            if (from.mHeight != 0)
                row.mHeight = from.mHeight;
            break;
        }
    }
}

// Name labels and counter texts: a font in white, in both blocks.
struct LabelLook {
    const char* mpName;
    const char* mpFont;
    bool mbShadow;
};
// The position matters: registerPlaqueStyles registers row 0 first, as it is the default, and
// names rows 1 and 2 by number.
constexpr LabelLook kPlaqueLabels[] = {
    {kPlaqueLabelDefaultStyle, "Font_HudAllyName_Stroked", false},
    {"plaquelabel_solvane_self", "Font_HudSelfName_Stroked", false},
    {"plaquelabel_solvane_name_only", "Font_HudNarrow1_Stroked", false},
};
constexpr LabelLook kCounterLabels[] = {
    {kBuffCounterLabelStyle, "Font_HudNarrow1_Stroked", true},
    {kBountyLabelStyle, "Font_HudNarrow2", true},
};

// The table is a template argument, so each table gets its own function with the plain builder
// signature. A pointer carries no length, hence the index is not checked here and callers must
// pass a valid row.
template <const LabelLook* kTable> void buildLabel(Kiv::UI::Control& control, uint64_t index)
{
    if (!Kiv::UI::Label::Styles::of(control.mpStyle))
        return;
    const LabelLook& look = kTable[index];
    // All states get the same font, so a label's typeface does not change with its state. The
    // shadow option is only ever switched on; a row without it leaves the existing value.
    for (Kiv::UI::LabelStateStyle& state : dataOf<Kiv::UI::LabelStyle>(control).mStates) {
        setFont(state.mText, control, look.mpFont);
        if (look.mbShadow)
            state.mText.mShadowOption = 1;
    }
}

// Buff counters. Colours here are {R, G, B}; the alpha byte is not read.
struct CounterLook {
    // Null: registered by id.
    const char* mpName;
    // Used only when the name is null; named rows put 0 here and are registered under the hash of
    // their name.
    uint32_t mId;
    const char* mpAtlas;
    const char* mpImage;
    Kiv::Gameplay::BuffCounterVariant mNormal;
    // Rows without a second look hold -1 here, together with kNoThreshold.
    int32_t mThreshold;
    Kiv::Gameplay::BuffCounterVariant mAtThreshold;
    // Null keeps the label style that the record already has.
    const char* mpLabelStyle;
    // 0 leaves both repeat fields untouched; a positive limit turns repeating on.
    int32_t mRepeatLimit;
};

constexpr uint32_t kWhiteRgb = 0xffffffu;
// Fills the second variant in the rows whose threshold is -1.
constexpr Kiv::Gameplay::BuffCounterVariant kNoThreshold{0x000000u, 1.2f, 1.2f};
constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return rgba(r, g, b, 0); }

// A row with threshold 3 carries two variants. For 0xe95e0247 the colour is the same in both, and
// the two numbers after it rise from 0.7 and 0.5 to 1.0 and 0.7. Rows are registered in a loop
// over the whole table, so a new one needs no further call.
constexpr CounterLook kCounters[] = {
    {kBuffCounterDefaultStyle, 0, kHudAtlasResource, "whiteSquare", {rgb(209, 157, 0), 1.0f, 0.66f}, -1, kNoThreshold,
     kBuffCounterLabelStyle, 0},
    {"plaqueattachment_solvane_buffcounter_ally", 0, kHudAtlasResource, "flagPlaqueCounter",
     {rgb(30, 178, 242), 1.0f, 0.66f}, -1, kNoThreshold, kBuffCounterLabelStyle, 0},
    {"plaqueattachment_solvane_buffcounter_enemy", 0, kHudAtlasResource, "flagPlaqueCounter",
     {rgb(189, 80, 0), 1.0f, 0.66f}, -1, kNoThreshold, kBuffCounterLabelStyle, 0},
    {nullptr, 0xe95e0247u, kHudAtlasResource, "flagPlaqueCounter", {rgb(38, 50, 255), 0.7f, 0.5f}, 3,
     {rgb(38, 50, 255), 1.0f, 0.7f}, kBuffCounterLabelStyle, 0},
    {nullptr, 0x4d6e5a81u, kHudAtlasResource, "flagPlaqueCounter", {rgb(255, 0, 0), 0.7f, 0.5f}, 3,
     {rgb(255, 0, 0), 1.0f, 0.7f}, kBuffCounterLabelStyle, 0},
    {nullptr, 0x4693e186u, kHudAtlasResource, "bountyPlaqueCounter", {kWhiteRgb, 1.0f, 0.66f}, -1, kNoThreshold,
     nullptr, 5},
    {nullptr, 0x5ce12934u, kHudAtlasResource, "bountyPlaqueCounter", {kWhiteRgb, 1.0f, 0.66f}, -1, kNoThreshold,
     nullptr, 5},
    {nullptr, 0xc65fce31u, kHudAtlasResource, "bountyPlaqueCounter", {kWhiteRgb, 0.7f, 0.7f}, 3,
     {kWhiteRgb, 1.0f, 0.7f}, nullptr, 5},
    {nullptr, 0x96791b9bu, kHudAtlasResource, "bountyPlaqueCounter", {kWhiteRgb, 1.0f, 0.7f}, 3,
     {kWhiteRgb, 1.0f, 0.7f}, nullptr, 5},
    // The dialogue mark: its size keeps the record's.
    {"plaqueattachment_solvane_hasdialog", 0, kDialogueAtlas, "InteractIcon", {kWhiteRgb, 1.0f, 1.0f}, -1,
     kNoThreshold, nullptr, 1},
};

// Copies image, threshold and both variants every time; label style and repetition are written
// only if the row gives them.
void buildCounter(Kiv::UI::Control& control, uint64_t index)
{
    if (!BuffCounterControl::Styles::of(control.mpStyle) || index >= sizeof(kCounters) / sizeof(kCounters[0]))
        return;
    const CounterLook& look = kCounters[index];
    BuffCounterStyle& style = dataOf<BuffCounterStyle>(control);
    setQuad(style.mImage, control, look.mpAtlas, look.mpImage);
    style.mNormal = look.mNormal;
    style.mThreshold = look.mThreshold;
    style.mThresholdVariant = look.mAtThreshold;
    if (look.mpLabelStyle)
        style.mLabelStyle = look.mpLabelStyle;
    if (look.mRepeatLimit > 0) {
        style.mbRepeat = 1;
        style.mMaxRepeat = look.mRepeatLimit;
    }
}

// The label and counter registrations below take a numeric id, so names are hashed first. An id
// written directly in kCounters shares the same number space and must not equal the hash of a
// named style.
uint32_t idOf(const char* name) { return Kiv::Base::hashFnv1a(name); }

void registerPlaque(Kiv::UI::Theme* theme, PlaqueIndex index)
{
    const PlaqueLook& look = kPlaques[index];
    PlaqueWidget::styles().registerStyle(theme, look.mpName, builder(&buildPlaque, index), look.mpBase);
}

void registerPlaqueLabel(Kiv::UI::Theme* theme, uint32_t index)
{
    // These ids are hashes, so the base argument is a number as well, passed as 0, where the
    // plaques pass a name or null.
    PlaqueLabel::styles().registerStyle(theme, idOf(kPlaqueLabels[index].mpName),
                                        builder(&buildLabel<kPlaqueLabels>, index), 0);
}

void registerCounter(Kiv::UI::Theme* theme, uint32_t index)
{
    const CounterLook& look = kCounters[index];
    BuffCounterControl::styles().registerStyle(theme, look.mpName ? idOf(look.mpName) : look.mId,
                                               builder(&buildCounter, index), 0);
}

} // namespace

// Does nothing for a null theme. The plaque, name label and counter defaults are set after the
// style of that name is registered; the plaque bar's default is a name that is deliberately left
// unregistered.
void registerPlaqueStyles(Kiv::UI::Theme* theme)
{
    if (!theme)
        return;
    // First because every other plaque names it as its base.
    registerPlaque(theme, kPlaque);
    PlaqueWidget::styles().setDefaultStyle(theme, kPlaqueDefaultStyle);
    registerPlaqueLabel(theme, 0);
    PlaqueLabel::styles().setDefaultStyle(theme, kPlaqueLabelDefaultStyle);
    registerPlaqueBar(theme, PlaqueBarLook::kSolvane);
    Kiv::UI::PlaqueBar::styles().setDefaultStyle(theme, kPlaqueBarDefault);
    registerPlaque(theme, kCharacter);
    registerPlaque(theme, kNpc);
    // Follows plaquebar_solvane, its base, and precedes the portrait and neutral minor bars that
    // build on it; keep that order when moving lines.
    registerPlaqueBar(theme, PlaqueBarLook::kHealth);
    registerPlaque(theme, kSelf);
    registerPlaqueBar(theme, PlaqueBarLook::kSecondaryAmmo);
    registerPlaque(theme, kCapture);
    registerPlaqueBar(theme, PlaqueBarLook::kCapturePoint);
    registerPlaqueBar(theme, PlaqueBarLook::kPlayerPortraitHealth);
    registerPlaqueBar(theme, PlaqueBarLook::kBossPortraitHealth);
    registerPlaqueBar(theme, PlaqueBarLook::kBossPortraitSecondary);
    registerPlaqueLabel(theme, 1);
    registerPlaqueLabel(theme, 2);
    registerPlaque(theme, kNameOnly);
    registerPlaque(theme, kNeutralMinor);
    registerPlaqueBar(theme, PlaqueBarLook::kHealthNeutralMinor);
    // Counter texts are plain labels, so they go into Label's own styles and not into
    // PlaqueLabel's, by name and without a base.
    for (uint32_t index = 0; index < sizeof(kCounterLabels) / sizeof(kCounterLabels[0]); ++index)
        Kiv::UI::Label::styles().registerStyle(theme, kCounterLabels[index].mpName,
                                               builder(&buildLabel<kCounterLabels>, index), nullptr);
    for (uint32_t index = 0; index < sizeof(kCounters) / sizeof(kCounters[0]); ++index)
        registerCounter(theme, index);
    BuffCounterControl::styles().setDefaultStyle(theme, kBuffCounterDefaultStyle);
}

} // namespace Kiv::Solvane::GameTheme
