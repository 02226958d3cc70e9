#include "Common/Behaviors/LevelLogic/ArenaChallengeHooks.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <span>

namespace Kiv::Solvane::ArenaChallengeHooks {

namespace {

namespace G = Kiv::Gameplay;
using RogueSteps::append;

constexpr uint32_t kCheckArtifacts = Kiv::Base::hashFnv1a("BuffEvent_CheckArtifacts");

G::DefinitionListNode gLinks[] = {
    {kArtifactCheckName, &levelLogicThunk<&buildArtifactCheck>, nullptr},
};

struct Linker {
    Linker() { linkDefinitions(std::span<G::DefinitionListNode>(gLinks)); }
};
const Linker gLinker;

} // namespace

void buildArtifactCheck(G::CLevelLogic* logic)
{
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    if (!start)
        return;
    append(start, RogueSteps::clearSelection());
    append(start, RogueSteps::selectFiltered(&ActorQueryPresets::allHeroes));
    append(start, RogueSteps::buffEvent(kCheckArtifacts));
    append(start, RogueSteps::clearSelection());
}

} // namespace Kiv::Solvane::ArenaChallengeHooks
