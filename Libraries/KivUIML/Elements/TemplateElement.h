#pragma once
// Layout that a style instantiates.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class TemplateElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::TemplateElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::TemplateElement*>();
} // namespace Kiv::RTTI
