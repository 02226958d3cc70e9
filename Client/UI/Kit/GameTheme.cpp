/*
 * Registers the theme with its styles, then publishes the id in themeId and to the markup manager;
 * registerTheme alone does neither of those last two steps.
 */
#include "Client/UI/Kit/GameTheme.h"

#include "KivBase/Log/Log.h"
#include "KivUI/DefaultTheme.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"

namespace Kiv::Solvane {

uint32_t GameTheme::themeId = 0;



uint32_t registerTheme()
{
    if (!Kiv::UI::getThemeRegistry())
        Kiv::UI::createThemeRegistry();
    // Only the values are passed on, by position, so reordering kBaseResources would hand a font
    // path over as an atlas.
    const GameTheme::BaseResource* base = GameTheme::kBaseResources;
    const uint32_t id = Kiv::UI::registerDefaultTheme(GameTheme::kThemeName, base[0].mpValue, base[1].mpValue,
                                                      base[2].mpValue, base[3].mpValue, base[4].mpValue,
                                                      base[5].mpValue);
    Kiv::UI::Theme* theme = Kiv::UI::findTheme(id);
    if (!theme)
        return 0;
    GameTheme::registerCommonStyles(theme);
    GameTheme::registerRootStyles(theme);
    return id;
}

void GameTheme::build()
{
    // Assigned once the styles are registered, so during registration themeId still holds its
    // previous value; a failed rebuild overwrites it with 0.
    themeId = registerTheme();
    if (themeId == 0) {
        KIV_LOG(Kiv::Base::kLogError, "Theme: the game theme '%s' could not be built", kThemeName);
        return;
    }
    if (Kiv::UI::UIMLDocumentManager* manager = Kiv::UI::UIMLDocumentManager::get())
        manager->setTheme(themeId);
}

uint32_t applyGameTheme()
{
    GameTheme::build();
    return GameTheme::themeId;
}

} // namespace Kiv::Solvane
