/*
 * Makes the target and the action known to the type descriptor by name. Both are plain members
 * without a setter; the target is registered as text, the action as a hashed string.
 */
#include "KivUIML/Elements/ApplyActionElement.h"

#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void ApplyActionElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    addMember<Kiv::Base::String>(d, elementMemberOffset(&ApplyActionElement::mTarget), "mTarget");
    addMember<Kiv::Base::HashedString>(d, elementMemberOffset(&ApplyActionElement::mAction), "mAction");
}

const Kiv::RTTI::ITypeInfo* ApplyActionElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ApplyActionElement>(); }

} // namespace Kiv::UI
