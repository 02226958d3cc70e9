#include "KivUIML/Elements/HitTrapElement.h"

#include "KivComposite/Nodes/HitTrapNode.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<HitTrapElement> sHitTrapPointerType("Kiv::UI::HitTrapElement*");
// Its scene object is a HitTrapNode, made by its layout-item creator.
void declareHitTrap(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<Kiv::Composite::HitTrapNode>);
}

ElementDescriptor<HitTrapElement, LayoutNodeElement, ElementFactoryKind::Registered, &declareHitTrap> sHitTrapType("Kiv::UI::HitTrapElement");

} // namespace

const Kiv::RTTI::ITypeInfo* HitTrapElement::getTypeInfo() const { return &sHitTrapType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::HitTrapElement>() { return &Kiv::UI::sHitTrapType; }
template <> const ITypeInfo* typeOf<Kiv::UI::HitTrapElement*>() { return &Kiv::UI::sHitTrapPointerType; }
} // namespace Kiv::RTTI
