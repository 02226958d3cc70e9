#include "KivUIML/Elements/HitTrapElement.h"

#include "KivComposite/Nodes/HitTrapNode.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"

namespace Kiv::UI {

// Its scene object is a HitTrapNode, made by its layout-item creator.
void HitTrapElement::declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<Kiv::Composite::HitTrapNode>);
}

const Kiv::RTTI::ITypeInfo* HitTrapElement::getTypeInfo() const { return Kiv::RTTI::typeOf<HitTrapElement>(); }

} // namespace Kiv::UI
