#include "Client/Views/ControllerMenu/ControllerMappingMC.h"

#include "Client/Views/OutOfGame/OutOfGameScreen.h"
#include "Client/Views/OutOfGame/RequestScreenEvent.h"

#include <utility>

namespace Kiv::Solvane {

namespace {
ControllerMappingMC::Completion& completion()
{
    static ControllerMappingMC::Completion sCompletion;
    return sCompletion;
}
} // namespace

void ControllerMappingMC::setCompletion(Completion callable) { completion() = std::move(callable); }

void ControllerMappingMC::clearCompletion() { completion() = nullptr; }

void ControllerMappingMC::finish(uint32_t result, uint32_t players)
{
    // The screen leaves first: a screen the callable opens stays on top.
    // The callable may install another one while it runs.
    requestScreen(viewNode(), OutOfGameScreen::Back, nullptr);
    Completion callable = completion();
    if (callable)
        callable(result, players);
}

void ControllerMappingMC::confirm(uint32_t players) { finish(kResultConfirmed, players); }

void ControllerMappingMC::back() { finish(kResultBack, 0); }

bool ControllerMappingMC::handleBack()
{
    ++mBackPresses;
    return true;
}

} // namespace Kiv::Solvane
