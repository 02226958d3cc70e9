/*
 * Shows one view at a time in a stacked layout placed on the root; setView replaces the content,
 * and both methods do nothing once the root carries another layout.
 */
#include "KivComposite/Node/CoordinatorViewHost.h"

#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutStacked.h"

namespace Kiv::Composite {

CoordinatorViewHost::CoordinatorViewHost(LayoutNode* root) : mpRoot(root)
{
    if (!mpRoot)
        return;
    // create may return null; setView and removeView then do nothing.
    mpLayout = LayoutStacked::create();
    if (mpLayout) {
        mpLayout->setMode(LayoutStacked::STACK_ALL);
        mpRoot->setLayout(mpLayout);
    }
}

void CoordinatorViewHost::setView(LayoutNode* view, Alignment alignment)
{
    if (!mpRoot || !mpLayout || mpRoot->mpLayout != mpLayout || !view)
        return;
    mpLayout->clear();
    mpLayout->addNode(view, alignment, 0, 0, 0, 0, true, false);
}

void CoordinatorViewHost::removeView(Node* view)
{
    if (mpRoot && mpLayout && mpRoot->mpLayout == mpLayout)
        mpLayout->removeNode(view);
}

} // namespace Kiv::Composite
