/*
 * Links one level logic by name during static initialisation and builds its single hero-ready
 * callback. The steps run in the order they are appended, so the delay comes first and the heroes
 * are picked after it, not when the callback fires.
 */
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
    // Whenever a hero becomes ready, every hero (living or dead) checks its
    // artifacts a moment later.
    auto* ready = G::createCallback<G::LevelLogicCallback_HeroReady>(logic);
    if (!ready)
        return;
    append(ready, RogueSteps::delay(kCheckDelay));
    // Emptied first so that actors selected earlier do not hear the event, and again at the end so
    // that the heroes do not stay selected.
    append(ready, RogueSteps::clearSelection());
    append(ready, RogueSteps::selectFiltered(&ActorQueryPresets::allHeroes));
    append(ready, RogueSteps::buffEvent(kCheckArtifacts));
    append(ready, RogueSteps::clearSelection());
}

} // namespace Kiv::Solvane::ArenaChallengeHooks
