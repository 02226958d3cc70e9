#include "KivUIML/Elements/ActionNodeElement.h"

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

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ActionNodeElement>() { return &Kiv::UI::sActionNodeType; }
} // namespace Kiv::RTTI
