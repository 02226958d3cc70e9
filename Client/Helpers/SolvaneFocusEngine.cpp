#include "Client/Helpers/SolvaneFocusEngine.h"

#include "Client/Modules/DefaultFocusEngine.h"
#include "KivComposite/Focus/FocusEngine.h"

namespace Kiv::Solvane {

Kiv::Composite::FocusEngine* SolvaneBlockFocusEngine::make() { return new SolvaneBlockFocusEngine(); }

void registerSolvaneFocusEngines()
{
    Kiv::Composite::registerFocusEngineFactory(Kiv::Composite::DefaultFocusEngine::TYPE,
                                               &Kiv::Composite::DefaultFocusEngine::make);
    Kiv::Composite::registerFocusEngineFactory(SolvaneBlockFocusEngine::TYPE, &SolvaneBlockFocusEngine::make);
}

} // namespace Kiv::Solvane
