#include "Client/App/ClientTimelineElements.h"

#include "Client/Helpers/DeathSink.h"
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"

namespace Kiv::Solvane {

void registerClientTimelineElements()
{
    Kiv::Gameplay::registerPresentationFactories();
    registerDeathSinkFactories();
}

} // namespace Kiv::Solvane
