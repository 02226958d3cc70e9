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
    // The callable may install another one while it runs.
    Completion callable = completion();
    if (callable)
        callable(result, players);
    requestScreen(viewNode(), OutOfGameScreen::Back, nullptr);
}

void ControllerMappingMC::confirm(uint32_t players) { finish(kResultConfirmed, players); }

void ControllerMappingMC::back() { finish(kResultBack, 0); }

bool ControllerMappingMC::handleBack()
{
    ++mBackPresses;
    return true;
}

} // namespace Kiv::Solvane
