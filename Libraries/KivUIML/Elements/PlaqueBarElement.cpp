#include "KivUIML/Elements/PlaqueBarElement.h"

#include "KivUI/Controls/Control.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/ViewController.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* PlaqueBarElement::getTypeInfo() const { return Kiv::RTTI::typeOf<PlaqueBarElement>(); }

void PlaqueBarElement::setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node)
{
    if (auto* control = dynamic_cast<Control*>(node)) {
        const Kiv::Base::String style = effectiveValue(mStyle, view, Kiv::RTTI::typeOf<Kiv::Base::String>());
        if (!style.empty())
            control->setStyleName(style.c_str());
    }
    LayoutNodeElement::setupLayoutItem(view, node);
}

} // namespace Kiv::UI
