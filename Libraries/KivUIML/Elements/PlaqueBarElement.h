#pragma once
// A plaque bar control.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class PlaqueBarElement : public LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::PlaqueBarElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::PlaqueBarElement*>();
} // namespace Kiv::RTTI
