/*
 * Connects events on the owner's table to the script that a trigger belongs to. subscribe stores
 * the trigger in the handler record and triggerOf reads it back when the event arrives, so the
 * static handlers need no other state. Each shared handler then builds a fresh context for the
 * component that fired and passes it to one of the three runs.
 */
#include "KivGameplay/Common/Buffs/ScriptTrigger.h"

#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cstring>

namespace Kiv::Gameplay {

ScriptTrigger::~ScriptTrigger() = default;

bool ScriptTrigger::isLasting() const { return false; }

void ScriptTrigger::subscribe(Component* owner, uint32_t eventHash, Handler handler)
{
    if (LocalEventTable* table = findLocalEventTable(owner))
        table->subscribe(eventHash, LocalEventHandler::make(this, 0, handler));
}

ScriptTrigger* ScriptTrigger::triggerOf(LocalEventHandler* handler)
{
    return static_cast<ScriptTrigger*>(handler->target());
}

void ScriptTrigger::runFire(EvalContext& context)
{
    if (mpScript)
        mpScript->fire(context);
}

void ScriptTrigger::runApply(EvalContext& context)
{
    if (mpScript)
        mpScript->applyBlocks(context);
}

void ScriptTrigger::runRemove(EvalContext& context)
{
    if (mpScript)
        mpScript->removeBlocks(context);
}

void ScriptTrigger::fireHandler(LocalEventHandler* handler, Component* owner, uint32_t*, void*)
{
    EvalContext context;
    context.init(owner);
    triggerOf(handler)->runFire(context);
}

void ScriptTrigger::applyHandler(LocalEventHandler* handler, Component* owner, uint32_t*, void*)
{
    EvalContext context;
    context.init(owner);
    triggerOf(handler)->runApply(context);
}

void ScriptTrigger::removeHandler(LocalEventHandler* handler, Component* owner, uint32_t*, void*)
{
    EvalContext context;
    context.init(owner);
    triggerOf(handler)->runRemove(context);
}

uint64_t eventWord(const void* argument)
{
    uint64_t word = 0;
    // The copy reads eight bytes whatever the pointer's alignment, so a non-null argument must
    // point to a full 64-bit word.
    if (argument)
        std::memcpy(&word, argument, sizeof(word));
    return word;
}

} // namespace Kiv::Gameplay
