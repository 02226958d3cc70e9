#pragma once
// A section of declared music.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class SectionElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::SectionElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::SectionElement*>();
} // namespace Kiv::RTTI
