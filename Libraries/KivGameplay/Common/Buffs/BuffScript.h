#pragma once
// One script of a buff: a list of triggers (when) and a list of building
// blocks (what). A script whose trigger is lasting applies its blocks and
// removes them again; any other executes them each time a trigger fires.
// Scripts and their triggers are built in the scratch arena of the buff's
// definition and live as long as the buff. Frame thread only.
#include "KivGameplay/Common/Buffs/ScriptTrigger.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>
#include <new>

namespace Kiv::Gameplay {

class Component;
class EvalContext;

class BuffScript {
public:
    // Empty lists, not lasting, not applied.
    explicit BuffScript(Component* owner) : mpOwner(owner) {}
    // Runs every trigger's destructor and empties the block list without
    // destroying the blocks (they belong to the arena).
    virtual ~BuffScript();
    BuffScript(const BuffScript&) = delete;
    BuffScript& operator=(const BuffScript&) = delete;

    // A new script of the owner in the current scratch arena; null without
    // memory.
    static BuffScript* create(Component* owner);

    // Not lasting: executes every block. Lasting and applied: updates every
    // block. Otherwise nothing.
    void fire(EvalContext& context);
    // applied := true; applies every block.
    void applyBlocks(EvalContext& context);
    // When applied: removes every block; applied := false.
    void removeBlocks(EvalContext& context);

    // Copies the trigger into the current scratch arena and attaches the
    // copy; answers it, or null without memory.
    template <class Trigger>
    Trigger* addTrigger(const Trigger& trigger)
    {
        void* memory = ScratchArena::allocate(ScratchArena::current(), sizeof(Trigger), alignof(Trigger));
        if (!memory)
            return nullptr;
        Trigger* copy = new (memory) Trigger(trigger);
        attachTrigger(copy);
        return copy;
    }
    // A lasting trigger makes the script lasting; the trigger is appended,
    // learns its script and binds to the script's owner.
    void attachTrigger(ScriptTrigger* trigger);
    // Moves the blocks (as createBuildingBlocks makes them) behind the
    // script's blocks.
    void addBlocks(BuildingBlockList blocks) { mBlocks.appendList(blocks); }

    BuffScript* mpNext = nullptr;
    Component* mpOwner;
    ScriptTrigger* mpFirstTrigger = nullptr;
    ScriptTrigger* mpLastTrigger = nullptr;
    uint32_t mTriggerCount = 0;
    BuildingBlockList mBlocks;
    bool mbLasting = false;
    bool mbApplied = false;
};

} // namespace Kiv::Gameplay
