#pragma once
// The base of the box, grid and stack layouts.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class LayoutElement : public LayoutItemElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::LayoutElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::LayoutElement*>();
} // namespace Kiv::RTTI
