#include "KivUIML/Elements/HitTrapElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<HitTrapElement> sHitTrapPointerType("Kiv::UI::HitTrapElement*");
ElementDescriptor<HitTrapElement, LayoutNodeElement> sHitTrapType("Kiv::UI::HitTrapElement");

} // namespace

const Kiv::RTTI::ITypeInfo* HitTrapElement::getTypeInfo() const { return &sHitTrapType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::HitTrapElement>() { return &Kiv::UI::sHitTrapType; }
template <> const ITypeInfo* typeOf<Kiv::UI::HitTrapElement*>() { return &Kiv::UI::sHitTrapPointerType; }
} // namespace Kiv::RTTI
