#pragma once
// A member of the parent element given as a child element.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::RTTI {
class PropertyAccessor;
}

namespace Kiv::UI {

class PropertyElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    // The element whose member the tag names and that member's record; set
    // by the reader, neither owned.
    BaseElement* mpTarget = nullptr;
    const Kiv::RTTI::PropertyAccessor* mpAccessor = nullptr;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::PropertyElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::PropertyElement*>();
} // namespace Kiv::RTTI
