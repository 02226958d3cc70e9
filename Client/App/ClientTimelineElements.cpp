/*
 * Registers the client's timeline element factories in one call: the presentation ones first, then
 * the death sink, then the local buff.
 */
#include "Client/App/ClientTimelineElements.h"

#include "Client/Helpers/DeathSink.h"
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/World/Definitions.h"

namespace Kiv::Solvane {

void registerClientTimelineElements()
{
    Kiv::Gameplay::registerPresentationFactories();
    registerDeathSinkFactories();
    // The factory is keyed by the element's own kHash and is instantiated with ApplyBuffParams.
    Kiv::Gameplay::registerTimelineElement(
        Kiv::Gameplay::AB_ApplyBuffLocal::kHash,
        &Kiv::Gameplay::makeTimelineElement<Kiv::Gameplay::AB_ApplyBuffLocal, Kiv::Gameplay::ApplyBuffParams>);
}

} // namespace Kiv::Solvane
