/*
 * Carries a shader flash from an ability timeline to the owner's picture on screen. The element's
 * update passes the timeline's owner and its own record to flashActor, which looks up the actor's
 * CActorRep and starts the flash there. Nothing is kept between calls, so how the flash runs on is
 * up to the representation.
 */
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"

#include "KivGameplay/Common/World/WorldRoles.h"

#include "KivGameplay/Common/Blocks/BlockRegistries.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/ClientMessages.h"
#include "KivGameplay/Client/Presentation/CPresentationEffects.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Client/Presentation/PresentationLog.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/TypedValue.h"
#include "KivParticles/EffectInstance.h"
#include "KivSound/SoundLayer.h"

#include <cstring>
#include <vector>

namespace Kiv::Gameplay {

// The record is handed over field by field: the duration, then the start and end values, then the
// start and end colours.
void flashActor(CActor* actor, const ShaderFlashParams& params)
{
    // Looked up anew for each flash, so no pointer to a representation is held here that could
    // outlive it.
    if (CActorRep* rep = CActorRep::of(actor))
        rep->flash(params.mDuration, params.mStartValue, params.mEndValue, params.mStartColour, params.mEndColour);
}

// ---- timeline elements ------------------------------------------------------

void AB_ShaderFlash::update(TimelineContext& context) { flashActor(context.getOwnerActor(), mParams); }

} // namespace Kiv::Gameplay

