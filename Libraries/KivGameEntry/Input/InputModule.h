#pragma once
// The input module (kind 5): starts the input devices with the device flags
// 0xDB and shuts them down.
#include "KivBase/Modules/EngineModule.h"

namespace Kiv::Input {

class InputModule : public Kiv::Base::EngineModule {
public:
    InputModule() : EngineModule(Kiv::Base::kModuleInput) {}

    // initInput(kDefaultInputFlags).
    void init() override;
    // shutdownInput().
    void shutdown() override;
};

// Makes the module and registers it.
InputModule* createInputModule();

} // namespace Kiv::Input
