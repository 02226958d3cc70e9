/*
 * Puts the HUD's look into a theme: named resources first, then styles, each pairing a name or id
 * with a builder function and, for most, a base style. A builder finds the record to fill through
 * control.mpStyle and returns without writing when there is none of its class. Its 64-bit argument
 * picks the table row, id or icon, so one function can serve many styles. registerHudStyles is the
 * way in and fixes the order of registration.
 */
#include "Client/UI/Kit/HudStyles.h"

#include "Client/UI/Kit/AbilityButtonStyles.h"
#include "Client/UI/Kit/PlaqueStyles.h"
#include "Client/UI/Kit/PlatformFamilyIcon.h"
#include "Client/UI/Kit/StyleHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/UI/GamertagLabel.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Theme.h"

namespace Kiv::Solvane::GameTheme {

namespace {

using namespace Kiv::UI;
using namespace StyleHelpers;

constexpr const char* kCommonAtlas = "Atlas_CommonWidgets";
constexpr const char* kMenuAtlas = "Atlas_MenuImages";
constexpr const char* kTriggerSound = "Sound_Button_Trigger";
// The states of a plain push button. The toggle and check box builders walk
// PushButtonStyleStates::kStateCount instead, because their records also hold the selected states.
constexpr uint32_t kButtonStates = 4;
constexpr uint32_t kPressedTint = rgba(70, 57, 128, 255);
constexpr uint32_t kGrey = rgba(144, 144, 144, 255);

// Lays one row of kHudLabels over what the base style left. The range check keeps a bad argument
// from reading past the table. Row 23, label_scoreTableAlly, has no font and kKeep, so only its
// text colour changes; font and coloured shadow stay those of label_scoreTable.
void buildLabel(Control& control, uint64_t row)
{
    if (!Label::Styles::of(control.mpStyle) || row >= kHudLabelCount)
        return;
    const HudLabelRow& look = kHudLabels[row];
    for (LabelStateStyle& state : dataOf<LabelStyle>(control).mStates) {
        TextStyle& text = state.mText;
        if (look.mpFont)
            setFont(text, control, look.mpFont, look.mColour);
        else
            text.mTextColour = look.mColour;
        // kKeep matches neither test, so the base's shadow survives: label_hud_respawnLabel still
        // has the option 1 that label_hud_myStatsLabel set.
        if (look.mShadow == HudLabelRow::kOn)
            text.mShadowOption = 1;
        else if (look.mShadow == HudLabelRow::kOnColoured)
            setShadow(text, look.mShadowColour, 3, 3);
    }
}

// Points at the first of the record's states, or is null when the control has no push-button
// record; test it before indexing.
PushButtonStyle* pushButtonStates(Control& control)
{
    auto* record = PushButton::Styles::of(control.mpStyle);
    return record ? record->mData.mStates : nullptr;
}

// The id is both the registered style id and the selector of the case here, so registerHudStyles
// passes the same value twice. Fields that a case doesn't write keep the base's values, and an id
// without a case changes nothing.
void buildPushButton(Control& control, uint64_t id)
{
    PushButtonStyle* states = pushButtonStates(control);
    if (!states)
        return;
    for (uint32_t index = 0; index < kButtonStates; ++index) {
        PushButtonStyle& button = states[index];
        switch (uint32_t(id)) {
        case 0xc030e628u:
        case 0xb3ab2d57u:
            setFont(button.mLabel, control, "Font_HudH2");
            // The two ids differ only here: 0xb3ab2d57u keeps whatever shadow its base has.
            if (id == 0xc030e628u) {
                button.mLabel.mShadowOption = 1;
                button.mLabel.mShadowOffsetX = 3;
                button.mLabel.mShadowOffsetY = 3;
            }
            button.mAsset.mColor = rgba(54, 115, 188, 255);
            setPadding(button, 12, 6, 12, 6);
            break;
        case 0x1e184bfbu:
            setFont(button.mLabel, control, "Font_HudH3");
            setPadding(button, 36, 6, 36, 6);
            break;
        case 0x182e47d5u:
            setFont(button.mLabel, control, "Font_HudH3");
            setQuad(button.mIcon, control, kCommonAtlas, "Player_Add");
            button.mAsset.reset();
            setPadding(button, 24, 6, 24, 6);
            button.mMinWidth = 110;
            button.mMinHeight = 0;
            break;
        case 0x5713f017u:
            setPadding(button, 12, 11, 12, 11);
            break;
        // Built on 0x5713f017u, so the padding of 12, 11, 12, 11 comes from there and only the
        // colours change.
        case 0xfc87de60u:
            button.mLabel.mTextColour = kGrey;
            button.mAsset.mColor = rgba(160, 160, 160, 255);
            break;
        case 0x58718559u:
            setFont(button.mLabel, control, "Font_HudH1", index == kStateDisabled ? kGrey : kWhite);
            button.mAsset.loadQuad(kButtonsAtlas, "BUTTON_SMALL");
            // Equal minimum and maximum pin the size at 450 by 200 in every state, so the down
            // state's padding of 12 instead of 10 changes the room inside, not the outer size.
            button.mMinWidth = button.mMaxWidth = 450;
            button.mMinHeight = button.mMaxHeight = 200;
            button.mPadding = index == kStateDown ? 12 : 10;
            setSound(button, control, kTriggerSound);
            setBounces(button);
            setShadow(button.mLabel, rgba(0, 0, 0, 255), 3, 3);
            break;
        default:
            break;
        }
    }
    // Runs after the loop because the loop writes or resets the asset of every state, the down
    // state included, for most of these ids; set earlier, the pressed tint would be overwritten.
    switch (uint32_t(id)) {
    case 0xc030e628u:
    case 0xb3ab2d57u:
    case 0x1e184bfbu:
    case 0x182e47d5u:
        states[kStateDown].mAsset.mColor = kPressedTint;
        break;
    default:
        break;
    }
}

void buildScoreTableHeader(Control& control, uint64_t)
{
    auto* record = ToggleButton::Styles::of(control.mpStyle);
    if (!record)
        return;
    PushButtonStyleStates& style = record->mData;
    for (uint32_t index = 0; index < PushButtonStyleStates::kStateCount; ++index) {
        PushButtonStyle& button = style.mStates[index];
        setFont(button.mLabel, control, "Font_HudH3");
        button.mLabel.mShadowOption = 1;
        button.mLabel.mShadowOffsetX = 3;
        button.mLabel.mShadowOffsetY = 3;
        setPadding(button, 6, 6, 6, 6);
        // Unselected states carry no picture; from kStateSelectedUp on, the sort header shows at
        // alpha 192, about 75 percent opaque.
        if (index < kStateSelectedUp) {
            button.mAsset.reset();
        } else {
            setQuad(button.mAsset, control, kCommonAtlas, "Score_SortHeader");
            button.mAsset.mColor = rgba(255, 255, 255, 192);
        }
    }
    // Has to follow the loop, which resets this state's asset. kStateDown is the unselected one,
    // so a selected header that is pressed keeps the white tint at alpha 192.
    style.mStates[kStateDown].mAsset.mColor = kPressedTint;
}

// The argument is a position in kZoneIcons, not the style id; one past the table's end leaves the
// record untouched.
void buildZoneIcon(Control& control, uint64_t index)
{
    auto* record = Image::Styles::of(control.mpStyle);
    if (!record || index >= sizeof(kZoneIcons) / sizeof(kZoneIcons[0]))
        return;
    for (ImageStyleState& state : record->mData.mStates) {
        setQuad(state.mAsset, control, kMenuAtlas, kZoneIcons[index].mpImage);
        state.mAsset.mMinWidth = 250;
        state.mAsset.mMinHeight = 250;
    }
}

// The record is looked up as a GamertagLabel's but written as a LabelStyle, so this relies on the
// gamertag's style data being readable as one. Only the shadow option is set; its colour and
// offsets stay as the base "gamertag" left them.
void buildGamertag(Control& control, uint64_t)
{
    if (!Kiv::Gameplay::GamertagLabel::Styles::of(control.mpStyle))
        return;
    for (LabelStateStyle& state : dataOf<LabelStyle>(control).mStates) {
        setFont(state.mText, control, "Font_MenuB4", rgba(129, 189, 245, 255));
        state.mText.mShadowOption = 1;
    }
}

void buildPlatformFamilyIcon(Control& control, uint64_t)
{
    auto* record = PlatformFamilyIcon::Styles::of(control.mpStyle);
    if (!record)
        return;
    // kPlatformIconImages has three entries, so kFamilyCount must not exceed 3: a further family
    // needs its picture added to that table first.
    for (PlatformFamilyIconStyleState& state : record->mData.mStates)
        for (uint32_t family = 0; family < PlatformFamilyIconStyleState::kFamilyCount; ++family) {
            state.mAtlases[family] = kPlatformIconAtlas;
            state.mImages[family] = kPlatformIconImages[family];
        }
}

void buildGameModeMessageCheckBox(Control& control, uint64_t)
{
    auto* record = CheckBox::Styles::of(control.mpStyle);
    if (!record)
        return;
    for (uint32_t index = 0; index < PushButtonStyleStates::kStateCount; ++index) {
        PushButtonStyle& button = record->mData.mStates[index];
        // States below kStateSelectedUp are the unchecked ones; all later states share the checked
        // picture.
        const char* picture = index < kStateSelectedUp ? "settingsRadioOff" : "settingsSwitchOn";
        setQuad(button.mAsset, control, kCommonAtlas, picture);
        button.mHitMarginLeft = button.mHitMarginTop = button.mHitMarginRight = button.mHitMarginBottom = 50;
        setSound(button, control, kTriggerSound);
    }
}

// Both ends are inclusive, so (0, 21) registers 22 labels. `last` must stay below kHudLabelCount,
// as the names and bases are read here without a range check. The row travels on as buildLabel's
// argument.
void registerLabels(Theme* theme, uint32_t first, uint32_t last)
{
    for (uint32_t row = first; row <= last; ++row)
        Label::styles().registerStyle(theme, kHudLabels[row].mpName, builder(&buildLabel, row),
                                      kHudLabels[row].mpBase);
}

} // namespace

void registerHudStyles(Kiv::UI::Theme* theme)
{
    if (!theme)
        return;
    for (const BaseResource& resource : kHudResources)
        theme->setResource(resource.mpName, resource.mpValue);
    // The three runs, 22 + 5 + 3 rows, cover the table's 30 rows once each. Within the table a
    // base stands before the rows built on it, such as row 12 before row 14; keep that when adding
    // rows.
    registerLabels(theme, 0, 21);
    const uint32_t minimal = Kiv::Base::hashFnv1a("pushbutton_minimal");
    auto& pushButtons = PushButton::styles();
    for (uint32_t id : {0xc030e628u, 0xb3ab2d57u, 0x1e184bfbu, 0x182e47d5u, 0x5713f017u})
        pushButtons.registerStyle(theme, id, builder(&buildPushButton, id), minimal);
    // Stays out of the loop because its base is 0x5713f017u, not the minimal push button.
    pushButtons.registerStyle(theme, 0xfc87de60u, builder(&buildPushButton, 0xfc87de60u), 0x5713f017u);
    ToggleButton::styles().registerStyle(theme, kScoreTableHeaderToggle, builder(&buildScoreTableHeader),
                                         "togglebutton_solvane");
    registerLabels(theme, 22, 26);
    // With no base to inherit from, the builder's case has to supply font, picture, size, padding
    // and sound itself.
    pushButtons.registerStyle(theme, 0x58718559u, builder(&buildPushButton, 0x58718559u), 0);
    const uint32_t image = Kiv::Base::hashFnv1a("image");
    // The id names the style while the index reaches the builder, so a new entry in kZoneIcons is
    // registered without a change here.
    for (uint32_t index = 0; index < sizeof(kZoneIcons) / sizeof(kZoneIcons[0]); ++index)
        Image::styles().registerStyle(theme, kZoneIcons[index].mId, builder(&buildZoneIcon, index), image);
    registerLabels(theme, 27, 29);
    registerAbilityButtonStyles(theme);
    Kiv::Gameplay::GamertagLabel::styles().registerStyle(theme, Kiv::Base::hashFnv1a(kGamertagStyle),
                                                         builder(&buildGamertag), Kiv::Base::hashFnv1a("gamertag"));
    PlatformFamilyIcon::styles().registerStyle(theme, Kiv::Base::hashFnv1a(kPlatformFamilyIconStyle),
                                               builder(&buildPlatformFamilyIcon),
                                               Kiv::Base::hashFnv1a("platformfamilyicon"));
    registerPlaqueStyles(theme);
    CheckBox::styles().registerStyle(theme, kGameModeMessageCheckBox, builder(&buildGameModeMessageCheckBox),
                                     nullptr);
}

} // namespace Kiv::Solvane::GameTheme
