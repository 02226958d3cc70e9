#include "KivUIML/Elements/AttributeElement.h"

#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

void declareAttribute(Kiv::RTTI::TypeDescriptor* d)
{
    addMember<Kiv::Base::HashedString>(d, elementMemberOffset(&AttributeElement::mName), "mName");
    addMember<Kiv::Base::HashedString>(d, elementMemberOffset(&AttributeElement::mItem), "mItem");
    addMember<Kiv::Base::HashedString>(d, elementMemberOffset(&AttributeElement::mMethod), "mMethod");
}

ElementDescriptor<AttributeElement, BaseElement, ElementFactoryKind::Registered, &declareAttribute>
    sAttributeType("Kiv::UI::AttributeElement");

} // namespace

const Kiv::RTTI::ITypeInfo* AttributeElement::getTypeInfo() const { return &sAttributeType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::AttributeElement>() { return &Kiv::UI::sAttributeType; }
} // namespace Kiv::RTTI
