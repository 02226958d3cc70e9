#include "KivUIML/Elements/Vector2ValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<Vector2ValueElement> sVector2ValuePointerType("Kiv::UI::Vector2ValueElement*");
void declareVector2(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Math::Vector2>(elementMemberOffset(&Vector2ValueElement::mValue), "mValue");
}

ElementDescriptor<Vector2ValueElement, ValueElement, ElementFactoryKind::Registered, &declareVector2>
    sVector2ValueType("Kiv::UI::Vector2ValueElement");

} // namespace

const Kiv::RTTI::ITypeInfo* Vector2ValueElement::getTypeInfo() const { return &sVector2ValueType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::Vector2ValueElement>() { return &Kiv::UI::sVector2ValueType; }
template <> const ITypeInfo* typeOf<Kiv::UI::Vector2ValueElement*>() { return &Kiv::UI::sVector2ValuePointerType; }
} // namespace Kiv::RTTI
