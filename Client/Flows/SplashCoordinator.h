#pragma once
// The splash flow: the stages before the menus. This shell holds what its
// parent gives it and reports its end; the stages come with the screens.
#include "Client/Flows/FlowCoordinator.h"

namespace Kiv::Solvane {

class SplashCoordinator : public FlowCoordinator {
public:
    // finished is bound to the parent and invoked with this coordinator;
    // resumed is true when the start follows a resume.
    SplashCoordinator(Kiv::Composite::LayoutNode* layer, const Kiv::Composite::Callable& finished, bool resumed);

    // Finishes the flow and reports it.
    void endFlow();
    bool isResume() const { return mResumed != 0; }

private:
    Kiv::Composite::Callable mFinished;
    uint8_t mResumed;
};

} // namespace Kiv::Solvane
