/*
 * Publishes the value of a three-component vector element and reports its runtime type.
 */
#include "KivUIML/Elements/Vector3ValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void Vector3ValueElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    // The declared type must match the Vector3 that ValueElementOf is given in the class.
    d->addProperty<Kiv::Math::Vector3>(elementMemberOffset(&Vector3ValueElement::mValue), "mValue");
}

const Kiv::RTTI::ITypeInfo* Vector3ValueElement::getTypeInfo() const { return Kiv::RTTI::typeOf<Vector3ValueElement>(); }

} // namespace Kiv::UI
