#include "KivUIML/Elements/Vector4ValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<Vector4ValueElement> sVector4ValuePointerType("Kiv::UI::Vector4ValueElement*");
void declareVector4(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Math::Vector4>(elementMemberOffset(&Vector4ValueElement::mValue), "mValue");
}

ElementDescriptor<Vector4ValueElement, ValueElement, ElementFactoryKind::Registered, &declareVector4>
    sVector4ValueType("Kiv::UI::Vector4ValueElement");

} // namespace

const Kiv::RTTI::ITypeInfo* Vector4ValueElement::getTypeInfo() const { return &sVector4ValueType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::Vector4ValueElement>() { return &Kiv::UI::sVector4ValueType; }
template <> const ITypeInfo* typeOf<Kiv::UI::Vector4ValueElement*>() { return &Kiv::UI::sVector4ValuePointerType; }
} // namespace Kiv::RTTI
