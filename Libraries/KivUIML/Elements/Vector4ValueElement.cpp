/*
 * Gives the Vector4 value element its reflection: the type descriptor learns the inherited mValue
 * by offset and type under its name.
 */
#include "KivUIML/Elements/Vector4ValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void Vector4ValueElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Math::Vector4>(elementMemberOffset(&Vector4ValueElement::mValue), "mValue");
}

const Kiv::RTTI::ITypeInfo* Vector4ValueElement::getTypeInfo() const { return Kiv::RTTI::typeOf<Vector4ValueElement>(); }

} // namespace Kiv::UI
