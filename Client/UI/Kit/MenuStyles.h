/*
 * Holds the data behind the menu styles as constant tables and declares the steps that register
 * the remaining styles and set the defaults. registerMenuStyles walks the tables and hands each
 * label or button row's index to a build function, so for push and panel buttons a row's position
 * decides its look. Label rows carry their whole look as data, while the button rows carry just
 * names, ids and bases, with the look kept in the build functions. The tables have static storage,
 * so a build function can read its row again whenever it runs.
 */
#pragma once
// The out-of-game menus' theme resources (their atlases, fonts and tab-bar
// and equip sounds), their label, push-button, panel-button and image
// styles, their text-entry, dropdown, list, tab and progress-bar styles, and
// the seven class defaults they set. Frame thread only.
#include "Client/UI/Kit/GameTheme.h"
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Solvane::GameTheme {

// In their order; "Atlas_Friends" is written twice with the same value.
// "Atlas_MenuImages", "Font_MenuH2", "Font_MenuH3" and "Font_MenuH4" replace
// the root registration's values: afterwards "Font_MenuH2" is the P2 font
// and "Font_MenuH3" the P3 font.
inline constexpr BaseResource kMenuResources[] = {
    {"Atlas_MenuImages", "build://MenuImages.atlas"},
    {"Atlas_MenuHeroMale", "build://MenuHeroMaleHalfCrop.atlas"},
    {"Atlas_ProgressBar", "build://MenuImages.atlas"},
    {"Atlas_Friends", "build://Friends.atlas"},
    {"Atlas_InventoryFrames", "build://InventoryFrames.atlas"},
    {"Atlas_Friends", "build://Friends.atlas"},
    {"Font_MenuH1", "build://UI/ThemeSolvane/Fonts2/QuasimodaP1.font"},
    {"Font_MenuH2", "build://UI/ThemeSolvane/Fonts2/QuasimodaP2.font"},
    {"Font_MenuH3", "build://UI/ThemeSolvane/Fonts2/QuasimodaP3.font"},
    {"Font_MenuH4", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
    {"Font_MenuH5", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
    {"Font_MenuH2_Stroked", "build://UI/ThemeSolvane/Fonts2/QuasimodaP4.font"},
    {"Font_MenuH3_Stroked", "build://UI/ThemeSolvane/Fonts2/QuasimodaP4.font"},
    {"Font_MenuB4", "build://UI/ThemeSolvane/Fonts2/QuasimodaB4.font"},
    {"Font_MenuP1", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
    {"Font_MenuP1_Large", "build://UI/ThemeSolvane/Fonts2/QuasimodaP3.font"},
    {"Font_MenuP2", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
    {"Font_MenuP2_Italic", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
    {"Font_MenuP2_Bold", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
    {"Font_MenuP3", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
    {"Font_MenuPrice", "build://UI/ThemeSolvane/Fonts2/QuasimodaP4.font"},
    {"HudNarrowRegular", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
    {"HudNarrowSmall", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
    {"Menu_2.0_Bold", "build://UI/ThemeSolvane/Fonts2/QuasimodaB4.font"},
    {"Menu_2.0_Medium", "build://UI/ThemeSolvane/Fonts2/QuasimodaP1.font"},
    {"Menu_2.0_Medium_H1", "build://UI/ThemeSolvane/Fonts2/QuasimodaP2.font"},
    {"Menu_2.0_Medium_H2", "build://UI/ThemeSolvane/Fonts2/QuasimodaP3.font"},
    {"Menu_2.0_Medium_H4", "build://UI/ThemeSolvane/Fonts2/QuasimodaP4.font"},
    {"Menu_2.0_Medium_H5", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
    {"Menu_2.0_Regular_H1", "build://UI/ThemeSolvane/Fonts2/QuasimodaP1.font"},
    {"Menu_2.0_Regular_H2", "build://UI/ThemeSolvane/Fonts2/QuasimodaP3.font"},
    {"Menu_2.0_Regular_H3", "build://UI/ThemeSolvane/Fonts2/QuasimodaP4.font"},
    {"Menu_2.0_Regular_H4", "build://UI/ThemeSolvane/Fonts2/QuasimodaP4.font"},
    {"Menu_2.0_Regular_H5", "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"},
    {"Menu_2.0_Semi-Bold", "build://UI/ThemeSolvane/Fonts2/QuasimodaB1.font"},
    {"Sound_RootTabBar_Trigger", "build://Sounds/MenuSounds/UI_FrontEnd_Switch.mp3"},
    {"Sound_StandardTabBar_Trigger", "build://Sounds/MenuSounds/UI_Select_LoadOut_Category.mp3"},
    {"Sound_Default_Equip", "build://Sounds/MenuSounds/UI_Equip_Item.mp3"},
};

// One menu label style, both blocks alike. Colours are {R, G, B, A} packed
// red lowest.
struct MenuLabelRow {
    // The key the style is registered under. A label row has no id field to fall back on, and the
    // name is passed on without a null test, so each row needs one.
    const char* mpName;
    // A name no registration defines gives no base; null: none.
    const char* mpBase;
    // A font resource, or with mbFontPath the font's path itself.
    const char* mpFont;
    // True for one row, label_bulletlist_travelerschest. The flag and mpFont have to agree: a
    // resource name with the flag on would be taken as a path, and a path with the flag off as a
    // resource name.
    bool mbFontPath;
    // Alpha is the top byte. For example, 0xff4ec4ff is red 255, green 196, blue 78 and alpha 255,
    // an opaque orange, and 0x80ffffff is white at alpha 128. Reading the last six digits as red,
    // green, blue would swap red and blue.
    uint32_t mColour;
    // On: "Shadow" 1 in mShadowColour at the offsets.
    bool mbShadow;
    // Read only when mbShadow is true, in the same packing as mColour. 0x80000000 is black at
    // about half strength; 0xff8e4c18 is an opaque blue with red 24, green 76 and blue 142. The
    // rows without a shadow hold 0.
    uint32_t mShadowColour;
    // The rows without a shadow still hold offsets of 2 and 2, which buildLabel does not read.
    // Turning a shadow on for such a row takes a colour as well, because with mShadowColour left
    // at 0 it would be fully transparent. An offset has to fit in -128 to 127.
    int8_t mShadowX;
    // Equal to mShadowX in each row: 3 and 3 for label_shopScreenChests_title, 4 and 4 for
    // image_loading_loadingText, and 2 and 2 for the others.
    int8_t mShadowY;
};

// All four channels are 255, so the value is the same whichever end red is packed at.
inline constexpr uint32_t kMenuWhite = 0xffffffffu;
// The menus' labels, rows 1 to 67 at indices 0 to 66.
inline constexpr MenuLabelRow kMenuLabels[] = {
    {"label_popup_header", nullptr, "Font_MenuH3", false, kMenuWhite, false, 0u, 2, 2},
    {"label_dialog_heading", nullptr, "Font_MenuH4", false, kMenuWhite, false, 0u, 2, 2},
    {"label_bold", nullptr, "Font_MenuP2_Bold", false, kMenuWhite, false, 0u, 2, 2},
    {"label_playButton", nullptr, "Font_MenuH2", false, kMenuWhite, false, 0u, 2, 2},
    {"label_playButtonMatching", nullptr, "Font_MenuH3", false, kMenuWhite, false, 0u, 2, 2},
    {"label_widget_playerHandle", nullptr, "Font_MenuH3", false, 0xfffbf4c8u, false, 0u, 2, 2},
    {"label_widget_playerLevel", nullptr, "Font_MenuH4", false, 0xffebb48eu, false, 0u, 2, 2},
    {"label_questWidgetTitle", nullptr, "Font_MenuH3", false, kMenuWhite, false, 0u, 2, 2},
    {"label_loadout_slot_label", nullptr, "Font_MenuH4", false, kMenuWhite, true, 0xff8e4c18u, 2, 2},
    {"label_loadout_slot_level_label", nullptr, "Font_MenuH4", false, kMenuWhite, true, 0xff8e4c18u, 2, 2},
    {"label_inventory_smallheader", nullptr, "Font_MenuH3", false, kMenuWhite, true, 0xff000000u, 2, 2},
    {"label_inventory_smallerheader", nullptr, "Font_MenuH5", false, kMenuWhite, true, 0xff000000u, 2, 2},
    {"label_inventory_itemheader", nullptr, "Font_MenuH3", false, 0xff4ec4ffu, false, 0u, 2, 2},
    {"label_inventory_itemheader2", nullptr, "Font_MenuH4", false, 0xff4ec4ffu, false, 0u, 2, 2},
    {"label_inventory_itemheader2_white", nullptr, "Font_MenuH4", false, kMenuWhite, false, 0u, 2, 2},
    {"label_inventory_itemheader_smaller", nullptr, "Font_MenuH4", false, 0xff4ec4ffu, false, 0u, 2, 2},
    {"label_inventory_archetype", nullptr, "Font_MenuP1", false, kMenuWhite, false, 0u, 2, 2},
    {"label_inventory_description", nullptr, "Font_MenuP2", false, kMenuWhite, false, 0u, 2, 2},
    {"label_inventory_description_italic", nullptr, "Font_MenuP2_Italic", false, kMenuWhite, false, 0u, 2, 2},
    {"label_inventory_modheader", nullptr, "Font_MenuP1", false, kMenuWhite, false, 0u, 2, 2},
    {"label_inventory_itemattribute", nullptr, "Font_MenuP2_Bold", false, kMenuWhite, false, 0u, 2, 2},
    {"label_inventory_banner_tip", nullptr, "Font_MenuP2", false, 0xff4ec4ffu, false, 0u, 2, 2},
    {"loadout_playerLevel", nullptr, "Font_MenuH3", false, 0xff00b7ffu, true, 0x80000000u, 2, 2},
    {"loadout_playerLevelNum", nullptr, "Font_MenuH2", false, kMenuWhite, true, 0x80000000u, 2, 2},
    {"label_inventory_stattitle", nullptr, "Font_MenuP2_Bold", false, kMenuWhite, false, 0u, 2, 2},
    {"label_inventory_statvalue", nullptr, "Font_MenuP1", false, kMenuWhite, false, 0u, 2, 2},
    {"label_inventory_stattitle_next", nullptr, "Font_MenuP2_Bold", false, 0xff4ec4ffu, false, 0u, 2, 2},
    {"label_inventory_statvalue_next", nullptr, "Font_MenuP1", false, 0xff4ec4ffu, false, 0u, 2, 2},
    {"label_genericpopups_description", nullptr, "Font_MenuP1", false, kMenuWhite, false, 0u, 2, 2},
    {"label_genericpopups_description_large", nullptr, "Font_MenuP1_Large", false, kMenuWhite, false, 0u, 2, 2},
    {"label_splash_loadingText", nullptr, "Font_MenuH5", false, kMenuWhite, false, 0u, 2, 2},
    {"label_misc_purgatory", nullptr, "Font_MenuH2", false, kMenuWhite, false, 0u, 2, 2},
    {"image_loading_loadingText", nullptr, "Font_HeaderH1", false, kMenuWhite, true, 0xc8000000u, 4, 4},
    {"label_rewards_title", nullptr, "Font_MenuH2", false, kMenuWhite, false, 0u, 2, 2},
    {"label_rewards_sectiontitle", nullptr, "Font_MenuH2", false, 0xff61cbffu, true, 0xff8a7779u, 2, 2},
    {"label_rewards_headerfooter", nullptr, "Font_MenuH4", false, 0xff61cbffu, true, 0xff8a7779u, 2, 2},
    {"progressbar_label_rewards_itemxp", nullptr, "Font_MenuH5", false, kMenuWhite, false, 0u, 2, 2},
    {"label_modreward_geartitle", nullptr, "Font_MenuH3", false, kMenuWhite, false, 0u, 2, 2},
    {"label_offerTileItem_quantity", nullptr, "Font_MenuH2", false, kMenuWhite, true, 0x80000000u, 2, 2},
    {"label_offerTileItem_header", nullptr, "Font_MenuH3", false, kMenuWhite, true, 0xff000000u, 2, 2},
    {"label_offerTileItem_header2", nullptr, "Font_MenuH4", false, kMenuWhite, false, 0u, 2, 2},
    {"label_offerTileItem_quantity_small", nullptr, "Font_MenuH3", false, kMenuWhite, true, 0x80000000u, 2, 2},
    {"label_offerTileItem_header_small", nullptr, "Font_MenuH4", false, kMenuWhite, true, 0xff000000u, 2, 2},
    {"label_offerTileItem_header2_small", nullptr, "Font_MenuH5", false, kMenuWhite, false, 0u, 2, 2},
    {"label_offerTileItem_footer2", "label_offerTileItem_headerFooter", "Font_MenuH5", false, 0xff803946u, false, 0u,
     2, 2},
    {"label_offerTileBoost_timer", nullptr, "Font_MenuH3", false, 0xff9df0ffu, false, 0u, 2, 2},
    {"label_offerTileBoost_title", nullptr, "Font_MenuH3", false, 0xffa3784cu, false, 0u, 2, 2},
    {"label_offerTileBoost_price", nullptr, "Font_MenuH4", false, 0xffde8c4bu, false, 0u, 2, 2},
    {"label_offerTileBoost_days", nullptr, "Font_MenuH4", false, 0xffa3784cu, false, 0u, 2, 2},
    {"label_offerTileBoost_desc", nullptr, "Font_MenuP1", false, kMenuWhite, false, 0u, 2, 2},
    {"label_offerTileTopup_amount", nullptr, "Font_MenuH3", false, 0xff7e470fu, false, 0u, 2, 2},
    {"label_offerTileTopup_extraamount", nullptr, "Font_MenuH4", false, 0xff7e470fu, false, 0u, 2, 2},
    {"label_offerTileTopup_price", nullptr, "Font_MenuPrice", false, 0xff7e470fu, false, 0u, 2, 2},
    {"label_shopScreenChests_title", nullptr, "Font_MenuH2", false, kMenuWhite, true, 0x80000000u, 3, 3},
    {"label_shopScreenChests_text", nullptr, "Font_MenuP1", false, kMenuWhite, false, 0u, 2, 2},
    {"label_shopScreenChests_perkTitle", nullptr, "Font_MenuH3", false, 0xff803946u, false, 0u, 2, 2},
    {"label_shopScreenChests_amount", nullptr, "Font_MenuH4", false, 0xff803946u, false, 0u, 2, 2},
    {"label_shopScreenAncients_title", nullptr, "Font_MenuH3", false, kMenuWhite, false, 0u, 2, 2},
    {"label_shopScreenAncients_name", nullptr, "Font_MenuH4", false, kMenuWhite, true, 0x80000000u, 2, 2},
    {"label_shopScreenAncients_desc", nullptr, "Font_MenuH5", false, kMenuWhite, false, 0u, 2, 2},
    {"label_friendslist_name", nullptr, "Font_MenuH4", false, kMenuWhite, true, 0x80000000u, 2, 2},
    {"label_friendslist_value", nullptr, "Font_MenuH4", false, 0x80ffffffu, false, 0u, 2, 2},
    {"label_friendslist_value_small", nullptr, "Font_MenuH5", false, 0x80ffffffu, false, 0u, 2, 2},
    {"label_friendslist_friendcount", nullptr, "Font_MenuH3", false, kMenuWhite, true, 0x80000000u, 2, 2},
    {"label_bulletlist_travelerschest", nullptr, "build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font", true, kMenuWhite,
     false, 0u, 2, 2},
    {"label_tutorial_big", nullptr, "Font_HeaderH1", false, 0xff62ccfeu, true, 0x80000000u, 2, 2},
    {"label_tutorial_earned", nullptr, "Font_MenuH3", false, 0xffce9d95u, true, 0x80000000u, 2, 2},
};
// Derived from the array, so it follows added and removed rows. registerMenuStyles loops up to it,
// and buildLabel turns away a row index at or above it.
inline constexpr uint32_t kMenuLabelCount = sizeof(kMenuLabels) / sizeof(kMenuLabels[0]);
// Stops the build when the number of rows changes, a reminder to bring the row range stated above
// the table up to date as well.
static_assert(kMenuLabelCount == 67);

// The menus' push buttons, in their order: by name or by id, based on
// "pushbutton_minimal", on another id, or on nothing.
struct MenuPushButton {
    // Tells registerMenuStyles where the base comes from. kMinimal stands for the hash of
    // "pushbutton_minimal" and leaves mBaseId unread, while kId uses mBaseId. kNone passes mBaseId
    // along too, so a kNone row has to hold 0 there.
    enum Base : uint8_t { kNone, kMinimal, kId };
    // Null: known by mId only.
    const char* mpName;
    // Read only when mpName is null; otherwise the id is the hash of the name. The one named row,
    // pushbutton_gold, holds 0 here.
    uint32_t mId;
    // A kMinimal row depends on a style that is not in this table: "pushbutton_minimal" is
    // referred to here but not registered by registerMenuStyles' push-button loop.
    Base mBase;
    // A style id, not an index into the table. Two rows set it: row 12 to the hash of
    // "pushbutton_solvane" and row 13 to row 12's own id.
    uint32_t mBaseId;
};
// Worked out at compile time, as a value in the constexpr table below must be. It comes from the
// same hash function registerMenuStyles applies to names, so it matches the id a style of that
// name gets there.
inline constexpr uint32_t kSolvanePushButton = Kiv::Base::hashFnv1a("pushbutton_solvane");
// A row's index is its case number in buildPushButton: the row at index 10, id 0x63e6e0e9, gets
// the 225 by 100 look of case 10. Add a row at the end together with a new case; one inserted in
// the middle would shift the later rows onto their neighbours' looks. Row 13 comes after row 12,
// its base, so the base is registered first.
inline constexpr MenuPushButton kMenuPushButtons[] = {
    {nullptr, 0x22ddd69eu, MenuPushButton::kNone, 0},
    {nullptr, 0x2be000ccu, MenuPushButton::kNone, 0},
    {nullptr, 0xa61cc224u, MenuPushButton::kMinimal, 0},
    {nullptr, 0x37fce739u, MenuPushButton::kMinimal, 0},
    {"pushbutton_gold", 0, MenuPushButton::kMinimal, 0},
    {nullptr, 0x735c7798u, MenuPushButton::kNone, 0},
    {nullptr, 0xefeb293du, MenuPushButton::kMinimal, 0},
    {nullptr, 0x54cddf3au, MenuPushButton::kNone, 0},
    {nullptr, 0x4b05a5bfu, MenuPushButton::kNone, 0},
    {nullptr, 0xe0058677u, MenuPushButton::kNone, 0},
    {nullptr, 0x63e6e0e9u, MenuPushButton::kMinimal, 0},
    {nullptr, 0xeebef1cau, MenuPushButton::kNone, 0},
    {nullptr, 0xb3a342a3u, MenuPushButton::kId, kSolvanePushButton},
    {nullptr, 0xa814cbacu, MenuPushButton::kId, 0xb3a342a3u},
    {nullptr, 0x457d7ad8u, MenuPushButton::kMinimal, 0},
    {nullptr, 0x902958f0u, MenuPushButton::kNone, 0},
    {nullptr, 0x84952ad3u, MenuPushButton::kNone, 0},
    {nullptr, 0x2ed90655u, MenuPushButton::kNone, 0},
    {nullptr, 0xf00d4aa2u, MenuPushButton::kNone, 0},
    {nullptr, 0x4e15465eu, MenuPushButton::kNone, 0},
    {nullptr, 0xb705f9aau, MenuPushButton::kMinimal, 0},
    {nullptr, 0x7e76bc9eu, MenuPushButton::kMinimal, 0},
};
// The loop bound in registerMenuStyles, giving indices 0 to 21.
inline constexpr uint32_t kMenuPushButtonCount = sizeof(kMenuPushButtons) / sizeof(kMenuPushButtons[0]);
// Matches the cases 0 to 21 in buildPushButton. A row beyond them would reach the default case
// there and get no settings at all. The check sees a changed count, but not two rows that have
// swapped places.
static_assert(kMenuPushButtonCount == 22);

// Panel buttons are registered by name, and their bases are given by name too, so no ids are
// needed. The look follows from the row's index in buildPanelButton.
struct MenuPanelButton {
    // Other rows refer to this text in mpBase, and kMenuClassDefaults refers to row 0's. A renamed
    // row needs those places changed with it.
    const char* mpName;
    // Null: none.
    const char* mpBase;
};
// Each base stands above the rows that use it: the large tile builds on the tile, which builds on
// panelbutton_solvane. Row 0 has to stay panelbutton_solvane, because registerMenuStyles registers
// that index early for the panelbutton class default.
inline constexpr MenuPanelButton kMenuPanelButtons[] = {
    {"panelbutton_solvane", nullptr},
    {"panelbutton_playmenu_tile", "panelbutton_solvane"},
    {"panelbutton_playmenu_tile_large", "panelbutton_playmenu_tile"},
    {"panelbutton_widget_profilePicture", "panelbutton_solvane"},
    {"pannelbutton_home_announcementTile", nullptr},
};
// Five rows, of which the loop in registerMenuStyles covers indices 1 to 4. A new row without its
// own case in buildPanelButton gets the trigger sound and nothing else.
inline constexpr uint32_t kMenuPanelButtonCount = sizeof(kMenuPanelButtons) / sizeof(kMenuPanelButtons[0]);

// The class defaults the menus set, in their order: panel button, text
// field, editable text, progress bar, dropdown, list, list item.
struct MenuClassDefault {
    // The control class whose default is being set, written in lower case.
    const char* mpClass;
    // Has to name a style that is registered by the time setMenuClassDefaults runs.
    // registerMenuStyles registers panelbutton_solvane itself and leaves the other six to
    // registerMenuFirstListStyles.
    const char* mpStyle;
};
// Labels, push buttons and images have no entry, so this table leaves their class defaults as they
// are.
inline constexpr MenuClassDefault kMenuClassDefaults[] = {
    {"panelbutton", "panelbutton_solvane"},   {"textfield", "textfield_solvane"},
    {"editabletext", "editabletext_solvane"}, {"progressbar", "progressbar_solvane"},
    {"dropdown", "dropdown_solvane"},         {"list", "list_solvane"},
    {"listitem", "listitem_solvane"},
};

// The text field, editable text, progress bar, dropdown, list and list item
// styles the class defaults name, registered before the defaults are set.
void registerMenuFirstListStyles(Kiv::UI::Theme* theme);
// The seven defaults above.
void setMenuClassDefaults(Kiv::UI::Theme* theme);
// The main menu's tab navigator, tab bar and tab buttons, the loadout's tab
// button and the three animated progress bars.
void registerMenuListStyles(Kiv::UI::Theme* theme);

} // namespace Kiv::Solvane::GameTheme
