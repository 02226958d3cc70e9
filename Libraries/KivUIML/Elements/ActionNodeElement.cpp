/*
 * Gives an action node its one content child. The creator registered with the type descriptor
 * makes the scene object, and addChildItem later hands a child node to it as content. Layouts are
 * turned away, so a box layout element placed here gets false back and releases its own box.
 */
#include "KivUIML/Elements/ActionNodeElement.h"

#include "KivComposite/Layout/LayoutItem.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Nodes/ActionNode.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"

namespace Kiv::UI {

// Its scene object is a ActionNode, made by its layout-item creator.
void ActionNodeElement::declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<Kiv::Composite::ActionNode>);
}

const Kiv::RTTI::ITypeInfo* ActionNodeElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ActionNodeElement>(); }

bool ActionNodeElement::attachLayout(ViewController*, Kiv::Composite::LayoutItem*, Kiv::Composite::Layout*,
                                     BaseElement*)
{
    return false;
}

Kiv::Composite::LayoutItem* ActionNodeElement::addChildItem(ViewController*, Kiv::Composite::LayoutItem* parentItem,
                                                            Kiv::Composite::LayoutNode* node, BaseElement*)
{
    // The cast gives null both for an item that places no node and for one that places another
    // kind of node.
    auto* actionNode = parentItem ? dynamic_cast<Kiv::Composite::ActionNode*>(parentItem->getNode()) : nullptr;
    // Existing content is tested before setContent is called, so a later child cannot displace the
    // first. On null the caller still holds the node and has to dispose of it, as
    // AtlasCacheElement does.
    if (!actionNode || !node || actionNode->getContent())
        return nullptr;
    return actionNode->setContent(node);
}

} // namespace Kiv::UI
