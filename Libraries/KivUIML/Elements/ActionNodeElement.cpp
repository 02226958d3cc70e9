#include "KivUIML/Elements/ActionNodeElement.h"

#include "KivComposite/Nodes/ActionNode.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

// Its scene object is a ActionNode, made by its layout-item creator.

} // namespace

void ActionNodeElement::declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<Kiv::Composite::ActionNode>);
}

const Kiv::RTTI::ITypeInfo* ActionNodeElement::getTypeInfo() const { return Kiv::RTTI::typeOf<Kiv::UI::ActionNodeElement>(); }

} // namespace Kiv::UI

