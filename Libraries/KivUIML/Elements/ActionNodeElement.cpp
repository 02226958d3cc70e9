#include "KivUIML/Elements/ActionNodeElement.h"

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

} // namespace Kiv::UI
