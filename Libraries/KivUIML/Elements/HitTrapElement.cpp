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

void HitTrapElement::setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node)
{
    LayoutNodeElement::setupLayoutItem(view, node);
    auto* trap = dynamic_cast<Kiv::Composite::HitTrapNode*>(node);
    if (!trap)
        return;
    // The item setup clears the hit flag of items that do not ask for it;
    // a trap that cannot be hit would take nothing, so it stays hittable
    // unless its markup says otherwise.
    if (mHittable.isEmpty())
        trap->setFlag(Kiv::Composite::kNodeHittable, true);
    trap->setTrapping(true);
}

} // namespace Kiv::UI
