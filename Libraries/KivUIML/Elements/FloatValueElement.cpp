/*
 * Declares mValue to the type descriptor as a float property, so that markup can set the value by
 * that name.
 */
#include "KivUIML/Elements/FloatValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void FloatValueElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<float>(elementMemberOffset(&FloatValueElement::mValue), "mValue");
}

const Kiv::RTTI::ITypeInfo* FloatValueElement::getTypeInfo() const { return Kiv::RTTI::typeOf<FloatValueElement>(); }

} // namespace Kiv::UI
