/*
 * Registers the attribute's three hashed strings with the type descriptor. Each is found under the
 * string passed beside its offset, so a renamed field needs that string kept or changed on
 * purpose.
 */
#include "KivUIML/Elements/AttributeElement.h"

#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void AttributeElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    addMember<Kiv::Base::HashedString>(d, elementMemberOffset(&AttributeElement::mName), "mName");
    addMember<Kiv::Base::HashedString>(d, elementMemberOffset(&AttributeElement::mItem), "mItem");
    addMember<Kiv::Base::HashedString>(d, elementMemberOffset(&AttributeElement::mMethod), "mMethod");
}

const Kiv::RTTI::ITypeInfo* AttributeElement::getTypeInfo() const { return Kiv::RTTI::typeOf<AttributeElement>(); }

} // namespace Kiv::UI
