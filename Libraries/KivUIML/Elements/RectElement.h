#pragma once
// A filled rectangle.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class RectElement : public LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::RectElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::RectElement*>();
} // namespace Kiv::RTTI
