/*
 * Carries the markup's mClip to a view node's own-pass setting by two routes. setupLayoutItem
 * applies it while a layout node is being set up, and the accessor registered in declareMembers
 * passes a single value on through ownPassTo. Both routes end in setOwnPass.
 */
#include "KivUIML/Elements/ViewNodeElement.h"

#include "KivComposite/Node/ViewNode.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

namespace C = Kiv::Composite;

void ownPassTo(C::ViewNode& node, const bool& on) { node.setOwnPass(on); }

} // namespace

void ViewNodeElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    registerLayoutItemCreator(d, &addChildLayoutItem<C::ViewNode>);
    registerMemberAccessor(d, "mClip", &setMember<C::ViewNode, bool, &ownPassTo>);
    addMember<UIMLProperty<bool>>(d, elementMemberOffset(&ViewNodeElement::mClip), "mClip");
}

const Kiv::RTTI::ITypeInfo* ViewNodeElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ViewNodeElement>(); }

void ViewNodeElement::setupLayoutItem(ViewController* view, C::LayoutNode* node)
{
    LayoutNodeElement::setupLayoutItem(view, node);
    auto* viewNode = dynamic_cast<C::ViewNode*>(node);
    // A node of another type makes the cast null and is skipped. When the markup gives no mClip,
    // the member's default false is not written to the node.
    if (viewNode && isSetInMarkup(mClip))
        viewNode->setOwnPass(effectiveBool(mClip, view));
}

} // namespace Kiv::UI
