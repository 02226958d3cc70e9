#include "KivUIML/Elements/ShakeElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

void declareShake(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<float>(elementMemberOffset(&ShakeElement::mStrengthStart), "mStrengthStart");
    d->addProperty<float>(elementMemberOffset(&ShakeElement::mStrengthEnd), "mStrengthEnd");
    d->addProperty<float>(elementMemberOffset(&ShakeElement::mFrequency), "mFrequency");
}

ElementDescriptor<ShakeElement, ActionElement, ElementFactoryKind::Registered, &declareShake> sShakeType("Kiv::UI::ShakeElement");

} // namespace

const Kiv::RTTI::ITypeInfo* ShakeElement::getTypeInfo() const { return &sShakeType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ShakeElement>() { return &Kiv::UI::sShakeType; }
} // namespace Kiv::RTTI
