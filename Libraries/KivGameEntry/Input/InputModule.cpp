/*
 * Ties the input system's start and stop to an engine module, which is allocated here and handed
 * to the module registry.
 */
#include "KivGameEntry/Input/InputModule.h"

#include "KivBase/Modules/ModuleRegistry.h"
#include "KivGameEntry/Input/Input.h"

namespace Kiv::Input {

void InputModule::init() { initInput(kDefaultInputFlags); }

void InputModule::shutdown() { shutdownInput(); }

InputModule* createInputModule()
{
    auto* module = new InputModule();
    Kiv::Base::registerModule(module);
    return module;
}

} // namespace Kiv::Input
