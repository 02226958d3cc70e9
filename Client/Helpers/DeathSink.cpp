/*
 * Starts, replaces and undoes the sinking of an owner's representation, and flashes a buff's
 * bearer. The two timeline elements keep no link to the sinker: each looks it up as a child
 * component of the representation, so either can end a sink that an earlier element started.
 */
#include "Client/Helpers/DeathSink.h"

#include "Client/Components/CActorRepDeathSinker.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <numbers>

namespace Kiv::Solvane {

using Kiv::Gameplay::CActorRep;

void AB_DeathSink::update(Kiv::Gameplay::TimelineContext& context)
{
    CActorRep* rep = CActorRep::of(context.getOwnerActor());
    if (!rep)
        return;
    // The old sinker goes before the new one is made, so the representation does not carry both.
    if (auto* running = Kiv::Gameplay::findChild<CActorRepDeathSinker>(rep))
        Kiv::Gameplay::detachAndFree(running);
    auto* sinker = static_cast<CActorRepDeathSinker*>(
        Kiv::Gameplay::createComponent(rep, CActorRepDeathSinker::sTypeIndex));
    // Creation can yield null; the old sink is then gone and no new one starts.
    if (sinker)
        sinker->start(mParams.mDepth, mParams.mDuration);
}

void AB_ResetDeathSink::update(Kiv::Gameplay::TimelineContext& context)
{
    CActorRep* rep = CActorRep::of(context.getOwnerActor());
    if (!rep)
        return;
    if (auto* running = Kiv::Gameplay::findChild<CActorRepDeathSinker>(rep))
        Kiv::Gameplay::detachAndFree(running);
    // Reset only after the sinker is freed, so that it cannot change the representation again
    // afterwards.
    rep->setHeightOffset(0.0f);
    rep->setScale(1.0f);
}

int32_t BB_ShaderFlash::execute(Kiv::Gameplay::EvalContext& context)
{
    Kiv::Gameplay::flashActor(context.getBearer(), mParams);
    return 1;
}

} // namespace Kiv::Solvane
