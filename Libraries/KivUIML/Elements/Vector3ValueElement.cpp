#include "KivUIML/Elements/Vector3ValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<Vector3ValueElement> sVector3ValuePointerType("Kiv::UI::Vector3ValueElement*");
ElementDescriptor<Vector3ValueElement, ValueElement> sVector3ValueType("Kiv::UI::Vector3ValueElement");

} // namespace

const Kiv::RTTI::ITypeInfo* Vector3ValueElement::getTypeInfo() const { return &sVector3ValueType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::Vector3ValueElement>() { return &Kiv::UI::sVector3ValueType; }
template <> const ITypeInfo* typeOf<Kiv::UI::Vector3ValueElement*>() { return &Kiv::UI::sVector3ValuePointerType; }
} // namespace Kiv::RTTI
