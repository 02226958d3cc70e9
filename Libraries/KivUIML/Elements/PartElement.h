#pragma once
// A part (main and tail file) of a music section.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class PartElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::PartElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::PartElement*>();
} // namespace Kiv::RTTI
