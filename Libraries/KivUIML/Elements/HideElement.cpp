/*
 * Declares the mDeactivate flag to the type descriptor as a bool member and returns the class's
 * type information.
 */
#include "KivUIML/Elements/HideElement.h"

#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void HideElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    addMember<bool>(d, elementMemberOffset(&HideElement::mDeactivate), "mDeactivate");
}

const Kiv::RTTI::ITypeInfo* HideElement::getTypeInfo() const { return Kiv::RTTI::typeOf<HideElement>(); }

} // namespace Kiv::UI
