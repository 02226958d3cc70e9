#include "KivUIML/Elements/ShakeElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementDescriptor<ShakeElement, ActionElement> sShakeType("Kiv::UI::ShakeElement");

} // namespace

const Kiv::RTTI::ITypeInfo* ShakeElement::getTypeInfo() const { return &sShakeType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ShakeElement>() { return &Kiv::UI::sShakeType; }
} // namespace Kiv::RTTI
