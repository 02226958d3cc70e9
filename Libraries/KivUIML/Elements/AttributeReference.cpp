#include "KivUIML/Elements/AttributeReference.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<AttributeReference> sAttributeReferencePointerType("Kiv::UI::AttributeReference*");
ElementDescriptor<AttributeReference, BaseElement> sAttributeReferenceType("Kiv::UI::AttributeReference");

} // namespace

const Kiv::RTTI::ITypeInfo* AttributeReference::getTypeInfo() const { return &sAttributeReferenceType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::AttributeReference>() { return &Kiv::UI::sAttributeReferenceType; }
template <> const ITypeInfo* typeOf<Kiv::UI::AttributeReference*>() { return &Kiv::UI::sAttributeReferencePointerType; }
} // namespace Kiv::RTTI
