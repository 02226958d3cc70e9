#pragma once
// A node that shows another view.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class ViewNodeElement : public LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ViewNodeElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ViewNodeElement*>();
} // namespace Kiv::RTTI
