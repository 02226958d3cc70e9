#pragma once
// The out-of-game menus' theme resources: their atlases, fonts and tab-bar
// and equip sounds. Frame thread only.
#include "Client/UI/Kit/GameTheme.h"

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

} // namespace Kiv::Solvane::GameTheme
