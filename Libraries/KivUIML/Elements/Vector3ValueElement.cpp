#include "KivUIML/Elements/Vector3ValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<Vector3ValueElement> sVector3ValuePointerType("Kiv::UI::Vector3ValueElement*");
void declareVector3(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Math::Vector3>(elementMemberOffset(&Vector3ValueElement::mValue), "mValue");
}

ElementDescriptor<Vector3ValueElement, ValueElement, ElementFactoryKind::Registered, &declareVector3>
    sVector3ValueType("Kiv::UI::Vector3ValueElement");

} // namespace

const Kiv::RTTI::ITypeInfo* Vector3ValueElement::getTypeInfo() const { return &sVector3ValueType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::Vector3ValueElement>() { return &Kiv::UI::sVector3ValueType; }
template <> const ITypeInfo* typeOf<Kiv::UI::Vector3ValueElement*>() { return &Kiv::UI::sVector3ValuePointerType; }
} // namespace Kiv::RTTI
