#pragma once
// A tooltip control.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class TooltipElement : public LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    const char* stateName(uint32_t index) const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::TooltipElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::TooltipElement*>();
} // namespace Kiv::RTTI
