/*
 * Revives and respawns actors, or destroys them, on behalf of buff, ability and level-logic
 * blocks. The respawn blocks all end in respawnIn, which runs a revive action, works out a
 * position and facing, and then runs a spawn action. The destroy blocks pick actors by their
 * selector and pass them to destroy, which runs one destroy action per actor. Both helpers ignore
 * a null actor, so callers hand over the result of a lookup without testing it.
 */
#include "KivGameplay/Common/GameplayBehaviors/RespawnDestroy.h"

#include "KivBase/Math/Matrix4.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionActorRevive.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BlockValueEvaluation.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Gameplay {

using Kiv::Math::Matrix4;
using Kiv::Math::Vector3;

RespawnParams::RespawnParams()
{
    // respawnIn reads mFacing only when mPosition is set, so this default serves a record that was
    // given a position alone.
    mFacing.setConstant(Vector3::kUnitX);
    mLocator = makeIntValue(0);
}

RespawnParams& RespawnParams::setTransform(const TypedVec3& position, const TypedVec3& facing)
{
    mPosition = position;
    mFacing = facing;
    return *this;
}

RespawnParams& RespawnParams::atLevelLocator(const TypedValue32& locator)
{
    // Once the flag is set, respawnIn takes the locator branch and ignores a position and facing
    // from setTransform, whichever call came last.
    mLocator = locator;
    mbAtLevelLocator = 1;
    return *this;
}

RespawnParams& RespawnParams::setReviveFlag()
{
    mbRevive = 1;
    return *this;
}

namespace {

template <class Context>
void respawnIn(const RespawnParams& params, Context& context, CActor* actor)
{
    if (!actor)
        return;
    // The revive comes first and is not undone, so an early return below leaves the actor revived
    // without a spawn action.
    ActionActorRevive revive(actor, params.mbRevive);
    revive.execute(false);

    // Read after the revive, this remains the spawn position when neither branch below applies;
    // the facing is then unit X, not the way the actor was looking.
    Vector3 pos = actor->getPosition();
    Vector3 facing = Vector3::kUnitX;
    if (params.mbAtLevelLocator) {
        CLevel* level = CLevel::findLive();
        CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
        if (!locators)
            return;
        const uint32_t hash = static_cast<uint32_t>(evaluateInt(params.mLocator, context, actor));
        Matrix4 transform;
        // The alias search runs only when the exact lookup fails, and measures from the actor's
        // position after the revive.
        if (!locators->getTransform(hash, transform, true) &&
            !locators->findNearestByAlias(hash, actor->getPosition(), transform, true))
            return;
        // Elements 12 to 14 of the matrix give the position and 8 to 10 the facing, which is
        // copied as it stands without being normalised.
        pos = {transform.m[12], transform.m[13], transform.m[14]};
        facing = {transform.m[8], transform.m[9], transform.m[10]};
    } else if (params.mPosition.isSet()) {
        pos = BlockValues::evaluate(params.mPosition, context, actor);
        facing = BlockValues::evaluate(params.mFacing, context, actor);
    }
    // The result is one of four values: 1 or 2 without the kind bit, 1 + 8 = 9 or 2 + 8 = 10 with
    // it.
    const uint8_t kind = static_cast<uint8_t>((params.mbRevive ? 1 : 2) + (params.mbSpawnKindBit3 ? 8 : 0));
    ActionActorSpawn spawn(actor, pos, facing, kind);
    spawn.execute(false);
}

void destroy(CActor* actor, bool notify)
{
    if (!actor)
        return;
    ActionActorDestroy action(getWorldId(actor), notify);
    action.execute(false);
}

void destroyEach(ActorSelection* selection)
{
    // The notice is fixed to true here, while the single-actor cases of the buff and level blocks
    // pass false.
    forEachTarget(selection, [](CActor* actor) { destroy(actor, true); });
}

} // namespace

void respawnActor(const RespawnParams& params, EvalContext& context, CActor* actor)
{
    respawnIn(params, context, actor);
}

void respawnActor(const RespawnParams& params, LevelLogicRunContext& context, CActor* actor)
{
    respawnIn(params, context, actor);
}

BB_RespawnActor::~BB_RespawnActor() { clearValueKinds(mParams.mPosition, mParams.mFacing, mParams.mLocator); }

void BB_RespawnActor::apply(EvalContext& context) { respawnActor(mParams, context, context.getBearer()); }

LB_RespawnActor::~LB_RespawnActor() { clearValueKinds(mParams.mPosition, mParams.mFacing, mParams.mLocator); }

uint32_t LB_RespawnActor::execute(LevelLogicRunContext& context)
{
    // The count is read again each pass: a respawn may change the selection.
    for (uint32_t i = 0; i < context.mSelection.count(); ++i) {
        CActor* actor = targetAt(context.mSelection, i);
        // respawnIn does not test for death itself, so this flag check is what keeps living actors
        // of the selection from being spawned again.
        if (actor && (getWorldFlags(actor) & kActorFlagDead))
            respawnActor(mParams, context, actor);
    }
    return kBlockDone;
}

void AB_DestroyActor::update(TimelineContext& context)
{
    switch (mParams) {
    case 0:
        destroy(context.getOwnerActor(), true);
        break;
    case 1:
        destroy(context.mpAbility ? context.mpAbility->getTargetActor() : nullptr, true);
        break;
    case 2: {
        // The actions may change the selection: take the actors first.
        ActorSelection targets;
        // Null entries are left out, so the copy can be shorter than the context's count.
        for (uint32_t i = 0; i < context.getSelectedCount(); ++i)
            if (CActor* actor = context.getSelectedActor(i))
                targets.add(actor);
        destroyEach(&targets);
        break;
    }
    default:
        break;
    }
}

void BB_DestroyActor::apply(EvalContext& context)
{
    switch (mParams) {
    case 0:
        destroy(context.getBearer(), false);
        break;
    case 1: {
        // The buff holds its instigator as an id, so the actor is looked up at this moment; a null
        // result makes destroy do nothing.
        CBuff* buff = context.getOwnerBuff();
        destroy(buff ? findActorByGuid(buff->getInstigatorId()) : nullptr, false);
        break;
    }
    case 2:
        destroyEach(&context.mSelection);
        break;
    default:
        break;
    }
}

uint32_t LB_DestroyActor::execute(LevelLogicRunContext& context)
{
    switch (mParams) {
    case 0:
        destroy(context.mpOwner ? findActor(context.mpOwner->getDelegate()) : nullptr, false);
        break;
    case 1:
        destroyEach(&context.mSelection);
        break;
    // An unknown selector destroys nothing, yet the block still reports done.
    default:
        break;
    }
    return kBlockDone;
}

} // namespace Kiv::Gameplay
