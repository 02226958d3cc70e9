#pragma once
// The "when" of a buff script: a trigger subscribes handlers to events of
// its owner's local event table (bind) and, when one arrives, checks its own
// conditions, builds an evaluation context for the component that fired and
// runs its script. Triggers are copied into the scratch arena of the buff's
// definition when they are added to a script, and live as long as the buff.
#include "KivGameplay/Common/Components/LocalEventTable.h"

#include <cstdint>

namespace Kiv::Gameplay {

class BuffScript;
class Component;
class EvalContext;

class ScriptTrigger {
public:
    // All fields zero.
    ScriptTrigger() = default;
    ScriptTrigger(const ScriptTrigger&) = default;
    ScriptTrigger& operator=(const ScriptTrigger&) = default;
    virtual ~ScriptTrigger();

    // Whether the trigger makes its script lasting (blocks applied and
    // removed instead of executed). Base: false.
    virtual bool isLasting() const;
    // Subscribes the trigger's handlers on the owner's local event table.
    virtual void bind(Component* owner) = 0;

    // The flag of the lasting and stacks triggers: restart the blocks when
    // the buff changes. Set it before the trigger is added to a script.
    void setRestartOnChange() { mbRestartOnChange = 1; }

    // The script's three runs; nothing when the trigger has no script.
    void runFire(EvalContext& context);
    void runApply(EvalContext& context);
    void runRemove(EvalContext& context);

    ScriptTrigger* mpNext = nullptr;
    BuffScript* mpScript = nullptr;
    uint8_t mbRestartOnChange = 0;

protected:
    // The handler signature of the local event tables: the record holds the
    // trigger.
    using Handler = LocalEventHandler::Invoke;

    // Subscribes the handler, with this trigger, under the event on the
    // owner's table (a buff's or a level logic's); nothing for other owners.
    void subscribe(Component* owner, uint32_t eventHash, Handler handler);
    static ScriptTrigger* triggerOf(LocalEventHandler* handler);

    // The shared handlers: build a context for the component that fired,
    // then fire, apply or remove.
    static void fireHandler(LocalEventHandler* handler, Component* owner, uint32_t* eventHash, void* argument);
    static void applyHandler(LocalEventHandler* handler, Component* owner, uint32_t* eventHash, void* argument);
    static void removeHandler(LocalEventHandler* handler, Component* owner, uint32_t* eventHash, void* argument);
};

// A buff hands its handlers a pointer to a 64-bit word: an integer, or the
// address of the event's record. 0 for a null argument.
uint64_t eventWord(const void* argument);
template <class Record>
Record* eventRecord(const void* argument)
{
    return reinterpret_cast<Record*>(static_cast<uintptr_t>(eventWord(argument)));
}

} // namespace Kiv::Gameplay
