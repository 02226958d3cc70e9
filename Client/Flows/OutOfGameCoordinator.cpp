/*
 * Switches the menu and gameplay input on while the flow runs and passes each request through
 * send() to the parent callback that matches it. mbInputOn links start() with the destructor,
 * which switches off only what this object switched on.
 */
#include "Client/Flows/OutOfGameCoordinator.h"

#include "Client/Helpers/InputMap.h"

#include <utility>

namespace Kiv::Solvane {

OutOfGameCoordinator::OutOfGameCoordinator(Kiv::Composite::LayoutNode* layer, const OutOfGameCallbacks& callbacks)
    : FlowCoordinator(layer), mCallbacks(callbacks)
{
}

OutOfGameCoordinator::~OutOfGameCoordinator()
{
    if (mbInputOn) {
        if (InputMap* input = InputMap::get()) {
            input->leaveGameplayInput();
            input->disableMenuBindings();
        }
    }
}

void OutOfGameCoordinator::start()
{
    FlowCoordinator::start();
    // Once the input is on, a repeated start() changes nothing. Without an input map the flag
    // stays false, so a later start() tries again.
    if (isFinished() || mbInputOn)
        return;
    if (InputMap* input = InputMap::get()) {
        input->enableMenuBindings();
        input->enterGameplayInput();
        input->clearContexts();
        mbInputOn = true;
    }
}

void OutOfGameCoordinator::send(const Kiv::Composite::Callable& callback, std::string modeName,
                                std::vector<uint32_t> heroIds)
{
    // The request is a local, so the pointer the callback gets is good only until send() returns.
    OutOfGameRequest request{this, std::move(modeName), std::move(heroIds)};
    report(callback, &request);
}

void OutOfGameCoordinator::startHero(uint32_t heroId) { send(mCallbacks.mStartHero, {}, {heroId}); }

void OutOfGameCoordinator::startModeWithHero(const std::string& modeName, uint32_t heroId)
{
    send(mCallbacks.mStartModeWithHero, modeName, {heroId});
}

void OutOfGameCoordinator::startModeWithHeroes(const std::string& modeName, const std::vector<uint32_t>& heroIds)
{
    send(mCallbacks.mStartModeWithHeroes, modeName, heroIds);
}

void OutOfGameCoordinator::restart() { send(mCallbacks.mRestart, {}, {}); }

void OutOfGameCoordinator::endFlow()
{
    finish();
    send(mCallbacks.mFinished, {}, {});
}

} // namespace Kiv::Solvane
