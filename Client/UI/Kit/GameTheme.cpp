#include "Client/UI/Kit/GameTheme.h"

#include "Client/UI/Kit/AbilityButtonStyle.h"
#include "Client/UI/Kit/HudBarStyle.h"
#include "KivUI/BusyOverlay.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/DefaultTheme.h"
#include "KivUI/StyleTable.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"

namespace Kiv::Solvane {

namespace {

uint32_t gThemeId = 0;

} // namespace

uint32_t GameTheme::themeId() { return gThemeId; }

uint32_t registerTheme()
{
    if (!Kiv::UI::getThemeRegistry())
        Kiv::UI::createThemeRegistry();
    const GameTheme::BaseResource* base = GameTheme::kBaseResources;
    const uint32_t id = Kiv::UI::registerDefaultTheme(GameTheme::kThemeName, base[0].mpValue, base[1].mpValue,
                                                      base[2].mpValue, base[3].mpValue, base[4].mpValue,
                                                      base[5].mpValue);
    Kiv::UI::Theme* theme = Kiv::UI::findTheme(id);
    if (!theme)
        return 0;
    for (const GameTheme::BaseResource& resource : GameTheme::kGameResources)
        theme->setResource(resource.mpName, resource.mpValue);
    // The busy overlay's label, in the look of "label".
    Kiv::UI::Label::styles().registerStyle(theme, Kiv::UI::BusyOverlay::kLabelStyle, Kiv::UI::StyleBuilder{},
                                           "label");
    // The ability buttons' plain styles.
    AbilityButtonStyle::registerStyles(theme);
    // The HUD's bars.
    HudBarStyle::registerStyle(theme);
    return id;
}

uint32_t applyGameTheme()
{
    const uint32_t id = registerTheme();
    gThemeId = id;
    if (Kiv::UI::UIMLDocumentManager* manager = Kiv::UI::UIMLDocumentManager::get())
        manager->setTheme(id);
    return id;
}

} // namespace Kiv::Solvane
