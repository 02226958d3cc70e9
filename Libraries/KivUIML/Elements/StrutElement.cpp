/*
 * Publishes two markup members, a whole number and a flag, to the type descriptor and answers the
 * runtime type of the element.
 */
#include "KivUIML/Elements/StrutElement.h"

#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void StrutElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    addMember<UIMLProperty<int>>(d, elementMemberOffset(&StrutElement::mValue), "mValue");
    addMember<UIMLProperty<bool>>(d, elementMemberOffset(&StrutElement::mExpanding), "mExpanding");
}

const Kiv::RTTI::ITypeInfo* StrutElement::getTypeInfo() const { return Kiv::RTTI::typeOf<StrutElement>(); }

} // namespace Kiv::UI
