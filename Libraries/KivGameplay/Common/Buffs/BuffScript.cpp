/*
 * Keeps a script's chain of triggers and runs its blocks in one of two modes: a single lasting
 * trigger turns the whole script lasting, and fire then only updates blocks between applyBlocks
 * and removeBlocks.
 */
#include "KivGameplay/Common/Buffs/BuffScript.h"

namespace Kiv::Gameplay {

BuffScript::~BuffScript()
{
    while (ScriptTrigger* trigger = mpFirstTrigger) {
        mpFirstTrigger = trigger->mpNext;
        trigger->~ScriptTrigger();
    }
    mpLastTrigger = nullptr;
    mTriggerCount = 0;
    // The blocks live in the buff's arena, but some hold memory of their own
    // (a sound's parameter list): their destructors run here.
    mBlocks.clear();
}

BuffScript* BuffScript::create(Component* owner)
{
    void* memory = ScratchArena::allocate(ScratchArena::current(), sizeof(BuffScript), alignof(BuffScript));
    return memory ? new (memory) BuffScript(owner) : nullptr;
}

void BuffScript::fire(EvalContext& context)
{
    if (!mbLasting)
        mBlocks.executeAll(context);
    else if (mbApplied)
        mBlocks.updateAll(context);
}

void BuffScript::applyBlocks(EvalContext& context)
{
    mbApplied = true;
    mBlocks.applyAll(context);
}

void BuffScript::removeBlocks(EvalContext& context)
{
    // A second removal, or one with no apply before it, does nothing; applyBlocks has no such test
    // and applies every block again.
    if (!mbApplied)
        return;
    mBlocks.removeAll(context);
    mbApplied = false;
}

void BuffScript::attachTrigger(ScriptTrigger* trigger)
{
    if (!trigger)
        return;
    if (trigger->isLasting())
        mbLasting = true;
    trigger->mpNext = nullptr;
    if (mpLastTrigger)
        mpLastTrigger->mpNext = trigger;
    else
        mpFirstTrigger = trigger;
    mpLastTrigger = trigger;
    ++mTriggerCount;
    // Set before bind, so that a handler subscribed there can already reach its script.
    trigger->mpScript = this;
    trigger->bind(mpOwner);
}

} // namespace Kiv::Gameplay
