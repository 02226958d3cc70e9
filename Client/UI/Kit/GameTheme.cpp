#include "Client/UI/Kit/GameTheme.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"

namespace Kiv::Solvane {

namespace {

uint32_t gThemeId = 0;

} // namespace

uint32_t GameTheme::themeId() { return gThemeId; }

uint32_t applyGameTheme()
{
    const uint32_t id = Kiv::Base::hashFnv1a(GameTheme::kThemeName);
    if (!Kiv::UI::getThemeRegistry())
        Kiv::UI::createThemeRegistry();
    Kiv::UI::Theme* theme = Kiv::UI::findTheme(id);
    if (!theme)
        theme = Kiv::UI::registerTheme(id);
    if (theme) {
        for (const GameTheme::BaseResource& resource : GameTheme::kBaseResources)
            theme->setResource(resource.mpName, resource.mpValue);
    }
    gThemeId = id;
    if (Kiv::UI::UIMLDocumentManager* manager = Kiv::UI::UIMLDocumentManager::get())
        manager->setTheme(id);
    return id;
}

} // namespace Kiv::Solvane
