#include "KivUIML/Elements/AttributeElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

void declareAttribute(Kiv::RTTI::TypeDescriptor* d)
{
    d->addPropertyOfType(elementMemberOffset(&AttributeElement::mName), "mName", &hashedStringType);
    d->addPropertyOfType(elementMemberOffset(&AttributeElement::mItem), "mItem", &hashedStringType);
    d->addPropertyOfType(elementMemberOffset(&AttributeElement::mMethod), "mMethod", &hashedStringType);
}

ElementDescriptor<AttributeElement, BaseElement, ElementFactoryKind::Registered, &declareAttribute> sAttributeType("Kiv::UI::AttributeElement");

} // namespace

const Kiv::RTTI::ITypeInfo* AttributeElement::getTypeInfo() const { return &sAttributeType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::AttributeElement>() { return &Kiv::UI::sAttributeType; }
} // namespace Kiv::RTTI
