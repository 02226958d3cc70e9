/*
 * Publishes the value of a two-component vector element and reports its runtime type.
 */
#include "KivUIML/Elements/Vector2ValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void Vector2ValueElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    // mValue is inherited from ValueElementOf and declared as one whole vector.
    d->addProperty<Kiv::Math::Vector2>(elementMemberOffset(&Vector2ValueElement::mValue), "mValue");
}

const Kiv::RTTI::ITypeInfo* Vector2ValueElement::getTypeInfo() const { return Kiv::RTTI::typeOf<Vector2ValueElement>(); }

} // namespace Kiv::UI
