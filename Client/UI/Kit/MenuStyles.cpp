#include "Client/UI/Kit/MenuStyles.h"

#include "Client/UI/Kit/StyleHelpers.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Theme.h"

namespace Kiv::Solvane::GameTheme {

namespace {

using namespace Kiv::UI;
using namespace StyleHelpers;

void buildLabel(Control& control, uint64_t row)
{
    if (!Label::Styles::of(control.mpStyle) || row >= kMenuLabelCount)
        return;
    const MenuLabelRow& look = kMenuLabels[row];
    for (LabelStateStyle& state : dataOf<LabelStyle>(control).mStates) {
        if (look.mbFontPath)
            state.mText.setFont(look.mpFont, look.mColour);
        else
            setFont(state.mText, control, look.mpFont, look.mColour);
        if (look.mbShadow)
            setShadow(state.mText, look.mShadowColour, look.mShadowX, look.mShadowY);
    }
}

} // namespace

void registerMenuStyles(Kiv::UI::Theme* theme)
{
    if (!theme)
        return;
    for (const BaseResource& resource : kMenuResources)
        theme->setResource(resource.mpName, resource.mpValue);
    for (uint32_t row = 0; row < kMenuLabelCount; ++row)
        Label::styles().registerStyle(theme, kMenuLabels[row].mpName, builder(&buildLabel, row),
                                      kMenuLabels[row].mpBase);
}

} // namespace Kiv::Solvane::GameTheme
