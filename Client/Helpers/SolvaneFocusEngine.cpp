#include "Client/Helpers/SolvaneFocusEngine.h"

#include "Client/Modules/InputContextFocusEngine.h"
#include "KivComposite/Focus/FocusEngine.h"

namespace Kiv::Solvane {

Kiv::Composite::FocusEngine* SolvaneFocusEngine::make() { return new SolvaneFocusEngine(); }

void registerSolvaneFocusEngines()
{
    Kiv::Composite::registerFocusEngineFactory(SolvaneFocusEngine::TYPE, &SolvaneFocusEngine::make);
    Kiv::Composite::registerFocusEngineFactory(Kiv::Composite::InputContextFocusEngine::TYPE,
                                                &Kiv::Composite::InputContextFocusEngine::make);
}

} // namespace Kiv::Solvane
