/*
 * Builds the overlay from two layers, a press-catching backdrop and the markup view, and passes
 * the spacing on to that view. The constructor prefers a stacked layout and falls back to plain
 * children.
 */
#include "Client/Views/CoopSelector/CoopSelector.h"

#include "Client/UI/Kit/UIMLSupport/EndRunVictoryElement.h"
#include "KivComposite/Layout/LayoutItem.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Nodes/RectNode.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/CoreTypes.h"

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

CoopSelector::CoopSelector()
{
    C::LayoutStacked* stack = C::LayoutStacked::create();
    if (stack)
        setLayout(stack);
    mpBackdrop = new C::RectNode();
    mpBackdrop->setFlag(C::kNodeOwnedByParent, true);
    mpBackdrop->setColor(kBackdropColour);
    mpBackdrop->setFlag(C::kNodeHittable, true);
    mView.setLayout(kLayoutPath);
    if (stack) {
        // Added before the view, so the view lies above it and gets its presses first.
        stack->addNode(mpBackdrop, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
        if (mView.getView())
            stack->addNode(mView.getView(), C::ALIGN_TOP_LEFT, 0, 0, 0, 0, true, false);
    }
    // Covers a missing stack, or one that did not make this node the parent; the check avoids
    // adding a node twice.
    if (mpBackdrop->mpParent != this)
        addChild(mpBackdrop, true);
    if (mView.getView() && mView.getView()->mpParent != this)
        addChild(mView.getView(), true);
}

// mView is a member and is destroyed before the base class, which must not still hold its node as
// a child.
CoopSelector::~CoopSelector()
{
    // The view goes first, out of this node's children.
    if (C::LayoutNode* view = mView.getView())
        if (view->mpParent)
            view->removeFromParent(false);
}

void CoopSelector::setSpacing(float x, float y)
{
    if (!mView.document())
        return;
    // The markup sizes' rule: no negative or unknown spacing, and no wrap.
    const uint32_t spacingX = iconSizeFromMarkup(x);
    const uint32_t spacingY = iconSizeFromMarkup(y);
    mView.setValue("SpacingX", &spacingX, Kiv::RTTI::typeOf<uint32_t>());
    mView.setValue("SpacingY", &spacingY, Kiv::RTTI::typeOf<uint32_t>());
}

} // namespace Kiv::Solvane
