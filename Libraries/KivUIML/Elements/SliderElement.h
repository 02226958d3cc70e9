#pragma once
// A slider control.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class SliderElement : public LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    const char* stateName(uint32_t index) const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::SliderElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::SliderElement*>();
} // namespace Kiv::RTTI
