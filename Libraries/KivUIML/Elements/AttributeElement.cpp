#include "KivUIML/Elements/AttributeElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementDescriptor<AttributeElement, BaseElement> sAttributeType("Kiv::UI::AttributeElement");

} // namespace

const Kiv::RTTI::ITypeInfo* AttributeElement::getTypeInfo() const { return &sAttributeType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::AttributeElement>() { return &Kiv::UI::sAttributeType; }
} // namespace Kiv::RTTI
