#pragma once
// A tab bar control.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class TabBarElement : public ImageElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    const char* stateName(uint32_t index) const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::TabBarElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::TabBarElement*>();
} // namespace Kiv::RTTI
