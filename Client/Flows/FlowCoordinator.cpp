/*
 * Ties a navigation node to the coordinator's lifetime and routes deep links through it. Without a
 * layer no node is made: start() then finishes at once, and requests go straight to the base
 * class.
 */
#include "Client/Flows/FlowCoordinator.h"

#include "Client/Flows/NavigationPush.h"
#include "KivComposite/Flow/DeepLink.h"
#include "KivComposite/Navigation/NavigationNode.h"

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

FlowCoordinator::FlowCoordinator(C::LayoutNode* layer) : C::Coordinator(layer)
{
    if (!layer)
        return;
    mpNavigation = createNavigationNode();
    mViewHost.setView(mpNavigation, C::ALIGN_NONE);
    // Attaches the node only if setting the view has not already given it a parent.
    if (!mpNavigation->hasParent())
        layer->addChild(mpNavigation, true);
}

FlowCoordinator::~FlowCoordinator()
{
    if (mpNavigation) {
        // The host lets go of the node before it is deleted, so it holds no dangling view.
        mViewHost.removeView(mpNavigation);
        C::deleteNode(mpNavigation);
        mpNavigation = nullptr;
    }
}

void FlowCoordinator::start()
{
    ++mCalls.mStarts;
    if (!mpNavigation)
        finish();
}

bool FlowCoordinator::handle(C::DeepLink* request)
{
    // Counted before the checks, so null and consumed requests count too.
    ++mCalls.mRequests;
    if (!request || request->mConsumed)
        return false;
    if (mpNavigation && mpNavigation->forwardToTop(request))
        return true;
    return C::Coordinator::handle(request);
}

void FlowCoordinator::report(const C::Callable& callback, void* argument)
{
    ++mCalls.mReports;
    callback.invoke(argument);
}

} // namespace Kiv::Solvane
