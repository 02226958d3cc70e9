#pragma once
// An array member of the parent element given as child elements.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::RTTI {
class PropertyAccessor;
}

namespace Kiv::UI {

class ContainerPropertyElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    // A value element appends its value to the target's array member; the
    // child is never kept, so the answer is always false and the caller
    // disposes of it.
    bool addChild(BaseElement* child) override;

    // The element whose array member the tag names and that member's
    // record; set by the reader, neither owned.
    BaseElement* mpTarget = nullptr;
    const Kiv::RTTI::PropertyAccessor* mpAccessor = nullptr;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ContainerPropertyElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ContainerPropertyElement*>();
} // namespace Kiv::RTTI
