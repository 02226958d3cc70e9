/*
 * Stores the parent's callback and the resume flag; ending the splash finishes the flow first,
 * then reports this coordinator.
 */
#include "Client/Flows/SplashCoordinator.h"

namespace Kiv::Solvane {

SplashCoordinator::SplashCoordinator(Kiv::Composite::LayoutNode* layer, const Kiv::Composite::Callable& finished,
                                     bool resumed)
    : FlowCoordinator(layer), mFinished(finished), mResumed(resumed ? 1 : 0)
{
}

void SplashCoordinator::endFlow()
{
    finish();
    report(mFinished, this);
}

} // namespace Kiv::Solvane
