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

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::HitTrapElement>() { return &Kiv::UI::sHitTrapType; }
template <> const ITypeInfo* typeOf<Kiv::UI::HitTrapElement*>() { return &Kiv::UI::sHitTrapPointerType; }
} // namespace Kiv::RTTI
