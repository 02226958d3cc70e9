#include "KivUIML/Elements/ActionNodeElement.h"

#include "KivComposite/Layout/LayoutItem.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Nodes/ActionNode.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

// Its scene object is a ActionNode, made by its layout-item creator.
void declareActionNode(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<Kiv::Composite::ActionNode>);
}

ElementDescriptor<ActionNodeElement, LayoutNodeElement, ElementFactoryKind::Registered, &declareActionNode> sActionNodeType("Kiv::UI::ActionNodeElement");

} // namespace

const Kiv::RTTI::ITypeInfo* ActionNodeElement::getTypeInfo() const { return &sActionNodeType; }

bool ActionNodeElement::attachLayout(ViewController*, Kiv::Composite::LayoutItem*, Kiv::Composite::Layout*,
                                     BaseElement*)
{
    return false;
}

Kiv::Composite::LayoutItem* ActionNodeElement::addChildItem(ViewController*, Kiv::Composite::LayoutItem* parentItem,
                                                            Kiv::Composite::LayoutNode* node, BaseElement*)
{
    auto* actionNode = parentItem ? dynamic_cast<Kiv::Composite::ActionNode*>(parentItem->getNode()) : nullptr;
    if (!actionNode || !node || actionNode->getContent())
        return nullptr;
    return actionNode->setContent(node);
}

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ActionNodeElement>() { return &Kiv::UI::sActionNodeType; }
} // namespace Kiv::RTTI
