/*
 * Supplies the update bodies of the timeline elements: three discard the context and change
 * nothing, while AB_Transform builds an ActionTransform on the context's owner actor and executes
 * it at once, passing false.
 */
#include "Common/Behaviors/AbilityGameBlocks.h"

#include "Common/Actions/GameActions.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane {

using namespace Kiv::Gameplay;

void AB_CasterBuffEvent::update(TimelineContext& context)
{
    static_cast<void>(context);
}

void AB_CasterBuffEventWithValue::update(TimelineContext& context)
{
    static_cast<void>(context);
}

void AB_SelectMyPet::update(TimelineContext& context)
{
    static_cast<void>(context);
}

void AB_Transform::update(TimelineContext& context)
{
    ActionTransform(context.getOwnerActor()).execute(false);
}

} // namespace Kiv::Solvane
