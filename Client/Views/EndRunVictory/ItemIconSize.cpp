#include "Client/Views/EndRunVictory/ItemIconSize.h"

#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Elements/ViewController.h"

#include <algorithm>
#include <climits>

namespace Kiv::Solvane {

void setIconSize(Kiv::UI::ViewController& view, IconSize& stored, IconSize size)
{
    stored = size;
    if (!view.document())
        return;
    // The layout's sizes are signed; a size beyond them is clamped.
    const int32_t width = int32_t(std::min<uint32_t>(size.first, INT32_MAX));
    const int32_t height = int32_t(std::min<uint32_t>(size.second, INT32_MAX));
    view.setValue("IconWidth", &width, Kiv::RTTI::typeOf<int32_t>());
    view.setValue("IconHeight", &height, Kiv::RTTI::typeOf<int32_t>());
}

} // namespace Kiv::Solvane
