/*
 * Ties each of the game's two focus engine types to the function that makes it, in the composite
 * layer's registry. The functions are passed by address, so registering builds no engine.
 */
#include "Client/Helpers/SolvaneFocusEngine.h"

#include "Client/Modules/DefaultFocusEngine.h"
#include "Client/Modules/InputContextFocusEngine.h"
#include "KivComposite/Focus/FocusEngine.h"

namespace Kiv::Solvane {

void registerSolvaneFocusEngines()
{
    Kiv::Composite::registerFocusEngineFactory(Kiv::Composite::DefaultFocusEngine::TYPE,
                                               &Kiv::Composite::DefaultFocusEngine::make);
    Kiv::Composite::registerFocusEngineFactory(Kiv::Composite::InputContextFocusEngine::TYPE,
                                               &Kiv::Composite::InputContextFocusEngine::make);
}

} // namespace Kiv::Solvane
