/*
 * Makes a view transparent before its push and builds the fade actions for its push and pop.
 */
#include "KivComposite/Navigation/NavigationTransition.h"

#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Node/Node.h"

namespace Kiv::Composite {

void FadeTransition::prepare(Node* node)
{
    if (!node)
        return;
    if (node->getAlpha() != 0)
        node->setAlpha(0);
    // Needed when the alpha was already 0 and setAlpha was skipped.
    node->invalidateWorldTransform();
}

Action* FadeTransition::pushAction() { return FadeToAction::create(nullptr, 1.0f, mPushDuration); }

Action* FadeTransition::popAction() { return FadeToAction::create(nullptr, 0.0f, mPopDuration); }

} // namespace Kiv::Composite
