#include "KivUIML/Elements/HitTrapElement.h"

#include "KivComposite/Nodes/HitTrapNode.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

// Its scene object is a HitTrapNode, made by its layout-item creator.

} // namespace

void HitTrapElement::declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<Kiv::Composite::HitTrapNode>);
}

const Kiv::RTTI::ITypeInfo* HitTrapElement::getTypeInfo() const { return Kiv::RTTI::typeOf<Kiv::UI::HitTrapElement>(); }

} // namespace Kiv::UI

