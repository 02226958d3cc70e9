/*
 * Publishes the target's name to the type descriptor as "mTarget" and answers the runtime type of
 * the element.
 */
#include "KivUIML/Elements/StopElement.h"

#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void StopElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    addMember<Kiv::Base::String>(d, elementMemberOffset(&StopElement::mTarget), "mTarget");
}

const Kiv::RTTI::ITypeInfo* StopElement::getTypeInfo() const { return Kiv::RTTI::typeOf<StopElement>(); }

} // namespace Kiv::UI
