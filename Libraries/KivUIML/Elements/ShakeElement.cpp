/*
 * Declares the shake's own three settings to reflection by name and offset.
 */
#include "KivUIML/Elements/ShakeElement.h"

#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void ShakeElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    // These are plain floats rather than UIMLProperty members; one that nothing writes keeps its
    // initialiser of 5, 1 or 30.
    addMember<float>(d, elementMemberOffset(&ShakeElement::mStrengthStart), "mStrengthStart");
    addMember<float>(d, elementMemberOffset(&ShakeElement::mStrengthEnd), "mStrengthEnd");
    addMember<float>(d, elementMemberOffset(&ShakeElement::mFrequency), "mFrequency");
}

const Kiv::RTTI::ITypeInfo* ShakeElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ShakeElement>(); }

} // namespace Kiv::UI
