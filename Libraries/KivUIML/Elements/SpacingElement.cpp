#include "KivUIML/Elements/SpacingElement.h"

#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void SpacingElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    addMember<UIMLProperty<int>>(d, elementMemberOffset(&SpacingElement::mValue), "mValue");
}

const Kiv::RTTI::ITypeInfo* SpacingElement::getTypeInfo() const { return Kiv::RTTI::typeOf<SpacingElement>(); }

} // namespace Kiv::UI
