#pragma once
// An item of a list control.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class ListItemElement : public ImageElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    const char* stateName(uint32_t index) const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ListItemElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ListItemElement*>();
} // namespace Kiv::RTTI
