/*
 * Turns a rect element's tint and alpha into the colour and alpha of a composite rect node. Values
 * reach the node by two routes: setupLayoutItem writes them when the node is set up, and the
 * accessors registered in declareMembers write one member at a time. Both routes end in the same
 * setColor and applyAlpha calls.
 */
#include "KivUIML/Elements/RectElement.h"

#include "KivComposite/Nodes/RectNode.h"
#include "KivUIML/Elements/ImageElement.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

void applyTint(C::RectNode& rect, const Kiv::Base::Color& color) { rect.setColor(color.mValue); }
void applyRectAlpha(C::RectNode& rect, const float& value) { applyAlpha(rect, value); }

} // namespace

const Kiv::RTTI::ITypeInfo* RectElement::getTypeInfo() const { return Kiv::RTTI::typeOf<RectElement>(); }

void RectElement::declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<C::RectNode>);
    registerMemberAccessor(descriptor, "mTint", &setMember<C::RectNode, Kiv::Base::Color, &applyTint>);
    addMember<UIMLProperty<Kiv::Base::Color>>(descriptor, elementMemberOffset(&RectElement::mTint), "mTint");
    registerMemberAccessor(descriptor, "mAlpha", &setMember<C::RectNode, float, &applyRectAlpha>);
    addMember<UIMLProperty<float>>(descriptor, elementMemberOffset(&RectElement::mAlpha), "mAlpha");
}

void RectElement::setupLayoutItem(ViewController* view, C::LayoutNode* node)
{
    auto* rect = dynamic_cast<C::RectNode*>(node);
    // Set before the base setup, so that whatever the base does to the node's layout comes after
    // this word and is not overwritten by it.
    if (rect)
        rect->setLayoutFlags(kLayoutFlags);
    LayoutNodeElement::setupLayoutItem(view, node);
    if (!rect)
        return;
    rect->setColor(effectiveValue(mTint, view, R::typeOf<Kiv::Base::Color>()).mValue);
    // The zero is used only if givenValue returns true and has replaced it, so neither it nor the
    // member's held 0 turns a rect transparent.
    float alpha = 0.0f;
    if (givenValue(mAlpha, view, R::typeOf<float>(), alpha))
        applyAlpha(*rect, alpha);
}

} // namespace Kiv::UI
