#include "Client/Components/HeroAnimGraph.h"

#include "Client/Components/CHeroAnimGraphController.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Presentation/CAnimGraph.h"

namespace Kiv::Solvane::HeroAnimGraph {

float getTuning(const Kiv::Gameplay::CAnimGraph* graph, uint32_t key, float defaultValue)
{
    if (!graph)
        return defaultValue;
    return graph->mPlayer.graphParameters().get(key, defaultValue);
}

void build(Kiv::Gameplay::CHeroAnimGraphController* controller, Kiv::Gameplay::CAnimGraph* graph)
{
    if (!controller || !graph)
        return;
    controller->mpScriptedAnimSlot = graph->findNode(Kiv::Base::hashFnv1a(kScriptedAnimNode));
}

} // namespace Kiv::Solvane::HeroAnimGraph
