#include "Client/UI/Kit/MenuStyles.h"

#include "KivUI/Theme.h"

namespace Kiv::Solvane::GameTheme {

void registerMenuStyles(Kiv::UI::Theme* theme)
{
    if (!theme)
        return;
    for (const BaseResource& resource : kMenuResources)
        theme->setResource(resource.mpName, resource.mpValue);
}

} // namespace Kiv::Solvane::GameTheme
