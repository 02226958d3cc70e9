/*
 * Puts temporary reveals on actors, and switches a bearer's sight of allies off and on with its
 * buff. The reveal blocks evaluate the team separately for each target and pass it to revealActor,
 * which creates the component and tells it whom to reveal to. Only the buff form remembers its
 * result, in a weak handle that remove uses to end the reveal.
 */
#include "KivGameplay/Common/GameplayBehaviors/RevealBlocks.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/CVisibilityTempReveal.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Gameplay {

CVisibilityTempReveal* revealActor(CActor* actor, const RevealActorParams& params, int8_t team)
{
    if (!actor)
        return nullptr;
    // An existing reveal is not looked for or reused, so each successful call adds another
    // component under the actor.
    auto* reveal =
        static_cast<CVisibilityTempReveal*>(createComponent(actor, CVisibilityTempReveal::sTypeIndex));
    if (!reveal)
        return nullptr;
    if (team != -1)
        reveal->revealToTeam(static_cast<uint8_t>(team), params.mFlags, params.mDuration);
    else
        reveal->revealToGroup(params.mViewer, params.mFlags, params.mDuration);
    return reveal;
}

LB_RevealActor::~LB_RevealActor() { clearValueKinds(mParams.mTeam); }

uint32_t LB_RevealActor::execute(LevelLogicRunContext& context)
{
    forEachTarget(&context.mSelection, [&](CActor* actor) {
        // The cast keeps the low byte: the default 0xffffffff becomes -1 and selects the viewer
        // group, and so does 255, while 256 becomes team 0.
        revealActor(actor, mParams, static_cast<int8_t>(evaluateInt(mParams.mTeam, context, actor)));
    });
    return 1;
}

AB_RevealActor::~AB_RevealActor() { clearValueKinds(mParams.mTeam); }

void AB_RevealActor::update(TimelineContext& context)
{
    // Lent to selectTargets and kept alive until the walk over its result ends.
    ActorSelection scratch;
    forEachTarget(selectTargets(context, mParams.mTargetKind, scratch), [&](CActor* actor) {
        revealActor(actor, mParams, static_cast<int8_t>(evaluateInt(mParams.mTeam, context, actor)));
    });
}

BB_RevealActor::~BB_RevealActor() { clearValueKinds(mParams.mTeam); }

void BB_RevealActor::reveal(EvalContext& context)
{
    // Target kinds other than these two leave this null, and nothing is revealed.
    CActor* actor = nullptr;
    if (mParams.mTargetKind == kTargetsOwner)
        actor = context.getBearer();
    else if (mParams.mTargetKind == kTargetsSource)
        actor = context.getOwnerBuff() ? findBuffSourceActor(context.getOwnerBuff()) : nullptr;
    if (!actor)
        return;
    // The handle is replaced only when a reveal was made, so a failed creation keeps the earlier
    // one within reach of remove.
    if (CVisibilityTempReveal* made =
            revealActor(actor, mParams, static_cast<int8_t>(evaluateInt(mParams.mTeam, context, actor))))
        mLastReveal.set(made);
}

int32_t BB_RevealActor::execute(EvalContext& context)
{
    reveal(context);
    return 1;
}

void BB_RevealActor::apply(EvalContext& context) { reveal(context); }

void BB_RevealActor::remove(EvalContext&)
{
    // The reveal may have ended already, in which case there is nothing to destroy; the reset
    // makes a second remove do nothing.
    if (Component* reveal = mLastReveal.resolve())
        reveal->destroy(0);
    mLastReveal.reset();
}

void BB_SuppressVisibility::apply(EvalContext& context)
{
    if (CVisibility* visibility = findChild<CVisibility>(context.getBearer()))
        visibility->setSeesAllies(0);
}

void BB_SuppressVisibility::remove(EvalContext& context)
{
    // Writes 1 outright, since apply does not record the value it replaced.
    if (CVisibility* visibility = findChild<CVisibility>(context.getBearer()))
        visibility->setSeesAllies(1);
}

} // namespace Kiv::Gameplay
