/*
 * Turns a carrier buff's own arguments into the blocks that place another buff. passOn builds the
 * apply record, spawnAreaEffectLocator pairs it with a spawned effect actor, and the build
 * functions differ in the trigger that fires the work: apply, time-out or a random delay. The
 * arguments are read while the operations are built, so a later change to the carrier does not
 * reach blocks already made. Where appendOperation returns null, that part is left out and the
 * rest is still built.
 */
#include "Common/Behaviors/AreaEffectBuffs/Carriers.h"

#include "Common/Blocks/AreaEffects.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cstdlib>

namespace Kiv::Solvane::AreaEffectBuffs {

namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::makeFloatValue;
using Kiv::Gameplay::makeIntValue;

void append(Kiv::Gameplay::BuffScript* operation, const char* block, const void* params)
{
    if (operation)
        operation->addBlocks(Kiv::Gameplay::createBuildingBlocks(hashFnv1a(block), params));
}

} // namespace

Kiv::Gameplay::ApplyBuffParams passOn(Kiv::Gameplay::CBuff* carrier, uint8_t target)
{
    // argInt4 is the key of the buff to place and is also handed on below, so the placed buff
    // starts with its own key in argInt4 until loadVfxSuite overwrites it.
    Kiv::Gameplay::ApplyBuffParams apply(static_cast<uint32_t>(carrier->getIntParam4()));
    apply.mTarget = target;
    // Single precision as the record is: tenths times 0.1.
    apply.mDuration = makeFloatValue(static_cast<float>(carrier->getIntParam2()) * 0.1f);
    apply.mFloatParam1 = makeFloatValue(carrier->getFloatParam1());
    apply.mFloatParam2 = makeFloatValue(carrier->getFloatParam2());
    apply.mFloatParam3 = makeFloatValue(carrier->getFloatParam3());
    apply.mIntParam1 = makeIntValue(carrier->getIntParam1());
    // argInt2 goes out twice, as the duration above and as raw tenths here: a carrier with 80
    // places a buff that lasts 8 s and still reads 80.
    apply.mIntParam2 = makeIntValue(carrier->getIntParam2());
    apply.mIntParam3 = makeIntValue(carrier->getIntParam3());
    apply.mIntParam4 = makeIntValue(carrier->getIntParam4());
    return apply;
}

void spawnAreaEffectLocator(Kiv::Gameplay::CBuff* carrier, Kiv::Gameplay::BuffScript* operation, int32_t team,
                            float distance)
{
    if (!carrier || !operation)
        return;
    const uint32_t placed = static_cast<uint32_t>(carrier->getIntParam4());
    // An effect actor whose buff cannot be made would stay for good.
    if (!Kiv::Gameplay::hasBuffDefinition(placed)) {
        KIV_LOG(Kiv::Base::kLogWarning, "[AreaEffects] %s places unknown buff %08x; nothing spawned",
                carrier->getName() ? carrier->getName() : "carrier", static_cast<unsigned>(placed));
        return;
    }
    Kiv::Gameplay::BuffSpawnActorParams spawn;
    spawn.setActor(AreaEffects::kGenericEffectActor, AreaEffects::kEffectActorDefinition);
    spawn.addToActorSet();
    if (team == kBearerTeam) {
        // The team is fixed at build time, so a bearer that changes team later does not alter the
        // spawn. Without a bearer the value is 255.
        Kiv::Gameplay::CActor* bearer = carrier->getBearer();
        spawn.setTeam(makeIntValue(bearer ? bearer->mTeam : 255));
    } else {
        spawn.setTeam(makeIntValue(team));
    }
    spawn.placeAlongBearerFacing(0.0f, 0.0f);
    if (distance > 0.0f)
        spawn.randomOnNavMesh(distance);
    // The order matters: the spawn block adds the actor to the actor set and the apply block
    // targets the selection. Swapped, the buff would be applied before its actor exists.
    append(operation, "BB_SpawnActor", &spawn);
    const Kiv::Gameplay::ApplyBuffParams apply = passOn(carrier, Kiv::Gameplay::kTargetsSelection);
    append(operation, "BB_ApplyBuff", &apply);
}

Kiv::Gameplay::BuffScript* appendTimeOrEndTriggers(Kiv::Gameplay::BuffScript* operation,
                                                   const Kiv::Gameplay::DelayedFireTrigger& timer)
{
    if (!operation)
        return nullptr;
    // Takes over the delay and the delay callback alone; anything else set on the caller's timer
    // is dropped.
    Kiv::Gameplay::DelayedFireTrigger copy(timer.mDelay);
    copy.mpfnDelayCallback = timer.mpfnDelayCallback;
    operation->addTrigger(copy);
    operation->addTrigger(Kiv::Gameplay::OnEndTrigger());
    return operation;
}

// Spawns no actor: the placed buff goes on the owner, and argInt4 is not checked against the
// registered buffs as it is in spawnAreaEffectLocator.
void buildPreSpawn(Kiv::Gameplay::CBuff* buff)
{
    Kiv::Gameplay::BuffScript* operation = buff->appendOperation();
    if (!operation)
        return;
    operation->addTrigger(Kiv::Gameplay::OnTimeOutTrigger());
    const Kiv::Gameplay::ApplyBuffParams apply = passOn(buff, Kiv::Gameplay::kTargetsOwner);
    append(operation, "BB_ApplyBuff", &apply);
}

void buildSpawnOnApply(Kiv::Gameplay::CBuff* buff, int32_t team)
{
    if (Kiv::Gameplay::BuffScript* spawn = buff->appendOperation()) {
        spawn->addTrigger(Kiv::Gameplay::OnApplyTrigger());
        spawnAreaEffectLocator(buff, spawn, team);
    }
    if (Kiv::Gameplay::BuffScript* end = buff->appendOperation()) {
        end->addTrigger(Kiv::Gameplay::OnEndTrigger());
        Kiv::Gameplay::QueueAbilityBlockParams queue;
        queue.mAbility = kDeathAbility;
        queue.mDelay = makeFloatValue(0.0f);
        append(end, "BB_QueueAbility", &queue);
    }
}

// Spawn and cancel are separate operations, so an end without a time-out places no actor but still
// runs the cancel.
void buildSpawnOnTimeout(Kiv::Gameplay::CBuff* buff, int32_t team)
{
    if (Kiv::Gameplay::BuffScript* spawn = buff->appendOperation()) {
        spawn->addTrigger(Kiv::Gameplay::OnTimeOutTrigger());
        spawnAreaEffectLocator(buff, spawn, team);
    }
    if (Kiv::Gameplay::BuffScript* end = buff->appendOperation()) {
        end->addTrigger(Kiv::Gameplay::OnEndTrigger());
        append(end, "BB_CancelThisBuff", nullptr);
    }
}

namespace {

void buildJitter(Kiv::Gameplay::CBuff* buff, float maxJitter, int32_t team, float distance)
{
    // Scales one draw to the range 0 to 1: a draw of 2^30 gives 0.5, so with maxJitter 2 the spawn
    // fires after 1 s.
    const float r = static_cast<float>(std::rand()) / 2147483648.0f;
    if (Kiv::Gameplay::BuffScript* spawn = buff->appendOperation()) {
        spawn->addTrigger(Kiv::Gameplay::DelayedFireTrigger(maxJitter * r));
        spawnAreaEffectLocator(buff, spawn, team, distance);
    }
    // The carrier has to outlast the latest possible spawn, hence the extra second: with maxJitter
    // 2 the spawn falls between 0 and 2 s and the cancel at 3 s. An earlier end runs the same
    // cancel.
    Kiv::Gameplay::BuffScript* end =
        appendTimeOrEndTriggers(buff->appendOperation(), Kiv::Gameplay::DelayedFireTrigger(maxJitter + 1.0f));
    append(end, "BB_CancelThisBuff", nullptr);
}

} // namespace

void buildJitterSpawn(Kiv::Gameplay::CBuff* buff, float maxJitter, int32_t team)
{
    buildJitter(buff, maxJitter, team, 0.0f);
}

void buildJitterSpawnInRange(Kiv::Gameplay::CBuff* buff, float maxJitter, float distance)
{
    buildJitter(buff, maxJitter, 0, distance);
}

} // namespace Kiv::Solvane::AreaEffectBuffs
