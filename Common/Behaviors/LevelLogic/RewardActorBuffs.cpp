#include "Common/Behaviors/LevelLogic/RewardActorBuffs.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <array>
#include <span>

namespace Kiv::Solvane::RewardActorBuffs {

namespace G = Kiv::Gameplay;
namespace Steps = Kiv::Solvane::Steps;

namespace {

// The heroes point at the bearer: it applies the pointer.
void bearerAsSource(const G::BlockContextRef& context, G::CActor*, uint64_t& source)
{
    if (G::EvalContext* buff = context.buff())
        if (G::CActor* bearer = buff->getBearer())
            source = G::getWorldId(bearer);
}

} // namespace

G::BuffScript* appendLocatorOperation(G::CBuff* buff)
{
    G::BuffScript* timer = Steps::operation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(1.0f), 0));
    if (!timer)
        return nullptr;
    G::SelectActorsParams heroes;
    heroes.setCircleFilter(&ActorQueryPresets::allHeroes, 0);
    Steps::block(timer, Kiv::Base::hashFnv1a("BB_SelectActorsFromFilter"), &heroes);
    G::ApplyBuffParams pointer = Steps::bearerApply(Kiv::Base::hashFnv1a("Buff_PointToBestower"));
    pointer.mTarget = G::kTargetsSelection;
    pointer.mpfnAdjustSource = &bearerAsSource;
    Steps::block(timer, Kiv::Base::hashFnv1a("BB_ApplyBuff"), &pointer);
    return timer;
}

void buildLocator(G::CBuff* buff) { appendLocatorOperation(buff); }

namespace {

std::array<G::BuffDefinitionRecord, 3> gLinks{{
    {"Buff_Rewards_Obtained", &markerBuffThunk, nullptr},
    {"Buff_Rogue_Rewards_Actor", &buffThunk<&buildLocator>, nullptr},
    {"Buff_Catching_Up", &buffThunk<&buildLocator>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gLinks));
    }
};

UnitLinker gLinker;

} // namespace

} // namespace Kiv::Solvane::RewardActorBuffs
