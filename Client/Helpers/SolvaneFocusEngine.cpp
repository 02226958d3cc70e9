#include "Client/Helpers/SolvaneFocusEngine.h"

#include "KivComposite/Focus/FocusEngine.h"

namespace Kiv::Solvane {

Kiv::Composite::FocusEngine* SolvaneFocusEngine::make() { return new SolvaneFocusEngine(); }

Kiv::Composite::FocusEngine* SolvaneBlockFocusEngine::make() { return new SolvaneBlockFocusEngine(); }

void registerSolvaneFocusEngines()
{
    Kiv::Composite::registerFocusEngineFactory(SolvaneFocusEngine::TYPE, &SolvaneFocusEngine::make);
    Kiv::Composite::registerFocusEngineFactory(SolvaneBlockFocusEngine::TYPE, &SolvaneBlockFocusEngine::make);
}

} // namespace Kiv::Solvane
