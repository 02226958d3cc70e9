#include "KivUIML/Elements/ShakeElement.h"

#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

void declareShake(Kiv::RTTI::TypeDescriptor* d)
{
    addMember<float>(d, elementMemberOffset(&ShakeElement::mStrengthStart), "mStrengthStart");
    addMember<float>(d, elementMemberOffset(&ShakeElement::mStrengthEnd), "mStrengthEnd");
    addMember<float>(d, elementMemberOffset(&ShakeElement::mFrequency), "mFrequency");
}

ElementDescriptor<ShakeElement, ActionElement, ElementFactoryKind::Registered, &declareShake>
    sShakeType("Kiv::UI::ShakeElement");

} // namespace

const Kiv::RTTI::ITypeInfo* ShakeElement::getTypeInfo() const { return &sShakeType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ShakeElement>() { return &Kiv::UI::sShakeType; }
} // namespace Kiv::RTTI
