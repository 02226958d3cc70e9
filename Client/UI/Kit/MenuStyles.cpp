/*
 * Fills the theme with the out-of-game menus' resources and styles, and holds the functions that
 * give those styles their look. registerMenuStyles pairs each row of the label and button tables
 * with a build function and the row's index; when that function runs for a control, the index
 * selects the look. For push and panel buttons the index is a switch case, so table order and case
 * numbers have to change together. Resources are written first, and the class defaults are set
 * after the styles they name.
 */
#include "Client/UI/Kit/MenuStyles.h"

#include "Client/UI/Kit/StyleHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/PanelButton.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Theme.h"

namespace Kiv::Solvane::GameTheme {

namespace {

using namespace Kiv::UI;
using namespace StyleHelpers;

// Nothing is written unless Label::Styles::of finds a record for the control's style and the row
// is below 67. Each state gets the same font, colour and shadow, so a label built here looks alike
// in all of them.
void buildLabel(Control& control, uint64_t row)
{
    if (!Label::Styles::of(control.mpStyle) || row >= kMenuLabelCount)
        return;
    const MenuLabelRow& look = kMenuLabels[row];
    for (LabelStateStyle& state : dataOf<LabelStyle>(control).mStates) {
        // The flag decides how mpFont is read: as a path handed straight to the text, or as a
        // resource name that the helper receives together with the control.
        if (look.mbFontPath)
            state.mText.setFont(look.mpFont, look.mColour);
        else
            setFont(state.mText, control, look.mpFont, look.mColour);
        // A row without a shadow leaves the state's shadow fields alone; it does not clear one
        // that is already there.
        if (look.mbShadow)
            setShadow(state.mText, look.mShadowColour, look.mShadowX, look.mShadowY);
    }
}


constexpr const char* kMenuAtlas = "Atlas_MenuImages";
constexpr const char* kFriendsAtlas = "Atlas_Friends";
constexpr const char* kTriggerSound = "Sound_Button_Trigger";
constexpr const char* kUpgradeSound = "Sound_Upgrade_Button_Trigger";
// Bounds the state loops and sizes the tint arrays, which are indexed by state number. With a
// fifth state and no fifth tint, the missing entry would be 0, which is fully transparent.
constexpr uint32_t kButtonStates = 4;

void setMin(ButtonStyle& button, uint32_t width, uint32_t height)
{
    button.mMinWidth = width;
    button.mMinHeight = height;
}
void setMax(ButtonStyle& button, uint32_t width, uint32_t height)
{
    button.mMaxWidth = width;
    button.mMaxHeight = height;
}

// The push buttons, by their row of the table (0 to 21).
void buildPushButton(Control& control, uint64_t row)
{
    auto* record = PushButton::Styles::of(control.mpStyle);
    if (!record)
        return;
    PushButtonStyle* states = record->mData.mStates;
    // The whole switch runs once per state, so a setting made without a test on the index lands on
    // all four states alike.
    for (uint32_t index = 0; index < kButtonStates; ++index) {
        PushButtonStyle& b = states[index];
        const bool disabled = index == kStateDisabled;
        switch (row) {
        case 0:
        case 1:
            b.mUseContentHint = true;
            setPadding(b, 24, 24, 24, 24);
            setSound(b, control, kTriggerSound);
            // Rows 0 and 1 differ only in the tint of this circle: violet for row 0, white for row
            // 1, both at alpha 64 of 255, about a quarter opaque.
            if (index == kStateDown) {
                setQuad(b.mAsset, control, kMenuAtlas, "circle160");
                b.mAsset.mColor = row == 0 ? rgba(70, 57, 128, 64) : rgba(255, 255, 255, 64);
            }
            break;
        case 2:
            setPadding(b, 24, 10, 24, 10);
            setQuad(b.mIcon, control, kMenuAtlas, "iconCancel");
            b.mIcon.mMinWidth = 40;
            b.mIcon.mMinHeight = 40;
            b.mIconPosition = PushButtonStyle::ICON_LEFT;
            break;
        case 3:
            setFont(b.mLabel, control, "Font_MenuH4");
            setQuad(b.mAsset, control, kMenuAtlas, "minimalButtonRed");
            setSound(b, control, kTriggerSound);
            break;
        case 4:
            setFont(b.mLabel, control, "Font_MenuH2");
            break;
        case 5:
            setPadding(b, 48, 12, 48, 12);
            setFont(b.mLabel, control, "Font_MenuH4", disabled ? rgba(92, 92, 92, 255) : kWhite);
            b.mUseContentHint = true;
            setNine(b.mAsset, control, kMenuAtlas, "Button_Medium_Blue");
            setSound(b, control, kTriggerSound);
            // The same grey as the disabled label, so text and image dim together.
            if (disabled)
                b.mAsset.mColor = rgba(92, 92, 92, 255);
            break;
        case 6:
            b.mAsset.mColor = rgba(224, 224, 224, 255);
            setSound(b, control, kTriggerSound);
            break;
        case 7:
            setFont(b.mLabel, control, "Font_MenuH4");
            setQuad(b.mIcon, control, kMenuAtlas, "whiteSquare");
            b.mIcon.mColor = rgba(190, 201, 232, 255);
            b.mIcon.mMinWidth = 54;
            b.mIcon.mMinHeight = 54;
            b.mIconPosition = PushButtonStyle::ICON_LEFT;
            setSound(b, control, kTriggerSound);
            break;
        case 8:
            setQuad(b.mIcon, control, kMenuAtlas, "leftArrow");
            b.mIcon.mResizeMode = 1; // CONTAIN
            b.mIcon.mColor = rgba(190, 201, 232, 255);
            b.mIconPosition = PushButtonStyle::ICON_RIGHT;
            setMax(b, 96, 96);
            b.mHitMarginLeft = 60;
            b.mHitMarginTop = b.mHitMarginRight = b.mHitMarginBottom = 36;
            setSound(b, control, kTriggerSound);
            break;
        case 9:
            setFont(b.mLabel, control, "Font_MenuH3", rgba(54, 115, 188, 255));
            setSound(b, control, kTriggerSound);
            break;
        case 10:
            setFont(b.mLabel, control, "Font_MenuH3");
            b.mIconPosition = PushButtonStyle::ICON_RIGHT;
            b.mIconGap = 10;
            // Equal minimum and maximum fix the size at 225 by 100. The side paddings take 90 of
            // the 225, leaving 135; the 85-wide icon and the gap of 10 leave 40 for the label.
            setMin(b, 225, 100);
            setMax(b, 225, 100);
            b.mIconMinWidth = b.mIconMaxWidth = 85;
            b.mIconMinHeight = b.mIconMaxHeight = 85;
            b.mPaddingLeft = 45;
            b.mPaddingRight = 45;
            setSound(b, control, kUpgradeSound);
            if (disabled)
                b.mAsset.mColor = rgba(128, 128, 128, 255);
            break;
        case 11:
            setFont(b.mLabel, control, "Font_MenuH4");
            setQuad(b.mAsset, control, kMenuAtlas, "whiteSquare");
            b.mAsset.mColor = disabled ? rgba(128, 128, 128, 255) : rgba(0, 151, 207, 255);
            setMin(b, 250, 80);
            setMax(b, 250, 80);
            setSound(b, control, kTriggerSound);
            break;
        case 12:
            setFont(b.mLabel, control, "Font_MenuH5");
            setPadding(b, 30, 12, 30, 12);
            setSound(b, control, kTriggerSound);
            break;
        case 13:
            setNine(b.mAsset, control, kMenuAtlas, "Button_Medium_Gold");
            // The width may run from 0 to 65535 while the height is held at 87. This row's base is
            // row 12, and the font, padding and sound that row 12 sets are not repeated here.
            setMin(b, 0, 87);
            setMax(b, 65535, 87);
            break;
        case 14:
            setFont(b.mLabel, control, "Font_CommonH4");
            setShadow(b.mLabel, rgba(0, 0, 0, 192), 2, 2);
            break;
        case 15:
            setQuad(b.mAsset, control, kFriendsAtlas, "Social_FriendDelete");
            setSound(b, control, kTriggerSound);
            break;
        case 16:
            setFont(b.mLabel, control, "Font_MenuH4", disabled ? rgba(160, 160, 160, 255) : kWhite);
            setSound(b, control, kTriggerSound);
            b.mAsset.mColor = disabled ? rgba(96, 96, 96, 255) : kWhite;
            break;
        case 17:
            setFont(b.mLabel, control, "Font_MenuH4");
            setSound(b, control, kTriggerSound);
            break;
        case 18:
        case 19:
            setQuad(b.mAsset, control, kFriendsAtlas, row == 18 ? "UI_ArrowNext" : "UI_ArrowPrev");
            setSound(b, control, kTriggerSound);
            if (disabled)
                b.mAsset.mColor = rgba(255, 255, 255, 128);
            break;
        case 20:
        case 21: {
            setQuad(b.mAsset, control, kMenuAtlas, "Button_Medium_Gold");
            setFont(b.mLabel, control, row == 20 ? "Font_MenuH2" : "Font_HudH3",
                    disabled ? rgba(160, 160, 160, 255) : kWhite);
            setShadow(b.mLabel, rgba(0, 0, 0, 192), 2, 2);
            // Indexed by state number, so the entries must keep the order of the state constants.
            // States 0 and 3 show the image at full strength, state 1 at alpha 128 and state 2 at
            // alpha 50, about a fifth.
            const uint32_t tints[kButtonStates] = {kWhite, rgba(255, 255, 255, 128), rgba(255, 255, 255, 50), kWhite};
            b.mAsset.mColor = tints[index];
            if (row == 21)
                setPadding(b, 80, 25, 80, 25);
            break;
        }
        default:
            break;
        }
    }
}

// The panel buttons, by their row of the table (0 to 4).
void buildPanelButton(Control& control, uint64_t row)
{
    auto* record = PanelButton::Styles::of(control.mpStyle);
    if (!record)
        return;
    static constexpr uint32_t kTileTints[kButtonStates] = {rgba(6, 112, 164, 255), rgba(52, 137, 180, 255),
                                                           rgba(128, 128, 128, 255), rgba(26, 155, 255, 255)};
    for (uint32_t index = 0; index < kButtonStates; ++index) {
        ButtonStyle& b = record->mData.mStates[index];
        // Set before the switch, so rows 0 and 4, which reach the default case, still get the
        // sound.
        setSound(b, control, kTriggerSound);
        switch (row) {
        case 1:
            setQuad(b.mAsset, control, kMenuAtlas, "tileBg");
            setMin(b, 400, 220);
            setMax(b, 400, 220);
            b.mpPressed = nullptr;
            b.mpReleased = nullptr;
            b.mAsset.mColor = kTileTints[index];
            break;
        case 2:
            // Row 1's tile at 1.2 times the size: 400 becomes 480 and 220 becomes 264. The
            // background and tints are not set here, since row 1's style is the base of this one.
            setMin(b, 480, 264);
            setMax(b, 480, 264);
            break;
        case 3:
            setQuad(b.mAsset, control, kMenuAtlas, "PlayerIcon");
            setMin(b, 128, 128);
            setMax(b, 128, 128);
            break;
        default:
            break;
        }
    }
}

// Row 0 is the hero picture and any other row takes the second branch, so a third image style
// would need a branch of its own.
void buildImage(Control& control, uint64_t row)
{
    auto* record = Image::Styles::of(control.mpStyle);
    if (!record)
        return;
    for (ImageStyleState& state : record->mData.mStates) {
        if (row == 0) {
            setQuad(state.mAsset, control, "Atlas_MenuHeroMale", "MenuHeroMale");
            state.mAsset.mResizeMode = 1; // CONTAIN
        } else {
            // Passes the atlas path itself, the same one Atlas_MenuImages is set to, instead of a
            // resource name.
            state.mAsset.loadQuad("build://MenuImages.atlas", "bannerPipFilled");
            state.mAsset.mColor = kWhite;
            state.mAsset.mResizeMode = 0; // FIXED
        }
    }
}

} // namespace

void registerMenuStyles(Kiv::UI::Theme* theme)
{
    if (!theme)
        return;
    // Written in table order, so for a repeated name the last entry is the one that stays.
    for (const BaseResource& resource : kMenuResources)
        theme->setResource(resource.mpName, resource.mpValue);
    // The styles the class defaults name, then the defaults, then the rest.
    PanelButton::styles().registerStyle(theme, kMenuPanelButtons[0].mpName, builder(&buildPanelButton, 0),
                                        kMenuPanelButtons[0].mpBase);
    registerMenuFirstListStyles(theme);
    setMenuClassDefaults(theme);

    const uint32_t minimal = Kiv::Base::hashFnv1a("pushbutton_minimal");
    for (uint32_t row = 0; row < kMenuPushButtonCount; ++row) {
        const MenuPushButton& entry = kMenuPushButtons[row];
        // A named row is registered under the FNV-1a hash of its name, an unnamed one under its
        // stored id.
        const uint32_t id = entry.mpName ? Kiv::Base::hashFnv1a(entry.mpName) : entry.mId;
        // kMinimal puts the hash in place of mBaseId; kNone and kId both pass mBaseId through,
        // which is 0 for the kNone rows. Row 13 passes 0xb3a342a3, the id row 12 was registered
        // under one pass earlier.
        const uint32_t base = entry.mBase == MenuPushButton::kMinimal ? minimal : entry.mBaseId;
        PushButton::styles().registerStyle(theme, id, builder(&buildPushButton, row), base);
    }
    // Starts at 1 because row 0 was registered above, ahead of the class default that names it.
    for (uint32_t row = 1; row < kMenuPanelButtonCount; ++row)
        PanelButton::styles().registerStyle(theme, kMenuPanelButtons[row].mpName, builder(&buildPanelButton, row),
                                            kMenuPanelButtons[row].mpBase);
    Image::styles().registerStyle(theme, "image_mainMenu_heroMale", builder(&buildImage, 0), "image");
    Image::styles().registerStyle(theme, "image_bulletlist_travelerschest", builder(&buildImage, 1), nullptr);
    for (uint32_t row = 0; row < kMenuLabelCount; ++row)
        Label::styles().registerStyle(theme, kMenuLabels[row].mpName, builder(&buildLabel, row),
                                      kMenuLabels[row].mpBase);
    registerMenuListStyles(theme);
}

} // namespace Kiv::Solvane::GameTheme
