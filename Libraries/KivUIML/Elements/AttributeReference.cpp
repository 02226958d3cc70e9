#include "KivUIML/Elements/AttributeReference.h"

#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

// The holder descriptor is built with the markup's type registration.
const Kiv::RTTI::ITypeInfo* textHolderType(uint64_t)
{
    return Kiv::RTTI::findDescriptorByName("Kiv::UI::UIMLProperty<Kiv::Base::String>");
}

void declareValue(Kiv::RTTI::TypeDescriptor* descriptor)
{
    descriptor->addPropertyOfType(elementMemberOffset(&AttributeReference::mValue), "mValue", &textHolderType);
}

ElementPointerDescriptor<AttributeReference> sAttributeReferencePointerType("Kiv::UI::AttributeReference*");
ElementDescriptor<AttributeReference, BaseElement, ElementFactoryKind::Registered, &declareValue>
    sAttributeReferenceType("Kiv::UI::AttributeReference");

} // namespace

const Kiv::RTTI::ITypeInfo* AttributeReference::getTypeInfo() const { return &sAttributeReferenceType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::AttributeReference>() { return &Kiv::UI::sAttributeReferenceType; }
template <> const ITypeInfo* typeOf<Kiv::UI::AttributeReference*>() { return &Kiv::UI::sAttributeReferencePointerType; }
} // namespace Kiv::RTTI
