/*
 * Registers CSoundEmitter under the component name "CSound3D" and gives it single and batch
 * handlers for phase 5 that both do nothing, so an emitter costs no work of its own in that phase.
 */
#include "KivGameplay/Client/Presentation/CPresentationEffects.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CSoundEmitter::sTypeIndex = kNoTypeIndex;

uint32_t CSoundEmitter::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CSoundEmitter>(registry, "CSound3D", kDefaultCapacity);
    registry.setHandler(5, &CSoundEmitter::update, false);
    registry.setBatchHandler(5, &CSoundEmitter::updateAll);
    return index;
}

void CSoundEmitter::update(Component*) {}

void CSoundEmitter::updateAll(void*, const uint16_t*, uint32_t) {}

} // namespace Kiv::Gameplay
