/*
 * Registers the boolean inherited from the value base class under the name mValue, and answers the
 * element's runtime type.
 */
#include "KivUIML/Elements/BoolValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void BoolValueElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<bool>(elementMemberOffset(&BoolValueElement::mValue), "mValue");
}

const Kiv::RTTI::ITypeInfo* BoolValueElement::getTypeInfo() const { return Kiv::RTTI::typeOf<BoolValueElement>(); }

} // namespace Kiv::UI
