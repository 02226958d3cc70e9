/*
 * Supplies the building steps and counter reads that power buffs share. Trigger makers return
 * filled-in filters for a handler, appendWhileHeld creates the handler itself, and the counter
 * functions read the buff's own variable when its blocks run.
 */
#include "Common/Behaviors/Powers/PowerShapes.h"

#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Statics/GameStatics.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cstring>

namespace Kiv::Solvane::PowerShapes {

namespace G = Kiv::Gameplay;

G::BuffScript* appendWhileHeld(G::CBuff* buff, uint32_t elementTag, std::initializer_list<Held> held, bool restart)
{
    if (!buff)
        return nullptr;
    G::WhileActiveTrigger trigger;
    // This has to be set before the handler is made from the trigger on the next statement.
    if (restart)
        trigger.setRestartOnChange();
    G::BuffScript* script = HeroCore::Build::handler(buff, trigger);
    if (!script)
        return nullptr;
    for (const Held& entry : held) {
        G::ApplyBuffParams apply(entry.mpBuff);
        apply.mTarget = HeroCore::Build::kTargetBearer;
        // Both the entry's mark and a non-zero tag are needed; otherwise mIntParam3 keeps its
        // default.
        if (entry.mbTagged && elementTag != 0)
            apply.mIntParam3 = G::makeIntValue(int32_t(elementTag));
        HeroCore::Build::add(script, "BB_ApplyBuff", &apply);
    }
    return script;
}

G::PreDamageTrigger preDamage(uint64_t allOf, uint64_t anyOf, uint64_t noneOf, bool sourceIsBearer,
                              bool targetIsBearer)
{
    G::PreDamageTrigger trigger;
    trigger.mFilter.mRequiredFlags = allOf;
    trigger.mFilter.mAnyFlags = anyOf;
    trigger.mFilter.mExcludedFlags = noneOf;
    // A 0 here leaves that side unrestricted; it does not demand that the bearer be absent.
    trigger.mFilter.mbAttackerIsBearer = sourceIsBearer ? 1 : 0;
    trigger.mFilter.mbVictimIsBearer = targetIsBearer ? 1 : 0;
    return trigger;
}

G::DealDamageTrigger dealtDamage(uint64_t allOf, uint64_t anyOf, uint64_t noneOf)
{
    G::DealDamageTrigger trigger;
    trigger.mRequiredFlags = allOf;
    trigger.mAnyFlags = anyOf;
    trigger.mExcludedFlags = noneOf;
    return trigger;
}

std::optional<int32_t> powerCounter(const G::CBuff* buff)
{
    if (!buff)
        return std::nullopt;
    const void* stored = buff->mVariables.find(kBuffVar_Aux, false);
    // An absent variable is reported as nullopt, so callers can tell it from a stored 0.
    if (!stored)
        return std::nullopt;
    int32_t value = 0;
    std::memcpy(&value, stored, sizeof value);
    return value;
}

int32_t powerCounterOrZero(G::EvalContext& context) { return powerCounter(context.getOwnerBuff()).value_or(0); }

bool powerCounterUnset(G::EvalContext& context)
{
    const std::optional<int32_t> counter = powerCounter(context.getOwnerBuff());
    // A stored 0 counts as unset just like a missing counter, while 1 and above count as set.
    return !counter || *counter < 1;
}

} // namespace Kiv::Solvane::PowerShapes
